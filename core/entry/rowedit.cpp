#include "entry/rowedit.h"

#include "entry/entryformmodel.h"
#include "entry/refresh.h"
#include "model/columns.h"
#include "model/numbers.h"
#include "state/mainstate.h"
#include "summary/ordering.h"

namespace vantrel {

namespace {

// The table the row commands act on: the registry when shown, else the take-off when
// shown; 0 when neither is.
int shownTable(const MainState& ws) {
    if (ws.look(kRegistryTable).visible) return kRegistryTable;
    if (ws.look(kPickupTable).visible) return kPickupTable;
    return 0;
}

// Row exchange: column 0 (and the take-off's entry number) stay with the position. `what`
// names the change ("上への移動"), told by the row the move started from.
void exchange(MainState& ws, int n, int a, int b, int from, const char* what) {
    ws.grid(n).swapCells(a, b, 1, n == kRegistryTable ? reg::filler : 39);
    ws.doc.markChanged(ws.grid(n).cell(kNoColumn, from) + "行目の" + what);
}

int& remembered(MainState& ws, int n) {
    return n == kRegistryTable ? ws.rememberedRegistryRow : ws.rememberedTakeoffRow;
}

bool sameEntry(const std::vector<CellId>& a, const std::vector<CellId>& b) {
    // Column 0 is renumbered by the ordering; every other cell identifies the entry.
    return std::equal(a.begin() + 1, a.end(), b.begin() + 1);
}

// Whether the used rows of the take-off stand in input order (by entry number, an empty one
// last). Entry numbers that are not numbers leave the order as it is, as before.
bool inInputOrder(const MainState& ws) {
    const Table& t = ws.takeoff;
    long long previous = 0;
    for (int r = 1; r <= ws.takeoffCount; ++r) {
        long long value = 9999999;
        if (!t.emptyAt(pk::entry_no, r)) {
            const auto n = parseInt(t.cell(pk::entry_no, r));
            if (!n) return true;
            value = *n;
        }
        if (value < previous) return false;
        previous = value;
    }
    return true;
}

}  // namespace

void mainwindow::openTakeoffRow(MainState& ws) {
    // The rows may stand in another order than the caption says (a summary left them): the
    // take-off then goes into input order all the same.
    if (ws.orderCaption != kOrderInput || !inInputOrder(ws)) {
        ws.orderCaption = std::string(kOrderInput);
        Table& t = ws.takeoff;
        int& takeoffRow = ws.chosenRow[2];
        const bool used = takeoffRow >= 1 && takeoffRow <= ws.takeoffCount;
        const auto clicked = used ? t.rowIds(takeoffRow) : std::vector<CellId>{};
        restoreInputOrder(ws);
        // Open the entry that was clicked, wherever the ordering put it.
        if (used && !sameEntry(t.rowIds(takeoffRow), clicked))
            for (int r = 1; r <= ws.takeoffCount; ++r)
                if (sameEntry(t.rowIds(r), clicked)) {
                    takeoffRow = r;
                    break;
                }
        ws.look(t).currentRow = takeoffRow;
    }
    if (!ws.entryForm->prepareOpen()) return;
    ws.ui->showEntryForm();
}

void mainwindow::takeoffDoubleClicked(MainState& ws) {
    openTakeoffRow(ws);
    nameCircuits(ws);
    refillDivisionFilter(ws);
    refreshOrdinals(ws);
    ws.ui->tablesChanged();
}

void mainwindow::moveRowUp(MainState& ws) {
    const int n = shownTable(ws);
    if (n == 0) return;
    const int sel = ws.chosenRow[n];
    if (sel >= 2 && !ws.grid(n).emptyAt(kNoColumn, sel)) exchange(ws, n, sel - 1, sel, sel, "上への移動");
}

void mainwindow::moveRowDown(MainState& ws) {
    const int n = shownTable(ws);
    if (n == 0) return;
    const int sel = ws.chosenRow[n];
    if (sel >= 1 && !ws.grid(n).emptyAt(kNoColumn, sel + 1)) exchange(ws, n, sel, sel + 1, sel, "下への移動");
}

void mainwindow::rememberRowForInsert(MainState& ws) {
    const int n = shownTable(ws);
    if (n != 0) remembered(ws, n) = ws.chosenRow[n];
}

void mainwindow::insertRememberedRow(MainState& ws) {
    const int n = shownTable(ws);
    if (n == 0) return;
    const Table& t = ws.grid(n);
    const int target = ws.chosenRow[n];
    int a = remembered(ws, n);
    const int from = a;
    // A click outside the cells (-1) chooses no row.
    if (target < 0) return;
    if (target < a) {
        for (int k = a - target; k > 0; --k) {
            if (a <= 1 || t.emptyAt(kNoColumn, a)) break;
            exchange(ws, n, a - 1, a, from, "挿入");
            --a;
        }
    } else if (target > a) {
        for (int k = target - a - 1; k > 0; --k) {
            if (a == 0 || t.emptyAt(kNoColumn, a + 1)) break;
            exchange(ws, n, a, a + 1, from, "挿入");
            ++a;
        }
    }
}

void insertOnRelease(MainState& ws) {
    const int n = shownTable(ws);
    if (n == 0 || remembered(ws, n) == 0) return;
    mainwindow::insertRememberedRow(ws);
    remembered(ws, n) = 0;
}

void mainwindow::deleteRow(MainState& ws) {
    const int n = shownTable(ws);
    if (n == 0) return;
    Table& t = ws.grid(n);
    int& count = ws.count(n);
    const int sel = ws.chosenRow[n];
    // Never a question about the header or a spare row.
    if (!rowChosen(ws, n)) {
        ws.ui->message("削除する行が選択されていません。");
        return;
    }
    const std::string shown = t.cell(kNoColumn, sel);
    if (!ws.ui->confirm(shown + "行目を削除しますか？")) return;
    // Rows past the stored ones are empty already; moving them up changes nothing.
    const int last = t.lastStoredRow();
    for (int y = sel; y <= last; ++y) {
        t.setRowIds(y, t.rowIds(y + 1));
        t.clearRow(y + 1);
    }
    if (t.rowCount() > (n == kRegistryTable ? 20 : 21)) t.setRowCount(t.rowCount() - 1);
    --count;
    for (int r = 1; r <= count; ++r) t.setCell(kNoColumn, r, std::to_string(r));
    ws.doc.markChanged(shown + "行目の削除");
}

void mainwindow::deleteAllRows(MainState& ws) {
    const int n = shownTable(ws);
    if (n == kRegistryTable) {
        if (!ws.ui->confirm("基本値(No.1～No.26)以外の登録データーを全削除しますか？")) return;
        ws.registryTable.clearRowsFrom(27);
        ws.registryTable.setRowCount(34);
        ws.registryCount = 26;
        ws.doc.markChanged("登録データーの全削除");
    } else if (n == kPickupTable) {
        if (!ws.ui->confirm("拾い出しデーターを全削除しますか？")) return;
        ws.takeoff.clearRowsFrom(1);
        ws.takeoff.setRowCount(21);
        ws.takeoffCount = 0;
        ws.doc.markChanged("拾い出しデーターの全削除");
    }
}

namespace {

// The selection follows the moved row: always in the registry, in the take-off when shown.
// Up goes to any row above the first; down stays within the used rows.
void followSelection(MainState& ws, int step) {
    auto follow = [&](int n) {
        const int row = ws.chosenRow[n] + step;
        if (row < 1 || (step > 0 && row > ws.count(n))) return;
        ws.chosenRow[n] = row;
        ws.look(n).currentRow = row;
        ws.highlightRow[n] = row;
    };
    follow(1);
    if (ws.look(2).visible) follow(2);
}

}  // namespace

void mainwindow::moveRegistryRowUp(MainState& ws) {
    moveRowUp(ws);
    followSelection(ws, -1);
}

void mainwindow::moveRegistryRowDown(MainState& ws) {
    moveRowDown(ws);
    followSelection(ws, 1);
}

bool rowChosen(const MainState& ws, int table) {
    const int row = ws.chosenRow[table];
    return row >= 1 && row <= ws.count(table);
}

bool moveItemsEnabled(const MainState& ws) {
    if (ws.look(1).visible) return true;
    return ws.orderCaption == kOrderInput;
}

}  // namespace vantrel
