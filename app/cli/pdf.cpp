#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

#include "cli/cli.h"
#include "model/errors.h"
#include "printout.h"

namespace vantrel::cli {

// pdf VIEW [--load-type T] [--division T] [--paper A4|A3] [--portrait] [--panel-per-page]
//     [--registry FILE] PROJECT.kdt OUT.pdf
int cmdPdf(const Args& a) {
    if (a.positional.size() != 3) return -1;
    const std::string& view = a.positional[0];
    if (tableOfView(view) == 0) return -1;
    printout::Options options;
    for (const auto& [name, value] : a.named) {
        if (name == "--paper") {
            if (value == "A4" || value == "a4")
                options.paper = print::Paper::A4;
            else if (value == "A3" || value == "a3")
                options.paper = print::Paper::A3;
            else
                return fail("用紙は A4 か A3 です: " + shownText(value));
        } else if (name == "--portrait") {
            options.landscape = false;
        } else if (name == "--panel-per-page") {
            options.panelPerPage = true;
        } else {
            return -1;
        }
    }
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[1])) return kFailed;
        showView(ws, a, view);
        // The pages are drawn with Qt's painter, which needs a platform; no window is shown.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vantrel-cli";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        const int pages = printout::writePdf(ws, a.positional[2], options);
        std::cout << pages << "\n";
        return kOk;
    });
}

}  // namespace vantrel::cli
