#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "window/workspace.h"

namespace vantrel::testing {

// A take-off entry written into the next pickup row: {column, text} pairs, column 0 and
// the entry number filled in.
inline void addEntry(Workspace& ws, std::initializer_list<std::pair<int, const char*>> cells) {
    const int r = ++ws.st2_count;
    if (ws.StringGrid2.rowCount() < r + 10) ws.StringGrid2.setRowCount(r + 10);
    ws.StringGrid2.setCell(pk::no, r, std::to_string(r));
    ws.StringGrid2.setCell(pk::entry_no, r, std::to_string(r));
    for (const auto& [col, text] : cells) ws.StringGrid2.setCell(col, r, text);
}

// A circuit entry of the panel views: TR and panel ordinals, circuit number, type, voltage, VA.
inline void addCircuitEntry(Workspace& ws, const char* tr, const char* panel, const char* circuit,
                            const char* type, const char* volts, const char* va,
                            const char* loadType = "照明") {
    addEntry(ws, {{pk::tr_no, tr},
                  {pk::panel_no, panel},
                  {pk::circuit_no, circuit},
                  {pk::circuit_type, type},
                  {pk::voltage, volts},
                  {pk::total_va, va},
                  {pk::load_type, loadType},
                  {pk::symbol, "A"},
                  {pk::place, "事務室"},
                  {pk::place_no, "0"}});
}

}  // namespace vantrel::testing
