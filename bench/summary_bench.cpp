// Reading a project file, the four summary views, peak memory, and the literal quadratic
// steps against the production ones, on synthetic projects of 1,000 to 100,000 entries.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "generator.h"
#include "storage/projectfile.h"
#include "summary/ordering.h"
#include "summary/reference.h"
#include "summary/steps.h"
#include "window/views.h"

namespace vantrel::bench {
namespace {

// The project of n entries written once as a .kdt file.
const std::string& projectFile(int n) {
    static std::map<int, std::string> files;
    auto it = files.find(n);
    if (it != files.end()) return it->second;
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    generateProject(ws, n);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vantrel_bench_" + std::to_string(n) + ".kdt")).string();
    writeProject(ws.doc, path);
    return files[n] = path;
}

double fileMegabytes(int n) { return double(std::filesystem::file_size(projectFile(n))) / (1 << 20); }

std::unique_ptr<Workspace> loadProject(int n) {
    auto ws = std::make_unique<Workspace>();
    mainwindow::FormCreate(*ws);
    createForms(*ws);
    ws->fileName = projectFile(n);
    mainwindow::loadProject(*ws);
    return ws;
}

// Peak resident set of the process so far, in MiB (VmHWM).
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// The take-off as the read left it, and the view state that goes with it.
struct AfterRead {
    Table pickup{1, 1};
    std::string caption;
    ViewMode viewMode = ViewMode::Pickup;
    ReturnFlag tag = ReturnFlag::None;
    explicit AfterRead(const Workspace& ws)
        : pickup(ws.takeoff), caption(ws.orderCaption), viewMode(ws.viewMode), tag(ws.takeoffReturn) {}
    void restore(Workspace& ws) const {
        ws.takeoff = pickup;
        ws.orderCaption = caption;
        ws.viewMode = viewMode;
        ws.takeoffReturn = tag;
    }
};

Workspace& loaded(int n) {
    static std::map<int, std::unique_ptr<Workspace>> cache;
    auto& ws = cache[n];
    if (!ws) ws = loadProject(n);
    return *ws;
}

// The state of loaded(n) right after its read.
const AfterRead& afterRead(int n) {
    static std::map<int, std::unique_ptr<AfterRead>> cache;
    auto& s = cache[n];
    if (!s) {
        static std::map<int, std::unique_ptr<Workspace>> fresh;
        fresh[n] = loadProject(n);
        s = std::make_unique<AfterRead>(*fresh[n]);
        fresh[n].reset();
    }
    return *s;
}

// A cold read as a command-line run or a freshly started window does it: the string pool
// starts empty (the project was generated in this process, so the process-wide pool holds
// every text of it already), the file reader and its follow-up steps run.
void BM_ReadProject(benchmark::State& state) {
    const int n = int(state.range(0));
    projectFile(n);
    for (auto _ : state) {
        state.PauseTiming();
        {
            StringPool::Fresh pool;
            auto ws = std::make_unique<Workspace>();
            mainwindow::FormCreate(*ws);
            createForms(*ws);
            ws->fileName = projectFile(n);
            state.ResumeTiming();
            mainwindow::loadProject(*ws);
            state.PauseTiming();
            ws.reset();
        }
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = fileMegabytes(n);
}

// Each run starts from the take-off in the order the read left it, as a user who opens a
// project and then asks for the view; a view after the same view would find its order made.
template <void (*View)(Workspace&)>
void BM_View(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    const AfterRead& start = afterRead(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        start.restore(ws);
        state.ResumeTiming();
        View(ws);
    }
    start.restore(ws);
    state.counters["pickup_rows"] = ws.takeoffCount;
}

void showCircuitCheck(Workspace& ws) {
    ws.marker = Marker::CircuitCheck;
    mainwindow::showCircuitCheck(ws);
}

// The orderings alone, each from the take-off as the read left it: the automatic order
// (the first step of every panel view), the place order of the pickup view, and the
// circuit check's order of its circuit lines.
template <ViewMode Mode, bool PlaceOrder>
void BM_Ordering(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    const AfterRead& start = afterRead(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        start.restore(ws);
        ws.viewMode = Mode;
        ws.orderCaption = std::string(PlaceOrder ? kOrderPlace : kOrderAuto);
        state.ResumeTiming();
        mainwindow::orderTakeoff(ws);
    }
    start.restore(ws);
}

void BM_CircuitLineOrder(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ws.circuitCheckRunning = CircuitCheckFlag::On;
        mainwindow::showPanelList(ws);
        ws.circuitCheckRunning = CircuitCheckFlag::Off;
        mainwindow::mergeCircuits(ws);
        state.ResumeTiming();
        mainwindow::orderWorkRows(ws);
    }
}

// Peak memory of a process that loads one project and builds all four views: run it alone
// per size (--benchmark_filter=BM_PeakMemory/100000) for a figure of that size only.
void BM_PeakMemory(benchmark::State& state) {
    const int n = int(state.range(0));
    projectFile(n);
    for (auto _ : state) {
        auto ws = loadProject(n);
        mainwindow::showTypeSummary(*ws);
        mainwindow::showPlaceSummary(*ws);
        mainwindow::showPanelList(*ws);
        mainwindow::showCircuitCheck(*ws);
    }
    state.counters["peak_MiB"] = peakMegabytes();
    state.counters["file_MiB"] = fileMegabytes(n);
    state.counters["peak_per_file"] = peakMegabytes() / fileMegabytes(n);
}

// ---- The quadratic steps: literal transcriptions against the production steps ----

// The pickup table in a disorder that the input order has to undo.
void disorder(Workspace& ws) {
    ws.orderCaption = std::string(kOrderAuto);
    ws.viewMode = ViewMode::Place;
    mainwindow::orderTakeoff(ws);
}

template <bool Literal>
void BM_InputOrder(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        disorder(ws);
        state.ResumeTiming();
        Literal ? ref::restoreInputOrder(ws) : mainwindow::restoreInputOrder(ws);
    }
}

template <bool Literal>
void BM_TypeSummarySteps(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ws.viewMode = ViewMode::Type;
        ws.orderCaption = std::string(kOrderAuto);
        mainwindow::orderTakeoff(ws);
        state.ResumeTiming();
        Literal ? ref::buildTypeSummary(ws) : mainwindow::buildTypeSummary(ws);
    }
}

