// Reads the input as the standard registry file at start-up. When it reads: the registry
// view and the other views, both clipboard texts, then the standard file's bytes, which
// must read back to the same registry cells.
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
    if (!mainwindow::FormActivate(ws, "/nonexistent/vantrel", "", path)) return 0;
    fuzz::checkReadBack(ws, true);
    fuzz::exerciseViews(ws, data, size);
    fuzz::checkReadBack(ws, true);
    return 0;
}
