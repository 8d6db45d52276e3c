#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace vantrel {

class Table;

// Registry table (registryTable), 12 columns.
namespace reg {
// clang-format off
enum Column : int {
    reg_no = 0, symbol, fixture_name, model_no, maker, list_price, capacity_w, power_factor,
    compression_rate, compressed_price, load_type, filler, COLUMNS
};
// clang-format on
}  // namespace reg

// Pickup table (takeoff), 41 columns. 28 and 32..39 are spare.
namespace pk {
// clang-format off
enum Column : int {
    no = 0, division, place, circuit_no, circuit_type, load_type, voltage, panel_name, symbol,
    fixture_name, model_no, maker, quantity, unit_price, capacity_w, power_factor,
    compression_rate, compressed_price, compressed_amount, total_va, tr_type, tr_no, panel_no,
    place_no, order_date, delivery_date, registry_no, remote_name, spare28, circuit_name, mark,
    remarks, entry_no = 40, COLUMNS = 41
};
// clang-format on
}  // namespace pk

// Registry column → take-off column, in the order a changed fixture is carried into the
// entries that use it.
inline constexpr std::pair<int, int> kCarriedColumns[] = {{reg::symbol, pk::symbol},
                                                          {reg::load_type, pk::load_type},
                                                          {reg::fixture_name, pk::fixture_name},
                                                          {reg::model_no, pk::model_no},
                                                          {reg::maker, pk::maker},
                                                          {reg::list_price, pk::unit_price},
                                                          {reg::capacity_w, pk::capacity_w},
                                                          {reg::power_factor, pk::power_factor},
                                                          {reg::compression_rate, pk::compression_rate},
                                                          {reg::compressed_price, pk::compressed_price}};

// Column 0 of every table: the number of the row as shown ("No.").
constexpr int kNoColumn = 0;

constexpr int kSummaryColumns = 26;
// The summary column that takes what the table width leaves after columns 0..14 (the
// remarks in the panel views).
constexpr int kRestColumn = 16;

// The summary tables have kSummaryColumns columns each; what a column holds depends on the
// view that filled the table. Columns not named here stay empty.

// Load-type summary (typeTable in the load-type view): one line per fixture and division.
// maker also carries the label of the totals line. Hidden: registry_no (the order of the
// lines) and pickup_no ("St2_No.", the take-off No. of the line's first entry).
namespace ts {
// clang-format off
enum Column : int {
    no = 0, symbol, fixture_name, model_no, maker, quantity, capacity_w, total_va, registry_no,
    unit_price, amount, compressed_amount, division = 14, pickup_no = 25
};
// clang-format on
}  // namespace ts

// Place summary (placeTable): one line per place, fixture and division. Hidden: spare12 and
// spare13 (empty), place_no (the place's ordinal, the order of the lines) and entry_no
// ("St2_No.", the entry number of the line's first entry, which a double click follows).
namespace ps {
// clang-format off
enum Column : int {
    no = 0, place, symbol, fixture_name, model_no, maker, quantity, capacity_w, total_va,
    unit_price, amount, compressed_amount, spare12, spare13, division, place_no = 24, entry_no
};
// clang-format on
}  // namespace ps

// Panel load list: the work rows in typeTable (one per take-off entry) and the panel table
// panelTable (the work rows by panel, with totals). tr_no and panel_no hold the TR and panel
// ordinals until the names are written in their place; circuit_type also carries the labels
// of the total and phase lines. Hidden: circuit_name (header "") and entry_no ("St2_No.",
// the entry number, which a double click follows).
namespace pl {
// clang-format off
enum Column : int {
    no = 0, tr_no, panel_no, circuit_no, circuit_type, voltage, symbol, place, load_type,
    model_no, quantity, capacity_w, power_factor, total_va, remote_name, circuit_name, remarks,
    entry_no = 25
};
// clang-format on
}  // namespace pl

// Panel circuit check: the panel load list's columns, one line per circuit; the work rows
// carry the circuit name in place of the place. A circuit line reads "-" in the columns of
// single entries (current, model_no..power_factor, entry_no), then current gets the circuit's
// current in amperes where its voltage is known. load_type and remote_name join the differing
// texts of the circuit's entries; a panel's total line gives its least number of circuits in
// circuit_name. circuit_name_copy is the panel load list's hidden circuit name column.
namespace cc {
// clang-format off
enum Column : int {
    no = 0, tr_no, panel_no, circuit_no, circuit_type, voltage, current, circuit_name, load_type,
    model_no, quantity, capacity_w, power_factor, total_va, remote_name, circuit_name_copy,
    remarks, entry_no = 25
};
// clang-format on
}  // namespace cc

// The column in which the load-type summary and the panel tables label their total lines.
inline constexpr int kTotalLabelColumn = pl::circuit_type;
static_assert(ts::maker == kTotalLabelColumn);

// Header texts written by the header writer: registry columns 0..10, pickup columns 0..31.
extern const std::array<std::string_view, 11> kRegistryHeaders;
extern const std::array<std::string_view, 32> kPickupHeaders;
// Start-up column widths in pixels (0 hides). Registry column 11 takes the rest width.
extern const std::array<int, 12> kRegistryWidths;
extern const std::array<int, 41> kPickupWidths;

// Vocabularies.
extern const std::array<std::string_view, 7> kRegistryLoadTypes;
extern const std::array<std::string_view, 7> kLoadTypeFilterItems;  // "全表示" first
// The circuit types, one per phase. The load input form offers them, the panel load list
// sums the phases by them and the circuit check and the design check match on them.
inline constexpr std::string_view kPhaseRS = "R-S相", kPhaseST = "S-T相", kPhaseRT = "R-T相",
                                  kPhaseUVW = "UVW相";
inline constexpr std::array<std::string_view, 4> kCircuitTypes = {kPhaseRS, kPhaseST, kPhaseRT, kPhaseUVW};
// The load-type radio buttons of the registration and load input forms, in the order of
// kRegistryLoadTypes ("ｺﾝｾﾝﾄ" stands for "ｺﾝｾﾝﾄ(FCU,OA以外)").
inline constexpr std::array<std::string_view, 7> kLoadTypeRadioLabels = {
    "照明", "ｺﾝｾﾝﾄ", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明", "その他", "動力"};
extern const std::array<std::string_view, 3> kVoltages;

// Texts of the pickup order caption of the take-off button.
inline constexpr std::string_view kOrderAuto = "拾出表(自動表示中)";
inline constexpr std::string_view kOrderPlace = "拾出表(場所順表示中)";
inline constexpr std::string_view kOrderInput = "拾出表(入力順表示中)";

// What an entry's total VA reads when it cannot be computed (power factor 0 or missing, or a
// quantity, capacity or power factor that is not a number). The summaries count it as 0 VA
// and the view commands say how many entries that concerns.
inline constexpr std::string_view kUnknownVa = "不明";

// Writes the header rows of the registry and pickup tables; changes nothing else.
void writeHeaders(Table& registry, Table& pickup);

}  // namespace vantrel
