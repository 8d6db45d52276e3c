#include "output/workbook.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "model/errors.h"
#include "model/table.h"
#include "output/builtworkbook.h"
#include "output/cellvalue.h"
#include "output/sheetlayout.h"
#include "output/workbook_dump.h"
#include "storage/projectfile.h"
#include "window/export.h"

namespace vantrel {
namespace {

using test::TempDir;
using test::WorkbookDump;

TEST(ClassifyCell, NumbersDatesAndTexts) {
    struct Case {
        const char* text;
        bool dateColumn;
        CellValue::Kind kind;
        double number;
    };
    const std::vector<Case> cases = {
        {"", false, CellValue::Blank, 0},
        {"1500", false, CellValue::Number, 1500},
        {"-5", false, CellValue::Number, -5},
        {"+5", false, CellValue::Number, 5},
        {".35", false, CellValue::Number, 0.35},
        {"12.5", false, CellValue::Number, 12.5},
        {"1E-5", false, CellValue::Number, 1e-5},
        {"1.5E15", false, CellValue::Number, 1.5e15},
        {"007", false, CellValue::Number, 7},
        {"123456789012345", false, CellValue::Number, 123456789012345.0},
        {"1000000000000000000000", false, CellValue::Number, 1e21},
        // More digits than a spreadsheet number holds: the text would lose digits.
        {"1234567890123456", false, CellValue::Text, 0},
        {" ", false, CellValue::Text, 0},
        {" 12", false, CellValue::Text, 0},
        {"1,000", false, CellValue::Text, 0},
        {"1E", false, CellValue::Text, 0},
        {".", false, CellValue::Text, 0},
        {"-", false, CellValue::Text, 0},
        {"1e400", false, CellValue::Text, 0},
        {"=SUM(A1:A2)", false, CellValue::Text, 0},
        {"+81-3-1234", false, CellValue::Text, 0},
        {"-1-2", false, CellValue::Text, 0},
        {"@note", false, CellValue::Text, 0},
        {"2026/04/06", false, CellValue::Text, 0},
        {"2026/04/06", true, CellValue::Date, 0},
        {"2026/5/18", true, CellValue::Date, 0},
        {"2024/2/29", true, CellValue::Date, 0},
        {"2023/2/29", true, CellValue::Date, 0 /* no such day */},
        {"26/04/06", true, CellValue::Text, 0},
        {"2026/13/01", true, CellValue::Text, 0},
        {"未定", true, CellValue::Text, 0},
    };
    for (const Case& c : cases) {
        const CellValue v = classifyCell(c.text, c.dateColumn);
        const bool invalidDate = std::string(c.text) == "2023/2/29";
        EXPECT_EQ(v.kind, invalidDate ? CellValue::Text : c.kind) << c.text;
        if (v.kind == CellValue::Number) {
            EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
        }
    }
    const CellValue padded = classifyCell("2026/04/06", true), loose = classifyCell("2026/5/18", true);
    EXPECT_EQ(padded.year * 10000 + padded.month * 100 + padded.day, 20260406);
    EXPECT_TRUE(padded.padded);
    EXPECT_FALSE(loose.padded);
}

// A stored column width back in characters: the file holds whole pixels of a 7-pixel digit
// plus 5 pixels of padding, so a width comes back to within half a pixel.
double widthInChars(const std::string& stored) { return (std::round(std::stod(stored) * 7) - 5) / 7; }

class RecordingUi : public UiHooks {
public:
    void progress(int done, int total) override { steps.push_back({done, total, *panel}); }
    void message(const std::string& text) override { messages.push_back(text); }
    struct Step {
        int done, total;
        bool panelShown;
    };
    std::vector<Step> steps;
    std::vector<std::string> messages;
    const bool* panel = nullptr;
};

// Exports the fixture project once and reads the workbook back.
class ExportedProject : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        ws = new Workspace;
        ui = new RecordingUi;
        ui->panel = &ws->progressVisible;
        ws->setUi(ui);
        ASSERT_TRUE(test::startWith(*ws, test::kSmallProject));
        captionBefore = ws->orderCaption;
        ASSERT_TRUE(mainwindow::exportWorkbook(*ws, *dir / "out.xlsx"));
        dump = new WorkbookDump(*dir / "out.xlsx");
    }
    static void TearDownTestSuite() {
        delete dump;
        delete ui;
        delete ws;
        delete dir;
    }
    static TempDir* dir;
    static Workspace* ws;
    static RecordingUi* ui;
    static WorkbookDump* dump;
    static std::string captionBefore;
};
TempDir* ExportedProject::dir;
Workspace* ExportedProject::ws;
RecordingUi* ExportedProject::ui;
WorkbookDump* ExportedProject::dump;
std::string ExportedProject::captionBefore;

