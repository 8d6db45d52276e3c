// vantrel-cli show type|place|panel|circuit on a small project written for the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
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
    std::vector<std::vector<std::string>> rows;  // printed cells
    std::string err;
};

// Runs the command line program through the shell, with its error output sent to a fixed file in
// the temporary folder. All of standard output is read through the pipe before pclose, so the
// child never waits on a full pipe. Each output line is then split at tabs into cells, and the
// error file is read back as text.
CliRun runCli(const std::string& args) {
    const std::string errFile = (fs::temp_directory_path() / "vantrel_summary_cli.err").string();
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " 2>" + errFile;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // fread returns 0 only at the end of the output or on a read error, and either one ends the
    // loop.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // pclose waits for the child and returns its wait status, and WEXITSTATUS takes the exit code
    // out of that status.
    CliRun run{WEXITSTATUS(pclose(p)), {}, {}};
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::size_t from = 0;
        // Each tab ends a cell, and the text after the last tab is pushed at the next step. So
        // "a\tb\t" gives "a", "b", "", a line with no tab gives one cell, and an empty line gives
        // one empty cell.
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        cells.push_back(line.substr(from));
        run.rows.push_back(cells);
    }
    FILE* e = fopen(errFile.c_str(), "r");
    // If the shell could not create the error file, err stays empty and the status alone tells the
    // outcome.
    if (e) {
        while (fgets(buf, sizeof buf, e)) run.err += buf;
        fclose(e);
    }
    return run;
}

// Each test writes small.kdt into its own folder under the temporary directory, and the whole
// folder is removed after the test.
class ShowSummaries : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / "vantrel_summary_cli";
        fs::create_directories(dir_);
        project_ = (dir_ / "small.kdt").string();
        writeSmall(project_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Four entries: 1-2 on L-1 circuit 1 (A1), 3-4 on L-2 circuit 1 (A2, 廊下, 1F), so
    // entries 3 and 4 merge in every view. `edit` puts one text into entry 4.
    static void writeSmall(const std::string& path, int editCol = -1, const char* editText = "") {
        Workspace ws;
        // The same two steps, in the same order, that the main window takes before the lists are
        // filled.
        mainwindow::FormCreate(ws);
        createForms(ws);
        // Fills the TR, panel, place and division lists that the entries below name.
        ws.trList = {"TR1"};
        ws.panelList = {"L-1", "L-2"};
        ws.placeList = {"事務室", "廊下"};
        ws.divisionList = {"1F", "2F"};
        const auto add = [&](const char* panel, const char* circuit, const char* volts, const char* va,
                             const char* place, const char* division, const char* symbol) {
            testing::addEntry(ws, {{pk::tr_type, "TR1"},
                                   {pk::panel_name, panel},
                                   {pk::circuit_no, circuit},
                                   {pk::circuit_type, "R-S相"},
                                   {pk::voltage, volts},
                                   {pk::total_va, va},
                                   {pk::place, place},
                                   {pk::division, division},
                                   {pk::symbol, symbol},
                                   {pk::fixture_name, symbol},
                                   {pk::quantity, "1"},
                                   {pk::unit_price, "100"},
                                   {pk::load_type, "照明"},
                                   {pk::compressed_amount, "35"}});
        };
        // These entries take numbers 1 to 4 in the order they are added. Their VAs add up to 2500
        // + 500 + 100 + 100 = 3200, the total that the views are expected to print.
        add("L-1", "1", "100", "2500", "事務室", "1F", "A1");
        add("L-1", "1", "100", "500", "廊下", "2F", "A1");
        add("L-2", "1", "100", "100", "廊下", "1F", "A2");
        add("L-2", "1", "200", "100", "廊下", "1F", "A2");
        // Row 4 of the take-off holds entry 4, the second L-2 entry.
        if (editCol >= 0) ws.takeoff.setCell(editCol, 4, editText);
        // Before anything is written, checks that saving the workspace and reading it back leaves
        // no difference.
        EXPECT_EQ(testing::savedAndReadBackDifference(ws), "");
        writeProject(ws.doc, path);
    }

    fs::path dir_;
    std::string project_;
};

