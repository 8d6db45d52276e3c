// The 編集 menu of the main window: undo and redo through the menu items and the keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "mainwindow.h"
#include "model/columns.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

// Creates the single QApplication for this test binary on the first call and keeps it for the
// whole process. argc and argv are static because QApplication goes on referring to them after its
// constructor returns.
QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_history_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Answers every question Yes, so no dialog blocks the test.
struct YesHooks : vantrel::UiHooks {
    // tablesChanged dereferences this pointer, so it must point at the window before the core
    // reports any table change.
    MainWindow* form = nullptr;
    bool confirm(const std::string&) override { return true; }
    // Each table change reported by the core runs refresh, so the grids the test clicks and the
    // action captions it reads keep up with the workspace.
    void tablesChanged() override { form->refresh(); }
};

class EditMenu : public vantrel::testing::MainWindowTest<YesHooks> {
protected:
    // The order matters. The application exists before the window, and the window is shown before
    // the sample is loaded. The test then waits until the window is active, so that key clicks
    // sent to it in KeysUndoAndRedo arrive.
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
        // The actions are looked up by object name, and the assertion stops the test if either is
        // missing, because every test reads both.
        undo = form->findChild<QAction*>("EditUndo");
        redo = form->findChild<QAction*>("EditRedo");
        ASSERT_TRUE(undo && redo);
    }
    // Joins both captions with a bar so one comparison checks undo and redo together, e.g.
    // "元に戻す|やり直し" while the history is empty.
    QString texts() const { return undo->text() + "|" + redo->text(); }
    void deleteRow(int row) {
        auto* grid = form->findChild<QTableView*>("StringGrid2");
        // Rows count from 1 for the first data row, so row 3 is at view row 2. The click lands 10
        // pixels into that row and 5 pixels into column 1.
        const QPoint at(grid->columnViewportPosition(1) + 5, grid->rowViewportPosition(row - 1) + 10);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        // N7 then acts on the row just clicked, and YesHooks confirms, so the row is removed
        // without a dialog.
        form->findChild<QAction*>("N7")->trigger();
    }
    // Splits the combination into its key and its modifiers, which QTest::keyClick takes
    // separately.
    void keys(QKeyCombination k) { QTest::keyClick(form.get(), k.key(), k.keyboardModifiers()); }

    QAction *undo = nullptr, *redo = nullptr;
};

TEST_F(EditMenu, ItemsNameTheStepAndFollowTheHistory) {
    auto* menu = form->findChild<QMenu*>("EditMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8("編集"));
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    EXPECT_EQ(texts(), QString::fromUtf8("元に戻す|やり直し"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // One deletion lowers the count by one, names the step in the undo caption and sets the
    // modified flag. One undo restores the count, clears the flag and moves the step's name to the
    // redo caption.
    const int entries = ws.takeoffCount;
    deleteRow(3);
    ASSERT_EQ(ws.takeoffCount, entries - 1);
    EXPECT_EQ(texts(), QString::fromUtf8("元に戻す: 3行目の削除|やり直し"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(ws.modified);

    undo->trigger();
    EXPECT_EQ(ws.takeoffCount, entries);
    EXPECT_FALSE(ws.modified);
    EXPECT_EQ(texts(), QString::fromUtf8("元に戻す|やり直し: 3行目の削除"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
}

TEST_F(EditMenu, KeysUndoAndRedo) {
    const int entries = ws.takeoffCount;
    // Remembers row 3's place text so the end of the test can check that both rows came back in
    // their first order.
    const std::string third = ws.takeoff.cell(vantrel::pk::place, 3);
    deleteRow(3);
    // Deleting row 3 twice removes what were rows 3 and 4, leaving entries - 2.
    deleteRow(3);
    ASSERT_EQ(ws.takeoffCount, entries - 2);

    // Each press with the count expected after it. Two Ctrl+Z take the count from entries - 2 back
    // to entries. Ctrl+Y and Ctrl+Shift+Z each redo one step.
    const struct {
        QKeyCombination key;
        int count;
    } presses[] = {{Qt::CTRL | Qt::Key_Z, entries - 1}, {Qt::CTRL | Qt::Key_Z, entries},
                   {Qt::CTRL | Qt::Key_Z, entries},  // nothing left to undo
                   {Qt::CTRL | Qt::Key_Y, entries - 1}, {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, entries - 2},
                   {Qt::CTRL | Qt::Key_Y, entries - 2}};  // nothing left to redo
    for (const auto& p : presses) {
        keys(p.key);
        EXPECT_EQ(ws.takeoffCount, p.count) << QKeySequence(p.key).toString().toStdString();
    }
    // The presses end fully redone at entries - 2. Two more undos restore both rows, so row 3
    // again holds its first place text and the modified flag is clear.
    keys(Qt::CTRL | Qt::Key_Z);
    keys(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(ws.takeoff.cell(vantrel::pk::place, 3), third);
    EXPECT_FALSE(ws.modified);
}

}  // namespace
