#pragma once

namespace vantrel {
class Workspace;

// Mouse handling of the five tables (1 registry, 2 pickup, 3 type summary, 4 panel, 5 place
// summary). Cell positions are table coordinates: row 0 is the header row, and a point
// outside the cells is column or row −1.
enum class MouseButton { Left, Right, Other };

// Which pop-up menu the window opens after a button came up.
enum class Popup { None, Menu1, Menu2 };

struct MouseUpAction {
    Popup popup = Popup::None;
    // A used row of the table is chosen: "　　　　削除" is enabled in the row menu.
    bool rowChosen = false;
    // "　　↑上に移動", "次に選択した行に挿入" and "　　↓下に移動" enabled in the row menu.
    bool rowMoveItemsEnabled = false;
};

// Left button down: records pressCol/pressRow and widens a long-text column while the button is held.
void gridMouseDown(Workspace& ws, int table, MouseButton button, int col, int row);

// A button came up: the pickup table returns viewMode to 0; the left button records releaseCol/chosenRow and
// sets the widened columns back; a left or other button on the registry or pickup table runs
// a remembered insertion. The right button asks for the table's pop-up menu.
MouseUpAction gridMouseUp(Workspace& ws, int table, MouseButton button, int col, int row);

// Sets back the long-text columns widened by a press; the left button's release does it, and
// so does the end of a double click, whose release the opened form takes.
void restorePressedWidths(Workspace& ws, int table);

// A row of the table became current (mouse, keyboard or a command): it is highlighted, and
// it is the chosen row that the row commands act on.
void gridCellSelected(Workspace& ws, int table, int row);

// Enter or F2 on a table: the current cell counts as the cell of a double click. Its column
// becomes the released column and its row stays the chosen one; the take-off's view mode goes
// back to 0 as a click sets it. No column widens and no remembered insertion runs.
void gridKeyOpen(Workspace& ws, int table, int col);

// Rows first..last of a table are selected, the cursor on one end (Shift and the arrow keys,
// or a drag): the range the copy reads runs from the other end to the cursor, as from a
// press to a release.
void gridRangeSelected(Workspace& ws, int table, int first, int last);

}  // namespace vantrel
