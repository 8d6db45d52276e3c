#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/numbers.h"
#include "model/table.h"
#include "state/viewstate.h"

namespace vantrel {
class MainState;

namespace summary {

// The total lines the summaries write in column 4: a panel's or the load-type summary's
// total, and the grand total of the panel load list, which the circuit check finds again.
inline constexpr std::string_view kTotalLabel = "合　　　計 ";
inline constexpr std::string_view kGrandTotalLabel = "総  合  計 ";

// The value of a number text by its id, remembered across calls: a take-off repeats the
// same few quantities, prices and capacities, and an id always stands for the same text.
// Converts with cellFloat (ConversionError naming the cell) the first time.
double cellNumber(const Table& t, int col, int row);

// A total VA cell: as cellNumber, except that the unknown total VA text counts as 0. Only
// total VA columns read it so; an unknown text elsewhere is a conversion error.
double vaNumber(const Table& t, int col, int row);

// A number cell of the summaries: empty ("" or " ") counts as 0, any other text must
// convert (ConversionError naming the cell).
inline double numberOr0(const Table& t, int col, int row) {
    return t.emptyAt(col, row) ? 0.0 : cellNumber(t, col, row);
}

// A total VA cell of the summaries: empty or the unknown text count as 0.
inline double vaOr0(const Table& t, int col, int row) {
    return t.emptyAt(col, row) ? 0.0 : vaNumber(t, col, row);
}

// The id of the decimal text of n >= 0 ("1", "2", ...), remembered across calls.
CellId numberId(int n);

// The id of the general float form of v.
CellId generalId(double v);

// An ordering value: the cell as an integer, 9999999 when it is empty.
inline long long orderValue(const Table& t, int col, int row) {
    return t.emptyAt(col, row) ? 9999999 : cellInt(t, col, row);
}

// A sum that the merges write back into its cell after every addition, so that the next
// addition starts from the written (general float form) value. Keeps the value in a double
// and only writes the text once, at the end.
class CellSum {
public:
    // The sum in cell (col, row) of t; the cell is read at the first addition. A total VA
    // sum (`va`) reads the unknown total VA text as 0.
    CellSum(Table& t, int col, int row, bool va = false) : t_(t), col_(col), row_(row), va_(va) {}
    // cell(col, row) = cell(col, row) + cell(col, other), reading both as numbers in this order.
    void addFrom(int other);
    void write() {
        if (started_) t_.setId(col_, row_, generalId(value_));
    }

private:
    Table& t_;
    int col_, row_;
    bool va_;
    double value_ = 0;
    bool started_ = false;
    bool unreadable_ = false;  // the written text ("INF", "NAN") would not convert back
};

struct RowChains;

// Adds every later row of each chain into the chain's first row, in the columns `sumCols`
// (each a CellSum; `vaCol` is the total VA column among them), and empties the later rows.
void mergeChains(Table& t, const RowChains& chains, std::initializer_list<int> sumCols, int vaCol);

// Reads a filter box: replaces its placeholder by the "no filter" text and returns the text.
std::string readFilter(std::string& boxText, std::string_view placeholder, std::string_view all);

// Sets a summary table's widths: `widths` for columns 0.. (-1 keeps a column's width).
void setWidths(TableLook& t, const std::vector<int>& widths);

// Writes row 0 of t: headers[c] into column c for every column listed.
void setHeaders(Table& t, const std::vector<std::pair<int, std::string_view>>& headers);

// Rows 1..last that take part in a merge, chained by equal texts in `cols`: the first row
// of each chain in row order, and for each row the next row of its chain (0 at the end).
struct RowChains {
    std::vector<int> first;
    std::vector<int> next;
};

template <std::size_t N, class Takes>
RowChains chainRows(const Table& t, int last, const std::array<int, N>& cols, Takes takesPart) {
    struct KeyHash {
        std::size_t operator()(const std::array<CellId, N>& k) const {
            std::size_t h = 0;
            for (CellId id : k) h = (h ^ id) * 0x9E3779B97F4A7C15ull + (h >> 29);
            return h;
        }
    };
    RowChains chains;
    chains.next.assign(std::size_t(std::max(last, 0)) + 1, 0);
    std::unordered_map<std::array<CellId, N>, int, KeyHash> tailOf;
    tailOf.reserve(std::size_t(std::max(last, 0)));
    for (int r = 1; r <= last; ++r) {
        if (!takesPart(r)) continue;
        std::array<CellId, N> key;
        for (std::size_t k = 0; k < N; ++k) key[k] = t.id(cols[k], r);
        auto [it, fresh] = tailOf.try_emplace(key, r);
        if (fresh) {
            chains.first.push_back(r);
        } else {
            chains.next[it->second] = r;
            it->second = r;
        }
    }
    return chains;
}

// Moves the rows of 1..last whose `col` is not empty up to rows 1..n, keeping their order,
// and empties every row after them. Returns n.
int packRows(Table& t, int col, int last);

// Orders rows 1..n by the integer in `col` (empty = 9999999; ConversionError otherwise) as
// the exchange sort of the summaries leaves them, then numbers column 0 with 1..n.
void exchangeSortRows(Table& t, int col, int n);

}  // namespace summary
}  // namespace vantrel
