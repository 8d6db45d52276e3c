#pragma once

// Literal, slow transcriptions of the quadratic ordering and merging steps: every pair of
// rows compared, rows exchanged one by one, sums written back as text after every merge.
// They exist only to check the production steps against them.

#include <string>

namespace vantrel {
class Workspace;

namespace ref {

void Button28Click(Workspace& ws);  // quicksort replaced by a stable insertion sort
void Button15Click(Workspace& ws);
void Button29Click(Workspace& ws);
void Button3Click(Workspace& ws);  // runs the production Button20 at the end
void Button24Click(Workspace& ws);
void Button25Click(Workspace& ws);
void Button14Click(Workspace& ws);

// Case-folded Japanese collation, pair by pair (ucol_strcoll): <0, 0, >0.
int collateRef(const std::string& a, const std::string& b);

}  // namespace ref
}  // namespace vantrel
