#pragma once

#include <string>

namespace vantrel {
class Workspace;

// Runs one command of the main window as one step of the edit history: what it changed is
// recorded, named by the change the command marked. Changes made before it are recorded
// first, as their own step.
template <class F>
void recordStep(Workspace& ws, F&& command);

// "編集" menu: take back the last change to the project / do it again, then show the view
// on screen again from the data brought back.
void undoClick(Workspace& ws);
void redoClick(Workspace& ws);
// The menu items' texts, "元に戻す: 12行目の削除"; without a step, the bare caption.
std::string undoCaption(const Workspace& ws);
std::string redoCaption(const Workspace& ws);

}  // namespace vantrel

#include "window/workspace.h"

template <class F>
void vantrel::recordStep(Workspace& ws, F&& command) {
    ws.history.sync(ws.doc);
    struct Sync {
        Workspace& ws;
        ~Sync() { ws.history.sync(ws.doc); }
    } after{ws};
    command();
}
