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
};

// What the entries of one panel show of its system: entries that only a three-phase
// three-wire supply feeds. An entry may count under more than one heading.
struct WiringEvidence {
    int uvw = 0;          // "UVW相" entries, whatever their load
    int uvwWithLoad = 0;  // of them, those with a total VA above 0
    int at440 = 0;        // entries at 440 V
    int lineToLine = 0;   // "R-S相" or "S-T相" entries at 200 V
};

// The system a TR's name states, and the part of the name that states it.
struct StatedWiring {
    Wiring wiring;
    std::string said;
};

// Reads a TR's name for its system: "1φ3W" or "単相" (single-phase three-wire), "3φ3W" or
// "三相" (three-phase three-wire), in half or full width, φ also written Φ, ϕ or ɸ, the wire
// count optional ("3φ", "単相三線"). None when the name states no system, states one the check
// does not know ("1φ2W", "3φ4W", "単相2線") or states both.
std::optional<StatedWiring> statedWiring(std::string_view trName);

// The system of a panel and, in words for the balance table, what decided it.
struct WiringChoice {
    Wiring wiring = Wiring::SinglePhase3W;
    bool byTrName = false;
    std::string basis;  // "TR名「1φ3W」", "UVW相 2件、440V 1件", "三相の負荷なし" ...
};

// The entries that show a three-phase supply, counted as the balance table names them
// ("UVW相 2件" … joined by `separator`), or "" when there are none.
std::string evidenceText(const WiringEvidence& seen, std::string_view separator);

// Decides a panel's system once, from all its entries: the one its TR's name states;
// otherwise three-phase three-wire when any entry is UVW, at 440 V or R-S/S-T at 200 V
// (a UVW entry of 0 VA too); otherwise single-phase three-wire.
WiringChoice chooseWiring(std::string_view trName, const WiringEvidence& seen);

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

// The balance of a panel of the given system.
Balance balanceOf(const PhaseLoads& loads, Wiring wiring);

// The figure with one decimal ("12.3"), or "—" when there is none.
std::string formatPercent(const std::optional<double>& percent);

// "単相3線" or "三相3線".
std::string_view wiringText(Wiring wiring);

}  // namespace vantrel::check
