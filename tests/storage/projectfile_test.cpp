// The project file reader and the two writers.
#include "storage/projectfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "model/errors.h"
#include "storage/encoding.h"
#include "storage_support.h"
#include "window/views.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

using Row = std::vector<std::string>;

// Builds a pickup row of pk::COLUMNS empty strings and fills only the listed column indexes, so
// any column not named stays "" (not " "); a column named twice keeps its last text.
Row pickupRow(std::initializer_list<std::pair<int, const char*>> cells) {
    Row row(pk::COLUMNS);
    for (const auto& [col, text] : cells) row[col] = text;
    return row;
}

// The project of tests/data/storage/tiny.kdt: quoted texts, a doubled quote, empty cells,
// a list item with a comma and a space, an empty list item and an empty list.
void fillTiny(Workspace& ws) {
    // Row 0 of each table takes the headers from writeHeaders; the data rows are 1..registryCount
    // and 1..takeoffCount, and the table sizes (8 and 36) are what the golden file records.
    Table& reg = ws.registryTable;
    Table& pick = ws.takeoff;
    reg.setRowCount(8);
    pick.setRowCount(36);
    writeHeaders(reg, pick);
    reg.setRow(1,
               {"1", "A1", "LED 40形", "X-1", "ヤマブキ照明", "1000", "40", "90", "60", "600", "照明", ""});
    // This registry row carries a name with a comma and a space, a model number with embedded
    // quotes and an empty maker, all of which the writer has to quote or escape.
    reg.setRow(2, {"2", "B1", "コンセント, 2口", "器具\"特\"", "", "820", "150", "100", "60", "492",
                   "ｺﾝｾﾝﾄ(FCU,OA以外)", ""});
    // clang-format off
    pick.setRow(1, pickupRow({{0, "1"},           {1, "1F"},          {2, "事務室"},     {3, "101"},
                              {4, "R-S相"},       {5, "照明"},        {6, "100"},        {7, "L-1"},
                              {8, "A1"},          {9, "LED 40形"},    {10, "X-1"},       {11, "ヤマブキ照明"},
                              {12, "3"},          {13, "1000"},       {14, "40"},        {15, "90"},
                              {16, "60"},         {17, "600"},        {18, "1800"},      {19, "133"},
                              {20, "Tr-1 (1φ3W)"}, {21, "0"},          {22, "0"},         {23, "0"},
                              {24, "2026/04/06"}, {26, "1"},          {29, "事務室 照明"}, {31, "備考 あり"},
                              {40, "1"}}));
    // clang-format on
    ws.registryCount = 2;
    // Only pickup row 1 is data; rows 2..35 stay blank and are not written.
    ws.takeoffCount = 1;
    // The second panel item holds a comma and a space, so the list line must quote it to read back
    // as one item.
    ws.panelList = {"L-1", "盤, 予備"};
    ws.trList = {"Tr-1 (1φ3W)"};
    // The empty last place item and the empty division list check that empty list items and empty
    // lists survive the layout.
    ws.placeList = {"事務室", ""};
    ws.divisionList = {};
}

// loadProject takes the path from ws.fileName, so the name has to be set before the call.
void load(Workspace& ws, const fs::path& file) {
    ws.fileName = file.string();
    mainwindow::loadProject(ws);
}

// Rows 0..count as written, with every empty cell as the reader gives it back (" ").
std::vector<Row> asLoaded(const Table& t, int count) {
    // The range is inclusive, so with count 2 this yields three rows: the header row 0 plus data
    // rows 1 and 2.
    std::vector<Row> rows;
    for (int r = 0; r <= count; ++r) {
        Row row = t.row(r);
        for (auto& cell : row)
            if (cell.empty()) cell = " ";
        rows.push_back(row);
    }
    return rows;
}

// Same inclusive range as asLoaded, but with cells untouched, for the side that was actually read
// from disk.
std::vector<Row> rows(const Table& t, int count) {
    std::vector<Row> out;
    for (int r = 0; r <= count; ++r) out.push_back(t.row(r));
    return out;
}

}  // namespace

