// The feeder calculation over small take-offs: the cable and what decided it, the breaker,
// the warnings, the transformers; and the command-line program's output and status.
#include "feeder/feeders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "feeder/tables_test.h"
#include "storage/projectfile.h"
#include "summary/fixtures.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::feeder {
namespace {

namespace fs = std::filesystem;
using testing::repositoryTables;

// One take-off line: connection, voltage and volt-amperes as text, then the load type and the
// panel index as text. By default it is lighting on panel index 0, which fill turns into "L-1".
struct Load {
    const char *type, *volts, *va, *loadType = "照明";
    const char* panelNo = "0";
};

// Sets up one TR and the panels L-1 and L-2, then adds one circuit entry per load, numbering
// circuits from 1 in the order given.
void fill(Workspace& ws, const std::string& tr, const std::vector<Load>& loads) {
    ws.trList = {tr};
    ws.panelList = {"L-1", "L-2"};
    int circuit = 1;
    for (const Load& l : loads) {
        vantrel::testing::addCircuitEntry(ws, "0", l.panelNo, std::to_string(circuit++).c_str(), l.type,
                                          l.volts, l.va, l.loadType);
        // The names as the entry shows them; reading a project file takes the lists from them.
        ws.takeoff.setCell(pk::tr_type, ws.takeoffCount, tr);
        // panelNo goes through stoi and indexes panelList, so only "0" and "1" name a panel; the
        // row written is the one just added, at takeoffCount.
        ws.takeoff.setCell(pk::panel_name, ws.takeoffCount, ws.panelList[std::size_t(std::stoi(l.panelNo))]);
    }
}

// Keeps the order in which computeFeeders reported the warnings, so the comparisons check the
// order as well as the kinds.
std::vector<WarningKind> kinds(const FeederResult& r) {
    std::vector<WarningKind> out;
    for (const FeederWarning& w : r.warnings) out.push_back(w.kind);
    return out;
}

// 220 A on each line of a three-phase feeder at 200 V, and 60 A.
const std::string k220A = std::to_string(std::lround(220 * std::sqrt(3.0) * 200));
const std::string k60A = std::to_string(std::lround(60 * std::sqrt(3.0) * 200));

// On the 1φ3W feeder the lines carry I_R = 6000/100 + 3000/200 = 75 A and I_T = 4000/100 + 15 = 55
// A, which is why most cases expect a design current of 75 A.
const std::vector<Load> kP1 = {{"R-S相", "100", "6000"}, {"S-T相", "100", "4000"}, {"R-T相", "200", "3000"}};

// Rack factor and ambient stay unset unless given, so a case tests the defaults unless it names
// them.
PanelConditions run(double length, CableKind cable, Laying laying, std::optional<double> rack = std::nullopt,
                    std::optional<double> ambient = std::nullopt) {
    PanelConditions p;
    p.length = length;
    p.cable = cable;
    p.laying = laying;
    p.rackFactor = rack;
    p.ambient = ambient;
    return p;
}

struct PanelCase {
    const char* what;
    std::string tr;
    std::vector<Load> loads;
    std::optional<PanelConditions> conditions;
    double design, breaker;  // breaker 0: none
    const char* size;        // "" none
    const char* decidedBy;
    std::vector<WarningKind> warnings;
    double required = 0, breakerLimit = 0;  // checked where not 0
};

class PanelCases : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelCases, ChooseBreakerAndCable) {
    const PanelCase& c = GetParam();
    Workspace ws;
    fill(ws, c.tr, c.loads);
    DesignConditions conditions;
    // Conditions are keyed by TR and panel name; only L-1 gets them, and only when the case has
    // any.
    if (c.conditions) conditions.panels[{c.tr, "L-1"}] = *c.conditions;
    const FeederResult r = computeFeeders(ws, repositoryTables(), conditions);
    // None of the cases here uses panel index 1, so exactly one panel must come out.
    ASSERT_EQ(r.panels.size(), 1u);
    const PanelFeeder& f = r.panels[0];
    // The whole text report is attached to every failed check, so a failure shows how the choice
    // was reached.
    const std::string text = feederText(r, repositoryTables(), "\n");
    EXPECT_NEAR(f.design, c.design, 0.05) << text;
    EXPECT_EQ(f.breaker.value_or(0), c.breaker) << text;
    // The size name is compared only when a size was chosen; no size compares as the empty string.
    EXPECT_EQ(f.size ? f.sizeName : "", c.size) << text;
    EXPECT_EQ(f.decidedBy, c.decidedBy) << text;
    EXPECT_EQ(kinds(r), c.warnings) << text;
    bool over = false;
    for (const FeederWarning& w : r.warnings) {
        over |= w.overLimit;
        EXPECT_EQ(w.row, 1);  // the panel's (and the TR's) first entry
    }
    // The result's flag must be exactly the OR of the warnings' own overLimit flags.
    EXPECT_EQ(r.overLimit, over);
    if (c.required) {
        EXPECT_NEAR(f.requiredCable, c.required, 0.05) << text;
    }
    if (c.breakerLimit) {
        EXPECT_NEAR(f.breakerLimit.value_or(0), c.breakerLimit, 0.05) << text;
    }
}

