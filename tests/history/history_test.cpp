// Undo and redo of the changes to a project, driven through the main window's commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "entry/entryformmodel.h"
#include "entry/refresh.h"
#include "entry/rowedit.h"
#include "generator.h"
#include "model/columns.h"
#include "registry/fixtureformmodel.h"
#include "registry/refresh.h"
#include "storage/projectfile.h"
#include "support/recording_ui.h"
#include "window/edithistory.h"
#include "window/feederwork.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

const std::string kRegistry = std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr";
const std::string kSample = std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt";

// A main window without widgets, with the commands a user runs, each one step.
struct Session {
    Session() {
        ws.setUi(&ui);
        mainwindow::FormCreate(ws);
        createForms(ws);
        ws.entryForm->today = [] {
            return std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{1},
                                               std::chrono::day{31}};
        };
    }

    void openSample() {
        bool opened = false;
        step([&] { opened = mainwindow::FormActivate(ws, "/opt/vantrel/vantrel", kSample, kRegistry); });
        ASSERT_TRUE(opened);
    }
    // A generated project, written and read back as a user would open it.
    void openGenerated(int entries, unsigned seed) {
        const std::string path = ::testing::TempDir() + "history_generated.kdt";
        {
            Workspace gen;
            bench::generateProject(gen, entries, seed);
            writeProject(gen.doc, path);
        }
        bool opened = false;
        step([&] { opened = mainwindow::FormActivate(ws, "/opt/vantrel/vantrel", path, kRegistry); });
        ASSERT_TRUE(opened);
    }

    // One command of the window; like the window, a failing command stops with its message.
    void step(const std::function<void()>& command) {
        try {
            recordStep(ws, command);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }

    // What saving writes now (the save puts the take-off into input order first).
    std::string saved() {
        step([&] { prepareSave(ws); });
        return projectFileBytes(ws.doc, false);
    }
    void save() {
        step([&] { prepareSave(ws); });
        const std::string path = ::testing::TempDir() + "history_saved.kdt";
        step([&] { saveProject(ws, path); });
        std::remove(path.c_str());
    }
    void undo() {
        step([&] { undoClick(ws); });
    }
    void redo() {
        step([&] { redoClick(ws); });
    }

    void showTakeoff() {
        if (ws.look(1).visible) step([&] { mainwindow::toggleRegistryView(ws); });
    }
    void showRegistry() {
        if (!ws.look(1).visible) step([&] { mainwindow::toggleRegistryView(ws); });
    }

    // The load input form as the user fills it for an entry of registry row `fixture`.
    void newEntry(int fixture, const std::string& circuit, const std::string& quantity) {
        showTakeoff();
        ui.onEntryForm = [this, fixture, circuit, quantity] {
            auto& f = *ws.entryForm;
            f.FormActivate();
            // The user checks the fixture's load type, and a single phase unless it is power.
            const std::string& type = ws.registryTable.cell(reg::load_type, fixture);
            for (int k = 0; k < int(kRegistryLoadTypes.size()); ++k)
                if (type == kRegistryLoadTypes[k]) f.checkLoadType(k);
            if (f.phase == entry::UVW && type != kRegistryLoadTypes[entry::kPowerRadio])
                f.checkPhase(entry::RS);
            f.symbol = ws.registryTable.cell(reg::symbol, fixture);
            f.circuitNo = circuit;
            f.quantity = quantity;
            f.registerEntry();
        };
        step([&] { mainwindow::inputNewRow(ws); });
    }
    void editEntry(int row, const std::string& quantity) {
        showTakeoff();
        ui.onEntryForm = [this, quantity] {
            auto& f = *ws.entryForm;
            f.FormActivate();
            f.quantity = quantity;
            f.registerEntry();
        };
        ws.chosenRow[2] = row;
        step([&] { mainwindow::takeoffDoubleClicked(ws); });
    }
    // Opens registry row `row` and writes `capacity` into it.
    void registerFixture(int row, const std::string& capacity) {
        showRegistry();
        ui.onFixtureForm = [this, capacity] {
            ws.fixtureForm->setText(registry::Field::Capacity, capacity);
            ws.fixtureForm->registerFixture();
        };
        ws.chosenRow[1] = row;
        step([&] { mainwindow::registryDoubleClicked(ws); });
    }

    vantrel::testing::RecordingUi ui;
    Workspace ws;
    std::vector<std::string> errors;
};

class HistoryTest : public ::testing::Test, public Session {};