template <bool Literal>
void BM_PlaceSummarySteps(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ws.viewMode = ViewMode::Place;
        ws.orderCaption = std::string(kOrderAuto);
        mainwindow::orderTakeoff(ws);
        mainwindow::copyPlaceLines(ws);
        state.ResumeTiming();
        if (Literal) {
            ref::mergePlaceLines(ws);
            ref::orderPlaceLines(ws);
        } else {
            mainwindow::mergePlaceLines(ws);
            mainwindow::orderPlaceLines(ws);
        }
    }
}

template <bool Literal>
void BM_CircuitSteps(benchmark::State& state) {
    Workspace& ws = loaded(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ws.circuitCheckRunning = CircuitCheckFlag::On;
        mainwindow::showPanelList(ws);
        ws.circuitCheckRunning = CircuitCheckFlag::Off;
        state.ResumeTiming();
        if (Literal) {
            ref::mergeCircuits(ws);
            ref::orderWorkRows(ws);
        } else {
            mainwindow::mergeCircuits(ws);
            mainwindow::orderWorkRows(ws);
        }
    }
}

constexpr auto kMs = benchmark::kMillisecond;

BENCHMARK(BM_ReadProject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_View, mainwindow::showTypeSummary)
    ->Name("BM_TypeSummaryView")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(kMs);
BENCHMARK_TEMPLATE(BM_View, mainwindow::showPlaceSummary)
    ->Name("BM_PlaceSummaryView")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(kMs);
BENCHMARK_TEMPLATE(BM_View, mainwindow::showPanelList)
    ->Name("BM_PanelListView")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(kMs);
BENCHMARK_TEMPLATE(BM_View, showCircuitCheck)
    ->Name("BM_CircuitCheckView")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(kMs);
BENCHMARK_TEMPLATE(BM_Ordering, ViewMode::Panel, false)->Name("BM_AutomaticOrder")->Arg(100000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_Ordering, ViewMode::Pickup, true)->Name("BM_PlaceOrder")->Arg(100000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_Ordering, ViewMode::Place, false)->Name("BM_PlaceSummaryOrder")->Arg(100000)->Unit(kMs);
BENCHMARK(BM_CircuitLineOrder)->Arg(100000)->Unit(kMs);
BENCHMARK(BM_PeakMemory)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(kMs);

BENCHMARK_TEMPLATE(BM_InputOrder, false)->Name("BM_InputOrder/fast")->Arg(10000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_InputOrder, true)->Name("BM_InputOrder/literal")->Arg(10000)->Iterations(1)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_TypeSummarySteps, false)->Name("BM_TypeSummarySteps/fast")->Arg(10000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_TypeSummarySteps, true)
    ->Name("BM_TypeSummarySteps/literal")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(kMs);
BENCHMARK_TEMPLATE(BM_PlaceSummarySteps, false)->Name("BM_PlaceSummarySteps/fast")->Arg(10000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_PlaceSummarySteps, true)
    ->Name("BM_PlaceSummarySteps/literal")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(kMs);
BENCHMARK_TEMPLATE(BM_CircuitSteps, false)->Name("BM_CircuitSteps/fast")->Arg(10000)->Unit(kMs);
BENCHMARK_TEMPLATE(BM_CircuitSteps, true)
    ->Name("BM_CircuitSteps/literal")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(kMs);

}  // namespace
}  // namespace vantrel::bench