TEST_F(ExportedProject, HasTheTwentyFourSheetsInOrder) {
    ASSERT_EQ(dump->status, 0);
    std::string names;
    for (auto n : kSheetNames) {
        if (!names.empty()) names += '|';
        names += n;
    }
    EXPECT_EQ((*dump)("", "sheets"), names);
    EXPECT_EQ(kSheetNames[10], "盤負荷(照明)");
    EXPECT_EQ(kSheetNames[16], "盤回路(容量確認)");
}

TEST_F(ExportedProject, PageSetupPerSheet) {
    struct Case {
        int sheet;
        const char* pagesTall;
        const char* footer;
    };
    for (const Case& c : std::vector<Case>{{1, "11", "&R P. &P"},
                                           {2, "20", "&R P. &P"},
                                           {3, "11", "&C&P"},
                                           {9, "11", "&C&P"},
                                           {10, "11", "&C&P"},
                                           {17, "11", "&C&P"},
                                           {18, "14", "&C&P"},
                                           {24, "14", "&C&P"}}) {
        const std::string s(kSheetNames[c.sheet - 1]);
        EXPECT_EQ((*dump)(s, "header"), "&L&A") << s;
        EXPECT_EQ((*dump)(s, "footer"), c.footer) << s;
        EXPECT_EQ((*dump)(s, "fitToPage"), "True") << s;
        EXPECT_EQ((*dump)(s, "fitToHeight"), c.pagesTall) << s;
        // One page wide is the default, which the file leaves out.
        EXPECT_TRUE((*dump)(s, "fitToWidth") == "None" || (*dump)(s, "fitToWidth") == "1") << s;
        EXPECT_EQ((*dump)(s, "paperSize"), "9") << s;
        EXPECT_EQ((*dump)(s, "orientation"), "landscape") << s;
        EXPECT_EQ((*dump)(s, "useFirstPageNumber"), "True") << s;
        EXPECT_TRUE((*dump)(s, "firstPageNumber") == "None" || (*dump)(s, "firstPageNumber") == "1") << s;
    }
}

TEST_F(ExportedProject, ColumnWidthsAndRowHeights) {
    struct Case {
        const char* sheet;
        const char* column;
        double width;
    };
    for (const Case& c : std::vector<Case>{{"登録器具リスト", "A", 5},
                                           {"登録器具リスト", "K", 17.5},
                                           {"拾出表", "F", 17.5},
                                           {"拾出表", "Y", 40},
                                           {"全負荷集計", "C", 40},
                                           {"盤負荷リスト", "H", 27},
                                           {"盤負荷リスト", "P", 40},
                                           {"場所別集計", "M", 12},
                                           {"場所別集計", "N", 12}})
        EXPECT_NEAR(widthInChars((*dump)(c.sheet, std::string("width.") + c.column)), c.width, 0.51 / 7)
            << c.sheet << c.column;
    EXPECT_FALSE(dump->has("登録器具リスト", "width.L"));
    EXPECT_FALSE(dump->has("場所別集計", "width.O"));

    for (const char* row : {"1", "2", "4"})
        EXPECT_EQ((*dump)("拾出表", std::string("height.") + row), "22.8");
    EXPECT_FALSE(dump->has("拾出表", "height.5"));  // spare rows are not written
    EXPECT_FALSE(dump->has("拾出表", "A5.value"));
}

