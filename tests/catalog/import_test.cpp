// The import's rules: checking rows, matching them to fixtures, the three modes, the one
// undoable step, and carrying changed fixtures into the take-off as the registration form does.
#include <gtest/gtest.h>

#include <stdexcept>

#include "catalog/registryimport.h"
#include "document/history.h"
#include "document/project.h"
#include "files.h"
#include "model/columns.h"
#include "registry/registry_fixture.h"

using namespace vantrel;
using namespace vantrel::catalog;

namespace {

// The price list's columns, A to I.
const std::vector<std::string> kHeader = {"記号", "品名", "品番", "メーカー", "定価",
                                          "容量", "力率", "掛率", "種別"};

// A non-empty string makes a Text cell and an empty one an Empty cell, both with the second field
// false; the noResult case below is the one that sets it to true.
Cell text(const std::string& t) { return {t.empty() ? CellKind::Empty : CellKind::Text, false, t}; }

// Row 0 is always the kHeader row, so data row i of the sheet is row i + 1 of the spreadsheet in
// the messages.
Sheet sheetOf(const std::vector<std::vector<Cell>>& rows) {
    Sheet s;
    std::vector<Cell> header;
    for (const auto& h : kHeader) header.push_back(text(h));
    s.rows.push_back(header);
    for (const auto& r : rows) s.rows.push_back(r);
    return s;
}

std::vector<Cell> row(const std::vector<std::string>& cells) {
    std::vector<Cell> out;
    for (const auto& c : cells) out.push_back(text(c));
    return out;
}

// A project with four fixtures: symbol, name, model, maker, price, capacity, power factor,
// rate, compressed price, load type.
struct ImportProject {
    Project doc;
    ImportProject() {
        writeHeaders(doc.registry, doc.takeoff);
        add({"A1", "ダウンライト", "DL-1", "東芝", "10000", "40", "90", "60", "6000", "照明"});
        add({"A2", "ベースライト", "BL-2", "三菱", "20000", "32", "90", "50", "10000", "照明"});
        add({"B1", "コンセント", "WK-1", "パナソニック", "800", "150", "100", "60", "480",
             "ｺﾝｾﾝﾄ(FCU,OA以外)"});
        add({"C1", "換気扇", " ", "日立", "9800", "12", "80", "45", "4410", "その他"});
    }
    // The registry number goes into reg_no and the cells fill columns 1 onward in the order listed
    // above. A shorter row leaves the later columns as they were.
    void add(const std::vector<std::string>& cells) {
        const int r = ++doc.registryCount;
        doc.registry.setCell(reg::reg_no, r, std::to_string(r));
        for (int c = 0; c < int(cells.size()); ++c) doc.registry.setCell(c + 1, r, cells[std::size_t(c)]);
    }
    // Uses the mapping guessed from the sheet's header, so kHeader's names decide which column
    // feeds which field.
    Preview preview(const Sheet& s, ImportMode mode = ImportMode::All) {
        return previewImport(doc, s, guessMapping(s), mode);
    }
};

std::vector<std::vector<std::string>> rowsOf(const Table& t, int count) {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r <= count; ++r) out.push_back(t.row(r));
    return out;
}

}  // namespace

