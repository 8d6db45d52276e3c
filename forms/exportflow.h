#pragma once

class QWidget;

namespace vantrel {
class Workspace;
}

// "エクセル変換" (exportButton, menu item exportAction): asks, builds the workbook while the window shows the
// progress panel, asks where to save it, saves it and opens it in the desktop's program for
// .xlsx files. A failure is shown in a message box; no partial file is left at the chosen path
// and the window is back on the pickup view.
void runExport(QWidget* parent, vantrel::Workspace& ws);
