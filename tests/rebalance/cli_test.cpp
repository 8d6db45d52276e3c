// vantrel-cli balance: the proposals as TSV, the exit status a script can gate on, and the
// changed project written with --apply.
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

// Runs the built CLI through a shell with stderr merged into stdout, so the error messages that
// RefusesWrongArgumentsAndNamesWhatIsWrong looks for end up in out.
CliRun runCli(const std::string& args) {
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // Reads until fread returns 0 at the end of the pipe, so all output is gathered before pclose
    // waits for the command; WEXITSTATUS then takes its exit code from the wait status.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return {WEXITSTATUS(pclose(p)), out};
}

// Each field goes straight into a take-off cell as text: circuit number, phase, voltage and VA.
struct Load {
    const char *circuit, *type, *volts, *va;
};

// A project of one panel L-1.
std::string writePanel(const std::string& name, const std::vector<Load>& loads) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    // The lists hold only what every entry below names, so each load lands on panel L-1 of TR1.
    ws.trList = {"TR1"};
    ws.panelList = {"L-1"};
    ws.placeList = {"事務室"};
    for (const Load& l : loads) {
        // Every load shares TR number 0, panel number 0 and place number 0; only the circuit
        // fields differ.
        testing::addEntry(ws, {{pk::tr_type, "TR1"},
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
    // Each test passes its own file name, so one test's project does not overwrite another's.
    const std::string path = (fs::temp_directory_path() / name).string();
    writeProject(ws.doc, path);
    return path;
}

// 1800 + 1200 against 300 + 200 (92.6 %): circuits 3 and 4 exchange their numbers.
const std::vector<Load> kOver = {{"1", "R-S相", "100", "1800"},
                                 {"3", "R-S相", "100", "1200"},
                                 {"2", "S-T相", "100", "300"},
                                 {"4", "S-T相", "100", "200"}};

TEST(BalanceCommand, PrintsTheProposalAndWritesTheChangedProject) {
    const std::string project = writePanel("vantrel_balance_over.kdt", kOver);
    const CliRun run = runCli("balance " + project);
    EXPECT_EQ(run.status, 0) << run.out;
    // The expected output is a summary table, a blank line, then the change table. With the
    // figures of kOver, before the change R-S has 3000 and S-T has 500, and 2500 / 1750 gives
    // 142.9. After the exchange R-S has 1800 + 200 = 2000 and S-T has 300 + 1200 = 1500, and 500 /
    // 1750 gives 28.6.
    EXPECT_EQ(
        run.out,
        "TR\t盤名称\t方式\t限度(%)\t調整方法\t変更回路数\t調整前R-S相(VA)\t調整前S-T相(VA)\t調整前R-T相(VA)\t"
        "UVW相(VA)\t調整前不平衡率(%)\t調整後R-S相(VA)\t調整後S-T相(VA)\t調整後R-T相(VA)\t"
        "調整後不平衡率(%)\t判定\t最適性\t不平衡率の下限(%)\t動かさない回路\t備考\n"
        "TR1\tL-1\t単相3線\t40\t回路番号の入れ替え\t2\t3000\t500\t0\t0\t142.9\t2000\t1500\t0\t28.6\t"
        "調整で限度内\t最適\t\t\t\n"
        "\n"
        "TR\t盤名称\t回路番号\t変更前の相\t変更後の相\t変更後の回路番号\t容量(VA)\t件数\n"
        "TR1\tL-1\t3\tR-S相\tS-T相\t4\t1200\t1\n"
        "TR1\tL-1\t4\tS-T相\tR-S相\t3\t200\t1\n");

    const std::string out = (fs::temp_directory_path() / "vantrel_balance_applied.kdt").string();
    // The old output is removed so that check reads only the file this run wrote.
    fs::remove(out);
    EXPECT_EQ(runCli("balance " + project + " --apply " + out).status, 0);
    const CliRun check = runCli("check " + out);
    EXPECT_EQ(check.status, 0) << check.out;
    // The applied panel's row reads 2000 / 1500 / 0 / 0, a total of 3500, 28.6 % against its limit
    // of 40.
    EXPECT_NE(check.out.find("\t2000\t1500\t0\t0\t3500\t28.6\t40\t適合\t"), std::string::npos) << check.out;
    // Nothing left to propose.
    EXPECT_EQ(runCli("balance " + out).status, 0);
}

// Exit status 3 is what a script gates on when a panel stays over its limit.
TEST(BalanceCommand, ExitsThreeWhenAPanelCannotBeBroughtWithin) {
    // Each side has a single circuit (3000 against 100), so no change of numbers can even them.
    const std::string project = writePanel("vantrel_balance_cannot.kdt",
                                           {{"1", "R-S相", "100", "3000"}, {"2", "S-T相", "100", "100"}});
    const CliRun run = runCli("balance " + project);
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find("\t限度内にできません\t最適\t"), std::string::npos) << run.out;
    // At most no change: over as it stands.
    EXPECT_EQ(runCli("balance --mode minimize --max-changes 0 " + writePanel("vantrel_balance_k0.kdt", kOver))
                  .status,
              3);
}

// Status 2 is for arguments that do not parse; status 1 is for ones that parse but name a missing
// panel, project or output folder.
TEST(BalanceCommand, RefusesWrongArgumentsAndNamesWhatIsWrong) {
    const std::string project = writePanel("vantrel_balance_args.kdt", kOver);
    struct Case {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"balance", 2, "wrong arguments for balance"},
        {"balance --mode best " + project, 2, "--mode must be fewest or minimize"},
        {"balance --max-changes -1 " + project, 2, "--max-changes needs a whole number"},
        {"balance --max-changes " + project, 2, "wrong arguments for balance"},
        {"balance --panel L-9 " + project, 1, "盤「L-9」は拾出表にありません"},
        {"balance /nonexistent/project.kdt", 1, "vantrel-cli: "},
        {"balance " + project + " --apply /nonexistent/folder/out.kdt", 1, "/nonexistent/folder/out.kdt"},
        {"check --panel L-1 " + project, 2, "unknown option --panel"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        // The message is matched as a substring, so a distinctive part of it is enough.
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
    }
}

}  // namespace
}  // namespace vantrel
