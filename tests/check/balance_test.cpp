// Phase balance: the wiring rules' formulas on hand-worked panels.
#include "check/balance.h"

#include <gtest/gtest.h>

#include "check/case_name.h"

namespace vantrel::check {
namespace {

struct Case {
    const char* what;
    PhaseLoads loads;
    Wiring wiring;
    double total;
    const char* percent;  // as shown
    bool over;
};

class BalanceCases : public ::testing::TestWithParam<Case> {};

TEST_P(BalanceCases, FigureLimitAndVerdict) {
    const Case& c = GetParam();
    const Balance b = balanceOf(c.loads);
    EXPECT_EQ(b.wiring, c.wiring);
    EXPECT_EQ(b.limit, c.wiring == Wiring::ThreePhase3W ? 30 : 40);
    EXPECT_DOUBLE_EQ(b.total, c.total);
    EXPECT_EQ(formatPercent(b.percent), c.percent);
    EXPECT_EQ(b.over, c.over);
    // Within the limit exactly when the spread stays within the allowed spread.
    if (b.percent) {
        EXPECT_EQ(b.spread > b.allowedSpread * (1 + 1e-12), c.over);
    }
}

// Single-phase: |R-S − S-T| ÷ ((R-S + S-T + R-T) ÷ 2); three-phase: (max − min of R-S, S-T,
// R-T) ÷ ((R-S + S-T + R-T + UVW) ÷ 3).
INSTANTIATE_TEST_SUITE_P(
    HandWorked, BalanceCases,
    ::testing::Values(
        Case{"balanced", {1000, 1000, 0, 0, false}, Wiring::SinglePhase3W, 2000, "0.0", false},
        // 200 ÷ 500 = 40 %: exactly at the limit still complies.
        Case{"single at the limit", {600, 400, 0, 0, false}, Wiring::SinglePhase3W, 1000, "40.0", false},
        // 202 ÷ 501 = 40.3 %.
        Case{"single just over", {602, 400, 0, 0, false}, Wiring::SinglePhase3W, 1002, "40.3", true},
        // 1000 ÷ 500 = 200 %.
        Case{"nothing on one side", {1000, 0, 0, 0, false}, Wiring::SinglePhase3W, 1000, "200.0", true},
        // 200 V loads sit across both sides: no imbalance.
        Case{"only 200 V loads", {0, 0, 3000, 0, false}, Wiring::SinglePhase3W, 3000, "0.0", false},
        // 1000 ÷ (4000 ÷ 2) = 50 %.
        Case{"200 V loads in the total",
             {1500, 500, 2000, 0, false},
             Wiring::SinglePhase3W,
             4000,
             "50.0",
             true},
        // 300 ÷ (3000 ÷ 3) = 30 %.
        Case{"three at the limit", {700, 400, 400, 1500, true}, Wiring::ThreePhase3W, 3000, "30.0", false},
        // 2000 ÷ (12000 ÷ 3) = 50 %.
        Case{"three with single-phase loads",
             {3000, 2000, 1000, 6000, true},
             Wiring::ThreePhase3W,
             12000,
             "50.0",
             true},
        // 600 ÷ (10000 ÷ 3) = 18 %.
        Case{"three within", {2000, 1600, 1400, 5000, true}, Wiring::ThreePhase3W, 10000, "18.0", false},
        Case{"only UVW", {0, 0, 0, 5000, true}, Wiring::ThreePhase3W, 5000, "0.0", false},
        // A UVW line without load still makes the panel three-phase.
        Case{"UVW line of 0 VA", {1300, 1000, 1000, 0, true}, Wiring::ThreePhase3W, 3300, "27.3", false},
        Case{"total 0", {0, 0, 0, 0, false}, Wiring::SinglePhase3W, 0, "—", false},
        // UVW alone is not in the single-phase figure's total; a three-phase panel of nothing
        // on R-S, S-T or R-T has none either.
        Case{"three total 0", {0, 0, 0, 0, true}, Wiring::ThreePhase3W, 0, "—", false}),
    [](const auto& info) { return vantrel::testing::caseName(info.param.what); });

TEST(BalanceFigure, RoundsToOneDecimal) {
    EXPECT_EQ(formatPercent(100.0 / 3), "33.3");
    EXPECT_EQ(formatPercent(39.96), "40.0");
    EXPECT_EQ(formatPercent(std::nullopt), "—");
}

}  // namespace
}  // namespace vantrel::check
