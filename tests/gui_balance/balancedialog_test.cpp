// "調整案…" in the 設計チェック dock, headless: a panel over its limit, its proposal in the
// dialog, 適用 as one step of the edit history, and 元に戻す.
#include "balancedialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <string>
#include <vector>

#include "check/designcheck.h"
#include "checkview.h"
#include "mainwindow.h"
#include "storage/projectfile.h"
#include "summary/fixtures.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

using namespace vantrel;

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_balance_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct QuietHooks : UiHooks {
    MainWindow* form = nullptr;
    std::vector<std::string> messages;
    void tablesChanged() override { form->refresh(); }
    void message(const std::string& text) override { messages.push_back(text); }
};

struct Load {
    const char *circuit, *type, *va;
};

class BalanceProposal : public vantrel::testing::MainWindowTest<QuietHooks> {
protected:
    // Panel L-1 with the 100 V loads given, and L-2 in balance beside it, on TR1.
    void open(const std::vector<Load>& loads) {
        app();
        makeWindow();
        ws.trList = {"TR1"};
        ws.panelList = {"L-1", "L-2"};
        ws.placeList = {"事務室"};
        for (const Load& l : loads)
            vantrel::testing::addCircuitEntry(ws, "0", "0", l.circuit, l.type, "100", l.va);
        vantrel::testing::addCircuitEntry(ws, "0", "1", "1", "R-S相", "100", "500");
        vantrel::testing::addCircuitEntry(ws, "0", "1", "2", "S-T相", "100", "500");
        ws.history.clear(ws.doc);
        form->resize(1400, 900);
        form->show();
        form->refresh();
        view = form->findChild<CheckView*>("CheckView");
        ASSERT_TRUE(view);
        form->findChild<QAction*>("CheckAction")->trigger();
        QApplication::processEvents();
    }

    int panelsOver() const {
        int n = 0;
        for (const check::PanelBalance& p : view->result().panels) n += p.balance.over;
        return n;
    }

    std::string savedBytes() {
        prepareSave(ws);
        return projectFileBytes(ws.doc, false);
    }

    // The dialog the window opened, or null.
    BalanceDialog* dialog() const { return form->findChild<BalanceDialog*>("BalanceDialog"); }

    QString label(const char* name) const { return dialog()->findChild<QLabel*>(name)->text(); }

    // "1 R-S相→S-T相 1" for each row of the dialog's table, ticked or not.
    std::vector<std::string> rows() const {
        const QAbstractItemModel* m = dialog()->findChild<QTableView*>("BalanceChanges")->model();
        std::vector<std::string> out;
        for (int r = 0; r < m->rowCount(); ++r) {
            const auto at = [&](int c) { return m->index(r, c).data().toString(); };
            const bool ticked = m->index(r, ChangeModel::Use).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            out.push_back(((ticked ? "" : "(") + at(ChangeModel::Circuit) + " " + at(ChangeModel::From) +
                           "→" + at(ChangeModel::To) + " " + at(ChangeModel::NewCircuit) +
                           (ticked ? "" : ")"))
                              .toStdString());
        }
        return out;
    }

    CheckView* view = nullptr;
};

TEST_F(BalanceProposal, AppliedFromTheTileAsOneStepThatUndoTakesBack) {
    // R-S 1,800 VA against S-T 200 VA: 160 %; circuit 2 on R-S, so the numbers follow no rule
    // and phases change.
    open({{"1", "R-S相", "800"}, {"2", "R-S相", "600"}, {"3", "R-S相", "400"}, {"4", "S-T相", "200"}});
    ASSERT_EQ(panelsOver(), 1);
    const std::string saved = savedBytes();

    // Only the tile of the panel over its limit offers the button.
    std::vector<QToolButton*> shown;
    for (QToolButton* b : view->findChildren<QToolButton*>("ChartPropose"))
        if (b->isVisible()) shown.push_back(b);
    ASSERT_EQ(shown.size(), 1u);
    shown[0]->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->windowTitle(), QString::fromUtf8("相バランス調整 — 盤 L-1"));
    EXPECT_EQ(rows(), std::vector<std::string>{"1 R-S相→S-T相 1"});
    EXPECT_TRUE(label("BalancePercent").startsWith(QString::fromUtf8("不平衡率 160.0% → 0.0%")))
        << label("BalancePercent").toStdString();
    EXPECT_TRUE(label("BalanceMethod").contains(QString::fromUtf8("調整方法: 相の変更")));
    EXPECT_EQ(label("BalanceOptimal"), QString::fromUtf8("最適性: 最適"));

    dialog()->findChild<QPushButton*>("BalanceApply")->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(panelsOver(), 0);
    EXPECT_EQ(check::runCheck(ws).overLimit, false);
    QAction* undo = form->findChild<QAction*>("EditUndo");
    EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す: 盤 L-1 の相バランス調整"));

    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(savedBytes(), saved);
    EXPECT_EQ(panelsOver(), 1);
}

TEST_F(BalanceProposal, TicksChooseTheChangesAndAnExchangeGoesAsAPair) {
    // Numbers follow the rule (odd R-S, even S-T): circuits exchange numbers in pairs.
    open({{"1", "R-S相", "1000"},
          {"3", "R-S相", "1000"},
          {"5", "R-S相", "200"},
          {"2", "S-T相", "200"},
          {"4", "S-T相", "200"}});
    ASSERT_EQ(panelsOver(), 1);

    // The list's menu item finds the panel of its line.
    QTableView* list = view->list();
    int line = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (view->result().warnings[std::size_t(r)].kind == check::Kind::Imbalance) line = r;
    ASSERT_GE(line, 0);
    list->setCurrentIndex(list->model()->index(line, 0));
    view->findChild<QAction*>("CheckPropose")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dialog());
    const std::vector<std::string> both = rows();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(label("BalanceMethod").contains(QString::fromUtf8("回路番号の入れ替え")));

    // Unticking one circuit of the exchange unticks the other: nothing left to apply.
    QAbstractItemModel* m = dialog()->changes();
    m->setData(m->index(1, ChangeModel::Use), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(rows(), (std::vector<std::string>{"(" + both[0] + ")", "(" + both[1] + ")"}));
    EXPECT_TRUE(label("BalancePercent").startsWith(QString::fromUtf8("不平衡率 138.5% → 138.5%")))
        << label("BalancePercent").toStdString();
    EXPECT_EQ(label("BalanceOptimal"), QString::fromUtf8("最適性: 一部の変更のみ"));
    EXPECT_FALSE(dialog()->findChild<QPushButton*>("BalanceApply")->isEnabled());
    m->setData(m->index(0, ChangeModel::Use), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(rows(), both);

    // Cancelled: the take-off stays as it was and no step is recorded.
    const std::string saved = savedBytes();
    dialog()->findChild<QPushButton*>("BalanceCancel")->click();
    QApplication::processEvents();
    EXPECT_EQ(savedBytes(), saved);
    EXPECT_EQ(panelsOver(), 1);
    EXPECT_EQ(form->findChild<QAction*>("EditUndo")->text(), QString::fromUtf8("元に戻す"));
}

}  // namespace
