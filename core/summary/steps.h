#pragma once

namespace vantrel {
class Workspace;

// Load-type summary: builds the type summary table.
void Button3Click(Workspace& ws);
// Adds the totals line of the type summary table.
void Button20Click(Workspace& ws);

// Place summary: copies the take-off lines into the place summary table.
void Button23Click(Workspace& ws);
// Merges the place lines of the same kind.
void Button24Click(Workspace& ws);
// Orders the place lines and shows the place summary table.
void Button25Click(Workspace& ws);

// Panel load list: sets the work layout of the type summary table.
void setPanelWorkLayout(Workspace& ws);
// Builds the work rows of the panel views in the type summary table.
void Button13Click(Workspace& ws);
// Groups the work rows by panel into the panel table.
void Button21Click(Workspace& ws);
// Writes TR and panel names in place of their ordinals.
void Button17Click(Workspace& ws);
// Adds the panel totals and the grand total.
void Button19Click(Workspace& ws);
// Checks the voltage of entries on the same circuit number.
void Button11Click(Workspace& ws);

// Panel circuit check: merges the entries of each circuit into one circuit line.
void Button14Click(Workspace& ws);
// Writes each circuit's current and breaker message.
void Button26Click(Workspace& ws);
}  // namespace vantrel
