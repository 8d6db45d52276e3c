// Comparing two revisions of 1,000 to 100,000 entries that differ in 1 % of their entries,
// against reading the two files in the same run: the target is at most 3 × the read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <random>

#include "compare/compare.h"
#include "generator.h"
#include "storage/projectfile.h"
#include "window/views.h"

namespace vantrel::bench {
namespace {

// The newer revision: of every 100 entries one is edited, in turn a quantity changed, a
// move to another panel, a removal and a copy of a neighbour added after it; then the
// numbers are closed up, as the take-off view does.
void reviseOnePercent(Workspace& ws) {
    Table& t = ws.takeoff;
    std::mt19937 rng(7);
    std::vector<std::vector<CellId>> rows;
    rows.reserve(std::size_t(ws.takeoffCount) + std::size_t(ws.takeoffCount) / 100);
    int edits = 0;
    for (int r = 1; r <= ws.takeoffCount; ++r) {
        std::vector<CellId> row = t.rowIds(r);
        if (rng() % 100 == 0) {
            switch (edits++ % 4) {
                case 0:
                    row[pk::quantity] = intern(std::to_string(1 + rng() % 40));
                    break;
                case 1: {
                    const int panel = int(rng() % ws.panelList.size());
                    row[pk::panel_name] = intern(ws.panelList[std::size_t(panel)]);
                    row[pk::panel_no] = intern(std::to_string(panel));
                    break;
                }
                case 2:
                    continue;
                case 3:
                    rows.push_back(row);
                    row[pk::remarks] = intern("追加");
                    break;
            }
        }
        rows.push_back(std::move(row));
    }
    t.setRowCount(int(rows.size()) + 10);
    for (int r = 1; r <= int(rows.size()); ++r) {
        rows[std::size_t(r - 1)][pk::no] = rows[std::size_t(r - 1)][pk::entry_no] = intern(std::to_string(r));
        t.setRowIds(r, rows[std::size_t(r - 1)]);
    }
    t.clearRowsFrom(int(rows.size()) + 1);
    ws.takeoffCount = int(rows.size());
}

struct Files {
    std::string older, newer;
};

// The files made for each size, removed when the benchmark program ends.
struct MadeFiles : std::map<int, Files> {
    ~MadeFiles() {
        for (const auto& [n, f] : *this) {
            std::remove(f.older.c_str());
            std::remove(f.newer.c_str());
        }
    }
};

const Files& files(int n) {
    static MadeFiles made;
    Files& f = made[n];
    if (f.older.empty()) {
        const std::string stem =
            "/tmp/vantrel-compare-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        Workspace ws;
        mainwindow::FormCreate(ws);
        createForms(ws);
        generateProject(ws, n);
        f.older = stem + "-old.kdt";
        writeProject(ws.doc, f.older);
        reviseOnePercent(ws);
        f.newer = stem + "-new.kdt";
        writeProject(ws.doc, f.newer);
    }
    return f;
}

// The CPU time of the process: the machine is shared, so wall times are not comparable.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Each iteration reads both files (the time the target is measured against), then compares
// them; the counters give both CPU times and their ratio.
void BM_CompareRevisions(benchmark::State& state) {
    const Files& f = files(int(state.range(0)));
    double read = 0, compared = 0;
    std::size_t changes = 0;
    for (auto _ : state) {
        const double t0 = cpuSeconds();
        std::unique_ptr<MainState> older = compare::readRevision(f.older);
        std::unique_ptr<MainState> newer = compare::readRevision(f.newer);
        const double t1 = cpuSeconds();
        const compare::Comparison c = compare::compareRevisions(std::move(older), std::move(newer));
        const double t2 = cpuSeconds();
        changes = c.entries.size();
        read += t1 - t0;
        compared += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = read / n * 1e3;
    state.counters["compare_ms"] = compared / n * 1e3;
    state.counters["compare/read"] = compared / read;
    state.counters["changes"] = double(changes);
}

BENCHMARK(BM_CompareRevisions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