TEST_F(ExportedProject, TakeoffCells) {
    const std::string s = "拾出表";
    struct Case {
        const char* cell;
        const char* value;
        const char* type;
        const char* format;
        const char* align;
    };
    for (const Case& c : std::vector<Case>{
             {"A1", "No.", "s", "General", "center"},
             {"M1", "数 量", "s", "#,##0", "center"},
             {"M2", "1500", "n", "#,##0", ""},       // shows as 1,500
             {"G2", "100", "n", "#,##0", "center"},  // voltage
             {"F2", "照明", "s", "General", "justify"},
             {"D2", "101", "n", "General", "center"},
             {"T2", "53333", "n", "#,##0", ""},
             {"M3", "0", "n", "#,##0", ""},  // no zero blanking on this sheet
             {"V2", "2026-04-06", "d", "yyyy/mm/dd", "justify"},
             {"W2", "2026-05-18", "d", "yyyy/m/d", "justify"},
             {"V3", "未定", "s", "General", "justify"},
             {"W3", " ", "s", "General", "justify"},  // empty field loaded as one space
             {"Y2", "=SUM(A1:A2)", "s", "General", "justify"},
             {"Y3", "-1-2", "s", "General", "justify"},
             {"Y4", "@note", "s", "General", "justify"},
         }) {
        EXPECT_EQ((*dump)(s, std::string(c.cell) + ".value"), c.value) << c.cell;
        EXPECT_EQ((*dump)(s, std::string(c.cell) + ".type"), c.type) << c.cell;
        EXPECT_EQ((*dump)(s, std::string(c.cell) + ".format"), c.format) << c.cell;
        EXPECT_EQ((*dump)(s, std::string(c.cell) + ".align"), c.align) << c.cell;
    }
    EXPECT_EQ((*dump)(s, "G2.shrink"), "False");
    EXPECT_FALSE(dump->has(s, "Z1.value"));  // unexported columns stay out
}

TEST_F(ExportedProject, RegistrySheetAlignments) {
    const std::string s = "登録器具リスト";
    EXPECT_EQ((*dump)(s, "C1.align"), "");  // the fixture name header is not centred
    EXPECT_EQ((*dump)(s, "C1.shrink"), "True");
    EXPECT_EQ((*dump)(s, "B1.align"), "center");
    EXPECT_EQ((*dump)(s, "B2.shrink"), "True");
    EXPECT_EQ((*dump)(s, "A2.shrink"), "False");
    EXPECT_EQ((*dump)(s, "D2.align"), "justify");
    EXPECT_EQ((*dump)(s, "F2.value"), "38000");
    EXPECT_EQ((*dump)(s, "F2.format"), "#,##0");
    EXPECT_EQ((*dump)(s, "K3.value"), "ｺﾝｾﾝﾄ(FCU,OA以外)");
    EXPECT_FALSE(dump->has(s, "L1.value"));  // the filler column is not exported
    EXPECT_FALSE(dump->has(s, "A5.value"));
}

TEST_F(ExportedProject, TypeSheetZeroBlankingAndTotalsLine) {
    const std::string s = "全負荷集計";
    // B1: quantity 0, total VA 0, amounts 0.
    EXPECT_EQ((*dump)(s, "B3.value"), "B1");
    EXPECT_EQ((*dump)(s, "F3.value"), "0");  // quantity: no zero blanking
    EXPECT_EQ((*dump)(s, "F3.type"), "n");
    for (const char* blanked : {"H3", "J3", "K3"}) {
        EXPECT_EQ((*dump)(s, std::string(blanked) + ".value"), "") << blanked;
        EXPECT_EQ((*dump)(s, std::string(blanked) + ".format"), "#,##0") << blanked;
    }
    EXPECT_EQ((*dump)(s, "H2.value"), "53333");
    // The empty separator row stays empty; the totals line has no No. but is written.
    EXPECT_FALSE(dump->has(s, "height.5"));
    EXPECT_FALSE(dump->has(s, "E5.value"));
    EXPECT_EQ((*dump)(s, "E6.value"), "合　　　計 ");
    EXPECT_EQ((*dump)(s, "height.6"), "22.8");
    EXPECT_EQ((*dump)(s, "H6.value"), "53363");
    // Filtered sheets hold only their load type.
    EXPECT_EQ((*dump)("照明負荷設備", "B2.value"), "A1");
    EXPECT_EQ((*dump)("その他負荷設備", "B2.value"), "F1");
}

