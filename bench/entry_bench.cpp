// The load input form's registration and the refresh steps after it, on 100,000 entries.
#include <benchmark/benchmark.h>

#include "entry/entryformmodel.h"
#include "entry/refresh.h"
#include "entry/rowedit.h"
#include "generator.h"
#include "model/columns.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

constexpr int kEntries = 100000;

Workspace& large() {
    static Workspace* ws = [] {
        auto* w = new Workspace;
        w->makeEntryForm();
        bench::generateProject(*w, kEntries);
        w->orderCaption = std::string(kOrderInput);
        return w;
    }();
    return *ws;
}

// The refresh steps that run after every closing of the form.
void BM_AfterEntryRefresh(benchmark::State& state) {
    Workspace& ws = large();
    for (auto _ : state) {
        mainwindow::nameCircuits(ws);
        mainwindow::refillDivisionFilter(ws);
        mainwindow::refreshOrdinals(ws);
    }
}
BENCHMARK(BM_AfterEntryRefresh)->Unit(benchmark::kMillisecond);

// Opening an entry in the middle and registering it again.
void BM_EditEntry(benchmark::State& state) {
    Workspace& ws = large();
    for (auto _ : state) {
        ws.chosenRow[2] = kEntries / 2;
        ws.releaseCol[2] = pk::quantity;
        mainwindow::openTakeoffRow(ws);
        ws.entryForm->FormActivate();
        if (!ws.entryForm->registerEntry()) {
            state.SkipWithError(("not registered: " + ws.entryForm->notice).c_str());
            break;
        }
    }
}
BENCHMARK(BM_EditEntry)->Unit(benchmark::kMillisecond);

// Deleting the first entry: every row below moves up.
void BM_DeleteFirstRow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws;
        bench::generateProject(ws, kEntries);
        ws.chosenRow[2] = 1;
        state.ResumeTiming();
        mainwindow::deleteRow(ws);
    }
}
BENCHMARK(BM_DeleteFirstRow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
