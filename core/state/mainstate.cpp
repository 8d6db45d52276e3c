#include "state/mainstate.h"

#include <algorithm>
#include <numeric>

#include "model/columns.h"

namespace vantrel {

MainState::MainState() : ui(&defaultUi_) {
    ComboBox1.text = "負荷種別";
    for (auto item : kLoadTypeFilterItems) ComboBox1.items.emplace_back(item);
    ComboBox2.text = "区分";
    ComboBox2.items = {"全て"};
    for (int n = 1; n <= 5; ++n) look(n).colWidths.assign(grid(n).colCount(), 64);
    look(2).visible = true;
    StringGrid1.name = "器具登録表";
    StringGrid2.name = "拾出表";
    StringGrid3.name = "種別集計表";
    StringGrid4.name = "盤負荷表";
    StringGrid5.name = "場所別集計表";
}

void MainState::setUi(UiHooks* hooks) { ui = hooks ? hooks : &defaultUi_; }

Table& MainState::grid(int n) {
    switch (n) {
        case kRegistryTable:
            return StringGrid1;
        case kPickupTable:
            return StringGrid2;
        case kTypeTable:
            return StringGrid3;
        case kPanelTable:
            return StringGrid4;
        default:
            return StringGrid5;
    }
}

int MainState::restWidth(const Table& t) const {
    const int used =
        std::accumulate(look(t).colWidths.begin(), look(t).colWidths.begin() + (kRestColumn - 1), 0);
    // The panel table's column 16 holds the remarks and the breaker and phase warnings: it
    // keeps room for them on a narrow window, and the table scrolls.
    const int minimum = &t == &StringGrid4 ? kRemarksMinWidth : 0;
    return std::max(minimum, tableWidth - used - 40);
}

int MainState::numberOf(const Table& t) const {
    for (int n = 1; n < 5; ++n)
        if (&t == &grid(n)) return n;
    return 5;
}

const Table& MainState::grid(int n) const { return const_cast<MainState*>(this)->grid(n); }

int MainState::count(int n) const { return const_cast<MainState*>(this)->count(n); }

int& MainState::count(int n) {
    switch (n) {
        case kRegistryTable:
            return st1_count;
        case kPickupTable:
            return st2_count;
        case kTypeTable:
            return st3_count;
        case kPanelTable:
            return st4_count;
        default:
            return st5_count;
    }
}

}  // namespace vantrel