// The golden file is compared as raw bytes, so encoding, quoting, separators and CRLF breaks are
// all pinned at once.
TEST(ProjectWriter, WritesTheLayoutByteForByte) {
    StartedWorkspace s;
    fillTiny(s.ws);
    const std::string golden = readBytes(dataPath("tiny.kdt"));
    EXPECT_EQ(projectFileBytes(s.ws.doc, false), golden);

    // The standard-file writer: count 0 and the pickup header row only, whatever takeoffCount is.
    std::string standard = golden;
    // The first pickup data row begins right after a CRLF with "1,1F,"; erasing from that CRLF up
    // to the next one removes the line together with its leading break, and the search starts at
    // at + 2 to step past the line's own CRLF.
    const std::string pickupRow1 = "\r\n1,1F,";
    const std::size_t at = standard.find(pickupRow1);
    ASSERT_NE(at, std::string::npos);
    standard.erase(at, standard.find("\r\n", at + 2) - at);
    // The registry count line is 2, so the first "\r\n1\r\nNo.," is the pickup count of 1 just
    // before the pickup header; its 5 bytes "\r\n1\r\n" become "\r\n0\r\n".
    const std::size_t countLine = standard.find("\r\n1\r\nNo.,");
    standard.replace(countLine, 5, "\r\n0\r\n");
    EXPECT_EQ(projectFileBytes(s.ws.doc, true), standard);
}

TEST(ProjectReader, ReadsTheLayoutAndSizesTheTables) {
    StartedWorkspace s;
    Workspace& ws = s.ws;
    // Set beforehand so the check below shows that a successful load clears it.
    ws.modified = true;
    load(ws, dataPath("tiny.kdt"));
    EXPECT_EQ(ws.registryCount, 2);
    EXPECT_EQ(ws.takeoffCount, 1);
    EXPECT_EQ(ws.registryTable.rowCount(), 8);
    EXPECT_EQ(ws.takeoff.rowCount(), 36);
    EXPECT_EQ(ws.registryTable.cell(reg::model_no, 2), "器具\"特\"");
    // An empty cell in the file comes back as a single space, whereas an empty list item below
    // stays "".
    EXPECT_EQ(ws.registryTable.cell(reg::maker, 2), " ");
    EXPECT_EQ(ws.registryTable.cell(reg::load_type, 2), "ｺﾝｾﾝﾄ(FCU,OA以外)");
    EXPECT_EQ(ws.takeoff.cell(pk::tr_type, 1), "Tr-1 (1φ3W)");
    EXPECT_EQ(ws.takeoff.cell(pk::remarks, 1), "備考 あり");
    EXPECT_EQ(ws.takeoff.cell(pk::delivery_date, 1), " ");
    EXPECT_EQ(ws.panelList, (Row{"L-1", "盤, 予備"}));
    EXPECT_EQ(ws.placeList, (Row{"事務室", ""}));
    EXPECT_TRUE(ws.divisionList.empty());
    EXPECT_FALSE(ws.modified);
    // The follow-up steps ran: registry view closed, pickup order moved on one step.
    EXPECT_EQ(ws.registryButtonCaption, "器具登録");
    EXPECT_EQ(ws.orderCaption, kOrderInput);
    EXPECT_EQ(ws.symbolList, (Row{"A1", "B1"}));
}

TEST(ProjectReader, SaveAndReopenGiveTheSameRowsCountersAndLists) {
    TempDir dir;
    StartedWorkspace a;
    fillTiny(a.ws);
    // Row 2 puts the comma-bearing panel item into a table cell and already holds " " in column
    // 27, so both the quoting of cells and the space convention are round-tripped.
    a.ws.takeoff.setRow(2, pickupRow({{0, "2"},
                                      {1, "2F"},
                                      {2, "事務室"},
                                      {3, "201"},
                                      {4, "S-T相"},
                                      {7, "盤, 予備"},
                                      {8, "B1"},
                                      {12, "2"},
                                      {20, "Tr-1 (1φ3W)"},
                                      {21, "0"},
                                      {22, "1"},
                                      {23, "0"},
                                      {26, "2"},
                                      {27, " "},
                                      {40, "2"}}));
    a.ws.takeoffCount = 2;
    a.ws.divisionList = {"1F", "2F"};
    // Written to disk and read by a separate workspace, so nothing can leak between the two except
    // the file.
    writeProject(a.ws.doc, (dir / "p.kdt").string());

    StartedWorkspace b;
    load(b.ws, dir / "p.kdt");
    EXPECT_EQ(b.ws.registryCount, 2);
    EXPECT_EQ(b.ws.takeoffCount, 2);
    // The expected side goes through asLoaded because every empty cell written by a comes back as
    // " ".
    EXPECT_EQ(rows(b.ws.registryTable, 2), asLoaded(a.ws.registryTable, 2));
    EXPECT_EQ(rows(b.ws.takeoff, 2), asLoaded(a.ws.takeoff, 2));
    EXPECT_EQ(b.ws.panelList, a.ws.panelList);
    EXPECT_EQ(b.ws.trList, a.ws.trList);
    EXPECT_EQ(b.ws.placeList, a.ws.placeList);
    EXPECT_EQ(b.ws.divisionList, a.ws.divisionList);
    // Loaded empty cells are saved as a quoted space and come back the same.
    EXPECT_EQ(projectFileBytes(b.ws.doc, false).find(",,"), std::string::npos);
}

