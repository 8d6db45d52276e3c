// The design check over small take-offs: each warning kind, the panels as the panel load
// list groups and sums them, the order of the list, and the jump to an entry.
#include "check/designcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "check/case_name.h"
#include "model/numbers.h"
#include "summary/fixtures.h"
#include "summary/random_tables.h"
#include "window/summaryclicks.h"
#include "window/views.h"

namespace vantrel::check {
namespace {

using testing::addEntry;

// An entry of TR1 on panel `panel` (ordinal `panelNo`).
void addLoad(Workspace& ws, const char* circuit, const char* type, const char* volts, const char* va,
             const char* panelNo = "0", const char* panel = "L-1") {
    // The helper appends the entry, and ws.takeoffCount is then taken as that new entry's row, so
    // these two cells must be set right after it and before any other entry is added.
    testing::addCircuitEntry(ws, "0", panelNo, circuit, type, volts, va);
    ws.takeoff.setCell(pk::panel_name, ws.takeoffCount, panel);
    ws.takeoff.setCell(pk::tr_type, ws.takeoffCount, "TR1");
}

// A single-phase panel L-1 in balance and a three-phase panel P-1; entry 4 is the one the
// cases change, and carries no load so that the balance stays as it is.
void baseProject(Workspace& ws) {
    // Only the ordinals in the entries link them to these lists: the TR ordinal "0" picks TR1, and
    // the panel ordinals "0" and "1" pick L-1 and P-1.
    ws.trList = {"TR1"};
    ws.panelList = {"L-1", "P-1"};
    // L-1 starts at R-S 1000 and S-T 1000 at 100 V, with R-T 500 at 200 V, so its two sides are
    // equal and no Imbalance line comes from the base alone.
    addLoad(ws, "1", "R-S相", "100", "1000");
    addLoad(ws, "2", "S-T相", "100", "1000");
    addLoad(ws, "21", "R-T相", "200", "500");
    // Entry 4 is circuit 3, an odd number on R-S at 100 V, so it is a valid R-S entry until a case
    // rewrites one of its cells.
    addLoad(ws, "3", "R-S相", "100", "0");
    // Row 5 is P-1's only entry. It is a 200 V UVW load, which the cases that move entry 4 onto
    // P-1 set against.
    addLoad(ws, "1", "UVW相", "200", "3000", "1", "P-1");
}

// A warning is checked as its kind and the take-off row it points at. Its text is checked only for
// the first warning of a case.
struct Expected {
    Kind kind;
    int row;
};

// Each case rewrites cells of row 4 after baseProject. Then the whole warning list must match
// `warnings` in count and order, and `text` must be a substring of the first warning's
// description.
struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> entry4;  // cells of entry 4 changed
    std::vector<Expected> warnings;                   // in list order
    const char* text;                                 // in the first warning's text
};

// Both the panel ordinal and the panel name are set, so that the ordinal and the name cell agree
// on P-1.
const std::vector<std::pair<int, const char*>> kToP1 = {{pk::panel_no, "1"}, {pk::panel_name, "P-1"}};

// `more` is taken by value, so the case's own cells come first and the two P-1 cells are appended
// to that copy.
std::vector<std::pair<int, const char*>> toP1(std::vector<std::pair<int, const char*>> more) {
    more.insert(more.end(), kToP1.begin(), kToP1.end());
    return more;
}

class WarningCases : public ::testing::TestWithParam<Case> {};

TEST_P(WarningCases, ListsWhatIsWrongOnTheEntry) {
    const Case& c = GetParam();
    Workspace ws;
    baseProject(ws);
    // The rewrite happens after baseProject so that it lands on the fourth entry added. The column
    // and text come from each pair of entry4.
    for (const auto& [col, text] : c.entry4) ws.takeoff.setCell(col, 4, text);
    const CheckResult result = runCheck(ws);
    // Kind and row are compared as ordered vectors, so a missing, extra or reordered warning all
    // fail. The message then prints the full check text.
    std::vector<std::pair<Kind, int>> got, want;
    for (const Warning& w : result.warnings) got.push_back({w.kind, w.row});
    for (const Expected& e : c.warnings) want.push_back({e.kind, e.row});
    ASSERT_EQ(got, want) << checkText(result, "\n");
    // With no expected warnings, `text` is empty and there is no first warning to describe, so the
    // text check is skipped.
    if (!c.warnings.empty()) {
        EXPECT_NE(describe(result.warnings[0]).find(c.text), std::string::npos)
            << describe(result.warnings[0]);
    }
    // Only Imbalance and Breaker warnings put the result over the limit. Unknown VA, left-out
    // cells, phase, number and mismatch warnings leave overLimit false.
    const bool overLimit = std::any_of(c.warnings.begin(), c.warnings.end(), [](const Expected& e) {
        return e.kind == Kind::Imbalance || e.kind == Kind::Breaker;
    });
    EXPECT_EQ(result.overLimit, overLimit);
}

// The last argument names each instance after its description through caseName. For example, "same
// circuit same phase" makes entry 4 a second R-S 100 V load on circuit 1 and expects no warning.
// "control bytes in a quoted cell" expects the ESC byte to appear escaped as \x1b in the text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WarningCases,
    ::testing::Values(
        Case{"nothing wrong", {}, {}, ""}, Case{"same circuit same phase", {{pk::circuit_no, "1"}}, {}, ""},
        Case{"unknown VA", {{pk::total_va, "不明"}}, {{Kind::UnknownVa, 4}}, "「不明」"},
        Case{"VA not a number",
             {{pk::total_va, "1,5"}},
             {{Kind::UnknownVa, 4}},
             "「1,5」が数値ではありません"},
        Case{"empty VA", {{pk::total_va, ""}}, {{Kind::EmptyVa, 4}}, "合計容量が空です"},
        Case{"no place", {{pk::place, " "}}, {{Kind::LeftOut, 4}}, "場所が空欄"},
        Case{"no panel", {{pk::panel_no, ""}}, {{Kind::LeftOut, 4}}, "盤名称が空欄"},
        Case{"no circuit number", {{pk::circuit_no, ""}}, {{Kind::LeftOut, 4}}, "回路番号が空欄"},
        Case{"R-T at 100 V",
             {{pk::circuit_type, "R-T相"}},
             {{Kind::PhaseVoltage, 4}, {Kind::CircuitNumber, 4}},
             "R-T相 と 100V が合いません"},
        // A 200 V R-S entry makes L-1 three-phase: 500 ÷ (2500 ÷ 3) = 60 %, and one line for
        // the panel on the first entry of the smaller side (the 200 V one).
        Case{"R-S at 200 V among 100 V loads",
             {{pk::voltage, "200"}},
             {{Kind::Imbalance, 1}, {Kind::PhaseVoltage, 4}},
             "設備不平衡率 60.0% が限度 30% を超えています（三相3線"},
        Case{"unknown phase", {{pk::circuit_type, "RS"}}, {{Kind::PhaseVoltage, 4}}, "「RS」は"},
        Case{"control bytes in a quoted cell",
             {{pk::circuit_type, "R\x1bS"}},
             {{Kind::PhaseVoltage, 4}},
             "「R\\x1bS」は"},
        Case{"voltage not a number",
             {{pk::voltage, "1OO"}},
             {{Kind::PhaseVoltage, 4}},
             "「1OO」が数値ではありません"},
        Case{"even number on R-S",
             {{pk::circuit_no, "4"}},
             {{Kind::CircuitNumber, 4}},
             "回路番号 4 は S-T相 の番号"},
        Case{"2x number on R-S",
             {{pk::circuit_no, "23"}},
             {{Kind::CircuitNumber, 4}},
             "回路番号 23 は R-T相 の番号"},
        Case{"other phase on the same circuit",
             {{pk::circuit_no, "1"}, {pk::circuit_type, "S-T相"}},
             {{Kind::CircuitMismatch, 1}, {Kind::CircuitMismatch, 4}, {Kind::CircuitNumber, 4}},
             "※相を確認してください。"},
        Case{"other voltage on the same circuit",
             {{pk::circuit_no, "21"}, {pk::circuit_type, "R-T相"}},
             {{Kind::CircuitMismatch, 3}, {Kind::CircuitMismatch, 4}, {Kind::PhaseVoltage, 4}},
             "※電圧を確認してください。"},
        Case{"even number on R-S on a three-phase panel",
             toP1({{pk::circuit_no, "4"}, {pk::voltage, "200"}}),
             {},
             ""},
        // 3500 − 1000 on 5000 ÷ 2 is 100 %; 2500 VA at 100 V draws 25 A.
        Case{"breaker and imbalance",
             {{pk::total_va, "2500"}},
             {{Kind::Imbalance, 1}, {Kind::Breaker, 4}},
             "設備不平衡率 100.0% が限度 40% を超えています"},
        // One line for the panel, on the first entry of the smaller side (a tie: the UVW one).
        Case{"100 V loads and UVW loads on one panel",
             toP1({}),
             {{Kind::PhaseVoltage, 5}},
             "100V の負荷と三相3線の負荷が同じ盤にあります（100V 1件, UVW相 1件）"},
        Case{"200 V R-S on a three-phase panel", toP1({{pk::voltage, "200"}}), {}, ""},
        Case{"UVW at 100 V", toP1({{pk::circuit_type, "UVW相"}}), {{Kind::PhaseVoltage, 4}}, "UVW相 と 100V"},
        // 10000 ÷ (200 × 1.732) = 28.87 A.
        Case{"three-phase breaker",
             toP1({{pk::circuit_type, "UVW相"}, {pk::voltage, "200"}, {pk::total_va, "10000"}}),
             {{Kind::Breaker, 4}},
             "※30Aブレーカー以上が必要です。（28.87 A"}),
    [](const auto& info) { return vantrel::testing::caseName(info.param.what); });

