#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/numbers.h"
#include "model/table.h"

namespace vantrel {
class Workspace;

namespace summary {

// A number cell of the summaries: empty ("" or " ") counts as 0, any other text must
// convert (ConversionError naming the cell).
inline double numberOr0(const Table& t, int col, int row) {
    return t.emptyAt(col, row) ? 0.0 : cellFloat(t, col, row);
}

// An ordering value: the cell as an integer, 9999999 when it is empty.
inline long long orderValue(const Table& t, int col, int row) {
    return t.emptyAt(col, row) ? 9999999 : cellInt(t, col, row);
}

// A sum that the merges write back into its cell after every addition, so that the next
// addition starts from the written (general float form) value. Keeps the value in a double
// and only writes the text once, at the end.
class CellSum {
public:
    // The sum in cell (col, row) of t; the cell is read at the first addition.
    CellSum(Table& t, int col, int row) : t_(t), col_(col), row_(row) {}
    // cell(col, row) = cell(col, row) + cell(col, other), reading both as numbers in this order.
    void addFrom(int other);
    void write() {
        if (started_) t_.setCell(col_, row_, formatGeneral(value_));
    }

private:
    Table& t_;
    int col_, row_;
    double value_ = 0;
    bool started_ = false;
    bool unreadable_ = false;  // the written text ("INF", "NAN") would not convert back
};

// True when a1+a2 and b1+b2 are the same text (keys concatenated without a separator).
bool concatEqual(CellId a1, CellId a2, CellId b1, CellId b2);

// The pixel width that the filler column 16 of a summary table takes: the table width less
// the widths of columns 0..14, less 40.
int restWidth(const Workspace& ws, const Table& t);

// Reads a filter box: replaces its placeholder by the "no filter" text and returns the text.
std::string readFilter(std::string& boxText, std::string_view placeholder, std::string_view all);

// Sets a summary table's widths: `widths` for columns 0.. (-1 keeps a column's width).
void setWidths(Table& t, const std::vector<int>& widths);

// Writes row 0 of t: headers[c] into column c for every column listed.
void setHeaders(Table& t, const std::vector<std::pair<int, std::string_view>>& headers);

// Moves the rows of 1..last whose `col` is not empty up to rows 1..n, keeping their order,
// and empties every row after them. Returns n.
int packRows(Table& t, int col, int last);

// Orders rows 1..n by the integer in `col` (empty = 9999999; ConversionError otherwise) as
// the exchange sort of the summaries leaves them, then numbers column 0 with 1..n.
void exchangeSortRows(Table& t, int col, int n);

}  // namespace summary
}  // namespace vantrel
