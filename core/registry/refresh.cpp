#include "registry/refresh.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/columns.h"
#include "model/numbers.h"
#include "registry/fixtureformmodel.h"
#include "state/mainstate.h"

namespace vantrel {

namespace {

// Registry column → pickup column, in the order the update copies them.
constexpr std::pair<int, int> kCopiedColumns[] = {{reg::symbol, pk::symbol},
                                                  {reg::load_type, pk::load_type},
                                                  {reg::fixture_name, pk::fixture_name},
                                                  {reg::model_no, pk::model_no},
                                                  {reg::maker, pk::maker},
                                                  {reg::list_price, pk::unit_price},
                                                  {reg::capacity_w, pk::capacity_w},
                                                  {reg::power_factor, pk::power_factor},
                                                  {reg::compression_rate, pk::compression_rate},
                                                  {reg::compressed_price, pk::compressed_price}};

// Total VA of an entry after the update: quantity × capacity ÷ power factor × 100, halves
// to even. The quantity counts only on a circuit, the capacity and power factor only when
// filled; without any of the three the entry draws "0". A value that is read but does not
// convert (an empty quantity on a circuit included), a power factor of 0, or a result
// beyond the integer range leaves it unknown.
std::optional<std::string> updatedTotalVa(const Table& pickup, int row, const Table& registry, int k) {
    bool bad = false;
    auto read = [&bad](const Table& t, int col, int r, bool wanted) -> std::optional<double> {
        if (!wanted) return std::nullopt;
        auto v = parseFloat(t.cell(col, r));
        if (!v) bad = true;
        return v;
    };
    const auto q = read(pickup, pk::quantity, row, !pickup.emptyAt(pk::circuit_no, row));
    const auto w = read(registry, reg::capacity_w, k, !registry.emptyAt(reg::capacity_w, k));
    const auto f = read(registry, reg::power_factor, k, !registry.emptyAt(reg::power_factor, k));
    if (bad) return std::nullopt;
    if (!q || !w || !f) return "0";
    return totalVaText(*q, *w, *f);
}

}  // namespace

void mainwindow::refreshRegistryNumbers(MainState& ws) {
    const Table& reg = ws.registryTable;
    Table& t = ws.takeoff;
    // The last registry row with a symbol wins.
    std::unordered_map<CellId, CellId> numberOf;
    for (int k = 1; k <= ws.registryCount; ++k) numberOf[reg.id(reg::symbol, k)] = reg.id(reg::reg_no, k);
    const int last = std::min(t.rowCount() - 1, std::max(t.storedRows() - 1, ws.takeoffCount));
    for (int p = 1; p <= last; ++p) {
        const CellId symbol = t.id(pk::symbol, p);
        // Spare rows stay empty even when a registered symbol is empty.
        if (p > ws.takeoffCount && t.emptyAt(pk::symbol, p)) continue;
        auto it = numberOf.find(symbol);
        if (it != numberOf.end() && t.id(pk::registry_no, p) != it->second) {
            t.setId(pk::registry_no, p, it->second);
            ws.doc.markChanged("登録No.の更新");
        }
    }
}

void mainwindow::carryFixtureIntoTakeoff(MainState& ws) {
    if (ws.lastRegisteredRow <= 0) return;
    const int k = ws.lastRegisteredRow;
    const Table& reg = ws.registryTable;
    Table& t = ws.takeoff;
    const std::string& previous = ws.fixtureForm->previousSymbol;
    const CellId s = intern(previous);
    // An empty previous symbol would match every spare row: only entries are carried then.
    const int last = isEmptyCell(previous) ? std::min(ws.takeoffCount, t.rowCount() - 1) : t.lastStoredRow();

    // Every affected entry is worked out before the first is written.
    struct Update {
        int row;
        std::optional<std::string> va;
    };
    std::vector<Update> updates;
    for (int p = 1; p <= last; ++p)
        if (t.id(pk::symbol, p) == s) updates.push_back({p, updatedTotalVa(t, p, reg, k)});

    const CellId unknown = intern(kUnknownVa);
    int unknownCount = 0;
    for (const Update& u : updates) {
        for (auto [from, to] : kCopiedColumns) t.setId(to, u.row, reg.id(from, k));
        if (u.va) {
            t.setCell(pk::total_va, u.row, *u.va);
        } else {
            t.setId(pk::total_va, u.row, unknown);
            ++unknownCount;
        }
    }
    if (!updates.empty()) ws.doc.markChanged("器具の変更の拾出表への反映");
    if (unknownCount > 0)
        ws.ui->message("合計容量(VA)を計算できない拾出データが " + std::to_string(unknownCount) +
                       " 件あります(数値でない数量・容量・力率、または力率 0)。合計容量(VA)は「" +
                       std::string(kUnknownVa) + "」にしました。");
}

void mainwindow::openRegistryRow(MainState& ws) {
    const int row = ws.chosenRow[1];
    if (row <= 0) return;
    registry::FixtureFormModel& form = *ws.fixtureForm;
    form.keypadTarget = 1;
    ws.lastRegisteredRow = 0;
    if (!ws.registryTable.emptyAt(reg::reg_no, row)) {
        form.fillFromRow(row);
        form.FormShow();
        ws.ui->showFixtureForm();
        carryFixtureIntoTakeoff(ws);
        return;
    }
    form.editedRow = std::to_string(ws.registryCount + 1);
    form.FormShow();
    ws.ui->showFixtureForm();
}

void mainwindow::registryDoubleClicked(MainState& ws) {
    openRegistryRow(ws);
    ws.ui->tablesChanged();
}

}  // namespace vantrel
