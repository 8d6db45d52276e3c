// Comma text, line splitting and the encodings the reader accepts.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <map>
#include <random>

#include "model/errors.h"
#include "storage/encoding.h"
#include "storage/projectfile.h"
#include "storage_support.h"
#include "window/views.h"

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
        {"1\r\n\x81\x7F", "2 行目"},             // a trail byte out of range
        {"1\r\n\x81\xFF\r\n", "2 行目"},         // ... also when it is a character of its own
        {"1\r\n\xFC\x4C", "2 行目"},             // past the last character of the last lead row
        {"1\r\n\x81\r\n", "2 行目"},             // a line end is no trail byte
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

namespace {

// The reference reading: iconv's code page 932 table, plus the five single bytes Windows
// reads and iconv refuses. Sets failAt where iconv stops on anything else.
std::optional<std::string> iconvReference(std::string_view bytes, std::size_t& failAt) {
    static const std::map<unsigned char, std::string> platform = {
        {0x80, "\u0080"}, {0xA0, "\uF8F0"}, {0xFD, "\uF8F1"}, {0xFE, "\uF8F2"}, {0xFF, "\uF8F3"}};
    static const iconv_t cd = iconv_open("UTF-8", "CP932");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* src = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        char buf[256];
        char* dst = buf;
        std::size_t room = sizeof buf;
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, std::size_t(dst - buf));
        if (r != std::size_t(-1) || errno == E2BIG) continue;
        const auto it = platform.find(static_cast<unsigned char>(*src));
        if (errno == EILSEQ && it != platform.end()) {
            out += it->second;
            ++src, --left;
            continue;
        }
        failAt = bytes.size() - left;
        return std::nullopt;
    }
    return out;
}

void expectSameAsReference(const std::string& bytes) {
    std::size_t failAt = 0, refFailAt = 0;
    const auto text = decodeCp932(bytes, failAt);
    const auto expected = iconvReference(bytes, refFailAt);
    ASSERT_EQ(text, expected) << ::testing::PrintToString(bytes);
    if (!expected) {
        ASSERT_EQ(failAt, refFailAt) << ::testing::PrintToString(bytes);
    }
}

}  // namespace

TEST(Encoding, Cp932ReadsEveryOneAndTwoByteSequenceAsIconvDoes) {
    for (int a = 0; a < 256; ++a) {
        expectSameAsReference(std::string(1, char(a)));
        for (int b = 0; b < 256; ++b) expectSameAsReference({char(a), char(b)});
    }
}

// Longer texts: ASCII runs across the 8-byte steps of the fast path, characters and bad
// bytes at every offset.
TEST(Encoding, Cp932ReadsRandomTextsAsIconvDoes) {
    const std::vector<std::string> pieces = {"a",        "0,1",      "abcdefghijklmno",
                                             "\r\n",     "\x82\xA0", "\x81\x60",
                                             "\x87\x40", "\xED\x40", "\xFA\x40",
                                             "\xB1",     "\x80",     "\xA0",
                                             "\xFD",     "\xFE",     "\xFF",
                                             "\x81",     "\x85\x40", "\x7F",
                                             "\xE0\xFC", "\xF0\x40"};
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int k = int(rng() % 12); k > 0; --k) bytes += pieces[rng() % (round % 2 ? 10 : pieces.size())];
        expectSameAsReference(bytes);
    }
}

// Files made on Windows may hold the single bytes 0x80, 0xA0 and 0xFD–0xFF: they read as
// the characters Windows gives them and are written back as the same bytes, alone or
// beside any other character.
TEST(Encoding, Cp932PlatformSinglesReadAndWriteBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x80", "\u0080"},
        {"\xA0", "\uF8F0"},
        {"\xFD", "\uF8F1"},
        {"\xFE", "\uF8F2"},
        {"\xFF", "\uF8F3"},
        {"a\xFD\x40\x80\x81\x60\xA0\xB1\xFF",
         "a\uF8F1@\u0080～\uF8F0ｱ\uF8F3"},  // 0xFD before a trail-like byte
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodeFileText(bytes, "f"), text) << text;
        EXPECT_EQ(encodeCp932(text), bytes) << text;
    }
}