// One panel fed by the TR `tr`: its system from the TR's name or, failing that, from its
// entries; the figure, the verdict and the warnings that follow from that system.
struct SystemCase {
    // A panel case puts every entry on panel ordinal 0 (L-1) of TR ordinal 0, and the TR's name
    // comes from `tr` alone.
    const char* what;
    // Only ws.trList carries this name. addLoad still writes TR1 into each entry's TR type cell,
    // yet the expected bases such as TR名「1φ3W」 come from this field.
    const char* tr;
    // Each array is passed to addLoad in order, so the first entry is row 1.
    std::vector<std::array<const char*, 4>> entries;  // circuit, type, volts, VA
    const char* wiring;                               // as the table shows it
    const char* basis;
    // The figure is compared as formatPercent prints it, with one decimal, as in "120.0".
    const char* percent;
    bool over;
    std::vector<Expected> warnings;  // in list order
    const char* text;                // in the first warning's text
};

// GoogleTest calls this to print a parameter, so a failing instance shows its description rather
// than the struct's bytes.
void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.what; }

class PanelSystem : public ::testing::TestWithParam<SystemCase> {};

TEST_P(PanelSystem, DecidedOncePerPanelAndFollowedByEveryRule) {
    const SystemCase& c = GetParam();
    Workspace ws;
    ws.trList = {c.tr};
    ws.panelList = {"L-1"};
    for (const auto& e : c.entries) addLoad(ws, e[0], e[1], e[2], e[3]);
    const CheckResult result = runCheck(ws);
    // All entries share one TR and one panel ordinal, so exactly one panel must come out. Indexing
    // [0] below relies on this.
    ASSERT_EQ(result.panels.size(), 1u);
    const PanelBalance& p = result.panels[0];
    EXPECT_EQ(wiringText(p.balance.wiring), c.wiring);
    EXPECT_EQ(p.system.basis, c.basis);
    EXPECT_EQ(formatPercent(p.balance.percent), c.percent);
    EXPECT_EQ(p.balance.over, c.over);
    std::vector<std::pair<Kind, int>> got, want;
    for (const Warning& w : result.warnings) got.push_back({w.kind, w.row});
    for (const Expected& e : c.warnings) want.push_back({e.kind, e.row});
    EXPECT_EQ(got, want) << checkText(result, "\n");
    // The extra check on result.warnings keeps describe from reading past an empty list when the
    // list comparison above has already failed.
    if (!c.warnings.empty() && !result.warnings.empty()) {
        EXPECT_NE(describe(result.warnings[0]).find(c.text), std::string::npos)
            << describe(result.warnings[0]);
    }
    // The table names the system and what decided it.
    const std::string table = checkText(result, "\n");
    // The wiring and its basis are expected as neighbouring tab-separated columns of the table,
    // with a tab on each side.
    EXPECT_NE(table.find(std::string("\t") + c.wiring + "\t" + c.basis + "\t"), std::string::npos) << table;
}

