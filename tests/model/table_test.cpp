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

// Every kind of reordering the steps ask for: none, a packing of kept rows, a permutation,
// and a list that names rows beyond the range (or one twice).
TEST(Table, PermuteMovesWholeRowsForEveryKindOfOrder) {
    const std::vector<std::vector<int>> orders = {
        {1, 2, 3, 4, 5}, {2, 4, 5}, {1, 3, 5}, {5, 4, 3, 2, 1}, {2, 3, 1, 5, 4}, {3, 1, 2},
        {6, 7},          {7, 1},    {2, 2, 1}, {}};
    for (const auto& order : orders) {
        Table t(3, 10);
        for (int r = 1; r <= 7; ++r)
            for (int c = 0; c < 3; ++c) t.setCell(c, r, std::to_string(r * 10 + c));
        const Table before = t;
        t.permuteRows(1, order);
        std::string label;
        for (int s : order) label += std::to_string(s) + " ";
        for (std::size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(t.row(1 + int(k)), before.row(order[k])) << label << "row " << 1 + k;
        for (int r = 1 + int(order.size()); r <= 9; ++r) EXPECT_EQ(t.row(r), before.row(r)) << label << "row " << r;
    }
}

TEST(Table, RowsWrittenWholeStayUnstoredWhileEmpty) {
    Table t(4, 20);
    const CellId empty[] = {StringPool::kEmpty, StringPool::kEmpty};
    t.setRowIds(5, empty, 2);
    EXPECT_EQ(t.storedRows(), 0);
    const CellId some[] = {intern("a"), StringPool::kEmpty, intern("c")};
    t.setRowIds(3, some, 3);
    EXPECT_EQ(t.storedRows(), 4);
    EXPECT_EQ(t.row(3), (std::vector<std::string>{"a", "", "c", ""}));
    t.setCell(3, 2, "x");
    const CellId shorter[] = {intern("y")};
    t.setRowIds(2, shorter, 1);  // the rest of the row is emptied
    EXPECT_EQ(t.row(2), (std::vector<std::string>{"y", "", "", ""}));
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
