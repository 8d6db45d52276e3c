#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// A cell or field text that does not convert to a number. Stops the running command; the
// window shows what() in a message box, the command-line front end prints it and exits 1.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be read, parsed or written. what() names the file and, for a damaged
// file, the line and what was expected there.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text from a file or a cell as a message shows it: control bytes (NUL, escape, …) are
// written as \xHH, so that they neither end the message early nor act on the terminal.
inline std::string shownText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace vantrel
