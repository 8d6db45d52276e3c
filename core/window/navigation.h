#pragma once

namespace vantrel {
class Workspace;

namespace mainwindow {
// "UP" and "DN": every shown table moves its chosen row by five
// rows, DN at most to the table's row count − 20, never below row 1; that row becomes the
// current and the first visible row.
void pageUp(Workspace& ws);
void pageDown(Workspace& ws);

// "Topを表示" of the row menu: row 1 becomes current and first visible in the shown
// registry or pickup table. Of the summary menu: the marked summary shows its first row.
void showFirstRow(Workspace& ws);
void showSummaryTop(Workspace& ws);
// "最終行を表示" of the row menu: the last used row becomes current and first visible.
// Of the summary menu: the marked summary scrolls to its last rows.
void showLastRow(Workspace& ws);
void showSummaryEnd(Workspace& ws);
}  // namespace mainwindow

// Makes `row` (at least 1) the current, first visible and clicked row of table 1..5.
void showRow(Workspace& ws, int table, int row);
// Scrolls table 1..5 as little as needed for `row` to be in sight in the table area.
void keepRowInSight(Workspace& ws, int table, int row);

// The window's start-up client width: 1562, unless the outer width (client + frame) does
// not fit the screen; then the outer width becomes 1280 and the client at most the screen.
int startClientWidth(int screenWidth, int frameWidth);

// Heights and tops of the side bar buttons UP, 入力 and DN for a side bar of the given
// height; UP starts at `top`.
struct SideBarLayout {
    int upTop, upHeight, inputTop, inputHeight, downTop, downHeight;
};
SideBarLayout sideBarLayout(int sideBarHeight, int top);

}  // namespace vantrel
