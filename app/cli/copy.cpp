#include <cstdio>

#include "cli/cli.h"
#include "model/numbers.h"
#include "output/clipboard.h"
#include "window/views.h"

namespace vantrel::cli {

namespace {

// "A-B" or "A": the rows where the mouse went down and came up.
bool parseRows(const std::string& text, int& down, int& up) {
    const auto dash = text.find('-', 1);
    const auto a = parseInt(text.substr(0, dash));
    const auto b = dash == std::string::npos ? a : parseInt(text.substr(dash + 1));
    if (!a || !b || *a < -1 || *b < -1 || *a > 1000000000 || *b > 1000000000) return false;
    down = int(*a);
    up = int(*b);
    return true;
}

}  // namespace

// copy VIEW [--all] [--rows A-B] [--load-type T] [--division T] [--registry FILE] PROJECT.kdt
int cmdCopy(const Args& a) {
    if (a.positional.size() != 2) return -1;
    const std::string& view = a.positional[0];
    const int table = tableOfView(view);
    if (table == 0) return -1;
    int down = 1, up = 1;
    if (!a.rows.empty() && !parseRows(a.rows, down, up)) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[1])) return kFailed;
        showView(ws, a, view);
        ws.pressRow[table] = down;
        ws.chosenRow[table] = up;
        const std::string text = table <= 2 ? N23Text(ws, a.all) : N21Text(ws, a.all);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return kOk;
    });
}

}  // namespace vantrel::cli
