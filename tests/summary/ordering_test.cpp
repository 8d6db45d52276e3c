#include "summary/ordering.h"

#include <gtest/gtest.h>

#include "model/errors.h"
#include "summary/collation.h"
#include "summary/fixtures.h"

namespace vantrel {
namespace {

using testing::addEntry;

TEST(Collation, FoldsCaseKeepsWidthsAndComparesDigitsAsText) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"10", "2", -1},     // digits are characters
        {"1010", "11", -1},  // the registry number 10 six times before 1 six times
        {"abc", "ABC", 0},   // case does not count
        {"Ｌ", "ｌ", 0},     // nor in full width
        {"ｱ", "ア", 1},      // half- and full-width kana stay apart
        {"A", "Ａ", -1},     // and so do half- and full-width letters
        {"", "0", -1},
    };
    for (const Case& c : cases) {
        const int got = collate(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(Ordinals, CompareAsListPositions) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"2", "10", -1},                     // by value
        {"9", "11", -1},                     //
        {"", " ", -1},                       // both empty, the one without the blank first
        {" ", "0", -1},                      // empty before any number
        {"1", "01", -1},                     // the same value: the shorter text first, never equal
        {"99", "x", -1},                     // numbers before other text
        {"a", "B", -1},                      // other text by the collation
        {"a", "A", 1},                       // and byte by byte where the collation ties
        {"12", "12", 0},                     //
        {"123456789012345678901", "99", 1},  // longer than any integer type
    };
    for (const Case& c : cases) {
        const int got = compareOrdinals(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        const int back = compareOrdinals(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
    EXPECT_EQ(ordinalRanks({"10", "2", "", "2", "x"}), (std::vector<int>{2, 1, 0, 1, 3}));
}

TEST(OrderTakeoff, OrdersFieldByFieldWithOrdinalsAsNumbersAndRenumbers) {
    Workspace ws;
    // Joined, tr 1 + panel 12 and tr 11 + panel 2 both started with "112".
    addEntry(ws, {{pk::tr_no, "1"}, {pk::panel_no, "2"}, {pk::circuit_no, "1"}, {31, "a"}});
    addEntry(ws, {{pk::tr_no, "1"}, {pk::panel_no, "12"}, {pk::circuit_no, "3"}, {31, "b"}});
    addEntry(ws, {{pk::tr_no, "11"}, {pk::panel_no, "2"}, {pk::circuit_no, "2"}, {31, "c"}});
    addEntry(ws, {{pk::tr_no, "1"}, {pk::panel_no, "10"}, {pk::circuit_no, "9"}, {31, "d"}});
    // One circuit at places 5 and 1 around circuit 12 ("1"+"5" after "12"+"1" when joined):
    // circuits as text, "1" before "12", then places as numbers.
    addEntry(ws, {{pk::tr_no, "2"}, {pk::circuit_no, "1"}, {pk::place_no, "5"}, {31, "e"}});
    addEntry(ws, {{pk::tr_no, "2"}, {pk::circuit_no, "12"}, {pk::place_no, "1"}, {31, "f"}});
    addEntry(ws, {{pk::tr_no, "2"}, {pk::circuit_no, "1"}, {pk::place_no, "10"}, {31, "g"}});
    addEntry(ws, {{pk::tr_no, "2"}, {pk::circuit_no, "1"}, {pk::place_no, "1"}, {31, "h"}});
    ws.takeoff.setCell(31, 9, "spare");  // beyond takeoffCount: untouched
    mainwindow::orderTakeoff(ws);
    std::string order;
    for (int r = 1; r <= 8; ++r) {
        order += ws.takeoff.cell(31, r);
        EXPECT_EQ(ws.takeoff.cell(pk::no, r), std::to_string(r));
    }
    EXPECT_EQ(order, "adbhegfc");
    EXPECT_EQ(ws.takeoff.cell(31, 9), "spare");
}

TEST(OrderTakeoff, LoadTypeModeRepeatsTheRegistryNumberAndKeepsEqualKeysInOrder) {
    Workspace ws;
    ws.viewMode = ViewMode::Type;
    for (const char* reg : {"2", "1", "10", "1"}) addEntry(ws, {{pk::registry_no, reg}});
    ws.takeoff.setCell(31, 2, "first 1");
    ws.takeoff.setCell(31, 4, "second 1");
    mainwindow::orderTakeoff(ws);
    EXPECT_EQ(ws.takeoff.cell(pk::registry_no, 1), "10");
    EXPECT_EQ(ws.takeoff.cell(31, 2), "first 1");
    EXPECT_EQ(ws.takeoff.cell(31, 3), "second 1");
    EXPECT_EQ(ws.takeoff.cell(pk::registry_no, 4), "2");
}

TEST(OrderTakeoff, PlaceOrderPutsPlaceAndSymbolFirst) {
    Workspace ws;
    ws.orderCaption = std::string(kOrderPlace);
    addEntry(ws, {{pk::tr_no, "0"}, {pk::place_no, "1"}, {pk::symbol, "A"}});
    addEntry(ws, {{pk::tr_no, "1"}, {pk::place_no, "0"}, {pk::symbol, "B"}});
    mainwindow::orderTakeoff(ws);
    EXPECT_EQ(ws.takeoff.cell(pk::symbol, 1), "B");
}

// Ordering again by the same key is skipped only while the take-off is unchanged: an edit,
// another table with the same content, or another key all order afresh.
TEST(OrderTakeoff, OrdersAgainAfterAnyChange) {
    Workspace ws;
    addEntry(ws, {{pk::tr_no, "2"}, {31, "a"}});
    addEntry(ws, {{pk::tr_no, "1"}, {31, "b"}});
    mainwindow::orderTakeoff(ws);
    EXPECT_EQ(ws.takeoff.cell(31, 1), "b");
    mainwindow::orderTakeoff(ws);  // unchanged: stays
    EXPECT_EQ(ws.takeoff.cell(31, 1), "b");
    ws.takeoff.setCell(pk::tr_no, 1, "3");  // b now after a
    mainwindow::orderTakeoff(ws);
    EXPECT_EQ(ws.takeoff.cell(31, 1), "a");
    ws.takeoff.swapRows(1, 2);
    mainwindow::orderTakeoff(ws);
    EXPECT_EQ(ws.takeoff.cell(31, 1), "a");
    ws.viewMode = ViewMode::Type;  // another key: the registry number
    ws.takeoff.setCell(pk::registry_no, 1, "1");
    ws.takeoff.setCell(pk::registry_no, 2, "0");
    mainwindow::orderTakeoff(ws);
    EXPECT_EQ(ws.takeoff.cell(31, 1), "b");
    Workspace other;  // the same cells in another workspace
    addEntry(other, {{pk::tr_no, "2"}, {31, "a"}});
    addEntry(other, {{pk::tr_no, "1"}, {31, "b"}});
    mainwindow::orderTakeoff(other);
    EXPECT_EQ(other.takeoff.cell(31, 1), "b");
}

TEST(Button28And15, DoNothingWithoutEntries) {
    Workspace ws;
    ws.takeoff.setCell(0, 0, "header");
    ws.takeoff.setCell(pk::entry_no, 2, "1");
    mainwindow::orderTakeoff(ws);
    mainwindow::restoreInputOrder(ws);
    EXPECT_EQ(ws.takeoff.cell(0, 0), "header");
    EXPECT_EQ(ws.takeoff.cell(pk::entry_no, 2), "1");
}

TEST(RestoreInputOrder, PutsEmptyEntryNumbersLastAndStopsOnText) {
    Workspace ws;
    addEntry(ws, {{pk::entry_no, "3"}});
    addEntry(ws, {{pk::entry_no, " "}});
    addEntry(ws, {{pk::entry_no, "1"}});
    for (int r = 1; r <= 3; ++r) ws.takeoff.setCell(31, r, std::to_string(r));
    mainwindow::restoreInputOrder(ws);
    EXPECT_EQ(ws.takeoff.cell(31, 1), "3");
    EXPECT_EQ(ws.takeoff.cell(31, 2), "1");
    EXPECT_EQ(ws.takeoff.cell(31, 3), "2");
    EXPECT_EQ(ws.takeoff.cell(pk::no, 3), "3");

    ws.takeoff.setCell(pk::entry_no, 2, "x1");
    try {
        mainwindow::restoreInputOrder(ws);
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("行 2, 列 40"), std::string::npos) << e.what();
    }
}

// The used rows come first, numbered before empty whatever the number, then the rows
// beyond them. `spare` rows follow the entries; a spare row given "" has held text (it has
// storage) and is empty now. Column 31 names each row by where it started.
TEST(RestoreInputOrder, KeepsEveryUsedRowBeforeTheSpareRowsWhateverItsNumber) {
    struct Case {
        std::vector<const char*> entries, spare;
        std::vector<const char*> order;  // column 31 of rows 1.. afterwards
    };
    const Case cases[] = {
        {{"12345678", "2"}, {""}, {"e1", "e0", "s0"}},  // a spare row that held text
        {{"12345678", "2", "10000000"}, {"", ""}, {"e1", "e2", "e0", "s0", "s1"}},
        {{"12345678", " "}, {""}, {"e0", "e1", "s0"}},
        {{"9999999", " "}, {}, {"e0", "e1"}},
        {{" ", "9999999"}, {}, {"e1", "e0"}},  // numbered before empty, also at 9999999
        {{"3", " ", "1"}, {}, {"e2", "e0", "e1"}},
        {{"2147483647", "-2147483648", ""}, {""}, {"e1", "e0", "e2", "s0"}},
        {{"12345678", "7"}, {"5", ""}, {"e1", "e0", "s0", "s1"}},  // a number left in a spare row
        {{" ", "4"}, {"", "1"}, {"e1", "e0", "s1", "s0"}},         // ... sorts among the spare rows
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* e : c.entries) name += std::string(e) + ",";
        Workspace ws;
        for (std::size_t k = 0; k < c.entries.size(); ++k)
            addEntry(ws, {{pk::entry_no, c.entries[k]}, {31, ("e" + std::to_string(k)).c_str()}});
        Table& t = ws.takeoff;
        const int used = ws.takeoffCount;
        for (std::size_t k = 0; k < c.spare.size(); ++k) {
            const int r = used + 1 + int(k);
            t.setCell(pk::entry_no, r, "text");
            t.setCell(pk::entry_no, r, c.spare[k]);
            t.setCell(31, r, "s" + std::to_string(k));
        }
        EXPECT_EQ(testing::savedAndReadBackDifference(ws), "") << name;
        mainwindow::restoreInputOrder(ws);
        std::vector<std::string> order;
        for (std::size_t r = 1; r <= c.order.size(); ++r) order.push_back(t.cell(31, int(r)));
        EXPECT_EQ(order, std::vector<std::string>(c.order.begin(), c.order.end())) << name;
        EXPECT_TRUE(t.emptyAt(31, int(c.order.size()) + 1)) << name;
        for (int r = 1; r <= used; ++r) EXPECT_EQ(t.cell(pk::no, r), std::to_string(r)) << name;
    }
}

TEST(OrderWorkRows, OrdersByTrAndPanelAsNumbersThenCircuit) {
    Workspace ws;
    const char* rows[][3] = {{"11", "1", "1"}, {"1", "11", "2"}, {"1", "2", "10"}, {"1", "2", "9"}};
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 3; ++c) ws.typeTable.setCell(c + 1, r, rows[r - 1][c]);
    ws.typeCount = 4;
    mainwindow::orderWorkRows(ws);
    std::string order;
    for (int r = 1; r <= 4; ++r)
        order +=
            ws.typeTable.cell(1, r) + "/" + ws.typeTable.cell(2, r) + "/" + ws.typeTable.cell(3, r) + " ";
    EXPECT_EQ(order, "1/2/10 1/2/9 1/11/2 11/1/1 ");  // circuit numbers stay text: "10" before "9"
}

TEST(OrderWorkRows, LeavesAnEmptyWorkTableAlone) {
    Workspace ws;
    ws.typeTable.setCell(1, 1, "9");
    ws.typeTable.setCell(1, 2, "1");
    mainwindow::orderWorkRows(ws);
    EXPECT_EQ(ws.typeTable.cell(1, 1), "9");
}

}  // namespace
}  // namespace vantrel
