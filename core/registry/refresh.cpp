/*
 * Keeps the take-off in step with the registry. refreshRegistryNumbers rewrites each take-off
 * row's registry number from the registry row with the same symbol. openRegistryRow shows the
 * registration form for the chosen registry row. After a fixture is registered there,
 * carryFixtureIntoTakeoff copies it into every take-off entry with the form's previous symbol and
 * recomputes their total VA.
 */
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

namespace {}  // namespace

void mainwindow::refreshRegistryNumbers(MainState& ws) {
    const Table& reg = ws.registryTable;
    Table& t = ws.takeoff;
    // The last registry row with a symbol wins.
    std::unordered_map<CellId, CellId> numberOf;
    for (int k = 1; k <= ws.registryCount; ++k) numberOf[reg.id(reg::symbol, k)] = reg.id(reg::reg_no, k);
    // Stored rows past takeoffCount still count: with 100 rows, 30 stored and 40 entries, the loop
    // ends at row 40.
    const int last = std::min(t.rowCount() - 1, std::max(t.storedRows() - 1, ws.takeoffCount));
    for (int p = 1; p <= last; ++p) {
        const CellId symbol = t.id(pk::symbol, p);
        // Spare rows stay empty even when a registered symbol is empty.
        if (p > ws.takeoffCount && t.emptyAt(pk::symbol, p)) continue;
        auto it = numberOf.find(symbol);
        // Unregistered symbols keep their number, and only a real change writes the cell and marks
        // the project changed.
        if (it != numberOf.end() && t.id(pk::registry_no, p) != it->second) {
            t.setId(pk::registry_no, p, it->second);
            ws.doc.markChanged("登録No.の更新");
        }
    }
}

void mainwindow::carryFixtureIntoTakeoff(MainState& ws) {
    // Zero means nothing was registered while the form was open; openRegistryRow sets it to 0
    // before showing the form.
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
        if (t.id(pk::symbol, p) == s) updates.push_back({p, entryTotalVa(t, p, reg, k)});

    const CellId unknown = intern(kUnknownVa);
    int unknownCount = 0;
    for (const Update& u : updates) {
        // Every carried column takes registry row k's cell, whether or not the total is known.
        for (auto [from, to] : kCarriedColumns) t.setId(to, u.row, reg.id(from, k));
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
    // The reset makes the carry below act only on a registration made while this form was shown,
    // since showFixtureForm returns only when the form closes.
    ws.lastRegisteredRow = 0;
    if (!ws.registryTable.emptyAt(reg::reg_no, row)) {
        form.fillFromRow(row);
        form.FormShow();
        ws.ui->showFixtureForm();
        carryFixtureIntoTakeoff(ws);
        return;
    }
    // A spare row gets the number after the last counted row, for example 13 when 12 are counted,
    // and no carry follows.
    form.editedRow = std::to_string(ws.registryCount + 1);
    form.FormShow();
    ws.ui->showFixtureForm();
}

void mainwindow::registryDoubleClicked(MainState& ws) {
    openRegistryRow(ws);
    ws.ui->tablesChanged();
}

}  // namespace vantrel
