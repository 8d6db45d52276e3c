#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrel {
class MainState;

namespace mainwindow {
// Refills the division filter items from the take-off.
void refillDivisionFilter(MainState& ws);
// Recomputes tr_no, panel_no and place_no of the take-off from the pick lists.
void refreshOrdinals(MainState& ws);
// Names the circuits that have no typed circuit name.
void nameCircuits(MainState& ws);
// TR propagation: every entry on the load input form's panel gets the TR presetTr and its
// list position presetTrOrdinal.
void propagateTr(MainState& ws);
}  // namespace mainwindow

// The position of a text in a pick list, as the ordinal columns hold it: the last
// occurrence counts, an empty text is one past the last item; nullopt when not listed.
std::optional<int> listPosition(const std::vector<std::string>& list, const std::string& text);
// The suffix the circuit naming step puts after the places of an entry of this load type.
const char* circuitNameSuffix(const std::string& loadType);
}  // namespace vantrel
