/*
 * Defines the header texts, start-up widths and vocabularies declared in columns.h, and writes the
 * header rows of the registry and pickup tables.
 */
#include "model/columns.h"

#include "model/table.h"

namespace vantrel {

const std::array<std::string_view, 11> kRegistryHeaders = {
    "No.",       "記号",    "器具名称", "型番",       " メーカー名", "  単価(定価)",
    "  容量(W)", "  力 率", " 圧縮率",  "  圧縮単価", "負荷種別"};

const std::array<std::string_view, 32> kPickupHeaders = {
    "No.",    "区分",     "場所",         "回路番号",     "回路種別", "負荷種別", "電  圧",  "盤名称",
    "記号",   "器具名称", "型番",         "メーカー名",   "数 量",    "単 価",    "容量(W)", "力 率",
    "圧縮率", "圧縮単価", "圧縮金額",     "合計容量(VA)", "Tr種別",   "Tr No",    "盤No",    "場所No",
    "発注日", "納入日",   "登録器具番号", "ﾘﾓｺﾝ名称",     "",         "回路名称", "*",       "備　考"};

// One width per registry column, the filler column included, in pixels.
const std::array<int, 12> kRegistryWidths = {35, 110, 310, 120, 80, 100, 80, 60, 60, 100, 135, 64};

// One width per pickup column 0..40; 0 hides the column, as for the spare columns 32..39.
const std::array<int, 41> kPickupWidths = {56, 60, 98, 70,  70, 180, 50, 120, 110, 250, 0,  0,  45, 0,
                                           0,  0,  0,  0,   0,  0,   0,  0,   0,   0,   75, 75, 0,  110,
                                           0,  0,  0,  155, 0,  0,   0,  0,   0,   0,   0,  0,  0};

const std::array<std::string_view, 7> kRegistryLoadTypes = {
    "照明", "ｺﾝｾﾝﾄ(FCU,OA以外)", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明", "その他", "動力"};

// The same load types as the registry list, headed by "全表示" and without "動力".
const std::array<std::string_view, 7> kLoadTypeFilterItems = {
    "全表示", "照明", "ｺﾝｾﾝﾄ(FCU,OA以外)", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明", "その他"};

const std::array<std::string_view, 3> kVoltages = {"100", "200", "440"};

void writeHeaders(Table& registry, Table& pickup) {
    // Only columns 0..10 get a header, so the filler column 11 keeps whatever row 0 holds.
    for (int c = 0; c < int(kRegistryHeaders.size()); ++c) registry.setCell(c, 0, kRegistryHeaders[c]);
    // Column 28 has no header text; the writer leaves it as it is.
    for (int c = 0; c < int(kPickupHeaders.size()); ++c)
        if (c != pk::spare28) pickup.setCell(c, 0, kPickupHeaders[c]);
}

}  // namespace vantrel