// More worked figures follow. With 440 V, UVW 6000 and R-T 300 give 300 ÷ (6300 ÷ 3) = 14.3 %,
// within 30 %. With the 0 VA UVW entry, R-S 1000 and S-T 1000 give 1000 ÷ (2000 ÷ 3) = 150 %. On a
// single-phase panel, R-S and S-T both at 1000 give 0.0 whatever R-T holds.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelSystem,
    ::testing::Values(
        // Line-to-line loads of a three-phase supply: 3000 ÷ (7500 ÷ 3) = 120 %. The circuit
        // numbers say nothing about the phase on a three-phase panel.
        SystemCase{
            "R-S and S-T at 200 V make it three-phase",
            "TR1",
            {{"2", "R-S相", "200", "3500"}, {"1", "S-T相", "200", "3500"}, {"21", "R-T相", "200", "500"}},
            "三相3線",
            "200V の R-S相・S-T相 2件",
            "120.0",
            true,
            {{Kind::Imbalance, 1}},
            "設備不平衡率 120.0% が限度 30% を超えています（三相3線"},
        // The same loads on a TR named single-phase: its name wins, and the 200 V R-S and S-T
        // entries and their numbers are what is wrong.
        SystemCase{
            "a TR named single-phase wins",
            "Tr-1 (1φ3W 100kVA)",
            {{"2", "R-S相", "200", "3500"}, {"1", "S-T相", "200", "3500"}, {"21", "R-T相", "200", "500"}},
            "単相3線",
            "TR名「1φ3W」",
            "0.0",
            false,
            {{Kind::PhaseVoltage, 2},
             {Kind::CircuitNumber, 2},
             {Kind::PhaseVoltage, 1},
             {Kind::CircuitNumber, 1}},
            "単相3線の盤では S-T相 は 100V です"},
        SystemCase{"a UVW entry of 0 VA makes it three-phase",
                   "TR1",
                   {{"1", "R-S相", "100", "1000"}, {"2", "S-T相", "100", "1000"}, {"3", "UVW相", "200", "0"}},
                   "三相3線",
                   "UVW相 1件（0 VA でも三相）",
                   "150.0",
                   true,
                   {{Kind::Imbalance, 1}, {Kind::PhaseVoltage, 3}},
                   "設備不平衡率 150.0%"},
        SystemCase{"440 V makes it three-phase",
                   "TR1",
                   {{"1", "UVW相", "440", "6000"}, {"2", "R-T相", "440", "300"}},
                   "三相3線",
                   "UVW相 1件、440V 2件",
                   "14.3",
                   false,
                   {},
                   ""},
        // 100 ÷ (1000 ÷ 3) = 30 %: exactly at the limit complies.
        SystemCase{"three-phase exactly at the limit",
                   "TR-2 3φ3W",
                   {{"1", "R-S相", "200", "400"}, {"2", "S-T相", "200", "300"}, {"3", "R-T相", "200", "300"}},
                   "三相3線",
                   "TR名「3φ3W」",
                   "30.0",
                   false,
                   {},
                   ""},
        SystemCase{"100 V on a TR named three-phase",
                   "三相 TR",
                   {{"1", "R-S相", "200", "400"}, {"2", "S-T相", "100", "400"}, {"3", "R-T相", "200", "400"}},
                   "三相3線",
                   "TR名「三相」",
                   "0.0",
                   false,
                   {{Kind::PhaseVoltage, 2}},
                   "S-T相 と 100V が合いません（三相3線の盤に 100V はありません）"},
        SystemCase{"UVW on a TR named single-phase",
                   "単相 TR",
                   {{"1", "R-S相", "100", "400"}, {"2", "S-T相", "100", "400"}, {"3", "UVW相", "200", "900"}},
                   "単相3線",
                   "TR名「単相」",
                   "0.0",
                   false,
                   {{Kind::PhaseVoltage, 3}},
                   "UVW相 と 200V が合いません（単相3線の盤に UVW相 はありません）"},
        // 100 V and 200 V R-T only: single-phase three-wire, where the numbers do tell the phase.
        SystemCase{
            "single-phase by its entries",
            "TR1",
            {{"2", "R-S相", "100", "1000"}, {"1", "S-T相", "100", "1000"}, {"21", "R-T相", "200", "500"}},
            "単相3線",
            "三相の負荷なし",
            "0.0",
            false,
            {{Kind::CircuitNumber, 2}, {Kind::CircuitNumber, 1}},
            "回路番号 1 は R-S相 の番号です（回路種別は S-T相）"}),
    [](const auto& info) { return vantrel::testing::caseName(info.param.what); });

