// What reading a project and writing its workbook cost at the least, next to which the file
// reader (BM_ReadProject) and the export (BM_Export) are judged:
// - the read floor: the file read whole, one iconv call to UTF-8, the text split into lines
//   and the lines at every comma; with ids, each field also looked up in (or added to) one
//   hash map of the texts;
// - the export floor: libxlsxwriter writing the cells the export writes, numbers as numbers,
//   the rest as text and the blank cells the export formats as blanks of one format; no
//   other formats, row heights or page setup; the cells read and classified beforehand.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generator.h"
#include "output/cellvalue.h"
#include "output/sheetlayout.h"
#include "storage/encoding.h"
#include "storage/projectfile.h"
#include "summary/steps.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::bench {
namespace {

std::string floorProject(int n) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vantrel_floor_" + std::to_string(n) + ".kdt")).string();
    if (!std::filesystem::exists(path)) {
        Workspace ws;
        mainwindow::FormCreate(ws);
        createForms(ws);
        generateProject(ws, n);
        writeProject(ws.doc, path);
    }
    return path;
}

void BM_ReadFloor(benchmark::State& state) {
    const std::string path = floorProject(int(state.range(0)));
    const bool withIds = state.range(1) != 0;
    std::size_t fields = 0, distinct = 0;
    for (auto _ : state) {
        const std::string bytes = readFileBytes(path);
        // Room for the longest decoding (a one-byte kana becomes three bytes), not cleared:
        // only the pages written are touched.
        const std::size_t room = bytes.size() * 3 + 16;
        const std::unique_ptr<char[]> buffer(new char[room]);
        iconv_t cd = iconv_open("UTF-8", "CP932");
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char* out = buffer.get();
        std::size_t outLeft = room;
        iconv(cd, &in, &inLeft, &out, &outLeft);
        iconv_close(cd);
        const std::string_view text(buffer.get(), room - outLeft);

        std::unordered_map<std::string_view, std::uint32_t> ids;
        std::vector<std::uint32_t> cells;
        if (withIds) cells.reserve(bytes.size() / 4);
        fields = 0;
        const std::string_view all = text;
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string_view::npos) end = all.size();
            std::string_view line = all.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            std::size_t f = 0;
            for (;;) {
                const std::size_t comma = line.find(',', f);
                const std::string_view field =
                    line.substr(f, comma == std::string_view::npos ? comma : comma - f);
                ++fields;
                if (withIds) cells.push_back(ids.try_emplace(field, std::uint32_t(ids.size())).first->second);
                if (comma == std::string_view::npos) break;
                f = comma + 1;
            }
            start = end + 1;
        }
        distinct = ids.size();
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["fields"] = double(fields);
    state.counters["distinct"] = double(distinct);
}
BENCHMARK(BM_ReadFloor)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"entries", "ids"})
    ->Unit(benchmark::kMillisecond);

// One cell of the export floor.
struct FloorCell {
    std::uint32_t row;
    std::uint16_t col;
    CellValue::Kind kind;
    double value;
    const char* text;
};

void BM_ExportFloor(benchmark::State& state) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    generateProject(ws, int(state.range(0)));
    // The tables the export writes, sheet by sheet, as it makes them; then their cells.
    std::vector<Table> tables;
    const auto setFilter = [&](int k) {
        ws.typeFilter.text = k < int(ws.typeFilter.items.size())
                                 ? ws.typeFilter.items[std::size_t(k)]
                                 : std::string(kLoadTypeFilterItems[std::size_t(k)]);
    };
    ws.divisionFilter.text = "全て";
    ws.progressVisible = true;
    tables.push_back(ws.registryTable);
    tables.push_back(ws.takeoff);
    for (int k = 0; k < 7; ++k) {
        setFilter(k);
        mainwindow::buildTypeSummary(ws);
        tables.push_back(ws.typeTable);
    }
    for (int n = 10; n <= 17; ++n) {
        if (n <= 16) {
            setFilter(n - 10);
            mainwindow::showPanelList(ws);
        } else {
            mainwindow::showCircuitCheck(ws);
        }
        tables.push_back(ws.panelTable);
    }
    for (int k = 0; k < 7; ++k) {
        setFilter(k);
        mainwindow::showPlaceSummary(ws);
        tables.push_back(ws.placeTable);
    }
    std::vector<std::vector<FloorCell>> sheets(kSheetCount);
    std::size_t cellCount = 0;
    for (int s = 1; s <= kSheetCount; ++s) {
        const Table& t = tables[std::size_t(s - 1)];
        const SheetColumns cols = sheetColumns(s);
        for (int y = 0; y < t.rowCount(); ++y) {
            if (t.emptyAt(0, y) && !(cols.column4Counts && !t.emptyAt(4, y))) continue;
            for (std::size_t c = 0; c < cols.tableColumns.size(); ++c) {
                if (cols.tableColumns[c] < 0) continue;
                const std::string& text = t.cell(cols.tableColumns[c], y);
                const CellValue v = classifyCell(text, false);
                sheets[std::size_t(s - 1)].push_back(
                    FloorCell{std::uint32_t(y), std::uint16_t(c), v.kind, v.number, text.c_str()});
            }
        }
        cellCount += sheets[std::size_t(s - 1)].size();
    }
    const std::string path = (std::filesystem::temp_directory_path() / "vantrel_floor.xlsx").string();
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_format* blank = workbook_add_format(book);
        format_set_align(blank, LXW_ALIGN_CENTER);
        for (int s = 0; s < kSheetCount; ++s) {
            lxw_worksheet* sheet =
                workbook_add_worksheet(book, std::string(kSheetNames[std::size_t(s)]).c_str());
            for (const FloorCell& c : sheets[std::size_t(s)]) {
                if (c.kind == CellValue::Number)
                    worksheet_write_number(sheet, c.row, c.col, c.value, nullptr);
                else if (c.kind == CellValue::Blank)
                    worksheet_write_blank(sheet, c.row, c.col, blank);
                else
                    worksheet_write_string(sheet, c.row, c.col, c.text, nullptr);
            }
        }
        workbook_close(book);
    }
    std::filesystem::remove(path);
    state.counters["cells"] = double(cellCount);
}
BENCHMARK(BM_ExportFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
