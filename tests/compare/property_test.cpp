// Random edits applied to a generated revision: the comparison reports exactly those edits.
#include <gtest/gtest.h>

#include "compare/revisions.h"

namespace vantrel::compare {
namespace {

using testing::Entry;
using testing::Expected;

// Twenty-four seeds: every fourth generates 3000 entries instead of 300, even seeds close the
// numbers up after editing, and seeds divisible by 3 shuffle the newer rows.
TEST(ComparisonProperty, ReportsExactlyTheEditsMade) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const std::vector<Entry> older = testing::generate(seed % 4 == 0 ? 3000 : 300, rng);
        std::vector<Entry> newer = older;
        const Expected x = testing::edit(newer, rng, seed % 2 == 0);
        // Half of the newer revisions are saved in another order than their numbers.
        if (seed % 3 == 0) std::shuffle(newer.begin(), newer.end(), rng);
        const Comparison c = compareRevisions(testing::revision(older), testing::revision(newer));

        Expected got;
        for (const EntryChange& e : c.entries) {
            // Generated remarks are unique to each entry and edits never touch them, so they name
            // the entry on each side; a zero row means that side is absent and gives an empty
            // string.
            const std::string before = e.oldRow ? c.older->takeoff.cell(pk::remarks, e.oldRow) : "";
            const std::string after = e.newRow ? c.newer->takeoff.cell(pk::remarks, e.newRow) : "";
            if (e.kind == Kind::Removed) got.removed.insert(before);
            if (e.kind == Kind::Added) got.added.insert(after);
            if (e.kind != Kind::Changed) continue;
            // Equal remarks on both sides prove the changed pair joins an entry with itself, not
            // with a neighbour that looks alike.
            EXPECT_EQ(before, after) << "paired with another entry";
            // Only the changed columns are collected; the values before and after are not checked
            // here.
            for (const CellChange& cell : e.cells) got.changed[before].insert(cell.column);
        }
        EXPECT_EQ(got.removed, x.removed);
        EXPECT_EQ(got.added, x.added);
        EXPECT_EQ(got.changed, x.changed);
    }
}

}  // namespace
}  // namespace vantrel::compare
