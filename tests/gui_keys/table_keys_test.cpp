// The tables of the main window from the keyboard: Enter and F2 open the current row as a
// double click, Insert is 入力, Delete the row menu's 削除, Ctrl+C copies the highlighted rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "gridview.h"
#include "mainwindow.h"
#include "model/columns.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_keys_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Answers Yes and notes which form opened on which row instead of showing it.
struct NotingHooks : vantrel::UiHooks {
    MainWindow* form = nullptr;
    vantrel::Workspace* ws = nullptr;
    std::vector<std::string> questions, opened;
    bool confirm(const std::string& text) override {
        questions.push_back(text);
        return true;
    }
    void tablesChanged() override { form->refresh(); }
    void showEntryForm() override {
        opened.push_back("entry " + std::to_string(ws->chosenRow[vantrel::kPickupTable]) + " col " +
                         std::to_string(ws->releaseCol[vantrel::kPickupTable]));
    }
    void showFixtureForm() override {
        opened.push_back("fixture " + std::to_string(ws->chosenRow[vantrel::kRegistryTable]));
    }
};

class TableKeys : public vantrel::testing::MainWindowTest<NotingHooks> {
protected:
    void SetUp() override {
        app();
        makeWindow();
        hooks.ws = &ws;
        form->show();
        ASSERT_TRUE(
            vantrel::mainwindow::FormActivate(ws, std::string(VANTREL_SOURCE_DIR) + "/build/vantrel",
                                              std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt",
                                              std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"));
        form->refresh();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    GridView* grid(int n) { return form->findChild<GridView*>(QString("StringGrid%1").arg(n)); }
    // A click on a cell of the first data columns, then keys to the table with the focus.
    void clickRow(int n, int row) {
        GridView* g = grid(n);
        const QPoint at(g->columnViewportPosition(1) + 5, g->rowViewportPosition(row - 1) + 10);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    void keys(int n, QKeyCombination k) {
        grid(n)->setFocus();
        QTest::keyClick(grid(n), k.key(), k.keyboardModifiers());
    }
};

TEST_F(TableKeys, EnterF2AndInsertOpenTheLoadInputForm) {
    clickRow(2, 3);
    keys(2, Qt::Key_Down);
    ASSERT_EQ(ws.chosenRow[vantrel::kPickupTable], 4);
    const std::string onRow4 = "entry 4 col " + std::to_string(grid(2)->currentIndex().column());
    const std::pair<QKeyCombination, std::string> presses[] = {
        {Qt::Key_Return, onRow4},
        {Qt::Key_Enter, onRow4},
        {Qt::Key_F2, onRow4},
        {Qt::Key_Insert, "entry " + std::to_string(ws.takeoffCount + 1) + " col " +
                             std::to_string(grid(2)->currentIndex().column())}};
    for (const auto& [key, opened] : presses) {
        hooks.opened.clear();
        clickRow(2, 4);
        keys(2, key);
        ASSERT_EQ(hooks.opened.size(), 1u) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(hooks.opened[0], opened);
    }
    // In the registry view, Enter opens the fixture form on the current fixture.
    form->findChild<QPushButton*>("Button1")->click();
    clickRow(1, 2);
    hooks.opened.clear();
    keys(1, Qt::Key_Return);
    EXPECT_EQ(hooks.opened, std::vector<std::string>{"fixture 2"});
}

TEST_F(TableKeys, DeleteAsksAndDeletesTheHighlightedRow) {
    const int entries = ws.takeoffCount;
    const std::string fifth = ws.takeoff.cell(vantrel::pk::fixture_name, 5);
    clickRow(2, 3);
    keys(2, Qt::Key_Down);
    keys(2, Qt::Key_Delete);
    EXPECT_EQ(hooks.questions, std::vector<std::string>{"4行目を削除しますか？"});
    EXPECT_EQ(ws.takeoffCount, entries - 1);
    EXPECT_EQ(ws.takeoff.cell(vantrel::pk::fixture_name, 4), fifth);
}

TEST_F(TableKeys, CtrlCCopiesTheRowsSelectedWithShift) {
    clickRow(2, 2);
    keys(2, Qt::SHIFT | Qt::Key_Down);
    keys(2, Qt::SHIFT | Qt::Key_Down);
    keys(2, Qt::CTRL | Qt::Key_C);
    const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::number(2 + i) + "\t")) << lines[i].toStdString();
    // Without Shift the highlighted row alone.
    keys(2, Qt::Key_Down);
    keys(2, Qt::CTRL | Qt::Key_C);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("5\t"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().count("\r\n"), 1);
}

// Every button of the top bar, the side bar and the registry bar says what it does, and every
// menu item too, naming its key where it has one.
TEST_F(TableKeys, ButtonsAndMenuItemsHaveTooltipsWithTheirKeys) {
    for (const char* bar : {"Panel1", "Panel11", "Panel2"})
        for (auto* b : form->findChild<QWidget*>(bar)->findChildren<QPushButton*>())
            EXPECT_FALSE(b->toolTip().isEmpty()) << b->text().toStdString();
    for (const char* name : {"N1", "EditMenu", "PopupMenu1", "PopupMenu2"}) {
        auto* menu = form->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_TRUE(menu->toolTipsVisible()) << name;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            EXPECT_NE(a->toolTip(), a->text()) << a->text().toStdString();  // not Qt's default
            if (!a->shortcut().isEmpty()) {
                EXPECT_TRUE(a->toolTip().contains(a->shortcut().toString())) << a->text().toStdString();
            }
        }
    }
    EXPECT_TRUE(form->findChild<QWidget*>("Button37")->toolTip().contains("Insert"));
}

}  // namespace
