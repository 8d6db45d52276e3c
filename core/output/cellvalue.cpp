/*
 * Decides how an exported cell text is written. A plain decimal of at most 15 significant digits
 * becomes a number. In a date column, a valid yyyy/m/d date from 1900 on becomes a date. Anything
 * else is text, and an empty text keeps the default CellValue. The number test runs first, so
 * "2024" in a date column is a number.
 */
#include "output/cellvalue.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string>

namespace vantrel {

using detail::isDigit;

namespace {

// A plain decimal number: [+-]digits[.digits][(e|E)[+-]digits], at least one mantissa digit.
std::optional<double> plainNumber(std::string_view s) {
    // Digits before and after the point are collected together, so ".5" and "5." pass; an exponent
    // needs at least one digit.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::string digits;  // mantissa digits without the point, for the significance check
    while (i < s.size() && isDigit(s[i])) digits += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) digits += s[i++];
    }
    if (digits.empty()) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t expDigits = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == expDigits) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;

    // More than 15 significant digits cannot be held by a spreadsheet number: keep the text.
    const auto first = digits.find_first_not_of('0');
    if (first != std::string::npos) {
        const auto last = digits.find_last_not_of('0');
        if (last - first + 1 > 15) return std::nullopt;
    }

    double value = 0;
    // Skips a leading '+' because from_chars does not accept it; '-' is passed on. A value beyond
    // the double range fails the errc check and stays text.
    const std::string_view body = s.substr(s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

}  // namespace

CellValue classifyCell(std::string_view text, bool dateColumn) {
    CellValue v;
    if (text.empty()) return v;
    if (const auto n = plainNumber(text)) {
        v.kind = CellValue::Number;
        v.number = *n;
        return v;
    }
    if (dateColumn) {
        // yyyy/m/d with a four-digit year and one- or two-digit month and day.
        const auto p1 = text.find('/');
        const auto p2 = p1 == std::string_view::npos ? p1 : text.find('/', p1 + 1);
        auto num = [&](std::string_view part, std::size_t minLen, std::size_t maxLen, int& out) {
            if (part.size() < minLen || part.size() > maxLen) return false;
            for (char c : part)
                if (!isDigit(c)) return false;
            // At most four digits reach stoi, so it cannot overflow.
            out = std::stoi(std::string(part));
            return true;
        };
        int y, m, d;
        // ok() rejects dates such as 2023/2/30 or month 13, while 2024/2/29 passes.
        if (p2 != std::string_view::npos && num(text.substr(0, p1), 4, 4, y) &&
            num(text.substr(p1 + 1, p2 - p1 - 1), 1, 2, m) && num(text.substr(p2 + 1), 1, 2, d) &&
            y >= 1900 &&
            std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month(unsigned(m)),
                                        std::chrono::day(unsigned(d))}
                .ok()) {
            v.kind = CellValue::Date;
            v.year = y;
            v.month = m;
            v.day = d;
            // Only two-digit month and day both: "2024/03/05" is padded, "2024/3/05" is not.
            v.padded = p2 - p1 - 1 == 2 && text.size() - p2 - 1 == 2;
            return v;
        }
    }
    v.kind = CellValue::Text;
    return v;
}

}  // namespace vantrel
