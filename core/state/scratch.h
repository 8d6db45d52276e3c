#pragma once

#include <string>

namespace vantrel {

// Set while a summary is shown, so that the take-off view keeps its order
// when it comes back.
enum class ReturnFlag : int { None = 0, FromSummary = 1 };
// Set while the circuit check builds the panel load list it works on.
enum class CircuitCheckFlag : int { Off = 0, On = 1 };

// Values one step hands to the next: the flags the window kept in button tags, the take-off
// caption kept while a summary is shown, the registry row last registered and the
// transformer the TR propagation carries.
struct Scratch {
    ReturnFlag takeoffReturn = ReturnFlag::None;
    CircuitCheckFlag circuitCheckRunning = CircuitCheckFlag::Off;
    std::string keptOrderCaption;           // caption of the take-off button kept while a summary is shown
    int lastRegisteredRow = 0;              // registry row last registered
    std::string presetTrOrdinal, presetTr;  // transformer handed to the TR propagation
};

}  // namespace vantrel
