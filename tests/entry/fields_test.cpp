// Field behaviour of the load input form: keypad, phase and voltage, symbol filter, TR
// preset, dates, remote-control names and the circuit-name panel.
#include <functional>

#include "entry_fixture.h"
#include "model/errors.h"

namespace vantrel::testing {
namespace {

using entry::Field;
using namespace std::chrono;

// Presses keypad keys: digits, "." and "C".
void press(entry::EntryFormModel& f, const std::string& keys) {
    // Each character becomes exactly one form call, in order, so "21C3" types 2 and 1, clears,
    // then types 3.
    for (char k : keys) {
        if (k == '.')
            f.typePoint();
        else if (k == 'C')
            f.clearNumber();
        else
            f.digit(k);
    }
}

TEST_F(EntryTest, KeypadTypesByTarget) {
    // Each case sets the target field to start, presses keys, then checks the field text, the
    // phase and phaseLocked; for example, "2" followed by "54" on the circuit number gives "254"
    // with R-T and the lock set.
    struct Case {
        entry::Target target;
        const char* start;
        const char* keys;
        const char* text;
        int phase;
        int lock;
    } cases[] = {
        {entry::TCircuit, "", "101", "101", entry::RS, 0},
        {entry::TCircuit, "", "210", "210", entry::RT, 1},
        {entry::TCircuit, "2", "54", "254", entry::RT, 1},
        {entry::TCircuit, "0", "0", "0", entry::ST, 0},  // phase untouched
        {entry::TCircuit, "", "0.5.", "0.5", entry::RS, 0},
        {entry::TCircuit, "", "21C3", "3", entry::RS, 0},  // "C" releases the lock
        {entry::TQuantity, "", "05", "0.5", entry::ST, 0},
        {entry::TQuantity, "", "..", "0.", entry::ST, 0},
        {entry::TQuantity, "0.", "", "0.", entry::ST, 0},
        {entry::TRemote, "0", "12", "12", entry::ST, 0},
        {entry::TPlace, "玄関", "12.", "玄関", entry::ST, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        auto& f = form();
        // The first clearNumber acts on whatever target the previous case left; the second, made
        // on the circuit number, also releases the lock. Then phase and the ten counters are reset
        // so that no keypad state carries into the next case.
        f.clearNumber();
        f.keypadTarget = entry::TCircuit;
        f.clearNumber();
        f.phase = entry::ST;
        f.ten1 = f.ten2 = 0;
        f.keypadTarget = c.target;
        // text is a reference to the field that the target edits, so the start value and the
        // checked result are the same member; every other target falls to place.
        std::string& text = c.target == entry::TCircuit    ? f.circuitNo
                            : c.target == entry::TQuantity ? f.quantity
                            : c.target == entry::TRemote   ? f.remoteName
                                                           : f.place;
        text = c.start;
        press(f, c.keys);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(f.phase, c.phase);
        EXPECT_EQ(f.phaseLocked, c.lock);
    }
}

// On the quantity target, "05" becomes "0.5" and the next "." is still appended, giving "0.5.".
// Registration must then refuse it with ConversionError.
TEST_F(EntryTest, QuantityMadeOfTwoPointsIsRefused) {
    auto& f = form();
    f.keypadTarget = entry::TQuantity;
    press(f, "05.");
    EXPECT_EQ(f.quantity, "0.5.");
    fill("L1", f.quantity);
    EXPECT_THROW(f.registerEntry(), ConversionError);
}

TEST_F(EntryTest, PhaseLockSurvivesAClickOnTheCircuitNumber) {
    auto& f = form();
    press(f, "21");
    // Clicking the circuit number empties its text but keeps the lock set by "21", so the next "3"
    // does not pick a new phase and R-T stays.
    f.click(Field::CircuitNo);
    EXPECT_EQ(f.circuitNo, "");
    press(f, "3");
    EXPECT_EQ(f.phase, entry::RT);
    openNew();
    fill("L1", "1");
    // A successful registration releases the lock and hides the phase marker.
    ASSERT_TRUE(f.registerEntry());
    EXPECT_EQ(f.phaseLocked, 0);
    EXPECT_FALSE(f.phaseMarkerVisible);
}

TEST_F(EntryTest, PhaseAndVoltageAreCoupled) {
    auto& f = form();
    // 440 V forces UVW and places the marker on it. Going back from 100 V to UVW moves the voltage
    // to 200 V, because UVW is never left at 100 V here.
    f.checkVoltage(entry::V440);
    EXPECT_EQ(f.phase, entry::UVW);
    EXPECT_EQ(f.voltage, entry::V440);
    EXPECT_TRUE(f.phaseMarkerVisible);
    EXPECT_EQ(f.phaseMarkerAt, entry::UVW);
    f.checkPhase(entry::RS);
    f.checkVoltage(entry::V100);
    f.checkPhase(entry::UVW);
    EXPECT_EQ(f.voltage, entry::V200);
}

// The digit rule picks R-S, S-T or R-T for single-phase circuits; a three-phase circuit keeps
// its phase however it came to be UVW, and is registered so.
TEST_F(EntryTest, DigitsKeepAThreePhaseCircuitThreePhase) {
    // Row 1 is a UVW power entry with symbol M1, so the fourth way below has a three-phase row to
    // open.
    addEntry("機械室", "P-1", "1", "動力設備");
    ws.takeoff.setCell(pk::circuit_type, 1, "UVW相");
    ws.takeoff.setCell(pk::voltage, 1, "200");
    ws.takeoff.setCell(pk::symbol, 1, "M1");
    struct Way {
        const char* what;
        std::function<void(entry::EntryFormModel&)> choose;
        int voltage;
    };
    // Four ways of reaching UVW, each paired with the voltage it must leave. Only the 440 V way
    // differs from 200 V.
    const Way ways[] = {
        {"by hand", [](entry::EntryFormModel& f) { f.checkPhase(entry::UVW); }, entry::V200},
        {"by 440 V", [](entry::EntryFormModel& f) { f.checkVoltage(entry::V440); }, entry::V440},
        {"by 動力盤",
         [](entry::EntryFormModel& f) {
             f.panel = "動力盤";
             f.panelPicked();
         },
         entry::V200},
        {"by opening a UVW entry",
         [this](entry::EntryFormModel& f) {
             // chosenRow[2] selects the take-off row to open, here row 1, the UVW entry set up
             // above.
             ws.chosenRow[2] = 1;
             ASSERT_TRUE(f.prepareOpen());
             f.FormActivate();
         },
         entry::V200},
    };
    // Every way is crossed with four key sequences, giving 16 runs, each of which registers one
    // more new entry.
    for (const Way& way : ways)
        for (const char* keys : {"101", "102", "210", "2"}) {
            SCOPED_TRACE(std::string(way.what) + " + " + keys);
            openNew();
            auto& f = form();
            // Starting from R-S at 100 V means the way itself must bring the form to UVW.
            f.checkPhase(entry::RS);
            f.checkVoltage(entry::V100);
            way.choose(f);
            ASSERT_EQ(f.phase, entry::UVW);
            f.keypadTarget = entry::TCircuit;
            f.circuitNo.clear();
            press(f, keys);
            EXPECT_EQ(f.circuitNo, keys);
            EXPECT_EQ(f.phase, entry::UVW);
            EXPECT_EQ(f.voltage, way.voltage);
            EXPECT_EQ(f.phaseLocked, 0);
            // f.panel is passed on so the 動力盤 way keeps its panel rather than the default L-1.
            fill("M1", "1", keys, f.panel);
            ASSERT_TRUE(f.registerEntry());
            // After registering, rowText still names the row just written, so its cells can be
            // read back.
            const int r = std::stoi(f.rowText);
            EXPECT_EQ(cell(pk::circuit_type, r), "UVW相");
            EXPECT_EQ(cell(pk::load_type, r), "動力設備");
            EXPECT_EQ(cell(pk::voltage, r), way.voltage == entry::V440 ? "440" : "200");
            EXPECT_EQ(cell(pk::fixture_name, r), "ポンプ");
        }
    // Back on a single-phase circuit the digits pick the phase again.
    openNew();
    // After "C", typing "102" on a single-phase circuit picks S-T, so the digit rule is active
    // again.
    form().checkPhase(entry::RS);
    press(form(), "C102");
    EXPECT_EQ(form().phase, entry::ST);
}

TEST_F(EntryTest, PowerPanelChecksUvwAndPresetsTheTr) {
    ws.trList = {"T1", "T2", "T3"};
    addEntry("機械室", "L-1", "1");
    addEntry("機械室", "動力盤", "1");
    addEntry("機械室", "動力盤", "2");
    // Row 2 is the first 動力盤 entry and its ordinal 2 selects the third list item, T3. Row 3's "0"
    // is never consulted.
    ws.takeoff.setCell(pk::tr_no, 2, "2");
    ws.takeoff.setCell(pk::tr_no, 3, "0");
    auto& f = form();
    f.panel = "動力盤";
    f.panelPicked();
    EXPECT_EQ(f.phase, entry::UVW);
    EXPECT_EQ(f.voltage, entry::V200);
    EXPECT_EQ(f.tr, "T3");  // from the first entry of the panel
    // An ordinal past the list empties the TR; a panel without entries leaves it.
    ws.takeoff.setCell(pk::tr_no, 2, "7");
    f.enter(Field::Panel);
    EXPECT_EQ(f.tr, "");
    f.tr = "T1";
    // Neither a panel with no entries nor an empty panel touches the TR, so T1 survives both.
    f.panel = "新盤";
    f.enter(Field::Panel);
    EXPECT_EQ(f.tr, "T1");
    f.panel = "";
    f.enter(Field::Panel);
    EXPECT_EQ(f.tr, "T1");
    // A tr_no that is not a number throws before the TR is written, leaving T1.
    ws.takeoff.setCell(pk::tr_no, 1, "x");
    f.panel = "L-1";
    EXPECT_THROW(f.enter(Field::Panel), ConversionError);
    EXPECT_EQ(f.tr, "T1");
}

TEST_F(EntryTest, SymbolFilterListsTheLoadTypesSymbolsAndKeepsThePendingOne) {
    // A second L1 of the same load type is listed again, so the list keeps registry order with
    // duplicates: L1, L2, L1.
    addFixture("L1", "蛍光灯(2)", "1", "1", "1", "1", "照明");
    auto& f = form();
    f.pendingSymbol = "X9";
    f.checkLoadType(1);
    f.checkLoadType(0);
    EXPECT_EQ(ws.symbolList, (std::vector<std::string>{"L1", "L2", "L1"}));
    // With an empty list, the pending symbol X9 becomes the shown symbol.
    f.checkLoadType(3);  // "OA負荷": nothing registered
    EXPECT_TRUE(ws.symbolList.empty());
    EXPECT_EQ(f.symbol, "X9");
    // Clicking the radio that is checked already keeps the symbol picked since.
    f.symbol = "L2";
    // Radio 3 is already checked, so the symbol L2 set since is not replaced.
    f.checkLoadType(3);
    EXPECT_EQ(f.symbol, "L2");
}

TEST_F(EntryTest, ActivationFocusesTheClickedColumn) {
    struct Case {
        int column;
        Field focus, marker;
        entry::Target target;
    } cases[] = {
        {pk::place, Field::Place, Field::Place, entry::TPlace},
        {pk::symbol, Field::Symbol, Field::Symbol, entry::TSymbol},
        {pk::tr_type, Field::Tr, Field::Tr, entry::TCircuit},
        {pk::remote_name, Field::Remote, Field::Remote, entry::TRemote},
        {pk::remarks, Field::Remarks, Field::CircuitNo, entry::TCircuit},
        {pk::no, Field::None, Field::CircuitNo, entry::TCircuit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // A blank remote name is reset each time. Only activation on the remote_name column
        // empties it, as checked after the loop.
        form().remoteName = " ";
        ws.releaseCol[2] = c.column;
        form().FormActivate();
        EXPECT_EQ(form().focus, c.focus);
        EXPECT_EQ(form().marker, c.marker);
        EXPECT_EQ(form().keypadTarget, c.target);
        EXPECT_FALSE(form().circuitPanelVisible);
    }
    EXPECT_EQ(form().remoteName, " ");
    ws.releaseCol[2] = pk::remote_name;
    form().FormActivate();
    EXPECT_EQ(form().remoteName, "");
}

TEST_F(EntryTest, DatesComeFromTheCalendar) {
    auto& f = form();
    // Opening on an empty order date fills in today and shows the calendar.
    ws.releaseCol[2] = pk::order_date;
    f.orderDate = " ";
    f.FormActivate();
    EXPECT_EQ(f.orderDate, "2024/01/31");
    EXPECT_TRUE(f.calendarVisible);
    EXPECT_EQ(f.marker, Field::OrderDate);
    // One month on from 31 January clamps to 29 February, since 2024 is a leap year.
    f.nextMonth();  // ">" from 31 January
    EXPECT_EQ(f.orderDate, "2024/02/29");
    EXPECT_EQ(f.calendarCaption, "2024/02/29");
    f.dayClicked(year_month_day{year{2024}, month{3}, day{5}});
    EXPECT_EQ(f.orderDate, "2024/03/05");
    EXPECT_FALSE(f.calendarVisible);
    // A date already there is only focused.
    f.FormActivate();
    EXPECT_EQ(f.orderDate, "2024/03/05");
    EXPECT_FALSE(f.calendarVisible);
    EXPECT_EQ(f.marker, Field::CircuitNo);
    // "CLEAR" empties the target date only.
    f.click(Field::DeliveryDate);
    EXPECT_EQ(f.deliveryDate, "2024/01/31");
    f.clearCalendarDate();
    EXPECT_EQ(f.deliveryDate, "");
    EXPECT_EQ(f.orderDate, "2024/03/05");
    EXPECT_FALSE(f.calendarVisible);
}

TEST_F(EntryTest, RemoteNameButtons) {
    auto& f = form();
    // A blank " " is treated as empty, so R replaces it instead of being appended.
    f.remoteName = " ";
    f.appendRemoteR();
    EXPECT_EQ(f.remoteName, "R");
    f.keypadTarget = entry::TRemote;
    // With the remote target, keypad digits are appended after the R and the comma.
    press(f, "1");
    f.appendRemoteComma();
    f.appendRemoteR();
    press(f, "2");
    EXPECT_EQ(f.remoteName, "R1,R2");
    f.clearRemoteName();
    EXPECT_EQ(f.remoteName, "");
}

TEST_F(EntryTest, CircuitNamePanelNamesEveryEntryOfTheCircuit) {
    addEntry("玄関", "L-1", "1");
    addEntry("廊下", "L-1", "1");
    // The full-width "１" does not match "1", so row 3 is a different circuit. Row 5 differs by its
    // panel.
    addEntry("階段", "L-1", "１");  // full-width digit: another circuit
    addEntry("便所", "L-1", "1");
    addEntry("便所", "L-2", "1");
    // Panel-table row 3 holds L-1, circuit 1 and the old name; chosenRow[4] selects it for the
    // circuit-name panel.
    ws.panelTable.setRow(3, {"1", "", "L-1", "1", "", "", "", "旧名"});
    ws.chosenRow[4] = 3;
    ws.releaseCol[2] = pk::circuit_name;
    auto& f = form();
    f.FormActivate();
    EXPECT_TRUE(f.circuitPanelVisible);
    EXPECT_EQ(f.circuitPanelName, "L-1");
    EXPECT_EQ(f.circuitNameText, "旧名");
    f.circuitNameText = "ホール";
    f.registerCircuitName();
    for (int r = 1; r <= 5; ++r) {
        const bool named = r == 1 || r == 2 || r == 4;
        EXPECT_EQ(cell(pk::mark, r), named ? "*" : "") << r;
        EXPECT_EQ(cell(pk::circuit_name, r), named ? "ホール" : "") << r;
    }
    // A blank name clears the mark but leaves the written circuit name in place.
    f.circuitNameText = " ";
    f.registerCircuitName();
    EXPECT_EQ(cell(pk::mark, 2), "");
    EXPECT_EQ(cell(pk::circuit_name, 2), "ホール");
    // Closing the form empties the panel name and number that the next opening reads.
    f.FormClose();
    EXPECT_EQ(f.circuitPanelName, "");
    EXPECT_EQ(f.circuitNumberText, "");

    // Opened from an entry's circuit-name cell, the panel names that entry's circuit even
    // though the panel table still holds the L-1 line.
    ws.orderCaption = std::string(kOrderInput);
    ws.chosenRow[2] = 5;
    ASSERT_TRUE(f.prepareOpen());
    f.FormActivate();
    EXPECT_TRUE(f.circuitPanelVisible);
    EXPECT_EQ(f.circuitPanelName, "L-2");
    EXPECT_EQ(f.circuitNumberText, "1");
    f.circuitNameText = "倉庫";
    f.registerCircuitName();
    EXPECT_EQ(cell(pk::circuit_name, 5), "倉庫");
    EXPECT_EQ(cell(pk::circuit_name, 4), "ホール");
    f.FormClose();
    // Activating again without prepareOpen falls back to the panel-table line, L-1.
    f.FormActivate();  // the panel circuit check opens it again: its own line
    EXPECT_EQ(f.circuitPanelName, "L-1");
    f.FormClose();

    // "入力" after a click on a circuit name opens the entry fields for the new entry.
    openNew();
    EXPECT_FALSE(f.circuitPanelVisible);
    EXPECT_EQ(f.rowText, "6");
}

}  // namespace
}  // namespace vantrel::testing
