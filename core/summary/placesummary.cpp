#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/mainstate.h"
#include "summary/steps.h"
#include "summary/summarycells.h"

namespace vantrel {

using summary::numberOr0;

namespace {}  // namespace

// Copies the take-off lines that pass the filters into the place summary table.
void mainwindow::copyPlaceLines(MainState& ws) {
    Table& t = ws.placeTable;
    const Table& pick = ws.takeoff;
    t.setRowCount(pick.rowCount());
    ws.look(3).visible = false;
    ws.look(4).visible = false;
    ws.look(5).visible = false;
    t.clearRowsFrom(0);
    const std::string loadType = summary::readFilter(ws.typeFilter.text, "負荷種別", "全表示");
    const std::string division = summary::readFilter(ws.divisionFilter.text, "区分", "全て");
    summary::setWidths(ws.look(t), {35, 95, 110, 310, 110, 80, 50, 63, 100, 100, 100, 100, 0,
                                    0,  80, 0,   -1,  0,   0,  0,  0,  0,   0,   0,   0,   0});
    ws.fitRestWidth(t);
    summary::setHeaders(t, {{ps::no, "No."},
                            {ps::place, "場所"},
                            {ps::symbol, "記号"},
                            {ps::fixture_name, "器具名称"},
                            {ps::model_no, "型番"},
                            {ps::maker, "メーカー名"},
                            {ps::quantity, "数量"},
                            {ps::capacity_w, "容量(W)"},
                            {ps::total_va, "合計容量(VA)"},
                            {ps::unit_price, "単 価"},
                            {ps::amount, "合計金額"},
                            {ps::compressed_amount, "圧縮金額"},
                            {ps::division, "区分"},
                            {ps::place_no, "場所No."},
                            {ps::entry_no, "St2_No."}});
    const bool allTypes = loadType == "全表示", allDivisions = division == "全て";
    const CellId typeId = intern(loadType), divisionId = intern(division);

    int j = 1;
    for (int i = 1; i <= ws.takeoffCount; ++i) {
        if (!allTypes && pick.id(pk::load_type, i) != typeId) continue;
        if (!allDivisions && pick.id(pk::division, i) != divisionId) continue;
        t.setId(ps::no, j, summary::numberId(j));
        // Columns place..unit_price, in order.
        static constexpr int from[] = {pk::place,      pk::symbol,   pk::fixture_name,
                                       pk::model_no,   pk::maker,    pk::quantity,
                                       pk::capacity_w, pk::total_va, pk::unit_price};
        for (int c = ps::place; c <= ps::unit_price; ++c) t.setId(c, j, pick.id(from[c - ps::place], i));
        t.setId(ps::division, j, pick.id(pk::division, i));
        const double quantity = numberOr0(pick, pk::quantity, i);
        t.setId(ps::amount, j, summary::generalId(quantity * numberOr0(pick, pk::unit_price, i)));
        t.setId(ps::compressed_amount, j, pick.id(pk::compressed_amount, i));
        t.setId(ps::place_no, j, pick.id(pk::place_no, i));
        // The entry number, by which a double click finds the entry in any order.
        t.setId(ps::entry_no, j, pick.id(pk::entry_no, i));
        ++j;
    }
}

// Adds every later line with the same place, symbol, fixture name and division (fixture
// name not empty) to the first such line, in row order, and empties it.
void mainwindow::mergePlaceLines(MainState& ws) {
    Table& t = ws.placeTable;
    const int last = t.lastStoredRow();
    const auto chains =
        summary::chainRows(t, last, std::array<int, 4>{ps::place, ps::symbol, ps::fixture_name, ps::division},
                           [&](int r) { return !t.emptyAt(ps::fixture_name, r); });
    summary::mergeChains(t, chains, {ps::quantity, ps::total_va, ps::amount, ps::compressed_amount},
                         ps::total_va);
}

// Drops the lines without a place, orders the rest by place ordinal and shows the table.
void mainwindow::orderPlaceLines(MainState& ws) {
    Table& t = ws.placeTable;
    const int last = t.lastStoredRow();
    const int n = summary::packRows(t, ps::place, last);
    summary::exchangeSortRows(t, ps::place_no, n);
    ws.placeCount = n;
    t.setRowCount(n + 6);
    ws.look(t).visible = true;
}

}  // namespace vantrel
