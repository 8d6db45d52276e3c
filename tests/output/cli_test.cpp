/*
 * Runs the command-line program named by VANTREL_CLI through a shell and checks its exit status,
 * its standard output and, when asked, its standard error. The copy cases read the small test
 * project and check the printed clipboard text line by line: the CR LF endings, the tab count per
 * line, a trailing tab and the first field. The export cases open the written workbook with
 * WorkbookDump and check chosen cell values and a page setting. They also check that a missing
 * target folder gives status 1 and is not created, and that an over-long cell is cut to 32767
 * characters and named on standard error.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/columns.h"
#include "output/workbook_dump.h"
#include "storage/projectfile.h"

namespace vantrel {
namespace {

struct CliRun {
    int status;
    std::string out;
};

// Runs the program; standard error goes to `errFile` when one is named.
CliRun cli(const std::string& args, const std::string& errFile = "/dev/null") {
    // The shell sees the arguments as given, so callers wrap paths in single quotes; the error
    // file name is quoted here too.
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " 2>'" + errFile + "'";
    FILE* p = popen(cmd.c_str(), "r");
    CliRun r{-1, {}};
    if (!p) return r;
    std::array<char, 4096> buf;
    // All output is read to end of file before pclose, which then waits for the program.
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    const int st = pclose(p);
    // A program ended by a signal gives -1, the same as a failed popen.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find("\r\n", at);
        if (end == std::string::npos) {
            // A tail with no CR LF is kept with a marker in front, so a text that does not end in
            // CR LF fails the checks instead of dropping its last piece.
            lines.push_back("<no CR LF>" + text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string firstField(const std::string& line) { return line.substr(0, line.find('\t')); }

TEST(CliCopy, PrintsTheClipboardText) {
    const std::string project = test::kSmallProject;
    struct Case {
        std::string args;
        std::size_t lines;
        long tabs;  // per line
        bool tabAtEnd;
        std::string firstRowField;
    };
    for (const Case& c : std::vector<Case>{
             {"copy pickup --all", 4, 14, false, "No."},
             {"copy pickup --rows 3-2", 2, 14, false, "2"},
             {"copy pickup", 1, 14, false, "1"},
             {"copy registry --rows 3-1", 3, 10, false, "1"},
             {"copy type --all", 6, 12, true, "No."},
             {"copy type --all --load-type 照明", 4, 12, true, "No."},
             {"copy panel --rows 1-1", 1, 15, true, ""},
             {"copy circuit --all", 0, 15, true, "No."},
             {"copy place --all", 0, 14, true, "No."},
         }) {
        const CliRun r = cli(c.args + " '" + project + "'");
        ASSERT_EQ(r.status, 0) << c.args;
        const auto lines = crlfLines(r.out);
        // A line count of 0 leaves the count unchecked, as for the circuit and place copies, whose
        // lines are only checked one by one.
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << c.args;
        }
        ASSERT_FALSE(lines.empty()) << c.args;
        for (const std::string& line : lines) {
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), c.tabs) << c.args << ": " << line;
            EXPECT_EQ(!line.empty() && line.back() == '\t', c.tabAtEnd) << c.args;
        }
        // An empty expected first field skips this check, as for the panel copy.
        if (!c.firstRowField.empty()) {
            EXPECT_EQ(firstField(lines[0]), c.firstRowField) << c.args;
        }
    }
}

TEST(CliCopy, WrongArguments) {
    // Malformed arguments and an unknown table give status 2, while a project file that does not
    // exist gives 1.
    EXPECT_EQ(cli("copy pickup --rows x-2 '" + test::kSmallProject + "'").status, 2);
    EXPECT_EQ(cli("copy summary '" + test::kSmallProject + "'").status, 2);
    EXPECT_EQ(cli("copy pickup missing.kdt").status, 1);
}

TEST(CliExport, WritesTheWorkbook) {
    test::TempDir dir;
    const std::string out = dir / "out.xlsx";
    ASSERT_EQ(cli("export '" + test::kSmallProject + "' '" + out + "'").status, 0);
    const test::WorkbookDump dump(out);
    ASSERT_EQ(dump.status, 0);
    EXPECT_EQ(dump("拾出表", "M2.value"), "1500");
    EXPECT_EQ(dump("場所別集計", "A1.value"), "No.");
    EXPECT_EQ(dump("場所(その他)", "fitToHeight"), "14");

    // A folder that does not exist: status 1 and no file.
    EXPECT_EQ(cli("export '" + test::kSmallProject + "' '" + dir / "none/out.xlsx" + "'").status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST(CliExport, NamesTheCellsItCutAndSucceeds) {
    test::TempDir dir;
    {
        Workspace ws;
        ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
        // Entry 1's remarks get 40000 characters, more than the 32767 that the workbook keeps.
        ws.takeoff.setCell(pk::remarks, 1, std::string(40000, 'x'));
        writeProject(ws.doc, dir / "long.kdt");
    }
    const std::string out = dir / "out.xlsx", err = dir / "err.txt";
    ASSERT_EQ(cli("export '" + dir / "long.kdt" + "' '" + out + "'", err).status, 0);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(said.starts_with("vantrel-cli: 次のセルの文字は")) << said;
    // Standard error names the cut cell by sheet and address, with Y2 for the remarks of entry 1.
    EXPECT_NE(said.find("\n拾出表!Y2、"), std::string::npos) << said;
    EXPECT_EQ(test::WorkbookDump(out)("拾出表", "Y2.value").size(), 32767u);
}

}  // namespace
}  // namespace vantrel
