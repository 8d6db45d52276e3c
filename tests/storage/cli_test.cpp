// The command-line front end as a real process: start-up, show and save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "storage/projectfile.h"
#include "storage_support.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Exit status of the run, or -1 when the shell did not exit normally (for example when killed by a
// signal), with everything the process wrote to stdout and stderr.
struct CliRun {
    int status;
    std::string out, err;
};

// Wraps the text in single quotes for the shell; each single quote inside closes the quoting, adds
// an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built program through the shell with every argument quoted, sends stdout and stderr to
// files in `dir` and reads them back; a later run in the same `dir` overwrites both files.
CliRun runCli(const TempDir& dir, const std::vector<std::string>& args) {
    std::string cmd = quoted(VANTREL_CLI);
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " >" + quoted((dir / "stdout").string()) + " 2>" + quoted((dir / "stderr").string());
    const int raw = std::system(cmd.c_str());
    // WEXITSTATUS means something only after WIFEXITED, so a run ended by a signal is reported as
    // -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(dir / "stdout"), readBytes(dir / "stderr")};
}

const std::string kRegistry = sourcePath("data/KIJYUNDATA.qmr");
const std::string kSample = sourcePath("examples/sample.kdt");

}  // namespace

TEST(Cli, ShowPickupPrintsTheTakeOffOfTheSample) {
    TempDir dir;
    const CliRun run = runCli(dir, {"show", "pickup", "--registry", kRegistry, kSample});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The expected output comes from parsing the sample directly: every take-off row, row 0
    // included, joined by tabs with one line per row.
    const ProjectData d = parseProject(readBytes(kSample), kSample);
    std::string expected;
    for (const auto& row : d.pickup) {
        for (std::size_t c = 0; c < row.size(); ++c) expected += (c ? "\t" : "") + row[c];
        expected += "\n";
    }
    // Start-up ends in input order, and the sample's derived columns are already up to date.
    EXPECT_EQ(run.out, expected);
    // Because row 0 is printed too, the line count is one more than the entry count.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), d.pickupCount + 1);
}

TEST(Cli, SaveWritesAFileThatReadsBackToTheSameProject) {
    TempDir dir;
    const std::string out = (dir / "copy").string();  // written as given, no extension added
    const CliRun run = runCli(dir, {"save", "--registry", kRegistry, kSample, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const ProjectData a = parseProject(readBytes(kSample), kSample);
    const ProjectData b = parseProject(readBytes(out), out);
    EXPECT_EQ(b.pickupCount, a.pickupCount);
    EXPECT_EQ(b.pickup, a.pickup);
    EXPECT_EQ(b.registry, a.registry);
    EXPECT_EQ(b.panelList, a.panelList);
    EXPECT_EQ(b.trList, a.trList);
    EXPECT_EQ(b.placeList, a.placeList);
    EXPECT_EQ(b.divisionList, a.divisionList);
    // Beyond matching table by table, the saved file must equal the sample byte for byte.
    EXPECT_EQ(readBytes(out), readBytes(kSample));
}

// A missing project must give exit status 1, nothing on stdout and exactly one stderr line that
// names the path.
TEST(Cli, UnreadableProjectFailsWithOneMessageAndNoOutput) {
    TempDir dir;
    const std::string missing = (dir / "none.kdt").string();
    const CliRun show = runCli(dir, {"show", "pickup", "--registry", kRegistry, missing});
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.out, "");
    EXPECT_NE(show.err.find(missing), std::string::npos) << show.err;
    EXPECT_EQ(std::count(show.err.begin(), show.err.end(), '\n'), 1) << show.err;

    writeBytes(dir / "bad.kdt", "32\r\nx\r\n");
    const CliRun save =
        runCli(dir, {"save", "--registry", kRegistry, (dir / "bad.kdt").string(), (dir / "o.kdt").string()});
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(save.out, "");
    EXPECT_NE(save.err.find("2 行目"), std::string::npos) << save.err;
    EXPECT_FALSE(fs::exists(dir / "o.kdt"));
}
