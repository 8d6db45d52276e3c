#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "generator.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

// vantrel_bench runs the benchmarks; `vantrel_bench --write-project N OUT.kdt [--short-lists]`
// instead writes a synthetic project of N entries, for timing the command-line program on it
// (--short-lists: every list position below 10, see generateProject).
int main(int argc, char** argv) {
    const bool shortLists = argc == 5 && std::strcmp(argv[4], "--short-lists") == 0;
    if ((argc == 4 || shortLists) && std::strcmp(argv[1], "--write-project") == 0) {
        const int n = std::atoi(argv[2]);
        if (n <= 0) {
            std::cerr << "vantrel_bench: the number of entries must be positive\n";
            return 2;
        }
        vantrel::Workspace ws;
        vantrel::mainwindow::FormCreate(ws);
        vantrel::createForms(ws);
        vantrel::bench::generateProject(ws, n, 1, shortLists);
        try {
            vantrel::writeProject(ws.doc, argv[3]);
        } catch (const std::exception& e) {
            std::cerr << "vantrel_bench: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
