// Carrying a changed fixture into a take-off of 100,000 entries, and the registry-number
// refresh that runs whenever the registry view closes.
#include <benchmark/benchmark.h>

#include "generator.h"
#include "model/columns.h"
#include "registry/fixtureformmodel.h"
#include "registry/refresh.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

constexpr int kEntries = 100000;

struct RegisterOnShow : UiHooks {
    Workspace* ws = nullptr;
    bool toggle = false;
    void showFixtureForm() override {
        toggle = !toggle;
        ws->fixtureForm->setText(registry::Field::Capacity, toggle ? "60" : "40");
        ws->fixtureForm->registerFixture();
    }
};

Workspace& large() {
    static RegisterOnShow ui;
    static Workspace* ws = [] {
        auto* w = new Workspace;
        w->makeFixtureForm();
        bench::generateProject(*w, kEntries);
        ui.ws = w;
        w->setUi(&ui);
        return w;
    }();
    return *ws;
}

// The fixture of the first entry is opened, its capacity changed and registered; the
// update rewrites every entry that carries it.
void BM_RegistryUpdate(benchmark::State& state) {
    Workspace& ws = large();
    const std::string symbol = ws.takeoff.cell(pk::symbol, 1);
    int row = 1;
    while (row <= ws.registryCount && ws.registryTable.cell(reg::symbol, row) != symbol) ++row;
    int carried = 0;
    for (int p = 1; p <= ws.takeoffCount; ++p) carried += ws.takeoff.cell(pk::symbol, p) == symbol;
    for (auto _ : state) {
        ws.chosenRow[1] = row;
        mainwindow::openRegistryRow(ws);
    }
    state.counters["entries carried"] = carried;
}
BENCHMARK(BM_RegistryUpdate)->Unit(benchmark::kMillisecond);

void BM_RegistryNumbers(benchmark::State& state) {
    Workspace& ws = large();
    for (auto _ : state) mainwindow::refreshRegistryNumbers(ws);
}
BENCHMARK(BM_RegistryNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