// Circuit 1 holds two 100 V entries and one 200 V entry. Only the entry against the majority, row
// 3, is flagged, and its text counts each voltage.
TEST(CircuitMismatch, PointsAtTheEntriesAgainstTheMajority) {
    Workspace ws;
    ws.trList = {"TR1"};
    ws.panelList = {"L-1"};
    addLoad(ws, "1", "R-S相", "100", "100");
    addLoad(ws, "1", "R-S相", "100", "100");
    addLoad(ws, "1", "R-S相", "200", "100");
    addLoad(ws, "2", "S-T相", "100", "300");
    const CheckResult result = runCheck(ws);
    std::vector<std::tuple<Kind, int, std::string>> circuitWarnings;
    for (const Warning& w : result.warnings)
        if (w.kind == Kind::CircuitMismatch) circuitWarnings.push_back({w.kind, w.row, describe(w)});
    ASSERT_EQ(circuitWarnings.size(), 1u);
    // Row 3 is the 200 V entry, and rows 1 and 2 get no mismatch line since they agree with the
    // majority.
    EXPECT_EQ(std::get<1>(circuitWarnings[0]), 3);
    EXPECT_EQ(std::get<2>(circuitWarnings[0]), "※電圧を確認してください。（この回路: 100V 2件, 200V 1件）");
    // A circuit whose voltages disagree gets no current and so no breaker message.
    for (const Warning& w : result.warnings) EXPECT_NE(w.kind, Kind::Breaker);
}

