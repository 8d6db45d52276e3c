/*
 * Orders the take-off and builds, merges and orders the type, place and circuit summary rows
 * directly on Table cells, using simple insertion and exchange sorts and an ICU collator. Text
 * columns are compared with collateRef, which case-folds both sides and compares them with a
 * Japanese collator at identical strength. TR, panel and place columns go through compareOrdinals
 * instead. Throughout, "" and " " both mean empty: they count as 0 in sums and as 9999999 in
 * integer sorts. The merge steps clear the rows they absorb, and a later removeEmpty pass closes
 * those gaps.
 */
#include "summary/reference.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/numbers.h"
#include "summary/collation.h"
#include "summary/steps.h"
#include "window/workspace.h"

namespace vantrel::ref {

namespace {

// Converts UTF-8 to UTF-16, putting U+FFFD for invalid bytes, then applies default case folding.
// The first buffer suffices because UTF-16 never needs more units than the UTF-8 source has bytes.
// Folding can expand a unit to at most three, which sets the second size.
std::u16string fold(const std::string& s) {
    std::u16string w(s.size() + 1, u'\0');
    int32_t len = 0;
    UErrorCode st = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(w.data()), int32_t(w.size()), &len, s.data(),
                         int32_t(s.size()), 0xFFFD, nullptr, &st);
    w.resize(len);
    std::u16string f(w.size() * 3 + 1, u'\0');
    st = U_ZERO_ERROR;
    const int32_t n =
        u_strFoldCase(reinterpret_cast<UChar*>(f.data()), int32_t(f.size()),
                      reinterpret_cast<const UChar*>(w.data()), int32_t(w.size()), U_FOLD_CASE_DEFAULT, &st);
    f.resize(n);
    return f;
}

bool isEmpty(const std::string& s) { return s.empty() || s == " "; }

double num(Table& t, int col, int row) { return isEmpty(t.cell(col, row)) ? 0.0 : cellFloat(t, col, row); }

// An empty cell sorts as 9999999, so it ties with a written 9999999 and comes before 10000000.
long long value(Table& t, int col, int row) {
    return isEmpty(t.cell(col, row)) ? 9999999 : cellInt(t, col, row);
}

// A key field: a column compared as a list position (compareOrdinals) or by the collation.
struct Field {
    int col;
    bool ordinal;
};

int compareFields(Table& t, int a, int b, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        const int c = f.ordinal ? compareOrdinals(t.cell(f.col, a), t.cell(f.col, b))
                                : collateRef(t.cell(f.col, a), t.cell(f.col, b));
        if (c != 0) return c;
    }
    return 0;
}

// The take-off ordering and the work-row ordering: rows sorted field by field with a stable
// insertion sort, rows exchanged whole.
void sortRowsByFields(Table& t, int count, const std::vector<Field>& fields) {
    // A row moves up past its predecessor only while strictly smaller, so equal keys keep their
    // input order. Rows after count are never touched.
    for (int i = 2; i <= count; ++i)
        for (int k = i; k > 1 && compareFields(t, k, k - 1, fields) < 0; --k) t.swapRows(k, k - 1);
}

// The load-type summary's ordering: (key, copy of the row) sorted by the collation.
void sortRowsByKey(Table& t, int count, const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, std::vector<std::string>>> list;
    // keys[r - 1] belongs to row r. Whole rows are copied so they can be reordered freely before
    // rows 1..count are written back.
    for (int r = 1; r <= count; ++r) list.emplace_back(keys[r - 1], t.row(r));
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t k = i; k > 0 && collateRef(list[k].first, list[k - 1].first) < 0; --k)
            std::swap(list[k], list[k - 1]);
    for (std::size_t k = 0; k < list.size(); ++k) t.setRow(int(k) + 1, list[k].second);
}

// Exchange sort of rows 1..n on an integer column, values read afresh for every pair.
void exchangeSort(Table& t, int col, int n) {
    // This sort is not stable: a swap of rows i and j can carry a row past others with the same
    // value. Values are read again on every comparison because the rows move.
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (value(t, col, i) > value(t, col, j)) t.swapRows(i, j);
}

