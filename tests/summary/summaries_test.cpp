/*
 * Checks the summary commands of the main window: the load-type summary, the place summary, the
 * panel load list and the panel circuit check. Each test fills its own Workspace through addEntry,
 * addFixture or addCircuitEntry, runs a mainwindow command, and reads the resulting table cell by
 * cell as (column, row) with row 0 the header. Beyond cell text, the tests check the line counts,
 * row counts, view mode, marker, filter boxes and the circuit-check flag. Error cases expect a
 * ConversionError whose message names the cell, and they check what state is left afterwards. The
 * place summary tests run its three steps in order: copy, merge, then order.
 */
#include <gtest/gtest.h>

#include "model/errors.h"
#include "summary/circuitcheck.h"
#include "summary/fixtures.h"
#include "summary/steps.h"
#include "window/views.h"

namespace vantrel {
namespace {

using testing::addCircuitEntry;
using testing::addEntry;

// Fills one take-off entry in which only symbol, name, quantity, price, registry number and
// division vary; every entry gets total VA 100, load type 照明 and place 事務室, so the type totals can
// be counted by hand.
void addFixture(Workspace& ws, const char* symbol, const char* name, const char* qty, const char* price,
                const char* reg, const char* division = "1F") {
    addEntry(ws, {{pk::symbol, symbol},
                  {pk::fixture_name, name},
                  {pk::quantity, qty},
                  {pk::unit_price, price},
                  {pk::registry_no, reg},
                  {pk::division, division},
                  {pk::total_va, "100"},
                  {pk::compressed_amount, "10"},
                  {pk::load_type, "照明"},
                  {pk::place, "事務室"},
                  {pk::place_no, "0"}});
}

// ---- Load-type summary ------------------------------------------------------------------

TEST(TypeSummary, MergesFixturesKeepsTheFirstEntryAndOrdersByRegistryNumber) {
    Workspace ws;
    addFixture(ws, "B", "ダウンライト", "2.0", "1000", "10");
    addFixture(ws, "A", "ベース照明", "1", "500", "2");
    addFixture(ws, "A", "ベース照明", "3", "700", "2", "2F");  // other division and price
    addFixture(ws, "", "記号なし", "5", "1", "1");             // never listed
    addFixture(ws, "C", "非常灯", "1", "9", "");               // no registry number: last
    // Lines merge by symbol only, since both "A" entries land on one line although their divisions
    // and prices differ, and they are ordered by registry number: 2, then 10, then the empty one.
    mainwindow::buildTypeSummary(ws);
    const Table& t = ws.typeTable;
    struct Line {
        const char *symbol, *qty, *price, *amount, *division;
    } expected[] = {
        {"A", "4", "500", "2600", "全区分"},     // 1×500 + 3×700, the first entry's price
        {"B", "2.0", "1000", "2000", "全区分"},  // a single entry keeps its quantity text
        {"C", "1", "9", "9", "全区分"},
    };
    for (int r = 1; r <= 3; ++r) {
        const Line& e = expected[r - 1];
        EXPECT_EQ(t.cell(0, r), std::to_string(r));
        EXPECT_EQ(t.cell(1, r), e.symbol) << r;
        EXPECT_EQ(t.cell(5, r), e.qty) << r;
        EXPECT_EQ(t.cell(9, r), e.price) << r;
        EXPECT_EQ(t.cell(10, r), e.amount) << r;
        EXPECT_EQ(t.cell(14, r), e.division) << r;
    }
    // Row 4 stays blank between the last line and the total row.
    EXPECT_TRUE(t.emptyAt(1, 4));
    EXPECT_EQ(t.cell(4, 5), "合　　　計 ");
    // Four entries carry a symbol, each with total VA 100, giving 400.
    EXPECT_EQ(t.cell(7, 5), "400");  // the entry without a symbol is not in the totals
    // 2600 + 2000 + 9 = 4609, the sum of the amounts of the three lines.
    EXPECT_EQ(t.cell(10, 5), "4609");
    // The count takes in the three lines, the blank row and the total row.
    EXPECT_EQ(ws.typeCount, 5);
    // Five more rows after the header and the five counted rows: 1 + 5 + 5 = 11.
    EXPECT_EQ(t.rowCount(), 11);
    EXPECT_TRUE(ws.look(t).visible);
    EXPECT_EQ(ws.typeFilter.text, "全表示");
    EXPECT_EQ(ws.divisionFilter.text, "全て");
}

TEST(TypeSummary, DivisionFilterKeepsDivisionsApartAndEmptyResultHasZeroTotals) {
    Workspace ws;
    addFixture(ws, "A", "ベース照明", "1", "500", "2", "1F");
    addFixture(ws, "A", "ベース照明", "1", "500", "2", "2F");
    // Only the 2F entry passes, so the line shows quantity 1 and carries that division instead of
    // "全区分".
    ws.divisionFilter.text = "2F";
    mainwindow::buildTypeSummary(ws);
    EXPECT_EQ(ws.typeTable.cell(14, 1), "2F");
    EXPECT_EQ(ws.typeTable.cell(5, 1), "1");
    EXPECT_TRUE(ws.typeTable.emptyAt(1, 2));

    // No entry has load type OA負荷, so there are no lines: row 1 stays blank, the total row moves
    // up to row 2 with every sum 0, and typeCount becomes 2.
    ws.typeFilter.text = "OA負荷";
    mainwindow::buildTypeSummary(ws);
    const Table& t = ws.typeTable;
    EXPECT_TRUE(t.emptyAt(4, 2));  // no label without data
    EXPECT_EQ(t.cell(7, 2), "0");
    EXPECT_EQ(t.cell(10, 2), "0");
    EXPECT_EQ(t.cell(11, 2), "0");
    EXPECT_EQ(ws.typeCount, 2);
}

TEST(TypeSummary, MergedSumsStartEachAdditionFromTheWrittenText) {
    Workspace ws;
    // 1 + 3E-15 is written as "1"; adding another 3E-15 to that gives "1" again, where a
    // sum kept in full precision would show 1.00000000000001.
    for (const char* q : {"1", "0.000000000000003", "0.000000000000003"})
        addFixture(ws, "A", "器具", q, "0", "1");
    mainwindow::buildTypeSummary(ws);
    EXPECT_EQ(ws.typeTable.cell(5, 1), "1");
}

// Amounts (quantity × price) and merged quantities land exactly halfway at the 16th digit.
TEST(TypeSummary, WrittenNumbersRoundExactTiesAwayFromZero) {
    // Example: 0.5 × 246913578.078125 = 123456789.0390625 has 16 significant digits; written with
    // 15, the tie 123456789.039062|5 rounds up to .039063. The fourth case reaches the same value
    // by merging 123456789 and 0.0390625.
    struct Case {
        std::vector<std::pair<const char*, const char*>> entries;  // quantity, price
        const char *qty, *amount;
    } cases[] = {
        {{{"0.5", "246913578.078125"}}, "0.5", "123456789.039063"},
        {{{"1000000000000005", "1"}}, "1000000000000005", "1.00000000000001E15"},
        {{{"-0.5", "246913578.078125"}}, "-0.5", "-123456789.039063"},
        {{{"123456789", "0"}, {"0.0390625", "0"}}, "123456789.039063", "0"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        for (const auto& [qty, price] : c.entries) addFixture(ws, "A", "器具", qty, price, "1");
        // An empty difference means the entries come back from a save and read-back unchanged, so
        // the rounding checked below comes from the summary and not from storage.
        EXPECT_EQ(testing::savedAndReadBackDifference(ws), "");
        mainwindow::buildTypeSummary(ws);
        EXPECT_EQ(ws.typeTable.cell(5, 1), c.qty);
        EXPECT_EQ(ws.typeTable.cell(10, 1), c.amount) << c.qty;
    }
}

TEST(TypeSummary, UnreadableNumbersStopWithTheCellNamed) {
    struct Case {
        int col;
        const char* text;
        const char* where;
    } cases[] = {
        {pk::quantity, "2個", "行 2, 列 12"},    // read when the line's amount is computed
        {pk::registry_no, "1.5", "行 2, 列 8"},  // read as an integer by the ordering
        {pk::total_va, "abc", "行 2, 列 7"},     // read when the entries merge
        {pk::quantity, "不明", "行 2, 列 12"},   // only a total VA may read "不明" as 0
    };
    for (const Case& c : cases) {
        Workspace ws;
        addFixture(ws, "A", "器具", "1", "1", "1");
        addFixture(ws, "A", "器具", "1", "1", "1");
        // Only entry 2 gets the bad text, so every message must point at row 2.
        ws.takeoff.setCell(c.col, 2, c.text);
        // A different symbol keeps the two entries from merging, so the ordering has two lines and
        // reads both registry numbers.
        if (c.col == pk::registry_no) ws.takeoff.setCell(pk::symbol, 2, "B");
        try {
            mainwindow::buildTypeSummary(ws);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const ConversionError& e) {
            // Each case names the column in which the bad text was read, for example column 12 for
            // the quantity.
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
            EXPECT_FALSE(ws.look(3).visible);
        }
    }
}

// ---- Place summary ----------------------------------------------------------------------

TEST(PlaceSummary, OneLinePerPlaceFixtureAndDivisionOrderedByPlaceOrdinal) {
    // Each entry has quantity 1 and price 10, so a line's quantity counts the entries merged into
    // it.
    Workspace ws;
    const auto add = [&](const char* place, const char* placeNo, const char* symbol, const char* division) {
        addEntry(ws, {{pk::place, place},
                      {pk::place_no, placeNo},
                      {pk::symbol, symbol},
                      {pk::fixture_name, "器具"},
                      {pk::division, division},
                      {pk::quantity, "1"},
                      {pk::unit_price, "10"},
                      {pk::load_type, "照明"}});
    };
    add("廊下", "10", "A", "1F");
    add("倉庫", "", "A", "1F");  // empty ordinal: last
    add("会議室", "9", "A", "1F");
    add("廊下", "10", "A", "1F");  // merges into the first line
    add("廊下", "10", "A", "2F");  // other division: own line
    add("廊下", "10", "", "1F");   // no symbol: own line
    add("", "1", "A", "1F");       // no place: never listed
    mainwindow::copyPlaceLines(ws);
    mainwindow::mergePlaceLines(ws);
    mainwindow::orderPlaceLines(ws);
    const Table& t = ws.placeTable;
    // The order is by numeric place ordinal, 9 before 10, with the empty ordinal last; the three
    // 廊下 lines keep the order in which their first entries appear in the take-off.
    const char* expected[][4] = {
        {"会議室", "A", "1F", "1"}, {"廊下", "A", "1F", "2"}, {"廊下", "A", "2F", "1"},
        {"廊下", "", "1F", "1"},    {"倉庫", "A", "1F", "1"},
    };
    ASSERT_EQ(ws.placeCount, 5);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(t.cell(1, r), expected[r - 1][0]) << r;
        EXPECT_EQ(t.cell(2, r), expected[r - 1][1]) << r;
        EXPECT_EQ(t.cell(14, r), expected[r - 1][2]) << r;
        EXPECT_EQ(t.cell(6, r), expected[r - 1][3]) << r;
    }
    // Amount of the merged 廊下 line: quantity 2 × price 10.
    EXPECT_EQ(t.cell(10, 2), "20");
    EXPECT_EQ(t.rowCount(), 11);
    EXPECT_TRUE(ws.look(t).visible);
}

TEST(PlaceSummary, NothingPassingTheFiltersLeavesHeaderAndFiveEmptyRows) {
    Workspace ws;
    addEntry(ws, {{pk::place, "廊下"}, {pk::fixture_name, "器具"}, {pk::load_type, "照明"}});
    // The only entry has load type 照明, which this filter drops.
    ws.typeFilter.text = "その他";
    mainwindow::copyPlaceLines(ws);
    mainwindow::mergePlaceLines(ws);
    mainwindow::orderPlaceLines(ws);
    EXPECT_EQ(ws.placeCount, 0);
    // The header row and five empty rows remain.
    EXPECT_EQ(ws.placeTable.rowCount(), 6);
    EXPECT_EQ(ws.placeTable.cell(1, 0), "場所");
    EXPECT_TRUE(ws.placeTable.emptyAt(1, 1));
}

// ---- Panel load list ----------------------------------------------------------------------

// Runs the panel load list as its view command does.
void panelList(Workspace& ws) {
    ws.marker = Marker::PanelList;
    mainwindow::showPanelList(ws);
}

// Circuit entries are given as transformer index, panel index, circuit number, phase type, voltage
// and total VA; the indices pick names from trList and panelList.
TEST(PanelList, GroupsPanelsWithTotalsPhaseLinesAndGrandTotal) {
    Workspace ws;
    ws.trList = {"TR1", "TR2"};
    ws.panelList = {"L-1", "L-2"};
    addCircuitEntry(ws, "0", "0", "1", "R-S相", "100", "100");
    addCircuitEntry(ws, "0", "0", "2", "S-T相", "100", "200");
    addCircuitEntry(ws, "0", "0", "3", "R-S相", "100", "50");
    addCircuitEntry(ws, "1", "1", "1", "UVW相", "200", "1000");
    addCircuitEntry(ws, "1", "5", "1", "三相", "200", "7");  // panel beyond the list, no phase
    panelList(ws);
    const Table& t = ws.panelTable;
    struct Cell {
        int col, row;
        const char* text;
    } expected[] = {
        {1, 1, "TR1"},
        {2, 1, "L-1"},
        {3, 3, "3"},
        {4, 5, "合　　　計 "},
        {13, 5, "350"},
        {4, 7, "R-S相"},
        {13, 7, "150"},
        {4, 8, "S-T相"},
        {13, 8, "200"},
        {4, 9, ""},
        {1, 11, "TR2"},
        {2, 11, "L-2"},
        {4, 13, "合　　　計 "},
        {13, 13, "1000"},
        {4, 15, "UVW相"},
        {13, 15, "1000"},
        {4, 16, ""},
        {2, 19, ""},
        {4, 21, "合　　　計 "},
        {13, 21, "7"},
        {4, 23, ""},
        {4, 25, "総  合  計 "},
        {13, 25, "1357"},
        {6, 0, "記号"},
        {7, 0, "場所"},
    };
    // The group totals are 350 = 100 + 200 + 50 for TR1/L-1, 1000 and 7, so the grand total is
    // 1357. The R-S相 phase line holds 100 + 50 = 150, and 三相 gets no phase line.
    for (const Cell& c : expected) EXPECT_EQ(t.cell(c.col, c.row), c.text) << c.col << "," << c.row;
    EXPECT_EQ(ws.panelCount, 25);
    EXPECT_EQ(t.rowCount(), 30);
    EXPECT_EQ(ws.viewMode, ViewMode::Panel);
    EXPECT_EQ(ws.typeFilter.text, "負荷種別");  // "全表示" goes back to the placeholder
}

TEST(PanelList, NoEntriesLeaveFourRows) {
    Workspace empty;
    panelList(empty);
    EXPECT_EQ(empty.panelCount, 0);
    // The header row plus four empty rows.
    EXPECT_EQ(empty.panelTable.rowCount(), 5);
    EXPECT_EQ(empty.panelTable.cell(4, 0), "回路種別");
}

TEST(PanelList, SameCircuitCheckMarksTheRunFromTheFirstDisagreement) {
    Workspace ws;
    ws.trList = {"T"};
    ws.panelList = {"P"};
    addCircuitEntry(ws, "0", "0", "1", "R-S相", "100", "1");
    addCircuitEntry(ws, "0", "0", "2", "R-S相", "100", "1");
    addCircuitEntry(ws, "0", "0", "2", "R-S相", "200", "1");
    addCircuitEntry(ws, "0", "0", "2", "R-S相", "200", "1");
    addCircuitEntry(ws, "0", "0", "3", "R-S相", "100", "1");
    addCircuitEntry(ws, "0", "0", "", "S-T相", "100", "1");
    addCircuitEntry(ws, "0", "0", "", "R-S相", "200", "1");
    // With a remark on every entry, a row the check leaves alone still shows "備考", and a marked
    // row shows the message in its place.
    for (int r = 1; r <= 7; ++r) ws.takeoff.setCell(pk::remarks, r, "備考");
    panelList(ws);
    const char* expected[] = {"備考",
                              "※電圧を確認してください。",
                              "※電圧を確認してください。",
                              "※電圧を確認してください。",
                              "備考",
                              "備考",
                              "備考"};
    // Rows are in circuit order: "", "", 1, 2, 2, 2, 3.
    const int rows[] = {3, 4, 5, 6, 7, 1, 2};
    // All three entries of circuit 2 carry the message, including the 100 V entry that came before
    // the disagreement. Entries with no circuit number are not compared with each other, though
    // their types and voltages differ.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ws.panelTable.cell(16, rows[k]), expected[k]) << rows[k];
}

TEST(PanelList, UnreadableOrdinalOrVaStopsTheCommand) {
    for (int col : {int(pk::tr_no), int(pk::total_va)}) {
        Workspace ws;
        addCircuitEntry(ws, "0", "0", "1", "R-S相", "100", "1");
        // A non-numeric transformer index or total VA must stop the command.
        ws.takeoff.setCell(col, 1, "x");
        EXPECT_THROW(panelList(ws), ConversionError) << col;
    }
}

// ---- Panel circuit check ------------------------------------------------------------------

TEST(CircuitCheck, CurrentsRoundTripAndBreakerBands) {
    struct Case {
        double amperes;
        const char* shown;
        const char* breaker;
    } cases[] = {
        {25, "25", "※30Aブレーカー以上が必要です。"},
        {15, "15", ""},
        {10000 / (200 * 1.732), "28.87", "※30Aブレーカー以上が必要です。"},
        {19.996, "20", ""},
        {2.675, "2.68", ""},  // 267.5 VA / 100 V: the general form "2.675" rounds up
        {99.995, "100", "※100Aブレーカー以上が必要です。"},
        {0.00001, "0", ""},
        {149.99, "149.99", "※150Aブレーカー以上が必要です。"},
        {210, "210", "※200Aブレーカー以上が必要です。"},
        {249.9, "249.9", "※200Aブレーカー以上が必要です。"},
        {260, "260", "※300Aブレーカー以上が必要です。"},
        {799.999, "800", "※800Aブレーカー以上が必要です。"},
        {800, "800", ""},
        {1.5e15, "1500000000000000", ""},
    };
    // The breaker message follows the current, not the shown text: 799.999 is shown as 800 but
    // still asks for 800A, while 800 itself gives no message, and 19.996 is shown as 20 with none.
    for (const Case& c : cases) {
        EXPECT_EQ(formatCurrent(c.amperes), c.shown) << c.amperes;
        EXPECT_EQ(breakerMessage(c.amperes), c.breaker) << c.amperes;
    }
    // The same result holds for a current computed by division, not only for a literal.
    EXPECT_EQ(formatCurrent(267.5 / 100), "2.68");
}

TEST(CircuitCheck, MergesCircuitsChecksThemAndCountsMinimumCircuits) {
    Workspace ws;
    ws.trList = {"T"};
    ws.panelList = {"P"};
    addCircuitEntry(ws, "0", "0", "1", "R-S相", "100", "1500");
    addCircuitEntry(ws, "0", "0", "1", "R-S相", "100", "1000", "ｺﾝｾﾝﾄ(FCU,OA以外)");  // 2500 VA
    addCircuitEntry(ws, "0", "0", "2", "R-S相", "100", "100");
    addCircuitEntry(ws, "0", "0", "2", "R-S相", "200", "100");  // voltages disagree
    addCircuitEntry(ws, "0", "0", "3", "R-S相", "100", "100");
    addCircuitEntry(ws, "0", "0", "3", "S-T相", "100", "100");  // types disagree
    addCircuitEntry(ws, "0", "0", "", "R-S相", "100", "10");    // no circuit number: own lines
    addCircuitEntry(ws, "0", "0", "", "R-S相", "100", "10");
    mainwindow::showCircuitCheck(ws);
    const Table& t = ws.panelTable;
    struct Cell {
        int col, row;
        const char* text;
    } expected[] = {
        {3, 1, ""},
        {6, 1, "0.1"},
        {3, 2, ""},
        {3, 3, "1"},
        {6, 3, "25"},
        {8, 3, "照明,ｺﾝｾﾝﾄ(FCU,OA以外)"},
        {13, 3, "2500"},
        {16, 3, "※30Aブレーカー以上が必要です。"},
        {9, 3, "-"},
        {25, 3, "-"},
        {3, 4, "2"},
        {5, 4, "×確認"},
        {6, 4, "-"},
        {16, 4, "※電圧確認が必要です。"},
        {3, 5, "3"},
        {4, 5, "×確認"},
        {6, 5, "0"},
        {16, 5, "※相の確認が必要です。"},
        {4, 7, "合　　　計 "},
        {7, 7, "※必要最低回路数： 5 回路"},
        {13, 7, "2920"},
        {4, 9, "R-S相"},
        {13, 9, "2720"},
        {4, 10, ""},
        {4, 12, "総  合  計 "},
        {13, 12, "2920"},
        {6, 0, "電流値(A)"},
        {7, 0, "回路名称"},
    };
    // Circuit 1 merges 1500 + 1000 = 2500 VA, and at 100 V that is 25 A, which needs 30A. The
    // total is 2920 VA. The R-S相 line holds 2720 = 2920 − 200 because circuit 3's merged line
    // carries the type "×確認", and no S-T相 line is shown.
    for (const Cell& c : expected) EXPECT_EQ(t.cell(c.col, c.row), c.text) << c.col << "," << c.row;
    EXPECT_EQ(ws.panelCount, 12);
    EXPECT_EQ(t.rowCount(), 17);
    EXPECT_EQ(ws.viewMode, ViewMode::Circuit);
    EXPECT_EQ(ws.marker, Marker::CircuitCheck);
    EXPECT_FALSE(ws.typeFilter.enabled);
    EXPECT_EQ(ws.circuitCheckRunning, CircuitCheckFlag::Off);
}

TEST(CircuitCheck, UnreadableCellsStopBeforeTheViewModeIsSetAndClearTheFlag) {
    struct Case {
        const char *tr, *volts, *va;
    } cases[] = {
        {"0", " ", "100"},     // a single blank is a voltage to convert
        {"0", "不明", "100"},  // the unknown text counts as 0 only as a total VA
        {"x", "100", "100"},   // fails inside the panel load list it runs first
    };
    for (const Case& c : cases) {
        Workspace ws;
        addCircuitEntry(ws, c.tr, "0", "1", "R-S相", c.volts, c.va);
        // A blank voltage or the unknown text as a voltage fails in the check itself, while a bad
        // transformer index fails in the panel load list the check runs first.
        EXPECT_THROW(mainwindow::showCircuitCheck(ws), ConversionError)
            << c.tr << "/" << c.volts << "/" << c.va;
        EXPECT_NE(ws.viewMode, ViewMode::Circuit);
        // A flag left set would keep every later panel load list from taking the marker.
        EXPECT_EQ(ws.circuitCheckRunning, CircuitCheckFlag::Off);
        // With the entry repaired, the panel load list must take the marker again, which shows
        // that the failed check cleared its running flag.
        ws.takeoff.setCell(pk::tr_no, 1, "0");
        ws.takeoff.setCell(pk::total_va, 1, "100");
        mainwindow::showPanelList(ws);
        EXPECT_EQ(ws.marker, Marker::PanelList);
    }
}

// An entry without a total VA (its fixture was never found) is a circuit of 0 VA, as the
// merge and the totals already count it: the check runs to its end.
TEST(CircuitCheck, EmptyTotalVaCountsAsZero) {
    // Unlike a blank voltage, which fails, an empty or single-blank total VA is read as 0.
    for (const char* empty : {"", " "}) {
        Workspace ws;
        ws.trList = {"T"};
        ws.panelList = {"P"};
        addCircuitEntry(ws, "0", "0", "1", "R-S相", "100", empty);
        addCircuitEntry(ws, "0", "0", "2", "UVW相", "200", empty);
        addCircuitEntry(ws, "0", "0", "2", "UVW相", "200", "10000");
        addCircuitEntry(ws, "0", "0", "3", "S-T相", "100", "500");
        ASSERT_NO_THROW(mainwindow::showCircuitCheck(ws)) << "'" << empty << "'";
        const Table& t = ws.panelTable;
        EXPECT_EQ(t.cell(cc::current, 1), "0");
        // Circuit 2 merges 0 + 10000 VA on 200 V three-phase: 10000 / (200 × 1.732) = 28.87 A,
        // which needs 30A.
        EXPECT_EQ(t.cell(cc::current, 2), "28.87");
        EXPECT_EQ(t.cell(cc::remarks, 2), "※30Aブレーカー以上が必要です。");
        // 500 VA / 100 V = 5 A.
        EXPECT_EQ(t.cell(cc::current, 3), "5");
        EXPECT_EQ(ws.viewMode, ViewMode::Circuit);
    }
}

// ---- View commands -------------------------------------------------------------------------

TEST(Views, SummaryCommandsSetModeMarkerAndRestoreTheCaption) {
    struct Case {
        void (*command)(Workspace&);
        ViewMode viewMode;
        Marker marker;
        bool comboBox2;
    } cases[] = {
        {mainwindow::showTypeSummary, ViewMode::Type, Marker::TypeSummary, true},
        {mainwindow::showPlaceSummary, ViewMode::Place, Marker::PlaceSummary, true},
        {mainwindow::showPanelList, ViewMode::Panel, Marker::PanelList, false},
    };
    for (const Case& c : cases) {
        Workspace ws;
        // The order caption is set before the command runs and must read the same afterwards.
        ws.orderCaption = std::string(kOrderInput);
        addFixture(ws, "A", "器具", "1", "1", "1");
        c.command(ws);
        EXPECT_EQ(ws.viewMode, c.viewMode);
        EXPECT_EQ(ws.marker, c.marker);
        EXPECT_EQ(ws.orderCaption, kOrderInput);
        EXPECT_TRUE(ws.typeFilter.enabled);
        EXPECT_EQ(ws.divisionFilter.enabled, c.comboBox2);
        EXPECT_FALSE(ws.inputEnabled);
    }
}

TEST(Views, ChoosingAFilterRebuildsTheMarkedView) {
    Workspace ws;
    addFixture(ws, "A", "器具", "1", "1", "1");
    // Entry B is the only OA負荷 entry; the fixture entry is 照明, so the filter leaves one place
    // line.
    addEntry(ws,
             {{pk::symbol, "B"}, {pk::fixture_name, "器具"}, {pk::load_type, "OA負荷"}, {pk::place, "廊下"}});
    mainwindow::showPlaceSummary(ws);
    EXPECT_EQ(ws.placeCount, 2);
    ws.typeFilter.text = "OA負荷";
    // The marker left by showPlaceSummary decides which view is rebuilt.
    filterChosen(ws);
    EXPECT_EQ(ws.placeCount, 1);
    EXPECT_EQ(ws.placeTable.cell(2, 1), "B");
}

}  // namespace
}  // namespace vantrel
