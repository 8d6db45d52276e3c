/*
 * Implements show and save. Each starts up one project, then either prints the table of the named
 * view or writes the project to a new file. A wrong count of positional arguments, or an unknown
 * view, returns -1, which main turns into the usage text.
 */
#include "cli/cli.h"
#include "window/views.h"

namespace vantrel::cli {

// show VIEW [--load-type TEXT] [--division TEXT] [--registry FILE] PROJECT.kdt
int cmdShow(const Args& a) {
    if (a.positional.size() != 2) return -1;
    const std::string& view = a.positional[0];
    const int table = tableOfView(view);
    if (table == 0) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[1])) return kFailed;
        showView(ws, a, view);
        printTable(ws.grid(table), ws.count(table));
        return kOk;
    });
}

// save [--registry FILE] PROJECT.kdt OUT.kdt
int cmdSave(const Args& a) {
    if (a.positional.size() != 2) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[0])) return kFailed;
        // prepareSave runs before saveProject here, as in balance and import-registry.
        prepareSave(ws);
        if (!saveProject(ws, a.positional[1])) return fail(ui.lastMessage);
        return kOk;
    });
}

}  // namespace vantrel::cli