// Removes the rows whose `col` is empty, one at a time, moving the rest up.
int removeEmpty(Table& t, int col) {
    // Scans every row below the header, not a used count. The rows that are kept keep their
    // relative order, are written back from row 1, and their number is returned.
    const int last = t.rowCount() - 1;
    std::vector<std::vector<std::string>> kept;
    for (int r = 1; r <= last; ++r)
        if (!isEmpty(t.cell(col, r))) kept.push_back(t.row(r));
    for (int r = 1; r <= last; ++r) t.setRow(r, {});
    for (std::size_t k = 0; k < kept.size(); ++k) t.setRow(int(k) + 1, kept[k]);
    return int(kept.size());
}

}  // namespace

int collateRef(const std::string& a, const std::string& b) {
    // The collator is opened once and then kept. Identical strength keeps width and kana-form
    // differences. Folding beforehand removes case, so "abc" and "ABC" tie.
    static UCollator* coll = [] {
        UErrorCode st = U_ZERO_ERROR;
        UCollator* c = ucol_open("ja", &st);
        ucol_setStrength(c, UCOL_IDENTICAL);
        return c;
    }();
    const std::u16string fa = fold(a), fb = fold(b);
    return ucol_strcoll(coll, reinterpret_cast<const UChar*>(fa.data()), int32_t(fa.size()),
                        reinterpret_cast<const UChar*>(fb.data()), int32_t(fb.size()));
}

void orderTakeoff(Workspace& ws) {
    if (ws.takeoffCount <= 0) return;
    Table& t = ws.takeoff;
    const bool placeOrder = ws.orderCaption == "拾出表(場所順表示中)";
    if (ws.viewMode == ViewMode::Type) {
        std::vector<std::string> keys;
        for (int r = 1; r <= ws.takeoffCount; ++r) {
            std::string key;
            // The key is the registry number repeated six times, so digits compare as text. "10"
            // gives "101010101010" and "1" gives "111111"; the second character decides, and 10
            // comes first.
            for (int k = 0; k < 6; ++k) key += t.cell(26, r);
            keys.push_back(key);
        }
        sortRowsByKey(t, ws.takeoffCount, keys);
    } else {
        // The place view leads with division and place, or with TR and panel in place order. The
        // other views lead with TR, panel and circuit, or with place and symbol in place order.
        const Field tr{21, true}, panel{22, true}, place{23, true}, circuit{3, false}, symbol{8, false},
            division{1, false};
        std::vector<Field> fields;
        if (ws.viewMode == ViewMode::Place)
            fields = placeOrder ? std::vector{tr, panel, division, place, symbol, circuit}
                                : std::vector{division, place, symbol, tr, panel, circuit};
        else
            fields = placeOrder ? std::vector{place, symbol, tr, panel, circuit}
                                : std::vector{tr, panel, circuit, place, symbol};
        sortRowsByFields(t, ws.takeoffCount, fields);
    }
    for (int r = 1; r <= ws.takeoffCount; ++r) t.setCell(0, r, std::to_string(r));
}

// Exchange sort over the whole grid by (beyond the used rows, no entry number, entry number).
void restoreInputOrder(Workspace& ws) {
    if (ws.takeoffCount <= 0) return;
    Table& t = ws.takeoff;
    // The whole grid is sorted, spare rows included. beyond is swapped along with the rows, so
    // each row keeps the flag of its starting position.
    const int n = t.rowCount() - 1;
    std::vector<char> beyond(n + 1);  // travels with its row
    for (int r = 1; r <= n; ++r) beyond[r] = r > ws.takeoffCount;
    // Rows within takeoffCount come first, then rows with an entry number before empty ones, then
    // rows by the number in column 40. For example, 3, blank, 1 end as 1, 3, blank. A non-numeric
    // entry number is passed to cellInt, and its failure leaves the rows already swapped in place.
    const auto key = [&](int r) {
        const bool empty = isEmpty(t.cell(40, r));
        return std::tuple(beyond[r] != 0, empty, empty ? 0 : cellInt(t, 40, r));
    };
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            if (key(i) > key(j)) {
                t.swapRows(i, j);
                std::swap(beyond[i], beyond[j]);
            }
        }
        // Row i is final once its inner pass ends, so it is numbered then. A row whose column 0 is
        // empty stays unnumbered.
        if (!isEmpty(t.cell(0, i))) t.setCell(0, i, std::to_string(i));
    }
}

