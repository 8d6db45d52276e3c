// Finding rows by the text they show: folding of case and widths, shown columns only, number
// columns as displayed, and the order of the matches with wrap-around.
#include "find/find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/cellstyle.h"

using namespace vantrel;

namespace {

// Columns: 0 place, 1 symbol, 2 name, 3 amount (a number column), 4 hidden remarks.
Table sample() {
    Table t(5, 8);
    const std::vector<std::vector<std::string>> rows = {
        {"１階 事務室", "L1", "Ａｂｃ照明", "1234.5", "secret"},
        {"2階 倉庫", "ｶﾞｽ", "給湯器", "0", ""},
        {"屋外", "G2", "ガス栓", "12", " "},
        {"ABC棟", "M", "ポンプ", "", "x"},
    };
    for (int r = 0; r < int(rows.size()); ++r) t.setRow(r + 1, rows[r]);
    return t;
}

const std::vector<find::Column> kShown = {{0}, {1}, {2}, {3, true}};

TEST(Find, MatchesShownTextWithoutRegardToCaseOrWidth) {
    const Table t = sample();
    struct Case {
        const char* query;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"abc", {1, 4}},    // full-width "Ａｂｃ" and "ABC"
        {"ＡＢＣ棟", {4}},  // full-width query, half-width text
        {"ガス", {2, 3}},   // half-width "ｶﾞｽ" (with its voiced mark) and full-width
        {"ｶﾞｽ栓", {3}},     // half-width query
        {"１", {1, 3}},     // "１階" and the 1 of "12" (the amount's "1,234.5" too)
        {"1,234.5", {1}},   // the number column as displayed
        {"1234", {}},       // ... not as stored
        {"secret", {}},     // a column not on screen
        {"l1", {1}},        // case of a symbol
        {"階　事", {1}},    // a full-width space finds a half-width one
        {"", {}},           // nothing to find
        {"存在しない", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find::matchingRows(t, 1, 7, kShown, c.query, numberDisplay), c.rows) << c.query;
}

TEST(Find, SearchesOnlyTheGivenRows) {
    const Table t = sample();
    EXPECT_EQ(find::matchingRows(t, 2, 3, kShown, "ガス", numberDisplay), (std::vector<int>{2, 3}));
    EXPECT_EQ(find::matchingRows(t, 3, 100, kShown, "abc", numberDisplay), (std::vector<int>{4}));
    // Row 0 is the header row, never a match.
    Table headed = sample();
    headed.setCell(0, 0, "abc");
    EXPECT_EQ(find::matchingRows(headed, 0, 7, kShown, "abc", numberDisplay), (std::vector<int>{1, 4}));
}

TEST(Find, NextHitWrapsAroundBothWays) {
    const std::vector<int> hits = {2, 5, 9};
    struct Case {
        int from;
        bool forward;
        int index;
    };
    const Case cases[] = {
        {5, true, 1}, {6, true, 2},  {10, true, 0},                 // past the last: back to the first
        {1, true, 0}, {5, false, 1}, {4, false, 0}, {1, false, 2},  // before the first: on to the last
    };
    for (const auto& c : cases) EXPECT_EQ(find::nextHit(hits, c.from, c.forward), c.index) << c.from;
    EXPECT_EQ(find::nextHit({}, 1, true), -1);
    EXPECT_EQ(find::nextHit({}, 1, false), -1);
}

}  // namespace
