// The export refuses a take-off too long for a worksheet before it writes anything, reports
// progress within a sheet, and stops when the user cancels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/errors.h"
#include "output/builtworkbook.h"
#include "output/sheetlayout.h"
#include "output/workbook.h"
#include "output/workbook_dump.h"
#include "window/export.h"

namespace vantrel {
namespace {

using test::TempDir;

class ExportUi : public UiHooks {
public:
    void progress(int done, int) override { sheets.push_back(done); }
    bool exportRows(int sheet, int done, int total) override {
        rows.push_back({sheet, done, total});
        return !(cancelAtSheet == sheet);
    }
    struct Rows {
        int sheet, done, total;
    };
    std::vector<int> sheets;
    std::vector<Rows> rows;
    int cancelAtSheet = 0;
};

struct Started {
    Workspace ws;
    ExportUi ui;
    TempDir dir;
    Started() {
        ws.setUi(&ui);
        EXPECT_TRUE(test::startWith(ws, test::kSmallProject));
        std::ofstream(dir / "out.xlsx") << "old";
    }
    std::string target() const { return dir / "out.xlsx"; }
    std::string targetText() const {
        std::ifstream in(target());
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int filesInDir() const {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path)) (void)e, ++n;
        return n;
    }
};

TEST(Export, RefusesASheetOverTheRowLimitBeforeWritingAnything) {
    Started s;
    // The small project's entries repeated: more take-off rows than registry rows.
    const int entries = 30;
    Table& t = s.ws.takeoff;
    const int own = s.ws.takeoffCount;
    ASSERT_GT(own, 0);
    t.setRowCount(entries + 35);
    for (int r = own + 1; r <= entries; ++r) t.copyRowFrom(r, t, (r - 1) % own + 1);
    s.ws.takeoffCount = entries;
    struct Case {
        int limit;
        const char* sheet;  // the sheet named in the message
    } cases[] = {
        {entries, "拾出表"},            // the header row and every entry: one row too many
        {entries + 1, "盤負荷リスト"},  // the take-off fits; the panel totals do not
    };
    for (const Case& c : cases) {
        s.ui.sheets.clear();
        s.ui.rows.clear();
        BuiltWorkbook built(s.dir.path);
        try {
            buildWorkbook(s.ws, built, c.limit);
            ADD_FAILURE() << "no refusal at " << c.limit;
        } catch (const FileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("「") + c.sheet + "」"), std::string::npos) << what;
            EXPECT_NE(what.find("上限 " + std::to_string(c.limit) + " 行"), std::string::npos) << what;
        }
        EXPECT_TRUE(s.ui.rows.empty()) << c.limit;  // no sheet was started
        EXPECT_EQ(s.ui.sheets, std::vector<int>({0, 0})) << c.limit;
        EXPECT_FALSE(s.ws.progressVisible);
        EXPECT_EQ(s.ws.marker, Marker::Takeoff);
    }
    // Sized as it is, the workbook is written, each sheet told from its first row.
    s.ui.rows.clear();
    BuiltWorkbook built(s.dir.path);
    buildWorkbook(s.ws, built, kSheetRowLimit);
    ASSERT_EQ(s.ui.rows.size(), std::size_t(kSheetCount));
    for (int k = 0; k < kSheetCount; ++k) {
        EXPECT_EQ(s.ui.rows[std::size_t(k)].sheet, k + 1);
        EXPECT_EQ(s.ui.rows[std::size_t(k)].done, 0);
    }
}

TEST(Export, CancelStopsItAndLeavesTheTargetAlone) {
    Started s;
    s.ui.cancelAtSheet = 10;
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    const auto openBefore = openFiles();
    EXPECT_THROW(mainwindow::exportWorkbook(s.ws, s.target()), ExportCancelled);
    EXPECT_EQ(s.targetText(), "old");
    EXPECT_EQ(s.filesInDir(), 1);  // no temporary file left beside it
    // Nor any of the library's unnamed row files, which would hold their room until exit.
    EXPECT_EQ(openFiles(), openBefore);
    EXPECT_EQ(s.ui.rows.back().sheet, 10);
    EXPECT_EQ(s.ui.sheets.back(), 0);
    EXPECT_FALSE(s.ws.progressVisible);
    EXPECT_EQ(s.ws.marker, Marker::Takeoff);
    EXPECT_TRUE(s.ws.look(2).visible);
}

}  // namespace
}  // namespace vantrel
