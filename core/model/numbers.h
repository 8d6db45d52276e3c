#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/errors.h"

namespace vantrel {

class Table;

// Writes a computed number in the general float form: at most 15 significant digits, an
// exact tie at the 16th rounded away from zero, no trailing zeros, no decimal point for
// integral values, an exponent below 0.0001 and from 1E15 upward ("1E-5", "1.5E15").
std::string formatGeneral(double value);

// The standard text-to-float conversion with "." as the decimal point: optional blanks
// around, optional sign, digits with an optional fraction and exponent. Empty fails, and so
// does a text whose value lies beyond the double range: every reading of a number cell
// yields a finite value or fails.
std::optional<double> parseFloat(std::string_view text);
// The integer conversion: optional leading blanks, optional sign, decimal digits only.
std::optional<long long> parseInt(std::string_view text);

// Converting forms that throw ConversionError naming the text.
double toFloat(std::string_view text);
long long toInt(std::string_view text);
// Converting forms that name the table cell ("行 R, 列 C") in the message.
double cellFloat(const Table& t, int col, int row);
long long cellInt(const Table& t, int col, int row);
// The forms with a default: an unparsable or empty text counts as 0.
double floatOr0(std::string_view text);

// The total VA of an entry: quantity × capacity ÷ power factor × 100, rounded half to even
// and written without a decimal point. Empty (unknown) for a power factor of 0 or a result
// that is not finite or beyond the integer range.
std::optional<std::string> totalVaText(double quantity, double capacity, double powerFactor);

// Total VA of take-off entry `row` with the fixture of registry row `k`: quantity × capacity
// ÷ power factor × 100, halves to even. The quantity counts only on a circuit, the capacity
// and power factor only when filled; without any of the three the entry draws "0". A value
// that is read but does not convert (an empty quantity on a circuit included), a power factor
// of 0, or a result beyond the integer range leaves it unknown.
std::optional<std::string> entryTotalVa(const Table& takeoff, int row, const Table& registry, int k);

// Rounds half to even, as the integer rounding of the platform does (2.5 → 2, 3.5 → 4).
long long roundHalfEven(double value);

}  // namespace vantrel