// Entries are added with addEntry and no panel name cell, so each panel's name comes from
// ws.panelList at its ordinal. TR 1 with panel 12 and TR 11 with panel 2 must stay two panels,
// though their ordinals joined as text would read alike.
TEST(Panels, EachTrAndPanelOrdinalIsOnePanelInListOrder) {
    Workspace ws;
    ws.trList = std::vector<std::string>(12, "TR");
    ws.panelList = std::vector<std::string>(13, "P");
    ws.panelList[12] = "L-12";
    ws.panelList[2] = "L-2";
    addEntry(ws,
             {{pk::tr_no, "1"}, {pk::panel_no, "12"}, {pk::circuit_type, "R-S相"}, {pk::total_va, "700"}});
    addEntry(ws,
             {{pk::tr_no, "11"}, {pk::panel_no, "2"}, {pk::circuit_type, "S-T相"}, {pk::total_va, "300"}});
    // This entry's UVW type makes its panel three-phase, but its VA is 不明, so it counts as one
    // unknown and leaves the panel with no figure.
    addEntry(ws,
             {{pk::tr_no, "0"}, {pk::panel_no, "2"}, {pk::circuit_type, "UVW相"}, {pk::total_va, "不明"}});
    const CheckResult result = runCheck(ws);
    ASSERT_EQ(result.panels.size(), 3u);
    // Panels come in TR ordinal order first, so L-2 of TR 0 leads and L-2 of TR 11 comes last.
    EXPECT_EQ(result.panels[0].panel, "L-2");  // TR 0, then TR 1, then TR 11
    EXPECT_EQ(result.panels[0].balance.wiring, Wiring::ThreePhase3W);
    EXPECT_EQ(result.panels[0].unknownVa, 1);
    EXPECT_FALSE(result.panels[0].balance.percent);
    EXPECT_EQ(result.panels[1].panel, "L-12");
    EXPECT_EQ(result.panels[1].entries, 1);
    EXPECT_EQ(result.panels[1].loads.rs, 700);
    EXPECT_EQ(formatPercent(result.panels[1].balance.percent), "200.0");
    EXPECT_EQ(result.panels[2].panel, "L-2");
    EXPECT_EQ(result.panels[2].loads.st, 300);
}