TEST_F(ExportedProject, SheetElevenCentresItsAmountColumns) {
    bool compared = false;
    for (int row = 2; row < 20; ++row) {
        const std::string r = std::to_string(row);
        if (!dump->has("盤負荷(照明)", "A" + r + ".value") || !dump->has("盤負荷リスト", "A" + r + ".value"))
            continue;
        for (const char* col : {"J", "K", "L", "M"}) {
            EXPECT_EQ((*dump)("盤負荷(照明)", col + r + ".align"), "center") << col << r;
            EXPECT_NE((*dump)("盤負荷リスト", col + r + ".align"), "center") << col << r;
        }
        EXPECT_NE((*dump)("盤負荷(照明)", "N" + r + ".align"), "center");
        compared = true;
    }
    EXPECT_TRUE(compared);
}

TEST_F(ExportedProject, EndsOnThePickupViewAndReportsProgress) {
    EXPECT_EQ(ws->marker, Marker::Takeoff);
    EXPECT_EQ(ws->viewMode, ViewMode::Pickup);
    EXPECT_TRUE(ws->look(2).visible);
    EXPECT_FALSE(ws->look(4).visible);
    EXPECT_FALSE(ws->progressVisible);
    EXPECT_TRUE(ws->optionsGroupVisible);
    EXPECT_EQ(ws->typeFilter.text, "負荷種別");
    EXPECT_EQ(ws->takeoffReturn, ReturnFlag::None);
    // The last place sheet left the return flag set, so the pickup order did not move on.
    EXPECT_EQ(ws->orderCaption, captionBefore);

    ASSERT_EQ(ui->steps.size(), 26u);
    for (int i = 0; i <= 24; ++i) {
        EXPECT_EQ(ui->steps[i].done, i);
        EXPECT_EQ(ui->steps[i].total, 24);
        EXPECT_TRUE(ui->steps[i].panelShown);
    }
    EXPECT_EQ(ui->steps.back().done, 0);
    EXPECT_FALSE(ui->steps.back().panelShown);
}

// Sheets written straight from tables: the row rule and cell marks without the summaries.
TEST(WorkbookWriter, RowRuleAndMarksFromTables) {
    TempDir dir;
    Table registry(12, 6), pickup(41, 6), panel(26, 6);
    registry.setRow(0, {"No.", "記号"});
    registry.setRow(1, {"1", "A1"});
    registry.setRow(2, {" ", "ghost"});  // no number: not exported
    registry.setRow(3, {"3", "A3"});
    pickup.setRow(0, {"No."});
    panel.setRow(0, {"No.", "", "", "", "盤"});
    panel.setRow(1, {"", "", "", "", "label only", "", "", "", "", "", "0", "5", "0", "0", "0", "", "0"});
    panel.setRow(2, {" ", "", "", "", " "});  // both key cells empty: not written
    const std::string path = dir / "t.xlsx";
    {
        WorkbookWriter w(path);
        w.fillSheet(1, registry);
        w.fillSheet(2, pickup);
        w.fillSheet(10, panel);
        w.fillSheet(11, panel);
        w.close();
    }
    const WorkbookDump d(path);
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d("登録器具リスト", "B2.value"), "A1");
    EXPECT_FALSE(d.has("登録器具リスト", "B3.value"));
    EXPECT_FALSE(d.has("登録器具リスト", "height.3"));
    EXPECT_EQ(d("登録器具リスト", "B4.value"), "A3");
    EXPECT_EQ(d("拾出表", "A1.value"), "No.");  // an empty take-off: the header row only
    EXPECT_FALSE(d.has("拾出表", "A2.value"));
    EXPECT_EQ(d("盤負荷リスト", "E2.value"), "label only");
    EXPECT_FALSE(d.has("盤負荷リスト", "E3.value"));
    for (const char* blank : {"K2", "M2", "N2", "O2", "P2"})
        EXPECT_EQ(d("盤負荷リスト", std::string(blank) + ".value"), "") << blank;
    EXPECT_EQ(d("盤負荷リスト", "L2.value"), "5");
    EXPECT_EQ(d("盤負荷リスト", "L2.align"), "");
    EXPECT_EQ(d("盤負荷(照明)", "L2.align"), "center");
    EXPECT_EQ(d("盤負荷(照明)", "J2.align"), "center");
    EXPECT_EQ(d("盤負荷リスト", "J2.align"), "justify");
    // Sheets that were never filled are there, empty.
    EXPECT_FALSE(d.has("場所(その他)", "A1.value"));
}

