// The edit history on a 100,000-entry project: what 1,000 single-entry edits keep, and the
// time of one undo and one redo there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "entry/entryformmodel.h"
#include "entry/rowedit.h"
#include "generator.h"
#include "model/columns.h"
#include "window/edithistory.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

constexpr int kEntries = 100000;
constexpr int kEdits = 1000;

class EditUi : public UiHooks {
public:
    void showEntryForm() override {
        if (onEntryForm) onEntryForm();
    }
    std::function<void()> onEntryForm;
};

struct Session {
    Workspace ws;
    EditUi ui;
    double editSeconds = 0;

    Session() {
        ws.setUi(&ui);
        mainwindow::FormCreate(ws);
        createForms(ws);
        bench::generateProject(ws, kEntries);
        ws.orderCaption = std::string(kOrderInput);
        ws.look(1).visible = false;
        ws.look(2).visible = true;
        ws.history.clear(ws.doc);
        ui.onEntryForm = [this] {
            auto& f = *ws.entryForm;
            f.FormActivate();
            f.quantity = std::to_string(2 + ws.chosenRow[2] % 7);
            // A generated entry may put a single-phase fixture on a UVW circuit, which the form
            // refuses: the user then gives it a single phase.
            if (!f.registerEntry()) {
                f.checkPhase(entry::RS);
                f.registerEntry();
            }
        };
    }
    // Opens entry `row` in the load input form and registers it with another quantity, as
    // a double click on the take-off does, as one step.
    void edit(int row) {
        ws.chosenRow[2] = row;
        recordStep(ws, [this] { mainwindow::takeoffDoubleClicked(ws); });
    }
};

Session& edited() {
    static Session* s = [] {
        auto* session = new Session;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEdits; ++i) session->edit(1 + int((long long)(i)*7919 % kEntries));
        session->editSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return session;
    }();
    return *s;
}

constexpr double kMiB = 1024.0 * 1024.0;

// 1,000 edits of single entries: the bytes the history keeps.
void BM_HistoryAfterEdits(benchmark::State& state) {
    Session& s = edited();
    for (auto _ : state) benchmark::DoNotOptimize(s.ws.history.stepBytes());
    state.counters["steps"] = double(s.ws.history.stepCount());
    state.counters["steps_MiB"] = double(s.ws.history.stepBytes()) / kMiB;
    state.counters["base_MiB"] = double(s.ws.history.baseBytes()) / kMiB;
    state.counters["edit_ms"] = s.editSeconds * 1000 / kEdits;
}
BENCHMARK(BM_HistoryAfterEdits)->Iterations(1)->Unit(benchmark::kMillisecond);

// What every command pays: comparing the project with the history's copy when nothing changed.
void BM_SyncUnchanged(benchmark::State& state) {
    Session& s = edited();
    for (auto _ : state) s.ws.history.sync(s.ws.doc);
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMillisecond);

// One undo and one redo of an edit, in the history itself.
void BM_UndoRedoEdit(benchmark::State& state) {
    Session& s = edited();
    for (auto _ : state) {
        s.ws.history.undo(s.ws.doc);
        s.ws.history.redo(s.ws.doc);
    }
    state.SetLabel("one undo + one redo");
}
BENCHMARK(BM_UndoRedoEdit)->Unit(benchmark::kMillisecond);

// The same through the menu's commands, which also show the take-off again in input order.
void BM_UndoRedoEditCommand(benchmark::State& state) {
    Session& s = edited();
    for (auto _ : state) {
        undoClick(s.ws);
        redoClick(s.ws);
    }
    state.SetLabel("one undo + one redo");
}
BENCHMARK(BM_UndoRedoEditCommand)->Unit(benchmark::kMillisecond);

// Deleting the first entry (every row below moves up) and taking it back.
void BM_UndoRedoDeleteFirst(benchmark::State& state) {
    Session& s = edited();
    s.ws.look(2).visible = true;
    s.ws.chosenRow[2] = 1;
    const std::size_t before = s.ws.history.stepBytes();
    recordStep(s.ws, [&] { mainwindow::deleteRow(s.ws); });
    state.counters["step_KiB"] = double(s.ws.history.stepBytes() - before) / 1024;
    for (auto _ : state) {
        s.ws.history.undo(s.ws.doc);
        s.ws.history.redo(s.ws.doc);
    }
    state.SetLabel("one undo + one redo");
}
BENCHMARK(BM_UndoRedoDeleteFirst)->Unit(benchmark::kMillisecond);

// Deleting everything: the table is kept once.
void BM_UndoRedoDeleteAll(benchmark::State& state) {
    Session& s = edited();
    s.ws.look(2).visible = true;
    // The benchmark may run this more than once; the table is deleted the first time.
    static const double stepMiB = [&s] {
        const std::size_t before = s.ws.history.stepBytes();
        recordStep(s.ws, [&] { mainwindow::deleteAllRows(s.ws); });
        return double(s.ws.history.stepBytes() - before) / kMiB;
    }();
    state.counters["step_MiB"] = stepMiB;
    for (auto _ : state) {
        s.ws.history.undo(s.ws.doc);
        s.ws.history.redo(s.ws.doc);
    }
    state.SetLabel("one undo + one redo");
}
BENCHMARK(BM_UndoRedoDeleteAll)->Unit(benchmark::kMillisecond);

}  // namespace
