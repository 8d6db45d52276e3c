#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "storage/projectfile.h"
#include "window/workspace.h"

namespace vantrel::testing {

// A take-off entry written into the next pickup row: {column, text} pairs, column 0 and
// the entry number filled in.
inline void addEntry(Workspace& ws, std::initializer_list<std::pair<int, const char*>> cells) {
    const int r = ++ws.takeoffCount;
    if (ws.takeoff.rowCount() < r + 10) ws.takeoff.setRowCount(r + 10);
    ws.takeoff.setCell(pk::no, r, std::to_string(r));
    ws.takeoff.setCell(pk::entry_no, r, std::to_string(r));
    for (const auto& [col, text] : cells) ws.takeoff.setCell(col, r, text);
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

// The take-off rows 1..takeoffCount as saving and reading the project gives them back; equal
// to the rows themselves (an empty cell read back as " ") when the fixture survives a save.
inline std::string savedAndReadBackDifference(const Workspace& ws) {
    const ProjectData d = parseProject(projectFileBytes(ws.doc, false), "fixture");
    for (int r = 1; r <= ws.takeoffCount; ++r) {
        for (int c = 0; c < pk::COLUMNS; ++c) {
            std::string cell = ws.takeoff.cell(c, r);
            if (cell.empty()) cell = " ";
            if (d.pickup.at(std::size_t(r)).at(std::size_t(c)) != cell)
                return "row " + std::to_string(r) + ", column " + std::to_string(c) + ": '" + cell +
                       "' read back as '" + d.pickup[std::size_t(r)][std::size_t(c)] + "'";
        }
    }
    return "";
}

}  // namespace vantrel::testing
