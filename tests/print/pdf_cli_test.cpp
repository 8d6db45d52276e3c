// vantrel-cli pdf on the sample and a generated project, read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "generator.h"
#include "model/columns.h"
#include "print/pagelayout.h"
#include "storage/projectfile.h"
#include "summary/summarycells.h"
#include "support/recording_ui.h"
#include "window/cellstyle.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

namespace fs = std::filesystem;

const std::string kRegistry = std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr";
const std::string kSample = std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt";

std::string run(const std::string& command, int& status) {
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = WEXITSTATUS(pclose(p));
    return out;
}

// Page text for comparing: without spaces (ASCII and ideographic), and with the Kangxi radicals
// that Qt's PDF text layer gives for some ideographs of the font (金, 力, 日, 入 in the headers)
// read as the ideographs.
std::string comparable(std::string text) {
    const std::vector<std::pair<std::string, std::string>> same = {
        {" ", ""}, {"\u3000", ""}, {"\u2FA6", "金"}, {"\u2F12", "力"}, {"\u2F47", "日"}, {"\u2F0A", "入"}};
    for (const auto& [from, to] : same)
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text;
}

bool havePdftotext() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// A generated project of a few panels, written once for the whole test program.
const std::string& generatedProject() {
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "print_generated.kdt";
        Workspace gen;
        bench::generateProject(gen, 1500, 7);
        writeProject(gen.doc, p);
        return p;
    }();
    return path;
}

// The view as the command shows it, opened in this process.
struct OpenView {
    vantrel::testing::RecordingUi ui;
    Workspace ws;
    OpenView(const std::string& project, const std::string& view) {
        ws.setUi(&ui);
        mainwindow::FormCreate(ws);
        createForms(ws);
        EXPECT_TRUE(mainwindow::FormActivate(ws, "/opt/vantrel/vantrel", project, kRegistry));
        if (view == "registry") mainwindow::toggleRegistryView(ws);
        if (view == "type") mainwindow::showTypeSummary(ws);
        if (view == "place") mainwindow::showPlaceSummary(ws);
        if (view == "panel") mainwindow::showPanelList(ws);
        if (view == "circuit") mainwindow::showCircuitCheck(ws);
    }
};

