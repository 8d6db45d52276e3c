#pragma once

namespace vantrel {
class MainState;

namespace mainwindow {
// Load-type summary: builds the type summary table.
void buildTypeSummary(MainState& ws);
// Adds the totals line of the type summary table.
void addTypeTotals(MainState& ws);

// Place summary: copies the take-off lines into the place summary table.
void copyPlaceLines(MainState& ws);
// Merges the place lines of the same kind.
void mergePlaceLines(MainState& ws);
// Orders the place lines and shows the place summary table.
void orderPlaceLines(MainState& ws);
}  // namespace mainwindow

// Panel load list: sets the work layout of the type summary table.
void setPanelWorkLayout(MainState& ws);
namespace mainwindow {
// Builds the work rows of the panel views in the type summary table.
void buildPanelWorkRows(MainState& ws);
// Groups the work rows by panel into the panel table.
void groupPanels(MainState& ws);
// Writes TR and panel names in place of their ordinals.
void namePanelsAndTrs(MainState& ws);
// Adds the panel totals and the grand total.
void addPanelTotals(MainState& ws);
// Checks the voltage of entries on the same circuit number.
void checkCircuitVoltages(MainState& ws);

// Panel circuit check: merges the entries of each circuit into one circuit line.
void mergeCircuits(MainState& ws);
// Writes each circuit's current and breaker message.
void rateCircuits(MainState& ws);
}  // namespace mainwindow
}  // namespace vantrel
