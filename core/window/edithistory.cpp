#include "window/edithistory.h"

#include "window/feederwork.h"
#include "window/views.h"

namespace vantrel {

namespace {

// The data changed under the view on screen: the view is built again from it, as if its
// button was clicked, without changing its order. The registry shows its rows as they are;
// closing it shows the view again.
void showViewAgain(Workspace& ws) {
    if (ws.look(1).visible) return;
    refillSymbolList(ws);
    if (ws.viewMode == ViewMode::Pickup) ws.takeoffReturn = ReturnFlag::FromSummary;
    showView(ws);
}

// Rows that the change took away may have been selected.
void keepSelectionInside(Workspace& ws) {
    for (int n = 1; n <= 2; ++n) {
        const int last = ws.count(n);
        if (ws.chosenRow[n] > last + 1) ws.chosenRow[n] = 0;
        if (ws.highlightRow[n] > last) ws.highlightRow[n] = 0;
        if (ws.look(n).currentRow > last + 1) ws.look(n).currentRow = last > 0 ? last : 0;
    }
    if (ws.rememberedRegistryRow > ws.registryCount) ws.rememberedRegistryRow = 0;
    if (ws.rememberedTakeoffRow > ws.takeoffCount) ws.rememberedTakeoffRow = 0;
}

// After an undo or a redo: the selection stays within the rows, the view is shown again.
void showMovedProject(Workspace& ws) {
    followAttachedConditions(ws);
    keepSelectionInside(ws);
    showViewAgain(ws);
}

}  // namespace

void undoClick(Workspace& ws) {
    ws.history.sync(ws.doc);
    if (!ws.history.canUndo()) return;
    ws.history.undo(ws.doc);
    showMovedProject(ws);
}

void redoClick(Workspace& ws) {
    ws.history.sync(ws.doc);
    if (!ws.history.canRedo()) return;
    ws.history.redo(ws.doc);
    showMovedProject(ws);
}

std::string undoCaption(const Workspace& ws) {
    const std::string name = ws.history.undoName();
    return name.empty() ? "元に戻す" : "元に戻す: " + name;
}

std::string redoCaption(const Workspace& ws) {
    const std::string name = ws.history.redoName();
    return name.empty() ? "やり直し" : "やり直し: " + name;
}

}  // namespace vantrel
