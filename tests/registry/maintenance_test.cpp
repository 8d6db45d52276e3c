/*
 * Tests how registry rows open in the fixture form and how saving the form reaches the takeoff
 * entries. RegistryWorkspace holds the workspace, the form and a record of what the UI showed.
 * openRow runs a callback against the form opened for a row, and the test then reads the takeoff
 * and registry cells it left. Registering with changed values rewrites the matching entries and
 * recomputes their total VA. Closing without registering rewrites nothing, and the "入力" path only
 * adds a row.
 */
#include <gtest/gtest.h>

#include "model/columns.h"
#include "registry/refresh.h"
#include "registry_fixture.h"
#include "window/views.h"

using namespace vantrel;
using registry::Field;
using regtest::RegistryWorkspace;

namespace {

// Ten registry columns; capacity 40 and power factor 90 give the entries their total VA, and the
// last column becomes their load type.
const std::vector<std::string> kA1 = {"A1", "照明器具", "FHF32", "東芝", "12000",
                                      "40", "90",       "60",    "7200", "照明"};

}  // namespace

TEST(RegistryOpen, UsedRowFillsTheFormAndSpareRowsOpenTheNextRow) {
    RegistryWorkspace w;
    // Model and maker hold only a space, and the two rows carry a known and an unknown load type
    // for the loadType checks.
    w.addFixture({"A1", "照明器具", "　", " ", "1000", "40", "90", "60", "600", "動力"});
    w.addFixture({"A2", "照明器具", "　B", "東芝", "1000", "40", "90", "60", "600", "未知の種別"});
    auto& f = w.form();

    w.openRow(1, [](registry::FixtureFormModel& m) {
        EXPECT_EQ(m.editedRow, "1");
        EXPECT_EQ(m.text(Field::Symbol), "A1");
        EXPECT_EQ(m.text(Field::ModelNumber), "");  // one full-width space opens empty
        EXPECT_EQ(m.text(Field::Maker), "");        // one space too
        EXPECT_EQ(m.loadType, 6);
        EXPECT_EQ(m.previousSymbol, "A1");
        EXPECT_EQ(m.keypadTarget, 1);
    });
    // Set to 5 so the next opening shows the keypad target is reset to 1.
    f.keypadTarget = 5;
    w.openRow(2, [](registry::FixtureFormModel& m) {
        EXPECT_EQ(m.text(Field::ModelNumber), "　B");
        EXPECT_EQ(m.loadType, registry::kOtherLoadType);
        EXPECT_EQ(m.keypadTarget, 1);
    });

    // Any spare row opens row registryCount + 1 with what the form held when it closed.
    f.setText(Field::Symbol, "left over");
    // Only two rows are used, so row 40 opens row 3, and the form keeps the text typed before it
    // closed.
    w.openRow(40, [](registry::FixtureFormModel& m) {
        EXPECT_EQ(m.editedRow, "3");
        EXPECT_EQ(m.text(Field::Symbol), "left over");
    });
    // Counts every showing of the form so far: rows 1, 2 and 40.
    EXPECT_EQ(w.ui.fixtureFormShown, 3);

    // Row 0 is the header, so the callback must not run and the count stays at 3.
    w.openRow(0, [](registry::FixtureFormModel&) { ADD_FAILURE() << "the header row opens nothing"; });
    EXPECT_EQ(w.ui.fixtureFormShown, 3);
}

