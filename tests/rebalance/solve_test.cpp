// The search against brute force: on random panels small enough to try every assignment,
// the fewest changes and the best imbalance agree exactly, and a bound the search states
// when it stops early is never above the true optimum.
#include "rebalance/solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace vantrel::rebalance {
namespace {

using check::Wiring;

struct Best {
    bool feasible = false;
    int changes = 0;
    double spread = 0;
    bool any = false;
};

// The best of every assignment the rules allow, ranked as the mode ranks.
Best bruteForce(const Problem& p) {
    const int n = int(p.items.size());
    const int phases = p.wiring == Wiring::ThreePhase3W ? 3 : 2;
    const int cap = p.maxChanges < 0 ? n : p.maxChanges;
    std::vector<int> to(std::size_t(n), 0);
    Best best;
    long long total = 1;
    for (int i = 0; i < n; ++i) total *= phases;
    for (long long code = 0; code < total; ++code) {
        long long c = code;
        int changes = 0, toSt = 0, toRs = 0;
        for (int i = 0; i < n; ++i) {
            to[std::size_t(i)] = int(c % phases);
            c /= phases;
            const int from = p.items[std::size_t(i)].phase;
            if (to[std::size_t(i)] == from) continue;
            ++changes;
            (to[std::size_t(i)] == 1 ? toSt : toRs)++;
        }
        if (changes > cap || (p.exchange && toSt != toRs)) continue;
        if (p.keepOnRsSt && std::count(to.begin(), to.end(), 2) == n) continue;
        const check::Balance b = check::balanceOf(loadsAfter(p, to), p.wiring);
        const Best s{!b.over, changes, b.spread, true};
        bool better;
        if (!best.any)
            better = true;
        else if (p.mode == Mode::Fewest && s.feasible != best.feasible)
            better = s.feasible;
        else if (p.mode == Mode::Fewest && s.feasible)
            better = s.changes != best.changes ? s.changes < best.changes : s.spread < best.spread;
        else
            better = s.spread != best.spread ? s.spread < best.spread : s.changes < best.changes;
        if (better) best = s;
    }
    return best;
}

// The lowest spread reachable with at most the allowed changes.
double lowestSpread(Problem p) {
    p.mode = Mode::Minimize;
    return bruteForce(p).spread;
}

double percent(double spread, const Problem& p) {
    const check::Balance b = check::balanceOf(p.loads, p.wiring);
    return spread * (p.wiring == Wiring::ThreePhase3W ? 3 : 2) * 100 / b.total;
}

// A random panel: circuits of a few typical loads (equal loads tie), plus loads that stay.
Problem randomProblem(std::mt19937& rng, Wiring wiring, int n, bool decimals = false) {
    const auto below = [&](int k) { return int(rng() % unsigned(k)); };
    static const double loads[] = {100, 150, 300, 450, 600, 800, 1000, 1200, 1500, 2000};
    Problem p;
    p.wiring = wiring;
    const int phases = wiring == Wiring::ThreePhase3W ? 3 : 2;
    // Leaning to R-S, as a panel over its limit does.
    for (int i = 0; i < n; ++i) {
        Item it{loads[below(10)] + (decimals ? below(1000) / 1000.0 : 0), below(3) ? 0 : below(phases)};
        p.items.push_back(it);
        (it.phase == 0 ? p.loads.rs : it.phase == 1 ? p.loads.st : p.loads.rt) += it.va;
    }
    p.loads.rs += 100 * below(10);
    p.loads.st += 100 * below(10);
    p.loads.rt += 100 * below(30);
    if (wiring == Wiring::ThreePhase3W && below(2)) p.loads.uvw = 500 * below(10);
    return p;
}

std::string describe(const Problem& p, const Solution& s) {
    std::string out = "loads " + std::to_string(p.loads.rs) + "/" + std::to_string(p.loads.st) + "/" +
                      std::to_string(p.loads.rt) + "/" + std::to_string(p.loads.uvw) + " cap " +
                      std::to_string(p.maxChanges) + (p.exchange ? " exchange" : "") + " items";
    for (const Item& it : p.items) out += " " + std::to_string(int(it.va)) + "@" + std::to_string(it.phase);
    out += " -> changes " + std::to_string(s.changes) + " spread " + std::to_string(s.balance.spread);
    return out;
}

struct Family {
    const char* what;
    Wiring wiring;
    bool exchange;
    int most;    // items
    int panels;  // random panels tried
};

class AgainstBruteForce : public ::testing::TestWithParam<Family> {};

TEST_P(AgainstBruteForce, FewestChangesAndBestImbalanceAgree) {
    const Family& f = GetParam();
    std::mt19937 rng(12345);
    for (int k = 0; k < f.panels; ++k) {
        Problem p = randomProblem(rng, f.wiring, int(rng() % unsigned(f.most + 1)));
        p.exchange = f.exchange;
        p.keepOnRsSt =
            f.wiring == Wiring::ThreePhase3W && rng() % 2 &&
            std::any_of(p.items.begin(), p.items.end(), [](const Item& it) { return it.phase != 2; });
        p.mode = rng() % 3 ? Mode::Fewest : Mode::Minimize;
        p.maxChanges = rng() % 3 ? -1 : int(rng() % 5);
        const Solution s = solve(p);
        const Best want = bruteForce(p);
        SCOPED_TRACE(describe(p, s));
        ASSERT_TRUE(s.optimal);
        EXPECT_EQ(!s.balance.over, want.feasible);
        EXPECT_EQ(s.changes, want.changes);
        EXPECT_EQ(s.balance.spread, want.spread);
        // The changes are what the rules allow: moves among the phases, exchanges in pairs.
        EXPECT_LE(s.changes, p.maxChanges < 0 ? int(p.items.size()) : p.maxChanges);
        if (f.exchange) {
            EXPECT_EQ(int(s.pairs.size()) * 2, s.changes);
            for (const auto& [a, b] : s.pairs) {
                EXPECT_EQ(p.items[std::size_t(a)].phase, 0);
                EXPECT_EQ(p.items[std::size_t(b)].phase, 1);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, AgainstBruteForce,
    ::testing::Values(Family{"single-phase, phases changed", Wiring::SinglePhase3W, false, 12, 400},
                      Family{"single-phase, numbers exchanged", Wiring::SinglePhase3W, true, 12, 400},
                      Family{"three-phase", Wiring::ThreePhase3W, false, 8, 300},
                      Family{"three-phase, larger", Wiring::ThreePhase3W, false, 12, 6}),
    [](const auto& info) {
        return std::string(info.param.wiring == Wiring::ThreePhase3W ? "ThreePhase" : "SinglePhase") +
               (info.param.exchange ? "Exchange" : "") + std::to_string(info.param.most);
    });

// A search stopped early claims no optimum, and the bound it states never exceeds the true
// lowest imbalance, nor the least changes it states the true fewest; the same for the
// single-phase fallback on loads with fine fractions.
TEST(StoppedSearch, StatesABoundNeverAboveTheOptimum) {
    std::mt19937 rng(777);
    int stopped = 0;
    for (int k = 0; k < 200; ++k) {
        const bool three = k % 2 == 0;
        Problem p =
            randomProblem(rng, three ? Wiring::ThreePhase3W : Wiring::SinglePhase3W, 6 + int(rng() % 4),
                          /*decimals=*/!three);
        p.mode = rng() % 2 ? Mode::Fewest : Mode::Minimize;
        p.maxChanges = rng() % 2 ? -1 : 1 + int(rng() % 4);
        p.nodeBudget = 5 + int(rng() % 60);
        const Solution s = solve(p);
        SCOPED_TRACE(describe(p, s));
        if (s.optimal) {
            const Best want = bruteForce(p);
            EXPECT_EQ(s.changes, want.changes);
            EXPECT_EQ(s.balance.spread, want.spread);
            continue;
        }
        ++stopped;
        ASSERT_TRUE(s.lowerBound.has_value());
        const double optimum = percent(lowestSpread(p), p);
        EXPECT_LE(*s.lowerBound, optimum + 1e-9);
        EXPECT_GE(s.balance.percent.value_or(0) + 1e-9, *s.lowerBound);
        if (s.fewestBound) {
            const Best fewest = bruteForce(p);
            if (fewest.feasible) {
                EXPECT_LE(*s.fewestBound, fewest.changes);
            }
        }
    }
    EXPECT_GT(stopped, 50);  // the budgets are small enough to stop most searches
}

}  // namespace
}  // namespace vantrel::rebalance
