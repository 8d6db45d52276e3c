#include "summary/ordering.h"

#include <algorithm>
#include <array>
#include <numeric>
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

// One field of a composite key: a list position (TR, panel or place ordinal) compared by
// compareOrdinals, or a text compared by the collation.
struct KeyField {
    int col;
    bool ordinal;
};

constexpr KeyField kTr{pk::tr_no, true}, kPanel{pk::panel_no, true}, kPlace{pk::place_no, true},
    kCircuit{pk::circuit_no, false}, kSymbol{pk::symbol, false}, kDivision{pk::division, false};

// The fields of the take-off's order by view mode and pickup order. The place order puts
// the fourth and fifth fields in front; a symbol that closes a key twice is one field.
std::vector<KeyField> keyFields(ViewMode viewMode, bool placeOrder) {
    if (viewMode == ViewMode::Place)
        return placeOrder ? std::vector{kTr, kPanel, kDivision, kPlace, kSymbol, kCircuit}
                          : std::vector{kDivision, kPlace, kSymbol, kTr, kPanel, kCircuit};
    return placeOrder ? std::vector{kPlace, kSymbol, kTr, kPanel, kCircuit}
                      : std::vector{kTr, kPanel, kCircuit, kPlace, kSymbol};
}

constexpr std::size_t kMaxFields = 6;
using FieldIds = std::array<CellId, kMaxFields>;  // unused fields hold 0

struct IdsHash {
    std::size_t operator()(const FieldIds& k) const {
        std::size_t h = 0;
        for (CellId id : k) h = (h ^ id) * 0x9E3779B97F4A7C15ull + (h >> 29);
        return h;
    }
};

// Rows first..last placed by the rank of their key, keeping the order of equal keys.
std::vector<int> placeByRank(int first, const std::vector<int>& keyOf, const std::vector<int>& rank) {
    const int ranks = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
    std::vector<int> start(std::size_t(ranks) + 1, 0);
    for (int k : keyOf) ++start[std::size_t(rank[std::size_t(k)]) + 1];
    for (int k = 0; k < ranks; ++k) start[std::size_t(k) + 1] += start[std::size_t(k)];
    std::vector<int> order(keyOf.size());
    for (std::size_t i = 0; i < keyOf.size(); ++i)
        order[std::size_t(start[std::size_t(rank[std::size_t(keyOf[i])])]++)] = first + int(i);
    return order;
}

// The stable order of rows first..last by `fields`, compared one after another. Rows with
// the same cell ids share one key; each field ranks its distinct texts once, and the
// distinct keys are sorted by those ranks.
std::vector<int> orderRowsByFields(const Table& t, int first, int last, const std::vector<KeyField>& fields) {
    const std::size_t n = std::size_t(last - first + 1), width = fields.size();
    std::unordered_map<FieldIds, int, IdsHash> distinct;
    distinct.reserve(n);
    std::vector<int> keyOf(n);
    std::vector<FieldIds> keys;
    FieldIds ids{};
    for (int r = first; r <= last; ++r) {
        for (std::size_t k = 0; k < width; ++k) ids[k] = t.id(fields[k].col, r);
        auto [it, fresh] = distinct.try_emplace(ids, int(keys.size()));
        if (fresh) keys.push_back(ids);
        keyOf[std::size_t(r - first)] = it->second;
    }
    // The rank of each key's text in each field, stored in place of its id.
    std::vector<std::array<int, kMaxFields>> ranks(keys.size());
    for (std::size_t k = 0; k < width; ++k) {
        std::unordered_map<CellId, int> textIndex;
        std::vector<std::string_view> texts;
        for (std::size_t d = 0; d < keys.size(); ++d) {
            auto [it, fresh] = textIndex.try_emplace(keys[d][k], int(texts.size()));
            if (fresh) texts.push_back(textOf(it->first));
            ranks[d][k] = it->second;
        }
        const std::vector<int> rank = fields[k].ordinal ? ordinalRanks(texts) : collationRanks(texts);
        for (auto& r : ranks) r[k] = rank[std::size_t(r[k])];
    }
    std::vector<int> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return ranks[std::size_t(a)] < ranks[std::size_t(b)]; });
    std::vector<int> keyRank(keys.size());
    int rank = -1;
    for (std::size_t i = 0; i < byKey.size(); ++i) {
        if (i == 0 || ranks[std::size_t(byKey[i])] != ranks[std::size_t(byKey[i - 1])]) ++rank;
        keyRank[std::size_t(byKey[i])] = rank;
    }
    return placeByRank(first, keyOf, keyRank);
}

