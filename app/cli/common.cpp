/*
 * Shared plumbing for the commands. fail prints a prefixed line on standard error and gives status
 * 1. startUp wires the HeadlessUi into the workspace and runs the window's create and activate
 * steps. tableOfView and showView map a view name to its table number and to the command that
 * fills that table. printTable writes a table to standard output. Each command calls startUp
 * before it reads ws.doc.
 */
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::cli {

std::string executablePath;

int fail(const std::string& message) {
    std::cerr << "vantrel-cli: " << message << "\n";
    return kFailed;
}

bool startUp(Workspace& ws, HeadlessUi& ui, const Args& args, const std::string& project) {
    // The hooks are set before FormActivate, so any message from loading lands in ui.lastMessage,
    // which fail then prints.
    ws.setUi(&ui);
    mainwindow::FormCreate(ws);
    createForms(ws);
    if (!mainwindow::FormActivate(ws, executablePath, project, args.registry)) {
        fail(ui.lastMessage);
        return false;
    }
    return true;
}

int tableOfView(const std::string& view) {
    if (view == "registry") return 1;
    if (view == "pickup") return 2;
    if (view == "type") return 3;
    if (view == "panel" || view == "circuit") return 4;
    if (view == "place") return 5;
    return 0;
}

void showView(Workspace& ws, const Args& a, const std::string& view) {
    if (a.loadTypeGiven) ws.typeFilter.text = a.loadType;
    if (a.divisionGiven) ws.divisionFilter.text = a.division;
    if (view == "registry")
        mainwindow::toggleRegistryView(ws);
    else if (view == "type")
        mainwindow::showTypeSummary(ws);
    else if (view == "place")
        mainwindow::showPlaceSummary(ws);
    else if (view == "panel")
        mainwindow::showPanelList(ws);
    else if (view == "circuit")
        mainwindow::showCircuitCheck(ws);
}

void printTable(const Table& t, int count) {
    std::string out;
    // A count of 0 or less prints only row 0, the header; a count of 3 prints rows 0 to 3, four
    // lines.
    for (int r = 0; r <= std::max(count, 0); ++r) {
        for (int c = 0; c < t.colCount(); ++c) {
            if (c) out += '\t';
            out += t.cell(c, r);
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace vantrel::cli
