/*
 * Builds seeded random take-off and circuit-check tables, and compares table n of two workspaces,
 * returning the first mismatch or an empty string. RandomTakeoff draws every value from one
 * mt19937 stream in a fixed call order, so a seed always rebuilds the same table. fillPickup and
 * fillWorkRows each set the table's row count and the used-row count (takeoffCount or typeCount)
 * that the sorting and merging code reads. tableDifference checks row count, column widths and
 * visibility before any cell.
 */
#pragma once

#include <random>
#include <string>
#include <vector>

#include "model/table.h"
#include "window/workspace.h"

namespace vantrel::testing {

// Random take-offs with few distinct texts per column, so that keys tie, merges happen
// and empty forms ("" and " ") and case variants meet.
class RandomTakeoff {
public:
    // A seed fixes the whole sequence of draws, so adding or reordering a single below or pick
    // call shifts every value drawn after it.
    explicit RandomTakeoff(unsigned seed) : rng_(seed) {}

    // Reduces the raw 32-bit draw modulo n, giving 0..n-1; n must be positive, and below(4) picks
    // one of four choices.
    int below(int n) { return int(rng_() % unsigned(n)); }
    // Listing a text twice in a choice list, as some lists below do, doubles how often it is
    // picked.
    const char* pick(const std::vector<const char*>& from) { return from[below(int(from.size()))]; }

