// Pairing the take-off entries of two revisions.
#include "compare/pairing.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "state/mainstate.h"

namespace vantrel::compare {

const std::vector<int>& comparedColumns() {
    static const std::vector<int> cols = {pk::division,
                                          pk::place,
                                          pk::circuit_no,
                                          pk::circuit_type,
                                          pk::load_type,
                                          pk::voltage,
                                          pk::panel_name,
                                          pk::symbol,
                                          pk::fixture_name,
                                          pk::model_no,
                                          pk::maker,
                                          pk::quantity,
                                          pk::unit_price,
                                          pk::capacity_w,
                                          pk::power_factor,
                                          pk::compression_rate,
                                          pk::compressed_price,
                                          pk::compressed_amount,
                                          pk::total_va,
                                          pk::tr_type,
                                          pk::order_date,
                                          pk::delivery_date,
                                          pk::remote_name,
                                          pk::circuit_name,
                                          pk::mark,
                                          pk::remarks};
    return cols;
}

const std::vector<int>& comparedFixtureColumns() {
    static const std::vector<int> cols = {reg::fixture_name,     reg::model_no,        reg::maker,
                                          reg::list_price,       reg::capacity_w,      reg::power_factor,
                                          reg::compression_rate, reg::compressed_price};
    return cols;
}

namespace {

// How many candidates on either side of the expected number an older entry weighs in
// round 4: enough for the duplicates of one circuit, few enough to stay linear.
constexpr int kCandidates = 8;

struct Entry {
    int row;
    long long no;
};

// One revision's entries in entry-number order (ties by row), and the pairing state.
struct Side {
    const Table& t;
    std::vector<Entry> entries;
    std::vector<int> partner;  // index into the other side's entries, -1 unpaired
    std::unordered_map<long long, std::vector<int>> byNo;

    explicit Side(const MainState& s) : t(s.takeoff) {
        for (int r = 1; r <= s.takeoffCount; ++r) {
            // An entry number that is no positive number (older files) counts as the row.
            long long no = 0;
            const std::string& text = t.cell(pk::entry_no, r);
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), no);
            if (ec != std::errc() || end != text.data() + text.size() || no <= 0) no = r;
            entries.push_back({r, no});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.no < b.no; });
        partner.assign(entries.size(), -1);
        for (int i = 0; i < int(entries.size()); ++i) byNo[entries[std::size_t(i)].no].push_back(i);
    }

    CellId cell(int i, int col) const { return normalId(t.id(col, entries[std::size_t(i)].row)); }
    long long no(int i) const { return entries[std::size_t(i)].no; }
    bool paired(int i) const { return partner[std::size_t(i)] >= 0; }

    std::uint64_t contentHash(int i) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const int col : comparedColumns()) h = (h ^ cell(i, col)) * 1099511628211ull;
        return h;
    }
};

bool sameContent(const Side& a, int i, const Side& b, int j) {
    for (const int col : comparedColumns())
        if (a.cell(i, col) != b.cell(j, col)) return false;
    return true;
}

bool sameCell(const Side& a, int i, const Side& b, int j, int col) {
    return a.cell(i, col) == b.cell(j, col);
}

bool samePlacePanelCircuit(const Side& a, int i, const Side& b, int j) {
    return sameCell(a, i, b, j, pk::place) && sameCell(a, i, b, j, pk::panel_name) &&
           sameCell(a, i, b, j, pk::circuit_no) &&
           (a.cell(i, pk::place) || a.cell(i, pk::panel_name) || a.cell(i, pk::circuit_no));
}

// Recognisably the same entry: the same symbol, or the same place, panel and circuit number.
bool recognisable(const Side& a, int i, const Side& b, int j) {
    return (a.cell(i, pk::symbol) != StringPool::kEmpty && sameCell(a, i, b, j, pk::symbol)) ||
           samePlacePanelCircuit(a, i, b, j);
}

int contentScore(const Side& a, int i, const Side& b, int j) {
    int score = 0;
    for (const int col : {pk::place, pk::panel_name, pk::circuit_no, pk::symbol, pk::division})
        score += sameCell(a, i, b, j, col);
    return score;
}

// The columns a user types or chooses for an entry; the rest follow from them (the
// fixture's fields from the registry, the amounts and the total VA from the quantity).
constexpr int kEnteredColumns[] = {pk::division,    pk::place,        pk::circuit_no, pk::circuit_type,
                                   pk::load_type,   pk::voltage,      pk::panel_name, pk::symbol,
                                   pk::quantity,    pk::tr_type,      pk::order_date, pk::delivery_date,
                                   pk::remote_name, pk::circuit_name, pk::mark,       pk::remarks};

