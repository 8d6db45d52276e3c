// Pages of a printed view: rows per page, panels kept together, columns fitted or split.
#include "print/pagelayout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "model/columns.h"
#include "model/table.h"
#include "summary/summarycells.h"
#include "support/recording_ui.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;
using namespace vantrel::print;

namespace {

// Data row ranges [first, end) of the pages of band 0.
std::vector<std::pair<int, int>> rowPages(const PageLayout& l) {
    std::vector<std::pair<int, int>> out;
    for (const Page& p : l.pages)
        if (p.band == 0) out.emplace_back(p.firstRow, p.endRow);
    return out;
}

TEST(PageLayout, RowsOnPages) {
    // A page of ten data rows below the header row.
    PageSetup setup;
    setup.rowHeight =
        (contentHeight(setup) - setup.headingHeight - setup.footerHeight - setup.headerRowHeight) / 10.5;
    const std::vector<int> narrow = {40, 120, 60};
    ASSERT_EQ(layOut({narrow, 1, {}, false}, setup).rowsPerPage, 10);
    struct Case {
        const char* name;
        int rows;
        std::vector<int> groupStarts;
        bool groupPerPage;
        std::vector<int> pageEnds;  // the first row after each page
    };
    const std::vector<Case> cases = {
        {"empty table: one page with the header row", 0, {}, false, {1}},
        {"short table", 4, {}, false, {5}},
        {"exactly one page", 10, {}, false, {11}},
        {"one row past a page", 11, {}, false, {11, 12}},
        {"three full pages", 30, {}, false, {11, 21, 31}},
        // Panels of 4 rows: two whole panels a page, never 4 + 4 + 2.
        {"panels kept whole", 16, {5, 9, 13}, false, {9, 17}},
        {"panel ending on the page boundary", 14, {6, 11}, false, {11, 15}},
        // A panel longer than a page starts on a new page and fills whole pages; the panel
        // after it goes on with its last page when it fits.
        {"panel longer than a page", 3 + 13 + 2, {4, 17}, false, {4, 14, 19}},
        {"each panel on a new page", 12, {5, 9}, true, {5, 9, 13}},
        // Starts on the first row, past the end or out of order change nothing.
        {"starts out of range", 5, {1, 99}, false, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageLayout l = layOut({narrow, c.rows, c.groupStarts, c.groupPerPage}, setup);
        std::vector<std::pair<int, int>> expected;
        int first = 1;
        for (int end : c.pageEnds) {
            expected.emplace_back(first, end);
            first = end;
        }
        EXPECT_EQ(rowPages(l), expected);
        EXPECT_EQ(l.bands.size(), 1u);
        EXPECT_EQ(l.pages.size(), expected.size());
    }
}

TEST(PageLayout, ColumnsFittedOrSplit) {
    struct Case {
        const char* name;
        PageSetup setup;
        std::vector<int> widths;
        double scale;  // expected; 0: the setup's minScale
        bool split;
    };
    PageSetup a4p, a3l;
    a4p.landscape = false;
    a3l.paper = Paper::A3;
    const std::vector<int> wide(30, 100);  // 2250 pt on screen
    const std::vector<Case> cases = {
        {"narrow table stretched, text full size", PageSetup{}, {50, 0, 80, 30}, 1.0, false},
        {"wider than the page, scaled down", PageSetup{}, std::vector<int>(12, 100), -1, false},
        {"too wide: minimum scale, a second band", PageSetup{}, wide, 0, true},
        {"too wide on A4 portrait", a4p, wide, 0, true},
        {"the same on A3 landscape", a3l, wide, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double room = contentWidth(c.setup);
        const PageLayout l = layOut({c.widths, 100, {}, false}, c.setup);
        if (c.scale < 0) {
            EXPECT_GT(l.scale, c.setup.minScale);
            EXPECT_LT(l.scale, 1.0);
        } else {
            EXPECT_DOUBLE_EQ(l.scale, c.scale > 0 ? c.scale : c.setup.minScale);
        }
        EXPECT_EQ(l.bands.size() > 1, c.split);
        // Every shown column is printed exactly once, in order, hidden ones never; no band is
        // wider than the page; unsplit tables fill the page width.
        std::vector<int> printed;
        for (const auto& b : l.bands) {
            const double w = std::accumulate(b.widths.begin(), b.widths.end(), 0.0);
            EXPECT_LE(w, room * (1 + 1e-9));
            if (!c.split) {
                EXPECT_NEAR(w, room, 1e-6);
            }
            printed.insert(printed.end(), b.cols.begin(), b.cols.end());
        }
        std::vector<int> shown;
        for (int i = 0; i < int(c.widths.size()); ++i)
            if (c.widths[i] > 0) shown.push_back(i);
        EXPECT_EQ(printed, shown);
        // Band-major: every band repeats the same row pages.
        const auto rows = rowPages(l);
        ASSERT_EQ(l.pages.size(), rows.size() * l.bands.size());
        for (std::size_t i = 0; i < l.pages.size(); ++i) {
            EXPECT_EQ(l.pages[i].band, int(i / rows.size()));
            EXPECT_EQ(l.pages[i].firstRow, rows[i % rows.size()].first);
        }
    }
    // A smaller scale fits more rows on a page; A3 fits more than A4, landscape fewer than portrait.
    const PageLayout full = layOut({{50}, 1, {}, false}, PageSetup{});
    const PageLayout small = layOut({wide, 1, {}, false}, PageSetup{});
    EXPECT_GT(small.rowsPerPage, full.rowsPerPage);
    EXPECT_GT(layOut({{50}, 1, {}, false}, a3l).rowsPerPage, full.rowsPerPage);
    EXPECT_GT(layOut({{50}, 1, {}, false}, a4p).rowsPerPage, full.rowsPerPage);
}

TEST(PageLayout, PanelGroupsOfTheSample) {
    vantrel::testing::RecordingUi ui;
    Workspace ws;
    ws.setUi(&ui);
    mainwindow::FormCreate(ws);
    createForms(ws);
    ASSERT_TRUE(mainwindow::FormActivate(ws, "/opt/vantrel/vantrel",
                                         std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt",
                                         std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"));
    for (auto show : {mainwindow::showPanelList, mainwindow::showCircuitCheck}) {
        show(ws);
        const Table& t = ws.grid(kPanelTable);
        const int count = ws.count(kPanelTable);
        const std::vector<int> starts = panelGroupStarts(t, count);
        // Each group begins with a circuit line of a new panel and holds its panel's total line;
        // the grand total closes the last one.
        std::vector<int> bounds = {1};
        bounds.insert(bounds.end(), starts.begin(), starts.end());
        bounds.push_back(count + 1);
        EXPECT_EQ(t.cell(kTotalLabelColumn, count), summary::kGrandTotalLabel);
        for (std::size_t g = 0; g + 1 < bounds.size(); ++g) {
            EXPECT_FALSE(t.emptyAt(pl::no, bounds[g]));
            int totals = 0;
            for (int r = bounds[g]; r < bounds[g + 1]; ++r) {
                totals += t.cell(kTotalLabelColumn, r) == summary::kTotalLabel;
                EXPECT_TRUE(t.id(pl::panel_no, r) == t.id(pl::panel_no, bounds[g]) || t.emptyAt(pl::no, r));
            }
            EXPECT_EQ(totals, 1) << "group at row " << bounds[g];
        }
        EXPECT_EQ(starts.size(), 3u);  // L-2, L-3 and P-1 after L-1
    }
}

TEST(PageLayout, HeadingAndFooter) {
    EXPECT_EQ(pageNumberText(3, 12), "3 / 12");
    EXPECT_EQ(pageHeading("/home/a/現場/B棟.kdt", "盤負荷リスト", {"負荷種別: 照明"}, "2026/12/16"),
              "B棟.kdt  盤負荷リスト  負荷種別: 照明  2026/12/16");
    EXPECT_EQ(pageHeading("", "拾出表", {}, "2026/01/02"), "(無題)  拾出表  2026/01/02");

    // Filters name what narrowed a summary; the placeholders and the "show all" items do not.
    struct Case {
        Marker marker;
        const char* type;
        const char* division;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {Marker::TypeSummary, "照明", "電灯", {"負荷種別: 照明", "区分: 電灯"}},
        {Marker::PlaceSummary, "全表示", "全て", {}},
        {Marker::PanelList, "動力", "電灯", {"負荷種別: 動力"}},  // the panel views ignore the division
        {Marker::CircuitCheck, "負荷種別", "区分", {}},
        {Marker::Takeoff, "照明", "電灯", {}},
    };
    for (const auto& c : cases) {
        ViewState v;
        v.marker = c.marker;
        v.typeFilter.text = c.type;
        v.divisionFilter.text = c.division;
        EXPECT_EQ(filterTexts(v), c.expected) << viewTitle(c.marker);
    }
}

}  // namespace
