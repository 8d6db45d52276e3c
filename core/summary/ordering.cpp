#include "summary/ordering.h"

#include <algorithm>
#include <string>
#include <vector>

#include "summary/collation.h"
#include "summary/exchangesort.h"
#include "summary/summarycells.h"
#include "window/workspace.h"

namespace vantrel {

namespace {

// Six key columns by view mode: place summary, load-type summary, everything else.
std::array<int, 6> keyColumns(int sousa) {
    if (sousa == 1) return {pk::division, pk::place_no, pk::symbol, pk::tr_no, pk::panel_no, pk::circuit_no};
    if (sousa == 4) return {pk::registry_no, pk::registry_no, pk::registry_no, pk::registry_no, pk::registry_no,
                            pk::registry_no};
    return {pk::tr_no, pk::panel_no, pk::circuit_no, pk::place_no, pk::symbol, pk::symbol};
}

}  // namespace

// Orders pickup rows 1..st2_count by the composite key of the view mode and pickup order;
// rows after st2_count are not touched.
void Button28Click(Workspace& ws) {
    if (ws.st2_count <= 0) return;
    Table& t = ws.StringGrid2;
    const auto c = keyColumns(ws.sousa);
    // The place order puts c4 c5 in front; every other caption orders automatically.
    const std::array<int, 6> cols = ws.Button4Caption == kOrderPlace
                                        ? std::array<int, 6>{c[3], c[4], c[0], c[1], c[2], c[5]}
                                        : c;
    std::vector<std::string> keys(ws.st2_count);
    for (int r = 1; r <= ws.st2_count; ++r) {
        std::string& k = keys[r - 1];
        for (int col : cols) k += t.cell(col, r);
    }
    std::vector<int> order = collationOrder(keys);
    for (int& i : order) i += 1;
    t.permuteRows(1, order);
    for (int r = 1; r <= ws.st2_count; ++r) t.setId(pk::no, r, summary::numberId(r));
}

// Puts the whole pickup grid (rows 1..RowCount-1) into entry-number order as the exchange
// sort of the input order leaves it; an empty entry number counts as 9999999.
void Button15Click(Workspace& ws) {
    if (ws.st2_count <= 0) return;
    Table& t = ws.StringGrid2;
    // Rows beyond the stored ones are all empty: they keep their places at the end.
    const int last = std::min(t.rowCount() - 1, t.storedRows() - 1);
    if (last < 1) return;
    std::vector<long long> values(last);
    for (int r = 1; r <= last; ++r) values[r - 1] = summary::orderValue(t, pk::entry_no, r);
    std::vector<int> order = exchangeSortOrder(values);
    for (int& i : order) i += 1;
    t.permuteRows(1, order);
    for (int r = 1; r <= last; ++r)
        if (!t.emptyAt(pk::no, r)) t.setId(pk::no, r, summary::numberId(r));
}

// Orders work rows 1..st3_count of the type summary table by TR, panel and circuit number.
void Button29Click(Workspace& ws) {
    if (ws.st3_count <= 0) return;
    Table& t = ws.StringGrid3;
    std::vector<std::string> keys(ws.st3_count);
    for (int r = 1; r <= ws.st3_count; ++r) keys[r - 1] = t.cell(1, r) + t.cell(2, r) + t.cell(3, r);
    std::vector<int> order = collationOrder(keys);
    for (int& i : order) i += 1;
    t.permuteRows(1, order);
}

}  // namespace vantrel
