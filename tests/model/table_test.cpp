/*
 * Tests of the Table cell store and of the number helpers. The Table cases check that rows beyond
 * the highest written one take no storage, that permuteRows moves whole rows for every kind of
 * order list, and that writing a row by ids leaves an all-empty row unstored and empties the rest
 * of a shorter row. The number cases check formatGeneral against fixed texts and against printf
 * away from rounding ties. They also check parsing and half-even rounding, and that texts beyond
 * the double range are refused by every conversion, including the message cellFloat throws.
 */
#include "model/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

#include "model/numbers.h"

using namespace vantrel;

TEST(Table, SpareRowsCostNothingAndReadEmpty) {
    // The table has 41 columns and 100000 rows, yet it stores none of them until a cell is
    // written.
    Table t(41, 100000);
    EXPECT_EQ(t.rowCount(), 100000);
    EXPECT_EQ(t.storedRows(), 0);
    EXPECT_EQ(t.cell(40, 99999), "");
    t.setCell(3, 10, "101");
    // Writing row 10 stores rows 0 through 10, so storedRows counts up to the highest written row
    // and gives 11.
    EXPECT_EQ(t.storedRows(), 11);
    EXPECT_EQ(t.cell(3, 10), "101");
    t.setRowCount(5);
    EXPECT_EQ(t.cell(3, 10), "");  // shrinking drops the rows that fall away
}

TEST(Table, PermuteMovesWholeRows) {
    Table t(3, 10);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c) t.setCell(c, r, std::to_string(r * 10 + c));
    // Row 1 takes the old row 3, row 2 takes the old row 1 and row 3 takes the old row 2; the
    // checks on rows 1 and 3 show this.
    t.permuteRows(1, {3, 1, 2});
    EXPECT_EQ(t.row(1), (std::vector<std::string>{"30", "31", "32"}));
    EXPECT_EQ(t.row(3), (std::vector<std::string>{"20", "21", "22"}));
}