// The stable collation order of rows first..last by the text of `col` repeated `times`
// times: the load-type summary's key, the registry number six times over.
std::vector<int> orderRowsByRepeatedText(const Table& t, int first, int last, int col, int times) {
    std::unordered_map<CellId, int> distinct;
    std::vector<int> keyOf(std::size_t(last - first + 1));
    std::vector<std::string> keys;
    for (int r = first; r <= last; ++r) {
        auto [it, fresh] = distinct.try_emplace(t.id(col, r), int(keys.size()));
        if (fresh) {
            std::string& key = keys.emplace_back();
            for (int k = 0; k < times; ++k) key += t.cell(col, r);
        }
        keyOf[std::size_t(r - first)] = it->second;
    }
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    return placeByRank(first, keyOf, collationRanks(views));
}

// The input-order key of pickup row r, compared as a whole: the used rows (1..takeoffCount)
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

// Orders pickup rows 1..takeoffCount by the key of the view mode and pickup order, field by
// field; rows after takeoffCount are not touched.
void mainwindow::orderTakeoff(MainState& ws) {
    if (ws.takeoffCount <= 0) return;
    Table& t = ws.takeoff;
    // Every caption but the place order orders automatically.
    const bool placeOrder = ws.orderCaption == kOrderPlace;
    std::vector<int> cols{pk::registry_no};
    std::vector<KeyField> fields;
    if (ws.viewMode != ViewMode::Type) {
        fields = keyFields(ws.viewMode, placeOrder);
        cols.clear();
        for (const KeyField& f : fields) cols.push_back(f.col);
    }
    LastOrdering& done = lastOrdering();
    if (done.unchanged(t, ws.takeoffCount, cols.data(), cols.size())) return;
    t.permuteRows(1, fields.empty() ? orderRowsByRepeatedText(t, 1, ws.takeoffCount, pk::registry_no, 6)
                                    : orderRowsByFields(t, 1, ws.takeoffCount, fields));
    for (int r = 1; r <= ws.takeoffCount; ++r)
        if (t.id(pk::no, r) != summary::numberId(r)) t.setId(pk::no, r, summary::numberId(r));
    done.remember(t, ws.takeoffCount, cols.data(), cols.size());
}

// Puts the whole pickup grid (rows 1..RowCount-1) into input order by inputOrderKey, as
// the exchange sort leaves it: the used rows stay in front however large their entry
// numbers, even when a spare row has held text.
void mainwindow::restoreInputOrder(MainState& ws) {
    if (ws.takeoffCount <= 0) return;
    Table& t = ws.takeoff;
    // Rows beyond the stored ones are all empty and have the greatest key: they keep their
    // places at the end.
    const int last = t.lastStoredRow();
    if (last < 1) return;
    std::vector<long long> values(last);
    for (int r = 1; r <= last; ++r) values[r - 1] = inputOrderKey(t, r, ws.takeoffCount);
    std::vector<int> order = exchangeSortOrder(values);
    for (int& i : order) i += 1;
    t.permuteRows(1, order);
    for (int r = 1; r <= last; ++r)
        if (!t.emptyAt(pk::no, r)) t.setId(pk::no, r, summary::numberId(r));
}

// Orders work rows 1..typeCount of the type summary table by TR, panel and circuit number.
void mainwindow::orderWorkRows(MainState& ws) {
    if (ws.typeCount <= 0) return;
    Table& t = ws.typeTable;
    t.permuteRows(1, orderRowsByFields(t, 1, ws.typeCount,
                                       {{cc::tr_no, true}, {cc::panel_no, true}, {cc::circuit_no, false}}));
}

}  // namespace vantrel
