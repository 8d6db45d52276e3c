// Panels of ten and more on one transformer: the panel views and the design check keep
// every (TR, panel) pair one panel, in the order of the TR and panel lists.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "check/designcheck.h"
#include "model/numbers.h"
#include "summary/fixtures.h"
#include "window/views.h"

namespace vantrel {
namespace {

struct Entry {
    const char *tr, *panel, *circuit, *va;
};

struct Case {
    const char* what;
    int trs, panels;  // list lengths: names T0.., P0..
    std::vector<Entry> entries;
    std::vector<std::string> expected;  // "TR/panel=total", one per panel, in order
};

// "TR/panel=total" for each panel total line of the panel table, naming every TR and panel
// its lines show.
std::vector<std::string> panelTotals(const Workspace& ws) {
    const Table& t = ws.panelTable;
    std::vector<std::string> out;
    std::set<std::string> names;
    for (int r = 1; r <= ws.panelCount; ++r) {
        if (!t.emptyAt(pl::no, r)) names.insert(t.cell(pl::tr_no, r) + "/" + t.cell(pl::panel_no, r));
        if (t.cell(4, r) != "合　　　計 ") continue;
        std::string line;
        for (const std::string& n : names) line += (line.empty() ? "" : "+") + n;
        out.push_back(line + "=" + t.cell(pl::total_va, r));
        names.clear();
    }
    return out;
}

std::vector<std::string> checkedTotals(const check::CheckResult& result) {
    std::vector<std::string> out;
    for (const check::PanelBalance& p : result.panels)
        out.push_back(p.tr + "/" + p.panel + "=" + formatGeneral(p.loads.rs + p.loads.st));
    return out;
}

// Twelve panels on T0, each with circuits 101 and 102, entered from the last panel back.
std::vector<Entry> twelvePanels() {
    static const char* const ordinals[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    std::vector<Entry> out;
    for (int p = 11; p >= 0; --p) {
        out.push_back({"0", ordinals[p], "101", "10"});
        out.push_back({"0", ordinals[p], "102", "5"});
    }
    return out;
}

std::vector<std::string> twelveTotals() {
    std::vector<std::string> out;
    for (int p = 0; p < 12; ++p) out.push_back("T0/P" + std::to_string(p) + "=15");
    return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class PanelKeys : public ::testing::TestWithParam<Case> {};

TEST_P(PanelKeys, EveryPanelOnceWithItsOwnTotalInListOrder) {
    const Case& c = GetParam();
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    for (int k = 0; k < c.trs; ++k) ws.trList.push_back("T" + std::to_string(k));
    for (int k = 0; k < c.panels; ++k) ws.panelList.push_back("P" + std::to_string(k));
    for (const Entry& e : c.entries) {
        const bool odd = std::string(e.circuit).back() % 2;
        testing::addCircuitEntry(ws, e.tr, e.panel, e.circuit, odd ? "R-S相" : "S-T相", "100", e.va);
    }
    // The check reads the take-off in any order; before the views order it, and after.
    EXPECT_EQ(checkedTotals(check::runCheck(ws)), c.expected) << "design check, input order";
    mainwindow::showPanelList(ws);
    EXPECT_EQ(panelTotals(ws), c.expected) << "panel load list";
    EXPECT_EQ(checkedTotals(check::runCheck(ws)), c.expected) << "design check, automatic order";
    mainwindow::showCircuitCheck(ws);
    EXPECT_EQ(panelTotals(ws), c.expected) << "circuit check";
}

INSTANTIATE_TEST_SUITE_P(Ordinals, PanelKeys,
                         ::testing::Values(
                             // Joined, P11's "011105" fell between P1's "01101" and "01120".
                             Case{"P1 and P11 under one TR",
                                  1,
                                  12,
                                  {{"0", "1", "101", "10"}, {"0", "11", "105", "5"}, {"0", "1", "120", "20"}},
                                  {"T0/P1=30", "T0/P11=5"}},
                             // Joined, both read "111".
                             Case{"T1 P11 and T11 P1",
                                  12,
                                  12,
                                  {{"11", "1", "1", "20"}, {"1", "11", "1", "10"}, {"1", "11", "2", "1"}},
                                  {"T1/P11=11", "T11/P1=20"}},
                             Case{"twelve panels under one TR", 1, 12, twelvePanels(), twelveTotals()}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace vantrel
