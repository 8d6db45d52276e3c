#include "output/clipboard.h"

#include <algorithm>

#include "state/mainstate.h"

namespace vantrel {

namespace {

// Which table a copy reads, its columns in order, and whether the last column is followed
// by a tab too (the summary tables) or not (the registry and pickup tables).
struct CopyRule {
    int table = 0;  // 1..5; 0 copies nothing
    std::vector<int> columns;
    bool tabAfterLast = false;
};

std::vector<int> range(int first, int last) {
    std::vector<int> cols;
    for (int c = first; c <= last; ++c) cols.push_back(c);
    return cols;
}

std::string copyText(const MainState& ws, const CopyRule& rule, bool all) {
    if (rule.table == 0) return {};
    const Table& t = ws.grid(rule.table);
    int first = std::min(ws.pressRow[rule.table], ws.chosenRow[rule.table]);
    int last = std::max(ws.pressRow[rule.table], ws.chosenRow[rule.table]);
    if (all) first = 0, last = ws.count(rule.table);
    // A press outside the cells records row -1: there is no row there to copy.
    first = std::max(first, 0);
    std::string out;
    for (int r = first; r <= last; ++r) {
        for (std::size_t i = 0; i < rule.columns.size(); ++i) {
            out += t.cell(rule.columns[i], r);
            if (rule.tabAfterLast || i + 1 < rule.columns.size()) out += '\t';
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string N23Text(const MainState& ws, bool all) {
    CopyRule rule;
    if (ws.marker == Marker::Registry) {
        rule = {1, range(0, 10), false};
    } else if (ws.marker == Marker::Takeoff) {
        rule.table = 2;
        rule.columns = ws.showAllColumns ? range(0, 20) : range(0, 9);
        if (!ws.showAllColumns) rule.columns.push_back(12);
        for (int c : {24, 25, 27, 31}) rule.columns.push_back(c);
    }
    return copyText(ws, rule, all);
}

std::string N21Text(const MainState& ws, bool all) {
    CopyRule rule;
    if (ws.marker == Marker::TypeSummary)
        rule = {3, range(ts::no, ts::compressed_amount), true};
    else if (ws.marker == Marker::PanelList || ws.marker == Marker::CircuitCheck)
        rule = {4, range(pl::no, pl::remote_name), true};
    else if (ws.marker == Marker::PlaceSummary)
        rule = {5, range(ps::no, ps::spare13), true};
    return copyText(ws, rule, all);
}

}  // namespace vantrel
