/*
 * Moves the chosen row and scroll position of the five tables, and works out start-up sizes.
 * `showRow` sets the chosen, current, top and highlighted rows together. The page and first/last
 * commands apply it to each visible table. The summary commands change only the `topRow` of the
 * marked summary.
 */
#include "window/navigation.h"

#include <algorithm>

#include "window/workspace.h"

namespace vantrel {

namespace {

// The summary table behind the marked view; 0 in the registry and pickup views.
int markedSummary(const Workspace& ws) {
    // The registry and pickup tables number below `kTypeTable`, so they give 0, which callers take
    // as nothing to do.
    const int table = tableOf(ws.marker);
    return table >= kTypeTable ? table : 0;
}

}  // namespace

void showRow(Workspace& ws, int table, int row) {
    row = std::max(1, row);
    TableLook& t = ws.look(table);
    ws.chosenRow[table] = row;
    t.currentRow = row;
    t.topRow = row;
    ws.highlightRow[table] = row;
}

void keepRowInSight(Workspace& ws, int table, int row) {
    TableLook& t = ws.look(table);
    // Rows of 30 pixels below the header row, leaving room for a horizontal scroll bar.
    const int visible = std::max(1, (ws.tableHeight - 30 - 20) / 30);
    if (row < t.topRow)
        t.topRow = std::max(1, row);
    else if (row >= t.topRow + visible)
        t.topRow = row - visible + 1;
}

void mainwindow::pageUp(Workspace& ws) {
    for (int n = 1; n <= 5; ++n)
        if (ws.look(n).visible) showRow(ws, n, ws.chosenRow[n] - 5);
}

void mainwindow::pageDown(Workspace& ws) {
    for (int n = 1; n <= 5; ++n)
        if (ws.look(n).visible) showRow(ws, n, std::min(ws.chosenRow[n] + 5, ws.grid(n).rowCount() - 20));
}

void mainwindow::showFirstRow(Workspace& ws) {
    for (int n = 1; n <= 2; ++n)
        if (ws.look(n).visible) showRow(ws, n, 1);
}

void mainwindow::showSummaryTop(Workspace& ws) {
    if (const int n = markedSummary(ws)) ws.look(n).topRow = 1;
}

void mainwindow::showLastRow(Workspace& ws) {
    for (int n = 1; n <= 2; ++n)
        if (ws.look(n).visible) showRow(ws, n, ws.count(n));
}

void mainwindow::showSummaryEnd(Workspace& ws) {
    const int n = markedSummary(ws);
    if (n == 0) return;
    // The load-type summary keeps its totals lines in sight.
    const int target = n == kTypeTable ? ws.typeCount - 2 : ws.count(n);
    ws.look(n).topRow = std::max(1, target);
}

int startClientWidth(int screenWidth, int frameWidth) {
    int client = 1562;
    // A 1600-pixel screen with a 16-pixel frame fits 1578, so the client stays 1562. A 1366-pixel
    // screen gives a client of 1280−16 = 1264.
    if (screenWidth < client + frameWidth) client = 1280 - frameWidth;
    return std::min(client, screenWidth);
}

SideBarLayout sideBarLayout(int h, int top) {
    SideBarLayout s{};
    s.upTop = top;
    s.upHeight = h / 3;
    s.downHeight = s.upHeight;
    s.inputTop = s.upTop + s.upHeight + 2;
    // With h = 600, UP and DN get 200 each and 入力 gets 190. Each of the two gaps is 2 pixels.
    s.inputHeight = h - s.upHeight - s.downHeight - 10;
    s.downTop = s.upTop + s.upHeight + s.inputHeight + 4;
    return s;
}

}  // namespace vantrel
