// Proposals on small take-offs: which circuits move and how, what stays and why, and that
// applying a proposal is one step of the edit history after which the design check agrees.
#include "rebalance/rebalance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/designcheck.h"
#include "model/numbers.h"
#include "storage/projectfile.h"
#include "summary/fixtures.h"
#include "summary/random_tables.h"
#include "window/edithistory.h"
#include "window/views.h"

namespace vantrel::rebalance {
namespace {

struct Load {
    const char *circuit, *type, *volts, *va;
};

// One panel L-1 fed by the TR `tr`; a second panel L-2 in balance beside it, on either system.
void makeProject(Workspace& ws, const std::vector<Load>& loads, const char* tr = "TR1") {
    mainwindow::FormCreate(ws);
    createForms(ws);
    ws.trList = {tr};
    ws.panelList = {"L-1", "L-2"};
    ws.placeList = {"事務室"};
    const auto add = [&](const Load& l, const char* panelNo, const char* panel) {
        testing::addCircuitEntry(ws, "0", panelNo, l.circuit, l.type, l.volts, l.va);
        ws.takeoff.setCell(pk::panel_name, ws.takeoffCount, panel);
        ws.takeoff.setCell(pk::tr_type, ws.takeoffCount, tr);
    };
    for (const Load& l : loads) add(l, "0", "L-1");
    add({"1", "R-S相", "100", "500"}, "1", "L-2");
    add({"2", "S-T相", "100", "500"}, "1", "L-2");
    add({"21", "R-T相", "200", "500"}, "1", "L-2");
    ws.history.clear(ws.doc);
}

// The bytes saving writes: the take-off in input order, as the save command puts it.
std::string savedBytes(Workspace& ws) {
    prepareSave(ws);
    return projectFileBytes(ws.doc, false);
}

// "5 R-S相→S-T相 6": circuit, phases and the number after.
std::vector<std::string> changesOf(const Proposal& p) {
    std::vector<std::string> out;
    for (const Change& c : p.changes)
        out.push_back(textOf(c.circuit) + " " + std::string(kCircuitTypes[std::size_t(c.from)]) + "→" +
                      std::string(kCircuitTypes[std::size_t(c.to)]) + " " + textOf(c.newCircuit));
    return out;
}

const check::PanelBalance& panelL1(const check::CheckResult& r) {
    return *std::find_if(r.panels.begin(), r.panels.end(), [](const auto& p) { return p.panel == "L-1"; });
}

// The options, as plain values.
struct Asked {
    Mode mode = Mode::Fewest;
    int maxChanges = -1;
    const char* panel = nullptr;
    Options options() const {
        Options o{mode, maxChanges, std::nullopt, std::nullopt};
        if (panel) o.panel = panel;
        return o;
    }
};

struct Case {
    const char* what;
    std::vector<Load> loads;
    const char* tr;
    Asked asked;
    Outcome outcome;
    Method method;
    std::vector<std::string> changes;
    const char* percentAfter;
    std::vector<std::string> held;
    std::string note = "";
};

class Proposals : public ::testing::TestWithParam<Case> {};

TEST_P(Proposals, MoveTheFewestCircuitsAndSayWhatStays) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    Workspace ws;
    makeProject(ws, c.loads, c.tr);
    const Result result = propose(ws.doc, c.asked.options());
    if (c.outcome == Outcome::Within && !c.asked.panel) {
        EXPECT_TRUE(result.proposals.empty()) << proposalText(result, "\n");
        EXPECT_TRUE(result.allWithin);
        return;
    }
    ASSERT_EQ(result.proposals.size(), 1u) << proposalText(result, "\n");
    const Proposal& p = result.proposals[0];
    SCOPED_TRACE(proposalText(result, "\n"));
    EXPECT_EQ(p.panel, "L-1");
    EXPECT_EQ(p.outcome, c.outcome);
    EXPECT_EQ(result.allWithin, c.outcome != Outcome::CannotFit);
    EXPECT_EQ(p.method, c.method);
    EXPECT_EQ(changesOf(p), c.changes);
    EXPECT_EQ(check::formatPercent(p.balanceAfter.percent), c.percentAfter);
    EXPECT_EQ(p.held, c.held);
    EXPECT_EQ(p.note, c.note);
    EXPECT_TRUE(p.optimal);

    // The same proposal whatever order a view left the rows in.
    Workspace reversed;
    std::vector<Load> loads = c.loads;
    std::reverse(loads.begin(), loads.end());
    makeProject(reversed, loads, c.tr);
    const Result again = propose(reversed.doc, c.asked.options());
    ASSERT_EQ(again.proposals.size(), 1u);
    EXPECT_EQ(changesOf(again.proposals[0]), c.changes);

