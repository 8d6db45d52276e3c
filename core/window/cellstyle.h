#pragma once

#include <string>
#include <string_view>

namespace vantrel {
class Workspace;

enum class Align { Left, Centre, Right };

// How a data cell (row 1 onward) of table 1..5 is drawn.
struct CellStyle {
    Align align = Align::Left;
    bool number = false;  // shown in the "#,###.##" number display
    unsigned color = 0;   // text colour, 0xRRGGBB
};

// The system's hot-track colour, used for the registry's load type column.
inline constexpr unsigned kHotTrackColor = 0x0066CC;
// Text on the highlighted row (highlightRow).
inline constexpr unsigned kHighlightTextColor = 0xFFFFFF;

// Style of column `col` in the data rows of table `table`. The type summary and panel tables
// align by the view the marker stands behind.
CellStyle cellStyle(const Workspace& ws, int table, int col);

// Background of the data cells of a table.
unsigned dataBackground(int table);

// The "#,###.##" number display: grouping every three digits, at most two decimals rounded
// half away from zero on the value's 15 significant digits, no trailing zeros, no leading zero
// before the point; 0, an empty text and a text that is not a number show as "".
std::string numberDisplay(std::string_view text);

// The text shown in a data cell, and its colour with the highlighted row taken into account.
std::string displayText(const Workspace& ws, int table, int col, int row);
unsigned displayColor(const Workspace& ws, int table, int col, int row);

}  // namespace vantrel
