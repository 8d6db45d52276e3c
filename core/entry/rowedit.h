#pragma once

namespace vantrel {
class Workspace;

// Opens the load input form for pickup row uy2 (a new entry past st2_count, or an entry).
// The take-off is put into input order first; the entry that stood at uy2 is opened.
void Button6Click(Workspace& ws);
// Double click on the pickup table: opens the clicked entry in the load input form, then
// names the circuits, updates the division filter and the list numbers.
void StringGrid2DblClick(Workspace& ws);

// Row editing of the registry or pickup table on screen (pop-up menu items).
void N8Click(Workspace& ws);     // "　　↑上に移動": move the current row up
void N9Click(Workspace& ws);     // "　　↓下に移動": move the current row down
void NoNo1Click(Workspace& ws);  // "次に選択した行に挿入": remember the row, insert at the next click
void N7Click(Workspace& ws);     // "　　　　削除": delete the current row
void N26Click(Workspace& ws);    // "　　　　全削除": delete all rows
// Moves the remembered row to just above the row last clicked (hidden Button8).
void Button8Click(Workspace& ws);
// The left button came up on a table: performs a remembered insertion, if any.
void insertOnRelease(Workspace& ws);
// "↑" and "↓" of the registry bar: move the current row and let the selection follow it.
void Button30Click(Workspace& ws);
void Button31Click(Workspace& ws);

// Whether PopupMenu1's move and insert items are enabled: always on the registry, on the
// take-off only in input order.
bool moveItemsEnabled(const Workspace& ws);
}  // namespace vantrel
