// Phase-balance proposals: every panel of a generated project against the design check in
// the same run, and the search on single panels of many circuits.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "check/designcheck.h"
#include "generator.h"
#include "rebalance/rebalance.h"
#include "rebalance/solve.h"
#include "window/views.h"

namespace vantrel::bench {
namespace {

// A generated project; `skewed` also takes the UVW loads off the L- panels (R-T相 200 V in
// their place) and puts their S-T相 circuits on R-S相, so that most L- panels are
// single-phase panels far over their limit with dozens of circuits to move.
Workspace& project(int n, bool skewed) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Workspace>> cache;
    auto& ws = cache[{n, skewed}];
    if (!ws) {
        ws = std::make_unique<Workspace>();
        mainwindow::FormCreate(*ws);
        createForms(*ws);
        generateProject(*ws, n);
        mainwindow::showTakeoff(*ws);
        if (skewed) {
            Table& t = ws->takeoff;
            const CellId uvw = intern(kPhaseUVW), st = intern(kPhaseST), rs = intern(kPhaseRS),
                         rt = intern(kPhaseRT), v200 = intern("200");
            for (int r = 1; r <= ws->takeoffCount; ++r) {
                if (t.cell(pk::panel_name, r).rfind("L-", 0) != 0) continue;
                if (t.id(pk::circuit_type, r) == uvw) {
                    t.setId(pk::circuit_type, r, rt);
                    t.setId(pk::voltage, r, v200);
                } else if (t.id(pk::circuit_type, r) == st) {
                    t.setId(pk::circuit_type, r, rs);
                }
            }
        }
    }
    return *ws;
}

void BM_RebalanceCheck(benchmark::State& state) {
    Workspace& ws = project(int(state.range(0)), state.range(1) != 0);
    int over = 0;
    for (auto _ : state) {
        const check::CheckResult result = check::runCheck(ws);
        over = 0;
        for (const auto& p : result.panels) over += p.balance.over;
        benchmark::DoNotOptimize(result.overLimit);
    }
    state.counters["over"] = over;
}

void BM_RebalanceProposals(benchmark::State& state) {
    Workspace& ws = project(int(state.range(0)), state.range(1) != 0);
    int proposals = 0, changes = 0, fitted = 0, notOptimal = 0;
    for (auto _ : state) {
        const rebalance::Result result = rebalance::propose(ws.doc);
        proposals = int(result.proposals.size());
        changes = fitted = notOptimal = 0;
        for (const auto& p : result.proposals) {
            changes += p.circuitsChanged();
            fitted += p.outcome == rebalance::Outcome::Fitted;
            notOptimal += !p.optimal;
        }
    }
    state.counters["proposals"] = proposals;
    state.counters["fitted"] = fitted;
    state.counters["changes"] = changes;
    state.counters["notOptimal"] = notOptimal;
}

// One panel of n circuits of 100 to 3000 VA (any VA, so no common unit shrinks the range),
// four in five on R-S相.
rebalance::Problem panel(int n, check::Wiring wiring, unsigned seed) {
    std::mt19937 rng(seed);
    rebalance::Problem p;
    p.wiring = wiring;
    for (int i = 0; i < n; ++i) {
        const rebalance::Item it{
            double(100 + rng() % 2901),
            rng() % 5 ? 0 : int(rng() % (wiring == check::Wiring::ThreePhase3W ? 3 : 2))};
        p.items.push_back(it);
        (it.phase == 0 ? p.loads.rs : it.phase == 1 ? p.loads.st : p.loads.rt) += it.va;
    }
    return p;
}

void BM_SinglePhasePanel(benchmark::State& state) {
    rebalance::Problem p = panel(int(state.range(0)), check::Wiring::SinglePhase3W, 7);
    p.exchange = state.range(1) != 0;
    p.mode = state.range(2) ? rebalance::Mode::Minimize : rebalance::Mode::Fewest;
    rebalance::Solution s;
    for (auto _ : state) s = rebalance::solve(p);
    state.counters["changes"] = s.changes;
    state.counters["percent"] = s.balance.percent.value_or(0);
    state.counters["optimal"] = s.optimal;
}

void BM_ThreePhasePanel(benchmark::State& state) {
    const rebalance::Problem p = panel(int(state.range(0)), check::Wiring::ThreePhase3W, 11);
    rebalance::Solution s;
    for (auto _ : state) s = rebalance::solve(p);
    state.counters["changes"] = s.changes;
    state.counters["percent"] = s.balance.percent.value_or(0);
    state.counters["optimal"] = s.optimal;
    state.counters["bound"] = s.lowerBound.value_or(-1);
    state.counters["fewestBound"] = s.fewestBound.value_or(-1);
}

constexpr auto kMs = benchmark::kMillisecond;
BENCHMARK(BM_RebalanceCheck)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(kMs);
BENCHMARK(BM_RebalanceProposals)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(kMs);
BENCHMARK(BM_SinglePhasePanel)->ArgsProduct({{200}, {0, 1}, {0, 1}})->Unit(kMs);
BENCHMARK(BM_ThreePhasePanel)->Arg(12)->Arg(16)->Arg(24)->Arg(40)->Arg(80)->Arg(200)->Unit(kMs);

}  // namespace
}  // namespace vantrel::bench
