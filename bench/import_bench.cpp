// A maker's price list of 20,000 rows into the registry of a project with 100,000 take-off
// entries: reading the sheet alone, and reading, matching, checking and applying it (the
// take-off following the changed fixtures included).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>

#include "catalog/mapping.h"
#include "catalog/registryimport.h"
#include "catalog/sheet.h"
#include "generator.h"
#include "model/columns.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

// The first rows of the list match the 36 registry fixtures of the generated projects; the rest
// are new fixtures.
constexpr int kRows = 20000;
constexpr int kEntries = 100000;

// Row i: the registry's fixtures first (their prices raised), then new ones.
struct PriceRow {
    std::string symbol, name, model, maker, price, capacity, pf, rate, type;
};

// Built once from a 10-entry project, which is used only for its registry. Rows up to
// registryCount copy a fixture's symbol, name, model, maker, capacity, power factor and type with
// price 99000 and rate 45, so applying them updates those fixtures. Later rows are new: k = 100
// gives symbol N100, model LX-100100, price 1000 + 100 = 1100 and capacity 10 + 10 = 20.
const std::vector<PriceRow>& priceRows() {
    static const std::vector<PriceRow> rows = [] {
        Workspace ws;
        bench::generateProject(ws, 10);
        std::vector<PriceRow> out;
        const Table& reg = ws.registryTable;
        for (int i = 0; i < kRows; ++i) {
            const int k = i + 1;
            if (k <= ws.registryCount)
                out.push_back({reg.cell(reg::symbol, k), reg.cell(reg::fixture_name, k),
                               reg.cell(reg::model_no, k), reg.cell(reg::maker, k), "99000",
                               reg.cell(reg::capacity_w, k), reg.cell(reg::power_factor, k), "45",
                               reg.cell(reg::load_type, k)});
            else
                out.push_back({"N" + std::to_string(k), "LED照明器具 " + std::to_string(k),
                               "LX-" + std::to_string(100000 + k), "ヤマブキ照明",
                               std::to_string(1000 + k % 9000), std::to_string(10 + k % 90), "90", "40",
                               "照明"});
        }
        return out;
    }();
    return rows;
}

// The price lists live in the temporary folder for the run and are removed at its end.
std::string benchFile(const std::string& name) {
    // A static whose destructor runs at program exit and removes every path handed out; the
    // process id in the name keeps runs going at the same time from sharing files.
    static struct Cleanup {
        std::vector<std::string> files;
        ~Cleanup() {
            for (const auto& f : files) std::filesystem::remove(f);
        }
    } cleanup;
    const std::string p =
        (std::filesystem::temp_directory_path() / ("vantrel-import-bench-" + std::to_string(getpid()) + name))
            .string();
    cleanup.files.push_back(p);
    return p;
}

// Written once, on the first call. The header goes in row 0 and the data rows from row 1; each
// column is written as text or as a number according to which pointer array holds it, so price,
// capacity, power factor and rate become numeric cells through stod.
const std::string& xlsxPath() {
    static const std::string path = [] {
        const std::string p = benchFile(".xlsx");
        lxw_workbook* wb = workbook_new(p.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "価格表");
        const char* header[] = {"記号",        "品名", "品番", "メーカー", "定価",
                                "消費電力(W)", "力率", "掛率", "種別"};
        for (int c = 0; c < 9; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
        int r = 1;
        for (const PriceRow& row : priceRows()) {
            const std::string* text[] = {&row.symbol, &row.name, &row.model, &row.maker, nullptr,
                                         nullptr,     nullptr,   nullptr,    &row.type};
            const std::string* number[] = {nullptr,       nullptr, nullptr,   nullptr, &row.price,
                                           &row.capacity, &row.pf, &row.rate, nullptr};
            for (int c = 0; c < 9; ++c) {
                if (text[c])
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text[c]->c_str(), nullptr);
                if (number[c])
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), std::stod(*number[c]), nullptr);
            }
            ++r;
        }
        workbook_close(wb);
        return p;
    }();
    return path;
}

// The same rows as CSV with CRLF line ends, opened in binary so the line ends are written as
// given. Only the type is quoted; the other fields go out bare, which the generated texts allow
// because they hold no commas.
const std::string& csvPath() {
    static const std::string path = [] {
        const std::string p = benchFile(".csv");
        std::ofstream out(p, std::ios::binary);
        out << "記号,品名,品番,メーカー,定価,消費電力(W),力率,掛率,種別\r\n";
        for (const PriceRow& r : priceRows())
            out << r.symbol << ',' << r.name << ',' << r.model << ',' << r.maker << ',' << r.price << ','
                << r.capacity << ',' << r.pf << ',' << r.rate << ",\"" << r.type << "\"\r\n";
        return p;
    }();
    return path;
}

// Generated once with 100,000 entries and never freed, so it lasts until the process ends.
Workspace& project() {
    static Workspace* ws = [] {
        auto* w = new Workspace;
        bench::generateProject(*w, kEntries);
        return w;
    }();
    return *ws;
}

// Times reading the file alone; the file itself is made by path() before the loop.
void BM_ReadPriceList(benchmark::State& state, const std::string& (*path)()) {
    const std::string& p = path();
    for (auto _ : state) {
        const catalog::SheetFile f = catalog::readSheetFile(p);
        benchmark::DoNotOptimize(f.sheet.rows.data());
    }
    state.counters["rows"] = kRows;
}

// Each iteration imports into a fresh copy of the same base project, copied with timing paused, so
// no iteration sees fixtures an earlier one added. A refused row, or added plus updated differing
// from the row count, marks the run as failed; `carried` reports the last iteration's entries that
// followed changed fixtures.
void BM_ImportPriceList(benchmark::State& state, const std::string& (*path)()) {
    const std::string& p = path();
    const Project base = project().doc;
    for (auto _ : state) {
        state.PauseTiming();
        Project doc = base;
        state.ResumeTiming();
        const catalog::SheetFile f = catalog::readSheetFile(p);
        const catalog::Mapping m = catalog::guessMapping(f.sheet);
        const catalog::Preview preview = catalog::previewImport(doc, f.sheet, m, catalog::ImportMode::All);
        const catalog::ApplyResult result = catalog::applyImport(doc, preview);
        if (preview.refused != 0 || result.added + result.updated != kRows)
            state.SkipWithError("rows were refused");
        state.counters["carried"] = result.carriedEntries;
        state.PauseTiming();
        doc = Project();  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}

// The path function is passed as the extra argument, so both formats run the same bodies.
BENCHMARK_CAPTURE(BM_ReadPriceList, xlsx, xlsxPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPriceList, xlsx, xlsxPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPriceList, csv, csvPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPriceList, csv, csvPath)->Unit(benchmark::kMillisecond);

}  // namespace
