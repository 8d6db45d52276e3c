/*
 * Evaluates each feeder formula on plain numbers, with no state kept between calls; the tables
 * supply only the per-system constants of the two drop formulas, indexed by the System value.
 */
#include "feeder/formulas.h"

#include <algorithm>
#include <cmath>

namespace vantrel::feeder {

double simplifiedDrop(const FeederTables& t, System system, double metres, double amperes, double area) {
    return t.dropConstant[std::size_t(system)] * metres * amperes / (1000 * area);
}

double basicDrop(const FeederTables& t, System system, double metres, double amperes, double ohmPerKmR,
                 double ohmPerKmX, double powerFactor) {
    // The power factor is clamped to [0, 1] so that 1 − cos² stays non-negative and sin is real; a
    // factor of 1 leaves only the resistance term.
    const double cos = std::clamp(powerFactor, 0.0, 1.0), sin = std::sqrt(1 - cos * cos);
    return t.basicFactor[std::size_t(system)] * amperes * (ohmPerKmR * cos + ohmPerKmX * sin) * metres / 1000;
}

double neutralSideDrop(double ohms, double heavierAmperes, double neutralAmperes) {
    return ohms * heavierAmperes + ohms * neutralAmperes;
}

SinglePhaseCurrents singlePhaseCurrents(double rs, double st, double rt) {
    // Example: R-S 2000, S-T 1000, R-T 4000 VA give I_R = 20 + 20 = 40 A, I_T = 10 + 20 = 30 A and
    // I_N = |2000 − 1000|/100 = 10 A.
    return {rs / 100 + rt / 200, st / 100 + rt / 200, std::abs(rs - st) / 100};
}

ThreePhaseCurrents threePhaseCurrents(double rs, double st, double rt, double uvw, double volts) {
    const double three = uvw / (std::sqrt(3.0) * volts);
    return {three + (rs + rt) / volts, three + (rs + st) / volts, three + (st + rt) / volts};
}

double motorCableCurrent(double motors, double others) {
    if (motors <= others) return motors + others;
    // Example: I_M 40 A and I_H 10 A give 10 + 1.25·40 = 60 A, while I_M 60 A gives 10 + 1.1·60 =
    // 76 A.
    return others + (motors <= 50 ? 1.25 : 1.1) * motors;
}

double motorBreakerLimit(double motors, double others, double cable) {
    return std::min(3 * motors + others, 2.5 * cable);
}

std::optional<double> nextRating(const std::vector<double>& series, double amperes) {
    // The 1e-9 slack lets a current that equals a rating up to rounding pick that rating, so 100 A
    // in {100, 125} gives 100.
    const auto it = std::lower_bound(series.begin(), series.end(), amperes - 1e-9);
    if (it == series.end()) return std::nullopt;
    return *it;
}

double apparentKva(double kw, double kvar) { return std::hypot(kw, kvar); }

std::optional<double> threePhaseImbalance(double rs, double st, double rt, double total) {
    if (total <= 0) return std::nullopt;
    const double spread = std::max({rs, st, rt}) - std::min({rs, st, rt});
    return spread / (total / 3) * 100;
}

}  // namespace vantrel::feeder
