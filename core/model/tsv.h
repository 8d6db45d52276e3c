#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantrel {

// Appends one line of tab-separated cells, ended by `lineEnd`.
inline void appendRow(std::string& out, std::initializer_list<std::string_view> cells,
                      std::string_view lineEnd) {
    bool first = true;
    for (std::string_view c : cells) {
        if (!first) out += '\t';
        out += c;
        first = false;
    }
    out += lineEnd;
}

}  // namespace vantrel
