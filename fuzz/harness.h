#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/errors.h"

namespace vantrel {
class Workspace;
}

namespace vantrel::fuzz {

// Runs one command; a conversion or file message ends it as the window's message box would.
template <class F>
void command(F&& f) {
    try {
        f();
    } catch (const ConversionError&) {
    } catch (const FileError&) {
    }
}

// Writes the fuzz input to this process's scratch file and returns its path: the readers
// take a file name, as the windows give them one.
const std::string& inputFile(const std::uint8_t* data, std::size_t size);

// Clicks through every view (registry, pickup in each order, load-type, place, panel and
// circuit summaries, with and without filters) and takes both clipboard texts of each.
// A conversion message stops one command, as in the window; anything else escapes. The
// input's bytes choose the filter items (the same input, the same clicks).
void exerciseViews(Workspace& ws, const std::uint8_t* data, std::size_t size);

// The bytes the writer would put in the file, read back: the registry, the take-off and
// the pick lists must come back cell for cell. Aborts with the first difference.
void checkReadBack(const Workspace& ws, bool standard);

}  // namespace vantrel::fuzz
