// The workbook export ("エクセル変換") on generated projects; the view commands it runs are
// measured on the same projects in summary_bench.cpp. Run one size alone
// (--benchmark_filter=BM_Export/100000) for a peak-memory figure of that size only.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "generator.h"
#include "output/builtworkbook.h"
#include "storage/projectfile.h"
#include "window/export.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

void BM_Export(benchmark::State& state) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    bench::generateProject(ws, int(state.range(0)));
    const double projectMiB = double(projectFileBytes(ws.doc, false).size()) / (1024 * 1024);
    double bookMiB = 0;
    for (auto _ : state) {
        BuiltWorkbook built;
        buildWorkbook(ws, built);
        bookMiB = double(std::filesystem::file_size(built.path())) / (1024 * 1024);
    }
    state.counters["file_MiB"] = projectMiB;
    state.counters["xlsx_MiB"] = bookMiB;
    state.counters["peak_MiB"] = peakMiB();
    state.counters["peak_per_file"] = peakMiB() / projectMiB;
}
BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
