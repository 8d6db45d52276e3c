#pragma once

namespace vantrel {
class MainState;

namespace form1 {
// Load-type summary: builds the type summary table.
void Button3Click(MainState& ws);
// Adds the totals line of the type summary table.
void Button20Click(MainState& ws);

// Place summary: copies the take-off lines into the place summary table.
void Button23Click(MainState& ws);
// Merges the place lines of the same kind.
void Button24Click(MainState& ws);
// Orders the place lines and shows the place summary table.
void Button25Click(MainState& ws);
}  // namespace form1

// Panel load list: sets the work layout of the type summary table.
void setPanelWorkLayout(MainState& ws);
namespace form1 {
// Builds the work rows of the panel views in the type summary table.
void Button13Click(MainState& ws);
// Groups the work rows by panel into the panel table.
void Button21Click(MainState& ws);
// Writes TR and panel names in place of their ordinals.
void Button17Click(MainState& ws);
// Adds the panel totals and the grand total.
void Button19Click(MainState& ws);
// Checks the voltage of entries on the same circuit number.
void Button11Click(MainState& ws);

// Panel circuit check: merges the entries of each circuit into one circuit line.
void Button14Click(MainState& ws);
// Writes each circuit's current and breaker message.
void Button26Click(MainState& ws);
}  // namespace form1
}  // namespace vantrel
