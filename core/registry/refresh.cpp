#include "registry/refresh.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder body until registry maintenance lands.
void Button38Click(Workspace&) {}
}  // namespace vantrel

namespace vantrel {
void Button41Click(Workspace& ws) { ws.ui->showForm2(); }
void StringGrid1DblClick(Workspace&) {}
}  // namespace vantrel
