#include "summary/circuitcheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/columns.h"
#include "state/mainstate.h"
#include "summary/steps.h"
#include "summary/summarycells.h"

namespace vantrel {

namespace {

constexpr std::string_view kCheck = "×確認";
constexpr std::string_view kPhaseMsg = "※相の確認が必要です。";
constexpr std::string_view kBothMsg = "※相と電圧の確認が必要です。";
constexpr std::string_view kVoltageMsg = "※電圧確認が必要です。";

// Row r of a circuit while its later entries are folded into it: the texts that grow are
// kept as strings and interned once at the end.
struct CircuitLine {
    std::string loadTypes, remotes;             // load_type and remote_name
    CellId type = 0, voltage = 0, remarks = 0;  // circuit_type, voltage, remarks
};

}  // namespace

// Folds every later entry of a circuit (same TR ordinal, panel ordinal and circuit number,
// circuit number not empty) into the circuit's first entry, in row order, then packs the
// rows that keep a panel ordinal.
void mainwindow::mergeCircuits(MainState& ws) {
    Table& t = ws.typeTable;
    const int last = t.rowCount() - 1;
    const int stored = std::min(last, t.storedRows() - 1);
    const CellId dash = intern("-");
    // Every row that is followed by another gets the dashes; rows without a panel ordinal
    // go away below, so only the others need them.
    constexpr int dashed[] = {cc::current,    cc::model_no,     cc::quantity,
                              cc::capacity_w, cc::power_factor, cc::entry_no};
    for (int r = 1; r <= std::min(stored, last - 1); ++r) {
        if (t.emptyAt(cc::panel_no, r)) continue;
        for (int c : dashed) t.setId(c, r, dash);
    }

    const auto chains =
        summary::chainRows(t, stored, std::array<int, 3>{cc::tr_no, cc::panel_no, cc::circuit_no},
                           [&](int r) { return !t.emptyAt(cc::circuit_no, r); });
    const CellId check = intern(kCheck), phaseMsg = intern(kPhaseMsg);
    for (int r : chains.first) {
        if (chains.next[r] == 0) continue;
        CircuitLine line{t.cell(cc::load_type, r), t.cell(cc::remote_name, r), t.id(cc::circuit_type, r),
                         t.id(cc::voltage, r), t.id(cc::remarks, r)};
        summary::CellSum va(t, cc::total_va, r, true);
        for (int p = chains.next[r]; p != 0; p = chains.next[p]) {
            if (line.loadTypes != t.cell(cc::load_type, p))
                (line.loadTypes += ',') += t.cell(cc::load_type, p);
            if (line.type != t.id(cc::circuit_type, p)) {
                line.type = check;
                line.remarks = phaseMsg;
            }
            if (line.voltage != t.id(cc::voltage, p)) {
                line.voltage = check;
                line.remarks = intern(line.remarks == phaseMsg ? kBothMsg : kVoltageMsg);
            }
            if (line.remotes != t.cell(cc::remote_name, p))
                (line.remotes += ',') += t.cell(cc::remote_name, p);
            va.addFrom(p);
            t.clearRow(p);
        }
        t.setId(cc::circuit_type, r, line.type);
        t.setId(cc::voltage, r, line.voltage);
        t.setId(cc::remarks, r, line.remarks);
        if (line.loadTypes != t.cell(cc::load_type, r)) t.setCell(cc::load_type, r, line.loadTypes);
        if (line.remotes != t.cell(cc::remote_name, r)) t.setCell(cc::remote_name, r, line.remotes);
        va.write();
    }

    const int n = summary::packRows(t, cc::panel_no, stored);
    for (int r = 1; r <= n; ++r) t.setId(cc::no, r, summary::numberId(r));
    ws.typeCount = n;
    t.setRowCount(n + 1);
}

std::string formatCurrent(double amperes) {
    const std::string g = formatGeneral(amperes);
    if (!std::isfinite(amperes)) return g;
    // Digits and decimal exponent of the general form: value = 0.d1d2d3... × 10^point.
    bool negative = false;
    std::string digits;
    int point = 0;
    std::size_t i = 0;
    if (g[i] == '-') negative = true, ++i;
    bool seenPoint = false;
    for (; i < g.size() && g[i] != 'E'; ++i) {
        if (g[i] == '.') {
            seenPoint = true;
            continue;
        }
        digits += g[i];
        if (!seenPoint) ++point;
    }
    if (i < g.size()) point += std::stoi(g.substr(i + 1));
    // Keep the digits down to the second decimal; a third decimal of 5 or more rounds up.
    const int keep = point + 2;
    std::string kept;
    if (keep > 0) kept = digits.substr(0, std::min<std::size_t>(keep, digits.size()));
    if (keep >= 0 && std::size_t(keep) < digits.size() && digits[keep] >= '5') {
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k >= 0) {
            ++kept[k];
        } else {
            kept.insert(kept.begin(), '1');
            ++point;
        }
    }
    while (int(kept.size()) < point + 2) kept += '0';
    // kept now holds the value × 100 as digits (point + 2 of them, maybe none).
    std::string whole = kept.size() > 2 ? kept.substr(0, kept.size() - 2) : "";
    std::string frac =
        kept.size() >= 2 ? kept.substr(kept.size() - 2) : std::string(2 - kept.size(), '0') + kept;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole.assign(1, '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = whole;
    if (!frac.empty()) out += "." + frac;
    if (negative && out != "0") out.insert(out.begin(), '-');
    return out;
}

std::string_view breakerMessage(double amperes) {
    struct Band {
        double below;
        std::string_view text;
    };
    static constexpr Band bands[] = {
        {30, "※30Aブレーカー以上が必要です。"},   {40, "※40Aブレーカー以上が必要です。"},
        {50, "※50Aブレーカー以上が必要です。"},   {60, "※60Aブレーカー以上が必要です。"},
        {75, "※75Aブレーカー以上が必要です。"},   {100, "※100Aブレーカー以上が必要です。"},
        {125, "※125Aブレーカー以上が必要です。"}, {150, "※150Aブレーカー以上が必要です。"},
        {250, "※200Aブレーカー以上が必要です。"}, {300, "※300Aブレーカー以上が必要です。"},
        {350, "※350Aブレーカー以上が必要です。"}, {400, "※400Aブレーカー以上が必要です。"},
        {500, "※500Aブレーカー以上が必要です。"}, {600, "※600Aブレーカー以上が必要です。"},
        {700, "※700Aブレーカー以上が必要です。"}, {800, "※800Aブレーカー以上が必要です。"},
    };
    if (!(amperes >= 20)) return {};
    for (const Band& b : bands)
        if (amperes < b.below) return b.text;
    return {};
}

// Current and breaker message of every circuit line of the panel table.
void mainwindow::rateCircuits(MainState& ws) {
    Table& t = ws.panelTable;
    const CellId check = intern(kCheck), grand = intern(summary::kGrandTotalLabel);
    const CellId single[] = {intern(kPhaseRS), intern(kPhaseST), intern(kPhaseRT)};
    const CellId threePhase = intern(kPhaseUVW);
    int remembered = 0;
    const int last = t.lastStoredRow();
    for (int r = 1; r <= last; ++r) {
        const CellId v = t.id(cc::voltage, r);
        if (v != StringPool::kEmpty && v != check) {
            const double volts = summary::cellNumber(t, cc::voltage, r);
            // An entry without a total VA counts as 0 VA, as in the merge and the totals.
            const double va = summary::vaOr0(t, cc::total_va, r);
            double amperes = 0;
            const CellId type = t.id(cc::circuit_type, r);
            if (type == single[0] || type == single[1] || type == single[2]) amperes = va / volts;
            if (type == threePhase) amperes = va / (volts * 1.732);
            t.setCell(cc::current, r, formatCurrent(amperes));
            const std::string_view msg = breakerMessage(amperes);
            if (!msg.empty()) t.setCell(cc::remarks, r, msg);
        }
        if (t.id(kTotalLabelColumn, r) == grand) remembered = r;
    }
    t.setRowCount(remembered + 5);
}

}  // namespace vantrel
