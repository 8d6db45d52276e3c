/*
 * Drives the main window's views over one Workspace: start-up, switching between the registry, the
 * take-off and the four summaries, and opening, saving and closing projects. Each summary command
 * saves the order caption, sorts the take-off by the automatic key, builds its table, puts the
 * caption back and sets takeoffReturn, so the next showTakeoff only restores the caption's order
 * instead of stepping it. showView and filterChosen re-run the command that viewMode or marker
 * names. Feeder conditions are read or written only after the project file itself succeeded.
 */
#include "window/views.h"

#include <numeric>

#include "entry/entryformmodel.h"
#include "entry/refresh.h"
#include "entry/rowedit.h"
#include "model/errors.h"
#include "model/stringpool.h"
#include "registry/fixtureformmodel.h"
#include "registry/refresh.h"
#include "storage/projectfile.h"
#include "summary/ordering.h"
#include "summary/steps.h"
#include "window/feederwork.h"
#include "window/navigation.h"
#include "window/workspace.h"

namespace vantrel {

namespace {

// Only tables 3, 4 and 5; each caller decides which of tables 1 and 2 stays visible.
void hideSummaryTables(Workspace& ws) {
    ws.look(3).visible = false;
    ws.look(4).visible = false;
    ws.look(5).visible = false;
}

// Inclusive at both ends: first 0, last 2 adds the widths of columns 0, 1 and 2.
int sumWidths(const TableLook& t, int first, int last) {
    return std::accumulate(t.colWidths.begin() + first, t.colWidths.begin() + last + 1, 0);
}

// The summary views order the take-off by the automatic key; the caption comes back after.
void saveOrderCaption(Workspace& ws) {
    ws.keptOrderCaption = ws.orderCaption;
    ws.orderCaption = std::string(kOrderAuto);
}

// inputEnabled stays false until showTakeoff or toggleRegistryView sets it again.
void restoreOrderCaption(Workspace& ws) {
    ws.orderCaption = ws.keptOrderCaption;
    ws.inputEnabled = false;
}

// The summaries count an unknown total VA as 0; a summary the user asked for says so.
// Not while the export runs its summaries once per load type.
void reportUnknownVa(Workspace& ws) {
    // The circuit check runs the panel load list with the flag on, so the count is reported once,
    // by the circuit check itself after the flag is cleared.
    if (ws.progressVisible || ws.circuitCheckRunning == CircuitCheckFlag::On) return;
    const CellId unknown = intern(kUnknownVa);
    int n = 0;
    for (int r = 1; r <= ws.takeoffCount; ++r)
        if (ws.takeoff.id(pk::total_va, r) == unknown) ++n;
    if (n > 0)
        ws.ui->message("合計容量(VA)が「" + std::string(kUnknownVa) + "」の負荷が " + std::to_string(n) +
                       " 件あります。集計ではその容量を 0 VA として扱っています。");
}

}  // namespace

// Row 0 means no row for all five tables; widths of columns 15 to 25 of the type summary are set
// to 0, which hides them.
void mainwindow::FormCreate(Workspace& ws) {
    ws.registryCount = 0;
    ws.takeoffCount = 0;
    // No row is selected or highlighted before the user chooses one.
    for (int i = 1; i <= 5; ++i) {
        ws.chosenRow[i] = 0;
        ws.highlightRow[i] = 0;
        ws.look(i).currentRow = 0;
    }
    // The copy assumes colWidths already holds at least as many entries as the default width
    // lists.
    std::copy(kRegistryWidths.begin(), kRegistryWidths.end(), ws.look(1).colWidths.begin());
    std::copy(kPickupWidths.begin(), kPickupWidths.end(), ws.look(2).colWidths.begin());
    for (int c = 15; c <= 25; ++c) ws.look(3).colWidths[c] = 0;
}

// Both models take the Workspace, which owns them; they must exist before FormActivate reads
// files.
void createForms(Workspace& ws) {
    ws.makeFixtureForm();
    ws.makeEntryForm();
}

// The program folder keeps its trailing slash: "/opt/app/run" gives "/opt/app/", and a path
// without a slash gives "./". The standard registry is read first and a failure there returns
// false before any project is tried.
bool mainwindow::FormActivate(Workspace& ws, const std::string& executablePath,
                              const std::string& projectPath, const std::string& registryPath) {
    ws.programFile = executablePath;
    const auto slash = executablePath.find_last_of('/');
    ws.programFolder = slash == std::string::npos ? std::string("./") : executablePath.substr(0, slash + 1);
    ws.standardRegistryFile = registryPath.empty() ? ws.programFolder + "KIJYUNDATA.qmr" : registryPath;
    ws.fileName = ws.standardRegistryFile;
    ws.viewMode = ViewMode::Pickup;
    readFeederTables(ws);
    if (!openProject(ws, ws.fileName)) return false;
    // Cleared after the standard registry is read, so that file is never taken for the user's
    // project file.
    ws.projectFile.clear();
    if (!projectPath.empty()) return openProject(ws, projectPath);
    return true;
}

void mainwindow::toggleRegistryView(Workspace& ws) {
    hideSummaryTables(ws);
    ws.inputEnabled = true;
    // The caption is the state: "器具登録" means the registry is closed, so this branch opens it.
    if (ws.registryButtonCaption == "器具登録") {
        ws.look(1).visible = true;
        ws.registryButtonCaption = "閉じる";
        ws.marker = Marker::Registry;
        ws.registryBarVisible = true;
        ws.look(2).visible = false;
        return;
    }
    // Closing: the symbol list and registry numbers are rebuilt from the registry, which may have
    // been edited while it was open.
    ws.look(1).visible = false;
    ws.registryButtonCaption = "器具登録";
    ws.look(2).visible = true;
    ws.marker = Marker::Takeoff;
    refillSymbolList(ws);
    ws.registryBarVisible = false;
    refreshRegistryNumbers(ws);
    // Every view is shown again, the load-type summary and the circuit check too: the
    // take-off is never left on top in the order a summary put it in.
    showView(ws);
}

void mainwindow::loadProject(Workspace& ws) {
    StringPool& pool = StringPool::instance();
    // Counted before reading. E.g. 100 texts before and 700 after gives 800 >= 700 and the pool is
    // swept; 100 before and 900 after gives 800 < 900 and the sweep is skipped.
    const std::size_t textsBefore = pool.size();
    readProjectFile(ws.doc);
    // Forcing "閉じる" makes toggleRegistryView take its closing branch, so reading always ends with
    // the registry closed and the current view rebuilt.
    ws.registryButtonCaption = "閉じる";
    toggleRegistryView(ws);
    refillDivisionFilter(ws);
    refreshOrdinals(ws);
    // The follow-up steps only bring derived columns in line with what was read.
    ws.doc.markOpened();
    // The texts of the project before are no longer held by any table. Looking for them
    // takes a pass over every table: worth it unless they are few beside the new project's.
    if (textsBefore * 8 >= pool.size()) pool.releaseUnused();
}

void refillSymbolList(Workspace& ws) {
    ws.symbolList.clear();
    for (int r = 1; r <= ws.registryCount; ++r)
        ws.symbolList.push_back(ws.registryTable.cell(reg::symbol, r));
}

void showView(Workspace& ws) {
    // A viewMode outside these five does nothing.
    switch (ws.viewMode) {
        case ViewMode::Pickup:
            mainwindow::showTakeoff(ws);
            break;
        case ViewMode::Place:
            mainwindow::showPlaceSummary(ws);
            break;
        case ViewMode::Panel:
            mainwindow::showPanelList(ws);
            break;
        case ViewMode::Circuit:
            mainwindow::showCircuitCheck(ws);
            break;
        case ViewMode::Type:
            mainwindow::showTypeSummary(ws);
            break;
        default:
            break;
    }
}

void mainwindow::showTakeoff(Workspace& ws) {
    ws.optionsGroupVisible = true;
    ws.look(2).visible = true;
    hideSummaryTables(ws);
    ws.typeFilter.text = "負荷種別";
    ws.divisionFilter.text = "区分";
    ws.typeFilter.enabled = false;
    ws.divisionFilter.enabled = false;
    ws.inputEnabled = true;
    ws.marker = Marker::Takeoff;
    ws.viewMode = ViewMode::Pickup;
    // Only the first call after a summary takes this branch, since the flag is cleared here.
    if (ws.takeoffReturn == ReturnFlag::FromSummary) {
        // Back from a summary: the order stays, but the rows come back into the order the
        // caption names, not the one the summary left them in.
        ws.takeoffReturn = ReturnFlag::None;
        if (ws.orderCaption == kOrderInput)
            restoreInputOrder(ws);
        else
            orderTakeoff(ws);
        return;
    }
    // Otherwise each call steps the caption automatic → place → input → automatic and orders the
    // rows as the new caption names.
    if (ws.orderCaption == kOrderAuto) {
        ws.orderCaption = std::string(kOrderPlace);
        orderTakeoff(ws);
    } else if (ws.orderCaption == kOrderPlace) {
        ws.orderCaption = std::string(kOrderInput);
        restoreInputOrder(ws);
        // In input order every entry number is rewritten to its row: rows 1..takeoffCount get
        // "1".."takeoffCount".
        for (int r = 1; r <= ws.takeoffCount; ++r) ws.takeoff.setCell(pk::entry_no, r, std::to_string(r));
    } else {
        ws.orderCaption = std::string(kOrderAuto);
        orderTakeoff(ws);
    }
}

// Sorting runs between saving and restoring the caption, so the pickup caption never changes here;
// three columns are hidden by zero width.
void mainwindow::showTypeSummary(Workspace& ws) {
    saveOrderCaption(ws);
    ws.takeoffReturn = ReturnFlag::FromSummary;
    ws.typeFilter.enabled = true;
    ws.divisionFilter.enabled = true;
    ws.optionsGroupVisible = false;
    ws.look(3).topRow = 1;
    ws.marker = Marker::TypeSummary;
    ws.look(3).textColor = 0x008000;
    ws.look(3).colWidths[13] = 0;
    ws.look(3).colWidths[ts::division] = 0;
    ws.look(3).colWidths[kRestColumn] = 0;
    ws.viewMode = ViewMode::Type;
    orderTakeoff(ws);
    buildTypeSummary(ws);
    restoreOrderCaption(ws);
    reportUnknownVa(ws);
}

// Place lines come from the take-off after it is sorted by the automatic key; they are copied,
// then merged, then ordered.
void mainwindow::showPlaceSummary(Workspace& ws) {
    ws.takeoffReturn = ReturnFlag::FromSummary;
    saveOrderCaption(ws);
    ws.typeFilter.enabled = true;
    ws.divisionFilter.enabled = true;
    ws.optionsGroupVisible = false;
    ws.look(5).topRow = 1;
    ws.marker = Marker::PlaceSummary;
    ws.viewMode = ViewMode::Place;
    ws.look(5).textColor = 0x800000;
    orderTakeoff(ws);
    copyPlaceLines(ws);
    mergePlaceLines(ws);
    orderPlaceLines(ws);
    restoreOrderCaption(ws);
    reportUnknownVa(ws);
}

void mainwindow::showPanelList(Workspace& ws) {
    // Both work tables get as many rows as the take-off before the work rows are built.
    ws.typeTable.setRowCount(ws.takeoff.rowCount());
    ws.panelTable.setRowCount(ws.takeoff.rowCount());
    ws.look(3).visible = false;
    ws.divisionFilter.text = "区分";
    saveOrderCaption(ws);
    ws.optionsGroupVisible = false;
    ws.look(4).topRow = 1;
    // While the circuit check runs this, the marker and type filter are left for showCircuitCheck
    // to set.
    if (ws.circuitCheckRunning == CircuitCheckFlag::Off) {
        ws.marker = Marker::PanelList;
        ws.typeFilter.enabled = true;
    }
    ws.divisionFilter.enabled = false;
    ws.viewMode = ViewMode::Panel;
    ws.look(4).textColor = 0x800080;
    setPanelWorkLayout(ws);
    ws.look(4).visible = true;
    ws.look(5).visible = false;
    orderTakeoff(ws);
    buildPanelWorkRows(ws);
    groupPanels(ws);
    namePanelsAndTrs(ws);
    addPanelTotals(ws);
    checkCircuitVoltages(ws);
    restoreOrderCaption(ws);
    reportUnknownVa(ws);
}

// Builds on the panel load list: runs it with the flag on, then merges circuits and regroups,
// totals and rates them over the same work rows.
void mainwindow::showCircuitCheck(Workspace& ws) {
    // Needs at least one item in the type filter.
    ws.typeFilter.text = ws.typeFilter.items.front();
    ws.typeFilter.enabled = false;
    ws.optionsGroupVisible = false;
    ws.look(4).topRow = 1;
    {
        // The flag must not stay set when the panel load list stops on an error, or every
        // later panel load list would leave the marker behind.
        struct FlagGuard {
            CircuitCheckFlag& flag;
            // Runs when the block is left, by return or by exception, so the flag is always
            // cleared.
            ~FlagGuard() { flag = CircuitCheckFlag::Off; }
        } guard{ws.circuitCheckRunning};
        ws.circuitCheckRunning = CircuitCheckFlag::On;
        showPanelList(ws);
    }
    ws.fitRestWidth(ws.typeTable);
    ws.look(4).textColor = 0x0000FF;
    ws.marker = Marker::CircuitCheck;
    mergeCircuits(ws);
    orderWorkRows(ws);
    groupPanels(ws);
    namePanelsAndTrs(ws);
    addPanelTotals(ws);
    rateCircuits(ws);
    ws.viewMode = ViewMode::Circuit;
    ws.inputEnabled = false;
    reportUnknownVa(ws);
}

// Each command leaves the marker at its own value, so at most one of the four runs.
void filterChosen(Workspace& ws) {
    if (ws.marker == Marker::TypeSummary) mainwindow::showTypeSummary(ws);
    if (ws.marker == Marker::PlaceSummary) mainwindow::showPlaceSummary(ws);
    if (ws.marker == Marker::PanelList) mainwindow::showPanelList(ws);
    if (ws.marker == Marker::CircuitCheck) mainwindow::showCircuitCheck(ws);
}

void mainwindow::inputNewRow(Workspace& ws) {
    if (ws.look(1).visible) {
        // One past the last used row opens the form on a new fixture.
        ws.chosenRow[1] = ws.registryCount + 1;
        openRegistryRow(ws);
    } else if (ws.look(2).visible) {
        const int entries = ws.takeoffCount;
        ws.chosenRow[2] = ws.takeoffCount + 1;
        openTakeoffRow(ws);
        nameCircuits(ws);
        refillDivisionFilter(ws);
        // The new entry's TR, panel and place numbers, or the panel views miss it.
        refreshOrdinals(ws);
        // The entry just registered is selected; it is also brought into sight.
        if (ws.takeoffCount > entries) keepRowInSight(ws, 2, ws.takeoffCount);
    }
    ws.ui->tablesChanged();
}

void mainwindow::toggleAllColumns(Workspace& ws) {
    // Pairwise with widths: column 10 gets 120, column 11 gets 75, and so on for all ten.
    static constexpr int cols[] = {10, 11, 13, 14, 15, 16, 17, 18, 19, 20};
    static constexpr int widths[] = {120, 75, 60, 63, 60, 60, 80, 80, 100, 80};
    for (int i = 0; i < 10; ++i) ws.look(2).colWidths[cols[i]] = ws.showAllColumns ? widths[i] : 0;
}

void resizeTables(Workspace& ws, int clientWidth, int clientHeight) {
    const bool tick = clientWidth > 1562;
    // Only when the width crosses the threshold are these columns overwritten; otherwise their
    // widths are left as they are.
    if (tick != ws.showAllColumns) {
        ws.showAllColumns = tick;
        mainwindow::toggleAllColumns(ws);
    }
    ws.tableHeight = clientHeight - 36 - 3;
    ws.tableWidth = clientWidth - 50;
    // The filler column takes whatever the table width leaves after columns 0..load_type, never
    // below 0.
    ws.look(1).colWidths[reg::filler] =
        std::max(0, ws.tableWidth - sumWidths(ws.look(1), 0, reg::load_type) - 33);
    ws.fitRestWidth(ws.typeTable);
    ws.fitRestWidth(ws.panelTable);
}

void closeRegistryView(Workspace& ws) {
    // The caption "閉じる" means the registry is open.
    if (ws.registryButtonCaption == "閉じる") mainwindow::toggleRegistryView(ws);
}

void prepareSave(Workspace& ws) {
    closeRegistryView(ws);
    // Also right after a summary the file gets the take-off in input order.
    ws.takeoffReturn = ReturnFlag::None;
    // With the flag cleared, the place-order caption steps to input order and renumbers the
    // entries, whatever view was on screen.
    ws.orderCaption = std::string(kOrderPlace);
    mainwindow::showTakeoff(ws);
}

std::string withKdtExtension(const std::string& path) {
    // "plan" becomes "plan.kdt"; "plan.kdt" is returned as it is.
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "kdt") == 0) return path;
    return path + ".kdt";
}

