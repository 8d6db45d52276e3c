#pragma once

#include <string>

#include "output/builtworkbook.h"
#include "output/sheetlayout.h"

namespace vantrel {

class Workspace;

// The export command's work after its question: every summary run once per sheet as the
// sheet table says, the 24 sheets written to `into`, then the pickup view shown with the
// load-type filter on its first item. Progress goes to ws.ui->progress(sheet, 24) while
// ws.progressVisible is set, and within a sheet to ws.ui->exportRows. Throws FileError,
// ConversionError or ExportCancelled; after a failure the panel is hidden, the pickup view
// shown and `into` holds no usable file. A workbook with a sheet of more than `rowLimit` rows
// cannot be written: FileError naming the sheet and its rows, before any sheet is written.
void buildWorkbook(Workspace& ws, BuiltWorkbook& into, int rowLimit = kSheetRowLimit);

namespace mainwindow {
// "エクセル変換" without a window: hides the options group, asks, builds the workbook beside
// `target` and renames it over the target, then tells through ws.ui->message which cells it
// had to cut. Returns false when the answer was No.
bool exportWorkbook(Workspace& ws, const std::string& target);
}  // namespace mainwindow

}  // namespace vantrel
