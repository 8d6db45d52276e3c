#pragma once

namespace vantrel {
class MainState;

namespace form1 {
// Opens the load input form for pickup row takeoffRow (a new entry past takeoffCount, or an entry).
// The take-off is put into input order first; the entry that stood at takeoffRow is opened.
void Button6Click(MainState& ws);
// Double click on the pickup table: opens the clicked entry in the load input form, then
// names the circuits, updates the division filter and the list numbers.
void StringGrid2DblClick(MainState& ws);

// Row editing of the registry or pickup table on screen (pop-up menu items).
void N8Click(MainState& ws);     // "　　↑上に移動": move the current row up
void N9Click(MainState& ws);     // "　　↓下に移動": move the current row down
void NoNo1Click(MainState& ws);  // "次に選択した行に挿入": remember the row, insert at the next click
void N7Click(MainState& ws);     // "　　　　削除": delete the current row
void N26Click(MainState& ws);    // "　　　　全削除": delete all rows
// Moves the remembered row to just above the row last clicked (hidden Button8).
void Button8Click(MainState& ws);
}  // namespace form1
// The left button came up on a table: performs a remembered insertion, if any.
void insertOnRelease(MainState& ws);
namespace form1 {
// "↑" and "↓" of the registry bar: move the current row and let the selection follow it.
void Button30Click(MainState& ws);
void Button31Click(MainState& ws);
}  // namespace form1

// Whether PopupMenu1's move and insert items are enabled: always on the registry, on the
// take-off only in input order.
bool moveItemsEnabled(const MainState& ws);
// Whether the selected row uyN of the registry (1) or the take-off (2) is one of its used rows.
bool rowChosen(const MainState& ws, int table);
}  // namespace vantrel
