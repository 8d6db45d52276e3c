#pragma once

namespace vantrel {
class Workspace;

// Orders the take-off by the key that sousa and the caption of Button4 choose.
void Button28Click(Workspace& ws);
// Puts the take-off back into input order by entry number.
void Button15Click(Workspace& ws);
// Orders the work rows of the type summary table by TR, panel and circuit number.
void Button29Click(Workspace& ws);
}  // namespace vantrel