TEST(ProjectReader, NewDataLeavesNoRowsOfThePreviousProject) {
    StartedWorkspace s;
    // The sample has more than 50 pickup rows, so a reader that only overwrote rows 1..count would
    // leave its rows behind.
    load(s.ws, sourcePath("examples/sample.kdt"));
    ASSERT_GT(s.ws.takeoffCount, 50);
    load(s.ws, dataPath("tiny.kdt"));
    EXPECT_EQ(s.ws.takeoff.rowCount(), 36);
    EXPECT_EQ(s.ws.registryTable.rowCount(), 8);
    // Everything past the new counts must be blank: pickup rows 2..35 and registry rows 3..7.
    for (int r = 2; r < 36; ++r) EXPECT_EQ(s.ws.takeoff.row(r), Row(pk::COLUMNS)) << r;
    for (int r = 3; r < 8; ++r) EXPECT_EQ(s.ws.registryTable.row(r), Row(reg::COLUMNS)) << r;
}

TEST(ProjectReader, NoPickupRowsMeansCountZeroAndTheHeaderLineOnly) {
    TempDir dir;
    StartedWorkspace a;
    fillTiny(a.ws);
    // With count 0 the writer still emits the count line and the header, with no data line between
    // them and the panel list.
    a.ws.takeoffCount = 0;
    const std::string bytes = projectFileBytes(a.ws.doc, false);
    EXPECT_NE(bytes.find(encodeCp932("\r\n0\r\nNo.,区分").value()), std::string::npos);
    writeProject(a.ws.doc, (dir / "empty.kdt").string());
    StartedWorkspace b;
    load(b.ws, dir / "empty.kdt");
    EXPECT_EQ(b.ws.takeoffCount, 0);
    // The loaded pickup table has 35 rows when the count is 0, against 36 for count 1 in tiny.kdt.
    EXPECT_EQ(b.ws.takeoff.rowCount(), 35);
    EXPECT_EQ(b.ws.takeoff.row(1), Row(pk::COLUMNS));
    EXPECT_EQ(b.ws.panelList, a.ws.panelList);  // the lists follow the single header line
}

TEST(ProjectReader, HeaderWriterKeepsWhatTheFileHeldBeyondItsColumns) {
    TempDir dir;
    std::string bytes = readBytes(dataPath("tiny.kdt"));
    // The pickup header from column 27 on: 27 and 29 to 31 hold text, while 28 and the nine fields
    // 32..40 are empty.
    const std::string header = "ﾘﾓｺﾝ名称,,回路名称,*,備　考,,,,,,,,,";
    const std::size_t at = bytes.find(encodeCp932(header).value());
    ASSERT_NE(at, std::string::npos);
    // The replacement fills column 28, puts X in column 31, a..h in 32..39 and a text in 40, so
    // columns the writer names can be told apart from ones taken from the file.
    bytes.replace(at, encodeCp932(header)->size(),
                  encodeCp932("ﾘﾓｺﾝ名称,予備,回路名称,*,X,a,b,c,d,e,f,g,h,番号").value());
    // The first "No.," is the registry header; after loading it is "No." again, because that
    // header comes from the program, not from the file.
    bytes.replace(bytes.find("No.,"), 4, "Nr,");  // a header the writer owns
    writeBytes(dir / "h.kdt", bytes);
    StartedWorkspace s;
    load(s.ws, dir / "h.kdt");
    const Table& t = s.ws.takeoff;
    // Column 28 and columns 32..40 keep the file's text, while column 31 keeps its own header
    // rather than "X".
    EXPECT_EQ(t.cell(28, 0), "予備");
    EXPECT_EQ(t.cell(31, 0), "備　考");
    EXPECT_EQ(t.cell(32, 0), "a");
    EXPECT_EQ(t.cell(39, 0), "h");
    EXPECT_EQ(t.cell(40, 0), "番号");
    EXPECT_EQ(s.ws.registryTable.cell(0, 0), "No.");
}

