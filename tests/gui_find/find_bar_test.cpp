// The find bar of the main window: Ctrl+F, typing, F3 and Shift+F3 with wrap-around, the
// count, the notice when nothing matches, Esc, and the view it searches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gridview.h"
#include "mainwindow.h"
#include "model/columns.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_find_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct YesHooks : vantrel::UiHooks {
    MainWindow* form = nullptr;
    bool confirm(const std::string&) override { return true; }
    void tablesChanged() override { form->refresh(); }
};

class FindBar : public vantrel::testing::MainWindowTest<YesHooks> {
protected:
    void SetUp() override {
        app();
        makeWindow();
        form->show();
        ASSERT_TRUE(
            vantrel::mainwindow::FormActivate(ws, std::string(VANTREL_SOURCE_DIR) + "/build/vantrel",
                                              std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt",
                                              std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"));
        form->refresh();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        field = form->findChild<QLineEdit*>("FindField");
        count = form->findChild<QLabel*>("FindCount");
        bar = form->findChild<QWidget*>("FindBar");
        ASSERT_TRUE(field && count && bar);
    }
    void keys(QKeyCombination k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, k.key(), k.keyboardModifiers());
    }
    // Types over the field's text as an input method commits it; an empty text erases it.
    void type(const char* text) {
        field->selectAll();
        if (!*text) {
            QTest::keyClick(field, Qt::Key_Backspace);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(field, &commit);
    }
    GridView* grid(int n) { return form->findChild<GridView*>(QString("StringGrid%1").arg(n)); }
    QString counted(int total, int position) {
        return QString::fromUtf8("%1 件中 %2 件目").arg(total).arg(position);
    }

    QLineEdit* field = nullptr;
    QLabel* count = nullptr;
    QWidget* bar = nullptr;
};

TEST_F(FindBar, TypingFindsAndF3StepsRoundTheTable) {
    const int tableTop = grid(2)->y();
    keys(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_GT(grid(2)->y(), tableTop);  // the tables make room for the bar, nothing lies over them

    type("会議室");
    int total = 0;
    for (int r = 1; r <= ws.takeoffCount; ++r) total += ws.takeoff.cell(vantrel::pk::place, r) == "会議室";
    ASSERT_GT(total, 1);
    EXPECT_EQ(count->text(), counted(total, 1));
    const int first = grid(2)->currentTableRow();
    EXPECT_EQ(ws.takeoff.cell(vantrel::pk::place, first), "会議室");
    EXPECT_EQ(ws.chosenRow[vantrel::kPickupTable], first);

    keys(Qt::Key_F3);
    EXPECT_EQ(count->text(), counted(total, 2));
    EXPECT_GT(grid(2)->currentTableRow(), first);
    for (int i = 2; i < total; ++i) keys(Qt::Key_F3);
    EXPECT_EQ(count->text(), counted(total, total));
    keys(Qt::Key_F3);  // past the last: back to the first
    EXPECT_EQ(count->text(), counted(total, 1));
    EXPECT_EQ(grid(2)->currentTableRow(), first);
    keys(Qt::SHIFT | Qt::Key_F3);  // and back over the top to the last
    EXPECT_EQ(count->text(), counted(total, total));
    keys(Qt::Key_Return);  // Enter in the field goes on as F3
    EXPECT_EQ(count->text(), counted(total, 1));

    keys(Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(grid(2)->y(), tableTop);
    EXPECT_TRUE(grid(2)->hasFocus());
    // F3 with the bar closed opens it again on the same text and goes on.
    keys(Qt::Key_F3);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(count->text(), counted(total, 2));
}

TEST_F(FindBar, WidthsAndCaseAlikeAndANoticeWhenNothingMatches) {
    keys(Qt::CTRL | Qt::Key_F);
    // Each pair finds the same rows: half- and full-width kana, letters of either width and case.
    const std::pair<const char*, const char*> alike[] = {
        {"ﾀﾞｳﾝﾗｲﾄ", "ダウンライト"}, {"ｺﾝｾﾝﾄ", "コンセント"}, {"ｌｅｄ", "LED"}, {"a4", "Ａ４"}};
    for (const auto& [one, other] : alike) {
        type(one);
        const QString found = count->text();
        const int row = grid(2)->currentTableRow();
        EXPECT_TRUE(found.contains(QString::fromUtf8("件中"))) << one;
        type(other);
        EXPECT_EQ(count->text(), found) << other;
        EXPECT_EQ(grid(2)->currentTableRow(), row) << other;
    }

    const int before = grid(2)->currentTableRow();
    type("存在しない器具");
    EXPECT_EQ(count->text(), QString::fromUtf8("「存在しない器具」は見つかりません"));
    EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(grid(2)->currentTableRow(), before);
    type("");
    EXPECT_TRUE(count->text().isEmpty());
}

TEST_F(FindBar, SearchesTheViewOnScreen) {
    keys(Qt::CTRL | Qt::Key_F);
    type("誘導灯");
    ASSERT_FALSE(count->text().isEmpty());
    form->findChild<QPushButton*>("Button7")->click();  // 負荷別集計
    EXPECT_TRUE(count->text().isEmpty());               // the count told of the take-off
    keys(Qt::CTRL | Qt::Key_F);
    type("誘導灯");
    EXPECT_TRUE(count->text().contains(QString::fromUtf8("件中 1 件目")));
    const int row = grid(3)->currentTableRow();
    ASSERT_GE(row, 1);
    EXPECT_NE(ws.typeTable.cell(vantrel::ts::fixture_name, row).find("誘導灯"), std::string::npos);
    EXPECT_EQ(ws.chosenRow[vantrel::kTypeTable], row);
}

}  // namespace
