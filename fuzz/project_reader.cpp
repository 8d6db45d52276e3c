// Opens the input as a project file, as "開く" does. When it opens: every view, both
// clipboard texts, then the save bytes, which must read back to the same cells.
#include <cstddef>
#include <cstdint>

#include "harness.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::inputFile(data, size);
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    if (!openProject(ws, path)) return 0;
    fuzz::checkReadBack(ws, false);
    fuzz::exerciseViews(ws, data, size);
    // The window saves even when putting the take-off back into input order stopped.
    fuzz::command([&] { prepareSave(ws); });
    fuzz::checkReadBack(ws, false);
    return 0;
}
