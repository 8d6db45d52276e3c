// Mouse selection, pop-up menus, navigation and cell drawing rules of the five tables.
#include "window/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry/rowedit.h"
#include "model/columns.h"
#include "output/clipboard.h"
#include "window/cellstyle.h"
#include "window/navigation.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

// A workspace with n numbered pickup rows and m numbered registry rows.
void fill(Workspace& ws, int pickupRows, int registryRows = 30) {
    // FormCreate runs first so every table starts empty. Data rows start at 1 because row 0 is the
    // header. Each place is "P" plus the row number, so later checks can tell where a row ended
    // up.
    mainwindow::FormCreate(ws);
    for (int r = 1; r <= pickupRows; ++r) {
        ws.takeoff.setCell(pk::no, r, std::to_string(r));
        ws.takeoff.setCell(pk::place, r, "P" + std::to_string(r));
        ws.takeoff.setCell(pk::entry_no, r, std::to_string(r));
    }
    ws.takeoffCount = pickupRows;
    // The take-off keeps 35 spare rows past its used rows, and the registry keeps 6. With fill(ws,
    // 5), row 6 of the pickup table is the first spare row, and row 31 is the first spare row of a
    // 30-row registry.
    ws.takeoff.setRowCount(pickupRows + 35);
    for (int r = 1; r <= registryRows; ++r) ws.registryTable.setCell(reg::reg_no, r, std::to_string(r));
    ws.registryCount = registryRows;
    ws.registryTable.setRowCount(registryRows + 6);
}

TEST(Selection, LongTextColumnsWidenWhilePressedAndComeBackOnRelease) {
    struct Case {
        int table, col, pressed, released;
    };
    // Each case gives the table, the column, the width while the button is held and the width
    // after release. For example, the pickup place column grows to 350 on a press and falls back
    // to 98.
    const Case cases[] = {{2, pk::place, 350, 98},
                          {2, pk::fixture_name, 350, 250},
                          {2, pk::remote_name, 250, 110},
                          {2, pk::remarks, 350, 155},
                          {4, 7, 800, 165},
                          {4, 8, 800, 140},
                          {4, 14, 250, 110},
                          {3, 2, 400, 310},
                          {3, 4, 300, 80}};
    for (const auto& c : cases) {
        Workspace ws;
        mainwindow::FormCreate(ws);
        ws.marker = Marker::TypeSummary;  // the type summary widens only in the load-type summary
        gridMouseDown(ws, c.table, MouseButton::Left, c.col, 3);
        EXPECT_EQ(ws.look(c.table).colWidths[c.col], c.pressed) << c.table << "/" << c.col;
        // The press position is kept per table, indexed by the table number.
        EXPECT_EQ(ws.pressCol[c.table], c.col);
        EXPECT_EQ(ws.pressRow[c.table], 3);
        // Released anywhere in the table, even outside the cells.
        gridMouseUp(ws, c.table, MouseButton::Left, -1, -1);
        EXPECT_EQ(ws.look(c.table).colWidths[c.col], c.released) << c.table << "/" << c.col;
        // A release outside the cells leaves both the release column and the chosen row at -1, so
        // no row counts as chosen afterwards.
        EXPECT_EQ(ws.releaseCol[c.table], -1);
        EXPECT_EQ(ws.chosenRow[c.table], -1);
    }
    // Outside the load-type summary the type summary keeps its widths; a right press widens nothing.
    Workspace ws;
    mainwindow::FormCreate(ws);
    // Under the panel-list marker, a left press on table 3 must keep its width. A right press on
    // the pickup place column must keep it at its resting 98.
    ws.marker = Marker::PanelList;
    const int before = ws.look(3).colWidths[2];
    gridMouseDown(ws, 3, MouseButton::Left, 2, 1);
    gridMouseDown(ws, 2, MouseButton::Right, pk::place, 1);
    EXPECT_EQ(ws.look(3).colWidths[2], before);
    EXPECT_EQ(ws.look(2).colWidths[pk::place], 98);
}