// How alike two entries are: how many of the entered columns are equal. A change made once
// (a quantity, a symbol, a panel) counts once, however many columns follow from it.
int alikeColumns(const Side& a, int i, const Side& b, int j) {
    int n = 0;
    for (const int col : kEnteredColumns) n += a.cell(i, col) == b.cell(j, col);
    return n;
}

void pair(Side& a, int i, Side& b, int j) {
    a.partner[std::size_t(i)] = j;
    b.partner[std::size_t(j)] = i;
}

// The renumbering the pairs of rounds 1-2 show: the stretch of newer numbers an older
// entry can have, and how far the pair before it moved (for weighing distances).
class Shift {
public:
    Shift(const Side& older, const Side& newer) {
        for (int i = 0; i < int(older.entries.size()); ++i)
            if (older.paired(i))
                anchors_.emplace_back(older.no(i), newer.no(older.partner[std::size_t(i)]) - older.no(i));
    }
    // The newer numbers an entry between the pairs around it can have: after the partner of
    // the pair before it and before the partner of the pair after it (no bound where there
    // is no such pair, or where the two pairs cross).
    std::pair<long long, long long> window(long long oldNo) const {
        const auto at = std::lower_bound(anchors_.begin(), anchors_.end(), std::make_pair(oldNo, LLONG_MIN));
        long long lo = LLONG_MIN, hi = LLONG_MAX;
        if (at != anchors_.begin()) lo = std::prev(at)->first + std::prev(at)->second;
        auto next = at;
        while (next != anchors_.end() && next->first == oldNo) ++next;
        if (next != anchors_.end()) hi = next->first + next->second;
        if (lo >= hi) return {LLONG_MIN, LLONG_MAX};
        return {lo, hi};
    }
    long long near(long long oldNo) const {
        if (anchors_.empty()) return 0;
        const auto it = std::upper_bound(anchors_.begin(), anchors_.end(), std::make_pair(oldNo, LLONG_MAX));
        return it == anchors_.begin() ? it->second : std::prev(it)->second;
    }

private:
    std::vector<std::pair<long long, long long>> anchors_;  // by older number
};

}  // namespace

