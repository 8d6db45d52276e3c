#pragma once

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "entry/refresh.h"
#include "model/columns.h"
#include "state/mainstate.h"

namespace vantrel::testing {

// One take-off entry of a small revision: the fields the pairing looks at, the quantity
// the summaries add up, its entry number and its remarks.
struct Entry {
    long long no;
    std::string place, panel, circuit, symbol;
    int quantity = 1;
    std::string phase = "R-S相";
    std::string division = "1F";
    std::string remarks = " ";
};

// The fixtures every revision registers, 100 W each at 1,000 yen.
inline const std::vector<std::string> kSymbols = {"A1", "A2", "B1", "C1"};

inline void fillRevision(MainState& s, const std::vector<Entry>& entries) {
    s.trList = {"TR1"};
    s.panelList = {"L-1", "L-2", "L-3", "P-1"};
    s.placeList = {"事務室", "会議室", "廊下", "倉庫"};
    s.registryTable.setRowCount(int(kSymbols.size()) + 10);
    for (std::size_t k = 0; k < kSymbols.size(); ++k) {
        const int r = int(k) + 1;
        s.registryTable.setRow(r, {std::to_string(r), kSymbols[k], "器具" + kSymbols[k], "M-" + kSymbols[k],
                                   "メーカー", "1000", "100", "100", "50", "500", "照明", " "});
    }
    s.registryCount = int(kSymbols.size());
    Table& t = s.takeoff;
    t.setRowCount(int(entries.size()) + 10);
    int r = 0;
    for (const Entry& e : entries) {
        ++r;
        t.setCell(pk::no, r, std::to_string(r));
        t.setCell(pk::entry_no, r, std::to_string(e.no));
        t.setCell(pk::division, r, e.division);
        t.setCell(pk::place, r, e.place);
        t.setCell(pk::circuit_no, r, e.circuit);
        t.setCell(pk::circuit_type, r, e.phase);
        t.setCell(pk::load_type, r, "照明");
        t.setCell(pk::voltage, r, "100");
        t.setCell(pk::panel_name, r, e.panel);
        t.setCell(pk::symbol, r, e.symbol);
        t.setCell(pk::fixture_name, r, "器具" + e.symbol);
        t.setCell(pk::quantity, r, std::to_string(e.quantity));
        t.setCell(pk::unit_price, r, "1000");
        t.setCell(pk::capacity_w, r, "100");
        t.setCell(pk::power_factor, r, "100");
        t.setCell(pk::compressed_amount, r, std::to_string(e.quantity * 500));
        t.setCell(pk::total_va, r, std::to_string(e.quantity * 100));
        t.setCell(pk::tr_type, r, "TR1");
        t.setCell(pk::remarks, r, e.remarks);
    }
    s.takeoffCount = r;
    mainwindow::refreshOrdinals(s);
}

inline std::unique_ptr<MainState> revision(const std::vector<Entry>& entries) {
    auto s = std::make_unique<MainState>();
    fillRevision(*s, entries);
    return s;
}

// Generated revisions: every entry carries remarks of its own, which no edit touches, so
// that each reported pair can be checked to be the entry it stands for.
inline const std::vector<std::string> kPlaces = {"事務室", "会議室", "廊下", "倉庫"};
inline const std::vector<std::string> kPanels = {"L-1", "L-2", "L-3", "P-1"};

inline std::vector<Entry> generate(int n, std::mt19937& rng) {
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    std::vector<Entry> out;
    for (int k = 0; k < n; ++k) {
        Entry e{k + 1, pick(kPlaces), pick(kPanels), std::to_string(101 + rng() % 6), pick(kSymbols)};
        e.quantity = int(1 + rng() % 20);
        e.division = rng() % 2 ? "1F" : "2F";
        e.phase = rng() % 2 ? "R-S相" : "S-T相";
        e.remarks = "r" + std::to_string(k);
        out.push_back(e);
    }
    return out;
}

template <class T>
inline T other(const std::vector<T>& v, const T& not_, std::mt19937& rng) {
    for (;;) {
        const T& x = v[rng() % v.size()];
        if (x != not_) return x;
    }
}

// What the comparison must find, by the remarks of the entries.
struct Expected {
    std::set<std::string> removed, added;
    std::map<std::string, std::set<int>> changed;  // remarks -> columns
};

// Edits a revision at random, at most one edit per entry: removes entries, changes
// quantities, symbols and panels, adds lines no removed entry can be taken for, then
// numbers the entries anew (closeUp) or gives the added ones the next numbers.
inline Expected edit(std::vector<Entry>& entries, std::mt19937& rng, bool closeUp) {
    Expected x;
    std::vector<Entry> out;
    int added = 0;
    for (Entry e : entries) {
        if (rng() % 30 == 0) {
            // A line no removed entry can be taken for: a symbol and a circuit of its own. (A
            // removed and an added line that share them, next to each other, are one changed
            // entry to the comparison.)
            Entry n{0, kPlaces[rng() % 4], kPanels[rng() % 4], "120", "D1", 1};
            n.remarks = "n" + std::to_string(added++);
            x.added.insert(n.remarks);
            out.push_back(n);
        }
        switch (rng() % 20) {
            case 0:
                x.removed.insert(e.remarks);
                continue;
            case 1: {
                const int q = e.quantity;
                while (e.quantity == q) e.quantity = int(1 + rng() % 20);
                x.changed[e.remarks] = {pk::quantity, pk::compressed_amount, pk::total_va};
                break;
            }
            case 2:
                e.symbol = other(kSymbols, e.symbol, rng);
                x.changed[e.remarks] = {pk::symbol, pk::fixture_name};
                break;
            case 3:
                e.panel = other(kPanels, e.panel, rng);
                x.changed[e.remarks] = {pk::panel_name};
                break;
            default:
                break;
        }
        out.push_back(e);
    }
    long long next = entries.empty() ? 1 : entries.back().no + 1;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (closeUp)
            out[k].no = (long long)k + 1;
        else if (out[k].no == 0)
            out[k].no = next++;  // entries typed in later get the next numbers
    }
    entries = std::move(out);
    return x;
}

// An entry change as the tests write it: "変更 4→3 数 量: 2 → 5", "削除 3→", "追加 →7".
inline std::string describe(const compare::EntryChange& c) {
    std::string out = std::string(compare::kindText(c.kind)) + " " +
                      (c.oldRow ? std::to_string(c.oldNo) : "") + "→" +
                      (c.newRow ? std::to_string(c.newNo) : "");
    if (!c.cells.empty()) out += " " + compare::changeText(c.cells, false);
    return out;
}

inline std::vector<std::string> describe(const compare::Comparison& c) {
    std::vector<std::string> out;
    for (const compare::EntryChange& e : c.entries) out.push_back(describe(e));
    return out;
}

}  // namespace vantrel::testing