TEST(Selection, PanelAndTypeSummaryReleaseGiveColumn16TheRestWidth) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    // Column 16 gets the table width left after columns 0 to 14 and a 40-pixel margin, but never
    // less than kRemarksMinWidth. Column 15 is not in that sum. If columns 0 to 14 took 1400,
    // column 16 would get 1512 − 1400 − 40 = 72, unless the minimum is larger.
    ws.tableWidth = 1512;
    gridMouseUp(ws, 4, MouseButton::Left, 0, 1);
    int used = 0;
    for (int c = 0; c <= 14; ++c) used += ws.look(4).colWidths[c];
    EXPECT_EQ(ws.look(4).colWidths[16], std::max(Workspace::kRemarksMinWidth, 1512 - used - 40));
}

TEST(Selection, RightClickOpensTheTablesMenuWithMoveItemsOnlyInInputOrder) {
    Workspace ws;
    fill(ws, 5);
    ws.look(2).visible = true;
    struct Case {
        int table;
        std::string_view caption;
        Popup popup;
        bool moveItems;
    };
    // Tables 1 and 2 get Menu1, and tables 3 and 5 get Menu2. The move items are on for the
    // registry table in any order. On the pickup table they are on only when the caption is the
    // input order.
    const Case cases[] = {{2, kOrderAuto, Popup::Menu1, false},  {2, kOrderPlace, Popup::Menu1, false},
                          {2, kOrderInput, Popup::Menu1, true},  {1, kOrderAuto, Popup::Menu1, true},
                          {3, kOrderInput, Popup::Menu2, false}, {5, kOrderAuto, Popup::Menu2, false}};
    for (const auto& c : cases) {
        ws.orderCaption = std::string(c.caption);
        ws.chosenRow[c.table] = 2;
        const MouseUpAction a = gridMouseUp(ws, c.table, MouseButton::Right, 1, 4);
        EXPECT_EQ(a.popup, c.popup) << c.table << " " << c.caption;
        EXPECT_EQ(a.rowMoveItemsEnabled, c.moveItems) << c.table << " " << c.caption;
        EXPECT_EQ(ws.chosenRow[c.table], 2) << "the right button does not move the current row";
    }
    // A left release never opens a pop-up menu.
    EXPECT_EQ(gridMouseUp(ws, 2, MouseButton::Left, 1, 4).popup, Popup::None);
}

TEST(Selection, ReleaseOnThePickupTableReturnsToThePickupMode) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    ws.viewMode = ViewMode::Panel;
    // A release on the panel table leaves the view mode alone. Any release on the pickup table,
    // even with the right button, switches back to the pickup mode.
    gridMouseUp(ws, 4, MouseButton::Left, 0, 1);
    EXPECT_EQ(ws.viewMode, ViewMode::Panel);
    gridMouseUp(ws, 2, MouseButton::Right, 0, 1);
    EXPECT_EQ(ws.viewMode, ViewMode::Pickup);
}

TEST(Selection, RememberedRowIsInsertedAtTheNextLeftRelease) {
    Workspace ws;
    fill(ws, 6);
    ws.look(2).visible = true;
    ws.orderCaption = std::string(kOrderInput);
    ws.chosenRow[2] = 5;
    // rememberRowForInsert takes the chosen row, 5 here, and keeps it until the next left release
    // on the pickup table.
    mainwindow::rememberRowForInsert(ws);
    ASSERT_EQ(ws.rememberedTakeoffRow, 5);

    // A right click does not insert.
    gridMouseUp(ws, 2, MouseButton::Right, 1, 2);
    EXPECT_EQ(ws.rememberedTakeoffRow, 5);

    // The left release on row 2 moves the remembered row's contents to row 2, which is why place
    // "P5" shows up there. It also clears the remembered row to 0, so one insert is made per
    // remember.
    gridMouseDown(ws, 2, MouseButton::Left, 1, 2);
    gridMouseUp(ws, 2, MouseButton::Left, 1, 2);
    EXPECT_EQ(ws.rememberedTakeoffRow, 0);
    EXPECT_EQ(ws.takeoff.cell(pk::place, 2), "P5") << "the remembered row moved to the clicked row";

    // A later click changes nothing more.
    const auto places = ws.takeoff.row(3);
    gridMouseUp(ws, 2, MouseButton::Left, 1, 4);
    EXPECT_EQ(ws.takeoff.row(3), places);
}