// The phase sums of the panel load list, read from its phase lines: for each panel total
// line, the phases shown below it.
std::vector<std::map<std::string, std::string>> panelListPhaseSums(const Workspace& ws) {
    // Column 4 holds each line's label and column 13 its sum. A panel's total line must match this
    // label exactly, spaces included.
    const Table& t = ws.panelTable;
    std::vector<std::map<std::string, std::string>> panels;
    for (int r = 1; r <= ws.panelCount; ++r) {
        if (t.cell(4, r) != "合　　　計 ") continue;
        auto& sums = panels.emplace_back();
        // The phase lines are read from two rows below the total line, at most four of them, and
        // the scan stops at the first label without 相.
        for (int k = r + 2; k < r + 6 && t.cell(4, k).find("相") != std::string::npos; ++k)
            sums[t.cell(4, k)] = t.cell(13, k);
    }
    return panels;
}

TEST(Panels, SumPhasesAsThePanelLoadListAndDoNotDependOnTheOrder) {
    // Each seed fills 120 random entries and then forces the TR and panel ordinals and the VA onto
    // small sets of values. The VA set includes an empty cell, a blank cell, 不明, fractions and
    // "1e3".
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Workspace ws;
        mainwindow::FormCreate(ws);
        createForms(ws);
        vantrel::testing::RandomTakeoff random(seed);
        random.fillPickup(ws, 120, 5);
        // Ordinals whose texts would read the same joined ("1"+"12", "11"+"2").
        for (int r = 1; r <= ws.takeoffCount; ++r) {
            ws.takeoff.setCell(pk::tr_no, r, random.pick({"0", "1", "2", "11"}));
            ws.takeoff.setCell(pk::panel_no, r, random.pick({"0", "1", "2", "3", "12", "10"}));
            ws.takeoff.setCell(pk::total_va, r, random.pick({"100", "200.5", "", " ", "不明", "0.1", "1e3"}));
        }
        ws.typeFilter.text = "全表示";
        // The check runs once on the random order and again after showPanelList has reordered the
        // take-off. Panels, figures and warnings must not depend on that order.
        const CheckResult before = runCheck(ws);
        mainwindow::showPanelList(ws);  // orders the take-off anew
        const CheckResult after = runCheck(ws);

        const auto listed = panelListPhaseSums(ws);
        // The check's panels must match the panel list's total lines one for one and in the same
        // order.
        ASSERT_EQ(listed.size(), after.panels.size()) << seed;
        for (std::size_t k = 0; k < listed.size(); ++k) {
            const PhaseLoads& l = after.panels[k].loads;
            std::map<std::string, std::string> mine;
            const std::pair<const char*, double> phases[] = {
                {"R-S相", l.rs}, {"S-T相", l.st}, {"R-T相", l.rt}, {"UVW相", l.uvw}};
            // A zero phase is left out of the expected map, so the panel list must show only the
            // non-zero phases. Each value must be the text formatGeneral gives, for example 200.5.
            for (const auto& [name, sum] : phases)
                if (sum > 0) mine[name] = formatGeneral(sum);
            EXPECT_EQ(mine, listed[k]) << "seed " << seed << " panel " << k;
        }

        ASSERT_EQ(before.panels.size(), after.panels.size());
        for (std::size_t k = 0; k < before.panels.size(); ++k) {
            // The figure is compared as text so that a panel with no figure (—) matches only
            // another with none.
            EXPECT_EQ(formatPercent(before.panels[k].balance.percent),
                      formatPercent(after.panels[k].balance.percent));
        }
        // Sorting the lines removes the list order from the comparison and leaves only which
        // warnings there are.
        auto lines = [](const CheckResult& r) {
            std::vector<std::string> out;
            for (const Warning& w : r.warnings) {
                // A line about a panel or a circuit names its first entry in the take-off, which
                // the order decides; a line about one entry names that entry.
                const std::string text = describe(w);
                const bool aboutEntry = w.kind != Kind::Imbalance && w.kind != Kind::Breaker &&
                                        text.rfind("100V の負荷と", 0) != 0;
                // The entry number is prepended only where it identifies the warning alone. For
                // panel and circuit lines it would change with the order and is left out.
                out.push_back(std::string(kindText(w.kind)) + (aboutEntry ? textOf(w.entryNo) : "") + text);
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_TRUE(lines(before) == lines(after)) << seed;
    }
}

// The three unknown-VA entries are added as L-2 circuit 3, then L-1 circuit 5, then L-1 circuit 1.
// The list reverses that, so it follows panel and circuit number and not the order of adding.
TEST(WarningList, FollowsTheTakeoffOrderAndCopiesAsTabSeparatedLines) {
    Workspace ws;
    ws.trList = {"TR1"};
    ws.panelList = {"L-1", "L-2"};
    addLoad(ws, "3", "R-S相", "100", "不明", "1", "L-2");
    addLoad(ws, "5", "R-S相", "100", "不明");
    addLoad(ws, "1", "R-S相", "100", "不明");
    const CheckResult result = runCheck(ws);
    std::vector<int> rows;
    for (const Warning& w : result.warnings) rows.push_back(w.row);
    EXPECT_EQ(rows, (std::vector<int>{3, 2, 1}));  // L-1 circuit 1, L-1 circuit 5, L-2 circuit 3

    // The given line ending is used for every line, the last one included.
    const std::string text = checkText(result, "\r\n");
    EXPECT_EQ(text.rfind("TR\t盤名称\t方式\t", 0), 0u);
    // With every VA unknown, L-1's sums are all 0, the figure and verdict print as —, the limit
    // stays 40 and the unknown count is 2. L-2's entry does not count on this line.
    EXPECT_NE(text.find("\r\nTR1\tL-1\t単相3線\t三相の負荷なし\t0\t0\t0\t0\t0\t—\t40\t—\t2\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n\r\n種別\t行\tNo.\t場所\t盤名称\t回路番号\t内容\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // warningText copies the header and only the warnings at the given indexes. Here index 1 is
    // the second warning, which is row 2 and circuit 5.
    EXPECT_EQ(warningText(result, {1}, "\r\n"),
              "種別\t行\tNo.\t場所\t盤名称\t回路番号\t内容\r\n"
              "容量不明\t2\t2\t事務室\tL-1\t5\t合計容量(VA)が「不明」です（集計では 0 VA）\r\n");
}

// The 30 entries alternate between circuit 1 R-S at place 0 and circuit 2 S-T at place 1. Only k =
// 17, entry number 18, has an unknown VA, so exactly one warning is expected after every view.
TEST(WarningEntry, ShowsTheTakeoffAtTheEntryAfterAnyView) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    ws.trList = {"TR1"};
    ws.panelList = {"L-1"};
    ws.placeList = {"A", "B"};
    // Automatic order (TR, panel, circuit) and place order differ.
    for (int k = 0; k < 30; ++k) {
        // k = 17 is odd, so the flagged entry is on circuit 2 (S-T) at place ordinal 1.
        addLoad(ws, k % 2 ? "2" : "1", k % 2 ? "S-T相" : "R-S相", "100", k == 17 ? "不明" : "10");
        ws.takeoff.setCell(pk::place_no, k + 1, k % 2 ? "1" : "0");
    }
    // The views in the loop below run with the type filter holding every item of
    // kLoadTypeFilterItems.
    ws.typeFilter.items.assign(kLoadTypeFilterItems.begin(), kLoadTypeFilterItems.end());
    // Each view may reorder the take-off, so the warning's row is looked for anew after each one.
    for (auto view : {mainwindow::showPanelList, mainwindow::showCircuitCheck, mainwindow::toggleRegistryView,
                      mainwindow::showTakeoff}) {
        view(ws);
        const CheckResult result = runCheck(ws);
        ASSERT_EQ(result.warnings.size(), 1u);
        const Warning& w = result.warnings[0];
        // Whatever the order, jumping must land on the take-off row whose entry number is 18. That
        // row must be current, scrolled to the top and chosen in ws.chosenRow[2].
        showWarningEntry(ws, w);
        EXPECT_EQ(ws.marker, Marker::Takeoff);
        EXPECT_TRUE(ws.look(2).visible);
        const int row = ws.look(2).currentRow;
        EXPECT_EQ(ws.takeoff.cell(pk::total_va, row), "不明");
        EXPECT_EQ(ws.takeoff.cell(pk::entry_no, row), "18");
        EXPECT_EQ(ws.look(2).topRow, row);
        EXPECT_EQ(ws.chosenRow[2], row);
    }
}

}  // namespace
}  // namespace vantrel::check
