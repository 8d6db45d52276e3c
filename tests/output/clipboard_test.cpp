/*
 * Tests of the clipboard texts built from the view on screen: N23Text covers the registry and
 * take-off views, and N21Text covers the summary views. Each produces tab-separated fields with CR
 * LF after every line. Each case fills five grids with cells reading "column:row" and sets the
 * marker, the row counts, the all-columns option, and the pressed and chosen rows of one table.
 * The result is then compared with the text built from the expected columns and row range, and the
 * other function must give an empty text for that view.
 */
#include "output/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/workspace.h"

namespace vantrel {
namespace {

// Every cell holds "column:row", so a copied field tells where it came from.
void fill(Table& t, int rows) {
    // Rows run from 0 through `rows`, so header row 0 is filled too.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < t.colCount(); ++c) t.setCell(c, r, std::to_string(c) + ":" + std::to_string(r));
}

std::vector<int> span(int first, int last) {
    std::vector<int> v;
    for (int c = first; c <= last; ++c) v.push_back(c);
    return v;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected text from the column list of a view: fields "c:r", tabs, CR LF per line.
std::string expected(const std::vector<int>& cols, int firstRow, int lastRow, bool tabAfterLast) {
    std::string out;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            out += std::to_string(cols[i]) + ":" + std::to_string(r);
            // Views with tabAfterLast set end each line with a tab after the last field as well.
            if (tabAfterLast || i + 1 < cols.size()) out += '\t';
        }
        out += "\r\n";
    }
    return out;
}

TEST(Clipboard, CopiesTheRowsAndColumnsOfTheViewOnScreen) {
    struct Case {
        const char* name;
        Marker marker;
        bool ticked;
        int table, pressRow, chosenRow;
        bool all;
        std::vector<int> cols;
        int firstRow, lastRow;
        bool tabAfterLast;
    };
    // Ticking showAllColumns widens the take-off copy from columns 0 to 9 and 12 to columns 0 to
    // 20; both keep 24, 25, 27 and 31. The pressed and chosen rows mark the two ends of a range in
    // either order, so 5 and 2 copy rows 2 to 5. Asking for all rows copies the header row 0
    // through the view's count.
    const std::vector<Case> cases = {
        {"pickup all, unticked", Marker::Takeoff, false, 2, 2, 2, true,
         span(0, 9) + std::vector<int>{12, 24, 25, 27, 31}, 0, 3, false},
        {"pickup all, ticked", Marker::Takeoff, true, 2, 2, 2, true,
         span(0, 20) + std::vector<int>{24, 25, 27, 31}, 0, 3, false},
        {"registry dragged up from 5 to 2", Marker::Registry, false, 1, 5, 2, false, span(0, 10), 2, 5,
         false},
        {"registry plain click", Marker::Registry, false, 1, 4, 4, false, span(0, 10), 4, 4, false},
        {"type summary range", Marker::TypeSummary, false, 3, 1, 2, false, span(0, 11), 1, 2, true},
        {"panel load list all", Marker::PanelList, false, 4, 1, 1, true, span(0, 14), 0, 2, true},
        {"circuit check range", Marker::CircuitCheck, false, 4, 2, 1, false, span(0, 14), 1, 2, true},
        {"place summary all", Marker::PlaceSummary, false, 5, 1, 1, true, span(0, 13), 0, 1, true},
        {"place summary, counter 0", Marker::PlaceSummary, false, 5, 1, 1, true, span(0, 13), 0, 0, true},
        // A press below the last row records -1: there is no row there.
        {"pickup from outside the cells", Marker::Takeoff, false, 2, -1, 1, false,
         span(0, 9) + std::vector<int>{12, 24, 25, 27, 31}, 0, 1, false},
    };
    for (const Case& c : cases) {
        Workspace ws;
        for (int n = 1; n <= 5; ++n) fill(ws.grid(n), 6);
        ws.registryCount = 6, ws.takeoffCount = 3, ws.typeCount = 3, ws.panelCount = 2;
        // Only the "counter 0" case sets placeCount to 0, and then only the header row is copied.
        ws.placeCount = std::string(c.name).find("counter 0") != std::string::npos ? 0 : 1;
        ws.marker = c.marker;
        ws.showAllColumns = c.ticked;
        ws.pressRow[c.table] = c.pressRow;
        ws.chosenRow[c.table] = c.chosenRow;
        // Tables 3 and up are summary views, copied by N21Text.
        const bool summary = c.table >= 3;
        const std::string text = summary ? N21Text(ws, c.all) : N23Text(ws, c.all);
        EXPECT_EQ(text, expected(c.cols, c.firstRow, c.lastRow, c.tabAfterLast)) << c.name;
        // The other menu's command copies nothing in this view.
        EXPECT_EQ(summary ? N23Text(ws, c.all) : N21Text(ws, c.all), "") << c.name;
    }
}

TEST(Clipboard, CellsAreCopiedUnchanged) {
    Workspace ws;
    ws.marker = Marker::Takeoff;
    ws.takeoffCount = 1;
    ws.takeoff.setRow(1, {"1", "", " ", "a\"b", "c,d"});
    ws.pressRow[2] = ws.chosenRow[2] = 1;
    // Fields are copied as they are, with quotes, commas and spaces kept. The ten extra tabs
    // separate the empty fields of the remaining ten of the 15 take-off columns, and there is no
    // tab after the last.
    EXPECT_EQ(N23Text(ws, false), "1\t\t \ta\"b\tc,d" + std::string(10, '\t') + "\r\n");
}

TEST(Clipboard, NoViewToCopyFrom) {
    Workspace ws;
    ws.registryCount = 3;
    ws.marker = Marker::TypeSummary;
    // With a summary view on screen, N23Text gives an empty text even when all rows are asked for,
    // and N21Text does the same on a list view.
    EXPECT_EQ(N23Text(ws, true), "");
    ws.marker = Marker::Registry;
    EXPECT_EQ(N21Text(ws, true), "");
}

}  // namespace
}  // namespace vantrel