// Before any click no row is selected: the pop-up menu's row items are disabled, delete
// says that no row is chosen instead of asking about the header, and a range copy holds the
// header line only. The same holds for a click on the header, outside the cells or on a
// spare row.
TEST(Selection, NothingIsSelectedBeforeTheFirstClick) {
    Workspace ws;
    // confirm always answers yes. A delete that wrongly asked about the header would therefore go
    // ahead and change the row counts checked below.
    struct Ui : UiHooks {
        std::vector<std::string> questions, messages;
        bool confirm(const std::string& text) override {
            questions.push_back(text);
            return true;
        }
        void message(const std::string& text) override { messages.push_back(text); }
    } ui;
    ws.setUi(&ui);
    fill(ws, 5);
    // A header text in row 0 lets the copy check tell a header-only copy from one that holds data
    // rows.
    ws.takeoff.setCell(pk::no, 0, "No.");
    ws.look(2).visible = true;
    ws.orderCaption = std::string(kOrderInput);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(ws.chosenRow[n], 0) << n;
        EXPECT_EQ(ws.highlightRow[n], 0) << n << ": no row is highlighted";
    }
    // N23Text with false gives the range copy. Before any click it must not contain the first data
    // row's place.
    const std::string header = N23Text(ws, false);
    EXPECT_EQ(header.find("P1"), std::string::npos) << header;
    for (int table : {1, 2})
        for (int row : {0, -1, table == 1 ? 31 : 6}) {
            SCOPED_TRACE(std::to_string(table) + ": row " + std::to_string(row));
            // Only the table under test is visible, so deleteRow and the menu act on that table
            // alone.
            ws.look(1).visible = table == 1;
            ws.look(2).visible = table == 2;
            ws.chosenRow[table] = row;
            const MouseUpAction menu = gridMouseUp(ws, table, MouseButton::Right, 1, 3);
            EXPECT_FALSE(menu.rowChosen);
            EXPECT_FALSE(menu.rowMoveItemsEnabled);
            ui.messages.clear();
            mainwindow::deleteRow(ws);
            EXPECT_TRUE(ui.questions.empty());
            EXPECT_EQ(ui.messages, std::vector<std::string>{"削除する行が選択されていません。"});
            EXPECT_EQ(ws.takeoffCount, 5);
            EXPECT_EQ(ws.registryCount, 30);
            // Chosen, the row's items are there.
            ws.chosenRow[table] = 2;
            // Setting a real data row flips rowChosen on; the next pass sets the chosen row again
            // before its checks.
            EXPECT_TRUE(gridMouseUp(ws, table, MouseButton::Right, 1, 3).rowChosen);
        }
    EXPECT_EQ(ws.takeoff.cell(pk::place, 1), "P1");
    // ui is destroyed before ws, so the workspace's pointer to it is cleared while ui still
    // exists.
    ws.setUi(nullptr);
}

// The row the user sees selected is the row the commands act on, whether it was clicked or
// reached with the keys.
TEST(Selection, RowCommandsActOnTheRowSelectedWithTheKeys) {
    Workspace ws;
    fill(ws, 8);
    ws.orderCaption = std::string(kOrderInput);
    // The press fixes row 3 as one end of the range. The two gridCellSelected calls stand for
    // arrow keys, and they move both the highlight and the chosen row to 5.
    gridMouseDown(ws, 2, MouseButton::Left, 1, 3);
    gridCellSelected(ws, 2, 3);
    gridMouseUp(ws, 2, MouseButton::Left, 1, 3);
    gridCellSelected(ws, 2, 4);  // ↓
    gridCellSelected(ws, 2, 5);  // ↓
    EXPECT_EQ(ws.highlightRow[2], 5);
    EXPECT_EQ(ws.chosenRow[2], 5);
    // Moving row 5 down puts P5 in row 6 and leaves row 3 alone.
    mainwindow::moveRowDown(ws);
    EXPECT_EQ(ws.takeoff.cell(pk::place, 6), "P5");
    EXPECT_EQ(ws.takeoff.cell(pk::place, 3), "P3");
    // The range copy runs from the pressed row to the selected one.
    const std::string range = N23Text(ws, false);
    EXPECT_NE(range.find("P3"), std::string::npos);
    EXPECT_NE(range.find("P6"), std::string::npos);
    EXPECT_EQ(range.find("P7"), std::string::npos);
}

