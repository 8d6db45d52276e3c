#pragma once

#include "model/columns.h"

namespace vantrel {
class MainState;

namespace form1 {
// Refreshes the registry numbers of the take-off from the registry.
void Button38Click(MainState& ws);
// Opens the fixture registration form for registry row registryRow (used or spare).
void Button41Click(MainState& ws);
// Double click on the registry table: opens the clicked fixture.
void StringGrid1DblClick(MainState& ws);
// Carries registry row lastRegisteredRow into every take-off entry that had the form's previous symbol.
void Button5Click(MainState& ws);
}  // namespace form1
}  // namespace vantrel
