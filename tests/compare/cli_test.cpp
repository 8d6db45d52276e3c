// vantrel-cli diff: the parts as TSV on standard output and the exit status a script can
// gate on (0 the same, 4 different, 1 a file that cannot be read, 2 a usage error).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "compare/revisions.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::compare {
namespace {

namespace fs = std::filesystem;
using testing::Entry;

struct CliRun {
    int status;
    std::string out;
};

// Runs the program; `streams` redirects what the test does not read.
CliRun runCli(const std::string& args, const char* streams = "2>/dev/null") {
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " " + streams;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // The pipe is read until fread returns 0. The program's exit code is then taken from pclose's
    // status with WEXITSTATUS.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return {WEXITSTATUS(pclose(p)), out};
}

// Each project is written under a fixed name in the temporary directory, so a rerun overwrites the
// file of the run before.
std::string write(const std::string& name, const std::vector<Entry>& entries) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    testing::fillRevision(ws, entries);
    const std::string path = (fs::temp_directory_path() / name).string();
    writeProject(ws.doc, path);
    return path;
}

// Two entries on L-1 at the same place and symbol, with quantity 2 each and different circuits and
// phases.
const std::vector<Entry> kOlder = {{1, "事務室", "L-1", "101", "A1", 2, "R-S相"},
                                   {2, "事務室", "L-1", "102", "A1", 2, "S-T相"}};

const char* kEntriesHeader = "変更種別\t旧No.\t新No.\tTR\t盤名称\t回路番号\t場所\t記号\t変更内容\n";

// The same file is given as both sides, so no part differs and the status is 0.
TEST(DiffCommand, SameRevisionsPrintHeadersOnlyAndExitZero) {
    const std::string older = write("vantrel_diff_a.kdt", kOlder);
    const CliRun run = runCli("diff " + older + " " + older);
    EXPECT_EQ(run.status, 0);
    // Four parts, each a header line, an empty line between them.
    EXPECT_EQ(run.out.rfind(kEntriesHeader, 0), 0u) << run.out;
    int lines = 0, empty = 0;
    // Lines are counted by their newline. A newline right at the line's start marks an empty line,
    // so four headers with three separators give 7 and 3.
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
        ++lines;
        empty += end == at;
    }
    EXPECT_EQ(std::make_pair(lines, empty), std::make_pair(7, 3)) << run.out;
}

TEST(DiffCommand, DifferentRevisionsPrintTheChangesAndExitFour) {
    std::vector<Entry> newer = kOlder;
    // Only the quantity of the second entry changes, from 2 to 3. The expected change line also
    // lists the amount and VA that follow from it.
    newer[1].quantity = 3;
    const std::string a = write("vantrel_diff_b1.kdt", kOlder), b = write("vantrel_diff_b2.kdt", newer);
    const CliRun entries = runCli("diff --what entries " + a + " " + b);
    EXPECT_EQ(entries.status, 4);
    EXPECT_EQ(entries.out, std::string(kEntriesHeader) +
                               "変更\t2\t2\tTR1\tL-1\t102\t事務室\tA1\t数 量: 2 → 3、圧縮金額: 1000 → 1500、"
                               "合計容量(VA): 200 → 300\n");
    // The registry did not change: that part alone is the same.
    const CliRun registry = runCli("diff --what registry " + a + " " + b);
    // The status is judged only on the part selected with --what, so the unchanged registry exits
    // 0 while entries and panels exit 4.
    EXPECT_EQ(registry.status, 0);
    EXPECT_EQ(registry.out, "変更種別\t旧No.\t新No.\t記号\t負荷種別\t器具名称\t変更内容\n");
    const CliRun panels = runCli("diff --what panels " + a + " " + b);
    EXPECT_EQ(panels.status, 4);
    EXPECT_NE(panels.out.find("\n変更\tTR1\tL-1\t\t\t400\t500\t100\t200\t200\t0\t200\t300\t100\t"),
              std::string::npos)
        << panels.out;
}

TEST(DiffCommand, FileErrorsAndUsage) {
    const std::string good = write("vantrel_diff_c.kdt", kOlder);
    const std::string damaged = (fs::temp_directory_path() / "vantrel_diff_damaged.kdt").string();
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fputs("12\r\n", f);
        std::fclose(f);
    }
    struct Case {
        std::string args;
        int status;
        std::string message;  // in standard error
    };
    // Status 1 is expected whichever side cannot be read. Status 2 is expected for one file, an
    // unknown --what value, and --what with no value after it.
    const std::vector<Case> cases = {
        {"diff " + damaged + " " + good, 1, "ファイル「" + damaged + "」の 2 行目"},
        {"diff " + good + " " + damaged, 1, "ファイル「" + damaged + "」"},
        {"diff /nonexistent/old.kdt " + good, 1, "ファイル「/nonexistent/old.kdt」を開けません"},
        {"diff " + good, 2, "wrong arguments for diff"},
        {"diff --what totals " + good + " " + good, 2, "wrong arguments for diff"},
        {"diff " + good + " " + good + " --what", 2, "--what needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The streams are swapped so that run.out holds standard error, where the expected
        // messages are searched for.
        const CliRun run = runCli(c.args, "2>&1 >/dev/null");
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace vantrel::compare
