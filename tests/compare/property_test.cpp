// Random edits applied to a generated revision: the comparison reports exactly those edits.
// Every generated entry carries remarks of its own, which no edit touches, so that each
// reported pair can be checked to be the entry it stands for.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "compare/revisions.h"

namespace vantrel::compare {
namespace {

using testing::Entry;

const std::vector<std::string> kPlaces = {"事務室", "会議室", "廊下", "倉庫"};
const std::vector<std::string> kPanels = {"L-1", "L-2", "L-3", "P-1"};

std::vector<Entry> generate(int n, std::mt19937& rng) {
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    std::vector<Entry> out;
    for (int k = 0; k < n; ++k) {
        Entry e{k + 1, pick(kPlaces), pick(kPanels), std::to_string(101 + rng() % 6),
                pick(testing::kSymbols)};
        e.quantity = int(1 + rng() % 20);
        e.division = rng() % 2 ? "1F" : "2F";
        e.phase = rng() % 2 ? "R-S相" : "S-T相";
        e.remarks = "r" + std::to_string(k);
        out.push_back(e);
    }
    return out;
}

template <class T>
T other(const std::vector<T>& v, const T& not_, std::mt19937& rng) {
    for (;;) {
        const T& x = v[rng() % v.size()];
        if (x != not_) return x;
    }
}

// What the comparison must find, by the remarks of the entries.
struct Expected {
    std::set<std::string> removed, added;
    std::map<std::string, std::set<int>> changed;  // remarks -> columns
};

Expected edit(std::vector<Entry>& entries, std::mt19937& rng, bool closeUp) {
    Expected x;
    std::vector<Entry> out;
    int added = 0;
    for (Entry e : entries) {
        if (rng() % 30 == 0) {
            // A line no removed entry can be taken for: a symbol and a circuit of its own. (A
            // removed and an added line that share them, next to each other, are one changed
            // entry to the comparison.)
            Entry n{0, kPlaces[rng() % 4], kPanels[rng() % 4], "120", "D1", 1};
            n.remarks = "n" + std::to_string(added++);
            x.added.insert(n.remarks);
            out.push_back(n);
        }
        switch (rng() % 20) {
            case 0:
                x.removed.insert(e.remarks);
                continue;
            case 1: {
                const int q = e.quantity;
                while (e.quantity == q) e.quantity = int(1 + rng() % 20);
                x.changed[e.remarks] = {pk::quantity, pk::compressed_amount, pk::total_va};
                break;
            }
            case 2:
                e.symbol = other(testing::kSymbols, e.symbol, rng);
                x.changed[e.remarks] = {pk::symbol, pk::fixture_name};
                break;
            case 3:
                e.panel = other(kPanels, e.panel, rng);
                x.changed[e.remarks] = {pk::panel_name};
                break;
            default:
                break;
        }
        out.push_back(e);
    }
    long long next = entries.empty() ? 1 : entries.back().no + 1;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (closeUp)
            out[k].no = (long long)k + 1;
        else if (out[k].no == 0)
            out[k].no = next++;  // entries typed in later get the next numbers
    }
    entries = std::move(out);
    return x;
}

TEST(ComparisonProperty, ReportsExactlyTheEditsMade) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const std::vector<Entry> older = generate(seed % 4 == 0 ? 3000 : 300, rng);
        std::vector<Entry> newer = older;
        const Expected x = edit(newer, rng, seed % 2 == 0);
        // Half of the newer revisions are saved in another order than their numbers.
        if (seed % 3 == 0) std::shuffle(newer.begin(), newer.end(), rng);
        const Comparison c = compareRevisions(testing::revision(older), testing::revision(newer));

        Expected got;
        for (const EntryChange& e : c.entries) {
            const std::string before = e.oldRow ? c.older->StringGrid2.cell(pk::remarks, e.oldRow) : "";
            const std::string after = e.newRow ? c.newer->StringGrid2.cell(pk::remarks, e.newRow) : "";
            if (e.kind == Kind::Removed) got.removed.insert(before);
            if (e.kind == Kind::Added) got.added.insert(after);
            if (e.kind != Kind::Changed) continue;
            EXPECT_EQ(before, after) << "paired with another entry";
            for (const CellChange& cell : e.cells) got.changed[before].insert(cell.column);
        }
        EXPECT_EQ(got.removed, x.removed);
        EXPECT_EQ(got.added, x.added);
        EXPECT_EQ(got.changed, x.changed);
    }
}

}  // namespace
}  // namespace vantrel::compare