// Every kind of reordering the steps ask for: none, a packing of kept rows, a permutation,
// and a list that names rows beyond the range (or one twice).
TEST(Table, PermuteMovesWholeRowsForEveryKindOfOrder) {
    // The lists cover the identity, packings of kept rows, a reversal, cycles, entries above the 7
    // filled rows, a repeated row and the empty list.
    const std::vector<std::vector<int>> orders = {{1, 2, 3, 4, 5}, {2, 4, 5}, {1, 3, 5}, {5, 4, 3, 2, 1},
                                                  {2, 3, 1, 5, 4}, {3, 1, 2}, {6, 7},    {7, 1},
                                                  {2, 2, 1},       {}};
    for (const auto& order : orders) {
        Table t(3, 10);
        for (int r = 1; r <= 7; ++r)
            for (int c = 0; c < 3; ++c) t.setCell(c, r, std::to_string(r * 10 + c));
        // A copy taken before permuting supplies the expected rows.
        const Table before = t;
        t.permuteRows(1, order);
        std::string label;
        for (int s : order) label += std::to_string(s) + " ";
        // Row 1+k takes the old row order[k]. For {2, 2, 1}, rows 1 and 2 both become the old row
        // 2, and row 3 becomes the old row 1.
        for (std::size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(t.row(1 + int(k)), before.row(order[k])) << label << "row " << 1 + k;
        // Rows past the end of the list, up to row 9, keep their contents.
        for (int r = 1 + int(order.size()); r <= 9; ++r)
            EXPECT_EQ(t.row(r), before.row(r)) << label << "row " << r;
    }
}

TEST(Table, RowsWrittenWholeStayUnstoredWhileEmpty) {
    Table t(4, 20);
    const CellId empty[] = {StringPool::kEmpty, StringPool::kEmpty};
    // A row of ids that are all empty stores nothing, even at row 5.
    t.setRowIds(5, empty, 2);
    EXPECT_EQ(t.storedRows(), 0);
    const CellId some[] = {intern("a"), StringPool::kEmpty, intern("c")};
    t.setRowIds(3, some, 3);
    // Writing row 3 stores rows 0 to 3, a count of 4, and the fourth column, which was not given,
    // reads empty.
    EXPECT_EQ(t.storedRows(), 4);
    EXPECT_EQ(t.row(3), (std::vector<std::string>{"a", "", "c", ""}));
    // Column 3 of row 2 gets a text, so the shorter write that follows shows that column being
    // emptied.
    t.setCell(3, 2, "x");
    const CellId shorter[] = {intern("y")};
    t.setRowIds(2, shorter, 1);  // the rest of the row is emptied
    EXPECT_EQ(t.row(2), (std::vector<std::string>{"y", "", "", ""}));
}

TEST(Numbers, GeneralFloatForm) {
    const std::pair<double, const char*> cases[] = {
        {1250, "1250"},
        {0.35, "0.35"},
        {12.5, "12.5"},
        {407.22, "407.22"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1e15, "1E15"},
        {1.5e15, "1.5E15"},
        {999999999999999, "999999999999999"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        // An exact tie at the 16th digit rounds away from zero, whatever the 15th digit.
        {0.5 * 246913578.078125, "123456789.039063"},
        {-123456789.0390625, "-123456789.039063"},
        {12345678901234.25, "12345678901234.3"},
        {12345678901234.75, "12345678901234.8"},
        {0.1000518798828125, "0.100051879882813"},
        {1.239776611328125e-5, "1.23977661132813E-5"},
        {1000000000000005, "1.00000000000001E15"},
        {1000000000000025, "1.00000000000003E15"},
        {-9007199254740985, "-9.00719925474099E15"},
        // Beside a tie, not on it: the nearer side.
        {1000000000000004, "1E15"},
        {1000000000000006, "1.00000000000001E15"},
        {123456789.03906249, "123456789.039062"},
        {1.000000000000005, "1.00000000000001"},
        {1.0000000000000049, "1"}};
    for (auto [v, text] : cases) EXPECT_EQ(formatGeneral(v), text) << v;
}

// Away from ties the form is printf's 15 significant digits with trailing zeros dropped.
TEST(Numbers, GeneralFloatFormMatchesPrintfOffTies) {
    std::mt19937_64 rng(3);
    for (int i = 0; i < 200000; ++i) {
        // Each value is a random integer below 10^17, divided by a power of ten from 10^1 to 10^17
        // and multiplied by one from 10^-20 to 10^19. Every odd-numbered value is negated.
        const int digits = 1 + int(rng() % 17), scale = int(rng() % 40) - 20;
        double v = double(rng() % 100000000000000000ull) / std::pow(10.0, digits) * std::pow(10.0, scale);
        if (i % 2) v = -v;
        char buf[64];
        // %.15e prints one digit, a point and 15 more digits, so buf[16] is the 16th significant
        // digit. A 5 there may be a tie, where formatGeneral rounds away from zero and printf need
        // not, so such values are skipped.
        std::snprintf(buf, sizeof buf, "%.15e", std::fabs(v));
        if (buf[16] == '5') continue;  // maybe a tie
        std::snprintf(buf, sizeof buf, "%.15G", v);
        std::string expected = buf;
        // printf writes the exponent with a sign and at least two digits, as in E-05 or E+15. atoi
        // and to_string rewrite it as E-5 or E15, the form formatGeneral uses.
        if (const auto e = expected.find('E'); e != std::string::npos)
            expected = expected.substr(0, e + 1) + std::to_string(std::atoi(buf + e + 1));
        // Negative zero compares equal to 0, and %.15G would print it as -0, so the expected text
        // is set to 0.
        if (v == 0) expected = "0";
        ASSERT_EQ(formatGeneral(v), expected) << buf;
    }
}

TEST(Numbers, ParsingAndRounding) {
    EXPECT_EQ(parseFloat(" 12.5 "), 12.5);
    EXPECT_FALSE(parseFloat(""));
    EXPECT_FALSE(parseFloat(" "));
    EXPECT_FALSE(parseFloat("1,000"));
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_FALSE(parseInt("4.2"));
    EXPECT_THROW(toInt("x"), ConversionError);
    // Half-even rounding sends 2.5 to 2, 3.5 to 4 and -2.5 to -2.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
}

// A number cell converts to a finite double or not at all: beyond the double range is as
// unreadable as any other text, in every form of the conversion.
TEST(Numbers, TextsBeyondTheDoubleRangeDoNotConvert) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1e309", std::nullopt},
        {"-1e309", std::nullopt},
        {"1e400", std::nullopt},
        {" 1E+999 ", std::nullopt},
        {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207"
         "096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764"
         "475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177"
         "904174497792",
         std::nullopt},                                      // 2^1024 written out
        {"1.7976931348623157e308", 1.7976931348623157e308},  // the largest double
        {"-1.7976931348623157e308", -1.7976931348623157e308},
        {"1e-400", 0.0},  // too small to hold reads as 0, a finite value
        {"4.9e-324", 4.9e-324},
    };
    Table t(2, 3);
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseFloat(text), value) << text;
        // floatOr0 gives 0 wherever parseFloat gives nothing, and otherwise the same value.
        EXPECT_EQ(floatOr0(text), value.value_or(0.0)) << text;
        t.setCell(1, 2, text);
        if (value) {
            EXPECT_EQ(toFloat(text), *value) << text;
            EXPECT_EQ(cellFloat(t, 1, 2), *value) << text;
        } else {
            EXPECT_THROW(toFloat(text), ConversionError) << text;
            try {
                cellFloat(t, 1, 2);
                ADD_FAILURE() << text;
            } catch (const ConversionError& e) {
                // The message must give the cell's row 2 and column 1 and quote the refused text
                // unchanged.
                EXPECT_EQ(std::string(e.what()),
                          "行 2, 列 1: '" + std::string(text) + "' は有効な浮動小数点数ではありません");
            }
        }
    }
}
