#include <gtest/gtest.h>

#include "model/columns.h"
#include "registry_fixture.h"

using namespace vantrel;
using registry::Field;
using regtest::RegistryWorkspace;

namespace {

// Fills the form for registry row `row` as a user would for a new fixture.
void fillNew(registry::FixtureFormModel& f, int row, const std::string& price, const std::string& rate) {
    f.editedRow = std::to_string(row);
    f.setText(Field::Symbol, "A1");
    f.setText(Field::FixtureName, "照明器具");
    f.setText(Field::ModelNumber, "FHF32");
    f.setText(Field::Maker, "東芝");
    f.setText(Field::ListPrice, price);
    f.setText(Field::Capacity, "40");
    f.setText(Field::PowerFactor, "90");
    f.setText(Field::CompressionRate, rate);
}

}  // namespace

TEST(Registration, CompressedPriceFromWholeNumbers) {
    const struct {
        const char* price;
        const char* rate;
        const char* compressed;
    } cases[] = {
        {"1234", "33", "407.22"},
        {"12000", "75", "9000"},
        {"12000", "100", "12000"},
        {"12000", "", "0"},  // an empty rate gives 0 whatever the price
        {"", "", "0"},
        {"2147483647", "100", "2147483647"},  // the product needs more than 32 bits
        {"2147483647", "2147483647", "4.61168601413242E16"},
    };
    for (const auto& c : cases) {
        RegistryWorkspace w;
        fillNew(w.form(), 1, c.price, c.rate);
        ASSERT_TRUE(w.form().registerFixture()) << c.price << " × " << c.rate;
        EXPECT_EQ(w.ws.registryTable.cell(reg::compressed_price, 1), c.compressed)
            << c.price << " × " << c.rate;
        EXPECT_TRUE(w.ui.messages.empty());
    }
}

TEST(Registration, NewRowWritesTheFixtureAndClearsTheForm) {
    RegistryWorkspace w;
    w.addFixture({"B1"});
    auto& f = w.form();
    fillNew(f, 2, "1234", "33");
    f.setText(Field::ModelNumber, " FHF32 ");  // stored untrimmed
    f.loadType = 6;
    f.letterPickerChanged("Ｋ");
    const int rows = w.ws.registryTable.rowCount();

    ASSERT_TRUE(f.registerFixture());
    EXPECT_EQ(w.ws.registryTable.row(2),
              (std::vector<std::string>{"2", "A1Ｋ", "照明器具", " FHF32 ", "東芝", "1234", "40", "90", "33",
                                        "407.22", "動力", ""}));
    EXPECT_EQ(w.ws.registryCount, 2);
    EXPECT_EQ(w.ws.lastRegisteredRow, 2);
    EXPECT_EQ(w.ws.registryTable.rowCount(), rows + 1);
    EXPECT_TRUE(w.ws.modified);
    for (int i = 0; i < registry::kFieldCount; ++i) EXPECT_EQ(f.text(Field(i)), "");
    EXPECT_EQ(f.letterPickerText, "Ａ");
    EXPECT_EQ(f.kanaPickerText, "あ");
    EXPECT_EQ(f.loadType, 6);  // the radio keeps the choice
    EXPECT_EQ(f.editedRow, "2");
}

TEST(Registration, ExistingRowKeepsTheCounterButAddsASpareRow) {
    RegistryWorkspace w;
    for (const char* s : {"A1", "A2", "A3"}) w.addFixture({s});
    fillNew(w.form(), 2, "100", "50");
    const int rows = w.ws.registryTable.rowCount();
    ASSERT_TRUE(w.form().registerFixture());
    EXPECT_EQ(w.ws.registryCount, 3);
    EXPECT_EQ(w.ws.registryTable.rowCount(), rows + 1);
    EXPECT_EQ(w.ws.registryTable.cell(reg::compressed_price, 2), "50");
}

TEST(Registration, EmptySymbolIsIgnoredSilently) {
    const struct {
        const char* symbol;
        bool registered;
    } cases[] = {{"", false}, {" ", false}, {"　", true}, {" A", true}};
    for (const auto& c : cases) {
        RegistryWorkspace w;
        fillNew(w.form(), 1, "100", "50");
        w.form().setText(Field::Symbol, c.symbol);
        EXPECT_EQ(w.form().registerFixture(), c.registered) << '"' << c.symbol << '"';
        EXPECT_EQ(w.ws.registryCount, c.registered ? 1 : 0);
        EXPECT_EQ(w.ws.registryTable.cell(reg::symbol, 1), c.registered ? c.symbol : "");
        EXPECT_TRUE(w.ui.messages.empty());
    }
}

