#pragma once

namespace vantrel {
class MainState;

namespace mainwindow {
// Orders the take-off by the key that viewMode and the take-off button's caption choose: its fields one
// after another, TR, panel and place ordinals as numbers, other texts by the collation.
void orderTakeoff(MainState& ws);
// Puts the take-off back into input order by entry number.
void restoreInputOrder(MainState& ws);
// Orders the work rows of the type summary table by TR ordinal, panel ordinal (as numbers)
// and circuit number.
void orderWorkRows(MainState& ws);
}  // namespace mainwindow
}  // namespace vantrel