TEST(RegistryImport, BadRowsAreListedWithRowColumnAndReasonAndTheGoodRowsStillImport) {
    // 40000 characters, over the 32767 limit the Z9 reason names.
    const std::string huge(40000, 'x');
    Cell date{CellKind::Date, false, "2024-01-15"};
    Cell noResult{CellKind::Empty, true, ""};
    Cell boolean{CellKind::Bool, false, "TRUE"};
    struct Case {
        std::vector<Cell> cells;
        std::string column;  // "" for the row as a whole
        std::string reason;
    };
    // Case i is data row i + 1, so its message names spreadsheet row i + 2; case 0 reads "行 2".
    const std::vector<Case> cases = {
        {row({"Z1", "灯具", "N-1", "東芝", "12a"}), "E", "「12a」は整数ではありません"},
        {row({"Z2", "灯具", "N-2", "東芝", "-5"}), "E", "「-5」は負の数です"},
        {row({"Z3", "灯具", "N-3", "東芝", "100", "四十"}), "F", "「四十」は数値ではありません"},
        {row({"Z4", "灯具", "N-4", "東芝", "100", "40", "0"}), "G", "力率"},
        {row({"Z5", "灯具", "N-5", "東芝", "100", "40", "120"}), "G", "力率"},
        {row({"Z6", "灯具", "N-6", "東芝", "100", "40", "90", "60.5"}), "H", "「60.5」は整数ではありません"},
        {row({"Z7", "灯具", "N-7", "東芝", "100", "40", "90", "60", "謎"}), "I",
         "「謎」は負荷種別ではありません"},
        {row({"Z8", "灯\n具", "N-8"}), "B", "改行や制御文字を含みます（\\x0a）"},
        {row({"Z9", huge, "N-9"}), "B", "長すぎます（40000 文字、32767 文字まで）"},
        {{text("Y1"), text("灯具"), text("N-10"), text("東芝"), date}, "E", "日付のセルです（2024-01-15）"},
        {{text("Y2"), text("灯具"), text("N-11"), text("東芝"), noResult},
         "E",
         "数式の結果がファイルに保存されていません"},
        {{text("Y3"), text("灯具"), text("N-12"), text("東芝"), text("1"), boolean}, "F", "真偽値のセルです"},
        {row({"", "灯具", "", "東芝", "100"}), "", "記号も型番もないため"},
        {row({"", "灯具", "N-13", "東芝", "100"}), "A", "追加する器具に記号がありません"},
        {row({"Y4", "灯具", "2147483648"}), "", ""},  // a model number may be any text: imported
        {row({"Y5", "灯具", "N-14", "東芝", "3000000000"}), "E", "大きすぎます"},
        {row({"Y4", "灯具", "2147483648"}), "", "ファイルの 16 行目と同じ器具です"},
        {row({"", "灯具", "DUP", "東芝", "100"}), "", "型番とメーカーが登録表の複数の行（5, 6）に一致する"},
    };
    std::vector<std::vector<Cell>> rows;
    for (const Case& c : cases) rows.push_back(c.cells);
    // The one good row. "1,250" reads as 1250 and rate 60 gives a compressed price of 750 (1250 ×
    // 60 / 100). Its name holds 𠮷, which draws one problem mentioning コードページ932 while the row is
    // still added.
    rows.push_back(row({"G1", "𠮷野の灯具", "G-1", "東芝", "1,250", "40", "90", "60", "照明"}));
    const Sheet s = sheetOf(rows);

    ImportProject p;
    // Rows 5 and 6 share model DUP and maker 東芝, so the last case matches both and is refused.
    p.add({"D1", "重複", "DUP", "東芝"});
    p.add({"D2", "重複", "DUP", "東芝"});
    const Preview preview = p.preview(s);
    ASSERT_EQ(preview.rows.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const PreviewRow& r = preview.rows[i];
        EXPECT_EQ(r.sheetRow, int(i) + 1);
        if (c.reason.empty()) {
            EXPECT_EQ(r.status, RowStatus::Added) << i;
            continue;
        }
        // Every case with a reason is refused for that one problem alone, so the other cells of
        // each row are valid.
        ASSERT_EQ(r.status, RowStatus::Refused) << i;
        ASSERT_EQ(r.problems.size(), 1u) << i;
        const std::string described = Preview::describe(r, r.problems[0]);
        EXPECT_NE(described.find(c.reason), std::string::npos) << described;
        // A problem tied to a column starts with "行 N, 列 X（", for example "行 2, 列 E（" for case 0.
        // A whole-row problem starts with "行 N: ".
        const std::string where =
            "行 " + std::to_string(i + 2) + (c.column.empty() ? ": " : ", 列 " + c.column + "（");
        EXPECT_EQ(described.rfind(where, 0), 0u) << described;
    }
    const PreviewRow& good = preview.rows.back();
    ASSERT_EQ(good.status, RowStatus::Added);
    EXPECT_EQ(good.values[reg::list_price], "1250");
    EXPECT_EQ(good.values[reg::compressed_price], "750");
    ASSERT_EQ(good.problems.size(), 1u);  // a note, not a refusal
    EXPECT_NE(good.problems[0].reason.find("コードページ932"), std::string::npos);
    // The two added rows are the first Y4 and G1. Every other case is refused, including the
    // second Y4 as a copy of spreadsheet row 16.
    EXPECT_EQ(preview.added, 2);
    EXPECT_EQ(preview.refused, int(cases.size()) - 1);
    // Each problemText line is tab-separated: spreadsheet row, column letter, field name, reason.
    EXPECT_NE(preview.problemText().find("2\tE\t単価\t「12a」は整数ではありません\n"), std::string::npos);

    const ApplyResult result = applyImport(p.doc, preview);
    EXPECT_EQ(result.added, 2);
    // Four fixtures and the two duplicates, then Y4 and G1 as rows 7 and 8.
    EXPECT_EQ(p.doc.registryCount, 8);
    EXPECT_EQ(p.doc.registry.cell(reg::symbol, 7), "Y4");
    // Y4's row gives no load type, and the fixture is stored with その他.
    EXPECT_EQ(p.doc.registry.cell(reg::load_type, 7), "その他");
    EXPECT_EQ(p.doc.registry.cell(reg::reg_no, 8), "8");
    EXPECT_EQ(p.doc.registry.cell(reg::fixture_name, 8), "𠮷野の灯具");
}

