#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "generator.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

// vantrel_bench runs the benchmarks; `vantrel_bench --write-project N OUT.kdt` instead writes
// a synthetic project of N entries, for timing the command-line program on it.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-project") == 0) {
        const int n = std::atoi(argv[2]);
        if (n <= 0) {
            std::cerr << "vantrel_bench: the number of entries must be positive\n";
            return 2;
        }
        vantrel::Workspace ws;
        vantrel::form1::FormCreate(ws);
        vantrel::createForms(ws);
        vantrel::bench::generateProject(ws, n);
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
