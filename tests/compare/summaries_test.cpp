// The bill of quantities, the panels and the registry of two revisions: the differences
// are those of the views computed on each revision alone; panels that cross their limit
// come first; a renamed panel is one panel; reading the older file leaves the open project
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "check/designcheck.h"
#include "compare/revisions.h"
#include "model/errors.h"
#include "storage/projectfile.h"
#include "summary/summarycells.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::compare {
namespace {

using testing::Entry;
namespace fs = std::filesystem;

// Form creation runs before the entries are filled in, so the views read later find a workspace
// set up as the window sets it up; the workspace is passed where fillRevision takes a MainState.
void startRevision(Workspace& ws, const std::vector<Entry>& entries) {
    mainwindow::FormCreate(ws);
    createForms(ws);
    testing::fillRevision(ws, entries);
}

// Writes the document to a fixed name under the temporary directory, replacing any earlier file of
// that name, and returns its path for compareWithFile.
std::string saved(const Workspace& ws, const std::string& name) {
    const std::string path = (fs::temp_directory_path() / name).string();
    writeProject(ws.doc, path);
    return path;
}

using Key = std::pair<std::string, std::string>;
// A bill-of-quantities line as one view shows it; a key missing from a view compares as all zeros.
struct BoqFigures {
    double quantity = 0, va = 0, amount = 0, compressed = 0;
};

// The load-type view of a revision, line by line, and its totals line under the key ("", "").
std::map<Key, BoqFigures> loadTypeView(Workspace& ws) {
    mainwindow::showTypeSummary(ws);
    const Table& t = ws.typeTable;
    std::map<Key, BoqFigures> out;
    for (int r = 1; r <= ws.typeCount; ++r) {
        if (t.emptyAt(ts::no, r) && r != ws.typeCount) continue;
        // Lines are keyed by symbol and fixture name, the same pair the bill lines of the
        // comparison carry.
        const Key key = r == ws.typeCount ? Key() : Key(t.cell(ts::symbol, r), t.cell(ts::fixture_name, r));
        out[key] = {summary::numberOr0(t, ts::quantity, r), summary::vaOr0(t, ts::total_va, r),
                    summary::numberOr0(t, ts::amount, r), summary::numberOr0(t, ts::compressed_amount, r)};
    }
    return out;
}

// One panel's figures, gathered from two views; percent stays empty wherever the design check
// gives no balance for that panel.
struct PanelFigures {
    double total = 0;
    check::PhaseLoads loads;
    std::optional<double> percent;
};

// Each panel's total from the panel load list, its phases and balance from the design check.
std::map<Key, PanelFigures> panelView(Workspace& ws) {
    mainwindow::showPanelList(ws);
    const Table& t = ws.panelTable;
    std::map<Key, PanelFigures> out;
    Key current;
    for (int r = 1; r <= ws.panelCount; ++r) {
        if (!t.emptyAt(pl::no, r)) current = {t.cell(pl::tr_no, r), t.cell(pl::panel_no, r)};
        if (t.cell(kTotalLabelColumn, r) == summary::kTotalLabel)
            out[current].total = summary::vaOr0(t, pl::total_va, r);
    }
    // Phase loads and the balance percent come from the design check; a panel the check reports
    // but the list has no total row for keeps a total of 0.
    for (const check::PanelBalance& p : check::runCheck(ws).panels) {
        out[{p.tr, p.panel}].loads = p.loads;
        out[{p.tr, p.panel}].percent = p.balance.percent;
    }
    return out;
}

TEST(ComparedSummaries, AreTheDifferencesOfTheViews) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const std::vector<Entry> older = testing::generate(400, rng);
        std::vector<Entry> newer = older;
        testing::edit(newer, rng, seed % 2 == 0);
        Workspace a, b;
        startRevision(a, older);
        startRevision(b, newer);
        // The older revision through its file, as the window reads it.
        const Comparison c = compareWithFile(b.doc, saved(a, "vantrel_compare_older.kdt"));