// A character code page 932 holds twice or three times is written with the code iconv
// chooses: the IBM rows FA–FC for the NEC-selected rows ED–EE, the NEC row 13 or the JIS
// code where one of those holds it. Every other character is written as it was read.
TEST(Encoding, Cp932WritesEveryCharacterBackAndDuplicatesWithOneCode) {
    const std::map<std::string, std::string> rewritten = {
        {"\xED\x40", "\xFA\x5C"},  // 纊
        {"\xEE\xEC", "\xFC\x4B"},  // 黑
        {"\xEE\xEF", "\xFA\x40"},  // ⅰ
        {"\xEE\xF9", "\x81\xCA"},  // ￢
        {"\xFA\x54", "\x81\xCA"},  // ￢
        {"\xFA\x5B", "\x81\xE6"},  // ∵
        {"\x87\x9A", "\x81\xE6"},  // ∵
        {"\xFA\x4A", "\x87\x54"},  // Ⅰ
        {"\xFA\x58", "\x87\x8A"},  // ㈱
        {"\x87\x90", "\x81\xE0"},  // ≒
    };
    int duplicates = 0;
    for (int a = 0; a < 256; ++a) {
        for (int len = 1; len <= 2; ++len) {
            for (int b = 0; b < (len == 1 ? 1 : 256); ++b) {
                const std::string bytes = len == 1 ? std::string(1, char(a)) : std::string{char(a), char(b)};
                std::size_t failAt = 0;
                const auto text = decodeCp932(bytes, failAt);
                if (!text || (len == 2 && decodeCp932(bytes.substr(0, 1), failAt))) continue;
                const auto written = encodeCp932(*text);
                ASSERT_TRUE(written) << ::testing::PrintToString(bytes);
                if (*written == bytes) continue;
                ++duplicates;
                // Another code of the same character, in the rows that hold duplicates.
                EXPECT_EQ(decodeCp932(*written, failAt), text);
                EXPECT_TRUE(a == 0xED || a == 0xEE || a == 0x87 || a == 0xFA)
                    << ::testing::PrintToString(bytes);
                if (a == 0xED || a == 0xEE) {
                    EXPECT_TRUE(static_cast<unsigned char>((*written)[0]) >= 0xFA || *written == "\x81\xCA");
                }
                if (const auto it = rewritten.find(bytes); it != rewritten.end()) {
                    EXPECT_EQ(*written, it->second);
                }
            }
        }
    }
    EXPECT_EQ(duplicates, 374 + 9 + 15);  // rows ED–EE; NEC row 13 beside JIS; IBM beside NEC or JIS
    for (const auto& [bytes, written] : rewritten) {
        std::size_t failAt = 0;
        EXPECT_EQ(encodeCp932(decodeCp932(bytes, failAt).value()), written);
    }
}

// A project file holding the platform singles opens and saves byte for byte as it was.
TEST(Encoding, ProjectWithPlatformSinglesSavesByteIdentical) {
    using namespace vantrel::testing;
    TempDir dir;
    const auto openAndSave = [&](const std::string& bytes) {
        writeBytes(dir / "w.kdt", bytes);
        StartedWorkspace s;
        s.ws.fileName = (dir / "w.kdt").string();
        mainwindow::loadProject(s.ws);
        EXPECT_EQ(s.ws.registryTable.cell(reg::model_no, 1), "X\u0080\uF8F0\uF8F1\uF8F2\uF8F3");
        EXPECT_EQ(s.ws.takeoff.cell(pk::model_no, 1), "X\u0080\uF8F0\uF8F1\uF8F2\uF8F3");
        return projectFileBytes(s.ws.doc, false);
    };
    std::string bytes = readBytes(dataPath("tiny.kdt"));
    for (std::size_t at = 0; (at = bytes.find("X-1", at)) != std::string::npos; at += 3)
        bytes.replace(at, 3, "X\x80\xA0\xFD\xFE\xFF");
    // The first save writes empty fields as the program does (" "); from then on the file
    // stays as it is.
    const std::string saved = openAndSave(bytes);
    EXPECT_NE(saved.find(",X\x80\xA0\xFD\xFE\xFF,"), std::string::npos);
    EXPECT_EQ(openAndSave(saved), saved);
}
