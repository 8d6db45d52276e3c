/*
 * Handles mouse and key events on the grids. A left press records the pressed cell and temporarily
 * widens a long-text column of the pickup, type summary or panel table. The release restores fixed
 * widths and records the release column and chosen row. A right release instead picks the popup
 * menu and which of its row items are enabled. Other releases on the registry or pickup table may
 * finish a pending row insertion through `insertOnRelease`.
 */
#include "window/selection.h"

#include <algorithm>

#include "entry/rowedit.h"
#include "window/workspace.h"

namespace vantrel {

namespace {

struct Width {
    int col, width;
};

// Long-text columns widened while the left button is held, and their widths afterwards.
constexpr Width kPickupPressed[] = {{2, 350}, {9, 350}, {27, 250}, {31, 350}};
constexpr Width kPickupReleased[] = {{2, 98}, {9, 250}, {27, 110}, {31, 155}};
constexpr Width kTypePressed[] = {{ts::fixture_name, 400}, {ts::model_no, 300}, {ts::maker, 300}};
constexpr Width kTypeReleased[] = {{ts::fixture_name, 310}, {ts::model_no, 120}, {ts::maker, 80}};
constexpr Width kPanelPressed[] = {
    {pl::place, 800}, {pl::load_type, 800}, {pl::remote_name, 250}, {pl::remarks, 800}};
constexpr Width kPanelReleased[] = {{pl::place, 165}, {pl::load_type, 140}, {pl::remote_name, 110}};

// Only the pressed column changes, and only if it is listed; a press on any other column keeps all
// widths.
template <std::size_t N>
void widenPressed(TableLook& t, const Width (&list)[N], int col) {
    for (const auto& w : list)
        if (w.col == col) t.colWidths[w.col] = w.width;
}

// Sets every listed column, so the listed columns must lie within `colWidths`.
template <std::size_t N>
void setWidths(TableLook& t, const Width (&list)[N]) {
    for (const auto& w : list) t.colWidths[w.col] = w.width;
}

}  // namespace

void gridMouseDown(Workspace& ws, int table, MouseButton button, int col, int row) {
    if (button != MouseButton::Left) return;
    ws.pressCol[table] = col;
    ws.pressRow[table] = row;
    switch (table) {
        case kPickupTable:
            widenPressed(ws.look(2), kPickupPressed, col);
            break;
        case kTypeTable:
            // The type table is widened only while the type summary is the marked view.
            if (ws.marker == Marker::TypeSummary) widenPressed(ws.look(3), kTypePressed, col);
            break;
        case kPanelTable:
            widenPressed(ws.look(4), kPanelPressed, col);
            break;
        default:
            break;
    }
}

void restorePressedWidths(Workspace& ws, int table) {
    switch (table) {
        case kPickupTable:
            setWidths(ws.look(2), kPickupReleased);
            break;
        case kTypeTable:
            setWidths(ws.look(3), kTypeReleased);
            ws.fitRestWidth(ws.typeTable);
            break;
        case kPanelTable:
            setWidths(ws.look(4), kPanelReleased);
            ws.fitRestWidth(ws.panelTable);
            break;
        default:
            break;
    }
}

MouseUpAction gridMouseUp(Workspace& ws, int table, MouseButton button, int col, int row) {
    MouseUpAction action;
    // Any button's release on the pickup table switches to the pickup mode, the right button
    // included.
    if (table == kPickupTable) ws.viewMode = ViewMode::Pickup;
    if (button == MouseButton::Left) {
        ws.releaseCol[table] = col;
        ws.chosenRow[table] = row;
        // The widths are restored on every left release, whether or not the press widened a
        // column.
        restorePressedWidths(ws, table);
    }
    if (button == MouseButton::Right) {
        // The registry and pickup tables, numbered up to `kPickupTable`, get `Menu1`; the
        // summaries get `Menu2`.
        action.popup = table <= kPickupTable ? Popup::Menu1 : Popup::Menu2;
        // The row items act on the chosen row: none before the first click, on the header,
        // outside the cells or on a spare row.
        action.rowChosen = table <= kPickupTable && rowChosen(ws, table);
        action.rowMoveItemsEnabled =
            action.rowChosen && (table == kRegistryTable || (table == kPickupTable && moveItemsEnabled(ws)));
        return action;
    }
    // The insertion step itself checks the remembered row of the shown table and clears it.
    if (table <= kPickupTable && (ws.rememberedRegistryRow != 0 || ws.rememberedTakeoffRow != 0))
        insertOnRelease(ws);
    return action;
}

void gridCellSelected(Workspace& ws, int table, int row) {
    ws.highlightRow[table] = row;
    ws.look(table).currentRow = row;
    // The row shown selected is the row the commands act on, however it was chosen.
    if (row >= 1) ws.chosenRow[table] = row;
}

void gridKeyOpen(Workspace& ws, int table, int col) {
    // A key that opens a cell records the column as a release would, but leaves the chosen row as
    // it is.
    if (table == kPickupTable) ws.viewMode = ViewMode::Pickup;
    ws.releaseCol[table] = col;
}

void gridRangeSelected(Workspace& ws, int table, int first, int last) {
    if (first < 1 || last < first) return;
    int& cursor = ws.chosenRow[table];
    // With the range 3..7, a cursor at 10 moves to 7 and the press row becomes 3. A cursor at 3
    // stays, and the press row becomes 7, the other end.
    if (cursor < first || cursor > last) cursor = last;
    ws.pressRow[table] = cursor == first ? last : first;
}

}  // namespace vantrel
