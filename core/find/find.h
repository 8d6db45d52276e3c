#pragma once

// Finding the rows of a table by the text they show. A row matches when one of the given
// columns shows the query, compared without regard to case or to full- and half-width forms:
// "ＡＢＣ", "abc" and "ABC" alike, "ｶﾞｽ" and "ガス" alike. Which columns are on screen and how a
// number column displays its cells is the caller's to say; this module only decides what
// matches and which match comes next.

#include <string>
#include <string_view>
#include <vector>

#include "model/table.h"

namespace vantrel::find {

// The form in which texts are compared: Unicode NFKC with case folding (full-width letters
// and digits become ASCII, half-width kana become full-width, upper case becomes lower).
std::string searchForm(std::string_view utf8);

// A column to search. `number`: the cell is shown through the number display given to
// matchingRows, and that shown text is what is searched.
struct Column {
    int col = 0;
    bool number = false;
};

using NumberDisplay = std::string (*)(std::string_view);

// The rows first..last of `table`, ascending, in which a column shows the query. A query
// that is empty once folded matches nothing. Each distinct cell text is folded once per
// call, so a take-off of a million rows that repeats its places and symbols costs a pass
// over the ids.
std::vector<int> matchingRows(const Table& table, int first, int last, const std::vector<Column>& columns,
                              std::string_view query, NumberDisplay numberDisplay);

// Which hit comes next. Forward: the first hit at or after row `from`, else the first of
// all (the search wraps around); backward: the last hit at or before `from`, else the last.
// Returns an index into `hits` (ascending rows), or −1 when there is none.
int nextHit(const std::vector<int>& hits, int from, bool forward);

}  // namespace vantrel::find