// Texts the file format would read differently or not at all are written so that a program
// reading the file shows them as typed: an underscore that would open an escape "_xHHHH_" is
// itself escaped, also where the closing underscore comes from the escape the library writes
// for a control character or from U+FFFE/U+FFFF, and for the short forms ("_x1F_") that some
// programs read too.
TEST(WorkbookWriter, TextsReadBackAsTyped) {
    struct Case {
        std::string typed;
        std::string stored;  // what the file holds
    };
    const std::vector<Case> cases = {
        {"VL_x0041_", "VL_x005F_x0041_"},
        {"a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF",
         "a_xFFFE_b_xFFFF_"},
        {"_x0041_x0042_", "_x005F_x0041_x005F_x0042_"},  // the closing underscore opens the next
        {"_x005F_", "_x005F_x005F_"},
        {"_x0041\x01", "_x005F_x0041_x0001_"},  // the library writes the control character escaped
        {"_x0041\xEF\xBF\xBE", "_x005F_x0041_xFFFE_"},
        {"_x1F_ _x5F_", "_x005F_x1F_ _x005F_x5F_"},
        {"_x12\x02", "_x005F_x12_x0002_"},
        {"_x12345_", "_x12345_"},   // five digits are no escape
        {"_x0041\t", "_x0041\\t"},  // a tab is written as it is
        {"a\x1b", "a_x001B_"},
        {"_XAB12_", "_XAB12_"},
        {"型_番", "型_番"},
    };
    TempDir dir;
    Table registry(12, int(cases.size()) + 1);
    registry.setRow(0, {"No.", "記号"});
    for (std::size_t i = 0; i < cases.size(); ++i)
        registry.setRow(int(i) + 1, {std::to_string(i + 1), cases[i].typed});
    const std::string path = dir / "t.xlsx";
    {
        WorkbookWriter w(path);
        w.fillSheet(1, registry);
        w.close();
        EXPECT_TRUE(w.cutCells().empty());
    }
    const WorkbookDump d(path);
    ASSERT_EQ(d.status, 0);  // U+FFFE and U+FFFF written as they stand make the sheet unreadable
    const std::string s = "登録器具リスト";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string cell = "B" + std::to_string(i + 2);
        std::string typed = cases[i].typed;
        for (std::size_t at; (at = typed.find('\t')) != std::string::npos;) typed.replace(at, 1, "\\t");
        EXPECT_EQ(d(s, cell + ".value"), cases[i].stored) << i;
        EXPECT_EQ(d(s, cell + ".text"), typed) << i;
        EXPECT_EQ(d(s, cell + ".textShort"), typed) << i;
    }
}

