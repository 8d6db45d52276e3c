#include "storage/encoding.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// "1 GiB", "512 MiB" or a count of bytes.
std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 30) && bytes % (1u << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " バイト";
}

[[noreturn]] void undecodable(const std::string& fileName, int line, const char* encoding) {
    throw FileError("ファイル「" + fileName + "」の " + std::to_string(line) + " 行目: " + encoding +
                    " として読めない文字があります");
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
    Converter cv("UTF-8", "CP932");
    if (!cv.run(bytes, out, failAt))
        undecodable(fileName, lineAt(bytes, failAt, 1, false), "Shift_JIS(CP932)");
    return out;
}

std::optional<std::string> encodeCp932(std::string_view utf8) {
    std::string out, back;
    std::size_t failAt = 0;
    Converter to("CP932", "UTF-8");
    if (!to.run(utf8, out, failAt)) return std::nullopt;
    Converter from("UTF-8", "CP932");
    if (!from.run(out, back, failAt) || back != utf8) return std::nullopt;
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
        return FileError("ファイル「" + path + "」を開けません: " + why);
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
        throw fail(S_ISDIR(st.st_mode) ? systemReason(EISDIR) : "通常のファイルではありません");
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
