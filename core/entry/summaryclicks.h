#pragma once

namespace vantrel {
class Workspace;

// Double click on the place summary: opens the entry or the fixture behind the clicked
// line (ux5, uy5); the line names its entry by entry number. Errors inside are swallowed.
void StringGrid5DblClick(Workspace& ws);
// Double click on the panel table: in the panel load list opens the entry or fixture behind
// the clicked line (errors swallowed); in the panel circuit check, on the circuit-name
// column, opens the load input form in circuit-name mode.
void StringGrid4DblClick(Workspace& ws);
}  // namespace vantrel
