#pragma once

#include <string_view>

namespace vantrel {
class Workspace;

namespace mainwindow {

// How the find bar moves: typing keeps the current row while it still matches, F3 goes on
// to the next match and Shift+F3 back to the previous one; both wrap around the table.
enum class FindStep { Stay, Next, Previous };

struct FindResult {
    int total = 0;     // rows of the table that match
    int position = 0;  // 1-based place of the found row among them; 0 when nothing matched
    int row = 0;       // the found table row; 0 when nothing matched
};

// Finds the query in the table of the marked view (registry, take-off or a summary), in
// every column on screen, as the cells are shown. The found row becomes the current,
// highlighted and chosen row, as a click would make it, and is scrolled into sight. When
// nothing matches, the selection stays as it was.
FindResult findInView(Workspace& ws, std::string_view query, FindStep step);

}  // namespace mainwindow
}  // namespace vantrel