// A list price or rate that is not a 32-bit whole number is named to the user, and nothing
// is written: not the row, not the counter, not lastRegisteredRow, not the row count; the form keeps
// what the user typed.
TEST(Registration, FailedConversionWritesNothing) {
    const struct {
        const char* price;
        const char* rate;
        const char* field;
    } cases[] = {
        {"12.5", "33", "単　価"},                                // a point typed with the keypad
        {"", "33", "単　価"},                                    // a rate without a price
        {"2147483648", "1", "単　価"},                           // beyond 32 bits
        {"1000", "0.5", "圧縮率"},     {"1000", " ", "圧縮率"},  // a rate of one space
        {"1000", "50%", "圧縮率"},
    };
    for (const auto& c : cases) {
        RegistryWorkspace w;
        w.addFixture({"OLD", "旧名称"});
        w.ws.lastRegisteredRow = 0;
        const int rows = w.ws.registryTable.rowCount();
        fillNew(w.form(), 1, c.price, c.rate);

        EXPECT_FALSE(w.form().registerFixture());
        ASSERT_EQ(w.ui.messages.size(), 1u) << c.price << " / " << c.rate;
        EXPECT_NE(w.ui.messages[0].find(c.field), std::string::npos) << w.ui.messages[0];
        EXPECT_EQ(w.ws.registryTable.cell(reg::symbol, 1), "OLD");
        EXPECT_EQ(w.ws.registryTable.cell(reg::list_price, 1), "");
        EXPECT_EQ(w.ws.registryCount, 1);
        EXPECT_EQ(w.ws.lastRegisteredRow, 0);
        EXPECT_EQ(w.ws.registryTable.rowCount(), rows);
        EXPECT_FALSE(w.ws.modified);
        EXPECT_EQ(w.form().text(Field::ListPrice), c.price);
    }
}

// The row number comes from the registry's own number column; one that is not a row the
// registration can write (past the row count) is refused like a price that does not convert.
TEST(Registration, RowNumberOutsideTheTableWritesNothing) {
    for (const char* label : {"x", "0", "51", "2000000000"}) {
        RegistryWorkspace w;
        w.addFixture({"OLD"});
        ASSERT_EQ(w.ws.registryTable.rowCount(), 50);
        fillNew(w.form(), 1, "100", "50");
        w.form().editedRow = label;
        EXPECT_FALSE(w.form().registerFixture()) << label;
        EXPECT_EQ(w.ui.messages.size(), 1u) << label;
        EXPECT_EQ(w.ws.registryCount, 1) << label;
        EXPECT_EQ(w.ws.registryTable.rowCount(), 50) << label;
        EXPECT_EQ(w.ws.registryTable.storedRows(), 2) << label;
    }
    // A row just past the last one is written, and the row count grows over it.
    RegistryWorkspace w;
    fillNew(w.form(), 50, "100", "50");
    EXPECT_TRUE(w.form().registerFixture());
    EXPECT_EQ(w.ws.registryCount, 50);
    EXPECT_EQ(w.ws.registryTable.rowCount(), 51);
    EXPECT_EQ(w.ws.registryTable.cell(reg::symbol, 50), "A1");
}

TEST(Keypad, DisplayRules) {
    const struct {
        const char* keys;
        const char* display;
    } cases[] = {
        {"05", "0.5"},                     // a digit after a lone 0 makes it 0.x
        {"00", "00"},                      // but 0 itself is appended as it is
        {".5", "0.5"},   {"1..5", "1.5"},  // the second point is ignored
        {"05.", "0.5."},                   // the 0. made by the digit rule is not a typed point
        {"1.C.", "0."},                    // C allows a new point
        {"12C3", "3"},
    };
    for (const auto& c : cases) {
        registry::Keypad k;
        for (const char* p = c.keys; *p; ++p) {
            if (*p == '.')
                k.typePoint();
            else if (*p == 'C')
                k.clear();
            else
                k.digit(*p - '0');
        }
        EXPECT_EQ(k.display, c.display) << c.keys;
    }
}

