// Opening different projects one after another in one process: the string pool keeps the
// texts of the project open, not of every project opened before.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "generator.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::bench {
namespace {

// The project of n entries made with `seed`, written once.
std::string seededProject(int n, unsigned seed) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantrel_seed" + std::to_string(seed) + "_" + std::to_string(n) + ".kdt"))
                                 .string();
    if (!std::filesystem::exists(path)) {
        Workspace ws;
        mainwindow::FormCreate(ws);
        createForms(ws);
        generateProject(ws, n, seed);
        writeProject(ws.doc, path);
    }
    return path;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Opens three different projects in turn; the counters compare the pool after the first
// with the pool after the third.
void BM_OpenThreeProjects(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string paths[] = {seededProject(n, 1), seededProject(n, 2), seededProject(n, 3)};
    for (auto _ : state) {
        StringPool::Fresh fresh;
        auto ws = std::make_unique<Workspace>();
        mainwindow::FormCreate(*ws);
        createForms(*ws);
        double first = 0, firstTexts = 0;
        for (int k = 0; k < 3; ++k) {
            ws->fileName = paths[k];
            mainwindow::loadProject(*ws);
            if (k == 0) {
                first = double(StringPool::instance().memoryBytes()) / (1 << 20);
                firstTexts = double(StringPool::instance().size());
            }
        }
        state.counters["pool_MiB_first"] = first;
        state.counters["pool_MiB_third"] = double(StringPool::instance().memoryBytes()) / (1 << 20);
        state.counters["texts_first"] = firstTexts;
        state.counters["texts_third"] = double(StringPool::instance().size());
        state.counters["rss_MiB"] = residentMiB();
    }
}
BENCHMARK(BM_OpenThreeProjects)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