    // Applied, the design check sees the figure the proposal gave, and the circuits that
    // stay keep their entries as they were.
    const std::string before = projectFileBytes(ws.doc, false);
    applyProposals(ws.doc, result.proposals);
    const check::CheckResult checkResult = check::runCheck(ws);
    const check::PanelBalance& checked = panelL1(checkResult);
    EXPECT_EQ(check::formatPercent(checked.balance.percent), c.percentAfter);
    EXPECT_EQ(checked.balance.over, c.outcome == Outcome::CannotFit);
    if (c.changes.empty()) {
        EXPECT_EQ(projectFileBytes(ws.doc, false), before);
    }
}

// Numbers "L1".. follow no odd/even rule, so phases change alone; 1, 2, 3 ... do.
INSTANTIATE_TEST_SUITE_P(
    SmallPanels, Proposals,
    ::testing::Values(
        Case{"already within: no proposal",
             {{"1", "R-S相", "100", "1000"}, {"2", "S-T相", "100", "900"}},
             "TR1",
             {},
             Outcome::Within,
             Method::None,
             {},
             "10.5",
             {}},
        Case{"already within, asked for by name",
             {{"1", "R-S相", "100", "1000"}, {"2", "S-T相", "100", "900"}},
             "TR1",
             {Mode::Fewest, -1, "L-1"},
             Outcome::Within,
             Method::None,
             {},
             "10.5",
             {}},
        // 2600 against 400: one circuit of 1000 VA evens it to 1600 / 1400; L1 and L2 tie,
        // the lower number moves.
        Case{"one move suffices",
             {{"L1", "R-S相", "100", "1000"},
              {"L2", "R-S相", "100", "1000"},
              {"L3", "R-S相", "100", "600"},
              {"L4", "S-T相", "100", "400"}},
             "TR1",
             {},
             Outcome::Fitted,
             Method::PhaseChange,
             {"L1 R-S相→S-T相 L1"},
             "13.3",
             {}},
        // A circuit whose entries disagree in phase stays, and is named.
        Case{"a circuit to be checked stays",
             {{"L1", "R-S相", "100", "1000"},
              {"L2", "R-S相", "100", "1000"},
              {"L3", "R-S相", "100", "600"},
              {"L4", "S-T相", "100", "400"},
              {"L5", "R-S相", "100", "500"},
              {"L5", "S-T相", "100", "500"}},
             "TR1",
             {},
             Outcome::Fitted,
             Method::PhaseChange,
             {"L1 R-S相→S-T相 L1"},
             "10.0",
             {"回路 L5: 相が揃っていません（R-S相 1件, S-T相 1件）"}},
        // Odd numbers R-S, even S-T: numbers are exchanged in pairs. 3↔4 and 1↔2 both leave
        // 200 VA; the tie goes to the answer leaving R-S the heavier side.
        Case{"numbers follow the odd/even rule: exchanged",
             {{"1", "R-S相", "100", "1500"},
              {"3", "R-S相", "100", "1200"},
              {"2", "S-T相", "100", "300"},
              {"4", "S-T相", "100", "200"},
              {"21", "R-T相", "200", "800"}},
             "TR1",
             {},
             Outcome::Fitted,
             Method::NumberExchange,
             {"3 R-S相→S-T相 4", "4 S-T相→R-S相 3"},
             "10.0",
             {}},
        // Odd numbers on R-S only: the one exchange there is leaves 66.7 %; the proposal says
        // that changing a phase alone would fit.
        Case{"exchanges cannot, a phase change alone could",
             {{"1", "R-S相", "100", "1000"},
              {"3", "R-S相", "100", "1000"},
              {"5", "R-S相", "100", "600"},
              {"2", "S-T相", "100", "400"}},
             "TR1",
             {},
             Outcome::CannotFit,
             Method::NumberExchange,
             {"1 R-S相→S-T相 2", "2 S-T相→R-S相 1"},
             "66.7",
             {},
             "回路番号の入れ替えでは限度内にできません。相だけを変えれば 1 回路で "
             "13.3%（回路番号の奇数・偶数の決まりから外れます）"},
        // All the load on one circuit: no exchange helps; the panel stays as it is.
        Case{"cannot be brought within",
             {{"1", "R-S相", "100", "3000"}, {"2", "S-T相", "100", "100"}, {"21", "R-T相", "200", "200"}},
             "TR1",
             {},
             Outcome::CannotFit,
             Method::None,
             {},
             "175.8",
             {}},
        Case{"at most no change",
             {{"L1", "R-S相", "100", "1000"},
              {"L2", "R-S相", "100", "1000"},
              {"L3", "R-S相", "100", "600"},
              {"L4", "S-T相", "100", "400"}},
             "TR1",
             {Mode::Minimize, 0, nullptr},
             Outcome::CannotFit,
             Method::None,
             {},
             "146.7",
             {}},
        // Three-phase: 2700 / 300 / 300. No single move fits; moving 2 and 3 gives
        // 1200 / 1200 / 900, 27.3 % against 30 %. 200 V circuits move, 100 V ones stay.
        Case{"three-phase panel",
             {{"1", "R-S相", "200", "1200"},
              {"2", "R-S相", "200", "900"},
              {"3", "R-S相", "200", "600"},
              {"4", "S-T相", "200", "300"},
              {"5", "R-T相", "200", "300"},
              {"6", "R-S相", "100", "0"}},
             "TR1 3φ3W",
             {},
             Outcome::Fitted,
             Method::PhaseChange,
             {"2 R-S相→S-T相 2", "3 R-S相→R-T相 3"},
             "27.3",
             {"回路 6: R-S相 100V（動かすのは 200V の回路です）"}},
        // Three-phase only for its one 200 V R-S circuit: moving it to R-T would even the
        // phases, but the panel would then count as single-phase, so it stays.
        Case{"the load that makes a panel three-phase stays on R-S or S-T",
             {{"1", "R-S相", "100", "1000"}, {"2", "S-T相", "100", "1000"}, {"3", "R-S相", "200", "1000"}},
             "TR1",
             {},
             Outcome::CannotFit,
             Method::None,
             {},
             "200.0",
             {"回路 1: R-S相 100V（動かすのは 200V の回路です）",
              "回路 2: S-T相 100V（動かすのは 200V の回路です）"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Applying is one step of the edit history, named for the panel: undo gives the saved
// bytes back, redo the changed ones, and the check says the panel is within its limit.
TEST(Apply, IsOneUndoableStep) {
    Workspace ws;
    makeProject(ws, {{"1", "R-S相", "100", "1500"},
                     {"1", "R-S相", "100", "300"},
                     {"3", "R-S相", "100", "1200"},
                     {"2", "S-T相", "100", "300"},
                     {"4", "S-T相", "100", "200"}});
    const std::string saved = savedBytes(ws);
    ASSERT_TRUE(panelL1(check::runCheck(ws)).balance.over);
    const Result result = propose(ws.doc);
    ASSERT_EQ(result.proposals.size(), 1u);
    ASSERT_FALSE(result.proposals[0].changes.empty());

    applyAsStep(ws.doc, ws.history, result.proposals);
    EXPECT_EQ(ws.history.undoName(), "盤 L-1 の相バランス調整");
    EXPECT_TRUE(ws.doc.modified);
    EXPECT_FALSE(panelL1(check::runCheck(ws)).balance.over);
    const std::string applied = savedBytes(ws);
    EXPECT_NE(applied, saved);

    undoClick(ws);
    EXPECT_FALSE(ws.history.canUndo());
    EXPECT_EQ(savedBytes(ws), saved);
    redoClick(ws);
    EXPECT_EQ(savedBytes(ws), applied);
}

// Some of a proposal's changes, as checkboxes leave them: the figure after is the one the
// check gives once they are applied, and an exchange keeps both of its circuits.
TEST(Apply, SomeOfTheChanges) {
    struct Pick {
        const char* tr;
        std::vector<Load> loads;
        std::vector<int> chosen;
        std::vector<std::string> changes;
    } picks[] = {
        {"TR1 3φ3W",
         {{"1", "R-S相", "200", "1200"},
          {"2", "R-S相", "200", "900"},
          {"3", "R-S相", "200", "600"},
          {"4", "S-T相", "200", "300"},
          {"5", "R-T相", "200", "300"}},
         {1},
         {"3 R-S相→R-T相 3"}},
        {"TR1",
         {{"1", "R-S相", "100", "1500"},
          {"3", "R-S相", "100", "1200"},
          {"2", "S-T相", "100", "300"},
          {"4", "S-T相", "100", "200"}},
         {1},
         {"3 R-S相→S-T相 4", "4 S-T相→R-S相 3"}},
        {"TR1",
         {{"L1", "R-S相", "100", "1000"}, {"L2", "R-S相", "100", "700"}, {"L4", "S-T相", "100", "100"}},
         {},
         {}},
    };
    for (const Pick& pick : picks) {
        Workspace ws;
        makeProject(ws, pick.loads, pick.tr);
        const Proposal whole = propose(ws.doc).proposals.at(0);
        ASSERT_FALSE(whole.changes.empty()) << pick.tr;
        const Proposal part = withChanges(whole, pick.chosen);
        EXPECT_EQ(changesOf(part), pick.changes) << pick.tr;
        EXPECT_EQ(part.optimal, part.changes.size() == whole.changes.size());
        applyProposals(ws.doc, {part});
        const check::CheckResult result = check::runCheck(ws);
        const check::PanelBalance& checked = panelL1(result);
        EXPECT_EQ(checked.balance.percent, part.balanceAfter.percent) << pick.tr;
        EXPECT_EQ(checked.balance.over, part.outcome == Outcome::CannotFit) << pick.tr;
    }
}

// A proposal made before the take-off changed is refused and changes nothing.
TEST(Apply, RefusesAProposalTheTakeoffNoLongerMatches) {
    struct Edit {
        const char* what;
        int row, col;
        const char* text;
    } edits[] = {
        {"a moving circuit's load", 1, pk::total_va, "900"},
        {"a moving circuit's phase", 1, pk::circuit_type, "S-T相"},
        {"another circuit of the panel", 3, pk::total_va, "100"},
    };
    for (const Edit& e : edits) {
        Workspace ws;
        makeProject(ws, {{"L1", "R-S相", "100", "1000"},
                         {"L2", "R-S相", "100", "700"},
                         {"L3", "R-S相", "100", "600"},
                         {"L4", "S-T相", "100", "400"}});
        const Result result = propose(ws.doc);
        ASSERT_EQ(changesOf(result.proposals.at(0)), std::vector<std::string>{"L1 R-S相→S-T相 L1"}) << e.what;
        ws.takeoff.setCell(e.col, e.row, e.text);
        const std::string edited = projectFileBytes(ws.doc, false);
        EXPECT_THROW(applyAsStep(ws.doc, ws.history, result.proposals), StaleProposal) << e.what;
        EXPECT_EQ(projectFileBytes(ws.doc, false), edited) << e.what;
    }
}

// A panel asked for by name, and by TR and name.
TEST(Propose, FindsAPanelByNameOrSaysItIsNotThere) {
    Workspace ws;
    makeProject(ws, {{"1", "R-S相", "100", "1000"}});
    EXPECT_EQ(propose(ws.doc, {Mode::Fewest, -1, "L-2", std::nullopt}).proposals.size(), 1u);
    EXPECT_EQ(propose(ws.doc, {Mode::Fewest, -1, "L-2", "TR1"}).proposals.at(0).panel, "L-2");
    const struct {
        Options options;
        const char* message;
    } missing[] = {
        {{Mode::Fewest, -1, "L-9", std::nullopt}, "盤「L-9」は拾出表にありません"},
        {{Mode::Fewest, -1, "L-1", "TR9"}, "TR「TR9」の盤「L-1」は拾出表にありません"},
    };
    for (const auto& m : missing) {
        try {
            propose(ws.doc, m.options);
            ADD_FAILURE() << m.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), m.message);
        }
    }
}

// On random take-offs (odd VAs, empty and unknown cells, mixed circuits, many panels) the
// panels proposed for are exactly those the check finds over their limit, with the check's
// figures; after applying every proposal the check finds each fitted panel within.
TEST(Propose, AgreesWithTheDesignCheckOnRandomTakeoffs) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Workspace ws;
        mainwindow::FormCreate(ws);
        createForms(ws);
        testing::RandomTakeoff(seed).fillPickup(ws, 20 + int(seed) * 7, 5);
        const check::CheckResult before = check::runCheck(ws);
        const Result result = propose(ws.doc);
        std::vector<std::size_t> over;  // indices into the check's panels
        for (std::size_t i = 0; i < before.panels.size(); ++i)
            if (before.panels[i].balance.over) over.push_back(i);
        ASSERT_EQ(result.proposals.size(), over.size()) << "seed " << seed;
        for (std::size_t i = 0; i < over.size(); ++i) {
            const Proposal& p = result.proposals[i];
            const check::PanelBalance& q = before.panels[over[i]];
            EXPECT_EQ(p.tr, q.tr);
            EXPECT_EQ(p.panel, q.panel);
            EXPECT_EQ(p.system.wiring, q.system.wiring);
            EXPECT_EQ(p.balanceBefore.percent, q.balance.percent) << "seed " << seed;
        }
        applyProposals(ws.doc, result.proposals);
        const check::CheckResult after = check::runCheck(ws);
        ASSERT_EQ(after.panels.size(), before.panels.size());
        for (std::size_t i = 0; i < over.size(); ++i) {
            const Proposal& p = result.proposals[i];
            const check::PanelBalance& q = after.panels[over[i]];
            EXPECT_EQ(q.balance.over, p.outcome == Outcome::CannotFit) << "seed " << seed << " " << p.panel;
            EXPECT_EQ(check::formatPercent(q.balance.percent), check::formatPercent(p.balanceAfter.percent));
        }
    }
}

}  // namespace
}  // namespace vantrel::rebalance
