#pragma once

#include <array>
#include <string_view>

namespace vantrel {

class Table;

// Registry table (StringGrid1), 12 columns.
namespace reg {
// clang-format off
enum Column : int {
    reg_no = 0, symbol, fixture_name, model_no, maker, list_price, capacity_w, power_factor,
    compression_rate, compressed_price, load_type, filler, COLUMNS
};
// clang-format on
}  // namespace reg

// Pickup table (StringGrid2), 41 columns. 28 and 32..39 are spare.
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

constexpr int kSummaryColumns = 26;

// Header texts written by the header writer: registry columns 0..10, pickup columns 0..31.
extern const std::array<std::string_view, 11> kRegistryHeaders;
extern const std::array<std::string_view, 32> kPickupHeaders;
// Start-up column widths in pixels (0 hides). Registry column 11 takes the rest width.
extern const std::array<int, 12> kRegistryWidths;
extern const std::array<int, 41> kPickupWidths;

// Vocabularies.
extern const std::array<std::string_view, 7> kRegistryLoadTypes;
extern const std::array<std::string_view, 7> kLoadTypeFilterItems;  // "全表示" first
extern const std::array<std::string_view, 4> kCircuitTypes;
// The load-type radio buttons of the registration and load input forms, in the order of
// kRegistryLoadTypes ("ｺﾝｾﾝﾄ" stands for "ｺﾝｾﾝﾄ(FCU,OA以外)").
inline constexpr std::array<std::string_view, 7> kLoadTypeRadioLabels = {
    "照明", "ｺﾝｾﾝﾄ", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明", "その他", "動力"};
extern const std::array<std::string_view, 3> kVoltages;

// Texts of the pickup order caption of Button4.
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
