// Registration of a take-off entry from the load input form.
#include "entry_fixture.h"
#include "model/errors.h"

namespace vantrel::testing {
namespace {

using entry::Field;

TEST_F(EntryTest, NewEntryCopiesFixtureAndComputesPricesAndVa) {
    openNew();
    fill("L1", "3");
    form().division = "屋上";
    form().tr = "T1";
    ASSERT_TRUE(form().registerEntry());

    EXPECT_EQ(ws.takeoffCount, 1);
    EXPECT_EQ(cell(pk::no, 1), "1");
    EXPECT_EQ(cell(pk::entry_no, 1), "1");
    EXPECT_EQ(cell(pk::fixture_name, 1), "蛍光灯");
    EXPECT_EQ(cell(pk::unit_price, 1), "12000");
    EXPECT_EQ(cell(pk::compressed_price, 1), "7200");
    EXPECT_EQ(cell(pk::compressed_amount, 1), "21600");
    EXPECT_EQ(cell(pk::total_va, 1), "133");
    EXPECT_EQ(cell(pk::registry_no, 1), "1");
    EXPECT_EQ(cell(pk::circuit_type, 1), "R-S相");
    EXPECT_EQ(cell(pk::load_type, 1), "照明");
    EXPECT_EQ(cell(pk::voltage, 1), "100");
    // New texts grow their lists; known ones are not added twice.
    EXPECT_EQ(ws.divisionList.back(), "屋上");
    EXPECT_EQ(ws.placeList.size(), 4u);
    EXPECT_EQ(ws.trList, std::vector<std::string>{"T1"});
    EXPECT_EQ(ws.presetTrOrdinal, "0");
    EXPECT_EQ(ws.presetTr, "T1");
    EXPECT_EQ(ws.takeoff.rowCount(), 51);
    EXPECT_TRUE(ws.modified);
    // The first entry never asks about the TR.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(form().quantity.empty());
    EXPECT_EQ(form().keypadTarget, entry::TCircuit);
}

TEST_F(EntryTest, TotalVaRoundsHalfToEvenOrIsUnknown) {
    struct Case {
        const char *quantity, *capacity, *powerFactor, *va;
        bool told;
    } cases[] = {
        {"0.5", "100", "80", "62", false},  // 62.5
        {"1", "3.5", "100", "4", false},   {"1", "2.5", "100", "2", false},
        {"2", "100", "0", "不明", true},   {"2", "100", "", "不明", true},  // no row gave a power factor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.capacity) + " / " + c.powerFactor);
        ws.registryTable.setCell(reg::capacity_w, 4, c.capacity);
        ws.registryTable.setCell(reg::power_factor, 4, c.powerFactor);
        ui.messages.clear();
        openNew();
        fill("L2", c.quantity);
        ASSERT_TRUE(form().registerEntry());
        EXPECT_EQ(cell(pk::total_va, ws.takeoffCount), c.va);
        EXPECT_EQ(cell(pk::compressed_price, ws.takeoffCount), "3000");  // the rest is written whole
        EXPECT_EQ(!ui.messages.empty(), c.told);
    }
}

TEST_F(EntryTest, MissingFieldBeepsAndMarksItWithNothingWritten) {
    struct Case {
        const char *symbol, *circuit, *quantity;
        Field marked;
        entry::Target target;
        const char* notice;  // what the form says is missing
    } cases[] = {
        {" ", "101", "1", Field::Symbol, entry::TQuantity, "記号を入力してください。"},
        {"L1", "", "1", Field::CircuitNo, entry::TCircuit, "回路番号を入力してください。"},
        {"L1", "101", " ", Field::Quantity, entry::TQuantity, "数量を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.marked));
        openNew();
        fill(c.symbol, c.quantity, c.circuit);
        form().keypadTarget = entry::TQuantity;
        const int beeps = ui.beeps;
        EXPECT_FALSE(form().registerEntry());
        EXPECT_EQ(ui.beeps, beeps + 1);
        EXPECT_EQ(form().marker, c.marked);
        EXPECT_EQ(form().notice, c.notice);
        EXPECT_EQ(form().keypadTarget, c.target);
        EXPECT_EQ(ws.takeoffCount, 0);
        EXPECT_EQ(ws.takeoff.storedRows(), 0);
        EXPECT_FALSE(ws.modified);
    }
    // The words go once the entry is complete.
    fill("L1", "1");
    EXPECT_TRUE(form().registerEntry());
    EXPECT_EQ(form().notice, "");
}

// The registry is matched on symbol and load type: a symbol without a fixture of the chosen
// load type would be an entry without name, price or capacity. The form says so, names the
// load types the symbol has, and writes nothing.
TEST_F(EntryTest, SymbolWithoutAFixtureOfTheLoadTypeIsRefused) {
    addFixture("C1", "FCU用コンセント", "900", "150", "100", "50", "FCUｺﾝｾﾝﾄ");
    struct Case {
        const char* symbol;
        int loadType;
        int phase;
        const char* notice;
    } cases[] = {
        {"C1", 0, entry::RS, "記号「C1」は照明の器具にありません。ｺﾝｾﾝﾄ・FCUｺﾝｾﾝﾄ で登録できます。"},
        {"M1", 0, entry::RS, "記号「M1」は照明の器具にありません。動力 で登録できます。"},
        {"L1", entry::kPowerRadio, entry::RS, "記号「L1」は動力の器具にありません。照明 で登録できます。"},
        {"L1", 0, entry::UVW, "記号「L1」はUVW相（動力）の器具にありません。照明 で登録できます。"},
        {"ZZ", 0, entry::RS, "記号「ZZ」は器具登録にありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        openNew();
        form().checkPhase(c.phase);
        form().checkLoadType(c.loadType);
        fill(c.symbol, "1");
        form().division = "新しい区分";
        const int beeps = ui.beeps;
        EXPECT_FALSE(form().registerEntry());
        EXPECT_EQ(form().notice, c.notice);
        EXPECT_EQ(ui.beeps, beeps + 1);
        EXPECT_EQ(form().marker, Field::Symbol);
        EXPECT_EQ(form().quantity, "1");
        EXPECT_EQ(ws.takeoff.storedRows(), 0);
        EXPECT_EQ(ws.divisionList.size(), 10u);
        EXPECT_FALSE(ws.modified);
    }
    // The load type offered registers the entry whole.
    form().checkPhase(entry::RS);
    form().checkLoadType(2);
    fill("C1", "2");
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(form().notice, "");
    EXPECT_EQ(cell(pk::load_type, 1), "FCUｺﾝｾﾝﾄ");
    EXPECT_EQ(cell(pk::fixture_name, 1), "FCU用コンセント");
    EXPECT_EQ(cell(pk::total_va, 1), "300");
}

TEST_F(EntryTest, NumberThatDoesNotConvertWritesNothingAndNamesTheField) {
    openNew();
    fill("L1", "0.5.");  // two points, made on the keypad
    form().division = "新しい区分";
    try {
        form().registerEntry();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("数量"), std::string::npos);
    }
    fill("L1", "2");
    ws.registryTable.setCell(reg::power_factor, 1, "九十");
    try {
        form().registerEntry();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("力率"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("九十"), std::string::npos);
    }
    EXPECT_EQ(ws.takeoff.storedRows(), 0);
    EXPECT_EQ(ws.takeoff.rowCount(), 50);
    EXPECT_EQ(ws.divisionList.size(), 10u);
    EXPECT_EQ(ws.takeoffCount, 0);
}

TEST_F(EntryTest, PowerEquipmentFindsTheRegistrysPowerFixture) {
    // A three-phase entry is written "動力設備" whatever load type is checked.
    openNew();
    form().checkLoadType(0);
    form().checkPhase(entry::UVW);
    fill("M1", "1");
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(cell(pk::load_type, 1), "動力設備");
    EXPECT_EQ(cell(pk::voltage, 1), "200");
    EXPECT_EQ(cell(pk::fixture_name, 1), "ポンプ");
    EXPECT_EQ(cell(pk::total_va, 1), "4353");

    // The "動力" radio on a single-phase circuit is power equipment too: never an empty
    // load type.
    openNew();
    form().checkPhase(entry::RS);
    form().checkLoadType(entry::kPowerRadio);
    fill("M1", "2");
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(cell(pk::load_type, 2), "動力設備");
    EXPECT_EQ(cell(pk::circuit_type, 2), "R-S相");
    EXPECT_EQ(cell(pk::fixture_name, 2), "ポンプ");
    EXPECT_EQ(cell(pk::registry_no, 2), "3");

    // Opened again, such an entry checks the "動力" radio, so registering it keeps it whole
    // whichever load type the form showed last.
    openNew();
    form().checkLoadType(0);
    ws.chosenRow[2] = 2;
    ASSERT_TRUE(form().prepareOpen());
    EXPECT_EQ(form().loadType, entry::kPowerRadio);
    form().quantity = "3";
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(cell(pk::load_type, 2), "動力設備");
    EXPECT_EQ(cell(pk::total_va, 2), "13059");
}

TEST_F(EntryTest, EditRewritesOnlyItsRowAndAsksAboutAChangedTr) {
    for (int i = 0; i < 12; ++i) addEntry("玄関", i % 2 ? "L-2" : "L-1", "101");
    ws.trList = {"T1", "T2"};
    ws.orderCaption = std::string(kOrderInput);
    ws.chosenRow[2] = 5;
    ws.releaseCol[2] = 12;
    ASSERT_TRUE(form().prepareOpen());
    form().FormActivate();
    EXPECT_EQ(form().rowText, "5");
    EXPECT_EQ(form().focus, Field::Quantity);
    EXPECT_EQ(form().panel, "L-1");
    form().symbol = "L2";
    form().quantity = "4";
    form().tr = "T2";
    const auto row4 = ws.takeoff.row(4);
    ASSERT_TRUE(form().registerEntry());

    EXPECT_EQ(ws.takeoffCount, 12);
    EXPECT_EQ(ws.takeoff.rowCount(), 51);
    EXPECT_EQ(ws.takeoff.row(4), row4);
    EXPECT_EQ(cell(pk::symbol, 5), "L2");
    EXPECT_EQ(cell(pk::total_va, 5), "84");
    ASSERT_EQ(ui.questions, std::vector<std::string>{"同一盤名称のトランス種別を全て変更しますか？"});
    // Every entry of panel L-1 now has the TR and its list position.
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(cell(pk::tr_type, r), r % 2 ? "T2" : "") << r;
        EXPECT_EQ(cell(pk::tr_no, r), r % 2 ? "1" : "") << r;
    }
}

// The TR question is about the other entries of the panel: asked only when one of them has
// another TR, whatever the number of entries.
TEST_F(EntryTest, TrQuestionOnlyWhenAnotherEntryOfThePanelWouldChange) {
    ws.trList = {"T1", "T2"};
    addEntry("玄関", "L-1", "101");
    ws.takeoff.setCell(pk::tr_type, 1, "T1");
    ws.takeoff.setCell(pk::tr_no, 1, "0");
    ui.answer = false;
    struct Case {
        const char* what;
        int edit;  // the row opened, 0 for a new entry
        const char *panel, *trBefore, *trAfter;
        bool asked;
    } cases[] = {
        {"another entry of the panel has T1", 0, "L-1", "T1", "T2", true},
        {"a panel without entries", 0, "新盤", "T1", "T2", false},
        {"the panel's only entry, edited", 3, "新盤", "T2", "T1", false},
        {"every other entry has the TR already", 0, "新盤", "T2", "T1", false},
        {"the TR field unchanged", 0, "L-1", "T2", "T2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edit) {
            ws.chosenRow[2] = c.edit;
            ASSERT_TRUE(form().prepareOpen());
            form().FormActivate();
            ASSERT_EQ(form().tr, c.trBefore);
            form().quantity = "2";
        } else {
            form().tr = c.trBefore;
            openNew();
            fill("L1", "1", "101", c.panel);
        }
        form().tr = c.trAfter;
        ui.questions.clear();
        ASSERT_TRUE(form().registerEntry());
        EXPECT_EQ(ui.questions.size(), c.asked ? 1u : 0u);
    }
    EXPECT_EQ(ws.takeoffCount, 5);
}

TEST_F(EntryTest, NextNewEntryKeepsTheFieldsButNotSymbolAndQuantity) {
    openNew();
    fill("L1", "3", "205", "L-1", "廊下");
    form().division = "2階";
    form().tr = "T1";
    form().orderDate = "2024/01/05";
    ASSERT_TRUE(form().registerEntry());
    // A spare row far below the data opens the next new entry, not that row.
    ws.chosenRow[2] = 30;
    ASSERT_TRUE(form().prepareOpen());
    form().FormActivate();
    EXPECT_EQ(form().rowText, "2");
    EXPECT_EQ(form().symbol, "");
    EXPECT_EQ(form().quantity, "");
    EXPECT_EQ(form().place, "廊下");
    EXPECT_EQ(form().circuitNo, "205");
    EXPECT_EQ(form().panel, "L-1");
    EXPECT_EQ(form().division, "2階");
    EXPECT_EQ(form().tr, "T1");
    EXPECT_EQ(form().orderDate, "2024/01/05");
    fill("L2", "1", "205", "L-1", "廊下");
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(cell(pk::symbol, 2), "L2");
    EXPECT_EQ(cell(pk::symbol, 30), "");
    EXPECT_EQ(ws.takeoffCount, 2);
}

TEST_F(EntryTest, OpeningARowSetsRadiosInOrderSoItsVoltageWins) {
    addEntry("玄関", "P-1", "1");
    ws.takeoff.setCell(pk::circuit_type, 1, "UVW相");
    ws.takeoff.setCell(pk::voltage, 1, "100");
    ws.takeoff.setCell(pk::load_type, 1, "ｺﾝｾﾝﾄ(FCU,OA以外)");
    ws.takeoff.setCell(pk::symbol, 1, "ZZ");
    ws.takeoff.setCell(pk::circuit_no, 1, "　");
    ws.orderCaption = std::string(kOrderInput);
    ws.chosenRow[2] = 1;
    ASSERT_TRUE(form().prepareOpen());
    EXPECT_EQ(form().phase, entry::UVW);
    EXPECT_EQ(form().voltage, entry::V100);
    EXPECT_EQ(form().loadType, 1);
    EXPECT_EQ(ws.symbolList, std::vector<std::string>{"C1"});
    EXPECT_EQ(form().symbol, "ZZ");  // not in the list, still shown
    EXPECT_EQ(form().circuitNo, "");
    ws.chosenRow[2] = 0;
    EXPECT_FALSE(form().prepareOpen());
}

namespace vantrel::testing {
namespace {

// After a deletion the entry numbers have a gap: an edit keeps its entry's number, and a new
// entry is numbered after the highest, so input order stays as it was.
TEST_F(EntryTest, EntryNumbersSurviveEditsAndNewEntriesComeLast) {
    for (int i = 0; i < 3; ++i) addEntry("玄関", "L-1", "101");
    ws.takeoff.setCell(pk::entry_no, 2, "3");
    ws.takeoff.setCell(pk::entry_no, 3, "4");
    ws.orderCaption = std::string(kOrderInput);
    ws.chosenRow[2] = 3;
    ASSERT_TRUE(form().prepareOpen());
    form().FormActivate();
    fill("L1", "2");
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(cell(pk::no, 3), "3");
    EXPECT_EQ(cell(pk::entry_no, 3), "4");

    openNew();
    fill("L1", "1");
    ASSERT_TRUE(form().registerEntry());
    EXPECT_EQ(cell(pk::no, 4), "4");
    EXPECT_EQ(cell(pk::entry_no, 4), "5");
}

}  // namespace
}  // namespace vantrel::testing

// Texts of registry cells and fields reach the registration's messages with their control
// bytes escaped, so that an escape sequence or a line break in a cell cannot act in the message.
TEST_F(EntryTest, MessagesShowControlBytesOfCellsEscaped) {
    const std::string symbol = "L\x1b[2J\x07\n1";
    const std::string shown = "L\\x1b[2J\\x07\\x0a1";
    addFixture(symbol, "灯", "1000", "40",
               "9\x1b"
               "0",
               "60", "照明");
    openNew();
    fill(symbol, "2");
    try {
        form().registerEntry();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "器具登録 No.5 (" + shown + ") の力率「9\\x1b0」は数値ではありません。");
    }
    fill(symbol, "2\x1b");
    try {
        form().registerEntry();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "数量「2\\x1b」は数値ではありません。");
    }
    ws.registryTable.setCell(reg::power_factor, 5, "0");
    fill(symbol, "2");
    ASSERT_TRUE(form().registerEntry());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(),
              "記号「" + shown + "」の力率が0または未登録のため、合計容量(VA)を計算できません。合計容量は「" +
                  std::string(kUnknownVa) + "」と記入しました。");
}

}  // namespace
}  // namespace vantrel::testing