TEST(ProjectReader, DamagedFileChangesNothingAndNamesTheLine) {
    const std::string tiny = readBytes(dataPath("tiny.kdt"));
    // Replaces the text of the given 1-based line and leaves its CRLF in place; firstLines instead
    // keeps the first n lines with their breaks.
    auto withLine = [&](int line, const std::string& text) {  // 1-based line replaced
        std::string b = tiny;
        std::size_t at = 0;
        for (int i = 1; i < line; ++i) at = b.find("\r\n", at) + 2;
        b.replace(at, b.find("\r\n", at) - at, text);
        return b;
    };
    auto firstLines = [&](int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i) at = tiny.find("\r\n", at) + 2;
        return tiny.substr(0, at);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"first line not an integer", withLine(1, "abc"), "の 1 行目", "「abc」"},
        {"empty file", "", "の 1 行目", "終わって"},
        {"negative registry count", withLine(2, "-1"), "の 2 行目", "負の数"},
        {"registry count past the end", withLine(2, "2147483647"), "の 2 行目", "後に続く行は 15 行"},
        {"pickup count not an integer", withLine(6, "1.5"), "の 6 行目", "整数(拾出表の行数)"},
        {"pickup count past the end", withLine(6, "2147483647"), "の 6 行目", "後に続く行は 11 行"},
        {"pickup count skews the layout", withLine(6, "2"), "の 10 行目", "「L-1」"},
        {"list count past the end", firstLines(15), "の 14 行目", "場所リストの項目数"},
        {"file ends before the division list", firstLines(16), "の 17 行目", "終わって"},
        {"undecodable bytes", withLine(7, "\x85\x40"), "の 7 行目", "読めない"},
        // Control bytes from the file are shown escaped: a NUL does not end the message.
        {"NUL in a quoted text", withLine(1, std::string("\"a\0b\" 1", 7)), "の 1 行目",
         "「\"a\\x00b\" 1」でした"},
        {"escape sequence", withLine(2, "\x1b[2J9"), "の 2 行目", "「\\x1b[2J9」でした"},
    };
    TempDir dir;
    StartedWorkspace s;
    // A real project is loaded first and marked modified, so every failed load must leave both its
    // contents and the flag as they were.
    load(s.ws, sourcePath("examples/sample.kdt"));
    s.ws.modified = true;
    const Snapshot before(s.ws);
    for (const Case& c : cases) {
        writeBytes(dir / "bad.kdt", c.bytes);
        try {
            load(s.ws, dir / "bad.kdt");
            ADD_FAILURE() << "read: " << c.what;
        } catch (const FileError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("bad.kdt"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.line), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.says), std::string::npos) << c.what << ": " << m;
        }
        // Snapshot compares the whole workspace, so a reader that filled tables before reaching
        // the bad line would fail here.
        EXPECT_TRUE(Snapshot(s.ws) == before) << c.what;
        EXPECT_TRUE(s.ws.modified) << c.what;
    }
}

