// The 設計チェック dock in the real main window, headless: the list follows the take-off,
// a double click shows the entry in the take-off, and the list copies as TSV.
#include "checkview.h"

#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDockWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <vector>

#include "gridview.h"
#include "mainwindow.h"
#include "summary/fixtures.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

using namespace vantrel;

// Creates one QApplication on the first call and never deletes it, so every test in this binary
// shares it and widgets always find an application object; argc and argv are static because Qt
// keeps using them for the application's whole life.
QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_check_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// tablesChanged dereferences form, so form must be set before any change to the tables is
// reported.
struct QuietHooks : UiHooks {
    MainWindow* form = nullptr;
    void tablesChanged() override { form->refresh(); }
};

class CheckDock : public vantrel::testing::MainWindowTest<QuietHooks> {
protected:
    // Builds the window and the take-off, then triggers CheckAction once, so each test starts with
    // the dock open and one check already run.
    void SetUp() override {
        app();
        makeWindow();
        ws.trList = {"TR1"};
        ws.panelList = {"L-1", "L-2"};
        // Forty balanced entries on two panels, entered panel by panel in reverse, so that
        // the panel views order the take-off anew; entry 37 has an unknown total VA.
        for (int k = 0; k < 40; ++k) {
            // Even k gives circuit 1 on R-S and odd k gives circuit 2 on S-T, so each panel gets
            // ten entries on each phase at 100 VA apiece; k 0–19 go to L-2 first and k 20–39 to
            // L-1, which puts the take-off out of panel order.
            const bool odd = k % 2;
            vantrel::testing::addEntry(ws, {{pk::tr_no, "0"},
                                            {pk::panel_no, k < 20 ? "1" : "0"},
                                            {pk::panel_name, k < 20 ? "L-2" : "L-1"},
                                            {pk::circuit_no, odd ? "2" : "1"},
                                            {pk::circuit_type, odd ? "S-T相" : "R-S相"},
                                            {pk::voltage, "100"},
                                            {pk::total_va, k == 36 ? "不明" : "100"},
                                            {pk::place, "事務室"},
                                            {pk::place_no, "0"},
                                            {pk::symbol, "A"},
                                            {pk::load_type, "照明"}});
        }
        form->resize(1400, 900);
        form->show();
        form->refresh();
        dock = form->findChild<QDockWidget*>("CheckDock");
        view = form->findChild<CheckView*>("CheckView");
        ASSERT_TRUE(dock && view);
        // processEvents lets the deferred check finish before any test reads the list.
        form->findChild<QAction*>("CheckAction")->trigger();
        QApplication::processEvents();
    }

    // Runs the top bar button like a click and lets the deferred check run.
    void click(const char* button) {
        // clicked fires synchronously, but the check it causes is deferred until events are
        // processed.
        form->findChild<QPushButton*>(button)->click();
        QApplication::processEvents();
    }

    QDockWidget* dock = nullptr;
    CheckView* view = nullptr;
};

TEST_F(CheckDock, FollowsTheTakeoffAndShowsTheEntryOfADoubleClickedWarning) {
    ASSERT_TRUE(dock->isVisible());
    QTableView* list = view->list();
    // The only warning at the start is the unknown total VA of entry 37.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, WarningModel::EntryNo).data().toString(), "37");

    // A change to the take-off shows after the next command.
    ws.takeoff.setCell(pk::total_va, 3, "不明");
    // The edited cell reaches the list only once a command runs the check again.
    click("Button12");
    ASSERT_EQ(list->model()->rowCount(), 2);

    // The order of the two warnings is not assumed, so the test takes whichever line holds entry
    // 37.
    const int line = list->model()->index(0, WarningModel::EntryNo).data().toString() == "37" ? 0 : 1;
    ASSERT_EQ(list->model()->index(line, WarningModel::EntryNo).data().toString(), "37");
    const QRect cell = list->visualRect(list->model()->index(line, WarningModel::Text));
    // The single click makes the line current before the double click acts on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();

    // The entries were entered out of panel order, so the row holding entry 37 is found through
    // the grid's current row and its entry_no cell, not by its number.
    EXPECT_EQ(ws.marker, Marker::Takeoff);
    auto* pickup = form->findChild<GridView*>("StringGrid2");
    ASSERT_TRUE(pickup->isVisible());
    const int row = pickup->currentTableRow();
    EXPECT_EQ(ws.takeoff.cell(pk::entry_no, row), "37");
    EXPECT_EQ(ws.takeoff.cell(pk::total_va, row), "不明");
    // The row has been scrolled into view: the grid's top row is at or above it.
    EXPECT_LE(pickup->topTableRow(), row);
    EXPECT_EQ(ws.chosenRow[2], row);
}