std::vector<EntryPair> pairEntries(const MainState& olderState, const MainState& newerState,
                                   std::vector<EntryChange>& changes) {
    Side a(olderState), b(newerState);
    const int na = int(a.entries.size()), nb = int(b.entries.size());

    // 1. The same number and the same content.
    for (int i = 0; i < na; ++i) {
        const auto it = b.byNo.find(a.no(i));
        if (it == b.byNo.end()) continue;
        for (const int j : it->second)
            if (!b.paired(j) && sameContent(a, i, b, j)) {
                pair(a, i, b, j);
                break;
            }
    }

    // 2. The same content under another number, k-th with k-th.
    {
        std::unordered_map<std::uint64_t, std::vector<int>> byContent;
        for (int i = 0; i < na; ++i)
            if (!a.paired(i)) byContent[a.contentHash(i)].push_back(i);
        std::unordered_map<std::uint64_t, std::size_t> cursor;
        for (int j = 0; j < nb; ++j) {
            if (b.paired(j)) continue;
            const std::uint64_t h = b.contentHash(j);
            const auto it = byContent.find(h);
            if (it == byContent.end()) continue;
            std::size_t& from = cursor[h];
            while (from < it->second.size() && a.paired(it->second[from])) ++from;
            for (std::size_t k = from; k < it->second.size(); ++k) {
                const int i = it->second[k];
                if (!a.paired(i) && sameContent(a, i, b, j)) {
                    pair(a, i, b, j);
                    break;
                }
            }
        }
    }
    const Shift shift(a, b);

    // 3. By likeness, within the stretch between the pairs so far.
    {
        // The unpaired newer entries by symbol and by place, panel and circuit number, in
        // number order.
        std::unordered_map<CellId, std::vector<int>> bySymbol;
        std::unordered_map<std::uint64_t, std::vector<int>> byCircuit;
        auto circuitKey = [](const Side& s, int i) {
            return (std::uint64_t(s.cell(i, pk::place)) * 0x9E3779B97F4A7C15ull) ^
                   (std::uint64_t(s.cell(i, pk::panel_name)) << 21) ^ s.cell(i, pk::circuit_no);
        };
        for (int j = 0; j < nb; ++j) {
            if (b.paired(j)) continue;
            if (b.cell(j, pk::symbol) != StringPool::kEmpty) bySymbol[b.cell(j, pk::symbol)].push_back(j);
            byCircuit[circuitKey(b, j)].push_back(j);
        }
        struct Candidate {
            int alike, score;
            long long distance;
            int i, j;
        };
        std::vector<Candidate> candidates;
        std::pair<long long, long long> window;
        auto weigh = [&](int i, long long expected, const std::vector<int>& bucket) {
            const auto at = std::lower_bound(bucket.begin(), bucket.end(), expected,
                                             [&](int j, long long no) { return b.no(j) < no; });
            const auto lo = at - std::min<std::ptrdiff_t>(kCandidates, at - bucket.begin());
            const auto hi = at + std::min<std::ptrdiff_t>(kCandidates, bucket.end() - at);
            for (auto k = lo; k != hi; ++k) {
                const int j = *k;
                if (b.no(j) <= window.first || b.no(j) >= window.second || !recognisable(a, i, b, j))
                    continue;
                candidates.push_back({alikeColumns(a, i, b, j), contentScore(a, i, b, j),
                                      std::llabs(b.no(j) - expected), i, j});
            }
        };
        for (int i = 0; i < na; ++i) {
            if (a.paired(i)) continue;
            const long long expected = a.no(i) + shift.near(a.no(i));
            window = shift.window(a.no(i));
            if (a.cell(i, pk::symbol) != StringPool::kEmpty) {
                const auto it = bySymbol.find(a.cell(i, pk::symbol));
                if (it != bySymbol.end()) weigh(i, expected, it->second);
            }
            const auto it = byCircuit.find(circuitKey(a, i));
            if (it != byCircuit.end()) weigh(i, expected, it->second);
        }
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
            return std::tie(y.alike, y.score, x.distance, x.i, x.j) <
                   std::tie(x.alike, x.score, y.distance, y.i, y.j);
        });
        for (const Candidate& c : candidates)
            if (!a.paired(c.i) && !b.paired(c.j)) pair(a, c.i, b, c.j);
    }

    // The changes, placed by the newer number; a removed entry where its number would stand
    // after the renumbering, before the entry that took its place.
    struct Placed {
        long long at;
        int removedFirst;  // 0 for a removed entry
        long long newNo, oldNo;
        EntryChange change;
    };
    std::vector<Placed> placed;
    std::vector<EntryPair> pairs;
    pairs.reserve(std::size_t(std::min(na, nb)));
    for (int i = 0; i < na; ++i) {
        EntryChange c;
        c.oldRow = a.entries[std::size_t(i)].row;
        c.oldNo = a.no(i);
        if (!a.paired(i)) {
            c.kind = Kind::Removed;
            placed.push_back({c.oldNo + shift.near(c.oldNo), 0, 0, c.oldNo, std::move(c)});
            continue;
        }
        const int j = a.partner[std::size_t(i)];
        c.newRow = b.entries[std::size_t(j)].row;
        c.newNo = b.no(j);
        pairs.push_back({c.oldRow, c.newRow});
        for (const int col : comparedColumns()) {
            const CellId x = a.cell(i, col), y = b.cell(j, col);
            if (x == y) continue;
            c.cells.push_back({col, x, y});
            if (col == pk::tr_type || col == pk::panel_name || col == pk::circuit_no) c.moved = true;
        }
        if (c.cells.empty()) continue;
        c.kind = Kind::Changed;
        placed.push_back({c.newNo, 1, c.newNo, c.oldNo, std::move(c)});
    }
    for (int j = 0; j < nb; ++j) {
        if (b.paired(j)) continue;
        EntryChange c;
        c.kind = Kind::Added;
        c.newRow = b.entries[std::size_t(j)].row;
        c.newNo = b.no(j);
        placed.push_back({c.newNo, 1, c.newNo, 0, std::move(c)});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) {
        return std::tie(x.at, x.removedFirst, x.newNo, x.oldNo) <
               std::tie(y.at, y.removedFirst, y.newNo, y.oldNo);
    });
    changes.clear();
    changes.reserve(placed.size());
    for (Placed& p : placed) changes.push_back(std::move(p.change));
    return pairs;
}

}  // namespace vantrel::compare
