#pragma once

namespace vantrel {
class Workspace;

// Refills the division filter items from the take-off.
void Button32Click(Workspace& ws);
// Recomputes tr_no, panel_no and place_no of the take-off from the pick lists.
void Button43Click(Workspace& ws);
// Names the circuits that have no typed circuit name.
void Button27Click(Workspace& ws);
}  // namespace vantrel
