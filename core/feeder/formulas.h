#pragma once

#include <optional>
#include <vector>

#include "feeder/tables.h"

namespace vantrel::feeder {

// The formulas of the feeder calculation, each on plain numbers. Currents in A, loads in VA,
// lengths in m, drops in V.

// Voltage drop by the simplified formula e = K·L·I / (1000·A), K by the system (the loop of a
// two-wire run, line to neutral on a three-wire single-phase run, line to line on a
// three-phase run).
double simplifiedDrop(const FeederTables& t, System system, double metres, double amperes, double area);

// Voltage drop by the basic formula e = K₁·I·(R cosθ + X sinθ)·L, R and X in Ω/km.
double basicDrop(const FeederTables& t, System system, double metres, double amperes, double ohmPerKmR,
                 double ohmPerKmX, double powerFactor);

// On an unbalanced single-phase three-wire run the heavier 100 V side sees its own drop and
// the neutral's: r·I + r·I_N, r the resistance of one conductor over the run (Ω).
double neutralSideDrop(double ohms, double heavierAmperes, double neutralAmperes);

// Line currents of a single-phase three-wire feeder (100/200 V), loads in phase:
// I_R = R-S/100 + R-T/200, I_T = S-T/100 + R-T/200, I_N = |R-S − S-T|/100.
struct SinglePhaseCurrents {
    double r = 0, t = 0, n = 0;
};
SinglePhaseCurrents singlePhaseCurrents(double rs, double st, double rt);

// Line currents of a three-phase three-wire feeder at `volts` line to line: the three-phase
// load at P/(√3·V) on every line, each single-phase line-to-line load at VA/V on both its
// lines (added arithmetically, which never understates).
struct ThreePhaseCurrents {
    double r = 0, s = 0, t = 0;
};
ThreePhaseCurrents threePhaseCurrents(double rs, double st, double rt, double uvw, double volts);

// The cable current the technical interpretation asks of a feeder with motors (I_M) and other
// loads (I_H): I_M + I_H when I_M ≤ I_H, else I_H + 1.25·I_M (I_M ≤ 50 A) or I_H + 1.1·I_M.
double motorCableCurrent(double motors, double others);

// The largest main breaker for a feeder with motors: 3·I_M + I_H, but not above 2.5 times the
// cable's allowed current `cable`.
double motorBreakerLimit(double motors, double others, double cable);

// The smallest rating ≥ `amperes` in an ascending series; none beyond its end.
std::optional<double> nextRating(const std::vector<double>& series, double amperes);

// kVA of a demand given as active and reactive power (kW and kvar add, kVA do not).
double apparentKva(double kw, double kvar);

// 設備不平衡率 of single-phase loads on a three-phase bank (per cent): (largest − smallest of
// the line pairs) ÷ (total ÷ 3); none for a total of 0.
std::optional<double> threePhaseImbalance(double rs, double st, double rt, double total);

}  // namespace vantrel::feeder
