#pragma once

// Literal, slow transcriptions of the quadratic ordering and merging steps: every pair of
// rows compared, rows exchanged one by one, sums written back as text after every merge.
// They exist only to check the production steps against them.

#include <string>

namespace vantrel {
class Workspace;

namespace ref {

void orderTakeoff(Workspace& ws);  // quicksort replaced by a stable insertion sort
void restoreInputOrder(Workspace& ws);
void orderWorkRows(Workspace& ws);
void buildTypeSummary(Workspace& ws);  // runs the production addTypeTotals at the end
void mergePlaceLines(Workspace& ws);
void orderPlaceLines(Workspace& ws);
void mergeCircuits(Workspace& ws);

// Case-folded Japanese collation, pair by pair (ucol_strcoll): <0, 0, >0.
int collateRef(const std::string& a, const std::string& b);

}  // namespace ref
}  // namespace vantrel