// A large file that is no project is refused at its first bad line, before the rest of it
// is decoded: the undecodable bytes far down are never reached.
TEST(ProjectReader, ALargeFileIsRefusedAtItsFirstBadLine) {
    std::string lines;
    while (lines.size() < 300000) lines += "garbage line " + std::to_string(lines.size()) + "\r\n";
    // Prefixes the UTF-16 little-endian byte order mark and widens each ASCII byte with a zero
    // high byte.
    auto utf16le = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) out += {c, '\0'};
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // In the UTF-16 case the trailing bytes form 0xDC00, a low surrogate with no high surrogate
    // before it; in the UTF-8 case a 0xFF byte follows the UTF-8 byte order mark.
    const Case cases[] = {
        {"code page 932", lines + "\x85\x40\r\n",
         "の 1 行目: 整数(器具登録表の全行数)が必要ですが「garbage line 0」でした"},
        {"UTF-8", "\xEF\xBB\xBF" + lines + "\xFF\r\n",
         "の 1 行目: 整数(器具登録表の全行数)が必要ですが「garbage line 0」でした"},
        {"UTF-16", utf16le(lines) + std::string("\x00\xDC", 2),
         "の 1 行目: 整数(器具登録表の全行数)が必要ですが「garbage line 0」でした"},
        {"second line", "7\r\n" + lines + "\x85\x40",
         "の 2 行目: 整数(器具登録の行数)が必要ですが「garbage line 0」でした"},
        {"one long line", std::string(200000, 'x') + "\r\n\x85\x40",
         "の 1 行目: "
         "整数(器具登録表の全行数)が必要ですが「xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…」でした"},
    };
    TempDir dir;
    StartedWorkspace s;
    for (const Case& c : cases) {
        writeBytes(dir / "big.kdt", c.bytes);
        try {
            load(s.ws, dir / "big.kdt");
            ADD_FAILURE() << "read: " << c.what;
        } catch (const FileError& e) {
            // The whole message is compared, so its prefix with the file name and its suffix must
            // match exactly.
            EXPECT_EQ(std::string(e.what()), "ファイル「" + (dir / "big.kdt").string() + "」" + c.says)
                << c.what;
        }
    }
}

TEST(ProjectReader, MissingFileIsReportedAndChangesNothing) {
    StartedWorkspace s;
    load(s.ws, dataPath("tiny.kdt"));
    // A file that cannot be opened must leave the previously loaded project untouched.
    const Snapshot before(s.ws);
    try {
        load(s.ws, "/nonexistent-folder/none.kdt");
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("ファイル「/nonexistent-folder/none.kdt」を開けません: "),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(Snapshot(s.ws) == before);
}

TEST(ProjectWriter, TextCodePage932CannotHoldIsWrittenAsUtf8WithItsMark) {
    TempDir dir;
    StartedWorkspace a;
    fillTiny(a.ws);
    // Text that code page 932 can hold is written without a byte order mark.
    EXPECT_NE(projectFileBytes(a.ws.doc, false).substr(0, 3), "\xEF\xBB\xBF");  // ordinary files have no mark
    // The first character of the new name and the emoji both lie outside code page 932, which
    // makes the whole file UTF-8 with a byte order mark.
    a.ws.registryTable.setCell(reg::fixture_name, 1, "𠮷野 ダウンライト");
    a.ws.placeList.push_back("会議室😀");
    const std::string bytes = projectFileBytes(a.ws.doc, false);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("\"𠮷野 ダウンライト\""), std::string::npos);
    writeProject(a.ws.doc, (dir / "u.kdt").string());
    StartedWorkspace b;
    load(b.ws, dir / "u.kdt");
    EXPECT_EQ(b.ws.registryTable.cell(reg::fixture_name, 1), "𠮷野 ダウンライト");
    EXPECT_EQ(b.ws.placeList.back(), "会議室😀");
}

// A project of several megabytes is written piece by piece; whether it is code page 932 or
// UTF-8 is settled for the whole file, also when the only text that needs UTF-8 comes last.
TEST(ProjectWriter, ALargeProjectIsWrittenWholeInOneEncoding) {
    TempDir dir;
    StartedWorkspace a;
    fillTiny(a.ws);
    constexpr int kRows = 20000;
    // Sized as the reader sizes the pickup table: the count plus 35.
    a.ws.takeoff.setRowCount(kRows + 35);
    for (int r = 2; r <= kRows; ++r) {
        // Each row copies row 1 and then gets its own remark, so the last row read back proves the
        // file was complete.
        a.ws.takeoff.copyRowFrom(r, a.ws.takeoff, 1);
        a.ws.takeoff.setCell(pk::remarks, r, "備考 " + std::to_string(r));
    }
    a.ws.takeoffCount = kRows;
    for (const bool utf8 : {false, true}) {
        // The second pass makes the division list, which is written last, the only text that needs
        // UTF-8, so the encoding must be settled before the first bytes go out.
        if (utf8) a.ws.divisionList = {"区分😀"};
        const std::string bytes = projectFileBytes(a.ws.doc, false);
        // The file must be over 3 MiB.
        ASSERT_GT(bytes.size(), 3u << 20);
        EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), utf8);
        writeProject(a.ws.doc, (dir / "big.kdt").string());
        // The file on disk must equal the bytes built in memory, whichever encoding was chosen.
        EXPECT_EQ(readBytes(dir / "big.kdt"), bytes);
        StartedWorkspace b;
        load(b.ws, dir / "big.kdt");
        ASSERT_EQ(b.ws.takeoffCount, kRows);
        EXPECT_EQ(b.ws.takeoff.cell(pk::remarks, kRows), "備考 " + std::to_string(kRows));
        EXPECT_EQ(b.ws.takeoff.cell(pk::place, kRows), "事務室");
        EXPECT_EQ(b.ws.divisionList, a.ws.divisionList);
    }
}