TEST(Keypad, AppliesToTheFieldChosenByPas) {
    const struct {
        int pas;
        Field field;
        const char* before;
        const char* number;
        const char* after;
    } cases[] = {
        {1, Field::Symbol, "A1", "23", "A123"},  // symbol and model number: appended
        {3, Field::ModelNumber, "FL", "40", "FL40"},
        {5, Field::ListPrice, "5000", "", ""},  // the numbers: replaced, even by nothing
        {6, Field::Capacity, "40", "60", "60"},
        {7, Field::PowerFactor, "90", "0.5", "0.5"},
        {8, Field::CompressionRate, "50", "75", "75"},
        {2, Field::Symbol, "A1", "9", "A1"},  // no field for other targets
    };
    for (const auto& c : cases) {
        RegistryWorkspace w;
        auto& f = w.form();
        f.setText(c.field, c.before);
        f.keypadTarget = c.pas;
        f.keypad.FormActivate();
        f.keypad.display = c.number;
        f.keypad.applyTo(f);
        EXPECT_EQ(f.text(c.field), c.after) << "pas " << c.pas;
        EXPECT_EQ(f.keypad.ten, 0);
    }
}

TEST(FixtureForm, SymbolBuiltFromPickersAndKeypad) {
    RegistryWorkspace w;
    auto& f = w.form();
    f.setText(Field::Symbol, "Ａ");
    f.fieldClick(Field::Symbol);
    f.letterPickerChanged("Ｂ");
    f.kanaPickerChanged("か");
    f.numberButtonClick(3);
    f.keypad.FormActivate();
    f.keypad.digit(5);
    f.keypad.applyTo(f);
    EXPECT_EQ(f.text(Field::Symbol), "ＡＢか5");

    // After a click into the model number the letter goes there and the kana nowhere.
    f.fieldClick(Field::ModelNumber);
    f.letterPickerChanged("ｘ");
    f.kanaPickerChanged("さ");
    EXPECT_EQ(f.text(Field::ModelNumber), "ｘ");
    EXPECT_EQ(f.text(Field::Symbol), "ＡＢか5");
    // After a click into a number field neither picker writes.
    f.fieldClick(Field::ListPrice);
    f.letterPickerChanged("Ｃ");
    EXPECT_EQ(f.text(Field::ListPrice), "");
    EXPECT_EQ(f.text(Field::Symbol), "ＡＢか5");
}

TEST(FixtureForm, PickerStripAndKeypadTarget) {
    RegistryWorkspace w;
    auto& f = w.form();
    const struct {
        void (*act)(registry::FixtureFormModel&);
        bool stripBefore;
        int pas;
        bool stripAfter;
    } cases[] = {
        {[](registry::FixtureFormModel& m) { m.numberButtonClick(1); }, true, 6, true},  // capacity keeps it
        {[](registry::FixtureFormModel& m) { m.numberButtonClick(2); }, true, 7, false},
        {[](registry::FixtureFormModel& m) { m.numberButtonClick(4); }, true, 5, false},
        {[](registry::FixtureFormModel& m) { m.numberButtonClick(5); }, true, 8, false},
        {[](registry::FixtureFormModel& m) { m.numberButtonClick(3); }, true, 3, true},  // keeps pas
        {[](registry::FixtureFormModel& m) { m.fieldClick(Field::Capacity); }, true, 6, false},
        {[](registry::FixtureFormModel& m) { m.fieldClick(Field::Symbol); }, false, 1, true},
        {[](registry::FixtureFormModel& m) { m.fixtureNameChosen(); }, true, 3, false},
        {[](registry::FixtureFormModel& m) { EXPECT_EQ(m.makerChosen(), Field::ListPrice); }, true, 3, false},
    };
    for (const auto& c : cases) {
        f.keypadTarget = 3;
        f.pickerStripVisible = c.stripBefore;
        c.act(f);
        EXPECT_EQ(f.keypadTarget, c.pas);
        EXPECT_EQ(f.pickerStripVisible, c.stripAfter);
    }
    EXPECT_EQ(registry::FixtureFormModel::nextField(Field::CompressionRate), Field::Symbol);
    EXPECT_EQ(registry::FixtureFormModel::nextField(Field::Maker), Field::Capacity);
    EXPECT_EQ(registry::FixtureFormModel::nextField(Field::PowerFactor), Field::ListPrice);
}
