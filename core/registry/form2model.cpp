/*
 * Holds the fixture registration form's state without widgets and turns it into a registry row. A
 * click on a field or number button sets pas, the target that the letter and kana pickers and the
 * keypad write into, and shows or hides Panel4. Button15Click checks the row number, price and
 * rate before writing anything, then writes every field, the compressed price and the load type
 * into one registry row and records that row in lastRegisteredRow. fillFromRow reads such a row
 * back into the fields.
 */
#include "registry/form2model.h"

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

// Pairs a button number with a load-type label; the seventh label goes with number 1, after the
// numbers 5 to 10.
const std::array<LoadTypeRadio, 7> kLoadTypeRadios = {{{5, kLoadTypeRadioLabels[0]},
                                                       {6, kLoadTypeRadioLabels[1]},
                                                       {7, kLoadTypeRadioLabels[2]},
                                                       {8, kLoadTypeRadioLabels[3]},
                                                       {9, kLoadTypeRadioLabels[4]},
                                                       {10, kLoadTypeRadioLabels[5]},
                                                       {1, kLoadTypeRadioLabels[6]}}};

// presetClick looks a button up here: button 9 sets Edit7 to "100", and button 6 sets Edit8 to
// "80".
const std::array<Preset, 6> kPresets = {{{8, Field::Edit7, "50"},
                                         {9, Field::Edit7, "100"},
                                         {6, Field::Edit8, "80"},
                                         {7, Field::Edit8, "100"},
                                         {10, Field::Edit9, "50"},
                                         {11, Field::Edit9, "100"}}};

namespace {

// Registry column that each field is written to.
constexpr std::array<int, kFieldCount> kFieldColumns = {
    reg::symbol,     reg::fixture_name, reg::model_no,   reg::maker,
    reg::capacity_w, reg::power_factor, reg::list_price, reg::compression_rate};

// A registry cell of exactly " " or "　" opens as an empty field.
std::string fieldTextOf(const std::string& cell) {
    return cell == " " || cell == "　" ? std::string() : cell;
}

}  // namespace

// Label16 keeps the Edit1 text the form was shown with, taken once at that moment.
void Form2Model::FormShow() { Label16 = text(Field::Edit1); }

void Form2Model::fieldClick(Field f) {
    // pas is the target that later picker and keypad input goes to: 1 and 3 for Edit1 and Edit3,
    // where Panel4 is shown, and 5 to 8 for Edit5, Edit7, Edit8 and Edit9, where it is hidden.
    switch (f) {
        case Field::Edit1:
            pas = 1;
            Panel4Visible = true;
            break;
        case Field::Edit3:
            pas = 3;
            Panel4Visible = true;
            break;
        case Field::Edit5:
            pas = 5;
            Panel4Visible = false;
            break;
        case Field::Edit7:
            pas = 6;
            Panel4Visible = false;
            break;
        case Field::Edit8:
            pas = 7;
            Panel4Visible = false;
            break;
        case Field::Edit9:
            pas = 8;
            Panel4Visible = false;
            break;
        default:
            break;  // clicking into a drop-down changes nothing; choosing an item does
    }
}

void Form2Model::ComboBox2Select() { Panel4Visible = false; }

// Hides Panel4 and returns Edit5, whatever item was chosen.
Field Form2Model::ComboBox3Select() {
    Panel4Visible = false;
    return Field::Edit5;
}

void Form2Model::numberButtonClick(int button) {
    // Number buttons choose the keypad target without a field click: button 1 gives 6 (Edit7), 2
    // gives 7 (Edit8), 4 gives 5 (Edit5), and 5 gives 8 (Edit9).
    switch (button) {
        case 1:
            pas = 6;
            break;  // capacity: the strip keeps its state
        case 2:
            pas = 7;
            Panel4Visible = false;
            break;
        case 4:
            pas = 5;
            Panel4Visible = false;
            break;
        case 5:
            pas = 8;
            Panel4Visible = false;
            break;
        default:
            break;  // Button3 beside the pickers keeps the target the last click set
    }
}

