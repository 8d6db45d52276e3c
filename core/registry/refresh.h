#pragma once

namespace vantrel {
class Workspace;

// Refreshes the registry numbers of the take-off from the registry.
void Button38Click(Workspace& ws);
}  // namespace vantrel

namespace vantrel {
// Opens the fixture registration form for registry row uy1 (used or spare).
void Button41Click(Workspace& ws);
// Double click on the registry table: opens the clicked fixture.
void StringGrid1DblClick(Workspace& ws);
}  // namespace vantrel
