#include "entry/rowedit.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder bodies until row editing lands.
void Button6Click(Workspace& ws) { ws.ui->showForm4(); }
void StringGrid2DblClick(Workspace&) {}
void N8Click(Workspace&) {}
void N9Click(Workspace&) {}
void NoNo1Click(Workspace&) {}
void N7Click(Workspace&) {}
void N26Click(Workspace&) {}
void insertOnRelease(Workspace&) {}
}  // namespace vantrel
