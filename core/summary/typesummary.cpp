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
    const auto chains = summary::chainRows(t, last, std::array<int, 3>{1, 2, 14},
                                           [&](int r) { return !t.emptyAt(1, r) && !t.emptyAt(2, r); });
    summary::mergeChains(t, chains, {5, 7, 10, 11}, 7);
}

}  // namespace

// Load-type summary: one line per fixture and division in registry order, then the totals.
void form1::Button3Click(MainState& ws) {
    Table& t = ws.StringGrid3;
    const Table& pick = ws.StringGrid2;
    ws.look(3).visible = false;
    ws.look(4).visible = false;
    ws.look(5).visible = false;
    t.clearRowsFrom(0);
    t.setRowCount(pick.rowCount());
    summary::setWidths(ws.look(t), {35, 100, 310, 120, 80, 50, 63, 100, 0, 100, 100, 100, 0, -1, 0});
    ws.look(t).colWidths[25] = 0;
    ws.look(t).colWidths[16] = ws.restWidth(t);
    summary::setHeaders(t, {{0, "No."},
                            {1, "記号"},
                            {2, "器具名称"},
                            {3, "型番"},
                            {4, "メーカー名"},
                            {5, "数量"},
                            {6, "容量(W)"},
                            {7, "合計容量(VA)"},
                            {9, "単 価"},
                            {10, "合計金額"},
                            {11, "圧縮金額"},
                            {14, "区分"},
                            {25, "St2_No."}});
    const std::string loadType = summary::readFilter(ws.ComboBox1.text, "負荷種別", "全表示");
    const std::string division = summary::readFilter(ws.ComboBox2.text, "区分", "全て");
    const bool allTypes = loadType == "全表示", allDivisions = division == "全て";
    const CellId typeId = intern(loadType), divisionId = intern(division), allDivisionsId = intern("全区分");

    int j = 1;
    for (int i = 1; i <= ws.st2_count; ++i) {
        if (!allTypes && pick.id(pk::load_type, i) != typeId) continue;
        if (!allDivisions && pick.id(pk::division, i) != divisionId) continue;
        t.setId(0, j, summary::numberId(j));
        static constexpr int from[] = {pk::symbol,   pk::fixture_name, pk::model_no,
                                       pk::maker,    pk::quantity,     pk::capacity_w,
                                       pk::total_va, pk::registry_no,  pk::unit_price};
        for (int k = 0; k < 9; ++k) t.setId(k + 1, j, pick.id(from[k], i));
        t.setId(14, j, allDivisions ? allDivisionsId : pick.id(pk::division, i));
        t.setId(11, j, pick.id(pk::compressed_amount, i));
        t.setId(25, j, pick.id(pk::no, i));
        const double quantity = numberOr0(pick, pk::quantity, i);
        t.setId(10, j, summary::generalId(quantity * numberOr0(pick, pk::unit_price, i)));
        ++j;
    }
    mergeFixtureLines(t, j - 1);
    const int n = summary::packRows(t, 1, j - 1);
    summary::exchangeSortRows(t, 8, n);
    Button20Click(ws);
    ws.look(t).visible = true;
}

// Totals line of the type summary table, one empty row below the first row without a number.
void form1::Button20Click(MainState& ws) {
    Table& t = ws.StringGrid3;
    const bool hasData = !t.emptyAt(0, 1);
    int blank = 1;
    while (!t.emptyAt(0, blank)) ++blank;
    const int total = blank + 1;
    double va = 0, amount = 0, compressed = 0;
    const int last = t.lastStoredRow();
    for (int r = 1; r <= last; ++r) {
        va += summary::vaOr0(t, 7, r);
        amount += numberOr0(t, 10, r);
        compressed += numberOr0(t, 11, r);
    }
    if (hasData) t.setCell(4, total, summary::kTotalLabel);
    t.setCell(7, total, formatGeneral(va));
    t.setCell(10, total, formatGeneral(amount));
    t.setCell(11, total, formatGeneral(compressed));
    t.setRowCount(total + 6);
    ws.st3_count = total;
}

}  // namespace vantrel