TEST(BuiltWorkbook, SavesAcrossFileSystemsAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string target = dir / "book.xlsx";
    std::string tempPath;
    {
        // /dev/shm is a different file system here, so saving copies beside the target.
        BuiltWorkbook built(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
        tempPath = built.path();
        std::ofstream(built.path()) << "workbook bytes";
        built.saveAs(target);
    }
    EXPECT_FALSE(std::filesystem::exists(tempPath));
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "workbook bytes");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path)) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(BuiltWorkbook, AFailedSaveKeepsTheOldTargetAndSaysWhy) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    for (const std::string& target : {dir / "file/book.xlsx", dir / "missing/book.xlsx", dir.path}) {
        BuiltWorkbook built;
        std::ofstream(built.path()) << "new";
        try {
            built.saveAs(target);
            ADD_FAILURE() << target;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("保存できませんでした"), std::string::npos) << e.what();
        }
    }
    std::ifstream in(dir / "file");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "x");
}

// Saving keeps what the target was: a protected file is refused whoever runs the program,
// a replaced file keeps its permission bits, and a link is written through.
TEST(BuiltWorkbook, SavingRespectsTheTargetsModeAndLinks) {
    TempDir dir;
    const auto content = [](const std::string& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const auto mode = [](const std::string& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_symlink("real/book.xlsx", dir / "link.xlsx");
    const std::string real = dir / "real/book.xlsx";
    // The same folder (renamed into place) and another file system (copied beside the target).
    for (const std::string& from :
         {dir.path, std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "")}) {
        std::ofstream(real) << "old";
        ::chmod(real.c_str(), 0444);
        {
            BuiltWorkbook built(from);
            std::ofstream(built.path()) << "new";
            try {
                built.saveAs(real);
                ADD_FAILURE() << "saved onto a protected file";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), "エクセルファイル「" + real +
                                                     "」を保存できませんでした（アクセスが拒否されました）");
            }
            EXPECT_EQ(content(real), "old");
            EXPECT_EQ(mode(real), 0444u);

            ::chmod(real.c_str(), 0640);
            built.saveAs(dir / "link.xlsx");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xlsx"));
        EXPECT_EQ(content(real), "new");
        EXPECT_EQ(mode(real), 0640u);
        int entries = 0;
        for (auto& e : std::filesystem::directory_iterator(dir / "real")) (void)e, ++entries;
        EXPECT_EQ(entries, 1);
    }
}

// An export killed before it saved leaves its temporary workbook; the next export into that
// folder removes it once nobody has written it for a minute.
TEST(BuiltWorkbook, TheNextExportRemovesWhatAKilledOneLeft) {
    TempDir dir;
    const pid_t pid = fork();
    if (pid == 0) {
        BuiltWorkbook built(dir.path);
        std::ofstream(built.path()) << "half a workbook";
        ::raise(SIGKILL);
    }
    waitpid(pid, nullptr, 0);
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        left.push_back(e.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".vantrel-export-" + std::to_string(pid) + "-")) << left[0];
    const std::string leftover = dir.path + "/" + left[0];
    {
        BuiltWorkbook young(dir.path);
        EXPECT_TRUE(std::filesystem::exists(leftover));
    }
    const timespec twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), twoMinutesAgo, 0), 0);

    BuiltWorkbook next(dir.path);
    left.clear();
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{std::filesystem::path(next.path()).filename().string()});
}

// A small project opened with a recording user, and an old file where the workbook goes.
class SmallExport : public ::testing::Test {
protected:
    void SetUp() override {
        ui.panel = &ws.progressVisible;
        ws.setUi(&ui);
        ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
        std::ofstream(target) << "old";
    }
    std::string targetText() const {
        std::ifstream in(target);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    const std::string target = dir / "out.xlsx";
};

TEST_F(SmallExport, AConversionErrorStopsIt) {
    // A total VA that is not a number stops the panel load list.
    for (int r = 1; r <= ws.takeoffCount; ++r) ws.takeoff.setCell(pk::total_va, r, "abc");
    try {
        mainwindow::exportWorkbook(ws, target);
        ADD_FAILURE() << "exported";
    } catch (const ConversionError& e) {
        // The message names the table and the column, not only their numbers.
        EXPECT_EQ(std::string(e.what()),
                  "種別集計表 行 1, 列 7（合計容量(VA)）: 'abc' は有効な浮動小数点数ではありません");
    }
    EXPECT_EQ(targetText(), "old");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path)) (void)e, ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left beside it
    EXPECT_FALSE(ws.progressVisible);
    EXPECT_EQ(ws.marker, Marker::Takeoff);
    EXPECT_TRUE(ws.look(2).visible);
    EXPECT_EQ(ui.steps.back().done, 0);
}

