#pragma once

#include <vector>

namespace vantrel {

// The order that the summaries' exchange sort leaves: for each position i, and each later
// position j, rows i and j are exchanged when the value at i is greater than the value at
// j. The sort is not stable, and the order it leaves among equal values is part of the
// output. Computed in O(n log n) without moving anything: result[k] is the index (into
// `values`) of the row that ends at position k.
std::vector<int> exchangeSortOrder(const std::vector<long long>& values);

}  // namespace vantrel
