#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::check {

// Phase balance of a distribution panel (設備不平衡率) as the interior wiring rules define it.
// Every formula and limit of the balance check lives here.

// Limits in per cent: a single-phase three-wire panel may be 40 % out of balance, a
// three-phase three-wire panel 30 %; a figure equal to the limit still complies.
inline constexpr double kSinglePhaseLimit = 40;
inline constexpr double kThreePhaseLimit = 30;

enum class Wiring { SinglePhase3W, ThreePhase3W };

// The loads of one panel in VA, summed by circuit type as the panel load list sums them.
struct PhaseLoads {
    double rs = 0, st = 0, rt = 0, uvw = 0;
    // A panel that feeds any "UVW相" entry is a three-phase three-wire panel.
    bool hasUvwLine = false;
};

struct Balance {
    Wiring wiring = Wiring::SinglePhase3W;
    double limit = kSinglePhaseLimit;  // per cent
    // The total the figure is measured against: R-S + S-T + R-T, plus UVW on a three-phase
    // panel.
    double total = 0;
    // The difference between the loads compared: |R-S − S-T| on a single-phase panel, the
    // largest less the smallest of R-S, S-T and R-T on a three-phase panel.
    double spread = 0;
    // The largest spread within the limit, in VA.
    double allowedSpread = 0;
    // spread ÷ (total ÷ 2) × 100, or ÷ (total ÷ 3); none when the total is 0.
    std::optional<double> percent;
    bool over = false;  // the figure exceeds the limit
};

Balance balanceOf(const PhaseLoads& loads);

// The figure with one decimal ("12.3"), or "—" when there is none.
std::string formatPercent(const std::optional<double>& percent);

// "単相3線" or "三相3線".
std::string_view wiringText(Wiring wiring);

}  // namespace vantrel::check
