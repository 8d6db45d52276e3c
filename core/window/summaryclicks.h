#pragma once

#include "check/designcheck.h"

namespace vantrel {
class Workspace;

namespace mainwindow {
// Double click on the place summary: opens the entry or the fixture behind the clicked
// line (placeColumn, placeRow); the line names its entry by entry number. Errors inside are swallowed.
void placeSummaryDoubleClicked(Workspace& ws);
// Double click on the panel table: in the panel load list opens the entry or fixture behind
// the clicked line (errors swallowed); in the panel circuit check, on the circuit-name
// column, opens the load input form in circuit-name mode.
void panelTableDoubleClicked(Workspace& ws);
}  // namespace mainwindow

namespace check {

// Shows the take-off with the warning's entry selected and scrolled into view, as the
// summary double clicks do: the registry view is closed and the pickup view shown when
// another view is on screen. The entry is found again if showing the pickup view moved it.
void showWarningEntry(Workspace& ws, const Warning& warning);

}  // namespace check

}  // namespace vantrel
