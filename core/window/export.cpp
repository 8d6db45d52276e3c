#include "window/export.h"

#include <string>
#include <unordered_set>

#include "model/errors.h"
#include "model/table.h"
#include "output/workbook.h"
#include "summary/steps.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel {

// ---- The export command --------------------------------------------------------------------

namespace {

// Selects item k of the load-type filter by its index, without running the filter's command.
void setLoadTypeFilter(Workspace& ws, int k) {
    ws.typeFilter.text =
        k < int(ws.typeFilter.items.size()) ? ws.typeFilter.items[k] : std::string(kLoadTypeFilterItems[k]);
}

// After a failed export: hide the panel and show the pickup view without reordering it.
void recoverAfterFailure(Workspace& ws) {
    ws.progressVisible = false;
    ws.ui->progress(0, kSheetCount);
    try {
        setLoadTypeFilter(ws, 0);
        ws.takeoffReturn = ReturnFlag::FromSummary;
        mainwindow::showTakeoff(ws);
    } catch (...) {
        // The pickup view is shown before anything in showTakeoff can fail.
    }
}

[[noreturn]] void tooManyRows(int sheet, int rows, int rowLimit) {
    auto grouped = [](long long n) {
        std::string digits = std::to_string(n), out;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        return out;
    };
    throw FileError("エクセル変換できません: シート「" + std::string(kSheetNames[std::size_t(sheet - 1)]) +
                    "」が " + grouped(rows) + " 行になり、ワークシートの上限 " + grouped(rowLimit) +
                    " 行を超えます。拾出表を分けてから変換してください。");
}

// Refuses, before anything is written, a take-off whose sheets would not fit. Every sheet
// holds at most one line per entry, plus the lines each panel adds (totals, phases, spacing)
// and a few more; only when that bound does not fit are the unfiltered summaries, the
// largest of each kind, made and measured.
void checkSheetRows(Workspace& ws, int rowLimit) {
    if (sheetRows(1, ws.registryTable) > rowLimit) tooManyRows(1, sheetRows(1, ws.registryTable), rowLimit);
    if (sheetRows(2, ws.takeoff) > rowLimit) tooManyRows(2, sheetRows(2, ws.takeoff), rowLimit);
    const Table& t = ws.takeoff;
    std::unordered_set<std::uint64_t> panels;
    for (int r = 1; r <= ws.takeoffCount; ++r)
        panels.insert(std::uint64_t(t.id(pk::tr_no, r)) << 32 | t.id(pk::panel_no, r));
    const long long bound = static_cast<long long>(std::max(ws.takeoffCount, 0)) +
                            8 * static_cast<long long>(panels.size() + 1) + 40;
    if (bound <= rowLimit) return;
    // Measured on a copy, so that the take-off keeps the order its sheet is written in.
    Workspace w;
    mainwindow::FormCreate(w);
    createForms(w);
    w.doc = ws.doc;
    w.look(1) = ws.look(1);
    w.look(2) = ws.look(2);
    w.typeFilter = ws.typeFilter;
    w.divisionFilter = ws.divisionFilter;
    w.progressVisible = true;
    setLoadTypeFilter(w, 0);
    mainwindow::buildTypeSummary(w);
    if (sheetRows(3, w.typeTable) > rowLimit) tooManyRows(3, sheetRows(3, w.typeTable), rowLimit);
    mainwindow::showPanelList(w);
    if (sheetRows(10, w.panelTable) > rowLimit) tooManyRows(10, sheetRows(10, w.panelTable), rowLimit);
    mainwindow::showCircuitCheck(w);
    if (sheetRows(17, w.panelTable) > rowLimit) tooManyRows(17, sheetRows(17, w.panelTable), rowLimit);
    mainwindow::showPlaceSummary(w);
    if (sheetRows(18, w.placeTable) > rowLimit) tooManyRows(18, sheetRows(18, w.placeTable), rowLimit);
}

}  // namespace

void buildWorkbook(Workspace& ws, BuiltWorkbook& into, int rowLimit) {
    ws.divisionFilter.text = "全て";
    ws.progressVisible = true;
    ws.ui->progress(0, kSheetCount);
    try {
        checkSheetRows(ws, rowLimit);
        WorkbookWriter book(into.path(), into.shownName());
        const auto fill = [&](int sheet, const Table& table) {
            // A filtered summary is never longer than the unfiltered one checked above; this
            // is the same refusal should one be.
            const int rows = sheetRows(sheet, table);
            if (rows > rowLimit) tooManyRows(sheet, rows, rowLimit);
            book.fillSheet(
                sheet, table, [&] { ws.ui->progress(sheet, kSheetCount); },
                [&](int done, int total) { return ws.ui->exportRows(sheet, done, total); });
        };
        fill(1, ws.registryTable);
        fill(2, ws.takeoff);
        for (int k = 0; k < 7; ++k) {
            setLoadTypeFilter(ws, k);
            mainwindow::buildTypeSummary(ws);
            fill(k + 3, ws.typeTable);
        }
        for (int n = 10; n <= 17; ++n) {
            if (n <= 16) {
                setLoadTypeFilter(ws, n - 10);
                mainwindow::showPanelList(ws);
            } else {
                mainwindow::showCircuitCheck(ws);
            }
            fill(n, ws.panelTable);
        }
        for (int k = 0; k < 7; ++k) {
            setLoadTypeFilter(ws, k);
            mainwindow::showPlaceSummary(ws);
            fill(k + 18, ws.placeTable);
        }
        book.close();
        into.setCutCells(book.cutCells());
    } catch (...) {
        ::truncate(into.path().c_str(), 0);
        recoverAfterFailure(ws);
        throw;
    }
    ws.progressVisible = false;
    ws.ui->progress(0, kSheetCount);
    setLoadTypeFilter(ws, 0);
    mainwindow::showTakeoff(ws);
}

bool mainwindow::exportWorkbook(Workspace& ws, const std::string& target) {
    ws.optionsGroupVisible = false;
    if (!ws.ui->confirm("エクセル変換しますか？")) return false;
    // A target that cannot be replaced is refused before the long build, with nothing changed.
    BuiltWorkbook built = BuiltWorkbook::besideTarget(target);
    buildWorkbook(ws, built);
    built.saveAs(target);
    if (const std::string cut = cutCellsMessage(built.cutCells()); !cut.empty()) ws.ui->message(cut);
    return true;
}

}  // namespace vantrel
