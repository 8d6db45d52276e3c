#include <gtest/gtest.h>

#include "model/numbers.h"
#include "model/table.h"

using namespace vantrel;

TEST(Table, SpareRowsCostNothingAndReadEmpty) {
    Table t(41, 100000);
    EXPECT_EQ(t.rowCount(), 100000);
    EXPECT_EQ(t.storedRows(), 0);
    EXPECT_EQ(t.cell(40, 99999), "");
    t.setCell(3, 10, "101");
    EXPECT_EQ(t.storedRows(), 11);
    EXPECT_EQ(t.cell(3, 10), "101");
    t.setRowCount(5);
    EXPECT_EQ(t.cell(3, 10), "");  // shrinking drops the rows that fall away
}

TEST(Table, PermuteMovesWholeRows) {
    Table t(3, 10);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c) t.setCell(c, r, std::to_string(r * 10 + c));
    t.permuteRows(1, {3, 1, 2});
    EXPECT_EQ(t.row(1), (std::vector<std::string>{"30", "31", "32"}));
    EXPECT_EQ(t.row(3), (std::vector<std::string>{"20", "21", "22"}));
}

TEST(Numbers, GeneralFloatForm) {
    const std::pair<double, const char*> cases[] = {
        {1250, "1250"}, {0.35, "0.35"}, {12.5, "12.5"}, {407.22, "407.22"}, {0.0001, "0.0001"},
        {0.00001, "1E-5"}, {1e15, "1E15"}, {1.5e15, "1.5E15"}, {999999999999999, "999999999999999"},
        {-3, "-3"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}};
    for (auto [v, text] : cases) EXPECT_EQ(formatGeneral(v), text) << v;
}

TEST(Numbers, ParsingAndRounding) {
    EXPECT_EQ(parseFloat(" 12.5 "), 12.5);
    EXPECT_FALSE(parseFloat(""));
    EXPECT_FALSE(parseFloat(" "));
    EXPECT_FALSE(parseFloat("1,000"));
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_FALSE(parseInt("4.2"));
    EXPECT_THROW(toInt("x"), ConversionError);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
}
