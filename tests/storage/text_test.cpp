// Comma text, line splitting and the encodings the reader accepts.
#include <gtest/gtest.h>

#include "model/errors.h"
#include "storage/encoding.h"
#include "storage/projectfile.h"

using namespace vantrel;

namespace {
using Row = std::vector<std::string>;
}

TEST(CommaText, ReadsFieldsByTheRowTextRule) {
    struct Case {
        const char* line;
        Row cells;  // four columns
    };
    const Case cases[] = {
        {"a,b,c,d", {"a", "b", "c", "d"}},
        {"a,,c", {"a", " ", "c", ""}},  // empty field → " ", missing column → ""
        {"", {"", "", "", ""}},
        {"a,b,", {"a", "b", " ", ""}},  // trailing comma gives one more empty field
        {"a,b, ", {"a", "b", "", ""}},  // ... only when the comma ends the line
        {"\"x,y\",\"say \"\"hi\"\"\",z", {"x,y", "say \"hi\"", "z", ""}},
        {"\" \",\"\",a", {" ", " ", "a", ""}},  // quoted space and quoted empty
        {"\"open to the end, of line", {"open to the end, of line", "", "", ""}},
        {"a b,c", {"a", "b", "c", ""}},                  // a space ends an unquoted field
        {"  \tlead,x\t,  y", {"lead", "x", "y", ""}},    // blanks around fields are skipped
        {"\"q\"tail,n", {"q", "tail", "n", ""}},         // text right after a closing quote is a new field
        {"1,2,3,4,5,6", {"1", "2", "3", "4"}},           // fields beyond the last column are dropped
        {"備　考,ﾘﾓｺﾝ,×", {"備　考", "ﾘﾓｺﾝ", "×", ""}},  // full-width space does not end a field
    };
    for (const Case& c : cases) EXPECT_EQ(commaTextToRow(c.line, 4), c.cells) << c.line;
}

TEST(CommaText, QuotesOnlyWhatNeedsIt) {
    struct Case {
        Row cells;
        const char* line;
    };
    const Case cases[] = {
        {{"No.", "", "a"}, "No.,,a"},
        {{" ", "x y", "a,b"}, "\" \",\"x y\",\"a,b\""},
        {{"say \"hi\"", "tab\there"}, "\"say \"\"hi\"\"\",\"tab\there\""},
        {{"備　考", "×φ①～"}, "備　考,×φ①～"},  // characters above U+00FF never cause quoting
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rowToCommaText(c.cells), c.line) << c.line;
}

TEST(CommaText, WritingAndReadingGivesEveryTextBackAndEmptyAsSpace) {
    const Row cells = {"", " ", "  two", "a,b", "\"", "\"\"x\"", "x\ty", "末尾 ", "　", "φ100", "", "last"};
    Row expected = cells;
    expected[0] = expected[10] = " ";
    EXPECT_EQ(commaTextToRow(rowToCommaText(cells), int(cells.size())), expected);
}

TEST(Lines, EndAtCrLfLoneCrAndLoneLf) {
    using Lines = std::vector<std::string>;
    const std::pair<const char*, Lines> cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},    // a trailing line end makes no extra line
        {"a\rb\nc", {"a", "b", "c"}},  // no line end after the last line
        {"a\n\r\nb", {"a", "", "b"}},  // LF then CR LF: an empty line between
        {"a\r\r\n", {"a", ""}},        // lone CR then CR LF
        {"\r\n", {""}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(splitLines(text), lines) << text;
}

TEST(Encoding, DecodesEachFormTheReaderAccepts) {
    const std::string text = "1,～①,ｺﾝｾﾝﾄ\r\n2";
    const std::u16string wide = u"1,～①,ｺﾝｾﾝﾄ\r\n2";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (char16_t c : wide) {
        utf16le += {char(c & 0xFF), char(c >> 8)};
        utf16be += {char(c >> 8), char(c & 0xFF)};
    }
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
        {"UTF-16 LE", utf16le},
        {"UTF-16 BE", utf16be},
        {"code page 932", "1,\x81\x60\x87\x40,\xBA\xDD\xBE\xDD\xC4\r\n2"},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(decodeFileText(bytes, "f"), text) << name;
}

TEST(Encoding, UndecodableBytesNameTheFileAndLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"1\r\n2\r\nok\x85\x40\r\n", "3 行目"},  // a lead byte with no character in code page 932
        {"1\n2\r3\r\n\x81", "4 行目"},           // a lead byte cut off by the end of the file
        {"\xEF\xBB\xBF"
         "a\r\n\xC3(",
         "2 行目"},  // broken UTF-8 after the mark
        {std::string("\xFF\xFE"
                     "a\0\n\0\x00\xD8",
                     8),
         "2 行目"},  // lone surrogate in UTF-16
    };
    for (const auto& [bytes, line] : cases) {
        try {
            decodeFileText(bytes, "壊れた.kdt");
            ADD_FAILURE() << "decoded: " << line;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("壊れた.kdt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
        }
    }
}

TEST(Encoding, Cp932RefusesWhatItCannotGiveBack) {
    EXPECT_EQ(encodeCp932("～①\\~ｺﾝｾﾝﾄ"),
              std::optional<std::string>("\x81\x60\x87\x40\\~\xBA\xDD\xBE\xDD\xC4"));
    EXPECT_EQ(encodeCp932("𠮷"), std::nullopt);  // no code at all
    EXPECT_EQ(encodeCp932("😀"), std::nullopt);
    EXPECT_EQ(encodeCp932("〜"), std::nullopt);  // U+301C would come back as U+FF5E
}
