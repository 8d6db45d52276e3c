#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/project.h"
#include "model/columns.h"
#include "model/table.h"

namespace vantrel {

namespace entry {
class Form4Model;
}
namespace registry {
class Form2Model;
}

// What the core needs from whoever shows it: questions, messages, the beep and the modal
// forms. The windows implement it; the command-line front end answers every question Yes.
class UiHooks {
public:
    virtual ~UiHooks() = default;
    // A warning dialog with Yes and No; true on Yes.
    virtual bool confirm(const std::string& text) {
        (void)text;
        return true;
    }
    // An information or error message box.
    virtual void message(const std::string& text) { (void)text; }
    virtual void beep() {}
    // Shows the fixture registration form (TForm2) modally; returns when it is closed.
    virtual void showForm2() {}
    // Shows the load input form (TForm4) modally; returns when it is closed.
    virtual void showForm4() {}
    // The export progress: sheet `done` of `total` written.
    virtual void progress(int done, int total) {
        (void)done;
        (void)total;
    }
    // Within the export: `done` of `total` rows of sheet `sheet` written, told every few
    // thousand rows. Returning false stops the export: the user cancelled it.
    virtual bool exportRows(int sheet, int done, int total) {
        (void)sheet;
        (void)done;
        (void)total;
        return true;
    }
    // Everything the tables changed: the windows refresh their views.
    virtual void tablesChanged() {}
};

// The button that the yellow marker Panel3 stands behind: which view is on screen.
enum class Marker { Button1, Button4, Button7, Button22, Button12, Button16 };

// The table the marked view shows: 1 registry, 2 take-off, 3 load-type summary, 4 panel load
// list and circuit check, 5 place summary.
constexpr int tableOf(Marker marker) {
    switch (marker) {
        case Marker::Button1:
            return 1;
        case Marker::Button7:
            return 3;
        case Marker::Button22:
            return 5;
        case Marker::Button12:
        case Marker::Button16:
            return 4;
        default:
            return 2;
    }
}

// A combo box of the top bar: its text, its items and whether it can be used.
struct Combo {
    std::string text;
    std::vector<std::string> items;
    bool enabled = false;
};

// The main window (TForm1) without its widgets: the five tables, their counters and every
// state value its commands share. The windows show it and forward events to the commands
// that operate on it; the command-line front end drives it the same way.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The project: what a file holds. The names below are the window's names for its parts.
    Project doc;
    // Undo and redo of the changes to the project.
    History history;

    // The five tables.
    Table& StringGrid1 = doc.registry;  // registry
    Table& StringGrid2 = doc.takeoff;   // pickup (take-off)
    Table StringGrid3{26, 50};          // type summary, and work table of the panel views
    Table StringGrid4{26, 50};          // panel table
    Table StringGrid5{26, 50};          // place summary
    int& st1_count = doc.registryCount;
    int& st2_count = doc.takeoffCount;
    int st3_count = 0, st4_count = 0, st5_count = 0;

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
    int sousa = 0;
    std::string Button1Caption = "器具登録";
    std::string Button4Caption = std::string(kOrderAuto);
    int Button4Tag = 0;   // return flag
    int Button16Tag = 0;  // circuit-check flag
    std::string kari4;
    Marker marker = Marker::Button4;
    Combo ComboBox1;  // load-type filter
    Combo ComboBox2;  // division filter
    bool GroupBox1Visible = true;
    bool CheckBox1Checked = false;
    bool Button37Enabled = true;
    bool Panel2Visible = false;                // registry bar
    bool Panel8Visible = false;                // export progress panel
    int tableWidth = 1512, tableHeight = 641;  // size of the table area, set by resizing

    // Selection state of each table, index 1..5; index 0 unused. uyN is the selected row the
    // row commands act on, porowN the row drawn highlighted; both 0 until a row is chosen.
    int nx[6] = {}, ny[6] = {}, ux[6] = {}, uy[6] = {}, porow[6] = {};
    int olduy1 = 0, olduy2 = 0;

    int kousin = 0;            // registry row last registered
    std::string st401, st402;  // transformer handed to the TR propagation

    // Anything changed since the last read or save (set through doc.markChanged()).
    bool& modified = doc.modified;

    // The modal forms' state, created in window order at start-up.
    std::unique_ptr<registry::Form2Model> form2;
    std::unique_ptr<entry::Form4Model> form4;

    UiHooks* ui;  // never null
    void setUi(UiHooks* hooks);

    // The width that column 16 of a summary table takes: what the table width leaves after
    // columns 0..14, less 40, and never below 0; in the panel table never below
    // kRemarksMinWidth, the room its longest warning needs.
    static constexpr int kRemarksMinWidth = 300;
    int restWidth(const Table& t) const;

    // Table by number 1..5.

    Table& grid(int n);
    const Table& grid(int n) const;
    int& count(int n);
    int count(int n) const;

private:
    UiHooks defaultUi_;
};

}  // namespace vantrel
