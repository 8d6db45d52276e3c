#pragma once

#include <string>

namespace vantrel {

// Values one step hands to the next: the flags the window kept in button tags, the take-off
// caption kept while a summary is shown, the registry row last registered and the
// transformer the TR propagation carries.
struct Scratch {
    int Button4Tag = 0;        // return flag
    int Button16Tag = 0;       // circuit-check flag
    std::string kari4;         // caption of Button4 kept while a summary is shown
    int kousin = 0;            // registry row last registered
    std::string st401, st402;  // transformer handed to the TR propagation
};

}  // namespace vantrel