// Shift and the arrow keys select a range: the copy reads the highlighted rows, whichever end
// the cursor is on, and the cursor stays the chosen row.
TEST(Selection, KeyboardRangeIsWhatTheCopyReads) {
    struct Case {
        int cursor, first, last;
        const char* from;
        const char* to;
        int chosen;
    };
    // Each case gives the cursor row, the range ends, the expected first and last places, and the
    // expected chosen row. The chosen row is the cursor when it lies inside the range. Otherwise
    // it is the range's last row: cursor 8 with range 3 to 4 gives 4.
    const Case cases[] = {{6, 4, 6, "P4", "P6", 6},   // Shift+↓ twice from row 4
                          {2, 2, 5, "P2", "P5", 2},   // Shift+↑ from row 5
                          {5, 5, 5, "P5", "P5", 5},   // one row
                          {8, 3, 4, "P3", "P4", 4}};  // a cursor off the range goes to its end
    for (const auto& c : cases) {
        Workspace ws;
        fill(ws, 8);
        gridMouseDown(ws, 2, MouseButton::Left, 1, 1);  // a press long before
        gridCellSelected(ws, 2, c.cursor);
        gridRangeSelected(ws, 2, c.first, c.last);
        EXPECT_EQ(ws.chosenRow[2], c.chosen);
        const std::string copied = N23Text(ws, false);
        // Rows are split on CRLF. Searching back from size − 3 skips the trailing CRLF. For
        // "a\r\nb\r\n" (size 6) the search from 3 finds index 1, so the last line is "b\r\n". A
        // one-row copy finds nothing, and the first line is used for both ends.
        const std::size_t firstEnd = copied.find("\r\n");
        const std::size_t lastStart = copied.rfind("\r\n", copied.size() - 3);
        const std::string firstLine = copied.substr(0, firstEnd);
        const std::string lastLine =
            lastStart == std::string::npos ? firstLine : copied.substr(lastStart + 2);
        // Each copied row ends with one newline, so the count equals the range length; range 4 to
        // 6 gives 3.
        EXPECT_EQ(int(std::count(copied.begin(), copied.end(), '\n')), c.last - c.first + 1) << c.cursor;
        EXPECT_NE(firstLine.find(c.from), std::string::npos) << c.cursor;
        EXPECT_NE(lastLine.find(c.to), std::string::npos) << c.cursor;
    }
}

// Enter or F2 opens the current cell as a double click there would.
TEST(Selection, EnterTakesTheCurrentCellAsTheDoubleClickedOne) {
    Workspace ws;
    fill(ws, 8);
    ws.viewMode = ViewMode::Place;
    gridCellSelected(ws, 2, 4);
    const std::vector<int> widths = ws.look(2).colWidths;
    // gridKeyOpen acts like a double click on the current cell's row, 4, and the given column. It
    // switches to the pickup mode and records the column as released, without the widening a mouse
    // press causes.
    gridKeyOpen(ws, 2, pk::circuit_name);
    EXPECT_EQ(ws.viewMode, ViewMode::Pickup);
    EXPECT_EQ(ws.releaseCol[2], pk::circuit_name);
    EXPECT_EQ(ws.chosenRow[2], 4);
    EXPECT_EQ(ws.look(2).colWidths, widths);  // nothing widened
}

TEST(Navigation, UpAndDownMoveEveryShownTableByFiveWithinLimits) {
    Workspace ws;
    fill(ws, 10);
    ws.takeoff.setRowCount(25);
    ws.look(2).visible = true;
    ws.look(4).visible = true;  // a summary view shows the pickup table underneath
    ws.panelTable.setRowCount(100);
    ws.chosenRow[2] = 1;
    ws.chosenRow[4] = 1;

    // Page down moves by 5 but stops at the row count minus 20. With 25 rows, the pickup table
    // goes from 1 to 5 and stays there, while the 100-row panel table goes 1, 6, 11. The pickup
    // table's top row and current row follow its chosen row.
    mainwindow::pageDown(ws);
    EXPECT_EQ(ws.chosenRow[2], 5);
    EXPECT_EQ(ws.chosenRow[4], 6);
    mainwindow::pageDown(ws);
    EXPECT_EQ(ws.chosenRow[2], 5) << "DN stops at the row count − 20";
    EXPECT_EQ(ws.look(2).topRow, 5);
    EXPECT_EQ(ws.look(2).currentRow, 5);
    EXPECT_EQ(ws.chosenRow[4], 11);
    EXPECT_EQ(ws.chosenRow[1], 0) << "hidden tables stay";

    // Page up walks the same steps back: 5 to 1 on the pickup table, and 11, 6, 1 on the panel
    // table.
    mainwindow::pageUp(ws);
    mainwindow::pageUp(ws);
    EXPECT_EQ(ws.chosenRow[2], 1);
    EXPECT_EQ(ws.chosenRow[4], 1);

    // With 12 rows, 12 − 20 is below 1, and page down still leaves the row at 1.
    ws.takeoff.setRowCount(12);  // fewer rows than 21: DN still never goes below row 1
    mainwindow::pageDown(ws);
    EXPECT_EQ(ws.chosenRow[2], 1);
}