        const auto boqA = loadTypeView(a), boqB = loadTypeView(b);
        std::map<Key, int> seen;
        for (const BoqLine& l : c.boq.lines) {
            const Key key(l.symbol, l.fixtureName);
            ++seen[key];
            const BoqFigures x = boqA.count(key) ? boqA.at(key) : BoqFigures();
            const BoqFigures y = boqB.count(key) ? boqB.at(key) : BoqFigures();
            EXPECT_EQ(
                std::tie(l.quantity.before, l.totalVa.before, l.amount.before, l.compressedAmount.before),
                std::tie(x.quantity, x.va, x.amount, x.compressed));
            EXPECT_EQ(std::tie(l.quantity.after, l.totalVa.after, l.amount.after, l.compressedAmount.after),
                      std::tie(y.quantity, y.va, y.amount, y.compressed));
        }
        // seen[key] counts the bill lines for each key; a key of either view with no line reads as
        // 0, so every view line must appear exactly once.
        for (const auto* view : {&boqA, &boqB})
            for (const auto& [key, figures] : *view)
                if (key != Key()) {
                    EXPECT_EQ(seen[key], 1) << key.first;
                }
        EXPECT_EQ(c.boq.amount.before, boqA.at(Key()).amount);
        EXPECT_EQ(c.boq.amount.after, boqB.at(Key()).amount);
        // The difference of the total VA must equal the newer view's total minus the older one's,
        // taken from the totals lines.
        EXPECT_EQ(c.boq.totalVa.difference(), boqB.at(Key()).va - boqA.at(Key()).va);

        const auto panelsA = panelView(a), panelsB = panelView(b);
        std::size_t paired = 0;
        for (const PanelDiff& p : c.panels) {
            const Key before(p.oldTr, p.oldPanel), after(p.tr, p.panel);
            // Only an added panel may lack an older side, and only a removed panel may lack a
            // newer side; ASSERT stops the seed before at() could throw.
            ASSERT_EQ(p.kind != Kind::Added, panelsA.count(before) == 1);
            ASSERT_EQ(p.kind != Kind::Removed, panelsB.count(after) == 1);
            const PanelFigures x = panelsA.count(before) ? panelsA.at(before) : PanelFigures();
            const PanelFigures y = panelsB.count(after) ? panelsB.at(after) : PanelFigures();
            EXPECT_EQ(std::tie(p.total.before, p.rs.before, p.st.before, p.rt.before, p.uvw.before),
                      std::tie(x.total, x.loads.rs, x.loads.st, x.loads.rt, x.loads.uvw));
            EXPECT_EQ(std::tie(p.total.after, p.rs.after, p.st.after, p.rt.after, p.uvw.after),
                      std::tie(y.total, y.loads.rs, y.loads.st, y.loads.rt, y.loads.uvw));
            EXPECT_EQ(p.percentBefore, x.percent);
            EXPECT_EQ(p.percentAfter, y.percent);
            // Each panel diff counts each side it has; the sum must equal the number of panels in
            // both views together, so the diffs account for as many panels as the views list.
            paired += (p.kind != Kind::Added) + (p.kind != Kind::Removed);
        }
        EXPECT_EQ(paired, panelsA.size() + panelsB.size());
    }
}

// Panel L-1 of 500 VA on each of R-S and S-T, L-2 of 200 VA on each: both within 40 %.
const std::vector<Entry> kPanelBase = {
    {1, "事務室", "L-1", "101", "A1", 5, "R-S相"},
    {2, "事務室", "L-1", "102", "A1", 5, "S-T相"},
    {3, "会議室", "L-2", "201", "A2", 2, "R-S相"},
    {4, "会議室", "L-2", "202", "A2", 2, "S-T相"},
};

// One panel edit: the edit to a copy of kPanelBase and the rows expected under the panel part's
// header, in order.
struct PanelCase {
    const char* what;
    std::function<void(std::vector<Entry>&)> edit;
    std::vector<std::string> lines;  // the panel part without its header
};

