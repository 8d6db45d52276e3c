// Reading and writing a project file of 100,000 take-off entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "model/columns.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

constexpr int kEntries = 100000;

std::string sampleBytes() {
    std::string root = __FILE__;  // <source>/bench/storage_bench.cpp
    root.resize(root.rfind("/bench/"));
    std::ifstream in(root + "/examples/sample.kdt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample's registry and lists, its entries repeated to kEntries rows in input order.
void fillLarge(Workspace& ws) {
    const ProjectData d = parseProject(sampleBytes(), "sample.kdt");
    ws.registryTable.setRowCount(int(d.registry.size()) + 5);
    for (int r = 0; r < int(d.registry.size()); ++r) ws.registryTable.setRow(r, d.registry[r]);
    ws.registryCount = int(d.registry.size()) - 1;
    ws.takeoff.setRowCount(kEntries + 35);
    ws.takeoff.setRow(0, d.pickup[0]);
    for (int r = 1; r <= kEntries; ++r) {
        std::vector<std::string> row = d.pickup[1 + (r - 1) % d.pickupCount];
        row[pk::no] = row[pk::entry_no] = std::to_string(r);
        ws.takeoff.setRow(r, row);
    }
    ws.takeoffCount = kEntries;
    ws.panelList = d.panelList;
    ws.trList = d.trList;
    ws.placeList = d.placeList;
    ws.divisionList = d.divisionList;
}

std::string tempPath() { return "/tmp/vantrel-bench-" + std::to_string(::getpid()) + ".kdt"; }

void BM_ProjectFileBytes100k(benchmark::State& state) {
    Workspace ws;
    fillLarge(ws);
    for (auto _ : state) benchmark::DoNotOptimize(projectFileBytes(ws.doc, false));
}
BENCHMARK(BM_ProjectFileBytes100k)->Unit(benchmark::kMillisecond);

void BM_WriteProject100k(benchmark::State& state) {
    Workspace ws;
    fillLarge(ws);
    const std::string path = tempPath();
    for (auto _ : state) writeProject(ws.doc, path);
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteProject100k)->Unit(benchmark::kMillisecond);

// The whole file reader: read, decode, parse, replace the tables and the follow-up steps,
// into an empty string pool as a program just started has it.
void BM_ReadProject100k(benchmark::State& state) {
    const std::string path = tempPath();
    {
        Workspace ws;
        fillLarge(ws);
        writeProject(ws.doc, path);
    }
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            StringPool::Fresh pool;
            auto ws = std::make_unique<Workspace>();
            mainwindow::FormCreate(*ws);
            createForms(*ws);
            ws->fileName = path;
            ws->orderCaption = std::string(kOrderPlace);  // the read lands on the input order
            state.ResumeTiming();
            mainwindow::loadProject(*ws);
            state.PauseTiming();
            stored = ws->takeoff.storedRows();
            ws.reset();
        }
        state.ResumeTiming();
    }
    state.counters["stored_pickup_rows"] = stored;
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadProject100k)->Unit(benchmark::kMillisecond);

}  // namespace