TEST(Navigation, TopAndLastRow) {
    Workspace ws;
    fill(ws, 40);
    ws.look(2).visible = true;
    mainwindow::showLastRow(ws);
    EXPECT_EQ(ws.look(2).topRow, 40);
    EXPECT_EQ(ws.look(2).currentRow, 40);
    EXPECT_EQ(ws.chosenRow[2], 40) << "the commands act on the row that is highlighted";
    EXPECT_EQ(ws.highlightRow[2], 40);
    mainwindow::showFirstRow(ws);
    EXPECT_EQ(ws.look(2).topRow, 1);
    EXPECT_EQ(ws.chosenRow[2], 1);
    EXPECT_EQ(ws.look(1).topRow, 1);

    // The summaries scroll only, by the marked view; the type summary keeps its totals in sight.
    struct Case {
        Marker marker;
        int table, count, top;
    };
    // Each case gives the marker, table, line count and expected top row. The type summary scrolls
    // so its last three lines show: 30 lines give 28, and 2 lines floor at 1. The other summaries
    // put the last line on top, floored at 1 for an empty list. The current row stays at 3
    // throughout.
    const Case cases[] = {{Marker::TypeSummary, 3, 30, 28},
                          {Marker::TypeSummary, 3, 2, 1},
                          {Marker::PlaceSummary, 5, 17, 17},
                          {Marker::PanelList, 4, 9, 9},
                          {Marker::CircuitCheck, 4, 0, 1}};
    for (const auto& c : cases) {
        ws.marker = c.marker;
        // count(table) returns a reference, so this sets the table's used-line count directly.
        ws.count(c.table) = c.count;
        ws.look(c.table).currentRow = 3;
        mainwindow::showSummaryEnd(ws);
        EXPECT_EQ(ws.look(c.table).topRow, c.top) << c.table << " " << c.count;
        EXPECT_EQ(ws.look(c.table).currentRow, 3);
        mainwindow::showSummaryTop(ws);
        EXPECT_EQ(ws.look(c.table).topRow, 1);
    }
}

TEST(Navigation, StartWidthAndSideBar) {
    // With a 16-pixel border, a screen of 1578 or more gets the 1562 client width. A smaller
    // screen, down to the 1280 outer width, gets 1280 − 16 = 1264. A 1024 screen keeps 1024.
    EXPECT_EQ(startClientWidth(1920, 16), 1562);
    EXPECT_EQ(startClientWidth(1578, 16), 1562);
    EXPECT_EQ(startClientWidth(1577, 16), 1264);  // outer width 1280
    EXPECT_EQ(startClientWidth(1024, 16), 1024);
    // For a height of 641 and a gap of 2, the up and down parts each take 641 / 3 = 213. The input
    // part takes the 205 left after 10 pixels of gaps. The down part starts at 2 + 213 + 205 + 4 =
    // 424.
    const SideBarLayout s = sideBarLayout(641, 2);
    EXPECT_EQ(s.upHeight, 213);
    EXPECT_EQ(s.downHeight, 213);
    EXPECT_EQ(s.inputTop, 2 + 213 + 2);
    EXPECT_EQ(s.inputHeight, 641 - 213 - 213 - 10);
    EXPECT_EQ(s.downTop, 2 + 213 + 205 + 4);
}