const std::vector<PanelCase> kPanelCases = {
    {"no change", [](auto&) {}, {}},
    // 200 − 100 on 300 ÷ 2 is 66.7 %: over, and named before L-1.
    {"a panel crosses its limit",
     [](auto& e) {
         // L-1 goes to 600 VA on R-S and 500 on S-T: 100 on 1100 ÷ 2 is 18.2 %, still within the
         // limit, so it is listed after L-2.
         e[0].quantity = 6;
         e[3].quantity = 1;
     },
     {"変更\tTR1\tL-2\t\t\t400\t300\t-100\t200\t200\t0\t200\t100\t-100\t0\t0\t0\t0\t0\t0\t0.0\t66."
      "7\t40\t適合→超過",
      "変更\tTR1\tL-1\t\t\t1000\t1100\t100\t500\t600\t100\t500\t500\t0\t0\t0\t0\t0\t0\t0\t0.0\t18."
      "2\t40\t適合"}},
    {"a panel renamed",
     [](auto& e) { e[2].panel = e[3].panel = "L-3"; },
     {"変更\tTR1\tL-3\tTR1\tL-2\t400\t400\t0\t200\t200\t0\t200\t200\t0\t0\t0\t0\t0\t0\t0\t0.0\t0."
      "0\t40\t適合"}},
    // Half of L-2's entries to L-3: two panels, not a rename.
    {"a panel split",
     [](auto& e) { e[3].panel = "L-3"; },
     {"変更\tTR1\tL-2\t\t\t400\t200\t-200\t200\t200\t0\t200\t0\t-200\t0\t0\t0\t0\t0\t0\t0.0\t200."
      "0\t40\t適合→超過",
      "追加\tTR1\tL-3\t\t\t0\t200\t200\t0\t0\t0\t0\t200\t200\t0\t0\t0\t0\t0\t0\t\t200.0\t40\t超過"}},
    {"a panel removed",
     [](auto& e) { e.resize(2); },
     {"削除\tTR1\tL-2\t\t\t400\t0\t-400\t200\t0\t-200\t200\t0\t-200\t0\t0\t0\t0\t0\t0\t0.0\t\t40\t適合"}},
};

// The header is taken from the comparison's own output, so only the rows below it are checked;
// partChanged must be true exactly when rows are expected.
TEST(ComparedPanels, TableOfEdits) {
    for (const PanelCase& pc : kPanelCases) {
        SCOPED_TRACE(pc.what);
        std::vector<Entry> newer = kPanelBase;
        pc.edit(newer);
        const Comparison c = compareRevisions(testing::revision(kPanelBase), testing::revision(newer));
        std::string expected = partText(c, Part::Panels, "\n");
        // Keeps the text up to and including the first newline, the header; with no newline, find
        // gives npos and npos + 1 wraps to 0, leaving an empty string.
        expected = expected.substr(0, expected.find('\n') + 1);
        for (const std::string& line : pc.lines) expected += line + "\n";
        EXPECT_EQ(partText(c, Part::Panels, "\n"), expected);
        EXPECT_EQ(partChanged(c, Part::Panels), !pc.lines.empty());
    }
}

// The newer registry raises A1's list price, gives C1 (row 4) another load type and adds D1; C1
// under its new load type is reported as another fixture, added, while C1 with its old load type
// is removed.
TEST(ComparedRegistry, FixturesPairedBySymbolAndLoadType) {
    auto older = testing::revision(kPanelBase), newer = testing::revision(kPanelBase);
    Table& reg = newer->registryTable;
    reg.setCell(reg::list_price, 1, "1200");  // A1
    reg.setCell(reg::load_type, 4, "動力");   // C1: another fixture
    reg.setRow(5, {"5", "D1", "器具D1", "M-D1", "メーカー", "3000", "200", "90", "50", "1500", "照明", " "});
    newer->registryCount = 5;
    const Comparison c = compareRevisions(std::move(older), std::move(newer));
    EXPECT_EQ(partText(c, Part::Registry, "\n"),
              "変更種別\t旧No.\t新No.\t記号\t負荷種別\t器具名称\t変更内容\n"
              "変更\t1\t1\tA1\t照明\t器具A1\t単価(定価): 1000 → 1200\n"
              "追加\t\t4\tC1\t動力\t器具C1\t\n"
              "追加\t\t5\tD1\t照明\t器具D1\t\n"
              "削除\t4\t\tC1\t照明\t器具C1\t\n");
    // The take-off entries are the same on both sides, so no entry changes, yet the registry
    // difference alone keeps the revisions from being the same.
    EXPECT_TRUE(c.entries.empty());
    EXPECT_FALSE(c.same());
}

