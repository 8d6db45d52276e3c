#include "window/summaryclicks.h"

#include <string>

#include "entry/entryformmodel.h"
#include "entry/refresh.h"
#include "entry/rowedit.h"
#include "model/columns.h"
#include "model/errors.h"
#include "model/numbers.h"
#include "registry/refresh.h"
#include "window/navigation.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel {

namespace {

// Shows the take-off again, keeping the view mode, with the entry numbered `entry` selected
// and in sight. No entry with that number is an error, which the double clicks swallow.
void showPickupEntry(Workspace& ws, ViewMode mode, long long entry) {
    mainwindow::showTakeoff(ws);
    ws.viewMode = mode;
    // The pickup view command may have reordered the take-off: the row is looked up after it.
    int row = 0;
    for (int r = 1; r <= ws.takeoffCount && row == 0; ++r)
        if (parseInt(ws.takeoff.cell(pk::entry_no, r)) == entry) row = r;
    if (row == 0) throw ConversionError("No." + std::to_string(entry) + " の負荷がありません。");
    ws.look(2).topRow = row;
    ws.look(2).currentRow = row;
    ws.chosenRow[2] = row;
    ws.releaseCol[2] = 1;
}

// Opens the selected pickup entry on the clicked column; the open-row step puts the take-off
// into input order and follows the entry there.
void openSummaryEntry(Workspace& ws, int pickupColumn) {
    ws.releaseCol[2] = pickupColumn;
    mainwindow::openTakeoffRow(ws);
}

// Opens every fixture with the line's symbol in the registry form and carries it into the
// take-off; the registry view is shown around it and closed again.
void openFixtures(Workspace& ws, const std::string& symbol) {
    mainwindow::toggleRegistryView(ws);
    for (int v = 1; v <= ws.registryCount; ++v) {
        if (ws.registryTable.cell(reg::symbol, v) != symbol) continue;
        ws.look(1).topRow = v;
        ws.look(1).currentRow = v;
        ws.chosenRow[1] = v;
        mainwindow::openRegistryRow(ws);
        mainwindow::carryFixtureIntoTakeoff(ws);
    }
    if (ws.look(1).visible) mainwindow::toggleRegistryView(ws);
}

// Follows line `row` of summary table `table` to the take-off: with a take-off column behind
// the clicked column, the line's entry is opened on it and the summary shown again by
// `showSummary`; without one, the fixtures of the line's symbol are opened. Navigation from
// a summary line never reports an error.
void followSummaryLine(Workspace& ws, int table, int row, ViewMode mode, int entryColumn, int symbolColumn,
                       int pickupColumn, void (*showSummary)(Workspace&)) {
    const Table& t = ws.grid(table);
    try {
        showPickupEntry(ws, mode, toInt(t.cell(entryColumn, row)));
        if (pickupColumn >= 0) {
            openSummaryEntry(ws, pickupColumn);
            showSummary(ws);
        } else {
            openFixtures(ws, t.cell(symbolColumn, row));
            ws.look(table).topRow = row;
        }
    } catch (...) {
    }
    ws.ui->tablesChanged();
}

}  // namespace

void mainwindow::placeSummaryDoubleClicked(Workspace& ws) {
    const int col = ws.releaseCol[5], row = ws.chosenRow[5];
    if (col == ps::no || ws.viewMode != ViewMode::Place) return;
    const int pickupColumn = col == ps::place      ? pk::place
                             : col == ps::symbol   ? pk::symbol
                             : col == ps::quantity ? pk::quantity
                                                   : -1;
    // The line carries the entry number of its first entry.
    followSummaryLine(ws, kPlaceTable, row, ViewMode::Place, ps::entry_no, ps::symbol, pickupColumn,
                      &showPlaceSummary);
}

void mainwindow::panelTableDoubleClicked(Workspace& ws) {
    const int col = ws.releaseCol[4], row = ws.chosenRow[4];
    if (ws.viewMode == ViewMode::Circuit) {
        if (col != cc::circuit_name) return;
        // The circuit-name mode is chosen by takeoffCol; the clicked pickup column comes back after,
        // or the next "入力" would open the circuit-name panel again.
        if (ws.panelTable.emptyAt(cc::no, row)) return;
        const int oldUx2 = ws.releaseCol[2];
        ws.releaseCol[2] = pk::circuit_name;
        const int top = ws.look(4).topRow;
        ws.entryForm->openedRow = 0;
        ws.ui->showEntryForm();
        ws.releaseCol[2] = oldUx2;
        nameCircuits(ws);
        showCircuitCheck(ws);
        ws.look(4).topRow = top;
        ws.ui->tablesChanged();
        return;
    }
    if (col == pl::no || ws.viewMode != ViewMode::Panel) return;
    // The take-off column behind each column no..remote_name; -1 where there is none.
    static constexpr int kPickupColumn[pl::remote_name + 1] = {-1,
                                                               pk::tr_type,
                                                               pk::panel_name,
                                                               pk::circuit_no,
                                                               pk::circuit_type,
                                                               pk::voltage,
                                                               pk::symbol,
                                                               pk::place,
                                                               pk::load_type,
                                                               -1,
                                                               pk::quantity,
                                                               -1,
                                                               -1,
                                                               -1,
                                                               pk::remote_name};
    const int pickupColumn = col >= 0 && col <= pl::remote_name ? kPickupColumn[col] : -1;
    // The panel lines carry the entry number of their entry.
    followSummaryLine(ws, kPanelTable, row, ViewMode::Panel, pl::entry_no, pl::symbol, pickupColumn,
                      &showPanelList);
}

namespace check {

void showWarningEntry(Workspace& ws, const Warning& warning) {
    Table& t = ws.takeoff;
    if (warning.row < 1 || warning.row > ws.takeoffCount) return;
    // The entry as it stands now; showing the pickup view may order the take-off anew, which
    // moves whole rows and renumbers column 0.
    const std::vector<CellId> entry = t.rowIds(warning.row);
    auto holdsEntry = [&](int r) {
        for (int c = 1; c < t.colCount(); ++c)
            if (t.id(c, r) != entry[std::size_t(c)]) return false;
        return true;
    };
    closeRegistryView(ws);
    if (ws.marker != Marker::Takeoff) mainwindow::showTakeoff(ws);
    int row = warning.row;
    if (!holdsEntry(row)) {
        for (int r = 1; r <= ws.takeoffCount; ++r)
            if (holdsEntry(r)) {
                row = r;
                break;
            }
    }
    showRow(ws, 2, row);
    ws.releaseCol[2] = 1;
}

}  // namespace check

}  // namespace vantrel
