#pragma once

#include <array>
#include <string>
#include <string_view>

#include "registry/keypad.h"

namespace vantrel {
class MainState;
namespace registry {

// The eight entry fields of the registration form, in the order the Enter key visits them.
enum class Field : int {
    Symbol,
    FixtureName,
    ModelNumber,
    Maker,
    Capacity,
    PowerFactor,
    ListPrice,
    CompressionRate
};
inline constexpr int kFieldCount = 8;

// Items of the fixture name and maker drop-downs.
extern const std::array<std::string_view, 5> kFixtureNames;
extern const std::array<std::string_view, 10> kMakers;
// The letter pickers: the letter picker holds "Ａ".."Ｚ" then "ａ".."ｚ"; the kana picker the 46 basic
// hiragana in kana-table order.
extern const std::array<std::string_view, 52> kLetters;
extern const std::array<std::string_view, 46> kKana;
inline constexpr std::string_view kFirstLetter = "Ａ";
inline constexpr std::string_view kFirstKana = "あ";

// The seven load-type radios in form order; the registry text is kRegistryLoadTypes at the
// same index. `radio` is the number the form gives the radio.
struct LoadTypeRadio {
    int radio;
    std::string_view label;
};
extern const std::array<LoadTypeRadio, 7> kLoadTypeRadios;
inline constexpr int kOtherLoadType = 5;  // "その他"

// A preset button copies its caption into its field.
struct Preset {
    int button;
    Field field;
    std::string_view caption;
};
extern const std::array<Preset, 6> kPresets;

// The fixture registration form (FixtureForm) without widgets. It edits registry row editedRow; its
// field texts, checked radio and keypadTarget survive from one showing to the next (only a
// registration clears them). The window shows this state and forwards its events here.
class FixtureFormModel {
public:
    explicit FixtureFormModel(MainState& ws) : ws_(ws) {}

    const std::string& text(Field f) const { return texts_[int(f)]; }
    // The user typed, pasted or picked: the field takes the text as it is.
    void setText(Field f, std::string_view t) { texts_[int(f)] = t; }

    std::string editedRow;       // the registry row number being edited
    std::string previousSymbol;  // previous symbol: the symbol as the form was shown
    // Keypad target: 1 symbol, 3 model number, 5 list price, 6 capacity, 7 power factor,
    // 8 compression rate; any other value selects nothing.
    int keypadTarget = 1;
    std::string letterPickerText{kFirstLetter};
    std::string kanaPickerText{kFirstKana};
    bool pickerStripVisible = true;  // the picker strip beside the symbol
    int loadType = 0;                // index of the checked radio in kLoadTypeRadios
    Keypad keypad;                   // KeypadForm

    // The form is being shown: remembers the symbol that the take-off entries carry.
    void FormShow();
    // A mouse click into a field moves the keypad target (keyboard focus does not).
    void fieldClick(Field f);
    // An item of the fixture name drop-down was chosen.
    void fixtureNameChosen();
    // An item of the maker drop-down was chosen; returns the field that takes the focus.
    Field makerChosen();
    // A "数字" button (1 to 5) before the keypad opens: sets the target.
    void numberButtonClick(int button);
    // The user changed the letter picker or the kana picker text.
    void letterPickerChanged(std::string_view text);
    void kanaPickerChanged(std::string_view text);
    void presetClick(int button);
    void fieldDblClick(Field f) { texts_[int(f)].clear(); }
    static Field nextField(Field f) { return Field((int(f) + 1) % kFieldCount); }

    // The keypad's "登録": appends to the symbol or model number, replaces the numbers.
    void applyKeypad(const std::string& number);

    // "登録": writes the fixture into registry row editedRow. Returns true when the
    // form is to close. An empty symbol is ignored without a word; a list price or rate that
    // is not a whole number is reported and nothing is written.
    bool registerFixture();

    // Fills the fields from registry row `row` (a used row) for the open command.
    void fillFromRow(int row);

private:
    std::string& field(Field f) { return texts_[int(f)]; }

    MainState& ws_;
    std::array<std::string, kFieldCount> texts_;
};

}  // namespace registry
}  // namespace vantrel