// A1 goes from 5+5 to 7+5 units, A2's 2+2 units are gone, B1 adds 1; at 100 VA, 1000 yen and a 500
// compressed amount a unit, the totals fall from 1400 to 1300 VA and 14000 to 13000 yen.
TEST(ComparedBoq, LinesAndTotals) {
    std::vector<Entry> newer = kPanelBase;
    newer[0].quantity = 7;                                // A1: 10 → 12
    newer.erase(newer.begin() + 2, newer.end());          // A2 gone
    newer.push_back({5, "倉庫", "L-1", "103", "B1", 1});  // B1 new
    const Comparison c = compareRevisions(testing::revision(kPanelBase), testing::revision(newer));
    EXPECT_EQ(
        partText(c, Part::Boq, "\n"),
        "変更種別\t記号\t器具名称\t型番\t数量(旧)\t数量(新)\t数量(差)\t合計容量(VA)(旧)\t合計容量(VA)(新)\t"
        "合計容量(VA)(差)\t合計金額(旧)\t合計金額(新)\t合計金額(差)\t圧縮金額(旧)\t圧縮金額(新)\t圧縮金額(差)"
        "\n"
        "変更\tA1\t器具A1\t\t10\t12\t2\t1000\t1200\t200\t10000\t12000\t2000\t5000\t6000\t1000\n"
        "追加\tB1\t器具B1\t\t0\t1\t1\t0\t100\t100\t0\t1000\t1000\t0\t500\t500\n"
        "削除\tA2\t器具A2\t\t4\t0\t-4\t400\t0\t-400\t4000\t0\t-4000\t2000\t0\t-2000\n"
        "合計\t\t\t\t\t\t\t1400\t1300\t-100\t14000\t13000\t-1000\t7000\t6500\t-500\n");
}

// History is synced, the document marked changed and one quantity edited, then synced again; the
// versions and undo name recorded here must be unchanged after comparing with a file.
TEST(ComparisonWithAFile, LeavesTheOpenProjectAsItWas) {
    Workspace ws;
    startRevision(ws, kPanelBase);
    ws.history.sync(ws.doc);
    ws.doc.markChanged("テスト");
    ws.takeoff.setCell(pk::quantity, 1, "9");
    ws.history.sync(ws.doc);
    const auto takeoff = ws.doc.takeoff.version(), registry = ws.doc.registry.version();
    const std::string undo = ws.history.undoName();

    Workspace old;
    startRevision(old, kPanelBase);
    const Comparison c = compareWithFile(ws.doc, saved(old, "vantrel_compare_open.kdt"));
    // The only difference from the saved file is entry 1's quantity, edited to 9 above.
    EXPECT_EQ(c.entries.size(), 1u);
    EXPECT_TRUE(ws.doc.modified);
    EXPECT_EQ(ws.doc.takeoff.version(), takeoff);
    EXPECT_EQ(ws.doc.registry.version(), registry);
    // Syncing again after the comparison must not add an undo step or leave anything to redo.
    ws.history.sync(ws.doc);
    EXPECT_EQ(ws.history.undoName(), undo);
    EXPECT_FALSE(ws.history.canRedo());
}

// A short file that does not read as a project; the error must name the file's path and carry the
// line marker.
TEST(ComparisonWithAFile, NamesADamagedFileAndItsLine) {
    const std::string path = (fs::temp_directory_path() / "vantrel_compare_damaged.kdt").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("1\r\nNo.,記号\r\nx\r\n", f);
        std::fclose(f);
    }
    Workspace ws;
    startRevision(ws, kPanelBase);
    try {
        compareWithFile(ws.doc, path);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("行目"), std::string::npos) << e.what();
    }
}

// A cell the summaries cannot read: the message says which revision it is in.
TEST(ComparisonWithAFile, NamesTheRevisionOfACellThatDoesNotConvert) {
    auto older = testing::revision(kPanelBase);
    older->fileName = "旧.kdt";
    older->takeoff.setCell(pk::quantity, 2, "abc");
    try {
        compareRevisions(std::move(older), testing::revision(kPanelBase));
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        // rfind with position 0 only matches at the start, so the message must begin with the
        // older revision's file name.
        EXPECT_EQ(std::string(e.what()).rfind("旧.kdt: ", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace vantrel::compare