TEST(ProjectWriter, LineBreaksInsideTextDoNotBreakTheLayout) {
    TempDir dir;
    StartedWorkspace a;
    fillTiny(a.ws);
    // Each CR and LF inside a text becomes one space, so "X-1\r\nrev.2" reads back with two spaces
    // and "L-1\n" with one trailing space.
    a.ws.registryTable.setCell(reg::model_no, 1, "X-1\r\nrev.2");
    a.ws.panelList[0] = "L-1\n";
    writeProject(a.ws.doc, (dir / "n.kdt").string());
    StartedWorkspace b;
    load(b.ws, dir / "n.kdt");
    EXPECT_EQ(b.ws.registryTable.cell(reg::model_no, 1), "X-1  rev.2");
    EXPECT_EQ(b.ws.panelList, (Row{"L-1 ", "盤, 予備"}));
    // The pickup count still reads 1, so no break inside a text shifted the lines that follow.
    EXPECT_EQ(b.ws.takeoffCount, 1);
}

TEST(ProjectWriter, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    StartedWorkspace s;
    fillTiny(s.ws);
    auto expectFails = [&](const fs::path& target, const char* what) {
        try {
            writeProject(s.ws.doc, target.string());
            ADD_FAILURE() << "wrote: " << what;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("ファイル「" + target.string() + "」に書き込めません: "),
                      std::string::npos)
                << e.what();
        }
    };
    // A missing folder must not be created by the writer.
    expectFails(dir / "missing" / "p.kdt", "missing folder");
    EXPECT_FALSE(fs::exists(dir / "missing"));

    fs::create_directory(dir / "taken.kdt");
    expectFails(dir / "taken.kdt", "target is a folder");
    EXPECT_TRUE(fs::is_directory(dir / "taken.kdt"));

    // The disk fills up halfway through: the old file stays whole.
    writeBytes(dir / "old.kdt", "old contents");
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that going past the size limit makes the write fail with an error
    // instead of ending the process; the limit and the handler are restored right after.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    expectFails(dir / "old.kdt", "file size limit");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readBytes(dir / "old.kdt"), "old contents");

    // Root can write into a read-only folder, so this case only runs for other users.
    if (geteuid() != 0) {  // permissions do not stop root
        fs::create_directory(dir / "ro");
        writeBytes(dir / "ro" / "p.kdt", "old contents");
        // Read and execute only: the existing file can still be read, but nothing new can be
        // created in the folder.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        expectFails(dir / "ro" / "p.kdt", "read-only folder");
        fs::permissions(dir / "ro", fs::perms::owner_all);
        EXPECT_EQ(readBytes(dir / "ro" / "p.kdt"), "old contents");
        fs::remove_all(dir / "ro");
    }

    // Only old.kdt and the folder taken.kdt may remain, since "ro" has been removed and no failed
    // write may leave a temporary file.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Row{"old.kdt", "taken.kdt"}));  // no temporary file stays behind
}

TEST(ProjectWriter, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempDir dir;
    const fs::path target = dir / "p.kdt";
    writeBytes(target, "old");
    // Mode 0640, which the replaced file must keep.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    StartedWorkspace s;
    fillTiny(s.ws);
    // writeStandard writes the same bytes as projectFileBytes with the standard flag set.
    writeStandard(s.ws.doc, target.string());
    EXPECT_EQ(readBytes(target), projectFileBytes(s.ws.doc, true));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SaveDialog, AppendsKdtUnlessTheNameEndsInIt) {
    // The ending is checked case-sensitively and only on the whole name as given, so "a.KDT" gains
    // ".kdt", "akdt" is left as it is, and a folder named "dir.kdt" does not count.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "a.kdt"},
        {"a.kdt", "a.kdt"},
        {"a.KDT", "a.KDT.kdt"},
        {"akdt", "akdt"},
        {"dir.kdt/a", "dir.kdt/a.kdt"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(withKdtExtension(in), out) << in;
}
