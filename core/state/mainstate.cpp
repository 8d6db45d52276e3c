/*
 * Sets up the main state's defaults and maps the table numbers 1 to 5 onto the tables, their
 * counters and their looks. Any number other than 1 to 4 gives the place table and its counter.
 */
#include "state/mainstate.h"

#include <algorithm>
#include <numeric>

#include "model/columns.h"

namespace vantrel {

MainState::MainState() : ui(&defaultUi_) {
    typeFilter.text = "負荷種別";
    for (auto item : kLoadTypeFilterItems) typeFilter.items.emplace_back(item);
    divisionFilter.text = "区分";
    divisionFilter.items = {"全て"};
    // Each table starts with every column 64 pixels wide, and only the take-off is shown.
    for (int n = 1; n <= 5; ++n) look(n).colWidths.assign(grid(n).colCount(), 64);
    look(2).visible = true;
    registryTable.name = "器具登録表";
    takeoff.name = "拾出表";
    typeTable.name = "種別集計表";
    panelTable.name = "盤負荷表";
    placeTable.name = "場所別集計表";
}

// A null pointer restores the built-in hooks, which keeps ui never null.
void MainState::setUi(UiHooks* hooks) { ui = hooks ? hooks : &defaultUi_; }

Table& MainState::grid(int n) {
    switch (n) {
        case kRegistryTable:
            return registryTable;
        case kPickupTable:
            return takeoff;
        case kTypeTable:
            return typeTable;
        case kPanelTable:
            return panelTable;
        default:
            return placeTable;
    }
}

int MainState::restWidth(const Table& t) const {
    const int used =
        std::accumulate(look(t).colWidths.begin(), look(t).colWidths.begin() + (kRestColumn - 1), 0);
    // The panel table's column 16 holds the remarks and the breaker and phase warnings: it
    // keeps room for them on a narrow window, and the table scrolls.
    const int minimum = &t == &panelTable ? kRemarksMinWidth : 0;
    // Example: a width of 1512 with 15 columns of 64 used leaves 1512 − 960 − 40 = 512.
    return std::max(minimum, tableWidth - used - 40);
}

int MainState::numberOf(const Table& t) const {
    // Tables are matched by address, so only the member tables match; any other table counts as 5.
    for (int n = 1; n < 5; ++n)
        if (&t == &grid(n)) return n;
    return 5;
}

// The const lookups forward to the non-const ones, which change nothing.
const Table& MainState::grid(int n) const { return const_cast<MainState*>(this)->grid(n); }

int MainState::count(int n) const { return const_cast<MainState*>(this)->count(n); }

int& MainState::count(int n) {
    switch (n) {
        case kRegistryTable:
            return registryCount;
        case kPickupTable:
            return takeoffCount;
        case kTypeTable:
            return typeCount;
        case kPanelTable:
            return panelCount;
        default:
            return placeCount;
    }
}

}  // namespace vantrel
