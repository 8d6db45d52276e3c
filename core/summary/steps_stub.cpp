/*
 * Defines the Workspace button handlers and a Workspace overload of setPanelWorkLayout, each with
 * an empty body that returns at once.
 */
#include "summary/steps.h"

#include "window/workspace.h"

namespace vantrel {
// Placeholder bodies until the summary steps land.
void Button3Click(Workspace&) {}
void Button20Click(Workspace&) {}
void Button23Click(Workspace&) {}
void Button24Click(Workspace&) {}
void Button25Click(Workspace&) {}
// The parameter type differs, so this is a separate overload from the MainState setPanelWorkLayout
// declared in steps.h.
void setPanelWorkLayout(Workspace&) {}
void Button13Click(Workspace&) {}
void Button21Click(Workspace&) {}
void Button17Click(Workspace&) {}
void Button19Click(Workspace&) {}
void Button11Click(Workspace&) {}
void Button14Click(Workspace&) {}
void Button26Click(Workspace&) {}
}  // namespace vantrel
