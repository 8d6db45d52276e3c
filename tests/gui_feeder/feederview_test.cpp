// The 幹線計算 dock in the real main window, headless: conditions typed into the panel table
// change the result, a refused text changes nothing, the conditions' undo and redo; and the
// conditions file beside the project as open and save handle it.
#include "feederview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "feeder/conditions.h"
#include "mainwindow.h"
#include "support/window_fixture.h"
#include "window/feederwork.h"
#include "window/views.h"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_feeder_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct Hooks : UiHooks {
    MainWindow* form = nullptr;
    std::vector<std::string> messages;
    void tablesChanged() override { form->refresh(); }
    void message(const std::string& text) override { messages.push_back(text); }
};

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kTr = "Tr-1 (1φ3W 100kVA)";
constexpr int kLength = 6, kSize = 13, kVerdict = 18;  // columns of the panel table

class FeederDock : public vantrel::testing::MainWindowTest<Hooks> {
protected:
    void SetUp() override {
        app();
        dir = fs::temp_directory_path() / ("gui_feeder_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        project = (dir / "sample.kdt").string();
        fs::copy_file(fs::path(VANTREL_SOURCE_DIR) / "examples/sample.kdt", project);
        makeWindow();
        ws.programFolder = std::string(VANTREL_SOURCE_DIR) + "/data/";
        readFeederTables(ws);
        ASSERT_TRUE(ws.feeders.tablesLoaded);
        ASSERT_TRUE(openProject(ws, project));
        form->resize(1400, 900);
        form->show();
        form->findChild<QAction*>("FeederAction")->trigger();
        QApplication::processEvents();
        view = form->findChild<FeederView*>("FeederView");
        ASSERT_TRUE(view && view->isVisible());
    }
    void TearDown() override { fs::remove_all(dir); }

    QModelIndex panelCell(const std::string& panel, int col) {
        QAbstractItemModel* m = view->panels()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 1).data().toString().toStdString() == panel) return m->index(r, col);
        return {};
    }
    // Types a text into a cell as the cell's editor hands it over, then lets the view compute.
    bool type(const QModelIndex& cell, const char* text) {
        const bool taken = view->panels()->model()->setData(cell, QString::fromUtf8(text), Qt::EditRole);
        QApplication::processEvents();
        return taken;
    }

    fs::path dir;
    std::string project;
    FeederView* view = nullptr;
};

TEST_F(FeederDock, TypedConditionsChangeTheResultAndAreUndoneInTheirOwnHistory) {
    ASSERT_TRUE(panelCell("L-1", kLength).isValid());
    EXPECT_EQ(panelCell("L-1", kVerdict).data().toString(), QString::fromUtf8("未計算"));

    ASSERT_TRUE(type(panelCell("L-1", kLength), "30"));
    EXPECT_EQ(panelCell("L-1", kSize).data().toString(), "22");
    EXPECT_EQ(panelCell("L-1", kVerdict).data().toString(), QString::fromUtf8("適"));
    EXPECT_TRUE(ws.modified);
    QAction* undo = form->findChild<QAction*>("EditUndo");
    QAction* redo = form->findChild<QAction*>("EditRedo");
    EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す: 盤「L-1」のこう長(m)"));

    // Refused texts: a message naming the field and the text, nothing changed, no step.
    const feeder::DesignConditions before = ws.feeders.conditions;
    for (const char* text : {"abc", "-5", "0"}) {
        hooks.messages.clear();
        EXPECT_FALSE(type(panelCell("L-2", kLength), text)) << text;
        ASSERT_EQ(hooks.messages.size(), 1u) << text;
        EXPECT_NE(hooks.messages[0].find("盤「L-2」のこう長(m)"), std::string::npos);
        EXPECT_EQ(ws.feeders.conditions, before);
    }
    // The same value again is no step either.
    EXPECT_TRUE(type(panelCell("L-1", kLength), "30"));
    EXPECT_TRUE(type(panelCell("L-1", kLength + 1), "CV"));

    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(panelCell("L-1", kLength).data(Qt::EditRole).toString(), "");
    EXPECT_EQ(panelCell("L-1", kVerdict).data().toString(), QString::fromUtf8("未計算"));
    EXPECT_FALSE(ws.modified);
    EXPECT_FALSE(undo->isEnabled());
    redo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(panelCell("L-1", kSize).data().toString(), "22");
    EXPECT_TRUE(ws.modified);

    // A transformer's rating below its demand: over the limit, the next rating named.
    QAbstractItemModel* trs = view->transformers()->model();
    ASSERT_TRUE(trs->setData(trs->index(0, 2), "40", Qt::EditRole));
    QApplication::processEvents();
    EXPECT_EQ(trs->index(0, 9).data().toString(), QString::fromUtf8("超過"));
    EXPECT_EQ(trs->index(0, 7).data().toString(), "50");
}

TEST_F(FeederDock, ConditionsAreSavedBesideTheProjectAndReadWithIt) {
    const fs::path sidecar = dir / "sample.feeder.json";
    // Never touched: saving leaves no conditions file.
    ASSERT_TRUE(saveProject(ws, project));
    EXPECT_FALSE(fs::exists(sidecar));
    const std::string kdt = bytesOf(project);

    editPanelCondition(ws, kTr, "L-1", feeder::PanelField::Length, "30");
    editDemandFactor(ws, "照明", "80");
    const feeder::DesignConditions entered = ws.feeders.conditions;
    ASSERT_TRUE(saveProject(ws, project));
    ASSERT_TRUE(fs::exists(sidecar));
    EXPECT_TRUE(bytesOf(project) == kdt);  // the project's bytes do not carry the conditions

    // 保存 to a new name takes the conditions along.
    const std::string other = (dir / "other.kdt").string();
    ASSERT_TRUE(saveProject(ws, other));
    EXPECT_TRUE(fs::exists(dir / "other.feeder.json"));

    editPanelCondition(ws, kTr, "L-1", feeder::PanelField::Length, "");
    ASSERT_TRUE(openProject(ws, project));
    EXPECT_EQ(ws.feeders.conditions, entered);
    EXPECT_TRUE(hooks.messages.empty());

    // A damaged file: one message naming it, then the defaults.
    { std::ofstream(sidecar, std::ios::binary) << "{\"format\":"; }
    ASSERT_TRUE(openProject(ws, project));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].find("sample.feeder.json"), std::string::npos);
    EXPECT_EQ(ws.feeders.conditions, feeder::DesignConditions{});

    // The conditions file cannot be written: the project is saved, the failure is said.
    hooks.messages.clear();
    fs::remove(sidecar);
    fs::create_directory(sidecar);
    editPanelCondition(ws, kTr, "L-1", feeder::PanelField::Length, "30");
    EXPECT_TRUE(saveProject(ws, project));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].find("設計条件を保存できませんでした"), std::string::npos);
    EXPECT_TRUE(ws.modified);  // closing still asks
}

TEST(FeederTablesAtStart, AMissingFileIsSaidOnceAndTurnsTheViewOff) {
    app();
    Workspace ws;
    Hooks hooks;
    MainWindow form(ws);
    hooks.form = &form;
    ws.setUi(&hooks);
    ws.programFolder = "/nonexistent/";
    readFeederTables(ws);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].find("feedertables.json"), std::string::npos);
    auto* view = form.findChild<FeederView*>("FeederView");
    view->refresh();
    EXPECT_FALSE(view->isEnabled());
    EXPECT_EQ(view->panels()->model()->rowCount(), 0);
}

}  // namespace
