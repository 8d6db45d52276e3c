#include "window/export.h"

#include <iostream>

#include "cli/cli.h"

namespace vantrel::cli {

// export [--registry FILE] PROJECT.kdt OUT.xlsx
int cmdExport(const Args& a) {
    if (a.positional.size() != 2) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[0])) return kFailed;
        ui.lastMessage.clear();
        mainwindow::exportWorkbook(ws, a.positional[1]);
        // What the export had to tell (cells it cut) is a notice: the workbook was written.
        if (!ui.lastMessage.empty()) std::cerr << "vantrel-cli: " << ui.lastMessage << "\n";
        return kOk;
    });
}

}  // namespace vantrel::cli
