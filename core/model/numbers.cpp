#include "model/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/table.h"

namespace vantrel {

std::string formatGeneral(double value) {
    if (value == 0) return "0";  // also -0
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s(buf);
    const auto e = s.find('E');
    if (e == std::string::npos) return s;  // %G already drops trailing zeros
    std::string mant = s.substr(0, e);
    int exp = std::atoi(s.c_str() + e + 1);
    return mant + "E" + std::to_string(exp);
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
    return std::strtod(s.c_str(), nullptr);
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

long long roundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

}  // namespace vantrel
