#include "summary/ordering.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/numbers.h"
#include "state/mainstate.h"
#include "summary/collation.h"
#include "summary/exchangesort.h"
#include "summary/summarycells.h"

namespace vantrel {

namespace {

// Six key columns by view mode: place summary, load-type summary, everything else.
std::array<int, 6> keyColumns(ViewMode sousa) {
    if (sousa == ViewMode::Place)
        return {pk::division, pk::place_no, pk::symbol, pk::tr_no, pk::panel_no, pk::circuit_no};
    if (sousa == ViewMode::Type)
        return {pk::registry_no, pk::registry_no, pk::registry_no,
                pk::registry_no, pk::registry_no, pk::registry_no};
    return {pk::tr_no, pk::panel_no, pk::circuit_no, pk::place_no, pk::symbol, pk::symbol};
}

// The stable collation order of rows first..last by the concatenated texts of `cols`. Rows
// with the same cell ids share one key text, built once.
template <std::size_t N>
std::vector<int> orderRowsByKey(const Table& t, int first, int last, const std::array<int, N>& cols) {
    struct IdsHash {
        std::size_t operator()(const std::array<CellId, N>& k) const {
            std::size_t h = 0;
            for (CellId id : k) h = (h ^ id) * 0x9E3779B97F4A7C15ull + (h >> 29);
            return h;
        }
    };
    const int n = last - first + 1;
    std::unordered_map<std::array<CellId, N>, int, IdsHash> distinct;
    distinct.reserve(std::size_t(n));
    std::vector<int> keyOf(n);
    std::vector<std::string> keys;
    for (int r = first; r <= last; ++r) {
        std::array<CellId, N> ids;
        for (std::size_t k = 0; k < N; ++k) ids[k] = t.id(cols[k], r);
        auto [it, fresh] = distinct.try_emplace(ids, int(keys.size()));
        if (fresh) {
            std::string& key = keys.emplace_back();
            for (CellId id : ids) key += textOf(id);
        }
        keyOf[r - first] = it->second;
    }
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    const std::vector<int> rank = collationRanks(views);
    const int ranks = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
    std::vector<int> start(ranks + 1, 0);
    for (int k : keyOf) ++start[rank[k] + 1];
    for (int k = 0; k < ranks; ++k) start[k + 1] += start[k];
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[start[rank[keyOf[i]]]++] = first + i;
    return order;
}

// The input-order key of pickup row r, compared as a whole: the used rows (1..st2_count)
// before the rows beyond them; within each, rows with an entry number before rows without
// one, whatever the number; then the entry number. An entry number that is not an integer
// throws ConversionError naming the cell.
long long inputOrderKey(const Table& t, int r, int used) {
    const bool beyond = r > used;
    if (t.emptyAt(pk::entry_no, r)) return (beyond ? 3LL : 1LL) << 33;
    const long long n = cellInt(t, pk::entry_no, r);  // a 32-bit integer
    return (beyond ? 2LL : 0LL) << 33 | (n + (1LL << 31));
}

// The last ordering of a table: ordering it again by the same key before anything in it
// changed would leave every row where it is, so it is skipped.
struct LastOrdering {
    const Table* table = nullptr;
    std::uint64_t version = 0;
    int last = 0;
    std::vector<int> cols;

    bool unchanged(const Table& t, int lastRow, const int* c, std::size_t n) const {
        return table == &t && version == t.version() && last == lastRow && cols.size() == n &&
               std::equal(cols.begin(), cols.end(), c);
    }
    void remember(const Table& t, int lastRow, const int* c, std::size_t n) {
        table = &t;
        version = t.version();
        last = lastRow;
        cols.assign(c, c + n);
    }
};

LastOrdering& lastOrdering() {
    static LastOrdering last;
    return last;
}

}  // namespace

// Orders pickup rows 1..st2_count by the composite key of the view mode and pickup order;
// rows after st2_count are not touched.
void form1::Button28Click(MainState& ws) {
    if (ws.st2_count <= 0) return;
    Table& t = ws.StringGrid2;
    const auto c = keyColumns(ws.sousa);
    // The place order puts c4 c5 in front; every other caption orders automatically.
    const std::array<int, 6> cols =
        ws.Button4Caption == kOrderPlace ? std::array<int, 6>{c[3], c[4], c[0], c[1], c[2], c[5]} : c;
    LastOrdering& done = lastOrdering();
    if (done.unchanged(t, ws.st2_count, cols.data(), cols.size())) return;
    t.permuteRows(1, orderRowsByKey(t, 1, ws.st2_count, cols));
    for (int r = 1; r <= ws.st2_count; ++r)
        if (t.id(pk::no, r) != summary::numberId(r)) t.setId(pk::no, r, summary::numberId(r));
    done.remember(t, ws.st2_count, cols.data(), cols.size());
}

// Puts the whole pickup grid (rows 1..RowCount-1) into input order by inputOrderKey, as
// the exchange sort leaves it: the used rows stay in front however large their entry
// numbers, even when a spare row has held text.
void form1::Button15Click(MainState& ws) {
    if (ws.st2_count <= 0) return;
    Table& t = ws.StringGrid2;
    // Rows beyond the stored ones are all empty and have the greatest key: they keep their
    // places at the end.
    const int last = t.lastStoredRow();
    if (last < 1) return;
    std::vector<long long> values(last);
    for (int r = 1; r <= last; ++r) values[r - 1] = inputOrderKey(t, r, ws.st2_count);
    std::vector<int> order = exchangeSortOrder(values);
    for (int& i : order) i += 1;
    t.permuteRows(1, order);
    for (int r = 1; r <= last; ++r)
        if (!t.emptyAt(pk::no, r)) t.setId(pk::no, r, summary::numberId(r));
}

// Orders work rows 1..st3_count of the type summary table by TR, panel and circuit number.
void form1::Button29Click(MainState& ws) {
    if (ws.st3_count <= 0) return;
    Table& t = ws.StringGrid3;
    t.permuteRows(
        1, orderRowsByKey(t, 1, ws.st3_count, std::array<int, 3>{cc::tr_no, cc::panel_no, cc::circuit_no}));
}

}  // namespace vantrel