using W = WarningKind;
// Cases are named by their index because test names must be plain identifiers. In the motor case
// I_M is 60 A and I_H is 2000/200 = 10 A, giving a design current of 70, a required cable current
// of 10 + 1.1 × 60 = 76 and a breaker limit of 3 × 60 + 10 = 190.
INSTANTIATE_TEST_SUITE_P(
    Feeders, PanelCases,
    ::testing::Values(PanelCase{"A1: CVD on a rack at 0.5 needs 38 mm² for a 75 A breaker",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                run(30, CableKind::CVD, Laying::Rack, 0.5),
                                75,
                                75,
                                "38",
                                "許容電流",
                                {},
                                75},
                      PanelCase{"A2: CVT on a rack at 0.5 needs 200 mm² for a 225 A breaker",
                                "TR (3φ3W 150kVA)",
                                {{"UVW相", "200", k220A.c_str()}},
                                run(10, CableKind::CVT, Laying::Rack, 0.5),
                                220,
                                225,
                                "200",
                                "許容電流",
                                {},
                                225},
                      PanelCase{"a long run: the drop with the neutral decides",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                run(220, CableKind::CV, Laying::Air),
                                75,
                                75,
                                "100",
                                "電圧降下",
                                {}},
                      PanelCase{"motors: cable I_H + 1.1·I_M, breaker within 3·I_M + I_H",
                                "TR (3φ3W 150kVA)",
                                {{"UVW相", "200", k60A.c_str(), "動力設備"}, {"R-T相", "200", "2000"}},
                                run(20, CableKind::CV, Laying::Air),
                                70,
                                75,
                                "22",
                                "許容電流",
                                {},
                                76,
                                190},
                      PanelCase{"no length: currents and breaker only",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                std::nullopt,
                                75,
                                75,
                                "",
                                "",
                                {W::Conditions}},
                      PanelCase{"2000 A: no breaker and no cable",
                                "TR (1φ3W 100kVA)",
                                {{"R-S相", "100", "200000"}},
                                run(10, CableKind::CV, Laying::Air),
                                2000,
                                0,
                                "",
                                "",
                                {W::Breaker, W::Cable, W::Transformer}},
                      PanelCase{"5 km: every size drops too much",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                run(5000, CableKind::CV, Laying::Air),
                                75,
                                75,
                                "",
                                "",
                                {W::Drop}},
                      PanelCase{"55 ℃ is beyond the CV table",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                run(10, CableKind::CV, Laying::Air, std::nullopt, 55),
                                75,
                                75,
                                "",
                                "",
                                {W::Cable}},
                      PanelCase{"CV: two cables in one conduit are not in the table",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                [] {
                                    // Two wires in a conduit have no column for CV, which carries
                                    // one cable per conduit only, so no ampacity is found and a
                                    // Cable warning follows.
                                    PanelConditions p = run(10, CableKind::CV, Laying::Conduit);
                                    p.conduitWires = 2;
                                    return p;
                                }(),
                                75,
                                75,
                                "",
                                "",
                                {W::Cable}},
                      PanelCase{"IV: the neutral is not counted, 2 wires take the first column",
                                "TR (1φ3W 100kVA)",
                                kP1,
                                run(10, CableKind::IV, Laying::Air),
                                75,
                                75,
                                "22",
                                "許容電流",
                                {}},
                      PanelCase{"UVW on a single-phase feeder is named, not counted",
                                "TR (1φ3W 100kVA)",
                                {{"R-S相", "100", "1000"}, {"UVW相", "200", "5000"}},
                                run(10, CableKind::CV, Laying::Air),
                                10,
                                15,
                                "2",
                                "許容電流",
                                {W::Conditions}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Demand factors by load type, the transformer's loading against its limit, and the panels
// in the order of their ordinals.
TEST(Transformers, LoadingByDemandFactorsAndTheNextRating) {
    // L-1 holds 8000 VA of lighting at 100 V, giving 80 A before the demand factor. L-2 holds 6000
    // VA of office load, counted in full as the expected loadings imply. On the 10 kVA bank that
    // gives (4000 + 6000)/10 kVA = 100 % at a factor of 50, which is not over the limit, and 120 %
    // at 75, which is over and moves up to the 15 kVA rating.
    struct Case {
        double lighting;  // demand factor (%)
        double loading;
        std::optional<double> next;
    };
    for (const Case& c : std::vector<Case>{{50, 100, std::nullopt}, {75, 120, 15}}) {
        Workspace ws;
        fill(ws, "Tr (1φ3W 10kVA)",
             {{"S-T相", "100", "6000", "OA負荷", "1"}, {"R-S相", "100", "8000", "照明", "0"}});
        DesignConditions conditions;
        conditions.demandFactors["照明"] = c.lighting;
        const FeederResult r = computeFeeders(ws, repositoryTables(), conditions);
        ASSERT_EQ(r.panels.size(), 2u);
        // L-1 comes first because of its ordinal, although its entry is the second row, as
        // firstRow shows.
        EXPECT_EQ(r.panels[0].panel, "L-1");
        EXPECT_NEAR(r.panels[0].design, 80 * c.lighting / 100, 1e-9);
        ASSERT_EQ(r.transformers.size(), 1u);
        const TransformerLoad& t = r.transformers[0];
        EXPECT_EQ(t.rated, 10);
        // No rating is set in the conditions, so the rating is read from the TR's name.
        EXPECT_EQ(t.ratedBasis, "TR名");
        EXPECT_NEAR(t.loading.value_or(0), c.loading, 1e-9);
        EXPECT_EQ(t.nextRating, c.next);
        EXPECT_EQ(t.overLimit, c.next.has_value());
        EXPECT_EQ(r.overLimit, c.next.has_value());
        EXPECT_EQ(r.panels[0].firstRow, 2);
        EXPECT_EQ(r.warnings.back().row, 1);  // the TR's first entry
    }
}

// Single-phase loads on a three-phase bank: over 30 % only counts with a spread above 100 kVA;
// the conditions' system and rating win over the name.
TEST(Transformers, SinglePhaseLoadsOnAThreePhaseBank) {
    struct Case {
        const char* va;
        bool over;
    };
    for (const Case& c : std::vector<Case>{{"150000", true}, {"90000", false}}) {
        Workspace ws;
        fill(ws, "Tr-9 (1φ3W 50kVA)", {{"R-S相", "200", c.va}, {"UVW相", "200", "10000"}});
        DesignConditions conditions;
        // The conditions declare the bank three-phase at 1000 kVA, and both values override the
        // name's 1φ3W 50kVA, as the basis checks show.
        conditions.transformers["Tr-9 (1φ3W 50kVA)"] = {System::ThreePhase3W, 1000, std::nullopt};
        const FeederResult r = computeFeeders(ws, repositoryTables(), conditions);
        const TransformerLoad& t = r.transformers.at(0);
        EXPECT_EQ(t.system, System::ThreePhase3W);
        EXPECT_EQ(t.systemBasis, "設計条件");
        EXPECT_EQ(t.rated, 1000);
        EXPECT_TRUE(t.imbalance && *t.imbalance > 30);
        EXPECT_EQ(t.imbalanceOver, c.over) << c.va;
        EXPECT_EQ(r.overLimit, c.over);
    }
}

struct CliRun {
    int status;
    std::string out;
};

// Runs the built program given by VANTREL_CLI through the shell with stderr merged into stdout. It
// reads everything until EOF before pclose, then takes the exit code with WEXITSTATUS.
CliRun runCli(const std::string& args) {
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return {WEXITSTATUS(pclose(p)), out};
}

// Builds a project with the same form setup as the application and writes it to a temporary
// folder. The expected statuses are 0 when no limit is exceeded, 3 when one is, 1 for a missing
// project and 2 for a bad command line.
TEST(FeedersCommand, ReadsTheConditionsBesideTheProjectAndExitsOnLimits) {
    const fs::path dir = fs::temp_directory_path() / ("vantrel-feeders-cli-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    fill(ws, "TR (1φ3W 100kVA)", kP1);
    const std::string project = (dir / "p.kdt").string();
    writeProject(ws.doc, project);
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Captured so that, at the end, the test can show the program never rewrote the project.
    const std::string before = bytes(project);

    // No conditions: the panel is listed, its length is missing, no limit is exceeded.
    CliRun r = runCli("feeders " + project);
    EXPECT_EQ(r.status, 0) << r.out;
    // One tab-separated line per panel: TR, panel, system, the three single-phase loads in VA,
    // then 0.
    EXPECT_NE(r.out.find("TR (1φ3W 100kVA)\tL-1\t1φ3W\t6000\t4000\t3000\t0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("こう長が未入力です"), std::string::npos) << r.out;

    // The file beside the project is read: 5 km of CV is beyond any drop.
    DesignConditions c;
    c.panels[{"TR (1φ3W 100kVA)", "L-1"}] = run(5000, CableKind::CV, Laying::Air);
    // Written at the path conditionsPath derives from the project, so the program finds it without
    // any option.
    writeConditions(conditionsPath(project), c);
    r = runCli("feeders " + project);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("電圧降下\t1\t1\tTR (1φ3W 100kVA)\tL-1"), std::string::npos) << r.out;

    // --design takes another file; a damaged one is named and the defaults are used.
    std::ofstream(dir / "bad.json") << "{";
    // The file given with --design stands before the project; its damage is only reported, and the
    // run goes on with the defaults, status 0.
    r = runCli("feeders --design " + (dir / "bad.json").string() + " " + project);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("bad.json」を読めません"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("こう長が未入力です"), std::string::npos) << r.out;

    EXPECT_EQ(runCli("feeders " + (dir / "none.kdt").string()).status, 1);
    EXPECT_EQ(runCli("feeders").status, 2);
    EXPECT_EQ(runCli("feeders --design").status, 2);
    EXPECT_EQ(bytes(project), before);  // the project file is only read
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vantrel::feeder
