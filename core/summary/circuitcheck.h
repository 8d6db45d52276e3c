#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A current in the "0.##" form: the general float form of the value, cut to at most two
// decimals, a third decimal of 5 or more rounding the magnitude up; no trailing zeros, no
// thousands separator ("2.68" for 2.675, "25" for 25.0).
std::string formatCurrent(double amperes);

// The breaker message for a current (unrounded), or empty below 20 A and from 800 A on.
std::string_view breakerMessage(double amperes);

}  // namespace vantrel