TEST(RegistryImport, TheThreeModes) {
    // DL-1: price and name changed; BL-2: as registered; NEW-1: unknown; C1 (no model
    // number, found by symbol and load type): price changed.
    const Sheet s = sheetOf({
        row({"A1", "ダウンライト改", "DL-1", "東芝", "11000", "40", "90", "60", "照明"}),
        row({"A2", "ベースライト", "BL-2", "三菱", "20000", "32", "90", "50", "照明"}),
        row({"Z1", "新しい灯具", "NEW-1", "東芝", "5000", "20", "90", "", "照明"}),
        row({"C1", "", "", "日立", "9900", "", "", "", "その他"}),
    });
    struct Case {
        ImportMode mode;
        int added, updated, unchanged, skipped;
        std::string name1, price1, compressed1, price4;
        int count;
    } cases[] = {
        {ImportMode::All, 1, 2, 1, 0, "ダウンライト改", "11000", "6600", "9900", 5},
        {ImportMode::PricesOnly, 0, 2, 1, 1, "ダウンライト", "11000", "6600", "9900", 4},
        {ImportMode::AddOnly, 1, 0, 0, 3, "ダウンライト", "10000", "6000", "9800", 5},
    };
    for (const Case& c : cases) {
        ImportProject p;
        const Preview preview = p.preview(s, c.mode);
        EXPECT_EQ(preview.added, c.added) << modeName(c.mode);
        EXPECT_EQ(preview.updated, c.updated) << modeName(c.mode);
        EXPECT_EQ(preview.unchanged, c.unchanged) << modeName(c.mode);
        EXPECT_EQ(preview.skipped, c.skipped) << modeName(c.mode);
        EXPECT_EQ(preview.refused, 0) << modeName(c.mode);
        applyImport(p.doc, preview);
        const Table& t = p.doc.registry;
        EXPECT_EQ(t.cell(reg::fixture_name, 1), c.name1) << modeName(c.mode);
        EXPECT_EQ(t.cell(reg::list_price, 1), c.price1) << modeName(c.mode);
        EXPECT_EQ(t.cell(reg::compressed_price, 1), c.compressed1) << modeName(c.mode);
        EXPECT_EQ(t.cell(reg::list_price, 4), c.price4) << modeName(c.mode);
        // C1's sheet row leaves the name empty, so the registered name stays in every mode.
        EXPECT_EQ(t.cell(reg::fixture_name, 4), "換気扇") << "an empty cell keeps the field";
        EXPECT_EQ(p.doc.registryCount, c.count) << modeName(c.mode);
        if (c.count == 5) {
            // Z1's stored row: the rate is empty, so the compressed price is 0, and the last
            // column is left empty.
            EXPECT_EQ(t.row(5), (std::vector<std::string>{"5", "Z1", "新しい灯具", "NEW-1", "東芝", "5000",
                                                          "20", "90", "", "0", "照明", ""}));
            EXPECT_GT(t.rowCount(), 5);
        }
    }
    // Prices only: the keys find the fixture and are never written.
    ImportProject prices;
    // The row is found by model DL-1 and maker 東芝 although its symbol differs.
    const Sheet renamed = sheetOf({row({"A1-NEW", "", "DL-1", "東芝", "11000", "", "", "", "照明"})});
    const Preview pricesOnly = prices.preview(renamed, ImportMode::PricesOnly);
    ASSERT_EQ(pricesOnly.updated, 1);
    applyImport(prices.doc, pricesOnly);
    // Only the price and the compressed price change; the symbol stays A1, not the sheet's A1-NEW.
    EXPECT_EQ(prices.doc.registry.row(1),
              (std::vector<std::string>{"1", "A1", "ダウンライト", "DL-1", "東芝", "11000", "40", "90", "60",
                                        "6600", "照明", ""}));

    ImportProject p;
    Sheet noKey;
    // A header with only 定価 gives neither a symbol nor a model column, and previewImport throws
    // instead of returning a preview.
    noKey.rows = {row({"定価"}), row({"100"})};
    EXPECT_THROW(previewImport(p.doc, noKey, guessMapping(noKey), ImportMode::All), std::invalid_argument);
}