void orderWorkRows(Workspace& ws) {
    sortRowsByFields(ws.typeTable, ws.typeCount, {{1, true}, {2, true}, {3, false}});
}

void buildTypeSummary(Workspace& ws) {
    Table& t = ws.typeTable;
    Table& p2 = ws.takeoff;
    // Tables 3 to 5 are hidden and the type table is emptied from row 0. It is then sized like the
    // take-off, so every take-off row would fit.
    ws.look(3).visible = ws.look(4).visible = ws.look(5).visible = false;
    for (int r = 0; r < t.rowCount(); ++r) t.setRow(r, {});
    t.setRowCount(p2.rowCount());
    const int w[] = {35, 100, 310, 120, 80, 50, 63, 100, 0, 100, 100, 100, 0};
    for (int c = 0; c <= 12; ++c) ws.look(t).colWidths[c] = w[c];
    ws.look(t).colWidths[14] = 0;
    ws.look(t).colWidths[25] = 0;
    int used = 0;
    for (int c = 0; c <= 14; ++c) used += ws.look(t).colWidths[c];
    // Column 16 takes what tableWidth leaves after columns 0..14 and a margin of 40, never less
    // than 0.
    ws.look(t).colWidths[16] = std::max(0, ws.tableWidth - used - 40);
    const char* h[] = {"No.",     "記号",         "器具名称", "型番",  "メーカー名", "数量",
                       "容量(W)", "合計容量(VA)", "",         "単 価", "合計金額",   "圧縮金額"};
    for (int c = 0; c <= 11; ++c) t.setCell(c, 0, h[c]);
    t.setCell(14, 0, "区分");
    t.setCell(25, 0, "St2_No.");
    // Both filter texts are rewritten to the values that the row loop treats as no filtering.
    if (ws.typeFilter.text == "負荷種別") ws.typeFilter.text = "全表示";
    if (ws.divisionFilter.text == "区分") ws.divisionFilter.text = "全て";
    const std::string type = ws.typeFilter.text, division = ws.divisionFilter.text;

    int j = 1;
    for (int i = 1; i <= ws.takeoffCount; ++i) {
        if (type != "全表示" && p2.cell(5, i) != type) continue;
        if (division != "全て" && p2.cell(1, i) != division) continue;
        t.setCell(0, j, std::to_string(j));
        const int from[] = {8, 9, 10, 11, 12, 14, 19, 26, 13};
        // Rows that pass both filters are packed from row 1. Column 10 becomes the product of
        // take-off columns 12 and 13, with an empty cell counting as 0.
        for (int k = 0; k < 9; ++k) t.setCell(k + 1, j, p2.cell(from[k], i));
        t.setCell(14, j, division == "全て" ? std::string("全区分") : p2.cell(1, i));
        t.setCell(11, j, p2.cell(18, i));
        t.setCell(25, j, p2.cell(0, i));
        const double q = num(p2, 12, i);
        t.setCell(10, j, formatGeneral(q * num(p2, 13, i)));
        ++j;
    }
    const int last = t.rowCount() - 1;
    for (int r = 1; r <= last; ++r) {
        for (int p = r + 1; p <= last; ++p) {
            // Rows with the same non-empty columns 1 and 2 and the same column 14 fold into the
            // earliest one. Columns 5, 7, 10 and 11 are summed, so 1 and 2 in column 5 give 3, and
            // the later row is cleared.
            if (!isEmpty(t.cell(1, r)) && t.cell(1, r) == t.cell(1, p) && !isEmpty(t.cell(2, r)) &&
                t.cell(2, r) == t.cell(2, p) && t.cell(14, r) == t.cell(14, p)) {
                for (int c : {5, 7, 10, 11}) {
                    const double a = num(t, c, r);
                    t.setCell(c, r, formatGeneral(a + num(t, c, p)));
                }
                t.setRow(p, {});
            }
        }
    }
    // Compaction drops the cleared rows. The rest are then ordered by column 8, copied from
    // take-off column 26.
    const int n = removeEmpty(t, 1);
    exchangeSort(t, 8, n);
    for (int r = 1; r <= n; ++r) t.setCell(0, r, std::to_string(r));
    mainwindow::addTypeTotals(ws);
    ws.look(t).visible = true;
}

