#pragma once

#include <string>

namespace vantrel::registry {

class FixtureFormModel;

// The numeric keypad (KeypadForm) without widgets: the number being built and its "." flag.
// It serves the registration form only; "登録" hands the display to the field chosen by keypadTarget.
class Keypad {
public:
    std::string display;  // what the display shows
    int ten = 0;          // 1 once "." was pressed; the "0." made by a digit does not count

    // Digits "1".."9" turn a lone "0" into "0." first; "0" is always appended as it is.
    void digit(int d);
    // ".": "0." on an empty display, "." appended otherwise; only once per number.
    void typePoint();
    // "C", a double click on the display, and every activation start a new number.
    void clear();
    void displayDoubleClicked() { clear(); }
    void FormActivate() { clear(); }
    // "登録": applies the display to the registration form's field chosen by keypadTarget.
    void applyTo(FixtureFormModel& form);
    // "キャンセル": drops the number; the registration form is unchanged.
    void cancel() { clear(); }
};

}  // namespace vantrel::registry
