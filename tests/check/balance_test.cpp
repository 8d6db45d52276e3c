// Phase balance: the wiring rules' formulas on hand-worked panels.
#include "check/balance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "check/case_name.h"

namespace vantrel::check {
namespace {

struct Case {
    const char* what;
    PhaseLoads loads;
    Wiring wiring;  // the panel's system, decided before the figure
    double total;
    const char* percent;  // as shown
    bool over;
};

class BalanceCases : public ::testing::TestWithParam<Case> {};

TEST_P(BalanceCases, FigureLimitAndVerdict) {
    const Case& c = GetParam();
    const Balance b = balanceOf(c.loads, c.wiring);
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
        Case{"balanced", {1000, 1000, 0, 0}, Wiring::SinglePhase3W, 2000, "0.0", false},
        // 200 ÷ 500 = 40 %: exactly at the limit still complies.
        Case{"single at the limit", {600, 400, 0, 0}, Wiring::SinglePhase3W, 1000, "40.0", false},
        // 202 ÷ 501 = 40.3 %.
        Case{"single just over", {602, 400, 0, 0}, Wiring::SinglePhase3W, 1002, "40.3", true},
        // 1000 ÷ 500 = 200 %.
        Case{"nothing on one side", {1000, 0, 0, 0}, Wiring::SinglePhase3W, 1000, "200.0", true},
        // 200 V loads sit across both sides: no imbalance.
        Case{"only 200 V loads", {0, 0, 3000, 0}, Wiring::SinglePhase3W, 3000, "0.0", false},
        // 1000 ÷ (4000 ÷ 2) = 50 %.
        Case{"200 V loads in the total", {1500, 500, 2000, 0}, Wiring::SinglePhase3W, 4000, "50.0", true},
        // 300 ÷ (3000 ÷ 3) = 30 %.
        Case{"three at the limit", {700, 400, 400, 1500}, Wiring::ThreePhase3W, 3000, "30.0", false},
        // 2000 ÷ (12000 ÷ 3) = 50 %.
        Case{"three with single-phase loads",
             {3000, 2000, 1000, 6000},
             Wiring::ThreePhase3W,
             12000,
             "50.0",
             true},
        // 600 ÷ (10000 ÷ 3) = 18 %.
        Case{"three within", {2000, 1600, 1400, 5000}, Wiring::ThreePhase3W, 10000, "18.0", false},
        Case{"only UVW", {0, 0, 0, 5000}, Wiring::ThreePhase3W, 5000, "0.0", false},
        // R-S and S-T at 200 V are line-to-line loads of a three-phase supply: 3000 ÷ (7500 ÷
        // 3) = 120 %; read as single-phase they would look balanced.
        Case{"200 V R-S and S-T as three-phase",
             {3500, 3500, 500, 0},
             Wiring::ThreePhase3W,
             7500,
             "120.0",
             true},
        Case{"200 V R-S and S-T as single-phase",
             {3500, 3500, 500, 0},
             Wiring::SinglePhase3W,
             7500,
             "0.0",
             false},
        Case{"three without UVW load", {1300, 1000, 1000, 0}, Wiring::ThreePhase3W, 3300, "27.3", false},
        Case{"total 0", {0, 0, 0, 0}, Wiring::SinglePhase3W, 0, "—", false},
        // UVW alone is not in the single-phase figure's total; a three-phase panel of nothing
        // on R-S, S-T or R-T has none either.
        Case{"three total 0", {0, 0, 0, 0}, Wiring::ThreePhase3W, 0, "—", false}),
    [](const auto& info) { return vantrel::testing::caseName(info.param.what); });

// What a panel's entries show of its system, and what a TR's name states, which wins.
TEST(PanelSystem, TheTrNameWinsOverTheEntriesAndTheTableSaysWhy) {
    struct SystemCase {
        const char* tr;
        WiringEvidence seen;
        Wiring wiring;
        const char* basis;
    } cases[] = {
        {"TR1", {}, Wiring::SinglePhase3W, "三相の負荷なし"},
        {"TR1", {1, 1, 0, 0}, Wiring::ThreePhase3W, "UVW相 1件"},
        // A UVW entry without load still makes the panel three-phase.
        {"TR1", {2, 0, 0, 0}, Wiring::ThreePhase3W, "UVW相 2件（0 VA でも三相）"},
        {"TR1", {0, 0, 3, 0}, Wiring::ThreePhase3W, "440V 3件"},
        {"TR1", {0, 0, 0, 2}, Wiring::ThreePhase3W, "200V の R-S相・S-T相 2件"},
        {"TR1", {1, 1, 1, 1}, Wiring::ThreePhase3W, "UVW相 1件、440V 1件、200V の R-S相・S-T相 1件"},
        {"Tr-1 (1φ3W 100kVA)", {1, 1, 0, 4}, Wiring::SinglePhase3W, "TR名「1φ3W」"},
        {"Tr-2 (3φ3W 150kVA)", {}, Wiring::ThreePhase3W, "TR名「3φ3W」"},
        // A name that states no system the check knows leaves it to the entries.
        {"Tr-3 (3φ4W)", {}, Wiring::SinglePhase3W, "三相の負荷なし"},
        {"1φ3W・3φ3W 兼用", {0, 0, 0, 1}, Wiring::ThreePhase3W, "200V の R-S相・S-T相 1件"},
    };
    for (const SystemCase& c : cases) {
        const WiringChoice got = chooseWiring(c.tr, c.seen);
        EXPECT_EQ(got.wiring, c.wiring) << c.tr << " / " << c.basis;
        EXPECT_EQ(got.basis, c.basis) << c.tr;
        EXPECT_EQ(got.byTrName, std::string(c.basis).rfind("TR名", 0) == 0) << c.tr;
    }
}

TEST(PanelSystem, ReadsTheWaysATrNameStatesIt) {
    struct NameCase {
        const char* name;
        std::optional<Wiring> wiring;
        const char* said;  // the part of the name that states it
    } cases[] = {
        {"Tr-1 (1φ3W 100kVA)", Wiring::SinglePhase3W, "1φ3W"},
        {"TR-2 3φ3W", Wiring::ThreePhase3W, "3φ3W"},
        {"1Φ3W", Wiring::SinglePhase3W, "1Φ3W"},
        {"3ϕ3w 200V", Wiring::ThreePhase3W, "3ϕ3w"},
        {"1φ 3W", Wiring::SinglePhase3W, "1φ 3W"},
        {"ＴＲ１（１φ３Ｗ）", Wiring::SinglePhase3W, "１φ３Ｗ"},
        {"ＴＲ２（３Φ）", Wiring::ThreePhase3W, "３Φ"},
        {"3φ", Wiring::ThreePhase3W, "3φ"},
        {"単相 75kVA", Wiring::SinglePhase3W, "単相"},
        {"単相3線", Wiring::SinglePhase3W, "単相3線"},
        {"単相三線式", Wiring::SinglePhase3W, "単相三線"},
        {"三相３線 200V", Wiring::ThreePhase3W, "三相３線"},
        {"動力用 三相", Wiring::ThreePhase3W, "三相"},
        {"TR1", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"1φ2W", std::nullopt, ""},  // systems the check does not know
        {"3φ4W", std::nullopt, ""},
        {"単相2線", std::nullopt, ""},
        {"三相4線", std::nullopt, ""},
        {"Tr-13φ3W", std::nullopt, ""},                  // "13φ" is no phase count
        {"1φ3W/3φ3W", std::nullopt, ""},                 // both: it states none
        {"単相 (1φ3W)", Wiring::SinglePhase3W, "単相"},  // twice the same
        {"φ100", std::nullopt, ""},
    };
    for (const NameCase& c : cases) {
        const auto got = statedWiring(c.name);
        EXPECT_EQ(got.has_value(), c.wiring.has_value()) << c.name;
        if (got && c.wiring) {
            EXPECT_EQ(got->wiring, *c.wiring) << c.name;
            EXPECT_EQ(got->said, c.said) << c.name;
        }
    }
}

TEST(BalanceFigure, RoundsToOneDecimal) {
    EXPECT_EQ(formatPercent(100.0 / 3), "33.3");
    EXPECT_EQ(formatPercent(39.96), "40.0");
    EXPECT_EQ(formatPercent(std::nullopt), "—");
}

}  // namespace
}  // namespace vantrel::check
