/*
 * Builds the load-type summary in the type table: take-off entries passing the load-type and
 * division filters are copied one per line, lines of the same fixture are merged, emptied lines
 * are packed out, and the rest are ordered by registry number before the totals line is appended.
 * buildTypeSummary calls mergeFixtureLines and then addTypeTotals, which finds its row by the
 * first blank No. cell and so must run after packing and sorting. The filter boxes' placeholder
 * texts are replaced in MainState as a side effect of reading them.
 */
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/mainstate.h"
#include "summary/exchangesort.h"
#include "summary/steps.h"
#include "summary/summarycells.h"

namespace vantrel {

using summary::numberOr0;

namespace {

// Fixture lines: symbol, fixture name and division equal and the first two not empty.
// Every later line of such a group is added to the group's first line and emptied, in row
// order, as the pairwise merge of each line with every later line does.
void mergeFixtureLines(Table& t, int last) {
    // The division belongs to the key, but with no division filter every line carries the same
    // all-divisions text, so lines differing only in division merge.
    const auto chains = summary::chainRows(
        t, last, std::array<int, 3>{ts::symbol, ts::fixture_name, ts::division},
        [&](int r) { return !t.emptyAt(ts::symbol, r) && !t.emptyAt(ts::fixture_name, r); });
    // The total VA column is summed with the unknown total VA text read as 0; the other three
    // columns must hold numbers or be empty.
    summary::mergeChains(t, chains, {ts::quantity, ts::total_va, ts::amount, ts::compressed_amount},
                         ts::total_va);
}

}  // namespace

// Load-type summary: one line per fixture and division in registry order, then the totals.
void mainwindow::buildTypeSummary(MainState& ws) {
    Table& t = ws.typeTable;
    const Table& pick = ws.takeoff;
    // The looks numbered 3 to 5 are hidden while the table is rebuilt; only this table's look is
    // made visible again at the end.
    ws.look(3).visible = false;
    ws.look(4).visible = false;
    ws.look(5).visible = false;
    // Clearing from row 0 also clears the header row, which is written again below.
    t.clearRowsFrom(0);
    // As many rows as the take-off, so every entry passing the filters fits.
    t.setRowCount(pick.rowCount());
    // A -1 width keeps that column's current width.
    summary::setWidths(ws.look(t), {35, 100, 310, 120, 80, 50, 63, 100, 0, 100, 100, 100, 0, -1, 0});
    // The width of 0 hides the St2_No. column.
    ws.look(t).colWidths[ts::pickup_no] = 0;
    ws.fitRestWidth(t);
    summary::setHeaders(t, {{ts::no, "No."},
                            {ts::symbol, "記号"},
                            {ts::fixture_name, "器具名称"},
                            {ts::model_no, "型番"},
                            {ts::maker, "メーカー名"},
                            {ts::quantity, "数量"},
                            {ts::capacity_w, "容量(W)"},
                            {ts::total_va, "合計容量(VA)"},
                            {ts::unit_price, "単 価"},
                            {ts::amount, "合計金額"},
                            {ts::compressed_amount, "圧縮金額"},
                            {ts::division, "区分"},
                            {ts::pickup_no, "St2_No."}});
    const std::string loadType = summary::readFilter(ws.typeFilter.text, "負荷種別", "全表示");
    const std::string division = summary::readFilter(ws.divisionFilter.text, "区分", "全て");
    const bool allTypes = loadType == "全表示", allDivisions = division == "全て";
    // Written into the division column when no division filter is set, so the merge key then
    // ignores divisions.
    const CellId typeId = intern(loadType), divisionId = intern(division), allDivisionsId = intern("全区分");

    int j = 1;
    for (int i = 1; i <= ws.takeoffCount; ++i) {
        if (!allTypes && pick.id(pk::load_type, i) != typeId) continue;
        if (!allDivisions && pick.id(pk::division, i) != divisionId) continue;
        t.setId(ts::no, j, summary::numberId(j));
        // Columns symbol..unit_price, in order.
        static constexpr int from[] = {pk::symbol,   pk::fixture_name, pk::model_no,
                                       pk::maker,    pk::quantity,     pk::capacity_w,
                                       pk::total_va, pk::registry_no,  pk::unit_price};
        // The eighth source column is the registry number, which lands in the column that the sort
        // below reads.
        for (int c = ts::symbol; c <= ts::unit_price; ++c) t.setId(c, j, pick.id(from[c - ts::symbol], i));
        t.setId(ts::division, j, allDivisions ? allDivisionsId : pick.id(pk::division, i));
        t.setId(ts::compressed_amount, j, pick.id(pk::compressed_amount, i));
        // The take-off's own No. is kept here, not its entry number.
        t.setId(ts::pickup_no, j, pick.id(pk::no, i));
        const double quantity = numberOr0(pick, pk::quantity, i);
        // Quantity times unit price, an empty cell counting as 0: 3 × 1200 gives the id of "3600".
        t.setId(ts::amount, j, summary::generalId(quantity * numberOr0(pick, pk::unit_price, i)));
        ++j;
    }
    // j - 1 is the number of lines copied.
    mergeFixtureLines(t, j - 1);
    // Drops the lines emptied by the merge and also any line whose symbol is empty.
    const int n = summary::packRows(t, ts::symbol, j - 1);
    summary::exchangeSortRows(t, ts::registry_no, n);
    // Must follow the sort, since the totals row is placed by the first blank No. cell.
    addTypeTotals(ws);
    ws.look(t).visible = true;
}

// Totals line of the type summary table, one empty row below the first row without a number.
void mainwindow::addTypeTotals(MainState& ws) {
    Table& t = ws.typeTable;
    // With no data row the label is left out but the three totals are still written.
    const bool hasData = !t.emptyAt(ts::no, 1);
    int blank = 1;
    while (!t.emptyAt(ts::no, blank)) ++blank;
    // With five data rows the first blank No. is row 6 and the totals go to row 7, leaving row 6
    // empty.
    const int total = blank + 1;
    double va = 0, amount = 0, compressed = 0;
    const int last = t.lastStoredRow();
    // Rows after the packed lines were cleared and add 0; the header row 0 is skipped.
    for (int r = 1; r <= last; ++r) {
        va += summary::vaOr0(t, ts::total_va, r);
        amount += numberOr0(t, ts::amount, r);
        compressed += numberOr0(t, ts::compressed_amount, r);
    }
    if (hasData) t.setCell(kTotalLabelColumn, total, summary::kTotalLabel);
    t.setCell(ts::total_va, total, formatGeneral(va));
    t.setCell(ts::amount, total, formatGeneral(amount));
    t.setCell(ts::compressed_amount, total, formatGeneral(compressed));
    // Six rows follow the totals line; typeCount records the totals row itself.
    t.setRowCount(total + 6);
    ws.typeCount = total;
}

}  // namespace vantrel
