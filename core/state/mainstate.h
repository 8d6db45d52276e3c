#pragma once

#include <string>
#include <vector>

#include "document/history.h"
#include "document/project.h"
#include "model/columns.h"
#include "model/table.h"
#include "state/scratch.h"
#include "state/selection.h"
#include "state/uihooks.h"
#include "state/viewstate.h"

namespace vantrel {

namespace entry {
class EntryFormModel;
}
namespace registry {
class FixtureFormModel;
}

// The three tables the views fill from the take-off, with their counters.
struct WorkTables {
    Table typeTable{26, 50};   // type summary, and work table of the panel views
    Table panelTable{26, 50};  // panel table
    Table placeTable{26, 50};  // place summary
    int typeCount = 0, panelCount = 0, placeCount = 0;
};

// The main window's state without its commands: the project, its history, the view state,
// the selection, the work tables and the values steps hand on. The rules of the program
// operate on it; the window's `Workspace` adds the modal forms. The window's names for each
// part stay as references (`ws.takeoff` is `ws.doc.takeoff`, `ws.viewMode` is
// `ws.view.viewMode`, `ws.chosenRow[2]` is `ws.sel.chosenRow[2]`).
class MainState {
public:
    MainState();
    MainState(const MainState&) = delete;
    MainState& operator=(const MainState&) = delete;

    // The project: what a file holds.
    Project doc;
    // Undo and redo of the changes to the project.
    History history;
    ViewState view;
    Selection sel;
    WorkTables work;
    Scratch scratch;

    // The five tables.
    Table& registryTable = doc.registry;  // registry
    Table& takeoff = doc.takeoff;         // pickup (take-off)
    Table& typeTable = work.typeTable;    // type summary, and work table of the panel views
    Table& panelTable = work.panelTable;  // panel table
    Table& placeTable = work.placeTable;  // place summary
    int& registryCount = doc.registryCount;
    int& takeoffCount = doc.takeoffCount;
    int& typeCount = work.typeCount;
    int& panelCount = work.panelCount;
    int& placeCount = work.placeCount;

    // Pick lists of the load input form; project data, saved with the tables.
    std::vector<std::string>& panelList = doc.panelList;        // the entry form's "盤名称" list
    std::vector<std::string>& trList = doc.trList;              // the entry form's "TR No." list
    std::vector<std::string>& placeList = doc.placeList;        // EntryForm.divisionFilter "場所"
    std::vector<std::string>& divisionList = doc.divisionList;  // the entry form's "区分" list
    // Symbol list of the load input form, refilled from the registry.
    std::vector<std::string> symbolList;

    // Files: the program, its folder, the standard registry file, and the project's file.
    std::string programFile, programFolder, standardRegistryFile;
    std::string& fileName = doc.fileName;

    // View state.
    ViewMode& viewMode = view.viewMode;
    std::string& registryButtonCaption = view.registryButtonCaption;
    std::string& orderCaption = view.orderCaption;
    Marker& marker = view.marker;
    Combo& typeFilter = view.typeFilter;
    Combo& divisionFilter = view.divisionFilter;
    bool& optionsGroupVisible = view.optionsGroupVisible;
    bool& showAllColumns = view.showAllColumns;
    bool& inputEnabled = view.inputEnabled;
    bool& registryBarVisible = view.registryBarVisible;
    bool& progressVisible = view.progressVisible;
    int& tableWidth = view.tableWidth;
    int& tableHeight = view.tableHeight;

    // Selection.
    int (&pressCol)[6] = sel.pressCol;
    int (&pressRow)[6] = sel.pressRow;
    int (&releaseCol)[6] = sel.releaseCol;
    int (&chosenRow)[6] = sel.chosenRow;
    int (&highlightRow)[6] = sel.highlightRow;
    int& rememberedRegistryRow = sel.rememberedRegistryRow;
    int& rememberedTakeoffRow = sel.rememberedTakeoffRow;

    // Values steps hand on.
    ReturnFlag& takeoffReturn = scratch.takeoffReturn;
    CircuitCheckFlag& circuitCheckRunning = scratch.circuitCheckRunning;
    std::string& keptOrderCaption = scratch.keptOrderCaption;
    int& lastRegisteredRow = scratch.lastRegisteredRow;
    std::string& presetTrOrdinal = scratch.presetTrOrdinal;
    std::string& presetTr = scratch.presetTr;

    // Anything changed since the last read or save (set through doc.markChanged()).
    bool& modified = doc.modified;

    // The modal forms' state; the window's Workspace creates and owns them.
    registry::FixtureFormModel* fixtureForm = nullptr;
    entry::EntryFormModel* entryForm = nullptr;

    UiHooks* ui;  // never null
    void setUi(UiHooks* hooks);

    // The width that column 16 of a summary table takes: what the table width leaves after
    // columns 0..14, less 40, and never below 0; in the panel table never below
    // kRemarksMinWidth, the room its longest warning needs.
    static constexpr int kRemarksMinWidth = 300;
    int restWidth(const Table& t) const;
    // Gives column 16 of a summary table its rest width.
    void fitRestWidth(const Table& t) { look(t).colWidths[kRestColumn] = restWidth(t); }

    // How table 1..5, or the table given, is shown.
    TableLook& look(int n) { return view.tables[n]; }
    const TableLook& look(int n) const { return view.tables[n]; }
    TableLook& look(const Table& t) { return view.tables[numberOf(t)]; }
    const TableLook& look(const Table& t) const { return view.tables[numberOf(t)]; }
    // The number 1..5 of one of the five tables.
    int numberOf(const Table& t) const;

    // Table by number 1..5.
    Table& grid(int n);
    const Table& grid(int n) const;
    int& count(int n);
    int count(int n) const;

private:
    UiHooks defaultUi_;
};

}  // namespace vantrel
