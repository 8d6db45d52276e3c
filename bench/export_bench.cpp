// The workbook export next to the four summary view commands, on synthetic projects.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/columns.h"
#include "model/numbers.h"
#include "output/workbook.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

std::string sampleRoot() {
    std::string root = __FILE__;  // <source>/bench/export_bench.cpp
    root.resize(root.rfind("/bench/"));
    return root;
}

// The sample's registry with a generated take-off: 40 divisions, 400 places, one panel per
// 500 entries on two transformers, four entries per circuit; a few circuits mix voltages.
void fillProject(Workspace& ws, int entries) {
    std::ifstream in(sampleRoot() + "/examples/sample.kdt", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ProjectData d = parseProject(bytes, "sample.kdt");
    ws.StringGrid1.setRowCount(int(d.registry.size()) + 6);
    for (int r = 0; r < int(d.registry.size()); ++r) ws.StringGrid1.setRow(r, d.registry[r]);
    ws.st1_count = int(d.registry.size()) - 1;

    ws.divisionList.clear(), ws.placeList.clear(), ws.panelList.clear();
    ws.trList = {"Tr-1", "Tr-2"};
    for (int i = 0; i < 40; ++i) ws.divisionList.push_back(std::to_string(i + 1) + "F");
    for (int i = 0; i < 400; ++i) ws.placeList.push_back("室" + std::to_string(i + 1));
    const int panels = std::max(1, entries / 500);
    for (int i = 0; i < panels; ++i) ws.panelList.push_back("L-" + std::to_string(i + 1));

    Table& t = ws.StringGrid2;
    t.setRowCount(entries + 35);
    t.setRow(0, d.pickup[0]);
    for (int i = 0; i < entries; ++i) {
        const int r = i + 1;
        const int fixture = 1 + i % ws.st1_count;
        const int panel = std::min(panels - 1, i / 500), place = (i / 5) % 400, division = place / 10;
        const bool power = ws.StringGrid1.cell(reg::load_type, fixture) == "動力";
        const std::string voltage = power || i % 97 == 0 ? "200" : "100";
        const int qty = 1 + i % 9;
        const double price = floatOr0(ws.StringGrid1.cell(reg::compressed_price, fixture));
        const double w = floatOr0(ws.StringGrid1.cell(reg::capacity_w, fixture));
        const double pf = floatOr0(ws.StringGrid1.cell(reg::power_factor, fixture));
        std::vector<std::string> row(41, " ");
        row[pk::no] = row[pk::entry_no] = std::to_string(r);
        row[pk::division] = ws.divisionList[division];
        row[pk::place] = ws.placeList[place];
        row[pk::circuit_no] = std::to_string(101 + (i % 500) / 4);
        row[pk::circuit_type] = power              ? "UVW相"
                                : (i / 4) % 3 == 0 ? "R-S相"
                                : (i / 4) % 3 == 1 ? "S-T相"
                                                   : "R-T相";
        row[pk::load_type] = power ? "動力設備" : ws.StringGrid1.cell(reg::load_type, fixture);
        row[pk::voltage] = voltage;
        row[pk::panel_name] = ws.panelList[panel];
        row[pk::symbol] = ws.StringGrid1.cell(reg::symbol, fixture);
        row[pk::fixture_name] = ws.StringGrid1.cell(reg::fixture_name, fixture);
        row[pk::model_no] = ws.StringGrid1.cell(reg::model_no, fixture);
        row[pk::maker] = ws.StringGrid1.cell(reg::maker, fixture);
        row[pk::quantity] = std::to_string(qty);
        row[pk::unit_price] = ws.StringGrid1.cell(reg::list_price, fixture);
        row[pk::capacity_w] = ws.StringGrid1.cell(reg::capacity_w, fixture);
        row[pk::power_factor] = ws.StringGrid1.cell(reg::power_factor, fixture);
        row[pk::compression_rate] = ws.StringGrid1.cell(reg::compression_rate, fixture);
        row[pk::compressed_price] = ws.StringGrid1.cell(reg::compressed_price, fixture);
        row[pk::compressed_amount] = formatGeneral(price * qty);
        row[pk::total_va] = std::to_string(roundHalfEven(qty * w / pf * 100));
        row[pk::tr_type] = ws.trList[panel % 2];
        row[pk::tr_no] = std::to_string(panel % 2);
        row[pk::panel_no] = std::to_string(panel);
        row[pk::place_no] = std::to_string(place);
        row[pk::order_date] = "2026/04/06";
        row[pk::delivery_date] = "2026/05/18";
        row[pk::registry_no] = std::to_string(fixture);
        row[pk::remarks] = i % 10 == 0 ? "備考" : " ";
        t.setRow(r, row);
    }
    ws.st2_count = entries;
}

long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_Export(benchmark::State& state) {
    Workspace ws;
    FormCreate(ws);
    createForms(ws);
    fillProject(ws, int(state.range(0)));
    const double fileBytes = double(projectFileBytes(ws, false).size());
    double bookBytes = 0;
    for (auto _ : state) {
        BuiltWorkbook built;
        buildWorkbook(ws, built);
        bookBytes = double(std::filesystem::file_size(built.path()));
    }
    state.counters["project_MB"] = fileBytes / 1e6;
    state.counters["xlsx_MB"] = bookBytes / 1e6;
    state.counters["peak_rss_MB"] = double(peakRssKiB()) / 1024;
}
BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The four summary view commands once each, on the same projects, for comparison.
void BM_FourViews(benchmark::State& state) {
    Workspace ws;
    FormCreate(ws);
    createForms(ws);
    fillProject(ws, int(state.range(0)));
    for (auto _ : state) {
        Button7Click(ws);
        Button22Click(ws);
        Button12Click(ws);
        Button16Click(ws);
    }
    state.counters["peak_rss_MB"] = double(peakRssKiB()) / 1024;
}
BENCHMARK(BM_FourViews)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
