/*
 * Implements the shared cell helpers of the summaries: number reads and number-to-id conversions
 * cached by CellId, chain merging through CellSum, and the row packing and ordering the summary
 * builders run after copying lines. The three caches live in function statics and are dropped
 * through current() whenever the string pool's epoch moves on, so a remembered value never
 * outlives the meaning of its id. Callers copy lines first, merge chains, pack rows on a key
 * column and then sort, because packRows and exchangeSortRows both assume the data rows start at
 * row 1.
 */
#include "summary/summarycells.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/columns.h"
#include "state/mainstate.h"
#include "summary/exchangesort.h"

namespace vantrel::summary {

namespace {

// Drops what a cache by CellId holds when the ids may have come to stand for other texts.
template <class Cache>
Cache& current(Cache& cache, std::uint64_t& epoch) {
    // The epoch is compared on every call, so a cache is emptied lazily, on its first use after
    // the pool changes.
    const std::uint64_t now = StringPool::instance().epoch();
    if (epoch != now) {
        cache.clear();
        epoch = now;
    }
    return cache;
}

}  // namespace

double cellNumber(const Table& t, int col, int row) {
    static std::vector<double> cache;  // by CellId; NaN while not converted yet
    static std::uint64_t epoch = 0;
    std::vector<double>& known = current(cache, epoch);
    const CellId id = t.id(col, row);
    // Grows to at least id + 1 and at least double the old size, filling with NaN, so a run of new
    // ids costs few resizes.
    if (id >= known.size()) known.resize(std::max<std::size_t>(id + 1, known.size() * 2), std::nan(""));
    double& v = known[id];
    // A text that converts to NaN is not told apart from an unconverted slot and is converted
    // again on every call.
    if (std::isnan(v)) v = cellFloat(t, col, row);
    return v;
}

double vaNumber(const Table& t, int col, int row) {
    static std::vector<CellId> cache;
    static std::uint64_t epoch = 0;
    std::vector<CellId>& unknownVa = current(cache, epoch);
    // The cache holds just the id of the unknown total VA text, interned again after each epoch
    // change.
    if (unknownVa.empty()) unknownVa.push_back(intern(kUnknownVa));
    if (t.id(col, row) == unknownVa[0]) return 0.0;  // an entry whose total VA could not be computed
    return cellNumber(t, col, row);
}

CellId numberId(int n) {
    static std::vector<CellId> cache;
    static std::uint64_t epoch = 0;
    // Fills the cache with "0", "1", ... up to n on demand; numberId(3) on an empty cache interns
    // four texts and returns the fourth.
    std::vector<CellId>& ids = current(cache, epoch);
    while (int(ids.size()) <= n) ids.push_back(intern(std::to_string(ids.size())));
    return ids[n];
}

CellId generalId(double v) {
    // Integral values below 1E15 are written as plain integers; the rest in the general form.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        // Small non-negative integers share the numberId cache: generalId(3600.0) returns the id
        // of "3600" without formatting.
        if (v >= 0 && v < 4096) return numberId(int(v));
        char buf[24];
        // Larger or negative integers, such as -3 or 5000, are written with to_chars as plain
        // digits.
        const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr;
        return intern(std::string_view(buf, std::size_t(end - buf)));
    }
    return intern(formatGeneral(v));
}

void CellSum::addFrom(int other) {
    if (!started_) {
        // The first addition reads the chain head's own cell, so constructing a CellSum reads
        // nothing.
        value_ = va_ ? vaOr0(t_, col_, row_) : numberOr0(t_, col_, row_);
        started_ = true;
    } else if (unreadable_) {
        // After a non-finite sum the next addition writes that text and reads the cell back, so
        // the failure arises where a text-by-text merge would meet it.
        write();
        cellFloat(t_, col_, row_);  // throws: the written text is no number
    }
    value_ += va_ ? vaOr0(t_, col_, other) : numberOr0(t_, col_, other);
    // A non-finite sum skips the text round trip and only sets the flag; write() can still store
    // it if no addition follows.
    if (!std::isfinite(value_)) {
        unreadable_ = true;
        return;
    }
    // Integral values below 1E15 are written exactly; anything else goes through the text.
    if (value_ != std::trunc(value_) || std::fabs(value_) >= 1e15)
        value_ = *parseFloat(formatGeneral(value_));
}

void mergeChains(Table& t, const RowChains& chains, std::initializer_list<int> sumCols, int vaCol) {
    for (int r : chains.first) {
        // A chain of one row has nothing to add and is left untouched.
        if (chains.next[r] == 0) continue;
        std::vector<CellSum> sums;
        sums.reserve(sumCols.size());
        for (int col : sumCols) sums.emplace_back(t, col, r, col == vaCol);
        for (int p = chains.next[r]; p != 0; p = chains.next[p]) {
            // Every later row is read into all sums before it is cleared; clearing first would add
            // zeros.
            for (auto& sum : sums) sum.addFrom(p);
            t.clearRow(p);
        }
        for (auto& sum : sums) sum.write();
    }
}

std::string readFilter(std::string& boxText, std::string_view placeholder, std::string_view all) {
    if (boxText == placeholder) boxText = std::string(all);
    return boxText;
}

void setWidths(TableLook& t, const std::vector<int>& widths) {
    // Stops at the shorter of the two lists, so a short list leaves the remaining columns as they
    // are.
    for (std::size_t c = 0; c < widths.size() && c < t.colWidths.size(); ++c)
        if (widths[c] >= 0) t.colWidths[c] = widths[c];
}

void setHeaders(Table& t, const std::vector<std::pair<int, std::string_view>>& headers) {
    // Only the listed columns are written; other header cells keep whatever they held.
    for (const auto& [col, text] : headers) t.setCell(col, 0, text);
}

int packRows(Table& t, int col, int last) {
    std::vector<int> kept;
    for (int r = 1; r <= last; ++r)
        if (!t.emptyAt(col, r)) kept.push_back(r);
    // Rows 1, 3 and 4 kept out of four become rows 1 to 3; row 4 is then cleared and 3 is
    // returned.
    t.permuteRows(1, kept);
    t.clearRowsFrom(int(kept.size()) + 1);
    return int(kept.size());
}

void exchangeSortRows(Table& t, int col, int n) {
    std::vector<long long> values(n);
    // Empty keys get 9999999, so rows without a key end up after all keyed rows.
    for (int r = 1; r <= n; ++r) values[r - 1] = orderValue(t, col, r);
    std::vector<int> order = exchangeSortOrder(values);
    // The sort order counts from 0 and the table's data rows from 1.
    for (int& i : order) i += 1;
    t.permuteRows(1, order);
    // Renumbers after the move so the No. column counts 1..n in the new order.
    for (int r = 1; r <= n; ++r) t.setId(kNoColumn, r, numberId(r));
}

}  // namespace vantrel::summary