void mergePlaceLines(Workspace& ws) {
    Table& t = ws.placeTable;
    const int last = t.rowCount() - 1;
    for (int r = 1; r <= last; ++r) {
        for (int p = r + 1; p <= last; ++p) {
            // Lines with a non-empty column 3 and matching columns 1, 2, 3 and 14 merge into the
            // earlier one. Columns 6, 8, 10 and 11 are summed and the later line is cleared.
            if (!isEmpty(t.cell(3, r)) && t.cell(1, r) == t.cell(1, p) && t.cell(2, r) == t.cell(2, p) &&
                t.cell(3, r) == t.cell(3, p) && t.cell(14, r) == t.cell(14, p)) {
                for (int c : {6, 8, 10, 11}) {
                    const double a = num(t, c, r);
                    t.setCell(c, r, formatGeneral(a + num(t, c, p)));
                }
                t.setRow(p, {});
            }
        }
    }
}

void orderPlaceLines(Workspace& ws) {
    Table& t = ws.placeTable;
    // Rows with an empty column 1 drop out here, including those cleared by mergePlaceLines. Five
    // empty rows follow the last line.
    const int n = removeEmpty(t, 1);
    exchangeSort(t, 24, n);
    for (int r = 1; r <= n; ++r) t.setCell(0, r, std::to_string(r));
    ws.placeCount = n;
    t.setRowCount(n + 6);
    ws.look(t).visible = true;
}

void mergeCircuits(Workspace& ws) {
    Table& t = ws.typeTable;
    const int last = t.rowCount() - 1;
    for (int r = 1; r <= last; ++r) {
        // The dashes go in before every comparison with a later row; once per row is the same.
        if (r < last)
            for (int c : {6, 9, 10, 11, 12, 25}) t.setCell(c, r, "-");
        // Rows with the same TR and panel and the same non-empty circuit merge into the first. A
        // differing column 8 or 14 is appended after a comma, so "a", "b", "a" give "a,b,a". A
        // differing phase or voltage is marked and recorded in the remark.
        for (int p = r + 1; p <= last; ++p) {
            if (!isEmpty(t.cell(3, r)) && t.cell(1, r) == t.cell(1, p) && t.cell(2, r) == t.cell(2, p) &&
                t.cell(3, r) == t.cell(3, p)) {
                if (t.cell(8, r) != t.cell(8, p)) t.setCell(8, r, t.cell(8, r) + "," + t.cell(8, p));
                if (t.cell(4, r) != t.cell(4, p)) {
                    t.setCell(4, r, "×確認");
                    t.setCell(16, r, "※相の確認が必要です。");
                }
                if (t.cell(5, r) != t.cell(5, p)) {
                    t.setCell(5, r, "×確認");
                    t.setCell(16, r,
                              t.cell(16, r) == "※相の確認が必要です。" ? "※相と電圧の確認が必要です。"
                                                                       : "※電圧確認が必要です。");
                }
                if (t.cell(14, r) != t.cell(14, p)) t.setCell(14, r, t.cell(14, r) + "," + t.cell(14, p));
                const double a = num(t, 13, r);
                t.setCell(13, r, formatGeneral(a + num(t, 13, p)));
                t.setRow(p, {});
            }
        }
    }
    // Compaction keys on column 2, so rows with an empty column 2 are dropped along with the
    // cleared ones.
    const int n = removeEmpty(t, 2);
    for (int r = 1; r <= n; ++r) t.setCell(0, r, std::to_string(r));
    ws.typeCount = n;
    t.setRowCount(n + 1);
}

}  // namespace vantrel::ref
