#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The byte-order mark the writers put before a file that code page 932 cannot hold.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Code page 932 as Windows has it, after iconv's "CP932" table (which holds "～", "①" and
// the other characters Japanese Windows files carry; "SHIFT_JIS" is the strict JIS table),
// plus the single bytes 0x80, 0xA0 and 0xFD–0xFF that Windows reads as U+0080 and
// U+F8F0–U+F8F3.
//
// decodeCp932 returns the UTF-8 text, or nothing with `failAt` set to the offset of the
// first byte that starts no character (a lead byte without a valid trail byte included).
std::optional<std::string> decodeCp932(std::string_view bytes, std::size_t& failAt);
// encodeCp932 returns nothing when some character has no code, or only a one-way code
// (glibc writes both U+301C and U+FF5E as 81 60 but reads 81 60 back as U+FF5E): the text
// would not come back as it was. A character with two or three codes is written with the
// one iconv chooses; see ARCHITECTURE.md.
std::optional<std::string> encodeCp932(std::string_view utf8);

// Splits decoded text into lines without copying; the views point into `text`.
std::vector<std::string_view> splitLineViews(std::string_view text);

// The largest file the readers take: far above any project a building needs (a project of
// a million entries is about 200 MiB), low enough to refuse a device or a stray huge file.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t(1) << 30;

// Reads a regular file whole. Throws FileError "ファイル「…」を開けません: <reason>" also for a
// folder, a device or a named pipe (without waiting on it) and for a file over `limit` bytes.
std::string readFileBytes(const std::string& path, std::uint64_t limit = kMaxReadBytes);

}  // namespace vantrel