// A text the workbook cannot hold whole (over the cell limit, or with a NUL) is cut there;
// the export then names each cut cell, and the project keeps the whole text.
TEST_F(SmallExport, TellsWhichCellsItCut) {
    std::string longText;
    for (int i = 0; i < 40000; ++i) longText += "あ";
    ws.takeoff.setCell(pk::remarks, 1, longText);
    ws.takeoff.setCell(pk::fixture_name, 2, std::string("ab\0cd", 5));
    ASSERT_TRUE(mainwindow::exportWorkbook(ws, target));

    ASSERT_FALSE(ui.messages.empty());
    const std::string& m = ui.messages.back();
    EXPECT_NE(m.find("32767 文字"), std::string::npos) << m;
    EXPECT_NE(m.find("拾出表!Y2"), std::string::npos) << m;
    EXPECT_NE(m.find("拾出表!J3"), std::string::npos) << m;
    const WorkbookDump d(target);
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d("拾出表", "Y2.value"), longText.substr(0, 32767 * 3));
    EXPECT_EQ(d("拾出表", "J3.value"), "ab");
    writeProject(ws.doc, dir / "p.kdt");
    Workspace back;
    ASSERT_TRUE(test::startWith(back, dir / "p.kdt"));
    EXPECT_EQ(back.takeoff.cell(pk::remarks, 1), longText);
    EXPECT_EQ(back.takeoff.cell(pk::fixture_name, 2), std::string("ab\0cd", 5));

    // Nothing cut: nothing said.
    ws.takeoff.setCell(pk::remarks, 1, "");
    ws.takeoff.setCell(pk::fixture_name, 2, "cd");
    ui.messages.clear();
    ASSERT_TRUE(mainwindow::exportWorkbook(ws, target));
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_EQ(cutCellsMessage({}), "");
    std::vector<std::string> many;
    for (int r = 2; r < 32; ++r) many.push_back("拾出表!A" + std::to_string(r));
    const std::string listed = cutCellsMessage(many);
    EXPECT_NE(listed.find("拾出表!A21 ほか 10 セル"), std::string::npos) << listed;
}

// Near the cell limit an escaped underscore counts 7 characters where the library checks the
// length: a text whose escaped form fits is written whole, a longer one is cut where it still
// fits and named like any cut cell; the export goes on either way.
TEST_F(SmallExport, EscapesNearTheCellLimit) {
    const std::string seq = "_x0041_";
    struct Case {
        std::string typed;
        std::size_t kept;  // characters the cell keeps
    };
    const std::vector<Case> cases = {
        {seq + std::string(32767 - 13, 'a'), 32767 - 6},  // escaped: exactly 32767
        {seq + std::string(32767 - 12, 'a'), 32767 - 6},  // escaped: one over
        // Cut before its closing underscore, the sequence needs no escape.
        {std::string(32767 - 7, 'a') + seq, 32767 - 1},
        {seq + std::string(40000, 'a'), 32767 - 6},                // over the limit as typed too
        {std::string(200, 'b') + seq + std::string(3, 'c'), 210},  // far from it
    };
    // One entry per case: the small project's entries repeated.
    Table& t = ws.takeoff;
    const int own = ws.takeoffCount;
    t.setRowCount(int(cases.size()) + 35);
    for (int r = own + 1; r <= int(cases.size()); ++r) t.copyRowFrom(r, t, (r - 1) % own + 1);
    ws.takeoffCount = std::max(own, int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) t.setCell(pk::remarks, int(i) + 1, cases[i].typed);
    ASSERT_TRUE(mainwindow::exportWorkbook(ws, target));

    const WorkbookDump d(target);
    ASSERT_EQ(d.status, 0);
    std::string named;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string cell = "Y" + std::to_string(i + 2);
        EXPECT_EQ(d("拾出表", cell + ".text"), cases[i].typed.substr(0, cases[i].kept)) << cell;
        EXPECT_EQ(d("拾出表", cell + ".textShort"), cases[i].typed.substr(0, cases[i].kept)) << cell;
        if (cases[i].kept < cases[i].typed.size()) named += (named.empty() ? "" : "、") + ("拾出表!" + cell);
    }
    // The remarks also reach the panel sheets, named after the take-off's cells.
    ASSERT_FALSE(ui.messages.empty());
    const std::string& m = ui.messages.back();
    EXPECT_NE(m.find("\n" + named + "、盤負荷リスト!"), std::string::npos) << m;
}

