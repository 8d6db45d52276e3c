// Reading price lists: workbooks through the library, text files by their encoding, and the
// files a reader must refuse without taking the program's memory or time.
#include "catalog/sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

#include "catalog/workbook.h"
#include "files.h"
#include "model/errors.h"
#include "storage/encoding.h"

using namespace vantrel;
using namespace vantrel::catalog;
using namespace vantrel::catalogtest;

namespace {

// Returns the message of the FileError that f throws, or (no error); exceptions of other types
// reach the test itself.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FileError& e) {
        return e.what();
    }
    return "(no error)";
}

// Resets the peak of resident memory and returns it after `f`: what `f` took at most.
long peakKiBDuring(const std::function<void()>& f) {
    // Reads VmHWM, the peak resident size in kB, from the Linux status file; std::stol skips the
    // spaces after the colon and stops at the kB unit, and a missing line gives 0.
    auto hwm = [] {
        std::ifstream s("/proc/self/status");
        std::string line;
        while (std::getline(s, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return 0L;
    };
    auto rss = [] {
        std::ifstream s("/proc/self/status");
        std::string line;
        while (std::getline(s, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0L;
    };
    // The temporary stream is written and closed within this statement; writing 5 to clear_refs
    // resets the peak to the current resident size, so the VmHWM read after f covers f alone.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = rss();
    f();
    // Peak during f minus the resident size before it: the kB that f added at its highest.
    return hwm() - before;
}

}  // namespace

TEST(WorkbookReader, XlsxCellsOfEveryKindFromTheChosenSheet) {
    // The first sheet is a decoy; the second has a header row, a row with a number, date and
    // formula, an empty row, and a row of half-width kana, a circled digit, a fraction, a blank
    // and a string formula.
    const std::string path =
        makeXlsx("kinds.xlsx",
                 {{"表紙", {{std::string("表紙のみ")}}},
                  {"価格表",
                   {{std::string("記号"), std::string("定価"), std::string("発売日"), std::string("合計")},
                    {std::string("A1"), 12500.0, Date{2024, 1, 15}, Formula{"=B2*2", 25000}},
                    {},
                    {std::string("ｺﾝｾﾝﾄ①～"), 0.85, std::monostate{}, Formula{"=\"x\"&\"y\"", 0}}}}});
    // Both options pick the second sheet, by index 1 and by name with index 0, so a given name
    // takes precedence over the index.
    for (const ReadOptions& o :
         {ReadOptions{1, "", TextEncoding::Auto}, ReadOptions{0, "価格表", TextEncoding::Auto}}) {
        const SheetFile f = readSheetFile(path, o);
        EXPECT_EQ(f.format, SourceFormat::Xlsx);
        EXPECT_EQ(f.sheetNames, (std::vector<std::string>{"表紙", "価格表"}));
        EXPECT_EQ(f.sheetIndex, 1);
        const Sheet& s = f.sheet;
        ASSERT_EQ(s.rowCount(), 4);
        EXPECT_EQ(s.at(0, 1).text, "定価");
        EXPECT_EQ(s.at(1, 1).kind, CellKind::Number);
        // A whole double is shown without decimals: 12500.0 becomes 12500.
        EXPECT_EQ(s.at(1, 1).text, "12500");
        EXPECT_EQ(s.at(1, 2).kind, CellKind::Date);
        EXPECT_EQ(s.at(1, 2).text, "2024-01-15");
        EXPECT_TRUE(s.at(1, 3).formula);
        // A formula cell keeps its flag and shows the value cached in the file, 25000, not the
        // formula text.
        EXPECT_EQ(s.at(1, 3).text, "25000");
        // The empty row stays as a row of no cells, so later rows keep their numbers.
        EXPECT_TRUE(s.rows[2].empty());
        EXPECT_EQ(s.at(3, 0).text, "ｺﾝｾﾝﾄ①～");
        EXPECT_EQ(s.at(3, 1).text, "0.85");
        EXPECT_EQ(s.at(3, 2).kind, CellKind::Empty);
    }
    EXPECT_NE(errorOf([&] {
                  readSheetFile(path, {0, "在庫", TextEncoding::Auto});
              }).find("シート「在庫」がありません（シート: 表紙、価格表）"),
              std::string::npos);
    // Two sheets leave index 5 out of range; the message counts sheets from one and so names the
    // sixth.
    EXPECT_NE(errorOf([&] {
                  readSheetFile(path, {5, "", TextEncoding::Auto});
              }).find("6 番目のシートがありません"),
              std::string::npos);
}

// The library reads a row that the file repeats (identical neighbouring rows) once; such a
// row would be the same fixture twice, which the import takes once anyway.
TEST(WorkbookReader, OdsTextNumbersAndDates) {
    // A header row, a row whose date cell has the attribute 2024-03-09 but shows 2024/3/9, and one
    // row marked as repeated twice.
    const std::string rows = "<table:table-row>" + odsText("記号") + odsText("定価") + odsText("日付") +
                             "</table:table-row>" + "<table:table-row>" + odsText("A1") + odsNumber("12500") +
                             "<table:table-cell office:value-type=\"date\" "
                             "office:date-value=\"2024-03-09\"><text:p>2024/3/9</text:p>"
                             "</table:table-cell></table:table-row>"
                             "<table:table-row table:number-rows-repeated=\"2\">" +
                             odsText("B2") + odsNumber("0.5") + "</table:table-row>";
    const std::string path = tempPath("prices.ods");
    writeAll(path, odsBytes(rows));
    const SheetFile f = readSheetFile(path);
    EXPECT_EQ(f.format, SourceFormat::Ods);
    EXPECT_EQ(f.sheetNames, std::vector<std::string>{"価格表"});
    const Sheet& s = f.sheet;
    ASSERT_GE(s.rowCount(), 3);
    EXPECT_EQ(s.at(1, 1).text, "12500");
    EXPECT_EQ(s.at(1, 2).kind, CellKind::Date);
    // The date comes from the date-value attribute, not from the shown text.
    EXPECT_EQ(s.at(1, 2).text, "2024-03-09");
    EXPECT_EQ(s.at(2, 0).text, "B2");
    EXPECT_EQ(s.at(2, 1).text, "0.5");
}

// Excel's "Unicode text" export: UTF-16 little-endian with its mark.
static std::string utf16le(const std::string& utf8) {
    // Starts with the little-endian mark FF FE, then decodes each UTF-8 sequence and writes its
    // code point as 16-bit units, low byte first.
    std::string out = "\xFF\xFE";
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length, so the input must be valid UTF-8. For 記, E8 A8 98:
        // len 3, v = 0x08, then 0x228, then 0x8A18, written as 18 8A.
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k)
            v = (v << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(len);
        auto unit = [&](char32_t u) {
            out += char(u & 0xFF);
            out += char(u >> 8);
        };
        // Code points past 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
        // D83D and DE00.
        if (v >= 0x10000) {
            unit(0xD800 + ((v - 0x10000) >> 10));
            unit(0xDC00 + ((v - 0x10000) & 0x3FF));
        } else {
            unit(v);
        }
    }
    return out;
}

TEST(TextReader, EncodingsSeparatorsAndQuotes) {
    // CRLF line ends, quotes doubled inside a quoted field, a comma and a newline inside quotes,
    // and the non-ASCII ① and ～.
    const std::string text =
        "記号,品名,定価\r\nA1,\"ダウンライト \"\"丸形\"\"\",\"1,250\"\r\nB①,\"二行\n目\",～\r\n";
    const std::string cp932 = *encodeCp932(text);
    // Auto must find UTF-8 with or without its mark, and CP932; a UTF-16 mark wins over an asked
    // CP932, and bom reports whether a mark was there.
    struct Case {
        std::string bytes;
        TextEncoding asked, used;
        bool bom;
    } cases[] = {
        {text, TextEncoding::Auto, TextEncoding::Utf8, false},
        {std::string(kUtf8Bom) + text, TextEncoding::Auto, TextEncoding::Utf8, true},
        {cp932, TextEncoding::Auto, TextEncoding::Cp932, false},
        {cp932, TextEncoding::Cp932, TextEncoding::Cp932, false},
        {utf16le(text), TextEncoding::Cp932, TextEncoding::Utf16, true},
    };
    for (const Case& c : cases) {
        const SheetFile f = readTextSheet(c.bytes, "p.csv", c.asked);
        EXPECT_EQ(f.encoding, c.used);
        EXPECT_EQ(f.bom, c.bom);
        EXPECT_EQ(f.separator, ',');
        // Three rows: the newline inside quotes does not end a row, and CRLF is one line end.
        ASSERT_EQ(f.sheet.rowCount(), 3);
        EXPECT_EQ(f.sheet.at(1, 1).text, "ダウンライト \"丸形\"");
        EXPECT_EQ(f.sheet.at(1, 2).text, "1,250");
        EXPECT_EQ(f.sheet.at(2, 0).text, "B①");
        EXPECT_EQ(f.sheet.at(2, 1).text, "二行\n目");
        EXPECT_EQ(f.sheet.at(2, 2).text, "～");
    }
    // Tab becomes the separator although a later field holds a comma; the closing newline adds no
    // row, leaving four: header, A1, the blank line and B2.
    const SheetFile tab = readTextSheet("記号\t定価\nA1\t\t\n\nB2\t5, 6\n", "p.txt", TextEncoding::Auto);
    EXPECT_EQ(tab.separator, '\t');
    ASSERT_EQ(tab.sheet.rowCount(), 4);
    EXPECT_EQ(tab.sheet.rows[1].size(), 1u);  // trailing empty cells dropped
    EXPECT_TRUE(tab.sheet.rows[2].empty());   // an empty line keeps its row number
    EXPECT_EQ(tab.sheet.at(3, 1).text, "5, 6");
}

TEST(TextReader, RefusedTextNamesTheLine) {
    const std::string cp932 = *encodeCp932("記号,定価\nA1,100\nB2,ダウンライト\n");
    struct Case {
        std::string bytes;
        TextEncoding asked;
        std::string expected;
    } cases[] = {
        {cp932, TextEncoding::Utf8, "の 1 行目を UTF-8 として読めません"},
        {"a,b\n\"x,\"\"y\n", TextEncoding::Auto, "の 2 行目の引用符 \" が閉じていません"},
        {"a,b\nc\x81\x20", TextEncoding::Auto, "の 2 行目を シフトJIS (コードページ932) として読めません"},
        {std::string("a,b\n\0c", 6), TextEncoding::Auto, "NUL 文字"},
    };
    // Each message names the failing line: an unclosed quote by the line where it opens, an
    // undecodable line under Auto by the encoding tried; the NUL case is built with the explicit
    // length 6 so its zero byte is kept.
    for (const Case& c : cases)
        EXPECT_NE(errorOf([&] { readTextSheet(c.bytes, "p.csv", c.asked); }).find(c.expected),
                  std::string::npos)
            << c.expected;
    // Empty input is no error but a sheet of no rows.
    EXPECT_EQ(readTextSheet("", "empty.csv", TextEncoding::Auto).sheet.rowCount(), 0);
}

TEST(WorkbookReader, DamagedAndForeignFilesAreRefusedQuickly) {
    const std::string good = readAll(makeXlsx("good.xlsx", {{"Sheet1", {{std::string("記号")}}}}));
    // 50 MiB of pseudo-random bytes from a fixed seed, so every run reads the same data; the size
    // is a multiple of 4, so each 4-byte copy stays in bounds.
    std::string noise(50u << 20, '\0');
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < noise.size(); i += 4) {
        const auto v = rng();
        std::memcpy(&noise[i], &v, 4);
    }
    noise[0] = '\x01';  // not a zip by chance
    struct Case {
        std::string name, bytes, expected;
    } cases[] = {
        {"half.xlsx", good.substr(0, good.size() / 2), "を読めません"},
        {"pk.xlsx", "PK\x03\x04 this is no archive", "を読めません"},
        {"other.zip",
         [] {
             // A well-formed archive with only readme.txt and no spreadsheet parts, which must be
             // refused as no spreadsheet.
             ZipWriter z;
             z.add("readme.txt", "hello");
             return z.bytes();
         }(),
         "壊れているか、Excel (.xlsx) や OpenDocument (.ods) の表ではありません"},
        {"noise.csv", noise, "として読めません"},
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(500, '\0'),
         "古い Excel 形式 (.xls) のため読めません"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // For noise.csv the expected message is the text reader's refusal to decode, not an
        // archive error.
        EXPECT_NE(errorOf([&] { readSheetBytes(c.bytes, c.name); }).find(c.expected), std::string::npos)
            << c.name;
        // Each refusal must come within 2 seconds, timed on the steady clock so changes to the
        // wall clock cannot skew it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    }
}

// Memory a crafted workbook may cost the program: its unpacking happens in the reader's
// child, which the limit stops; the program itself holds little more than the file.
TEST(WorkbookReader, ZipBombAndEntityExpansionAreRefusedWithinMemory) {
    ZipWriter lie;  // an entry that claims 4 GB once unpacked
    const std::string sheetXml =
        "<?xml version=\"1.0\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData/></worksheet>";

    ZipWriter bomb;  // 400 MB of blanks inside the content, a few hundred KB packed
    bomb.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false);
    // The 400 MiB body is handed over in 1 MiB pieces through put, so the test never forms it as
    // one string.
    bomb.addStreamed("content.xml", [](const std::function<void(const std::string&)>& put) {
        put("<?xml version=\"1.0\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">");
        const std::string blanks(1 << 20, ' ');
        for (int i = 0; i < 400; ++i) put(blanks);
        put("</office:document-content>");
    });
    lie.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false);
    // The fourth argument is the unpacked size the entry declares, 0xF0000000, far beyond its real
    // few hundred bytes.
    lie.add("content.xml", sheetXml, true, 0xF0000000u);

    // Ten nested entities, each ten references to the one before: lol is 30 characters, so lol9
    // would expand to 10^9 × 30, about 30 GB of text.
    const std::string laughs =
        "<!DOCTYPE lolz [<!ENTITY lol \"lollollollollollollollollollol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
        "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
        "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
        "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
        "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
        "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
        "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>";
    // The entity is referenced from a cell, so reading that cell's text would require expanding
    // it.
    const std::string entities =
        odsBytes("<table:table-row>" + odsText("&lol9;") + odsText("記号") + "</table:table-row>", laughs);

    struct Case {
        std::string name, bytes;
        bool refused;
    } const cases[] = {
        {"bomb.ods", bomb.bytes(), true}, {"lie.ods", lie.bytes(), true}, {"laughs.ods", entities, true}};
    for (const Case& c : cases) {
        std::string error;
        SheetFile f;
        const long peak = peakKiBDuring([&] {
            try {
                f = readSheetBytes(c.bytes, c.name);
            } catch (const FileError& e) {
                error = e.what();
            }
        });
        // The peak in kB, times 1024, must stay below ten times the file's size plus 1 MiB.
        EXPECT_LT(peak * 1024, long(10 * c.bytes.size()) + (1L << 20)) << c.name;
        // The library takes no document type declaration: the entities are never expanded.
        EXPECT_EQ(c.refused, !error.empty()) << c.name;
        // Each refusal must name the file as passed to readSheetBytes.
        EXPECT_NE(error.find("ファイル「" + c.name + "」"), std::string::npos) << error;
    }
}
