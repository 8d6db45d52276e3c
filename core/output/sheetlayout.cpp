/*
 * Holds the five fixed sheet layouts as static tables inside layoutFor, and maps sheet numbers
 * 1..24 onto them. sheetColumns and sheetRows read these same tables, and the workbook writer
 * takes its widths, alignments, number forms and page setup from them, so a column's place and
 * look are set only here. Sheet 1 is the registry, sheet 2 the take-off, sheets 3..9 the type
 * summaries, 10..17 the panel lists and 18..24 the place summaries.
 */
#include "output/sheetlayout.h"

#include "model/columns.h"
#include "model/table.h"

namespace vantrel {

// Indexed by sheet number minus one. layoutOfSheet picks layouts by number ranges, so inserting a
// name here shifts the layout of every later sheet.
const std::array<std::string_view, kSheetCount> kSheetNames = {
    "登録器具リスト",     "拾出表",           "全負荷集計",       "照明負荷設備",
    "コンセント負荷設備", "FCUｺﾝｾﾝﾄ負荷設備", "OA負荷設備",       "非常照明負荷設備",
    "その他負荷設備",     "盤負荷リスト",     "盤負荷(照明)",     "盤負荷(コンセント)",
    "盤負荷(FCUｺﾝｾﾝﾄ)",   "盤負荷(ＯＡ)",     "盤負荷(非常照明)", "盤負荷(その他)",
    "盤回路(容量確認)",   "場所別集計",       "場所(照明)",       "場所(コンセント)",
    "場所(FCUｺﾝｾﾝﾄ)",     "場所(ＯＡ)",       "場所(非常照明)",   "場所(その他)"};

namespace detail {

namespace {

// One- and three-letter aliases for the marks, so each table row fits on one line.
constexpr unsigned H = kHeaderCentre, K = kThousands, S = kShrink, Z = kZeroBlank, C11 = kCentre11,
                   D = kDateCol;

// "P. n" prints in the right footer, where the page setup puts it.
constexpr const char* kRightPageFooter = "&R P. &P";
// The page number alone, centred, with no "P." prefix.
constexpr const char* kCentrePageFooter = "&C&P";

}  // namespace

const LayoutSpec& layoutFor(SheetLayout layout) {
    // Each entry is {table column, width, alignment, marks}. The sheet column is the entry's
    // position in the vector, not its table column; here table columns 0..10 fall on sheet columns
    // A..K unchanged.
    static const LayoutSpec registry{{{0, 5, kCentre, H},
                                      {1, 14, kCentre, H | S},
                                      {2, 40, kDefault, S},
                                      {3, 12, kJustify, H | S},
                                      {4, 11, kJustify, H | S},
                                      {5, 9, kDefault, H | K},
                                      {6, 9, kDefault, H | K},
                                      {7, 9, kCentre, H},
                                      {8, 9, kCentre, H},
                                      {9, 9, kCentre, H},
                                      {10, 17.5, kDefault, H | S}},
                                     false,
                                     11,
                                     kRightPageFooter};
    // Positions and table columns part after table column 20: table columns 21..23 and 26 are
    // never written, and table column 24 lands at position 21, sheet column V. The two date
    // columns have cells that classifyCell may write as dates.
    static const LayoutSpec takeoff{
        {{0, 5, kCentre, H},        {1, 5, kCentre, H},        {2, 12, kCentre, H},
         {3, 9, kCentre, H},        {4, 9, kCentre, H},        {5, 17.5, kJustify, H | S},
         {6, 9, kCentre, H | K},    {7, 12, kJustify, H},      {8, 12, kCentre, H},
         {9, 40, kJustify, H},      {10, 12, kJustify, H},     {11, 11, kJustify, H | S},
         {12, 9, kDefault, H | K},  {13, 9, kDefault, H | K},  {14, 9, kDefault, H | K},
         {15, 9, kCentre, H},       {16, 9, kJustify, H},      {17, 9, kDefault, H | K},
         {18, 12, kDefault, H | K}, {19, 12, kDefault, H | K}, {20, 12, kCentre, H},
         {24, 12, kJustify, H | D}, {25, 12, kJustify, H | D}, {27, 18, kJustify, H},
         {31, 40, kJustify, H}},
        false,
        20,
        kRightPageFooter};
    // column4Counts is true, so a row with an empty No column is still written when its
    // total-label column holds text.
    static const LayoutSpec type{{{ts::no, 5, kCentre, H},
                                  {ts::symbol, 12, kCentre, H},
                                  {ts::fixture_name, 40, kJustify, H},
                                  {ts::model_no, 12, kJustify, H},
                                  {ts::maker, 11, kJustify, H | S},
                                  {ts::quantity, 9, kDefault, H | K},
                                  {ts::capacity_w, 9, kDefault, H | K},
                                  {ts::total_va, 12, kDefault, H | K | Z},
                                  {ts::unit_price, 9, kDefault, H | K | Z},
                                  {ts::amount, 12, kDefault, H | K | Z},
                                  {ts::compressed_amount, 12, kDefault, H | K | Z}},
                                 true,
                                 11,
                                 kCentrePageFooter};
    // The C11 columns are centred on every row only on sheet 11, and the Z columns write a "0" as
    // an empty cell.
    static const LayoutSpec panel{{{pl::no, 5, kCentre, H},
                                   {pl::tr_no, 12, kJustify, H | S},
                                   {pl::panel_no, 12, kCentre, H},
                                   {pl::circuit_no, 9, kCentre, H},
                                   {pl::circuit_type, 9, kCentre, H | S},
                                   {pl::voltage, 9, kCentre, H | S},
                                   {pl::symbol, 12, kCentre, H},
                                   {pl::place, 27, kJustify, H},
                                   {pl::load_type, 27, kJustify, H},
                                   {pl::model_no, 20, kJustify, H | C11},
                                   {pl::quantity, 8, kDefault, H | K | Z | C11},
                                   {pl::capacity_w, 8, kDefault, H | K | Z | C11},
                                   {pl::power_factor, 8, kDefault, H | K | Z | C11},
                                   {pl::total_va, 12, kDefault, H | K | Z},
                                   {pl::remote_name, 16, kJustify, H | Z},
                                   {pl::remarks, 40, kJustify, H | Z}},
                                  true,
                                  11,
                                  kCentrePageFooter};
    // The last entry, -1, gives sheet column N a width of 12 and writes nothing into it.
    static const LayoutSpec place{{{ps::no, 5, kCentre, H},
                                   {ps::place, 12, kJustify, H},
                                   {ps::symbol, 12, kJustify, H},
                                   {ps::fixture_name, 40, kJustify, H},
                                   {ps::model_no, 12, kJustify, H},
                                   {ps::maker, 11, kJustify, H | S},
                                   {ps::quantity, 9, kDefault, H | K},
                                   {ps::capacity_w, 9, kDefault, H | K},
                                   {ps::total_va, 12, kDefault, H | K | Z},
                                   {ps::unit_price, 9, kDefault, H | K},
                                   {ps::amount, 12, kDefault, H | K | Z},
                                   {ps::compressed_amount, 12, kDefault, H | K | Z},
                                   {ps::division, 12, kCentre, H},
                                   {-1, 12, kDefault, 0}},
                                  false,
                                  14,
                                  kCentrePageFooter};
    // Every value not named in the cases, which leaves only Place, gets the place layout.
    switch (layout) {
        case SheetLayout::Registry:
            return registry;
        case SheetLayout::Takeoff:
            return takeoff;
        case SheetLayout::Type:
            return type;
        case SheetLayout::Panel:
            return panel;
        default:
            return place;
    }
}

}  // namespace detail

using namespace detail;

// The ranges are tested in order: sheet 12 fails the first three tests and is Panel. No upper
// bound is tested, so any number above 17 gives Place.
SheetLayout layoutOfSheet(int sheet) {
    if (sheet == 1) return SheetLayout::Registry;
    if (sheet == 2) return SheetLayout::Takeoff;
    if (sheet <= 9) return SheetLayout::Type;
    if (sheet <= 17) return SheetLayout::Panel;
    return SheetLayout::Place;
}

SheetColumns sheetColumns(int sheet) {
    const LayoutSpec& layout = layoutFor(layoutOfSheet(sheet));
    SheetColumns out;
    out.column4Counts = layout.column4Counts;
    // The -1 entries are copied too, so position i in tableColumns is still sheet column i.
    for (const ColumnSpec& c : layout.columns) out.tableColumns.push_back(c.tableCol);
    return out;
}

// Rows sheet `sheet` would have for `table`: up to the last row the sheet writes.
int sheetRows(int sheet, const Table& table) {
    // Scans back from the last stored row, using the same row test as fillSheet. Rows skipped
    // before the last written row still count. For example, with rows 0..7 stored, row 7 empty in
    // both tested columns and row 6 holding a No, it returns 7.
    const bool column4Counts = layoutFor(layoutOfSheet(sheet)).column4Counts;
    for (int y = table.lastStoredRow(); y >= 0; --y)
        if (!table.emptyAt(kNoColumn, y) || (column4Counts && !table.emptyAt(kTotalLabelColumn, y)))
            return y + 1;
    return 0;
}

}  // namespace vantrel