TEST(RegistryImport, OneUndoableStepForRegistryAndTakeoff) {
    ImportProject p;
    Table& t = p.doc.takeoff;
    p.doc.takeoffCount = 1;
    t.setCell(pk::no, 1, "1");
    t.setCell(pk::circuit_no, 1, "101");
    t.setCell(pk::symbol, 1, "A1");
    t.setCell(pk::quantity, 1, "3");
    t.setCell(pk::total_va, 1, "133");
    t.setCell(pk::entry_no, 1, "1");
    History h;
    h.sync(p.doc);
    const auto registryBefore = rowsOf(p.doc.registry, 4), takeoffBefore = rowsOf(t, 1);

    // A1 gets capacity 60 and a price, Z1 is new and A2 gets a price, so the step adds 1 and
    // updates 2.
    const Sheet s =
        sheetOf({row({"A1", "", "DL-1", "東芝", "11000", "60"}), row({"Z1", "新", "NEW-1", "東芝", "1"}),
                 row({"A2", "", "BL-2", "三菱", "21000"})});
    applyImport(p.doc, p.preview(s));
    h.sync(p.doc);
    EXPECT_EQ(h.undoName(), "器具の取込 (追加 1 / 更新 2)");
    // The registry and take-off changes together make one history step, so one undo reverses both.
    EXPECT_EQ(h.stepCount(), 1u);
    EXPECT_EQ(t.cell(pk::capacity_w, 1), "60");
    // A1's take-off entry is recomputed from the new capacity: 60 / 0.90 × 3 = 200.
    EXPECT_EQ(t.cell(pk::total_va, 1), "200");
    const auto registryAfter = rowsOf(p.doc.registry, 5), takeoffAfter = rowsOf(t, 1);

    h.undo(p.doc);
    EXPECT_EQ(p.doc.registryCount, 4);
    EXPECT_EQ(rowsOf(p.doc.registry, 4), registryBefore);
    // Undo clears the added row 5 itself, not only the count.
    EXPECT_TRUE(p.doc.registry.emptyAt(reg::symbol, 5));
    EXPECT_EQ(rowsOf(t, 1), takeoffBefore);
    h.redo(p.doc);
    EXPECT_EQ(p.doc.registryCount, 5);
    EXPECT_EQ(rowsOf(p.doc.registry, 5), registryAfter);
    EXPECT_EQ(rowsOf(t, 1), takeoffAfter);
}

