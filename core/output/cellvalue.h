#pragma once

#include <string_view>

namespace vantrel {

// How a cell text goes into the workbook. A plain decimal number (optional sign, digits,
// optional fraction and exponent, at most 15 significant digits so that nothing is lost)
// becomes a number; in a date column a valid "yyyy/m/d" date becomes a date; "" leaves the
// cell blank; everything else, "=..." included, is written as text, never as a formula.
struct CellValue {
    enum Kind { Blank, Number, Date, Text } kind = Blank;
    double number = 0;                 // Number
    int year = 0, month = 0, day = 0;  // Date
    bool padded = false;               // Date written with two-digit month and day
};
CellValue classifyCell(std::string_view text, bool dateColumn);

// Also used by the workbook writer, which reads "_xHHHH_" escapes in cell texts.
namespace detail {
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace detail

}  // namespace vantrel