TEST(RegistryUpdate, CapacityChangeReachesEveryEntryOfTheFixture) {
    RegistryWorkspace w;
    w.addFixture(kA1);
    const int e1 = w.addEntry("A1", "101", "3");
    const int other = w.addEntry("B1", "101", "3");
    const int e2 = w.addEntry("A1", "102", "6");
    const std::vector<std::string> before = w.ws.takeoff.row(other);

    w.openRow(1, [](registry::FixtureFormModel& m) {
        m.setText(Field::Capacity, "60");
        ASSERT_TRUE(m.registerFixture());
    });

    const Table& t = w.ws.takeoff;
    EXPECT_EQ(t.cell(pk::total_va, e1), "200");  // 3 × 60 ÷ 90 × 100
    // Quantity 6 gives 6 × 60 ÷ 90 × 100 = 400.
    EXPECT_EQ(t.cell(pk::total_va, e2), "400");
    for (int r : {e1, e2}) {
        EXPECT_EQ(t.cell(pk::capacity_w, r), "60");
        EXPECT_EQ(t.cell(pk::load_type, r), "照明");
        EXPECT_EQ(t.cell(pk::fixture_name, r), "照明器具");
        EXPECT_EQ(t.cell(pk::compressed_price, r), "7200");
        EXPECT_EQ(t.cell(pk::compressed_amount, r), "21600");  // not recomputed by the update
        // The update leaves the registry number as the entry had it; RegistryNumbers below shows
        // an unmatched entry keeping 9 too.
        EXPECT_EQ(t.cell(pk::registry_no, r), "9");
    }
    // A B1 entry on the same circuit is left byte for byte as it was.
    EXPECT_EQ(t.row(other), before);
    // No message appears when every total VA can be computed; compare the count in the next test.
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(RegistryUpdate, TotalVa) {
    const struct {
        const char* circuit;
        const char* quantity;
        const char* capacity;
        const char* powerFactor;
        const char* va;
    } cases[] = {
        {"101", "1", "5", "40", "12"},  // 12.5: halves go to the even neighbour
        {"101", "1", "7", "40", "18"},  // 17.5
        {"101", "0.5", "100", "80", "62"},
        {"", "3", "60", "90", "0"},  // off any circuit the quantity is not read at all
        {"", "x", "60", "90", "0"},
        {"", "3", "60", "0", "0"},
        {"101", "3", "", "90", "0"},  // an empty capacity or power factor is not read either
        {"101", "3", "60", "", "0"},
        {"101", "3", "", "0", "0"},
        {"101", "3", "60", "0", "不明"},  // read but unusable
        {"101", "", "60", "90", "不明"},  // a quantity on a circuit must convert, empty or not
        {"101", "x", "60", "90", "不明"},
        {"101", "3", "60W", "90", "不明"},
        {"", "3", "60W", "90", "不明"},
    };
    // A fresh workspace per case, holding only capacity, power factor and load type, isolates each
    // conversion.
    for (const auto& c : cases) {
        RegistryWorkspace w;
        w.addFixture({"A1", "", "", "", "", c.capacity, c.powerFactor, "", "0", "照明"});
        const int e = w.addEntry("A1", c.circuit, c.quantity);
        w.openRow(1, [](registry::FixtureFormModel& m) { ASSERT_TRUE(m.registerFixture()); });
        // Worked values: 1 × 5 ÷ 40 × 100 = 12.5 becomes 12, 1 × 7 ÷ 40 × 100 = 17.5 becomes 18,
        // and 0.5 × 100 ÷ 80 × 100 = 62.5 becomes 62.
        EXPECT_EQ(w.ws.takeoff.cell(pk::total_va, e), c.va)
            << c.circuit << " " << c.quantity << " " << c.capacity << " " << c.powerFactor;
        // Capacity is copied as typed, even when it cannot be read, as with "60W".
        EXPECT_EQ(w.ws.takeoff.cell(pk::capacity_w, e), c.capacity);
    }
}

// Entries whose total VA cannot be computed still take the fixture; the user hears how many.
TEST(RegistryUpdate, UnknownTotalVaIsCountedAndNothingIsLeftBehind) {
    RegistryWorkspace w;
    w.addFixture({"A1", "", "", "", "", "40", "90", "", "0", "照明"});
    const int good = w.addEntry("A1", "101", "3");
    const int bad1 = w.addEntry("A1", "102", "abc");
    const int good2 = w.addEntry("A1", "103", "6");
    const int bad2 = w.addEntry("A1", "104", "?");
    w.openRow(1, [](registry::FixtureFormModel& m) {
        m.setText(Field::Symbol, "A9");
        // A power factor of 0 makes every entry unusable, the two with readable quantities
        // included.
        m.setText(Field::PowerFactor, "0");
        ASSERT_TRUE(m.registerFixture());
    });
    const Table& t = w.ws.takeoff;
    for (int r : {good, bad1, good2, bad2}) {
        EXPECT_EQ(t.cell(pk::symbol, r), "A9");
        EXPECT_EQ(t.cell(pk::power_factor, r), "0");
        EXPECT_EQ(t.cell(pk::total_va, r), "不明");
    }
    ASSERT_EQ(w.ui.messages.size(), 1u);
    // All four entries are counted, not only the two with unreadable quantities.
    EXPECT_NE(w.ui.messages[0].find(" 4 件"), std::string::npos) << w.ui.messages[0];
}

TEST(RegistryUpdate, SymbolChangeMovesTheEntriesToTheNewSymbol) {
    RegistryWorkspace w;
    w.addFixture(kA1);
    w.addFixture({"A2", "誘導灯", "X", "Y", "5000", "10", "50", "100", "5000", "非常照明"});
    const int a1 = w.addEntry("A1", "101", "3");
    const int a2 = w.addEntry("A2", "101", "2", "10", "50");
    const std::vector<std::string> oldA2 = w.ws.takeoff.row(a2);

    // The keypad used on another field must not make the new symbol the one to look for.
    w.openRow(1, [](registry::FixtureFormModel& m) {
        // The keypad enters 40 into field 1 after the symbol is changed; the entries looked for
        // are still those of A1.
        m.setText(Field::Symbol, "A2");
        m.numberButtonClick(1);
        m.keypad.FormActivate();
        m.keypad.digit(4);
        m.keypad.digit(0);
        m.keypad.applyTo(m);
        ASSERT_TRUE(m.registerFixture());
    });

    // The moved entry takes the form's values, so its fixture name stays that of A1, not A2.
    EXPECT_EQ(w.ws.takeoff.cell(pk::symbol, a1), "A2");
    EXPECT_EQ(w.ws.takeoff.cell(pk::fixture_name, a1), "照明器具");
    // The entry that already carried A2 is not touched.
    EXPECT_EQ(w.ws.takeoff.row(a2), oldA2);
}

TEST(RegistryUpdate, CancelChangesNoEntry) {
    RegistryWorkspace w;
    w.addFixture(kA1);
    const int e = w.addEntry("A1", "101", "3");
    const std::vector<std::string> before = w.ws.takeoff.row(e);
    w.ws.lastRegisteredRow = 1;
    // The callback never registers, so closing the form counts as a cancel.
    w.openRow(1, [](registry::FixtureFormModel& m) { m.setText(Field::Capacity, "60"); });
    // Cancelling clears lastRegisteredRow and leaves the workspace unmodified.
    EXPECT_EQ(w.ws.lastRegisteredRow, 0);
    EXPECT_EQ(w.ws.takeoff.row(e), before);
    EXPECT_FALSE(w.ws.modified);
}

TEST(RegistryUpdate, EmptyPreviousSymbolLeavesSpareRowsEmpty) {
    RegistryWorkspace w;
    // A symbol of one full-width space opens as an empty previous symbol.
    w.addFixture({"　", "", "", "", "", "40", "90", "", "0", "照明"});
    const int blank = w.addEntry("", "101", "3");
    const int stored = w.ws.takeoff.storedRows();
    w.openRow(1, [](registry::FixtureFormModel& m) {
        EXPECT_EQ(m.previousSymbol, "");
        m.setText(Field::Symbol, "C1");
        ASSERT_TRUE(m.registerFixture());
    });
    // The entry with an empty symbol is updated, but the spare rows, also empty, get no symbol and
    // no row is added.
    EXPECT_EQ(w.ws.takeoff.cell(pk::symbol, blank), "C1");
    EXPECT_EQ(w.ws.takeoff.storedRows(), stored);
    for (int r = blank + 1; r < w.ws.takeoff.rowCount(); ++r) EXPECT_EQ(w.ws.takeoff.cell(pk::symbol, r), "");
}

TEST(RegistryNumbers, LastRegistryRowWithTheSymbolWins) {
    RegistryWorkspace w;
    w.addFixture({"A1"});
    w.addFixture({"B1"});
    w.addFixture({"A1"});
    w.addFixture({""});
    const int a1 = w.addEntry("A1", "101", "1");
    const int b1 = w.addEntry("B1", "101", "1");
    const int none = w.addEntry("Z9", "101", "1");
    const int blank = w.addEntry("", "101", "1");
    // Each entry takes the number of the last registry row with its symbol.
    mainwindow::refreshRegistryNumbers(w.ws);
    const Table& t = w.ws.takeoff;
    // A1 sits in registry rows 1 and 3; the later row wins.
    EXPECT_EQ(t.cell(pk::registry_no, a1), "3");
    EXPECT_EQ(t.cell(pk::registry_no, b1), "2");
    EXPECT_EQ(t.cell(pk::registry_no, none), "9");  // unmatched keeps its number
    // An empty symbol matches the registry row whose symbol is empty.
    EXPECT_EQ(t.cell(pk::registry_no, blank), "4");
    EXPECT_EQ(t.cell(pk::registry_no, blank + 1), "");  // spare rows stay empty
}

// "入力" in the registry view opens the row after the used ones; a new fixture is only
// added, even when the form still holds the symbol of a fixture that entries carry.
TEST(RegistryOpen, InputButtonRegistersANewFixtureWithoutAnUpdate) {
    RegistryWorkspace w;
    w.addFixture(kA1);
    const int e = w.addEntry("A1", "101", "3");
    const std::vector<std::string> entry = w.ws.takeoff.row(e);
    // Eight rows exist but only one is used, so the input opens row 2.
    w.ws.registryTable.setRowCount(8);
    w.ws.look(1).visible = true;
    w.ws.chosenRow[1] = 1;
    w.form().setText(Field::Symbol, "A1");  // left from an earlier showing
    // Runs when the form is shown, standing in for the user typing and saving.
    w.ui.onFixtureForm = [&w] {
        EXPECT_EQ(w.form().editedRow, "2");
        w.form().setText(Field::Capacity, "60");
        ASSERT_TRUE(w.form().registerFixture());
    };
    mainwindow::inputNewRow(w.ws);
    EXPECT_EQ(w.ui.fixtureFormShown, 1);
    // The chosen row follows the new fixture.
    EXPECT_EQ(w.ws.chosenRow[1], 2);
    EXPECT_EQ(w.ws.registryCount, 2);
    EXPECT_EQ(w.ws.registryTable.cell(reg::symbol, 2), "A1");
    EXPECT_EQ(w.ws.registryTable.cell(reg::capacity_w, 2), "60");
    // Registering into the last spare row grows the table by one row.
    EXPECT_EQ(w.ws.registryTable.rowCount(), 9);
    // The new row shares A1's symbol, yet the A1 entry is not rewritten.
    EXPECT_EQ(w.ws.takeoff.row(e), entry);
}
