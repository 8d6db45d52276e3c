#pragma once

namespace vantrel {
class Workspace;

// Refreshes the registry numbers of the take-off from the registry.
void Button38Click(Workspace& ws);
}  // namespace vantrel