// Exporting onto a link in a read-only folder builds the workbook in the linked file's folder,
// as saving does, and replaces the linked file. Root is not stopped by a folder's mode, so
// a root run writes as nobody.
TEST_F(SmallExport, ALinkInAReadOnlyFolderIsWrittenThrough) {
    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_directory(dir / "links");
    std::ofstream(dir / "real/book.xlsx") << "old";
    std::filesystem::create_symlink("../real/book.xlsx", dir / "links/book.xlsx");
    const std::string link = dir / "links/book.xlsx";
    EXPECT_TRUE(std::filesystem::equivalent(
        std::filesystem::path(BuiltWorkbook::besideTarget(link).path()).parent_path(), dir / "real"));

    ::chmod((dir / "links").c_str(), 0555);
    const pid_t pid = fork();
    if (pid == 0) {
        if (::geteuid() == 0) {
            for (const std::string& p : {dir.path, dir / "real", dir / "real/book.xlsx", dir / "links"})
                if (::chown(p.c_str(), 65534, 65534) != 0) ::_exit(3);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        }
        try {
            ::_exit(mainwindow::exportWorkbook(ws, link) ? 0 : 1);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(2);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ::chmod((dir / "links").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const WorkbookDump d(dir / "real/book.xlsx");
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d("拾出表", "M2.value"), "1500");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
}

TEST_F(SmallExport, AProtectedTargetIsRefusedBeforeTheBuild) {
    ::chmod(target.c_str(), 0444);
    ui.steps.clear();
    EXPECT_THROW(mainwindow::exportWorkbook(ws, target), FileError);
    EXPECT_TRUE(ui.steps.empty());  // no sheet was built
    EXPECT_EQ(targetText(), "old");
}

// A disk that fills up while the workbook is written (here: a file size limit): the message
// names the target, in Japanese only, and the old target stays.
TEST_F(SmallExport, AFullDiskNamesTheTarget) {
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    ::testing::internal::CaptureStderr();
    std::string message;
    try {
        mainwindow::exportWorkbook(ws, target);
    } catch (const FileError& e) {
        message = e.what();
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "エクセルファイル「" + target + "」を書き込めませんでした（ファイルが大きすぎます）");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(targetText(), "old");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path)) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Export, NoLeavesEverythingButTheCheckBox) {
    struct NoUi : UiHooks {
        bool confirm(const std::string& text) override {
            asked = text;
            return false;
        }
        std::string asked;
    } ui;
    TempDir dir;
    Workspace ws;
    ws.setUi(&ui);
    ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    const auto pickupBefore = ws.takeoff.row(1);
    const std::string division = ws.divisionFilter.text, caption = ws.orderCaption;
    EXPECT_FALSE(mainwindow::exportWorkbook(ws, dir / "out.xlsx"));
    EXPECT_EQ(ui.asked, "エクセル変換しますか？");
    EXPECT_FALSE(ws.optionsGroupVisible);
    EXPECT_EQ(ws.divisionFilter.text, division);
    EXPECT_EQ(ws.orderCaption, caption);
    EXPECT_EQ(ws.takeoff.row(1), pickupBefore);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xlsx"));
}

}  // namespace
}  // namespace vantrel
