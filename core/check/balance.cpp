#include "check/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vantrel::check {

namespace {

// A character of a name, as a code point, and where its bytes start.
struct NameChar {
    char32_t c;
    std::size_t at;
};

// The characters of a UTF-8 text; a byte that starts no well-formed sequence stands alone.
std::vector<NameChar> characters(std::string_view s) {
    std::vector<NameChar> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = len > 0 && i + std::size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (cont >> 6) == 0x2;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out.push_back({0xFFFD, i});
            ++i;
            continue;
        }
        out.push_back({c, i});
        i += std::size_t(len);
    }
    return out;
}

// Full-width ASCII as ASCII, the ideographic space as a space, letters in lower case, and
// the ways of writing phi (Φ, ϕ, ɸ) as φ.
char32_t plain(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (c == 0x3000) c = ' ';
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c == U'Φ' || c == U'ϕ' || c == U'ɸ') c = U'φ';
    return c;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// A wire count: a digit, or 二, 三, 四 after 単相 or 三相; -1 for anything else.
int wireDigit(char32_t c, bool kanji) {
    if (isDigit(c)) return int(c - '0');
    if (!kanji) return -1;
    return c == U'二' ? 2 : c == U'三' ? 3 : c == U'四' ? 4 : -1;
}

}  // namespace

std::optional<StatedWiring> statedWiring(std::string_view trName) {
    const std::vector<NameChar> chars = characters(trName);
    std::vector<char32_t> c(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) c[i] = plain(chars[i].c);
    const auto at = [&](std::size_t i) { return i < c.size() ? c[i] : char32_t(0); };
    const auto skipSpaces = [&](std::size_t i) {
        while (at(i) == ' ') ++i;
        return i;
    };
    std::optional<StatedWiring> found;
    bool conflict = false;
    for (std::size_t i = 0; i < c.size(); ++i) {
        int phases = 0, wires = 0;  // wires 0: not stated
        std::size_t end = i;
        if (isDigit(c[i]) && (i == 0 || !isDigit(c[i - 1]))) {
            // "1φ3W", "3φ", "1φ 3W": a phase count not part of a longer number.
            std::size_t j = skipSpaces(i + 1);
            if (at(j) != U'φ') continue;
            phases = int(c[i] - '0');
            end = j + 1;
            const std::size_t k = skipSpaces(end);
            if (wireDigit(at(k), false) >= 0) {
                const std::size_t w = skipSpaces(k + 1);
                if (at(w) == 'w' || at(w) == U'線') {
                    wires = wireDigit(at(k), false);
                    end = w + 1;
                }
            }
        } else if ((c[i] == U'単' || c[i] == U'三') && at(i + 1) == U'相') {
            // "単相", "三相3線", "単相三線".
            phases = c[i] == U'単' ? 1 : 3;
            end = i + 2;
            const std::size_t k = skipSpaces(end);
            if (wireDigit(at(k), true) >= 0 && at(k + 1) == U'線') {
                wires = wireDigit(at(k), true);
                end = k + 2;
            }
        } else {
            continue;
        }
        std::optional<Wiring> wiring;
        if (phases == 1 && (wires == 0 || wires == 3)) wiring = Wiring::SinglePhase3W;
        if (phases == 3 && (wires == 0 || wires == 3)) wiring = Wiring::ThreePhase3W;
        const std::size_t from = chars[i].at, to = end < chars.size() ? chars[end].at : trName.size();
        if (wiring && !found) found = StatedWiring{*wiring, std::string(trName.substr(from, to - from))};
        if (wiring && found->wiring != *wiring) conflict = true;
        i = end - 1;
    }
    if (conflict) return std::nullopt;
    return found;
}

std::string evidenceText(const WiringEvidence& seen, std::string_view separator) {
    std::string out;
    const auto part = [&](int n, std::string_view what, std::string_view note) {
        if (n <= 0) return;
        if (!out.empty()) out += separator;
        out += std::string(what) + " " + std::to_string(n) + "件" + std::string(note);
    };
    part(seen.uvw, "UVW相", seen.uvwWithLoad == 0 ? "（0 VA でも三相）" : "");
    part(seen.at440, "440V", "");
    part(seen.lineToLine, "200V の R-S相・S-T相", "");
    return out;
}

WiringChoice chooseWiring(std::string_view trName, const WiringEvidence& seen) {
    if (const auto stated = statedWiring(trName))
        return {stated->wiring, true, "TR名「" + stated->said + "」"};
    std::string shown = evidenceText(seen, "、");
    if (shown.empty()) return {Wiring::SinglePhase3W, false, "三相の負荷なし"};
    return {Wiring::ThreePhase3W, false, std::move(shown)};
}

Balance balanceOf(const PhaseLoads& loads, Wiring wiring) {
    Balance b;
    double parts;  // the total is shared by this many lines
    if (wiring == Wiring::ThreePhase3W) {
        b.wiring = Wiring::ThreePhase3W;
        b.limit = kThreePhaseLimit;
        b.total = loads.rs + loads.st + loads.rt + loads.uvw;
        b.spread = std::max({loads.rs, loads.st, loads.rt}) - std::min({loads.rs, loads.st, loads.rt});
        parts = 3;
    } else {
        b.total = loads.rs + loads.st + loads.rt;
        b.spread = std::abs(loads.rs - loads.st);
        parts = 2;
    }
    b.allowedSpread = b.limit / 100 * b.total / parts;
    if (b.total > 0) {
        // spread × parts × 100 ÷ total: exact operands give an exact quotient, so a panel
        // exactly at the limit reads as the limit and complies.
        b.percent = b.spread * parts * 100 / b.total;
        b.over = *b.percent > b.limit * (1 + 1e-12);
    }
    return b;
}

std::string formatPercent(const std::optional<double>& percent) {
    if (!percent) return "—";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", *percent);
    return buf;
}

std::string_view wiringText(Wiring wiring) { return wiring == Wiring::ThreePhase3W ? "三相3線" : "単相3線"; }

}  // namespace vantrel::check
