// The design-check dock and the window around it: opening it changes neither the window's
// size nor its place, and it comes back at the height the user left it at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include "mainwindow.h"
#include "support/window_fixture.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_screens_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct QuietHooks : vantrel::UiHooks {
    MainWindow* form = nullptr;
    void tablesChanged() override { form->refresh(); }
};

class CheckDockSize : public vantrel::testing::MainWindowTest<QuietHooks> {
protected:
    void SetUp() override {
        app();
        makeWindow();
        // Size and place are fixed before showing, and the test waits for the window to be
        // exposed, so the geometry it compares against is the final one.
        form->resize(780, 420);
        form->move(10, 60);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        dock = form->findChild<QDockWidget*>("CheckDock");
        toggle = form->findChild<QAction*>("CheckAction");
        ASSERT_TRUE(dock && toggle);
    }
    // Three passes are made, since handling one batch of layout events can post more; every
    // geometry check follows a settle.
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QDockWidget* dock = nullptr;
    QAction* toggle = nullptr;
};

TEST_F(CheckDockSize, OpeningKeepsTheWindowAndClosingKeepsTheDockHeight) {
    const QRect window = form->geometry();
    toggle->trigger();
    settle();
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(form->geometry(), window);
    EXPECT_GT(dock->height(), 0);
    EXPECT_LT(dock->height(), window.height());

    // Sets the dock's height as a user dragging its edge would. The height that is kept is read
    // back after settling, because the layout may not give exactly 150.
    form->resizeDocks({dock}, {150}, Qt::Vertical);
    settle();
    const int chosen = dock->height();
    toggle->trigger();
    settle();
    ASSERT_FALSE(dock->isVisible());
    EXPECT_EQ(form->geometry(), window);

    toggle->trigger();
    settle();
    // After closing and opening again, the dock must come back at the height chosen above and not
    // at its first height.
    EXPECT_EQ(dock->height(), chosen);
    EXPECT_EQ(form->geometry(), window);
}

}  // namespace