    // Fills the pickup table of ws with `count` entries and `spare` spare rows, plus the
    // TR and panel lists. Some entry numbers lie at and above 9999999 (the value of an
    // empty one), and some spare rows have held text and are empty again.
    void fillPickup(Workspace& ws, int count, int spare) {
        Table& t = ws.takeoff;
        // Row 0 is the header, so entries fill rows 1..count and the spare rows are
        // count+1..count+spare.
        t.setRowCount(count + spare + 1);
        ws.takeoffCount = count;
        std::vector<long long> entryNos;
        // The planned numbers are drawn before any cell. Four times in five a row gets r*2 plus
        // 0..2, so row 3 gets 6, 7 or 8 and row 4 gets 8, 9 or 10, which can collide. Otherwise it
        // gets one of four values at or above 9999999.
        for (int r = 1; r <= count; ++r)
            entryNos.push_back(
                below(5) ? r * 2 + below(3)
                         : std::vector<long long>{9999999, 10000000, 12345678, 2147483647}[below(4)]);
        for (int r = 1; r <= count; ++r) {
            t.setCell(pk::no, r, std::to_string(r));
            t.setCell(pk::division, r, pick({"1F", "2F", "1f", "B1", " ", ""}));
            t.setCell(pk::place, r, pick({"事務室", "会議室", "廊下", "ﾛﾋﾞｰ", " ", ""}));
            t.setCell(pk::circuit_no, r, pick({"101", "102", "1", "10", "2", "L-1", "l-1", " ", ""}));
            t.setCell(pk::circuit_type, r, pick({"R-S相", "S-T相", "R-T相", "UVW相", "R-S相", ""}));
            t.setCell(
                pk::load_type, r,
                pick({"照明", "ｺﾝｾﾝﾄ(FCU,OA以外)", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明", "その他", "動力設備"}));
            t.setCell(pk::voltage, r, pick({"100", "200", "100", "440"}));
            t.setCell(pk::panel_name, r, pick({"L-1", "L-2", "P-1"}));
            t.setCell(pk::symbol, r, pick({"A", "a", "B", "ｱ", "ア", "C1", "", " "}));
            t.setCell(pk::fixture_name, r, pick({"照明器具", "ﾀﾞｳﾝﾗｲﾄ", "コンセント", "", " "}));
            t.setCell(pk::model_no, r, pick({"X-1", "X-2", ""}));
            t.setCell(pk::maker, r, pick({"M1", "M2", " "}));
            t.setCell(pk::quantity, r, pick({"1", "2", "2.0", "0.5", "3", "", " ", "0.1", "1.7"}));
            t.setCell(pk::unit_price, r, pick({"1000", "1500.5", "", "0.3", "7"}));
            t.setCell(pk::capacity_w, r, pick({"40", "60", "1500"}));
            t.setCell(pk::power_factor, r, pick({"90", "100", "85"}));
            t.setCell(pk::compressed_amount, r, pick({"500", "0.1", "", "333.3", "0.7"}));
            t.setCell(pk::total_va, r, pick({"100", "200.5", "", "0.1", "1e3", "2500", "0.3"}));
            t.setCell(pk::tr_no, r, pick({"0", "1", "11", "2", ""}));
            t.setCell(pk::panel_no, r, pick({"0", "1", "2", "10", "12", ""}));
            t.setCell(pk::place_no, r, pick({"0", "1", "9", "10", "", "2"}));
            t.setCell(pk::registry_no, r, pick({"1", "2", "10", "26", "", " ", "3"}));
            t.setCell(pk::remote_name, r, pick({"R1", "R2", ""}));
            t.setCell(pk::circuit_name, r, pick({"c1", "c2", ""}));
            t.setCell(pk::remarks, r, pick({"", "備考", "※相の確認が必要です。"}));
            t.setCell(35, r, std::to_string(r));  // a spare column travels with the row
            // Entry numbers: gaps, duplicates and empties.
            const int k = below(10);
            // The draw k picks the case: 0 gives " ", 1 gives "", 2 gives another row's planned
            // number, and 3..9 keep the row's own.
            t.setCell(pk::entry_no, r,
                      k == 0   ? std::string(" ")
                      : k == 1 ? std::string()
                      : k == 2 ? std::to_string(entryNos[below(count)])
                               : std::to_string(entryNos[r - 1]));
        }
        for (int r = count + 1; r <= count + spare; ++r) {
            // A coin draw leaves about half the spare rows unwritten. The others get two cells and
            // are then cleared with clearRow.
            if (below(2)) continue;
            t.setCell(pk::entry_no, r, std::to_string(r));
            t.setCell(pk::place, r, "消した行");
            t.clearRow(r);
        }
        // The lists are fixed, not drawn, so they use up no random values.
        ws.trList = {"TR-A", "TR-B", "TR-C"};
        ws.panelList = {"L-1", "L-2", "L-3", "P-1", "P-2", "P-3", "P-4", "P-5", "P-6", "P-7", "P-8"};
    }

    // Random work rows of the circuit check in the type summary table.
    void fillWorkRows(Workspace& ws, int count, int spare) {
        Table& t = ws.typeTable;
        // Clearing starts at row 0, header included, so nothing from an earlier fill remains. The
        // spare rows past count stay empty.
        t.clearRowsFrom(0);
        t.setRowCount(count + spare + 1);
        ws.typeCount = count;
        for (int r = 1; r <= count; ++r) {
            t.setCell(0, r, std::to_string(r));
            // Columns 1 to 3 hold the TR, panel and circuit values that orderWorkRows and
            // mergeCircuits key on. Column 25 records the starting row, so each row can be traced
            // after sorting.
            t.setCell(1, r, pick({"0", "1", "11", ""}));
            t.setCell(2, r, pick({"0", "1", "2", "12", "", " "}));
            t.setCell(3, r, pick({"101", "102", "1", "10", " ", "", "L1", "l1"}));
            t.setCell(4, r, pick({"R-S相", "S-T相", "UVW相", "R-S相", "R-S相"}));
            t.setCell(5, r, pick({"100", "100", "100", "200"}));
            t.setCell(7, r, pick({"c1", "c2", ""}));
            t.setCell(8, r, pick({"照明", "照明", "ｺﾝｾﾝﾄ(FCU,OA以外)", "OA負荷"}));
            t.setCell(13, r, pick({"100", "200.5", "", "0.1", "0.2", "1500"}));
            t.setCell(14, r, pick({"R1", "R2", "", "R1"}));
            t.setCell(16, r, pick({"", "備考", "※相の確認が必要です。"}));
            t.setCell(25, r, std::to_string(r));
        }
    }

private:
    std::mt19937 rng_;
};

// The first difference between table n of two workspaces (row count, widths, visibility,
// any cell), or "".
inline std::string tableDifference(const MainState& wa, const MainState& wb, int n) {
    const Table& a = wa.grid(n);
    const Table& b = wb.grid(n);
    if (a.rowCount() != b.rowCount())
        return "row count " + std::to_string(a.rowCount()) + " vs " + std::to_string(b.rowCount());
    // Widths and visibility are compared before cells, so a layout mismatch is reported even when
    // every cell agrees.
    if (wa.look(n).colWidths != wb.look(n).colWidths) return "column widths";
    if (wa.look(n).visible != wb.look(n).visible) return "visibility";
    // Cells are compared up to the larger stored row count, so a row stored by only one table is
    // still examined.
    const int rows = std::max(a.storedRows(), b.storedRows());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < a.colCount(); ++c)
            if (a.cell(c, r) != b.cell(c, r))
                return "cell (" + std::to_string(c) + ", " + std::to_string(r) + "): '" + a.cell(c, r) +
                       "' vs '" + b.cell(c, r) + "'";
    return "";
}

}  // namespace vantrel::testing
