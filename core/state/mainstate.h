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
class Form4Model;
}
namespace registry {
class Form2Model;
}

// The three tables the views fill from the take-off, with their counters.
struct WorkTables {
    Table StringGrid3{26, 50};  // type summary, and work table of the panel views
    Table StringGrid4{26, 50};  // panel table
    Table StringGrid5{26, 50};  // place summary
    int st3_count = 0, st4_count = 0, st5_count = 0;
};

// The main window's state without its commands: the project, its history, the view state,
// the selection, the work tables and the values steps hand on. The rules of the program
// operate on it; the window's `Workspace` adds the modal forms. The window's names for each
// part stay as references (`ws.StringGrid2` is `ws.doc.takeoff`, `ws.sousa` is
// `ws.view.sousa`, `ws.uy[2]` is `ws.sel.uy[2]`).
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
    Table& StringGrid1 = doc.registry;      // registry
    Table& StringGrid2 = doc.takeoff;       // pickup (take-off)
    Table& StringGrid3 = work.StringGrid3;  // type summary, and work table of the panel views
    Table& StringGrid4 = work.StringGrid4;  // panel table
    Table& StringGrid5 = work.StringGrid5;  // place summary
    int& st1_count = doc.registryCount;
    int& st2_count = doc.takeoffCount;
    int& st3_count = work.st3_count;
    int& st4_count = work.st4_count;
    int& st5_count = work.st5_count;

    // Pick lists of the load input form; project data, saved with the tables.
    std::vector<std::string>& panelList = doc.panelList;        // TForm4.ComboBox4 "盤名称"
    std::vector<std::string>& trList = doc.trList;              // TForm4.ComboBox3 "TR No."
    std::vector<std::string>& placeList = doc.placeList;        // TForm4.ComboBox2 "場所"
    std::vector<std::string>& divisionList = doc.divisionList;  // TForm4.ComboBox5 "区分"
    // Symbol list of the load input form, refilled from the registry.
    std::vector<std::string> symbolList;

    // Files: the program, its folder, the standard registry file, and the project's file.
    std::string strFilename, strFilePath, Filename2;
    std::string& Filename = doc.fileName;

    // View state.
    ViewMode& sousa = view.sousa;
    std::string& Button1Caption = view.Button1Caption;
    std::string& Button4Caption = view.Button4Caption;
    Marker& marker = view.marker;
    Combo& ComboBox1 = view.ComboBox1;
    Combo& ComboBox2 = view.ComboBox2;
    bool& GroupBox1Visible = view.GroupBox1Visible;
    bool& CheckBox1Checked = view.CheckBox1Checked;
    bool& Button37Enabled = view.Button37Enabled;
    bool& Panel2Visible = view.Panel2Visible;
    bool& Panel8Visible = view.Panel8Visible;
    int& tableWidth = view.tableWidth;
    int& tableHeight = view.tableHeight;

    // Selection.
    int (&nx)[6] = sel.nx;
    int (&ny)[6] = sel.ny;
    int (&ux)[6] = sel.ux;
    int (&uy)[6] = sel.uy;
    int (&porow)[6] = sel.porow;
    int& olduy1 = sel.olduy1;
    int& olduy2 = sel.olduy2;

    // Values steps hand on.
    ReturnFlag& Button4Tag = scratch.Button4Tag;
    CircuitCheckFlag& Button16Tag = scratch.Button16Tag;
    std::string& kari4 = scratch.kari4;
    int& kousin = scratch.kousin;
    std::string& st401 = scratch.st401;
    std::string& st402 = scratch.st402;

    // Anything changed since the last read or save (set through doc.markChanged()).
    bool& modified = doc.modified;

    // The modal forms' state; the window's Workspace creates and owns them.
    registry::Form2Model* form2 = nullptr;
    entry::Form4Model* form4 = nullptr;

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
