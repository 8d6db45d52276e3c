#include "storage/projectfile.h"

#include "model/errors.h"
#include "window/workspace.h"

namespace vantrel {
// Placeholder bodies until the project file lands.
std::string decodeFileText(std::string_view bytes) { return std::string(bytes); }
std::vector<std::string> splitLines(std::string_view) { return {}; }
std::string rowToCommaText(const std::vector<std::string>&) { return {}; }
std::vector<std::string> commaTextToRow(std::string_view, int) { return {}; }
ProjectData parseProject(std::string_view, const std::string&) { return {}; }
void Button2Click(Workspace&) {}
void writeProject(const Workspace&, const std::string&) {}
void writeStandard(const Workspace&, const std::string&) {}
std::string projectFileBytes(const Workspace&, bool) { return {}; }
}  // namespace vantrel
