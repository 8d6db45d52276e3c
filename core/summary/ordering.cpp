#include "summary/ordering.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder bodies until the ordering steps land.
void Button28Click(Workspace&) {}
void Button15Click(Workspace&) {}
void Button29Click(Workspace&) {}
}  // namespace vantrel