void Form2Model::ComboBox1Change(std::string_view t) {
    ComboBox1Text = t;
    // A picked letter is appended, not set, so several picks build up a symbol; with any other
    // target only ComboBox1Text changes.
    if (pas == 1) field(Field::Edit1) += t;
    if (pas == 3) field(Field::Edit3) += t;
}

void Form2Model::ComboBox4Change(std::string_view t) {
    ComboBox4Text = t;
    // Kana go only to Edit1; a target of 3 leaves the fields unchanged.
    if (pas == 1) field(Field::Edit1) += t;
}

void Form2Model::presetClick(int button) {
    for (const Preset& p : kPresets)
        if (p.button == button) field(p.field) = p.caption;
}

void Form2Model::applyKeypad(const std::string& number) {
    // Targets 1 and 3 append the keypad number to the text, the numeric fields take it whole, and
    // any other pas drops it.
    switch (pas) {
        case 1:
            field(Field::Edit1) += number;
            break;
        case 3:
            field(Field::Edit3) += number;
            break;
        case 5:
            field(Field::Edit5) = number;
            break;
        case 6:
            field(Field::Edit7) = number;
            break;
        case 7:
            field(Field::Edit8) = number;
            break;
        case 8:
            field(Field::Edit9) = number;
            break;
        default:
            break;
    }
}

bool Form2Model::Button15Click() {
    // An empty Edit1 refuses the registration without a message; true is returned only when a row
    // was written.
    if (isEmptyCell(text(Field::Edit1))) return false;

    // Every conversion is checked before the first cell is written, so a refused
    // registration leaves the registry, the counter and lastRegisteredRow as they were.
    const std::optional<long long> row = parseInt(Label7);
    if (!row || *row < 1) {
        ws_.ui->message("登録先の行番号 '" + Label7 + "' は有効な整数値ではありません");
        return false;
    }
    // A stale number from a file can point far past the table; such a row is refused.
    if (*row > ws_.registryTable.rowCount()) {
        ws_.ui->message("登録先の行番号 '" + Label7 + "' は登録表の行数を超えています");
        return false;
    }
    long long product = 0;  // list price × rate, both 32-bit: exact in 64 bits
    const std::string& rate = text(Field::Edit9);
    // With no rate the price is neither read nor checked, and the product stays 0.
    if (!rate.empty()) {
        const std::string& price = text(Field::Edit5);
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
    // registryCount only grows: rewriting row 3 while 10 rows are counted keeps 10.
    if (ws_.registryCount < r) ws_.registryCount = r;
    t.setCell(reg::reg_no, r, Label7);
    for (int f = 0; f < kFieldCount; ++f) t.setCell(kFieldColumns[f], r, texts_[f]);
    // The rate is taken as a percentage of the price: 12000 × 80 = 960000, times 0.01 gives 9600.
    t.setCell(reg::compressed_price, r, formatGeneral(double(product) * 0.01));
    t.setCell(reg::load_type, r, kRegistryLoadTypes[loadType]);
    // carryFixtureIntoTakeoff reads this row to copy the registered data into the take-off.
    ws_.lastRegisteredRow = r;
    if (t.rowCount() >= r - 1) t.setRowCount(t.rowCount() + 1);
    ws_.doc.markChanged(std::to_string(r) + "行目の器具登録");

    // Clears every field and resets both pickers, so the form is ready for the next fixture.
    for (std::string& s : texts_) s.clear();
    ComboBox1Text = kFirstLetter;
    ComboBox4Text = kFirstKana;
    return true;
}

// Reads back the cells Button15Click writes, except the compressed price, which is derived from
// the price and rate.
void Form2Model::fillFromRow(int row) {
    const Table& t = ws_.registryTable;
    Label7 = t.cell(reg::reg_no, row);
    for (int f = 0; f < kFieldCount; ++f) texts_[f] = fieldTextOf(t.cell(kFieldColumns[f], row));
    // A load-type cell that matches no entry of kRegistryLoadTypes leaves kOtherLoadType; with
    // duplicate entries the last match wins, as the loop does not stop.
    loadType = kOtherLoadType;
    for (int i = 0; i < int(kRegistryLoadTypes.size()); ++i)
        if (t.cell(reg::load_type, row) == kRegistryLoadTypes[i]) loadType = i;
}

}  // namespace vantrel::registry
