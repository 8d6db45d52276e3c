#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/columns.h"

namespace vantrel {

// The button that the yellow marker stands behind: which view is on screen.
enum class Marker { Registry, Takeoff, TypeSummary, PlaceSummary, PanelList, CircuitCheck };

// The five tables by the numbers the window gives them (registryTable..placeTable); the
// selection arrays and the table lookups are indexed by them.
enum TableNo : int {
    kRegistryTable = 1,  // fixtures
    kPickupTable = 2,    // the take-off
    kTypeTable = 3,      // load-type summary, and work table of the panel views
    kPanelTable = 4,     // panel load list and circuit check
    kPlaceTable = 5,     // place summary
};

// The table the marked view shows.
constexpr TableNo tableOf(Marker marker) {
    switch (marker) {
        case Marker::Registry:
            return kRegistryTable;
        case Marker::TypeSummary:
            return kTypeTable;
        case Marker::PlaceSummary:
            return kPlaceTable;
        case Marker::PanelList:
        case Marker::CircuitCheck:
            return kPanelTable;
        default:
            return kPickupTable;
    }
}

// The view mode `viewMode`: which view the take-off order and the double clicks follow.
enum class ViewMode : int { Pickup = 0, Place = 1, Panel = 2, Circuit = 3, Type = 4 };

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
    ViewMode viewMode = ViewMode::Pickup;
    std::string registryButtonCaption = "器具登録";
    std::string orderCaption = std::string(kOrderAuto);
    Marker marker = Marker::Takeoff;
    Combo typeFilter;      // load-type filter
    Combo divisionFilter;  // division filter
    bool optionsGroupVisible = true;
    bool showAllColumns = false;
    bool inputEnabled = true;
    bool registryBarVisible = false;           // registry bar
    bool progressVisible = false;              // export progress panel
    int tableWidth = 1512, tableHeight = 641;  // size of the table area, set by resizing
    // How each table is shown, index 1..5 as the tables are numbered; index 0 unused.
    std::array<TableLook, 6> tables;
};

}  // namespace vantrel
