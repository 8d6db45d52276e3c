#include "entry/refresh.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder bodies until the refresh steps land.
void Button32Click(Workspace&) {}
void Button43Click(Workspace&) {}
void Button27Click(Workspace&) {}
}  // namespace vantrel
