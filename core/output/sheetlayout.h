#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel {
class Table;

inline constexpr int kSheetCount = 24;
// The most rows a worksheet holds.
inline constexpr int kSheetRowLimit = 1048576;

// The sheet names, in workbook order.
extern const std::array<std::string_view, kSheetCount> kSheetNames;

// The four sheet layouts.
enum class SheetLayout { Registry, Takeoff, Type, Panel, Place };
// Layout of sheet 1..24.
SheetLayout layoutOfSheet(int sheet);

// The table columns that sheet 1..24 writes, in sheet column order (-1: a column with a width
// only), and whether a row whose column 0 is empty is still written when column 4 is not.
struct SheetColumns {
    std::vector<int> tableColumns;
    bool column4Counts = false;
};
SheetColumns sheetColumns(int sheet);

// Rows sheet `sheet` would have for `table`: up to the last row the sheet writes.
int sheetRows(int sheet, const Table& table);

// What each layout writes (columns, widths, alignments, number forms) and its page setup, for
// the sheet queries above and the workbook writer.
namespace detail {

enum Align : std::uint8_t { kDefault, kCentre, kJustify };
enum Mark : unsigned {
    kHeaderCentre = 1,  // the header row (sheet row 1) is centred
    kThousands = 2,     // the "1,000" mark: #,##0
    kShrink = 4,        // shrink to fit (libxlsxwriter leaves it out on justified cells, which cannot shrink)
    kZeroBlank = 8,     // "0" is written as an empty cell
    kCentre11 = 16,     // centred on every row of sheet 11
    kDateCol = 32,      // a date column
};

struct ColumnSpec {
    int tableCol;  // -1: width only, nothing written
    double width;
    Align align;
    unsigned marks;
};

struct LayoutSpec {
    std::vector<ColumnSpec> columns;
    bool column4Counts;  // a row is written when column 0 or column 4 is not empty
    int pagesTall;
    const char* footer;
};

const LayoutSpec& layoutFor(SheetLayout layout);

}  // namespace detail

}  // namespace vantrel