TEST(CellStyle, NumberDisplay) {
    // Numbers get thousands separators, are rounded to at most two decimals and lose a leading
    // zero. Zero, blank, non-numeric text and values that round to zero, such as 0.004, show as
    // empty. An exponent form like 1E3 is read as a number.
    const std::pair<const char*, const char*> cases[] = {{"1000", "1,000"},
                                                         {"2.125", "2.13"},
                                                         {"12.5", "12.5"},
                                                         {"0.35", ".35"},
                                                         {"-5", "-5"},
                                                         {"0", ""},
                                                         {"", ""},
                                                         {" ", ""},
                                                         {"abc", ""},
                                                         {"1500", "1,500"},
                                                         {"0.5", ".5"},
                                                         {"1.005", "1.01"},
                                                         {"999.996", "1,000"},
                                                         {"1234567.891", "1,234,567.89"},
                                                         {"0.004", ""},
                                                         {"-0.126", "-.13"},
                                                         {"100", "100"},
                                                         {"1E3", "1,000"}};
    for (const auto& [text, shown] : cases) EXPECT_EQ(numberDisplay(text), shown) << text;
}

TEST(CellStyle, ColumnsAlignAndColourByTableAndView) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    // The panel-list case for column 13 expects exactly this value, so that column takes its
    // colour from table 4's look.
    ws.look(4).textColor = 0x0000FF;
    struct Case {
        Marker marker;
        int table, col;
        Align align;
        bool number;
        unsigned color;
    };
    // Each case gives the marker, table and column, with the expected alignment, number format and
    // colour. Table 4 is tried under several markers because one table serves more than one view.
    const Case cases[] = {
        {Marker::Takeoff, 1, 0, Align::Right, false, 0xFF0000},
        {Marker::Takeoff, 1, 5, Align::Right, true, 0},
        {Marker::Takeoff, 1, 9, Align::Right, true, 0x8000FF},
        {Marker::Takeoff, 1, 10, Align::Left, false, kHotTrackColor},
        {Marker::Takeoff, 2, 0, Align::Centre, false, 0xFF0000},
        {Marker::Takeoff, 2, 12, Align::Right, true, 0},
        {Marker::Takeoff, 2, 15, Align::Centre, false, 0x008000},
        {Marker::Takeoff, 2, 24, Align::Left, false, 0x008000},
        {Marker::TypeSummary, 3, 4, Align::Centre, false, 0},
        {Marker::TypeSummary, 3, 8, Align::Left, false, 0},
        {Marker::TypeSummary, 3, 9, Align::Right, true, 0},
        {Marker::PanelList, 4, 13, Align::Right, true, 0x0000FF},
        {Marker::CircuitCheck, 4, 10, Align::Centre, false, 0},
        {Marker::CircuitCheck, 4, 14, Align::Left, false, 0xFF0000},
        {Marker::Takeoff, 4, 7, Align::Right, false, 0},
        {Marker::PlaceSummary, 5, 7, Align::Right, true, 0},
        {Marker::PlaceSummary, 5, 13, Align::Centre, false, 0},
        {Marker::PlaceSummary, 5, 15, Align::Left, false, 0xFF0000},
    };
    for (const auto& c : cases) {
        ws.marker = c.marker;
        const CellStyle s = cellStyle(ws, c.table, c.col);
        EXPECT_EQ(s.align, c.align) << c.table << "/" << c.col;
        EXPECT_EQ(s.number, c.number) << c.table << "/" << c.col;
        EXPECT_EQ(s.color, c.color) << c.table << "/" << c.col;
    }
}

TEST(CellStyle, HighlightedRowIsWhiteAndStoredTextIsKept) {
    Workspace ws;
    fill(ws, 3);
    // The stored quantity stays "1500" while it is shown as "1,500". A stored "0" is shown as
    // empty.
    ws.takeoff.setCell(pk::quantity, 2, "1500");
    ws.takeoff.setCell(pk::quantity, 3, "0");
    gridCellSelected(ws, 2, 2);
    EXPECT_EQ(ws.highlightRow[2], 2);
    // Every column of the highlighted row 2 is drawn in the highlight text colour, while row 3
    // keeps its red number column.
    for (int col : {0, 12, 14, 20}) EXPECT_EQ(displayColor(ws, 2, col, 2), kHighlightTextColor) << col;
    EXPECT_EQ(displayColor(ws, 2, 0, 3), 0xFF0000u);
    EXPECT_EQ(displayText(ws, 2, pk::quantity, 2), "1,500");
    EXPECT_EQ(displayText(ws, 2, pk::quantity, 3), "");
    EXPECT_EQ(ws.takeoff.cell(pk::quantity, 2), "1500");
}

}  // namespace
