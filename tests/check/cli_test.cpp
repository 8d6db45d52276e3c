// vantrel-cli check: the table and the list on standard output, and the exit status a
// script can gate on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/projectfile.h"
#include "summary/fixtures.h"
#include "window/views.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status;
    std::string out;
};

CliRun runCli(const std::string& args) {
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return {WEXITSTATUS(pclose(p)), out};
}

struct Load {
    const char *circuit, *type, *volts, *va;
};

// A project of one panel L-1 fed by the TR `tr`.
std::string writePanel(const std::string& name, const std::vector<Load>& loads, const char* tr = "TR1") {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    ws.trList = {tr};
    ws.panelList = {"L-1"};
    ws.placeList = {"事務室"};
    for (const Load& l : loads) {
        testing::addEntry(ws, {{pk::tr_type, tr},
                               {pk::tr_no, "0"},
                               {pk::panel_name, "L-1"},
                               {pk::panel_no, "0"},
                               {pk::circuit_no, l.circuit},
                               {pk::circuit_type, l.type},
                               {pk::voltage, l.volts},
                               {pk::total_va, l.va},
                               {pk::place, "事務室"},
                               {pk::place_no, "0"},
                               {pk::load_type, "照明"}});
    }
    const std::string path = (fs::temp_directory_path() / name).string();
    writeProject(ws.doc, path);
    return path;
}

TEST(CheckCommand, ExitsZeroWhenWithinEveryLimitAndThreeWhenOver) {
    const CliRun ok = runCli("check " + writePanel("vantrel_check_ok.kdt", {{"1", "R-S相", "100", "1000"},
                                                                            {"2", "S-T相", "100", "900"}}));
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(
        ok.out,
        "TR\t盤名称\t方式\t方式の根拠\tR-S相(VA)\tS-T相(VA)\tR-T相(VA)\tUVW相(VA)\t合計(VA)\t不平衡率(%)\t"
        "限度(%)\t判定\t容量不明(件)\n"
        "TR1\tL-1\t単相3線\t三相の負荷なし\t1000\t900\t0\t0\t1900\t10.5\t40\t適合\t0\n"
        "\n"
        "種別\t行\tNo.\t場所\t盤名称\t回路番号\t内容\n");

    // 2500 − 500 on 3000 ÷ 2 is 133 %, and 2500 VA at 100 V needs a 30 A breaker.
    const CliRun over =
        runCli("check " + writePanel("vantrel_check_over.kdt",
                                     {{"1", "R-S相", "100", "2500"}, {"2", "S-T相", "100", "500"}}));
    EXPECT_EQ(over.status, 3);
    EXPECT_NE(over.out.find("\t133.3\t40\t超過\t"), std::string::npos) << over.out;
    EXPECT_NE(over.out.find("ブレーカー\t"), std::string::npos);

    EXPECT_EQ(runCli("check /nonexistent/project.kdt").status, 1);
    EXPECT_EQ(runCli("check").status, 2);
    EXPECT_EQ(runCli("check a.kdt b.kdt").status, 2);
}

// The system of a panel decides the figure, the limit and so the exit status.
TEST(CheckCommand, PrintsThePanelSystemWithItsFigureAndExitsOnIt) {
    struct Case {
        const char* file;
        std::vector<Load> loads;
        const char* tr;
        const char* line;  // the panel's line from the system on
        int status;
    } cases[] = {
        // R-S and S-T at 200 V: three-phase, 3000 ÷ (7500 ÷ 3) = 120 %.
        {"vantrel_check_3w.kdt",
         {{"1", "R-S相", "200", "3500"}, {"2", "S-T相", "200", "3500"}, {"21", "R-T相", "200", "500"}},
         "TR1",
         "三相3線\t200V の R-S相・S-T相 2件\t3500\t3500\t500\t0\t7500\t120.0\t30\t超過\t0\n",
         3},
        // 100 ÷ (1000 ÷ 3) = 30 %: at the limit, within it.
        {"vantrel_check_limit.kdt",
         {{"1", "R-S相", "200", "400"}, {"2", "S-T相", "200", "300"}, {"3", "R-T相", "200", "300"}},
         "Tr-2 (3φ3W 150kVA)",
         "三相3線\tTR名「3φ3W」\t400\t300\t300\t0\t1000\t30.0\t30\t適合\t0\n",
         0},
        {"vantrel_check_over_limit.kdt",
         {{"1", "R-S相", "200", "401"}, {"2", "S-T相", "200", "300"}, {"3", "R-T相", "200", "300"}},
         "Tr-2 (3φ3W 150kVA)",
         "三相3線\tTR名「3φ3W」\t401\t300\t300\t0\t1001\t30.3\t30\t超過\t0\n",
         3},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli("check " + writePanel(c.file, c.loads, c.tr));
        EXPECT_EQ(run.status, c.status) << c.file << "\n" << run.out;
        EXPECT_NE(run.out.find(std::string("\tL-1\t") + c.line), std::string::npos) << c.file << "\n"
                                                                                    << run.out;
    }
}

// An entry whose fixture was never found has an empty total VA: the views and the workbook
// count it as 0 VA, and the check lists it so that the user can mend it.
TEST(CheckCommand, AnEntryWithoutTotalVaIsListedAndEveryOutputStillRuns) {
    const std::string project =
        writePanel("vantrel_check_empty_va.kdt", {{"1", "R-S相", "100", "0"}, {"2", "S-T相", "100", ""}});
    const CliRun check = runCli("check " + project);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("容量空欄\t2\t2\t事務室\tL-1\t2\t合計容量が空です\n"), std::string::npos)
        << check.out;
    EXPECT_EQ(runCli("show circuit " + project).status, 0);
    const std::string workbook = (fs::temp_directory_path() / "vantrel_check_empty_va.xlsx").string();
    fs::remove(workbook);
    EXPECT_EQ(runCli("export " + project + " " + workbook).status, 0);
    EXPECT_TRUE(fs::exists(workbook));
}

}  // namespace
}  // namespace vantrel
