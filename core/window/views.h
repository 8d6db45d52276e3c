#pragma once

#include <functional>
#include <string>

namespace vantrel {
class Workspace;

namespace mainwindow {
// Start-up. FormCreate sets up the main window before the other forms exist; creating the
// forms' models follows (createForms); FormActivate reads the standard registry file from
// the executable's folder and then the project named on the command line, if any.
void FormCreate(Workspace& ws);
}  // namespace mainwindow
void createForms(Workspace& ws);
namespace mainwindow {
// Returns false when a file could not be read (the message went through the hooks).
// registryPath, when not empty, stands in for the standard registry file next to the executable.
bool FormActivate(Workspace& ws, const std::string& executablePath, const std::string& projectPath,
                  const std::string& registryPath = {});

// Opens or closes the registry view, by the caption of its button.
void toggleRegistryView(Workspace& ws);
// Shows the pickup view and moves the pickup order one step on; right after the load-type or
// place summary it keeps the order and only puts the rows back into it.
// The file reader ("読込"): reads ws.fileName (readProjectFile), then runs the
// follow-up steps (registry view closed, pick lists and numbers refreshed) and lets go of the
// texts of the project before. Throws FileError (nothing replaced) or what a follow-up step
// throws.
void loadProject(Workspace& ws);
}  // namespace mainwindow
// Runs the command of the view `viewMode` names (0 take-off, 1 place summary, 2 panel load
// list, 3 circuit check, 4 load-type summary), as its button does.
void showView(Workspace& ws);

// Fills the load input form's symbol list with the registry's symbols, in registry order.
void refillSymbolList(Workspace& ws);
namespace mainwindow {
void showTakeoff(Workspace& ws);
// Shows the load-type summary.
void showTypeSummary(Workspace& ws);
// Shows the place summary.
void showPlaceSummary(Workspace& ws);
// Shows the panel load list.
void showPanelList(Workspace& ws);
// Shows the panel circuit check.
void showCircuitCheck(Workspace& ws);
}  // namespace mainwindow
// A filter item was chosen: runs the marked summary view's command again.
void filterChosen(Workspace& ws);
namespace mainwindow {
// "入力": a new fixture in the registry view, a new entry in the pickup view (followed by the
// circuit naming, the division filter items and the number refresh).
void inputNewRow(Workspace& ws);
// "全てのデーターを表示": shows or hides the pickup table's price and detail columns.
void toggleAllColumns(Workspace& ws);
}  // namespace mainwindow
// Resize rules for a client area of the given size: widths, the check box, rest widths.
void resizeTables(Workspace& ws, int clientWidth, int clientHeight);

// Closes the registry view when it is open, as its "閉じる" button does. Every command that
// brings another table on top runs it first, so that the row commands always act on the
// table the user sees.
void closeRegistryView(Workspace& ws);

// "保存" before the save dialog: closes the registry view and puts the take-off into input
// order through the pickup view command (place-order caption, return flag cleared).
void prepareSave(Workspace& ws);
// The save dialog's rule: a path whose last three characters are not "kdt" gets ".kdt".
std::string withKdtExtension(const std::string& path);
// "開く" after the dialog: sets fileName and runs the file reader, then reads the feeder
// calculation's conditions beside it. A failure is shown through the hooks and leaves the open
// project (and projectFile) as it was; returns false then.
bool openProject(Workspace& ws, const std::string& path);
// "保存" after the dialog: writes the project, which then belongs to that file (projectFile),
// then the feeder calculation's conditions beside it; a failure is shown, the old file stays.
bool saveProject(Workspace& ws, const std::string& path);
// Before unsaved changes would be lost (closing, opening another project): asks whether to save
// them. True when the command may go on: nothing unsaved, "保存しない", or "保存" and `save`
// succeeded (a cancelled or failed save goes nowhere).
bool mayLetChangesGo(Workspace& ws, const std::function<bool()>& save);
// The name the window's title gives the project: its file's name without the folder, or "無題"
// for a project never saved.
std::string projectTitle(const Workspace& ws);
namespace mainwindow {
// "基準設定保存": asks, then writes the standard registry file.
void saveStandardRegistry(Workspace& ws);

// Closing the main window: true when it may close. With changes since the last read or
// save it asks first.
bool FormCloseQuery(Workspace& ws);
}  // namespace mainwindow

}  // namespace vantrel