// Each kind of change is one step, named in the menu; undo brings back the file's bytes and
// the unchanged state, redo the changed ones.
TEST_F(HistoryTest, EveryKindOfChangeIsOneStep) {
    struct Case {
        const char* name;
        std::function<void(Session&)> setUp;  // before the step; not undone
        std::function<void(Session&)> change;
    };
    const Case cases[] = {
        {"64行目の新規登録", nullptr, [](Session& t) { t.newEntry(1, "7", "3"); }},
        {"5行目の変更", nullptr, [](Session& t) { t.editEntry(5, "9"); }},
        {"12行目の削除", nullptr,
         [](Session& t) {
             t.ws.chosenRow[2] = 12;
             t.step([&] { mainwindow::deleteRow(t.ws); });
         }},
        {"拾い出しデーターの全削除", nullptr,
         [](Session& t) { t.step([&] { mainwindow::deleteAllRows(t.ws); }); }},
        {"登録データーの全削除", nullptr,
         [](Session& t) {
             t.showRegistry();
             t.step([&] { mainwindow::deleteAllRows(t.ws); });
         }},
        {"4行目の上への移動", nullptr,
         [](Session& t) {
             t.ws.chosenRow[2] = 4;
             t.step([&] { mainwindow::moveRowUp(t.ws); });
         }},
        {"4行目の下への移動", nullptr,
         [](Session& t) {
             t.ws.chosenRow[2] = 4;
             t.step([&] { mainwindow::moveRowDown(t.ws); });
         }},
        {"2行目の挿入", nullptr,
         [](Session& t) {
             t.ws.chosenRow[2] = 2;
             t.step([&] { mainwindow::rememberRowForInsert(t.ws); });
             t.ws.chosenRow[2] = 9;
             t.step([&] { insertOnRelease(t.ws); });
         }},
        {"回路名称の更新", [](Session& t) { t.step([&] { t.ws.takeoff.setCell(pk::circuit_name, 3, ""); }); },
         [](Session& t) { t.step([&] { mainwindow::nameCircuits(t.ws); }); }},
        {"回路名の記入", nullptr,
         [](Session& t) {
             auto& f = *t.ws.entryForm;
             f.circuitPanelName = t.ws.takeoff.cell(pk::panel_name, 3);
             f.circuitNumberText = t.ws.takeoff.cell(pk::circuit_no, 3);
             f.circuitNameText = "受付";
             t.step([&] { f.registerCircuitName(); });
         }},
        {"TRの反映", nullptr,
         [](Session& t) {
             t.ws.entryForm->panel = t.ws.takeoff.cell(pk::panel_name, 3);
             t.ws.presetTrOrdinal = "9";
             t.ws.presetTr = "T-9";
             t.step([&] { mainwindow::propagateTr(t.ws); });
         }},
        {"2行目の器具登録", nullptr, [](Session& t) { t.registerFixture(2, "77"); }},
        {"登録No.の更新", [](Session& t) { t.step([&] { t.ws.takeoff.setCell(pk::registry_no, 3, "99"); }); },
         [](Session& t) { t.step([&] { mainwindow::refreshRegistryNumbers(t.ws); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session t;
        t.openSample();
        if (c.setUp) c.setUp(t);
        const std::string before = t.saved();
        EXPECT_FALSE(t.ws.history.canRedo());
        c.change(t);
        EXPECT_EQ(undoCaption(t.ws), std::string("元に戻す: ") + c.name);
        EXPECT_TRUE(t.ws.modified);
        const std::string after = t.saved();
        EXPECT_NE(after, before);

        t.undo();
        EXPECT_EQ(t.saved(), before);
        EXPECT_EQ(redoCaption(t.ws), std::string("やり直し: ") + c.name);
        t.redo();
        EXPECT_EQ(t.saved(), after);
        EXPECT_EQ(redoCaption(t.ws), "やり直し");
    }
}

// Commands that change nothing leave tables that are not compared again; a change after
// them, in either table, after an undo, or hidden among views, is still one step.
TEST_F(HistoryTest, ChangesAfterCommandsThatChangedNothing) {
    openSample();
    const std::string original = saved();
    step([] {});
    step([] {});
    EXPECT_FALSE(ws.history.canUndo());
    auto write = [&](Table& t, int col, int row, const std::string& text, const char* name) {
        step([&] {
            t.setCell(col, row, text);
            ws.doc.markChanged(name);
        });
    };
    write(ws.registryTable, reg::capacity_w, 3, "999", "a");
    step([] {});
    write(ws.takeoff, pk::quantity, 2, "77", "b");
    EXPECT_EQ(ws.history.undoName(), "b");
    const std::string changed = saved();
    undo();
    step([] {});
    write(ws.takeoff, pk::quantity, 2, "77", "c");
    EXPECT_EQ(ws.history.undoName(), "c");
    EXPECT_EQ(saved(), changed);
    write(ws.takeoff, pk::quantity, 2, "77", "same text");  // written, but unchanged
    step([&] { mainwindow::showPlaceSummary(ws); });        // reordered, unchanged
    EXPECT_EQ(ws.history.undoName(), "c");
    undo();
    undo();
    EXPECT_TRUE(saved() == original);
    EXPECT_FALSE(ws.history.canUndo());
}

TEST_F(HistoryTest, UnsavedChangesFollowTheUndoPosition) {
    openSample();
    EXPECT_FALSE(ws.modified);
    EXPECT_FALSE(ws.history.canUndo());
    EXPECT_EQ(undoCaption(ws), "元に戻す");

    editEntry(3, "5");
    editEntry(4, "6");
    EXPECT_TRUE(ws.modified);
    undo();
    EXPECT_TRUE(ws.modified);
    undo();
    EXPECT_FALSE(ws.modified) << "back at the state read";
    EXPECT_TRUE(mainwindow::FormCloseQuery(ws));
    EXPECT_TRUE(ui.questions.empty() || ui.questions.back().find("保存されていない") == std::string::npos);
    redo();
    EXPECT_TRUE(ws.modified);

    save();
    EXPECT_FALSE(ws.modified);
    undo();
    EXPECT_TRUE(ws.modified) << "before the save";
    redo();
    EXPECT_FALSE(ws.modified) << "at the save";
    redo();
    EXPECT_TRUE(ws.modified);

    // A new change after undoing drops the steps undone, and the saved state with them.
    undo();
    undo();
    EXPECT_TRUE(ws.history.canRedo());
    editEntry(7, "8");
    EXPECT_FALSE(ws.history.canRedo());
    EXPECT_EQ(redoCaption(ws), "やり直し");
    undo();
    EXPECT_TRUE(ws.modified) << "the saved state is gone";

    // A view is not a step; opening a file clears the history.
    step([&] { mainwindow::showPlaceSummary(ws); });
    EXPECT_EQ(redoCaption(ws), "やり直し: 7行目の変更");
    openSample();
    EXPECT_FALSE(ws.history.canUndo());
    EXPECT_FALSE(ws.history.canRedo());
    EXPECT_FALSE(ws.modified);
}

// The feeder conditions kept beside the project take their turn in the same history: undo
// takes back the latest change, whether of the take-off or of a condition, and the project's
// bytes never carry the conditions.
TEST_F(HistoryTest, FeederConditionsAreStepsAmongTheTakeoffsChanges) {
    openSample();
    const std::string tr = "Tr-1 (1φ3W 100kVA)";
    const std::string bytes = saved();
    auto length = [&] {
        const auto it = ws.feeders.conditions.panels.find({tr, "L-1"});
        return it == ws.feeders.conditions.panels.end() ? std::optional<double>() : it->second.length;
    };
    editEntry(3, "5");
    step([&] { editPanelCondition(ws, tr, "L-1", feeder::PanelField::Length, "30"); });
    EXPECT_EQ(undoCaption(ws), "元に戻す: 盤「L-1」のこう長(m)");
    EXPECT_EQ(length(), 30);

    undo();
    EXPECT_EQ(length(), std::nullopt);
    EXPECT_EQ(ws.takeoff.cell(pk::quantity, 3), "5");
    undo();
    EXPECT_FALSE(ws.modified);
    EXPECT_EQ(saved(), bytes);
    redo();
    redo();
    EXPECT_EQ(length(), 30);
    EXPECT_EQ(ws.takeoff.cell(pk::quantity, 3), "5");

    // Only the condition changed: the project file says the same as the one read.
    undo();
    undo();
    step([&] { editDemandFactor(ws, "照明", "80"); });
    EXPECT_TRUE(ws.modified);
    EXPECT_EQ(saved(), bytes);
    EXPECT_TRUE(errors.empty());
}

// Undo brings back the data whatever order a view left the take-off in, and the view on
// screen is shown again from the data brought back.
TEST_F(HistoryTest, UndoUnderAnotherViewOrder) {
    openSample();
    const std::string before = saved();
    ws.chosenRow[2] = 6;
    step([&] { mainwindow::deleteRow(ws); });
    const std::string after = saved();
    step([&] { mainwindow::showTakeoff(ws); });  // place order
    ASSERT_NE(ws.orderCaption, std::string(kOrderInput));
    undo();
    EXPECT_NE(ws.orderCaption, std::string(kOrderInput)) << "the order shown stays";
    EXPECT_EQ(ws.viewMode, ViewMode::Pickup);
    step([&] { mainwindow::showCircuitCheck(ws); });  // circuit check
    redo();
    EXPECT_EQ(ws.marker, Marker::CircuitCheck);
    EXPECT_EQ(saved(), after);
    undo();
    EXPECT_EQ(saved(), before);
}

// A few hundred changes of every kind, with views in between; undoing them all gives the
// bytes of the project before, redoing them all the bytes after.
class RandomChanges : public HistoryTest {
protected:
    void run(unsigned seed, int changes) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto row = [&] { return pick(1, std::max(1, ws.takeoffCount)); };
        for (int i = 0; i < changes; ++i) {
            const int kind = pick(0, 99);
            if (kind < 18) {
                newEntry(pick(1, ws.registryCount), std::to_string(pick(1, 40)), std::to_string(pick(1, 9)));
            } else if (kind < 36) {
                editEntry(row(), std::to_string(pick(1, 20)));
            } else if (kind < 46) {
                showTakeoff();
                ws.chosenRow[2] = row();
                step([&] { mainwindow::deleteRow(ws); });
            } else if (kind < 56) {
                showTakeoff();
                if (!moveItemsEnabled(ws)) continue;
                ws.chosenRow[2] = row();
                if (kind % 2)
                    step([&] { mainwindow::moveRowUp(ws); });
                else
                    step([&] { mainwindow::moveRowDown(ws); });
            } else if (kind < 60) {
                showTakeoff();
                if (!moveItemsEnabled(ws)) continue;
                ws.chosenRow[2] = row();
                step([&] { mainwindow::rememberRowForInsert(ws); });
                ws.chosenRow[2] = row();
                step([&] { insertOnRelease(ws); });
            } else if (kind < 72) {
                showTakeoff();
                void (*views[])(Workspace&) = {mainwindow::showTakeoff, mainwindow::showPlaceSummary,
                                               mainwindow::showPanelList, mainwindow::showCircuitCheck,
                                               mainwindow::showTypeSummary};
                const int v = pick(0, 4);
                step([&] { views[v](ws); });
            } else if (kind < 76) {
                const int r = row();
                ws.entryForm->panel = ws.takeoff.cell(pk::panel_name, r);
                ws.presetTrOrdinal = std::to_string(pick(1, 3));
                ws.presetTr = "T-" + ws.presetTrOrdinal;
                step([&] { mainwindow::propagateTr(ws); });
            } else if (kind < 82) {
                const int r = row();
                auto& f = *ws.entryForm;
                f.circuitPanelName = ws.takeoff.cell(pk::panel_name, r);
                f.circuitNumberText = ws.takeoff.cell(pk::circuit_no, r);
                f.circuitNameText = pick(0, 2) ? "名" + std::to_string(pick(1, 5)) : "";
                step([&] { f.registerCircuitName(); });
                step([&] { mainwindow::nameCircuits(ws); });
            } else if (kind < 90) {
                registerFixture(pick(1, ws.registryCount + 1), std::to_string(pick(10, 90)));
            } else if (kind < 96) {
                showRegistry();
                ws.chosenRow[1] = pick(27, std::max(27, ws.registryCount));
                void (*edits[])(MainState&) = {mainwindow::moveRowUp, mainwindow::moveRowDown,
                                               mainwindow::deleteRow};
                step([&] { edits[pick(0, 2)](ws); });
            } else if (kind < 99) {
                showTakeoff();  // closing the registry refreshes the registry numbers
            } else if (pick(0, 3) == 0) {
                showTakeoff();
                step([&] { mainwindow::deleteAllRows(ws); });
            }
        }
        showTakeoff();
    }

    void check(unsigned seed, int changes) {
        const std::string original = saved();
        run(seed, changes);
        const std::string changed = saved();
        ASSERT_NE(changed, original);
        int undone = 0;
        while (ws.history.canUndo()) {
            undo();
            ++undone;
        }
        EXPECT_GT(undone, changes / 3);
        EXPECT_FALSE(ws.modified);
        EXPECT_EQ(saved(), original);
        while (ws.history.canRedo()) redo();
        EXPECT_TRUE(ws.modified);
        EXPECT_EQ(saved(), changed);
    }
};

TEST_F(RandomChanges, FromTheSample) {
    openSample();
    check(1, 300);
}

TEST_F(RandomChanges, FromGeneratedProjects) {
    for (unsigned seed : {2u, 3u}) {
        SCOPED_TRACE(seed);
        openGenerated(600, seed);
        check(seed, 250);
    }
}

}  // namespace