TEST_F(ShowSummaries, PrintsEachViewFromRowZeroToItsCounter) {
    const CliRun type = runCli("show type " + project_);
    ASSERT_EQ(type.status, 0) << type.err;
    // Row 1 is A1, with entries 1 and 2 merged into a quantity of 2, and the total in column 7 is
    // the sum of all four VAs.
    ASSERT_EQ(type.rows.size(), 5u);  // header, A1, A2, empty, totals
    EXPECT_EQ(type.rows[0].size(), 26u);
    EXPECT_EQ(type.rows[1][1], "A1");
    EXPECT_EQ(type.rows[1][5], "2");
    EXPECT_EQ(type.rows[4][4], "合　　　計 ");
    EXPECT_EQ(type.rows[4][7], "3200");

    // Only entries 1, 3 and 4 are in 1F, so after the header there are two lines: 事務室, and 廊下 with
    // entries 3 and 4 merged (the 2 in column 6).
    const CliRun place = runCli("show place --division 1F " + project_);
    ASSERT_EQ(place.status, 0) << place.err;
    ASSERT_EQ(place.rows.size(), 3u);
    EXPECT_EQ(place.rows[1][1], "事務室");
    EXPECT_EQ(place.rows[2][6], "2");

    // All four entries have load type 照明, so the grand total under this filter is still 3200.
    const CliRun panel = runCli("show panel --load-type 照明 " + project_);
    ASSERT_EQ(panel.status, 0) << panel.err;
    EXPECT_EQ(panel.rows.back()[4], "総  合  計 ");
    EXPECT_EQ(panel.rows.back()[13], "3200");
    EXPECT_EQ(panel.rows[1][2], "L-1");

    const CliRun circuit = runCli("show circuit " + project_);
    ASSERT_EQ(circuit.status, 0) << circuit.err;
    // 30 agrees with the 2500 + 500 VA on L-1 circuit 1 divided by its 100 V.
    EXPECT_EQ(circuit.rows[1][6], "30");
    EXPECT_EQ(circuit.rows[1][16], "※40Aブレーカー以上が必要です。");
    EXPECT_EQ(circuit.rows[3][7], "※必要最低回路数： 1 回路");
    EXPECT_EQ(circuit.rows[9][5], "×確認");
    EXPECT_EQ(circuit.rows[9][6], "-");
}

// Writes its own project over the one from SetUp. Its only entry holds a quantity that is not a
// number.
TEST_F(ShowSummaries, UnreadableNumberEndsWithStatusOneNamingTheCell) {
    Workspace ws;
    mainwindow::FormCreate(ws);
    createForms(ws);
    ws.placeList = {"廊下"};
    testing::addEntry(
        ws, {{pk::symbol, "A1"}, {pk::fixture_name, "x"}, {pk::quantity, "二"}, {pk::place, "廊下"}});
    writeProject(ws.doc, project_);
    const CliRun run = runCli("show type " + project_);
    EXPECT_EQ(run.status, 1);
    // The cell is named by its position in the type view's table, not by its position in the
    // take-off.
    EXPECT_NE(run.err.find("行 1, 列 12"), std::string::npos) << run.err;
}

// A number beyond the double range reads like any other text that is not a number: every
// view and the export stop naming the cell (of the view's table) instead of showing or
// writing infinity.
TEST_F(ShowSummaries, NumbersBeyondTheFloatRangeStopEveryViewAndTheExport) {
    // Each of these texts is beyond the range of a double in its own way, too large positive, too
    // large negative, or far past the exponent limit.
    const std::pair<int, const char*> cases[] = {
        {pk::total_va, "1e309"}, {pk::total_va, "-1e309"}, {pk::quantity, "1e400"}};
    const std::string xlsx = (dir_ / "out.xlsx").string();
    for (const auto& [col, text] : cases) {
        // Rewrites the project for each case, with only entry 4 changed.
        writeSmall(project_, col, text);
        std::vector<std::string> commands = {"show type " + project_, "show place " + project_,
                                             "export " + project_ + " " + xlsx};
        if (col == pk::total_va) {  // the panel views do not read quantities
            commands.push_back("show panel " + project_);
            commands.push_back("show circuit " + project_);
        }
        for (const std::string& command : commands) {
            const CliRun run = runCli(command);
            EXPECT_EQ(run.status, 1) << command;
            EXPECT_NE(run.err.find("行 "), std::string::npos) << command << ": " << run.err;
            EXPECT_NE(run.err.find("'" + std::string(text) + "' は有効な浮動小数点数ではありません"),
                      std::string::npos)
                << command << ": " << run.err;
        }
        // A failed export must leave no file. The path is shared by every case, so a file left by
        // an earlier case would also fail this check.
        EXPECT_FALSE(fs::exists(xlsx)) << text;
    }
}

}  // namespace
}  // namespace vantrel
