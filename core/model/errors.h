#pragma once

#include <stdexcept>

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

}  // namespace vantrel
