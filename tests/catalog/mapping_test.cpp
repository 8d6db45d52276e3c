// Finding the header row and the columns of a price list, the user's mapping, and the
// memory of mappings by layout.
#include "catalog/mapping.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "files.h"

using namespace vantrel::catalog;

namespace {

// Builds a sheet of plain cells from strings: an empty string becomes an Empty cell and any other
// a Text cell, so blanks look as they would in a read file.
Sheet sheetOf(const std::vector<std::vector<std::string>>& rows) {
    Sheet s;
    for (const auto& r : rows) {
        std::vector<Cell> cells;
        for (const auto& t : r) cells.push_back({t.empty() ? CellKind::Empty : CellKind::Text, false, t});
        s.rows.push_back(std::move(cells));
    }
    return s;
}

}  // namespace

// Each case gives rows, the expected header row and the expected fields with zero-based columns;
// headers such as No. or 圧縮単価 name no field, so their columns are left out and must stay unmapped.
TEST(Mapping, GuessesTheHeaderRowAndColumnsFromCommonNames) {
    struct Case {
        std::vector<std::vector<std::string>> rows;
        int headerRow;
        std::vector<std::pair<Field, int>> columns;
    } cases[] = {
        // A maker's list: a title above, the names makers use, brackets and full-width letters.
        {{{"2025年度 価格表"},
          {"", ""},
          {"No.", "品番", "品名", "消費電力（Ｗ）", "力率(%)", "メーカー希望小売価格(円)", "掛率", "種別"},
          {"1", "LEDD-1", "ダウンライト", "40", "90", "12500", "60", "照明"}},
         2,
         {{Field::ModelNo, 1},
          {Field::FixtureName, 2},
          {Field::CapacityW, 3},
          {Field::PowerFactor, 4},
          {Field::ListPrice, 5},
          {Field::CompressionRate, 6},
          {Field::LoadType, 7}}},
        // The registry's own headers, as the export writes them.
        {{{"No.", "記号", "器具名称", "型番", " メーカー名", "  単価(定価)", "  容量(W)", "  力 率",
           " 圧縮率", "  圧縮単価", "負荷種別"}},
         0,
         {{Field::Symbol, 1},
          {Field::FixtureName, 2},
          {Field::ModelNo, 3},
          {Field::Maker, 4},
          {Field::ListPrice, 5},
          {Field::CapacityW, 6},
          {Field::PowerFactor, 7},
          {Field::CompressionRate, 8},
          {Field::LoadType, 10}}},
        // English, any case; the first of two columns with one name counts.
        {{{"Symbol", "MODEL NO.", "Manufacturer", "Unit Price", "Price"}},
         0,
         {{Field::Symbol, 0}, {Field::ModelNo, 1}, {Field::Maker, 2}, {Field::ListPrice, 3}}},
        // Nothing known: no header row.
        {{{"a", "b"}, {"1", "2"}}, -1, {}},
    };
    for (const Case& c : cases) {
        const Mapping m = guessMapping(sheetOf(c.rows));
        // Streaming the case's first cell into the message tells which case failed.
        EXPECT_EQ(m.headerRow, c.headerRow) << c.rows.front().front();
        Mapping expected;
        expected.headerRow = c.headerRow;
        // Only the listed fields are set and all others keep what a default Mapping holds, so a
        // column the guess finds but the case does not list fails the comparison.
        for (auto [f, col] : c.columns) expected.columns[std::size_t(f)] = col;
        EXPECT_EQ(m.columns, expected.columns) << c.rows.front().front();
    }
}

TEST(Mapping, UserTextNamesFieldsByNameOrKeyAndColumnsByNameOrLetter) {
    const Sheet s = sheetOf({{"品番", "品名", "定価", "備考"}, {"X-1", "灯具", "100", ""}});
    Mapping m = guessMapping(s);
    ASSERT_EQ(m.column(Field::ModelNo), 0);
    // Fields are named in Japanese or by key (price), columns by header text or by letter (D is
    // index 3); an empty right side unmaps ModelNo, spaces around = are ignored, and 品番 now goes
    // to Symbol.
    m = applyMappingText(s, m, "記号=品番, 型番=,price=D, 器具名称 = 品名");
    EXPECT_EQ(m.column(Field::Symbol), 0);
    EXPECT_FALSE(m.mapped(Field::ModelNo));
    EXPECT_EQ(m.column(Field::ListPrice), 3);
    EXPECT_EQ(m.column(Field::FixtureName), 1);
    // The text lists mapped fields only, by Japanese name, with columns by header text, so
    // ListPrice shows as 単価=備考, and applying that text again must rebuild the same Mapping.
    EXPECT_EQ(mappingText(s, m), "記号=品番,器具名称=品名,単価=備考");
    EXPECT_EQ(applyMappingText(s, m, mappingText(s, m)), m);

    // Each bad entry (no =, an unknown field, an unknown column) must throw invalid_argument whose
    // message quotes the entry.
    for (const char* bad : {"記号", "色=品番", "記号=在庫"}) {
        try {
            applyMappingText(s, m, bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
}

TEST(Mapping, MemoryRecallsTheMappingOfTheSameLayout) {
    const Sheet s = sheetOf({{"価格表"}, {"品番", "品名", "定価"}, {"X-1", "灯具", "100"}});
    Mapping m = guessMapping(s);
    // The header sits at row 1 under a title; 記号=品番 is the user's change that the memory must
    // keep.
    m = applyMappingText(s, m, "記号=品番");
    MappingMemory memory;
    memory.remember(s, m);
    const std::string path = vantrel::catalogtest::tempPath("mappings.tsv");
    memory.save(path);

    MappingMemory again;
    again.load(path);
    // The same headers at row 0 with other data count as the same layout: the header is recalled
    // at row 0, not at the remembered row 1, with the remembered columns.
    const Sheet sameLayout = sheetOf({{"品番", "品名", "定価"}, {"Y-2", "別の灯具", "200"}});
    Mapping recalled = again.recall(sameLayout);
    EXPECT_EQ(recalled.headerRow, 0);
    EXPECT_EQ(recalled.columns, m.columns);
    // Another layout is guessed.
    const Sheet other = sheetOf({{"品番", "定価"}});
    // Without 品名 the layout differs, so recall falls back to a guess, which does not map 品番 to
    // Symbol.
    EXPECT_FALSE(again.recall(other).mapped(Field::Symbol));
    // A missing file is an empty memory.
    MappingMemory none;
    // Loading from an absent path throws nothing and leaves recall to guess.
    none.load(path + ".missing");
    EXPECT_FALSE(none.recall(sameLayout).mapped(Field::Symbol));
}