TEST(PdfCommand, PagesAsLaidOutWithHeaderAndTotals) {
    if (!havePdftotext()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        bool generated;
        const char* view;
        print::Paper paper;
        bool portrait;
        bool panelPerPage;
    };
    const std::vector<Case> cases = {
        {false, "panel", print::Paper::A4, false, false},
        {false, "panel", print::Paper::A3, true, true},
        {false, "circuit", print::Paper::A4, true, false},
        {false, "pickup", print::Paper::A4, false, false},
        {false, "registry", print::Paper::A3, false, false},
        {false, "type", print::Paper::A4, true, false},
        {true, "panel", print::Paper::A4, false, false},
        {true, "panel", print::Paper::A3, false, true},
        {true, "place", print::Paper::A3, true, false},
    };
    const std::string out = ::testing::TempDir() + "print_cli.pdf";
    for (const auto& c : cases) {
        const std::string project = c.generated ? generatedProject() : kSample;
        SCOPED_TRACE(std::string(c.generated ? "generated " : "sample ") + c.view +
                     (c.paper == print::Paper::A3 ? " A3" : " A4") +
                     (c.portrait ? " portrait" : " landscape") + (c.panelPerPage ? " panel per page" : ""));
        fs::remove(out);
        std::string args = std::string(" pdf ") + c.view + " --registry " + kRegistry;
        if (c.paper == print::Paper::A3) args += " --paper A3";
        if (c.portrait) args += " --portrait";
        if (c.panelPerPage) args += " --panel-per-page";
        int status = 0;
        const std::string printed =
            run(std::string(VANTREL_CLI) + args + " " + project + " " + out + " 2>/dev/null", status);
        ASSERT_EQ(status, 0);

        OpenView v(project, c.view);
        print::PageSetup setup;
        setup.paper = c.paper;
        setup.landscape = !c.portrait;
        const print::PageLayout layout = print::layOut(print::shapeOfView(v.ws, c.panelPerPage), setup);
        const int pages = int(layout.pages.size());
        EXPECT_EQ(std::stoi(printed), pages);

        const std::string text = run("pdftotext -layout " + out + " -", status);
        ASSERT_EQ(status, 0);
        std::vector<std::string> pageTexts;
        std::stringstream split(text);
        for (std::string page; std::getline(split, page, '\f');)
            if (!page.empty()) pageTexts.push_back(page);
        ASSERT_EQ(int(pageTexts.size()), pages);
        // Every page repeats the header row of its columns, and has its header and footer.
        const Table& shown = v.ws.grid(tableOf(v.ws.view.marker));
        for (int n = 0; n < pages; ++n) {
            const print::ColumnBand& band = layout.bands[layout.pages[n].band];
            const std::string packed = comparable(pageTexts[n]);
            for (int col : {band.cols.front(), band.cols.back()}) {
                const std::string header = comparable(shown.cell(col, 0));
                EXPECT_NE(packed.find(header), std::string::npos) << "page " << n + 1 << " " << header;
            }
            EXPECT_NE(packed.find(std::to_string(n + 1) + "/" + std::to_string(pages)), std::string::npos);
            EXPECT_NE(pageTexts[n].find(fs::path(project).filename().string()), std::string::npos);
        }
        // Every total line of the panel views is printed with its value: the panels' totals and
        // the grand total, each on one line with its label (on the same page when the columns
        // fit on one; else the label and the value are on pages of their bands).
        if (std::string(c.view) == "panel" || std::string(c.view) == "circuit") {
            const Table& t = v.ws.grid(kPanelTable);
            int totals = 0;
            for (int r = 1; r <= v.ws.count(kPanelTable); ++r) {
                const std::string& label = t.cell(kTotalLabelColumn, r);
                const bool grand = label == summary::kGrandTotalLabel;
                if (label != summary::kTotalLabel && !grand) continue;
                ++totals;
                const std::string value = numberDisplay(t.cell(pl::total_va, r));
                const std::string labelPattern = grand ? "総\\s*合\\s*計" : "合\\s+計";
                const std::regex line(labelPattern + "[^\\n]*\\s" + value + "\\s*\\n");
                const std::regex valueAlone("\\s" + value + "\\s*\\n");
                EXPECT_TRUE(std::regex_search(text, layout.bands.size() == 1 ? line : valueAlone))
                    << "row " << r << " " << value;
            }
            EXPECT_GT(totals, 1);
        }
    }
}

TEST(PdfCommand, RefusesWithoutTouchingTheTarget) {
    const std::string target = ::testing::TempDir() + "print_kept.pdf";
    {
        std::ofstream f(target);
        f << "old";
    }
    struct Case {
        std::string args;
        int status;
    };
    const std::vector<Case> cases = {
        {" pdf panel --paper B5 " + kSample + " " + target, 1},
        {" pdf nosuchview " + kSample + " " + target, 2},
        {" pdf panel " + kSample, 2},
        {" pdf panel /nonexistent/p.kdt " + target, 1},
        // A folder in place of the output file is never replaced.
        {" pdf panel " + kSample + " " + ::testing::TempDir(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int status = 0;
        run(std::string(VANTREL_CLI) + c.args + " --registry " + kRegistry + " 2>/dev/null", status);
        EXPECT_EQ(status, c.status);
        std::ifstream f(target);
        std::string kept((std::istreambuf_iterator<char>(f)), {});
        EXPECT_EQ(kept, "old");
    }
    // A successful run replaces it whole, and leaves no temporary file beside it.
    int status = 0;
    run(std::string(VANTREL_CLI) + " pdf panel --registry " + kRegistry + " " + kSample + " " + target +
            " 2>/dev/null",
        status);
    ASSERT_EQ(status, 0);
    std::ifstream f(target, std::ios::binary);
    std::string head(5, '\0');
    f.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    for (const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".print_kept.pdf.tmp"), std::string::npos);
}

}  // namespace