bool openProject(Workspace& ws, const std::string& path) {
    // Set first because loadProject reads ws.fileName; on failure fileName stays at the new path
    // while projectFile keeps the old one.
    ws.fileName = path;
    try {
        mainwindow::loadProject(ws);
    } catch (const std::exception& e) {
        ws.ui->message(e.what());
        ws.ui->tablesChanged();
        return false;
    }
    readFeederConditions(ws, path);
    ws.projectFile = path;
    ws.ui->tablesChanged();
    return true;
}

bool saveProject(Workspace& ws, const std::string& path) {
    try {
        writeProject(ws.doc, path);
    } catch (const std::exception& e) {
        ws.ui->message(e.what());
        return false;
    }
    // Marked saved only after the write succeeded, so a failed write leaves modified set.
    ws.doc.markSaved();
    writeFeederConditions(ws, path);
    ws.projectFile = path;
    return true;
}

bool mayLetChangesGo(Workspace& ws, const std::function<bool()>& save) {
    if (!ws.modified) return true;
    switch (
        ws.ui->askUnsaved("「" + projectTitle(ws) + "」には保存されていない変更があります。保存しますか？")) {
        case UnsavedChoice::Save:
            // modified is checked again: a save that returns true but leaves changes still stops
            // the command.
            return save() && !ws.modified;
        case UnsavedChoice::Discard:
            return true;
        case UnsavedChoice::Cancel:
            break;
    }
    return false;
}

std::string projectTitle(const Workspace& ws) {
    if (ws.projectFile.empty()) return "無題";
    const auto slash = ws.projectFile.find_last_of('/');
    // "/data/plan.kdt" gives "plan.kdt".
    return slash == std::string::npos ? ws.projectFile : ws.projectFile.substr(slash + 1);
}

void mainwindow::saveStandardRegistry(Workspace& ws) {
    if (!ws.ui->confirm("器具登録データーを基準値として保存しますか？")) return;
    try {
        // Writes to the path FormActivate chose; a failure is only shown, nothing else changes.
        writeStandard(ws.doc, ws.standardRegistryFile);
    } catch (const std::exception& e) {
        ws.ui->message(e.what());
    }
}

bool mainwindow::FormCloseQuery(Workspace& ws) {
    if (!ws.modified) return true;
    // Unlike mayLetChangesGo, no save is offered here: only discard or stay.
    return ws.ui->confirm("保存されていない変更があります。変更を破棄して終了しますか？");
}

}  // namespace vantrel
