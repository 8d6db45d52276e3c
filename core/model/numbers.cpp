#include "model/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/columns.h"
#include "model/table.h"

namespace vantrel {

namespace {

// True when `magnitude` lies exactly halfway above the 15 significant digits `digits`
// (10^14 ≤ digits < 10^15) times 10^(exp − 14), that is magnitude = (2·digits + 1)·10^n / 2
// with n = exp − 14. The odd factor 2·digits + 1 stays below 2^51, so this is exact
// integer arithmetic.
bool isHalfAbove(double magnitude, std::uint64_t digits, int exp) {
    const std::uint64_t odd = 2 * digits + 1;
    const int n = exp - 14;
    if (n >= 0) {
        // odd · 5^n · 2^(n−1): a double only while odd · 5^n fits in 53 bits, so n ≤ 2.
        if (n > 2) return false;
        std::uint64_t w = odd;
        for (int i = 0; i < n; ++i) w *= 5;
        if (w >= (std::uint64_t(1) << 53)) return false;
        return magnitude == std::ldexp(double(w), n - 1);
    }
    // odd / (5^k · 2^(k+1)): a double only when 5^k divides the odd factor.
    const int k = -n;
    std::uint64_t p5 = 1;
    for (int i = 0; i < k; ++i) {
        p5 *= 5;
        if (p5 > odd) return false;
    }
    if (odd % p5 != 0) return false;
    return magnitude == std::ldexp(double(odd / p5), -(k + 1));
}

}  // namespace

std::string formatGeneral(double value) {
    if (value == 0) return "0";  // also -0
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // 15 significant digits and the decimal exponent: "d.dddddddddddddde±X".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::uint64_t digits = std::uint64_t(buf[0] - '0');
    for (int i = 2; i <= 15; ++i) digits = digits * 10 + std::uint64_t(buf[i] - '0');
    const int exp = std::atoi(buf + 17);
    // printf rounds an exact tie to the even digit; the general form rounds it away from
    // zero. A tie that went down left an even last digit, which then cannot be 9.
    if (digits % 2 == 0 && isHalfAbove(std::fabs(value), digits, exp)) ++digits;

    std::string sig = std::to_string(digits);
    sig.erase(sig.find_last_not_of('0') + 1);
    std::string out = value < 0 ? "-" : "";
    if (exp < -4 || exp >= 15) {
        out += sig[0];
        if (sig.size() > 1) out.append(".").append(sig, 1);
        return out + "E" + std::to_string(exp);
    }
    if (exp < 0) return out.append("0.").append(std::size_t(-exp - 1), '0').append(sig);
    const std::size_t intLen = std::size_t(exp) + 1;
    if (sig.size() <= intLen) return out.append(sig).append(intLen - sig.size(), '0');
    return out.append(sig, 0, intLen).append(".").append(sig, intLen);
}

static bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::optional<double> parseFloat(std::string_view t) {
    std::size_t i = 0, n = t.size();
    while (i < n && isBlank(t[i])) ++i;
    while (n > i && isBlank(t[n - 1])) --n;
    if (i == n) return std::nullopt;
    std::size_t p = i;
    if (t[p] == '+' || t[p] == '-') ++p;
    std::size_t digits = 0;
    while (p < n && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    if (p < n && t[p] == '.') {
        ++p;
        while (p < n && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (p < n && (t[p] == 'e' || t[p] == 'E')) {
        ++p;
        if (p < n && (t[p] == '+' || t[p] == '-')) ++p;
        std::size_t ed = 0;
        while (p < n && t[p] >= '0' && t[p] <= '9') ++p, ++ed;
        if (ed == 0) return std::nullopt;
    }
    if (p != n) return std::nullopt;
    std::string s(t.substr(i, n - i));
    const double v = std::strtod(s.c_str(), nullptr);
    // A text beyond the double range ("1e309") is no number: it would count as infinity.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> parseInt(std::string_view t) {
    std::size_t i = 0, n = t.size();
    while (i < n && isBlank(t[i])) ++i;
    if (i == n) return std::nullopt;
    bool neg = false;
    if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
    if (i == n) return std::nullopt;
    long long v = 0;
    for (; i < n; ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
        if (v > 0x7fffffffLL + 1) return std::nullopt;  // the platform's Integer is 32 bits
    }
    v = neg ? -v : v;
    if (v > 0x7fffffffLL) return std::nullopt;
    return v;
}

double toFloat(std::string_view text) {
    if (auto v = parseFloat(text)) return *v;
    throw ConversionError("'" + shownText(text) + "' は有効な浮動小数点数ではありません");
}

long long toInt(std::string_view text) {
    if (auto v = parseInt(text)) return *v;
    throw ConversionError("'" + shownText(text) + "' は有効な整数値ではありません");
}

// "拾出表 行 91, 列 12（数量）: ": the table, the cell and the column's header.
static std::string where(const Table& t, int col, int row) {
    std::string at = t.name.empty() ? std::string() : std::string(t.name) + " ";
    at += "行 " + std::to_string(row) + ", 列 " + std::to_string(col);
    if (row != 0 && !t.emptyAt(col, 0)) at += "（" + shownText(t.cell(col, 0)) + "）";
    return at + ": ";
}

double cellFloat(const Table& t, int col, int row) {
    if (auto v = parseFloat(t.cell(col, row))) return *v;
    throw ConversionError(where(t, col, row) + "'" + shownText(t.cell(col, row)) +
                          "' は有効な浮動小数点数ではありません");
}

long long cellInt(const Table& t, int col, int row) {
    if (auto v = parseInt(t.cell(col, row))) return *v;
    throw ConversionError(where(t, col, row) + "'" + shownText(t.cell(col, row)) +
                          "' は有効な整数値ではありません");
}

double floatOr0(std::string_view text) { return parseFloat(text).value_or(0.0); }

std::optional<std::string> totalVaText(double quantity, double capacity, double powerFactor) {
    if (powerFactor == 0) return std::nullopt;
    const double va = quantity * capacity / powerFactor * 100;
    if (!std::isfinite(va) || std::fabs(va) >= 9e18) return std::nullopt;
    return std::to_string(roundHalfEven(va));
}

std::optional<std::string> entryTotalVa(const Table& takeoff, int row, const Table& registry, int k) {
    bool bad = false;
    auto read = [&bad](const Table& t, int col, int r, bool wanted) -> std::optional<double> {
        if (!wanted) return std::nullopt;
        auto v = parseFloat(t.cell(col, r));
        if (!v) bad = true;
        return v;
    };
    const auto q = read(takeoff, pk::quantity, row, !takeoff.emptyAt(pk::circuit_no, row));
    const auto w = read(registry, reg::capacity_w, k, !registry.emptyAt(reg::capacity_w, k));
    const auto f = read(registry, reg::power_factor, k, !registry.emptyAt(reg::power_factor, k));
    if (bad) return std::nullopt;
    if (!q || !w || !f) return "0";
    return totalVaText(*q, *w, *f);
}

long long roundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

}  // namespace vantrel
