#include "registry/keypad.h"

#include "registry/form2model.h"

namespace vantrel::registry {

void Keypad::digit(int d) {
    if (d != 0 && display == "0") display = "0.";
    display += char('0' + d);
}

void Keypad::Button11Click() {
    if (ten != 0) return;
    display = display.empty() ? std::string("0.") : display + ".";
    ten = 1;
}

void Keypad::Button13Click() {
    display.clear();
    ten = 0;
}

void Keypad::Button14Click(Form2Model& form) {
    form.applyKeypad(display);
    ten = 0;
}

}  // namespace vantrel::registry
