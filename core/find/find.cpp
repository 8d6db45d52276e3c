/*
 * Finds the rows of a table in which a searched column contains the query, and steps through those
 * hits. matchingRows folds the query once with searchForm, then a Matcher remembers for each cell
 * id whether its shown text contains the folded query, keeping plain and number-displayed cells
 * apart. searchForm lower-cases pure ASCII by hand and passes any other text through ICU's NFKC
 * case-folding normalizer. nextHit turns a row into an index into the ascending hit list, wrapping
 * around at either end.
 */
#include "find/find.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <cstdint>

namespace vantrel::find {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What each distinct text (by id) was found to be: not yet looked at, a match, or none.
enum : std::uint8_t { kUnknown, kMatch, kNoMatch };

class Matcher {
public:
    Matcher(std::string needle, NumberDisplay numberDisplay)
        : needle_(std::move(needle)), numberDisplay_(numberDisplay) {}

    bool matches(CellId id, bool number) {
        std::vector<std::uint8_t>& memo = number ? numberMemo_ : textMemo_;
        // The memo grows by half its size beyond the id needed, so that ascending ids do not
        // resize it on every new id; new slots start as kUnknown.
        if (id >= memo.size()) memo.resize(std::size_t(id) + 1 + memo.size() / 2, kUnknown);
        std::uint8_t& seen = memo[id];
        if (seen == kUnknown) {
            const std::string& text = textOf(id);
            // A number cell is searched as the display shows it, when a display is given; the
            // result is kept, so each id is folded at most once per memo.
            seen = contains(number && numberDisplay_ ? numberDisplay_(text) : text) ? kMatch : kNoMatch;
        }
        return seen == kMatch;
    }

private:
    bool contains(const std::string& shown) const {
        // Folding ASCII keeps its length, so ASCII text shorter than the needle cannot contain it;
        // other text may grow under NFKC and must be folded first.
        if (shown.size() < needle_.size() && isAscii(shown)) return false;
        return searchForm(shown).find(needle_) != std::string::npos;
    }

    std::string needle_;
    NumberDisplay numberDisplay_;
    std::vector<std::uint8_t> textMemo_, numberMemo_;
};

}  // namespace

std::string searchForm(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    // If ICU cannot be loaded or normalizing fails, the text is compared unfolded.
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, int32_t(utf8.size()));
    nfkcCasefold->normalizeUTF8(0, icu::StringPiece(utf8.data(), int32_t(utf8.size())), sink, nullptr,
                                status);
    if (U_FAILURE(status)) return std::string(utf8);
    return out;
}

std::vector<int> matchingRows(const Table& table, int first, int last, const std::vector<Column>& columns,
                              std::string_view query, NumberDisplay numberDisplay) {
    std::vector<int> rows;
    std::string needle = searchForm(query);
    if (needle.empty()) return rows;
    Matcher matcher(std::move(needle), numberDisplay);
    // Row 0 holds the headers, so the search starts at row 1 at the earliest; last is clamped to
    // the table's final row.
    first = std::max(first, 1);
    last = std::min(last, table.rowCount() - 1);
    for (int r = first; r <= last; ++r)
        for (const Column& c : columns)
            if (c.col >= 0 && c.col < table.colCount() && matcher.matches(table.id(c.col, r), c.number)) {
                rows.push_back(r);
                break;
            }
    return rows;
}

int nextHit(const std::vector<int>& hits, int from, bool forward) {
    if (hits.empty()) return -1;
    if (forward) {
        const auto at = std::lower_bound(hits.begin(), hits.end(), from);
        return at == hits.end() ? 0 : int(at - hits.begin());
    }
    const auto after = std::upper_bound(hits.begin(), hits.end(), from);
    // Example: hits {3, 8}, from 5 backward: upper_bound points at 8 (index 1), so index 0 (row 3)
    // is returned; from 2 it points at the beginning and wraps to index 1.
    return after == hits.begin() ? int(hits.size()) - 1 : int(after - hits.begin()) - 1;
}

}  // namespace vantrel::find
