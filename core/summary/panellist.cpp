#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/columns.h"
#include "state/mainstate.h"
#include "summary/steps.h"
#include "summary/summarycells.h"

namespace vantrel {

void setPanelWorkLayout(MainState& ws) {
    Table& t = ws.typeTable;
    // No. fits six digits and TR_No. a transformer such as "Tr-1 (1φ3W 100kVA)".
    summary::setWidths(ws.look(t), {56,  140, 100, 70, 75, 50, 90, 165, 140, 130, 50, 63, 50,
                                    100, 110, 0,   -1, 0,  0,  0,  0,   0,   0,   0,  0,  0});
    ws.fitRestWidth(t);
}

// One work row per take-off entry of the chosen load type, in pickup order.
void mainwindow::buildPanelWorkRows(MainState& ws) {
    Table& t = ws.typeTable;
    const Table& pick = ws.takeoff;
    t.clearRowsFrom(1);
    t.setRowCount(pick.rowCount());
    summary::setHeaders(t, {{pl::no, "No."},
                            {pl::tr_no, "TR_No."},
                            {pl::panel_no, "盤名称"},
                            {pl::circuit_no, "回路番号"},
                            {pl::circuit_type, "回路種別"},
                            {pl::voltage, "電  圧"},
                            {pl::symbol, "記号"},
                            {pl::place, "場所"},
                            {pl::load_type, "負荷種別"},
                            {pl::model_no, "型番"},
                            {pl::quantity, "数 量"},
                            {pl::capacity_w, "容量(W)"},
                            {pl::power_factor, "力率"},
                            {pl::total_va, "合計容量(VA)"},
                            {pl::remote_name, "ﾘﾓｺﾝ名称"},
                            {pl::circuit_name, ""},
                            {pl::remarks, "備考"},
                            {pl::entry_no, "St2_No."}});
    const std::string loadType = summary::readFilter(ws.typeFilter.text, "負荷種別", "全表示");
    const bool allTypes = loadType == "全表示";
    const CellId typeId = intern(loadType);
    // With the circuit-check flag set, the place column carries the circuit name instead.
    const int col7 = ws.circuitCheckRunning == CircuitCheckFlag::On ? pk::circuit_name : pk::place;
    // Columns tr_no..remarks, in order.
    static constexpr int fromBase[] = {pk::tr_no,    pk::panel_no,    pk::circuit_no,   pk::circuit_type,
                                       pk::voltage,  pk::symbol,      pk::place,        pk::load_type,
                                       pk::model_no, pk::quantity,    pk::capacity_w,   pk::power_factor,
                                       pk::total_va, pk::remote_name, pk::circuit_name, pk::remarks};
    int j = 1;
    for (int i = 1; i <= ws.takeoffCount; ++i) {
        if (!allTypes && pick.id(pk::load_type, i) != typeId) continue;
        t.setId(pl::no, j, summary::numberId(j));
        for (int c = pl::tr_no; c <= pl::remarks; ++c)
            t.setId(c, j, pick.id(c == pl::place ? col7 : fromBase[c - pl::tr_no], i));
        t.setId(pl::entry_no, j, pick.id(pk::entry_no, i));
        ++j;
    }
    if (allTypes) ws.typeFilter.text = "負荷種別";
}

// Copies the work rows into the panel table, leaving room for each panel's totals: a panel
// is a run of rows with the same TR ordinal and the same panel ordinal.
void mainwindow::groupPanels(MainState& ws) {
    const Table& w = ws.typeTable;
    Table& t = ws.panelTable;
    t.clearRowsFrom(0);
    t.copyRowFrom(0, w, 0);
    ws.look(t).colWidths = ws.look(w).colWidths;
    ws.fitRestWidth(t);
    const int last = w.rowCount() - 1;
    const int stored = w.lastStoredRow();
    const CellId label = intern(summary::kTotalLabel);
    int target = 0, needed = 0;
    for (int r = 1; r <= last; ++r) {
        if (r > stored + 1) {
            // Empty rows with empty keys: copied as empty rows, no group ends among them.
            target += last - r + 1;
            break;
        }
        ++target;
        t.copyRowFrom(target, w, r);
        if (w.id(pl::tr_no, r) != w.id(pl::tr_no, r + 1) ||
            w.id(pl::panel_no, r) != w.id(pl::panel_no, r + 1)) {
            t.setId(kTotalLabelColumn, target + 2, label);
            needed = std::max(needed, target + 2);
            target += 7;
        }
    }
    t.setRowCount(std::max({t.rowCount(), target + 1, needed + 1}));
}

// Writes TR and panel names in place of their list positions.
void mainwindow::namePanelsAndTrs(MainState& ws) {
    Table& t = ws.panelTable;
    // Ordinal text id -> name id, per list: a panel's lines all carry the same ordinals.
    std::unordered_map<CellId, CellId> names[2];
    const std::vector<std::string>* lists[2] = {&ws.trList, &ws.panelList};
    const int last = t.lastStoredRow();
    for (int r = 1; r <= last; ++r) {
        for (int k = 0; k < 2; ++k) {
            const int col = pl::tr_no + k;
            if (t.emptyAt(col, r)) continue;
            auto [it, fresh] = names[k].try_emplace(t.id(col, r), StringPool::kEmpty);
            if (fresh) {
                const long long n = cellInt(t, col, r);
                const auto& list = *lists[k];
                it->second = n >= 0 && n < (long long)list.size() ? intern(list[n]) : StringPool::kEmpty;
            }
            t.setId(col, r, it->second);
        }
    }
}

// Panel totals, phase lines and the grand total; in the circuit check also the minimum
// number of circuits of each panel.
void mainwindow::addPanelTotals(MainState& ws) {
    Table& t = ws.panelTable;
    const bool circuitCheck = ws.marker == Marker::CircuitCheck;
    const bool hasData = !t.emptyAt(pl::no, 1);
    CellId phaseIds[4];
    for (int k = 0; k < 4; ++k) phaseIds[k] = intern(kCircuitTypes[k]);
    const CellId label = intern(summary::kTotalLabel);
    double sum = 0, phaseSum[4] = {}, grand = 0;
    long long lines = 0;
    int grandRow = 0;
    const int last = t.lastStoredRow();
    for (int r = 1; r <= last; ++r) {
        if (!t.emptyAt(pl::no, r) && !t.emptyAt(pl::total_va, r)) {
            const double v = summary::vaNumber(t, pl::total_va, r);
            sum += v;
            ++lines;
            for (int k = 0; k < 4; ++k)
                if (t.id(pl::circuit_type, r) == phaseIds[k]) phaseSum[k] += v;
        }
        if (t.id(kTotalLabelColumn, r) == label) {
            if (circuitCheck)
                t.setCell(cc::circuit_name, r, "※必要最低回路数： " + std::to_string(lines) + " 回路");
            t.setCell(pl::total_va, r, formatGeneral(sum));
            grand += sum;
            int written = 0;
            for (int k = 0; k < 4; ++k) {
                if (phaseSum[k] > 0) {
                    t.setId(pl::circuit_type, r + 2 + written, phaseIds[k]);
                    t.setCell(pl::total_va, r + 2 + written, formatGeneral(phaseSum[k]));
                    ++written;
                }
            }
            grandRow = r + written + 4;
            sum = 0;
            lines = 0;
            for (double& p : phaseSum) p = 0;
        }
    }
    if (hasData) {
        // Without any panel total line the remembered row is the header row; the header
        // texts written below cover what is written there.
        t.setCell(kTotalLabelColumn, grandRow, summary::kGrandTotalLabel);
        t.setCell(pl::total_va, grandRow, formatGeneral(grand));
        ws.panelCount = grandRow;
    } else {
        ws.panelCount = 0;
    }
    t.setRowCount(hasData ? grandRow + 5 : 5);
    summary::setHeaders(t, {{pl::no, "No."},
                            {pl::tr_no, "TR_No."},
                            {pl::panel_no, "盤名称"},
                            {pl::circuit_no, "回路番号"},
                            {pl::circuit_type, "回路種別"},
                            {pl::voltage, "電  圧"},
                            {pl::model_no, "型番"},
                            {pl::quantity, "数 量"},
                            {pl::capacity_w, "容量(W)"},
                            {pl::power_factor, "力率"},
                            {pl::total_va, "合計容量(VA)"},
                            {pl::remarks, "備考"}});
    if (ws.marker == Marker::PanelList) summary::setHeaders(t, {{pl::symbol, "記号"}, {pl::place, "場所"}});
    if (circuitCheck) summary::setHeaders(t, {{cc::current, "電流値(A)"}, {cc::circuit_name, "回路名称"}});
}

// Marks consecutive lines on the same circuit number whose phase or voltage differ.
void mainwindow::checkCircuitVoltages(MainState& ws) {
    Table& t = ws.panelTable;
    const int last = t.rowCount() - 1;
    const int stored = t.lastStoredRow();
    const CellId phaseMsg = intern("※相を確認してください。"),
                 voltageMsg = intern("※電圧を確認してください。");
    bool phase = false, voltage = false;
    for (int i = 1; i <= std::min(last, stored); ++i) {
        const bool sameCircuit = t.id(pl::circuit_no, i) == t.id(pl::circuit_no, i + 1);
        // A single blank counts as a circuit number here; only "" does not.
        if (sameCircuit && t.id(pl::circuit_no, i) != StringPool::kEmpty) {
            if (t.id(pl::circuit_type, i) != t.id(pl::circuit_type, i + 1)) phase = true;
            if (t.id(pl::voltage, i) != t.id(pl::voltage, i + 1)) voltage = true;
        }
        if (phase) t.setId(pl::remarks, i, phaseMsg);
        if (voltage) t.setId(pl::remarks, i, voltageMsg);
        if (!sameCircuit) phase = voltage = false;
    }
}

}  // namespace vantrel
