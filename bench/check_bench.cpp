// The design check (phase balance and the warning list) against the panel load list it
// must not cost more than, on generated projects of 1,000 to 100,000 entries.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "check/designcheck.h"
#include "generator.h"
#include "window/views.h"

namespace vantrel::bench {
namespace {

Workspace& checkProject(int n) {
    static std::map<int, std::unique_ptr<Workspace>> cache;
    auto& ws = cache[n];
    if (!ws) {
        ws = std::make_unique<Workspace>();
        mainwindow::FormCreate(*ws);
        createForms(*ws);
        generateProject(*ws, n);
        // The order a project is in after it is read: the place order of the pickup view.
        mainwindow::showTakeoff(*ws);
    }
    return *ws;
}

void BM_DesignCheck(benchmark::State& state) {
    Workspace& ws = checkProject(int(state.range(0)));
    std::size_t warnings = 0, panels = 0;
    for (auto _ : state) {
        const check::CheckResult result = check::runCheck(ws);
        warnings = result.warnings.size();
        panels = result.panels.size();
        benchmark::DoNotOptimize(result.overLimit);
    }
    state.counters["panels"] = double(panels);
    state.counters["warnings"] = double(warnings);
}

// The same project's panel load list, the view the check reads its phase sums from.
void BM_DesignCheckPanelList(benchmark::State& state) {
    Workspace& ws = checkProject(int(state.range(0)));
    for (auto _ : state) mainwindow::showPanelList(ws);
}

constexpr auto kMs = benchmark::kMillisecond;
BENCHMARK(BM_DesignCheck)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(kMs);
BENCHMARK(BM_DesignCheckPanelList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(kMs);

}  // namespace
}  // namespace vantrel::bench
