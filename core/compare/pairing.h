#pragma once

#include <vector>

#include "compare/compare.h"

namespace vantrel::compare {

// A cell id as the comparison sees it: " " and "" are both empty.
inline CellId normalId(CellId id) { return id == StringPool::kSpace ? StringPool::kEmpty : id; }

// Two take-off rows found to be the same entry.
struct EntryPair {
    int oldRow, newRow;
};

// Pairs the entries of two revisions by the rounds compare.h describes. Writes the entries
// that are not the same into `changes` (in the newer revision's entry order, removed
// entries where they stood) and returns every pair, changed or not.
std::vector<EntryPair> pairEntries(const MainState& older, const MainState& newer,
                                   std::vector<EntryChange>& changes);

}  // namespace vantrel::compare
