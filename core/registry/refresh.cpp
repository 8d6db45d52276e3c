#include "registry/refresh.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder body until registry maintenance lands.
void Button38Click(Workspace&) {}
}  // namespace vantrel
