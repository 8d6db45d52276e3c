// Row editing commands, the refresh steps after an entry, and opening an entry.
#include "entry/rowedit.h"

#include <filesystem>

#include "entry/refresh.h"
#include "entry_fixture.h"
#include "model/numbers.h"
#include "storage/projectfile.h"
#include "window/views.h"

namespace vantrel::testing {
namespace {

class RowEditTest : public EntryTest {
protected:
    // n entries whose place names their entry: P1, P2, ...
    void entries(int n) {
        for (int i = 1; i <= n; ++i) addEntry("P" + std::to_string(i), "L-1", std::to_string(i));
    }
    std::string places() const {
        std::string s;
        for (int r = 1; r <= ws.takeoffCount; ++r) s += cell(pk::place, r) + " ";
        return s;
    }
};

TEST_F(RowEditTest, DeleteMovesRowsUpAndRenumbersColumnZeroOnly) {
    entries(10);
    ws.takeoff.setRowCount(30);
    ws.chosenRow[2] = 3;
    mainwindow::deleteRow(ws);
    EXPECT_EQ(ui.questions.back(), "3行目を削除しますか？");
    EXPECT_EQ(ws.takeoffCount, 9);
    EXPECT_EQ(ws.takeoff.rowCount(), 29);
    EXPECT_EQ(places(), "P1 P2 P4 P5 P6 P7 P8 P9 P10 ");
    EXPECT_EQ(cell(pk::no, 9), "9");
    EXPECT_EQ(cell(pk::entry_no, 9), "10");
    EXPECT_TRUE(ws.takeoff.row(10) == std::vector<std::string>(41));

    ws.takeoff.setRowCount(21);
    ui.answer = false;
    mainwindow::deleteRow(ws);
    EXPECT_EQ(ws.takeoffCount, 9);
    ui.answer = true;
    mainwindow::deleteRow(ws);
    EXPECT_EQ(ws.takeoff.rowCount(), 21);
    ws.chosenRow[2] = 15;  // a spare row: not asked, nothing changes
    const auto asked = ui.questions.size();
    mainwindow::deleteRow(ws);
    EXPECT_EQ(ui.questions.size(), asked);
    EXPECT_EQ(ws.takeoffCount, 8);
}

TEST_F(RowEditTest, DeleteAllKeepsRegistryBaseEntriesAndTheDivisionFilter) {
    entries(3);
    mainwindow::refillDivisionFilter(ws);
    ws.look(2).visible = true;
    mainwindow::deleteAllRows(ws);
    EXPECT_EQ(ui.questions.back(), "拾い出しデーターを全削除しますか？");
    EXPECT_EQ(ws.takeoffCount, 0);
    EXPECT_EQ(ws.takeoff.rowCount(), 21);
    EXPECT_EQ(ws.divisionFilter.items, (std::vector<std::string>{"全て", "1階"}));

    for (int i = 0; i < 30; ++i) addFixture("X" + std::to_string(i), "x", "1", "1", "1", "1", "その他");
    const auto base = ws.registryTable.row(26);
    ws.look(1).visible = true;
    mainwindow::deleteAllRows(ws);
    EXPECT_EQ(ui.questions.back(), "基本値(No.1～No.26)以外の登録データーを全削除しますか？");
    EXPECT_EQ(ws.registryCount, 26);
    EXPECT_EQ(ws.registryTable.rowCount(), 34);
    EXPECT_EQ(ws.registryTable.row(26), base);
    EXPECT_EQ(ws.registryTable.cell(reg::symbol, 27), "");
}

TEST_F(RowEditTest, MoveAndInsertExchangeRowsButKeepNumbers) {
    entries(8);
    ws.chosenRow[2] = 1;
    mainwindow::moveRowUp(ws);  // first row: nothing
    ws.chosenRow[2] = 8;
    mainwindow::moveRowDown(ws);  // last row: nothing
    EXPECT_EQ(places(), "P1 P2 P3 P4 P5 P6 P7 P8 ");
    EXPECT_FALSE(ws.modified);

    ws.chosenRow[2] = 7;
    mainwindow::rememberRowForInsert(ws);
    ws.chosenRow[2] = 3;
    insertOnRelease(ws);
    EXPECT_EQ(places(), "P1 P2 P7 P3 P4 P5 P6 P8 ");
    EXPECT_EQ(ws.rememberedTakeoffRow, 0);
    insertOnRelease(ws);  // nothing remembered any more
    EXPECT_EQ(places(), "P1 P2 P7 P3 P4 P5 P6 P8 ");

    ws.chosenRow[2] = 3;
    mainwindow::rememberRowForInsert(ws);
    ws.chosenRow[2] = 7;
    insertOnRelease(ws);  // ends just above the clicked row
    EXPECT_EQ(places(), "P1 P2 P3 P4 P5 P7 P6 P8 ");
    ws.chosenRow[2] = 2;
    mainwindow::rememberRowForInsert(ws);
    ws.chosenRow[2] = 40;  // below the data: to the last used row
    insertOnRelease(ws);
    EXPECT_EQ(places(), "P1 P3 P4 P5 P7 P6 P8 P2 ");
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(cell(pk::entry_no, r), std::to_string(r));

    // "↑" on the registry: the selection follows the row.
    ws.look(1).visible = true;
    ws.chosenRow[1] = 3;
    mainwindow::moveRegistryRowUp(ws);
    EXPECT_EQ(ws.chosenRow[1], 2);
    EXPECT_EQ(ws.registryTable.cell(reg::symbol, 2), "M1");
    EXPECT_EQ(ws.registryTable.cell(reg::reg_no, 2), "2");
    // Below the data nothing moves, but "↑" still walks the selection up; "↓" stops at the
    // last used row.
    ws.chosenRow[1] = ws.registryCount + 3;
    mainwindow::moveRegistryRowUp(ws);
    EXPECT_EQ(ws.chosenRow[1], ws.registryCount + 2);
    ws.chosenRow[1] = ws.registryCount;
    mainwindow::moveRegistryRowDown(ws);
    EXPECT_EQ(ws.chosenRow[1], ws.registryCount);
    EXPECT_TRUE(moveItemsEnabled(ws));
    ws.look(1).visible = false;
    ws.orderCaption = std::string(kOrderAuto);
    EXPECT_FALSE(moveItemsEnabled(ws));
    ws.orderCaption = std::string(kOrderInput);
    EXPECT_TRUE(moveItemsEnabled(ws));
}

TEST_F(RowEditTest, CircuitNamingJoinsDistinctPlacesWithOwnSuffix) {
    addEntry("玄関", "L-1", "1", "照明");
    addEntry("廊下", "L-1", "1", "照明");
    addEntry("玄関", "L-1", "1", "ｺﾝｾﾝﾄ(FCU,OA以外)");
    addEntry("倉庫", "L-1", "2", "動力設備");
    addEntry("倉庫", "L-1", "2", "その他");
    // A typed name with no unmarked row of its key before it stays.
    addEntry("事務室", "L-2", "1", "照明");
    ws.takeoff.setCell(pk::mark, 6, "*");
    ws.takeoff.setCell(pk::circuit_name, 6, "ホール");
    // A circuit is its panel name and its circuit number, each whole: L-1 circuit 12 and
    // L-11 circuit 2 stay apart, though their texts read the same when joined.
    addEntry("A", "L-1", "12", "OA負荷");
    addEntry("B", "L-11", "2", "非常照明");
    mainwindow::nameCircuits(ws);
    const char* expected[] = {"玄関・廊下 照明", "玄関・廊下 照明", "玄関・廊下 ｺﾝｾﾝﾄ", "倉庫 動力", "倉庫",
                              "ホール",          "A OAｺﾝｾﾝﾄ",       "B 非常灯"};
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(cell(pk::circuit_name, r), expected[r - 1]) << r;
    ws.modified = false;
    mainwindow::nameCircuits(ws);  // names made before stay as they are
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(cell(pk::circuit_name, r), expected[r - 1]) << r;
    EXPECT_FALSE(ws.modified);
}

TEST_F(RowEditTest, NumberRefreshWritesListPositions) {
    entries(4);
    ws.placeList = {"P1", "P2", "P1"};
    ws.panelList = {"L-1"};
    ws.trList = {"T1"};
    ws.takeoff.setCell(pk::tr_type, 1, "T1");
    ws.takeoff.setCell(pk::place, 4, " ");
    ws.takeoff.setCell(pk::place_no, 3, "9");
    mainwindow::refreshOrdinals(ws);
    EXPECT_EQ(cell(pk::place_no, 1), "2");  // last occurrence
    EXPECT_EQ(cell(pk::place_no, 2), "1");
    EXPECT_EQ(cell(pk::place_no, 3), "9");  // not listed: kept
    EXPECT_EQ(cell(pk::place_no, 4), "3");  // empty: one past the last item
    EXPECT_EQ(cell(pk::tr_no, 1), "0");
    EXPECT_EQ(cell(pk::tr_no, 2), "1");
    EXPECT_EQ(cell(pk::panel_no, 4), "0");
}

TEST_F(RowEditTest, DivisionFilterGrowsWithoutDuplicatesOrEmpties) {
    addEntry("a", "L", "1", "照明", "2階");
    addEntry("a", "L", "1", "照明", " ");
    addEntry("a", "L", "1", "照明", "B1");
    addEntry("a", "L", "1", "照明", "2階");
    mainwindow::refillDivisionFilter(ws);
    EXPECT_EQ(ws.divisionFilter.items, (std::vector<std::string>{"全て", "2階", "B1"}));
}

TEST_F(RowEditTest, OpeningInAnotherOrderOpensTheClickedEntry) {
    entries(3);
    // Shown in another order: the entry numbered 3 stands first.
    ws.takeoff.swapRows(1, 3);
    ws.takeoff.setCell(pk::no, 1, "1");
    ws.takeoff.setCell(pk::no, 3, "3");
    ws.orderCaption = std::string(kOrderAuto);
    ws.chosenRow[2] = 1;
    ws.releaseCol[2] = 2;
    mainwindow::takeoffDoubleClicked(ws);
    EXPECT_EQ(ws.orderCaption, kOrderInput);
    EXPECT_EQ(ui.entryFormShown, 1);
    EXPECT_EQ(ws.chosenRow[2], 3);
    EXPECT_EQ(form().rowText, "3");
    EXPECT_EQ(form().place, "P3");
    EXPECT_EQ(places(), "P1 P2 P3 ");

    // The same disorder under an input-order caption (as a summary could leave it) is put
    // right too; an entry number that is not a number leaves the rows as they stand.
    ws.takeoff.swapRows(1, 3);
    ws.chosenRow[2] = 1;
    mainwindow::takeoffDoubleClicked(ws);
    EXPECT_EQ(form().place, "P3");
    EXPECT_EQ(places(), "P1 P2 P3 ");
    ws.takeoff.setCell(pk::entry_no, 2, "x");
    ws.takeoff.swapRows(1, 3);
    ws.chosenRow[2] = 1;
    EXPECT_NO_THROW(mainwindow::takeoffDoubleClicked(ws));
    EXPECT_EQ(form().place, "P3");
}

TEST_F(RowEditTest, SavedEntriesReadBackTheSame) {
    openNew();
    fill("L1", "3", "101", "L-1", "新しい場所");
    form().tr = "T1";
    ASSERT_TRUE(form().registerEntry());
    openNew();
    fill("L2", "0.5", "202");
    ASSERT_TRUE(form().registerEntry());
    mainwindow::nameCircuits(ws);
    mainwindow::refreshOrdinals(ws);
    const auto path = std::filesystem::temp_directory_path() / "vantrel_entry_roundtrip.kdt";
    writeProject(ws.doc, path.string());

    Workspace back;
    back.makeEntryForm();
    back.fileName = path.string();
    mainwindow::loadProject(back);
    std::filesystem::remove(path);
    ASSERT_EQ(back.takeoffCount, 2);
    // The reader may show the entries in another order; column 0 follows the position.
    for (int r = 1; r <= 2; ++r) {
        const int was = int(toInt(back.takeoff.cell(pk::entry_no, r)));
        for (int c = 1; c < pk::COLUMNS; ++c)
            EXPECT_EQ(back.takeoff.cell(c, r), cell(c, was).empty() ? " " : cell(c, was)) << c << "," << r;
    }
    EXPECT_EQ(back.placeList, ws.placeList);
    EXPECT_EQ(back.trList, ws.trList);
}

}  // namespace
}  // namespace vantrel::testing
