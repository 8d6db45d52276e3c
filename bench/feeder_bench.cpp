// The feeder calculation against the design check, on the same generated projects of 1,000 to
// 100,000 entries (run both: --benchmark_filter='DesignCheck/|Feeders'). Every panel has a
// length, so every cable is chosen.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "feeder/feeders.h"
#include "generator.h"
#include "window/views.h"

namespace vantrel::bench {
namespace {

// Each size's project is built once and kept for the whole run in a map keyed by entry count;
// cache[n] inserts a null pointer on the first lookup, which the check below fills. The take-off
// view is shown last, after the entries exist.
Workspace& feederProject(int n) {
    static std::map<int, std::unique_ptr<Workspace>> cache;
    auto& ws = cache[n];
    if (!ws) {
        ws = std::make_unique<Workspace>();
        mainwindow::FormCreate(*ws);
        createForms(*ws);
        generateProject(*ws, n);
        mainwindow::showTakeoff(*ws);
    }
    return *ws;
}

void BM_Feeders(benchmark::State& state) {
    Workspace& ws = feederProject(int(state.range(0)));
    // The tables are read from the source tree's data folder once, outside the timed loop.
    const feeder::FeederTables tables =
        feeder::loadFeederTables(std::string(VANTREL_SOURCE_DIR) + "/data/" + feeder::kFeederTablesFile);
    feeder::DesignConditions conditions;
    conditions.demandFactors = {{"照明", 80}, {"OA負荷", 60}};
    // Conditions are keyed by transformer and panel, covering every pair of the two lists,
    // including pairs no circuit connects.
    for (const std::string& tr : ws.trList)
        for (const std::string& panel : ws.panelList) {
            feeder::PanelConditions p;
            p.length = 80;
            conditions.panels[{tr, panel}] = p;
        }
    std::size_t panels = 0, warnings = 0;
    // Only computeFeeders is timed; the counters keep the last iteration's counts, and
    // DoNotOptimize keeps the call from being dropped.
    for (auto _ : state) {
        const feeder::FeederResult result = feeder::computeFeeders(ws, tables, conditions);
        panels = result.panels.size();
        warnings = result.warnings.size();
        benchmark::DoNotOptimize(result.overLimit);
    }
    state.counters["panels"] = double(panels);
    state.counters["warnings"] = double(warnings);
}

BENCHMARK(BM_Feeders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
