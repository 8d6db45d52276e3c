#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/columns.h"

namespace vantrel {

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

// How one table is shown: its column widths, the first visible row, the row of the cursor,
// whether it is on screen and the colour of its header texts. The steps set it with the
// cells; the windows draw it.
struct TableLook {
    std::vector<int> colWidths;  // pixels; 0 hides the column
    int topRow = 1;              // first visible data row
    int currentRow = 1;          // row of the cursor
    bool visible = false;
    unsigned textColor = 0x000000;  // 0xRRGGBB
};

// What the main window shows and how: the view mode, the captions and flags of the top bar,
// the filters and the size of the table area. The windows draw it; the commands set it.
struct ViewState {
    int sousa = 0;
    std::string Button1Caption = "器具登録";
    std::string Button4Caption = std::string(kOrderAuto);
    Marker marker = Marker::Button4;
    Combo ComboBox1;  // load-type filter
    Combo ComboBox2;  // division filter
    bool GroupBox1Visible = true;
    bool CheckBox1Checked = false;
    bool Button37Enabled = true;
    bool Panel2Visible = false;                // registry bar
    bool Panel8Visible = false;                // export progress panel
    int tableWidth = 1512, tableHeight = 641;  // size of the table area, set by resizing
    // How each table is shown, index 1..5 as the tables are numbered; index 0 unused.
    std::array<TableLook, 6> tables;
};

}  // namespace vantrel
