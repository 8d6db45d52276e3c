#pragma once

#include <string_view>

namespace vantrel::catalog {

// The offset of the first byte that starts no well-formed UTF-8 character (overlong forms,
// surrogates and code points above U+10FFFF included), or npos when all of `s` is UTF-8.
inline std::size_t invalidUtf8At(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        if (i + std::size_t(len) > n || p[i + 1] < lo || p[i + 1] > hi) return i;
        for (int k = 2; k < len; ++k)
            if ((p[i + std::size_t(k)] & 0xC0) != 0x80) return i;
        i += std::size_t(len);
    }
    return std::string_view::npos;
}

}  // namespace vantrel::catalog