// The take-off follows an imported fixture exactly as it follows the registration form: a
// changed symbol carries its entries over, entries of the new symbol stay as they were.
TEST(RegistryImport, CarriesChangedFixturesAsTheRegistrationFormDoes) {
    // Both workspaces are prepared identically, so the form's result and the import's result can
    // be compared row for row.
    auto prepare = [](regtest::RegistryWorkspace& w) {
        w.addFixture({"A1", "ダウンライト", "DL-1", "東芝", "10000", "40", "90", "60", "6000", "照明"});
        w.addFixture({"A9", "別の灯具", "X-9", "三菱", "500", "10", "90", "", "0", "照明"});
        w.addEntry("A1", "101", "3");
        w.addEntry("A1", "", "2");     // no circuit: total VA 0
        w.addEntry("A1", "102", "x");  // quantity no number: unknown
        w.addEntry("A9", "103", "1");
        w.addEntry("B5", "104", "1");
    };
    regtest::RegistryWorkspace byForm, byImport;
    prepare(byForm);
    prepare(byImport);

    // The form path renames row 1 to A7 and sets capacity 60, the same change the sheet row below
    // makes.
    byForm.openRow(1, [](registry::FixtureFormModel& f) {
        f.setText(registry::Field::Symbol, "A7");
        f.setText(registry::Field::Capacity, "60");
        f.registerFixture();
    });

    const Sheet s = sheetOf({row({"A7", "ダウンライト", "DL-1", "東芝", "10000", "60", "90", "60", "照明"})});
    const Preview preview = previewImport(byImport.ws.doc, s, guessMapping(s), ImportMode::All);
    ASSERT_EQ(preview.updated, 1);
    const ApplyResult result = applyImport(byImport.ws.doc, preview);
    // The three A1 entries are carried to A7. The "x" quantity leaves one entry whose total VA
    // cannot be worked out.
    EXPECT_EQ(result.carriedEntries, 3);
    EXPECT_EQ(result.unknownVa, 1);

    EXPECT_EQ(rowsOf(byImport.ws.doc.registry, 2), rowsOf(byForm.ws.doc.registry, 2));
    EXPECT_EQ(rowsOf(byImport.ws.doc.takeoff, 5), rowsOf(byForm.ws.doc.takeoff, 5));
    // 60 W at power factor 90 for quantity 3 gives 200 VA, as in the form path.
    EXPECT_EQ(byImport.ws.doc.takeoff.cell(pk::total_va, 1), "200");
    // The A9 entry is left as it was, since A9 did not change.
    EXPECT_EQ(byImport.ws.doc.takeoff.cell(pk::symbol, 4), "A9");
}

TEST(RegistryImport, APreviewOfAnotherRegistryIsNotApplied) {
    ImportProject p;
    const Preview preview = p.preview(sheetOf({row({"A1", "", "DL-1", "東芝", "11000"})}));
    // Changing a registry row after the preview was taken makes applyImport throw. Nothing is
    // written, and the project stays unmodified.
    p.doc.registry.setCell(reg::list_price, 2, "1");
    const auto before = rowsOf(p.doc.registry, 4);
    EXPECT_THROW(applyImport(p.doc, preview), std::runtime_error);
    EXPECT_EQ(rowsOf(p.doc.registry, 4), before);
    EXPECT_FALSE(p.doc.modified);
}

