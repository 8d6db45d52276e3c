#include "cli/cli.h"
#include "window/views.h"

namespace vantrel::cli {

// show VIEW [--load-type TEXT] [--division TEXT] [--registry FILE] PROJECT.kdt
int cmdShow(const Args& a) {
    if (a.positional.size() != 2) return -1;
    const std::string& view = a.positional[0];
    if (view != "registry" && view != "pickup" && view != "type" && view != "place" && view != "panel" &&
        view != "circuit")
        return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[1])) return kFailed;
        if (a.loadTypeGiven) ws.ComboBox1.text = a.loadType;
        if (a.divisionGiven) ws.ComboBox2.text = a.division;
        if (view == "registry") printTable(ws.StringGrid1, ws.st1_count);
        else if (view == "pickup") printTable(ws.StringGrid2, ws.st2_count);
        else if (view == "type") Button7Click(ws), printTable(ws.StringGrid3, ws.st3_count);
        else if (view == "place") Button22Click(ws), printTable(ws.StringGrid5, ws.st5_count);
        else if (view == "panel") Button12Click(ws), printTable(ws.StringGrid4, ws.st4_count);
        else Button16Click(ws), printTable(ws.StringGrid4, ws.st4_count);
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
        prepareSave(ws);
        if (!saveProject(ws, a.positional[1])) return fail(ui.lastMessage);
        return kOk;
    });
}

}  // namespace vantrel::cli
