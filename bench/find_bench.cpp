// The find bar's search on large take-offs: one search per keystroke, from the current row,
// over every column on screen. Queries: a place that many rows hold, a half-width kana text
// that folds to the load types' full-width form, and a text no row holds (the whole table
// read without a stop).
#include <benchmark/benchmark.h>

#include <string>

#include "generator.h"
#include "window/search.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

void BM_FindInTakeoff(benchmark::State& state) {
    static const char* const queries[] = {"事務室", "ｺﾝｾﾝﾄ", "見つからない文字"};
    const char* query = queries[state.range(1)];
    Workspace ws;
    mainwindow::FormCreate(ws);
    bench::generateProject(ws, int(state.range(0)));
    ws.marker = Marker::Takeoff;
    int total = 0;
    for (auto _ : state) {
        const auto found = mainwindow::findInView(ws, query, mainwindow::FindStep::Next);
        total = found.total;
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = double(total);
}
BENCHMARK(BM_FindInTakeoff)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->ArgNames({"entries", "query"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