TEST(RegistryImport, MatchingByModelAndMakerElseBySymbolAndLoadType) {
    struct Case {
        std::vector<std::string> cells;
        RowStatus status;
        int registryRow;
    } cases[] = {
        {{"", "", "DL-1", "東芝", "1"}, RowStatus::Updated, 1},    // model and maker
        {{"", "", "DL-1", "", "1"}, RowStatus::Updated, 1},        // no maker given: the model alone
        {{"A2", "", "DL-1", "三菱", "1"}, RowStatus::Updated, 2},  // another maker's model: by symbol
        {{"B1", "", "", "", "1", "", "", "", "ｺﾝｾﾝﾄ"}, RowStatus::Updated, 3},  // the form's radio label
        {{"B1", "", "", "", "1", "", "", "", "照明"}, RowStatus::Added, 5},  // same symbol, other load type
        {{"C1", "", "", "", "9800"}, RowStatus::Unchanged, 4},
    };
    for (const Case& c : cases) {
        ImportProject p;
        const Preview preview = p.preview(sheetOf({row(c.cells)}));
        ASSERT_EQ(preview.rows.size(), 1u);
        // The model and maker are tried first; when they find nothing, or another maker's model is
        // named, the symbol with its load type decides. A known symbol with another load type is
        // added as a new row.
        EXPECT_EQ(preview.rows[0].status, c.status) << c.cells[0] << c.cells[2];
        EXPECT_EQ(preview.rows[0].registryRow, c.registryRow) << c.cells[0] << c.cells[2];
    }
}

// From a workbook made by a spreadsheet writer: numbers, a formula's stored result and a date
// where a price belongs, through the reader and the import.
TEST(RegistryImport, AWorkbookPriceList) {
    using namespace vantrel::catalogtest;
    // Row 1 holds a title and row 2 the header. The preview still has four rows, so the header is
    // found below the title, and Z2 is spreadsheet row 5.
    const std::string path = makeXlsx(
        "list.xlsx",
        {{"価格表",
          {{std::string("2025年 価格表")},
           {std::string("記号"), std::string("品名"), std::string("品番"), std::string("メーカー"),
            std::string("定価"), std::string("消費電力(W)"), std::string("力率"), std::string("掛率")},
           {std::string("A1"), std::string("ダウンライト"), std::string("DL-1"), std::string("東芝"),
            Formula{"=10000*1.1", 11000}, 40.0, 90.0, 60.0},
           {std::string("Z1"), std::string("新型"), std::string("N-1"), std::string("東芝"), 2500.0, 7.5,
            95.0},
           {std::string("Z2"), std::string("日付入り"), std::string("N-2"), std::string("東芝"),
            Date{2025, 4, 1}},
           {std::string("Z3"), std::string("端数"), std::string("N-3"), std::string("東芝"), 99.5}}}});
    const SheetFile f = readSheetFile(path);
    ImportProject p;
    const Preview preview = p.preview(f.sheet);
    ASSERT_EQ(preview.rows.size(), 4u);
    EXPECT_EQ(preview.rows[0].status, RowStatus::Updated);
    // The formula's stored 11000 is used as is, and rate 60 makes the compressed price 6600.
    EXPECT_EQ(preview.rows[0].values[reg::list_price], "11000");
    EXPECT_EQ(preview.rows[0].values[reg::compressed_price], "6600");
    EXPECT_EQ(preview.rows[1].status, RowStatus::Added);
    // Capacity keeps its fraction 7.5, while a price of 99.5 is refused as not an integer.
    EXPECT_EQ(preview.rows[1].values[reg::capacity_w], "7.5");
    ASSERT_EQ(preview.rows[2].status, RowStatus::Refused);
    EXPECT_EQ(Preview::describe(preview.rows[2], preview.rows[2].problems[0]),
              "行 5, 列 E（単価）: 日付のセルです（2025-04-01）。文字か数値で入力してください");
    ASSERT_EQ(preview.rows[3].status, RowStatus::Refused);
    EXPECT_EQ(Preview::describe(preview.rows[3], preview.rows[3].problems[0]),
              "行 6, 列 E（単価）: 「99.5」は整数ではありません");
}