TEST_F(CheckDock, CopiesTheTableAndTheListAsTabSeparatedLines) {
    // With true, the panel table comes first, then a blank line, then the warning list with its
    // header; every line ends in CRLF.
    const QString all = view->copyText(true);
    EXPECT_TRUE(all.startsWith(QString::fromUtf8("TR\t盤名称\t方式\t")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("\r\n\r\n種別\t行\tNo.\t場所\t盤名称\t回路番号\t内容\r\n")));
    EXPECT_TRUE(all.endsWith("\r\n"));
    view->list()->selectRow(0);
    // With false, only the header and the selected warnings are copied; the closing CRLF leaves an
    // empty last piece after the split.
    const QStringList lines = view->copyText(false).split("\r\n");
    ASSERT_EQ(lines.size(), 3);  // header, the selected warning, and the end of the last line
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("容量不明\t")));
    EXPECT_EQ(lines[2], "");
}

// Each panel's tile names its system and what decided it under its bars.
TEST_F(CheckDock, EachTileNamesThePanelSystemAndWhatDecidedIt) {
    // A TR name containing 3φ3W makes its panels three-phase 3-wire, and each tile's axis title
    // gives that as the reason.
    ws.trList = {"Tr-1 (3φ3W 150kVA)"};
    // Row 1 holds L-2's first entry, because L-2 was entered first.
    ws.takeoff.setCell(pk::circuit_type, 1, "UVW相");  // L-2, entered first
    ws.takeoff.setCell(pk::voltage, 1, "200");
    ws.takeoff.setCell(pk::total_va, 1, "0");
    click("Button12");
    std::vector<QString> titles;
    for (const QChartView* tile : view->findChildren<QChartView*>()) {
        const auto axes = tile->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        titles.push_back(tile->chart()->title() + " | " + axes[0]->titleText());
    }
    // findChildren gives no set order, so the titles are sorted, which puts L-1 before L-2.
    std::sort(titles.begin(), titles.end());
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(titles[0].startsWith("L-1 ")) << titles[0].toStdString();
    EXPECT_TRUE(titles[0].endsWith(QString::fromUtf8(" | 三相3線：TR名「3φ3W」"))) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].endsWith(QString::fromUtf8(" | 三相3線：TR名「3φ3W」"))) << titles[1].toStdString();

    // Once the TR name no longer names a system, L-1 has no three-phase load and falls back to
    // single-phase 3-wire, while the UVW entry alone keeps L-2 three-phase even at 0 VA.
    ws.trList = {"TR1"};
    click("Button12");
    titles.clear();
    for (const QChartView* tile : view->findChildren<QChartView*>())
        titles.push_back(tile->chart()->title() + " | " +
                         tile->chart()->axes(Qt::Horizontal)[0]->titleText());
    std::sort(titles.begin(), titles.end());
    EXPECT_TRUE(titles[0].endsWith(QString::fromUtf8(" | 単相3線：三相の負荷なし")))
        << titles[0].toStdString();
    EXPECT_TRUE(titles[1].endsWith(QString::fromUtf8(" | 三相3線：UVW相 1件（0 VA でも三相）")))
        << titles[1].toStdString();
}

}  // namespace
