/*
 * Searches the marked view's table. The columns with a width above zero are gathered, each with
 * its number-display flag, so that matching compares text as the cells show it. Matching runs from
 * row 1 to the last stored row. A hit is then picked relative to the current row and selected as a
 * click would select it.
 */
#include "window/search.h"

#include "find/find.h"
#include "window/cellstyle.h"
#include "window/navigation.h"
#include "window/selection.h"
#include "window/workspace.h"

namespace vantrel::mainwindow {

FindResult findInView(Workspace& ws, std::string_view query, FindStep step) {
    const int n = tableOf(ws.marker);
    const Table& table = ws.grid(n);
    const TableLook& look = ws.look(n);
    std::vector<find::Column> columns;
    for (int c = 0; c < table.colCount(); ++c)
        if (c < int(look.colWidths.size()) && look.colWidths[c] > 0)
            columns.push_back({c, cellStyle(ws, n, c).number});
    // Every row the table view shows that holds text, the spare rows after the count too.
    const std::vector<int> hits =
        find::matchingRows(table, 1, table.lastStoredRow(), columns, query, numberDisplay);

    const int current = look.currentRow;
    // Stay starts at the current row, so a row that still matches stays found. Next and Previous
    // start one row away.
    const int from = step == FindStep::Next       ? current + 1
                     : step == FindStep::Previous ? current - 1
                                                  : current;
    const int at = find::nextHit(hits, from, step != FindStep::Previous);
    FindResult result;
    result.total = int(hits.size());
    // A negative `at` means no hit: the selection is left as it was, and only `total` is filled.
    if (at < 0) return result;
    result.position = at + 1;
    result.row = hits[at];
    gridCellSelected(ws, n, result.row);
    keepRowInSight(ws, n, result.row);
    return result;
}

}  // namespace vantrel::mainwindow
