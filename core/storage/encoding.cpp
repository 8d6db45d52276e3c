#include "storage/encoding.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "model/errors.h"
#include "storage/filewrite.h"
#include "storage/projectfile.h"

namespace vantrel {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw FileError(std::string("文字コード変換 ") + from + " → " + to + " を使えません");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`. On an invalid or incomplete sequence returns false and sets
    // `failAt` to its byte offset in `in`.
    bool run(std::string_view in, std::string& out, std::size_t& failAt) {
        out.clear();
        out.reserve(in.size() + in.size() / 2);
        char buf[65536];
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        bool flushed = false;  // a last call without input ends any shift state
        while (!flushed) {
            char* dst = buf;
            std::size_t dstLeft = sizeof buf;
            const std::size_t r = srcLeft ? iconv(cd_, &src, &srcLeft, &dst, &dstLeft)
                                          : iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
            out.append(buf, std::size_t(dst - buf));
            if (r == std::size_t(-1)) {
                if (errno == E2BIG) continue;
                failAt = in.size() - srcLeft;
                return false;
            }
            if (srcLeft == 0 && src == nullptr) flushed = true;
            if (srcLeft == 0) src = nullptr;
        }
        return true;
    }

    iconv_t handle() const { return cd_; }

private:
    iconv_t cd_;
};

// 1-based line of the code unit at byte offset `at`, counting CR LF, lone CR and lone LF.
int lineAt(std::string_view bytes, std::size_t at, int unit, bool bigEndian) {
    auto code = [&](std::size_t i) -> unsigned {
        if (unit == 1) return static_cast<unsigned char>(bytes[i]);
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    int line = 1;
    for (std::size_t i = 0; i + unit <= at; i += unit) {
        const unsigned c = code(i);
        if (c == '\n')
            ++line;
        else if (c == '\r' && !(i + 2 * unit <= bytes.size() && code(i + unit) == '\n'))
            ++line;
    }
    return line;
}

// Offset of the first byte that does not start or continue a valid UTF-8 sequence, or npos.
std::size_t invalidUtf8At(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07;
        else
            return i;
        if (i + len > n) return i;
        for (int k = 1; k < len; ++k) {
            const unsigned char t = s[i + k];
            if ((t & 0xC0) != 0x80) return i;
            cp = cp << 6 | (t & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return i;
        i += len;
    }
    return std::string_view::npos;
}

// ---- Code page 932 ----------------------------------------------------------------------
//
// Both directions run on tables built once from iconv's "CP932" table, so iconv stays the
// authority on which byte sequence is which character, and reading a file is a table
// look-up per character with ASCII runs copied as they are.
//
// Windows also reads five single bytes that iconv refuses: 0x80 as U+0080 and 0xA0, 0xFD,
// 0xFE, 0xFF as the private-use characters U+F8F0–U+F8F3. Files made there may hold them,
// so they read the same way here and are written back as the same bytes.

constexpr std::pair<unsigned char, char32_t> kPlatformSingles[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

constexpr std::int32_t kLeadByte = -1;  // in Cp932Decoding::single
constexpr std::int32_t kNoChar = -2;
constexpr std::uint16_t kNoCode = 0xFFFF;  // in Cp932Encoding::code; no byte pair is FF xx

// The one character iconv makes of `bytes` (code page 932 → UTF-32LE), or none.
std::optional<char32_t> iconvOneChar(iconv_t cd, std::string_view bytes) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(bytes.data());
    std::size_t srcLeft = bytes.size();
    unsigned char buf[16];
    char* dst = reinterpret_cast<char*>(buf);
    std::size_t dstLeft = sizeof buf;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == std::size_t(-1) || srcLeft != 0) return std::nullopt;
    if (sizeof buf - dstLeft != 4) return std::nullopt;
    return char32_t(buf[0] | buf[1] << 8 | buf[2] << 16 | std::uint32_t(buf[3]) << 24);
}

struct Cp932Decoding {
    // Per byte: the code point of a single-byte character, kLeadByte or kNoChar.
    std::array<std::int32_t, 256> single{};
    // Per lead byte × trail byte (lead << 8 | trail): the code point, or kNoCode.
    std::vector<std::uint16_t> pair = std::vector<std::uint16_t>(65536, kNoCode);
    bool asciiAsIs = true;  // bytes 00–7F read as U+0000–U+007F
    // The same characters as UTF-8, ready to store: up to three bytes from the lowest
    // byte up, and the length in the top byte; 0 where `single` or `pair` has none.
    std::array<std::uint32_t, 256> singleUtf8{};
    std::vector<std::uint32_t> pairUtf8 = std::vector<std::uint32_t>(65536, 0);

    Cp932Decoding() {
        Converter cv("UTF-32LE", "CP932");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const auto c = iconvOneChar(cv.handle(), std::string_view(&byte, 1));
            single[b] = c ? std::int32_t(*c) : kNoChar;
            if (b < 0x80 && single[b] != b) asciiAsIs = false;
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (single[lead] != kNoChar) continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char bytes[2] = {char(lead), char(trail)};
                const auto c = iconvOneChar(cv.handle(), std::string_view(bytes, 2));
                if (!c || *c > 0xFFFF) continue;
                pair[lead << 8 | trail] = std::uint16_t(*c);
                single[lead] = kLeadByte;
            }
        }
        for (const auto& [byte, c] : kPlatformSingles)
            if (single[byte] == kNoChar) single[byte] = std::int32_t(c);
        for (int b = 0; b < 256; ++b)
            if (single[b] >= 0) singleUtf8[b] = packedUtf8(std::uint32_t(single[b]));
        for (std::size_t k = 0; k < pair.size(); ++k)
            if (pair[k] != kNoCode) pairUtf8[k] = packedUtf8(pair[k]);
    }

    static std::uint32_t packedUtf8(std::uint32_t c) {
        if (c < 0x80) return 1u << 24 | c;
        if (c < 0x800) return 2u << 24 | (0x80 | (c & 0x3F)) << 8 | (0xC0 | c >> 6);
        return 3u << 24 | (0x80 | (c & 0x3F)) << 16 | (0x80 | (c >> 6 & 0x3F)) << 8 | (0xE0 | c >> 12);
    }
};

const Cp932Decoding& cp932Decoding() {
    static const Cp932Decoding table;
    return table;
}

struct Cp932Encoding {
    // Per BMP code point: the byte (below 0x100) or byte pair that reads back as it, or kNoCode.
    std::vector<std::uint16_t> code = std::vector<std::uint16_t>(65536, kNoCode);

    Cp932Encoding() {
        const Cp932Decoding& dec = cp932Decoding();
        Converter cv("CP932", "UTF-32LE");
        // iconv's code for a character counts only when it reads back as that character:
        // glibc writes U+301C as 81 60, which reads as U+FF5E.
        auto take = [&](char32_t c) {
            const unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                         static_cast<unsigned char>(c >> 16), 0};
            char* src = const_cast<char*>(reinterpret_cast<const char*>(in));
            std::size_t srcLeft = 4;
            unsigned char out[8];
            char* dst = reinterpret_cast<char*>(out);
            std::size_t dstLeft = sizeof out;
            iconv(cv.handle(), nullptr, nullptr, nullptr, nullptr);
            if (iconv(cv.handle(), &src, &srcLeft, &dst, &dstLeft) == std::size_t(-1)) return;
            const std::size_t n = sizeof out - dstLeft;
            if (n == 1 && dec.single[out[0]] == std::int32_t(c))
                code[c] = out[0];
            else if (n == 2 && dec.single[out[0]] == kLeadByte && dec.pair[out[0] << 8 | out[1]] == c)
                code[c] = std::uint16_t(out[0] << 8 | out[1]);
        };
        for (int b = 0; b < 256; ++b)
            if (dec.single[b] >= 0) take(char32_t(dec.single[b]));
        for (std::uint16_t c : dec.pair)
            if (c != kNoCode && code[c] == kNoCode) take(c);
        for (const auto& [byte, c] : kPlatformSingles)
            if (dec.single[byte] == std::int32_t(c)) code[c] = byte;
    }
};

const Cp932Encoding& cp932Encoding() {
    static const Cp932Encoding table;
    return table;
}

// Length of the run of bytes below 0x80 starting at `from`.
std::size_t asciiRun(std::string_view s, std::size_t from) {
    std::size_t i = from;
    const std::size_t n = s.size();
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i - from;
}

// "1 GiB", "512 MiB" or a count of bytes.
std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 30) && bytes % (1u << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " バイト";
}

[[noreturn]] void undecodable(const std::string& fileName, int line, const char* encoding) {
    throw FileError("ファイル「" + shownText(fileName) + "」の " + std::to_string(line) +
                    " 行目: " + encoding + " として読めない文字があります");
}

}  // namespace

std::string decodeFileText(std::string_view bytes, const std::string& fileName) {
    if (bytes.substr(0, 3) == kUtf8Bom) {
        const std::string_view body = bytes.substr(3);
        const std::size_t bad = invalidUtf8At(body);
        if (bad != std::string_view::npos) undecodable(fileName, lineAt(body, bad, 1, false), "UTF-8");
        return std::string(body);
    }
    const bool le = bytes.substr(0, 2) == "\xFF\xFE";
    const bool be = bytes.substr(0, 2) == "\xFE\xFF";
    std::string out;
    std::size_t failAt = 0;
    if (le || be) {
        const std::string_view body = bytes.substr(2);
        Converter cv("UTF-8", le ? "UTF-16LE" : "UTF-16BE");
        if (!cv.run(body, out, failAt))
            undecodable(fileName, lineAt(body, failAt, 2, be), le ? "UTF-16LE" : "UTF-16BE");
        return out;
    }
    auto text = decodeCp932(bytes, failAt);
    if (!text) undecodable(fileName, lineAt(bytes, failAt, 1, false), "Shift_JIS(CP932)");
    return std::move(*text);
}

std::optional<std::string> decodeCp932(std::string_view bytes, std::size_t& failAt) {
    const Cp932Decoding& dec = cp932Decoding();
    const std::size_t n = bytes.size();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Japanese text grows by half (two bytes become three); half-width katakana triple.
    std::string out(n + n / 2 + 16, '\0');
    std::size_t o = 0;
    std::size_t i = 0;
    while (i < n) {
        if (dec.asciiAsIs && in[i] < 0x80) {
            const std::size_t run = asciiRun(bytes, i);
            if (out.size() - o < run + 3) out.resize(std::max(out.size() * 2, o + run + 3 * (n - i)));
            std::memcpy(out.data() + o, in + i, run);
            o += run;
            i += run;
            if (i == n) break;
        }
        std::uint32_t u = dec.singleUtf8[in[i]];
        std::size_t used = 1;
        if (u == 0) {
            if (dec.single[in[i]] == kLeadByte && i + 1 < n)
                u = dec.pairUtf8[std::size_t(in[i]) << 8 | in[i + 1]];
            if (u == 0) {
                failAt = i;
                return std::nullopt;
            }
            used = 2;
        }
        if (out.size() - o < 3) out.resize(out.size() * 2);
        out[o] = char(u);
        out[o + 1] = char(u >> 8);
        out[o + 2] = char(u >> 16);
        o += u >> 24;
        i += used;
    }
    out.resize(o);
    return out;
}

std::optional<std::string> encodeCp932(std::string_view utf8) {
    if (invalidUtf8At(utf8) != std::string_view::npos) return std::nullopt;
    const Cp932Encoding& enc = cp932Encoding();
    std::string out;
    out.reserve(utf8.size());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = utf8[i];
        std::uint32_t c;
        if (b < 0x80) {
            c = b, i += 1;
        } else if (b < 0xE0) {
            c = (b & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu), i += 2;
        } else if (b < 0xF0) {
            c = (b & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu), i += 3;
        } else {
            return std::nullopt;  // beyond U+FFFF: no character of code page 932
        }
        const std::uint16_t code = enc.code[c];
        if (code == kNoCode) return std::nullopt;
        if (code < 0x100) {
            out += char(code);
        } else {
            out += char(code >> 8);
            out += char(code & 0xFF);
        }
    }
    return out;
}

std::vector<std::string_view> splitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view v : splitLineViews(text)) lines.emplace_back(v);
    return lines;
}

std::string readFileBytes(const std::string& path, std::uint64_t limit) {
    auto fail = [&](const std::string& why) {
        return FileError("ファイル「" + shownText(path) + "」を開けません: " + why);
    };
    // Non-blocking, so that a named pipe without a writer is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw fail(systemReason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw fail(systemReason(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw fail(systemReason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile));
    }
    const std::string tooLarge = "ファイルが大きすぎます（読み込めるのは " + sizeText(limit) + " までです）";
    if (std::uint64_t(st.st_size) > limit) {
        ::close(fd);
        throw fail(tooLarge);
    }
    std::string bytes;
    if (st.st_size > 0) bytes.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw fail(systemReason(error));
        }
        if (bytes.size() + std::size_t(n) > limit) {  // the file grew while it was read
            ::close(fd);
            throw fail(tooLarge);
        }
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace vantrel
