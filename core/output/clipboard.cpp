#include "output/clipboard.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder bodies until the clipboard copy lands.
std::string N23Text(const Workspace&, bool) { return {}; }
std::string N21Text(const Workspace&, bool) { return {}; }
}  // namespace vantrel
