/*
 * Builds the keypad's number as text; ten allows one point per number, and applyTo hands the
 * display to applyKeypad and resets ten, leaving the display as it is.
 */
#include "registry/keypad.h"

#include "registry/fixtureformmodel.h"

namespace vantrel::registry {

void Keypad::digit(int d) {
    if (d != 0 && display == "0") display = "0.";
    display += char('0' + d);
}

void Keypad::typePoint() {
    if (ten != 0) return;
    display = display.empty() ? std::string("0.") : display + ".";
    ten = 1;
}

void Keypad::clear() {
    display.clear();
    ten = 0;
}

void Keypad::applyTo(FixtureFormModel& form) {
    form.applyKeypad(display);
    ten = 0;
}

}  // namespace vantrel::registry
