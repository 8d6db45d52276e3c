#include "check/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantrel::check {

Balance balanceOf(const PhaseLoads& loads) {
    Balance b;
    double parts;  // the total is shared by this many lines
    if (loads.hasUvwLine) {
        b.wiring = Wiring::ThreePhase3W;
        b.limit = kThreePhaseLimit;
        b.total = loads.rs + loads.st + loads.rt + loads.uvw;
        b.spread = std::max({loads.rs, loads.st, loads.rt}) - std::min({loads.rs, loads.st, loads.rt});
        parts = 3;
    } else {
        b.total = loads.rs + loads.st + loads.rt;
        b.spread = std::abs(loads.rs - loads.st);
        parts = 2;
    }
    b.allowedSpread = b.limit / 100 * b.total / parts;
    if (b.total > 0) {
        // spread × parts × 100 ÷ total: exact operands give an exact quotient, so a panel
        // exactly at the limit reads as the limit and complies.
        b.percent = b.spread * parts * 100 / b.total;
        b.over = *b.percent > b.limit * (1 + 1e-12);
    }
    return b;
}

std::string formatPercent(const std::optional<double>& percent) {
    if (!percent) return "—";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", *percent);
    return buf;
}

std::string_view wiringText(Wiring wiring) { return wiring == Wiring::ThreePhase3W ? "三相3線" : "単相3線"; }

}  // namespace vantrel::check
