#pragma once

#include <cctype>
#include <string>

namespace vantrel::testing {

// A test case's description as a GoogleTest parameter name: letters and digits, the rest '_'.
inline std::string caseName(const char* what) {
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

}  // namespace vantrel::testing
