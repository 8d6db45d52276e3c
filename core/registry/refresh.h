#pragma once

#include "model/columns.h"

namespace vantrel {
class MainState;

namespace mainwindow {
// Refreshes the registry numbers of the take-off from the registry.
void refreshRegistryNumbers(MainState& ws);
// Opens the fixture registration form for registry row registryRow (used or spare).
void openRegistryRow(MainState& ws);
// Double click on the registry table: opens the clicked fixture.
void registryDoubleClicked(MainState& ws);
// Carries registry row lastRegisteredRow into every take-off entry that had the form's previous symbol.
void carryFixtureIntoTakeoff(MainState& ws);
}  // namespace mainwindow
}  // namespace vantrel
