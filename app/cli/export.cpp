#include "cli/cli.h"
#include "output/workbook.h"

namespace vantrel::cli {

// export [--registry FILE] PROJECT.kdt OUT.xlsx
int cmdExport(const Args& a) {
    if (a.positional.size() != 2) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[0])) return kFailed;
        Button9Click(ws, a.positional[1]);
        return kOk;
    });
}

}  // namespace vantrel::cli
