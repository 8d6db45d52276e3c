// vantrel-cli check: the table and the list on standard output, and the exit status a
// script can gate on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

// A project of one panel: R-S and S-T loads of the given VA.
std::string writePanel(const std::string& name, const char* rsVa, const char* stVa) {
    Workspace ws;
    form1::FormCreate(ws);
    createForms(ws);
    ws.trList = {"TR1"};
    ws.panelList = {"L-1"};
    ws.placeList = {"事務室"};
    const auto add = [&](const char* circuit, const char* type, const char* va) {
        testing::addEntry(ws, {{pk::tr_type, "TR1"},
                               {pk::tr_no, "0"},
                               {pk::panel_name, "L-1"},
                               {pk::panel_no, "0"},
                               {pk::circuit_no, circuit},
                               {pk::circuit_type, type},
                               {pk::voltage, "100"},
                               {pk::total_va, va},
                               {pk::place, "事務室"},
                               {pk::place_no, "0"},
                               {pk::load_type, "照明"}});
    };
    add("1", "R-S相", rsVa);
    add("2", "S-T相", stVa);
    const std::string path = (fs::temp_directory_path() / name).string();
    writeProject(ws.doc, path);
    return path;
}

TEST(CheckCommand, ExitsZeroWhenWithinEveryLimitAndThreeWhenOver) {
    const CliRun ok = runCli("check " + writePanel("vantrel_check_ok.kdt", "1000", "900"));
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(
        ok.out,
        "TR\t盤名称\t方式\tR-S相(VA)\tS-T相(VA)\tR-T相(VA)\tUVW相(VA)\t合計(VA)\t不平衡率(%)\t限度(%)\t判定\t"
        "容量不明(件)\n"
        "TR1\tL-1\t単相3線\t1000\t900\t0\t0\t1900\t10.5\t40\t適合\t0\n"
        "\n"
        "種別\t行\tNo.\t場所\t盤名称\t回路番号\t内容\n");

    // 2500 − 500 on 3000 ÷ 2 is 133 %, and 2500 VA at 100 V needs a 30 A breaker.
    const CliRun over = runCli("check " + writePanel("vantrel_check_over.kdt", "2500", "500"));
    EXPECT_EQ(over.status, 3);
    EXPECT_NE(over.out.find("\t133.3\t40\t超過\t"), std::string::npos) << over.out;
    EXPECT_NE(over.out.find("ブレーカー\t"), std::string::npos);

    EXPECT_EQ(runCli("check /nonexistent/project.kdt").status, 1);
    EXPECT_EQ(runCli("check").status, 2);
    EXPECT_EQ(runCli("check a.kdt b.kdt").status, 2);
}

// An entry whose fixture was never found has an empty total VA: the views and the workbook
// count it as 0 VA, and the check lists it so that the user can mend it.
TEST(CheckCommand, AnEntryWithoutTotalVaIsListedAndEveryOutputStillRuns) {
    const std::string project = writePanel("vantrel_check_empty_va.kdt", "0", "");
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
