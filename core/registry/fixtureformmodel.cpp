/*
 * Backs the widgetless fixture registration form. Field clicks and number buttons set keypadTarget
 * and the picker strip, and keypad, picker and preset events then edit the field texts through
 * that target. Any such input is lost while keypadTarget points at no field. registerFixture
 * checks the target row and the numbers, then writes every field into the shared MainState's
 * registry table and clears the form. fillFromRow reads a row back into the fields.
 */
#include "registry/fixtureformmodel.h"

#include <optional>

#include "model/columns.h"
#include "model/numbers.h"
#include "state/mainstate.h"

namespace vantrel::registry {

const std::array<std::string_view, 5> kFixtureNames = {"照明器具", "コンセント", "アース付コンセント",
                                                       "誘導灯", "非常灯"};
const std::array<std::string_view, 10> kMakers = {
    "東芝", "パナソニック", "三菱", "ヤマギワ", "オーデリック", "遠藤", "山田", "ＮＥＣ", "日立", "ラビータ"};

const std::array<std::string_view, 52> kLetters = {
    "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ",
    "Ｎ", "Ｏ", "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ",
    "ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ", "ｌ", "ｍ",
    "ｎ", "ｏ", "ｐ", "ｑ", "ｒ", "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ"};

const std::array<std::string_view, 46> kKana = {
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た",
    "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み",
    "む", "め", "も", "や", "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ", "を", "ん"};

// Entry i pairs with kRegistryLoadTypes[i]; the form numbers run 5 to 10, then 1 for the last
// radio.
const std::array<LoadTypeRadio, 7> kLoadTypeRadios = {{{5, kLoadTypeRadioLabels[0]},
                                                       {6, kLoadTypeRadioLabels[1]},
                                                       {7, kLoadTypeRadioLabels[2]},
                                                       {8, kLoadTypeRadioLabels[3]},
                                                       {9, kLoadTypeRadioLabels[4]},
                                                       {10, kLoadTypeRadioLabels[5]},
                                                       {1, kLoadTypeRadioLabels[6]}}};

// Buttons 6 to 11 each overwrite one field with their caption; presetClick scans all entries, so
// an unlisted button changes nothing.
const std::array<Preset, 6> kPresets = {{{8, Field::Capacity, "50"},
                                         {9, Field::Capacity, "100"},
                                         {6, Field::PowerFactor, "80"},
                                         {7, Field::PowerFactor, "100"},
                                         {10, Field::CompressionRate, "50"},
                                         {11, Field::CompressionRate, "100"}}};

namespace {

// Registry column that each field is written to.
constexpr std::array<int, kFieldCount> kFieldColumns = {
    reg::symbol,     reg::fixture_name, reg::model_no,   reg::maker,
    reg::capacity_w, reg::power_factor, reg::list_price, reg::compression_rate};

// A registry cell of exactly " " or "　" opens as an empty field.
std::string fieldTextOf(const std::string& cell) {
    // Only these exact one-character cells are blanked; "  " or "x " come back unchanged.
    return cell == " " || cell == "　" ? std::string() : cell;
}

}  // namespace

// Captured before any edit, so it keeps the symbol as it stood when shown even after the user
// retypes it.
void FixtureFormModel::FormShow() { previousSymbol = text(Field::Symbol); }

// The two text fields show the picker strip and the four number fields hide it. The fixture name
// and maker drop-downs fall to default and keep both the target and the strip.
void FixtureFormModel::fieldClick(Field f) {
    switch (f) {
        case Field::Symbol:
            keypadTarget = 1;
            pickerStripVisible = true;
            break;
        case Field::ModelNumber:
            keypadTarget = 3;
            pickerStripVisible = true;
            break;
        case Field::ListPrice:
            keypadTarget = 5;
            pickerStripVisible = false;
            break;
        case Field::Capacity:
            keypadTarget = 6;
            pickerStripVisible = false;
            break;
        case Field::PowerFactor:
            keypadTarget = 7;
            pickerStripVisible = false;
            break;
        case Field::CompressionRate:
            keypadTarget = 8;
            pickerStripVisible = false;
            break;
        default:
            break;  // clicking into a drop-down changes nothing; choosing an item does
    }
}

void FixtureFormModel::fixtureNameChosen() { pickerStripVisible = false; }

Field FixtureFormModel::makerChosen() {
    pickerStripVisible = false;
    return Field::ListPrice;
}

// Buttons 1, 2, 4 and 5 map to capacity, power factor, list price and compression rate. Button 3
// and any other number fall to default.
void FixtureFormModel::numberButtonClick(int button) {
    switch (button) {
        case 1:
            keypadTarget = 6;
            break;  // capacity: the strip keeps its state
        case 2:
            keypadTarget = 7;
            pickerStripVisible = false;
            break;
        case 4:
            keypadTarget = 5;
            pickerStripVisible = false;
            break;
        case 5:
            keypadTarget = 8;
            pickerStripVisible = false;
            break;
        default:
            break;  // the number button beside the pickers keeps the target the last click set
    }
}

// The chosen letter is recorded always, but appended only when the target is the symbol (1) or
// model number (3).
void FixtureFormModel::letterPickerChanged(std::string_view t) {
    letterPickerText = t;
    if (keypadTarget == 1) field(Field::Symbol) += t;
    if (keypadTarget == 3) field(Field::ModelNumber) += t;
}

// Kana go only into the symbol; with the model number as target they are recorded but not
// appended.
void FixtureFormModel::kanaPickerChanged(std::string_view t) {
    kanaPickerText = t;
    if (keypadTarget == 1) field(Field::Symbol) += t;
}

void FixtureFormModel::presetClick(int button) {
    for (const Preset& p : kPresets)
        if (p.button == button) field(p.field) = p.caption;
}

// Example: symbol "Ａ" with number "12" becomes "Ａ12", while capacity "50" becomes "12".
void FixtureFormModel::applyKeypad(const std::string& number) {
    switch (keypadTarget) {
        case 1:
            field(Field::Symbol) += number;
            break;
        case 3:
            field(Field::ModelNumber) += number;
            break;
        case 5:
            field(Field::ListPrice) = number;
            break;
        case 6:
            field(Field::Capacity) = number;
            break;
        case 7:
            field(Field::PowerFactor) = number;
            break;
        case 8:
            field(Field::CompressionRate) = number;
            break;
        default:
            break;
    }
}

bool FixtureFormModel::registerFixture() {
    // A refused empty symbol returns false, so the form stays open with nothing reported.
    if (isEmptyCell(text(Field::Symbol))) return false;

    // Every conversion is checked before the first cell is written, so a refused
    // registration leaves the registry, the counter and lastRegisteredRow as they were.
    const std::optional<long long> row = parseInt(editedRow);
    // Row numbers are 1-based; zero, negatives and text that parseInt rejects are refused.
    if (!row || *row < 1) {
        ws_.ui->message("登録先の行番号 '" + editedRow + "' は有効な整数値ではありません");
        return false;
    }
    // A stale number from a file can point far past the table; such a row is refused.
    if (*row > ws_.registryTable.rowCount()) {
        ws_.ui->message("登録先の行番号 '" + editedRow + "' は登録表の行数を超えています");
        return false;
    }
    // With an empty rate the price is not parsed and the product stays 0. Example: price 12000 and
    // rate 80 give 960000, and ×0.01 writes 9600 as the compressed price.
    long long product = 0;  // list price × rate, both 32-bit: exact in 64 bits
    const std::string& rate = text(Field::CompressionRate);
    if (!rate.empty()) {
        const std::string& price = text(Field::ListPrice);
        const std::optional<long long> p = parseInt(price);
        if (!p) {
            ws_.ui->message("単　価: '" + price + "' は有効な整数値ではありません");
            return false;
        }
        const std::optional<long long> c = parseInt(rate);
        if (!c) {
            ws_.ui->message("圧縮率: '" + rate + "' は有効な整数値ではありません");
            return false;
        }
        product = *p * *c;
    }

    const int r = int(*row);
    Table& t = ws_.registryTable;
    // The count only grows: registering row 3 when it is 7 leaves it at 7.
    if (ws_.registryCount < r) ws_.registryCount = r;
    t.setCell(reg::reg_no, r, editedRow);
    // Field texts are written as they stand, unparsed, in kFieldColumns order.
    for (int f = 0; f < kFieldCount; ++f) t.setCell(kFieldColumns[f], r, texts_[f]);
    t.setCell(reg::compressed_price, r, formatGeneral(double(product) * 0.01));
    t.setCell(reg::load_type, r, kRegistryLoadTypes[loadType]);
    ws_.lastRegisteredRow = r;
    // Since r ≤ rowCount was checked above, this holds on every registration, so each one adds a
    // row to the table.
    if (t.rowCount() >= r - 1) t.setRowCount(t.rowCount() + 1);
    ws_.doc.markChanged(std::to_string(r) + "行目の器具登録");

    // Only the texts and picker texts reset; loadType, keypadTarget and editedRow carry over to
    // the next showing.
    for (std::string& s : texts_) s.clear();
    letterPickerText = kFirstLetter;
    kanaPickerText = kFirstKana;
    return true;
}

// editedRow takes the reg_no cell text, which registerFixture later parses.
void FixtureFormModel::fillFromRow(int row) {
    const Table& t = ws_.registryTable;
    editedRow = t.cell(reg::reg_no, row);
    for (int f = 0; f < kFieldCount; ++f) texts_[f] = fieldTextOf(t.cell(kFieldColumns[f], row));
    // A load-type cell matching none of kRegistryLoadTypes checks "その他"; if several matched, the
    // last index would win.
    loadType = kOtherLoadType;
    for (int i = 0; i < int(kRegistryLoadTypes.size()); ++i)
        if (t.cell(reg::load_type, row) == kRegistryLoadTypes[i]) loadType = i;
}

}  // namespace vantrel::registry
