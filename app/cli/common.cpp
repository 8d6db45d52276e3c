#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "window/views.h"

namespace vantrel::cli {

std::string executablePath;

int fail(const std::string& message) {
    std::cerr << "vantrel-cli: " << message << "\n";
    return kFailed;
}

bool startUp(Workspace& ws, HeadlessUi& ui, const Args& args, const std::string& project) {
    ws.setUi(&ui);
    FormCreate(ws);
    createForms(ws);
    if (!FormActivate(ws, executablePath, project, args.registry)) {
        fail(ui.lastMessage);
        return false;
    }
    return true;
}

void printTable(const Table& t, int count) {
    std::string out;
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
