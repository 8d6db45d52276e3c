#pragma once

namespace vantrel {
class MainState;

namespace mainwindow {
// Opens the load input form for pickup row takeoffRow (a new entry past takeoffCount, or an entry).
// The take-off is put into input order first; the entry that stood at takeoffRow is opened.
void openTakeoffRow(MainState& ws);
// Double click on the pickup table: opens the clicked entry in the load input form, then
// names the circuits, updates the division filter and the list numbers.
void takeoffDoubleClicked(MainState& ws);

// Row editing of the registry or pickup table on screen (pop-up menu items).
void moveRowUp(MainState& ws);    // "　　↑上に移動": move the current row up
void moveRowDown(MainState& ws);  // "　　↓下に移動": move the current row down
void rememberRowForInsert(
    MainState& ws);  // "次に選択した行に挿入": remember the row, insert at the next click
void deleteRow(MainState& ws);      // "　　　　削除": delete the current row
void deleteAllRows(MainState& ws);  // "　　　　全削除": delete all rows
// Moves the remembered row to just above the row last clicked (a hidden button of the window).
void insertRememberedRow(MainState& ws);
}  // namespace mainwindow
// The left button came up on a table: performs a remembered insertion, if any.
void insertOnRelease(MainState& ws);
namespace mainwindow {
// "↑" and "↓" of the registry bar: move the current row and let the selection follow it.
void moveRegistryRowUp(MainState& ws);
void moveRegistryRowDown(MainState& ws);
}  // namespace mainwindow

// Whether the row menu's move and insert items are enabled: always on the registry, on the
// take-off only in input order.
bool moveItemsEnabled(const MainState& ws);
// Whether the chosen row of the registry (1) or the take-off (2) is one of its used rows.
bool rowChosen(const MainState& ws, int table);
}  // namespace vantrel
