// The main window's view commands on the bundled sample project.
#include "window/views.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entry/entryformmodel.h"
#include "entry/rowedit.h"
#include "model/columns.h"
#include "summary/ordering.h"
#include "support/recording_ui.h"
#include "window/selection.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

const std::string kRegistry = std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr";
const std::string kSample = std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt";

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        mainwindow::FormCreate(ws);
        createForms(ws);
        ASSERT_TRUE(mainwindow::FormActivate(ws, "/opt/vantrel/vantrel", kSample, kRegistry));
        ASSERT_GT(ws.takeoffCount, 20);
    }
    // Column `col` of the used pickup rows, in row order.
    std::vector<std::string> pickupColumn(int col) const {
        std::vector<std::string> out;
        for (int r = 1; r <= ws.takeoffCount; ++r) out.push_back(ws.takeoff.cell(col, r));
        return out;
    }
    // Plays the user of the load input form: a complete entry of the first fixture on
    // `circuit`, registered; `more` fills further fields first.
    std::function<void()> registersEntry(const std::string& circuit,
                                         std::function<void(entry::EntryFormModel&)> more = {}) {
        return [this, circuit, more] {
            auto& f = *ws.entryForm;
            f.FormActivate();
            f.symbol = ws.registryTable.cell(reg::symbol, 1);
            f.circuitNo = circuit;
            f.quantity = "1";
            if (more) more(f);
            ASSERT_TRUE(f.registerEntry());
        };
    }
    Workspace ws;
};

TEST_F(Views, StartUpWithAProjectShowsItInInputOrder) {
    EXPECT_EQ(ws.orderCaption, kOrderInput);
    EXPECT_EQ(ws.marker, Marker::Takeoff);
    EXPECT_TRUE(ws.look(2).visible);
    EXPECT_FALSE(ws.registryBarVisible);
}

TEST_F(Views, PickupViewCyclesAutoPlaceInputAndRenumbersEntriesInInputOrder) {
    ws.orderCaption = std::string(kOrderAuto);
    // Scramble the entry numbers: the input order sorts by them, then renumbers 1..n.
    const int n = ws.takeoffCount;
    for (int r = 1; r <= n; ++r) ws.takeoff.setCell(pk::entry_no, r, std::to_string((r * 7) % n + 100));

    mainwindow::showTakeoff(ws);
    EXPECT_EQ(ws.orderCaption, kOrderPlace);
    mainwindow::showTakeoff(ws);
    EXPECT_EQ(ws.orderCaption, kOrderInput);
    const auto entries = pickupColumn(pk::entry_no);
    for (int r = 1; r <= n; ++r) EXPECT_EQ(entries[r - 1], std::to_string(r));
    mainwindow::showTakeoff(ws);
    EXPECT_EQ(ws.orderCaption, kOrderAuto);
    EXPECT_EQ(ws.viewMode, ViewMode::Pickup);
}

// Whether the take-off stands in the order its caption names: ordering it again by that
// caption changes nothing.
bool inCaptionOrder(Workspace& ws) {
    std::vector<std::vector<CellId>> before;
    for (int r = 1; r <= ws.takeoffCount; ++r) before.push_back(ws.takeoff.rowIds(r));
    const ViewMode viewMode = ws.viewMode;
    ws.viewMode = ViewMode::Pickup;
    if (ws.orderCaption == kOrderInput)
        mainwindow::restoreInputOrder(ws);
    else
        mainwindow::orderTakeoff(ws);
    ws.viewMode = viewMode;
    for (int r = 1; r <= ws.takeoffCount; ++r)
        if (ws.takeoff.rowIds(r) != before[std::size_t(r - 1)]) return false;
    return true;
}

// Whatever view came before, the take-off on screen stands in the order its caption names,
// and the move and insert items follow that caption.
TEST_F(Views, TheOrderCaptionNamesTheOrderShown) {
    struct Path {
        const char* name;
        std::function<void(Workspace&)> run;
    };
    const Path paths[] = {
        {"load-type summary, back",
         [](Workspace& w) { mainwindow::showTypeSummary(w), mainwindow::showTakeoff(w); }},
        {"place summary, back",
         [](Workspace& w) { mainwindow::showPlaceSummary(w), mainwindow::showTakeoff(w); }},
        {"panel load list, back",
         [](Workspace& w) { mainwindow::showPanelList(w), mainwindow::showTakeoff(w); }},
        {"circuit check, back",
         [](Workspace& w) { mainwindow::showCircuitCheck(w), mainwindow::showTakeoff(w); }},
        {"place summary, registry, back",
         [](Workspace& w) {
             mainwindow::showPlaceSummary(w), mainwindow::toggleRegistryView(w),
                 mainwindow::toggleRegistryView(w), mainwindow::showTakeoff(w);
         }},
        {"circuit check, open",
         [](Workspace& w) { mainwindow::showCircuitCheck(w), openProject(w, kSample); }},
        {"load-type summary, open",
         [](Workspace& w) { mainwindow::showTypeSummary(w), openProject(w, kSample); }},
        {"load-type summary, registry",
         [](Workspace& w) {
             mainwindow::showTypeSummary(w), mainwindow::toggleRegistryView(w),
                 mainwindow::toggleRegistryView(w);
         }},
    };
    for (const auto start : {kOrderAuto, kOrderPlace, kOrderInput}) {
        for (const auto& path : paths) {
            SCOPED_TRACE(std::string(start) + " / " + path.name);
            // One click of the pickup view from the order before `start` shows `start`.
            ws.takeoffReturn = ReturnFlag::None;
            ws.orderCaption = std::string(start == kOrderAuto    ? kOrderInput
                                          : start == kOrderPlace ? kOrderAuto
                                                                 : kOrderPlace);
            mainwindow::showTakeoff(ws);
            ASSERT_EQ(ws.orderCaption, start);
            path.run(ws);
            if (ws.marker != Marker::Takeoff) continue;  // a summary is on top again
            EXPECT_TRUE(inCaptionOrder(ws)) << ws.orderCaption;
            EXPECT_EQ(moveItemsEnabled(ws), ws.orderCaption == kOrderInput);
        }
    }
}

// The first click of the pickup view after a summary only returns: it keeps the caption and
// does not move the order on.
TEST_F(Views, FirstPickupClickAfterASummaryOnlyReturns) {
    for (auto summary : {&mainwindow::showTypeSummary, &mainwindow::showPlaceSummary}) {
        const std::string before = ws.orderCaption;
        const auto entries = pickupColumn(pk::entry_no);
        summary(ws);
        EXPECT_EQ(ws.takeoffReturn, ReturnFlag::FromSummary);
        EXPECT_EQ(ws.orderCaption, before);  // the summary puts the caption back

        mainwindow::showTakeoff(ws);
        EXPECT_EQ(ws.takeoffReturn, ReturnFlag::None);
        EXPECT_EQ(ws.orderCaption, before);
        EXPECT_EQ(pickupColumn(pk::entry_no), entries) << "back in the order the caption names";

        mainwindow::showTakeoff(ws);
        EXPECT_NE(ws.orderCaption, before);
    }
}

// Editing an entry after a summary, then saving: every entry keeps its place in input order.
TEST_F(Views, EditingAnEntryKeepsItsPlaceInInputOrder) {
    vantrel::testing::RecordingUi ui;
    ws.setUi(&ui);
    ASSERT_EQ(ws.orderCaption, kOrderInput);
    // The remarks name each entry by its place in input order.
    for (int r = 1; r <= ws.takeoffCount; ++r) {
        std::string name = "E";
        name += std::to_string(r);
        ws.takeoff.setCell(pk::remarks, r, name);
    }
    const auto inputOrder = pickupColumn(pk::remarks);

    for (auto summary :
         {&mainwindow::showPlaceSummary, &mainwindow::showTypeSummary, &mainwindow::showCircuitCheck}) {
        summary(ws);
        mainwindow::showTakeoff(ws);
        const std::string edited = ws.takeoff.cell(pk::remarks, 5);
        ui.onEntryForm = [&] {
            ws.entryForm->FormActivate();
            ws.entryForm->quantity = "77";
            ASSERT_TRUE(ws.entryForm->registerEntry());
        };
        ws.releaseCol[2] = pk::quantity;
        ws.chosenRow[2] = 5;
        mainwindow::takeoffDoubleClicked(ws);
        prepareSave(ws);
        EXPECT_EQ(ws.orderCaption, kOrderInput);
        EXPECT_EQ(pickupColumn(pk::remarks), inputOrder);
        for (int r = 1; r <= ws.takeoffCount; ++r)
            if (ws.takeoff.cell(pk::remarks, r) == edited) {
                EXPECT_EQ(ws.takeoff.cell(pk::quantity, r), "77");
            }
    }
    ws.setUi(nullptr);
}

// A new entry from "入力" gets its list numbers at once, so it is in its panel's circuit check
// without reloading the file.
TEST_F(Views, NewEntryIsInTheCircuitCheckAtOnce) {
    vantrel::testing::RecordingUi ui;
    ws.setUi(&ui);
    ASSERT_FALSE(ws.panelList.empty());
    const std::string panel = ws.panelList.back();
    ui.onEntryForm = registersEntry("99", [&](entry::EntryFormModel& f) {
        f.panel = panel;
        f.place = ws.placeList.front();
        f.tr = ws.trList.empty() ? std::string() : ws.trList.front();
    });
    mainwindow::inputNewRow(ws);
    const int row = ws.takeoffCount;
    ASSERT_EQ(ws.takeoff.cell(pk::circuit_no, row), "99");
    EXPECT_EQ(ws.takeoff.cell(pk::panel_no, row), std::to_string(ws.panelList.size() - 1));
    EXPECT_EQ(ws.takeoff.cell(pk::place_no, row), "0");

    mainwindow::showCircuitCheck(ws);
    bool found = false;
    for (int r = 1; r <= ws.panelCount; ++r) found |= ws.panelTable.cell(3, r) == "99";
    EXPECT_TRUE(found) << "circuit 99 of " << panel << " is missing from the circuit check";
    ws.setUi(nullptr);
}

// On every window width the panel views keep their warnings in sight (the table scrolls
// instead), and the No. and TR_No. columns fit their longest texts.
TEST_F(Views, PanelWarningsStayVisibleOnNarrowWindows) {
    for (const int clientWidth : {1000, 1280, 1366, 1562, 1920}) {
        SCOPED_TRACE(clientWidth);
        resizeTables(ws, clientWidth, 700);
        for (auto view : {&mainwindow::showPanelList, &mainwindow::showCircuitCheck}) {
            view(ws);
            EXPECT_GE(ws.look(4).colWidths[16], Workspace::kRemarksMinWidth);
            gridMouseUp(ws, 4, MouseButton::Left, 1, 1);
            EXPECT_GE(ws.look(4).colWidths[16], Workspace::kRemarksMinWidth);
            EXPECT_GE(ws.look(4).colWidths[0], 56);   // "100000"
            EXPECT_GE(ws.look(4).colWidths[1], 140);  // "Tr-1 (1φ3W 100kVA)"
        }
    }
    EXPECT_GE(ws.look(2).colWidths[pk::no], 56);
}

// An entry added with "入力" is brought into sight, however long the take-off.
TEST_F(Views, NewEntryIsScrolledIntoSight) {
    vantrel::testing::RecordingUi ui;
    ws.setUi(&ui);
    ws.tableHeight = 641;
    ui.onEntryForm = registersEntry("1");
    for (int i = 0; i < 30; ++i) mainwindow::inputNewRow(ws);
    const Table& t = ws.takeoff;
    const int visible = (ws.tableHeight - 30) / 30;
    EXPECT_EQ(ws.look(t).currentRow, ws.takeoffCount);
    EXPECT_GE(ws.takeoffCount, ws.look(t).topRow);
    EXPECT_LT(ws.takeoffCount, ws.look(t).topRow + visible);
    // Cancelling the form scrolls nothing.
    ui.onEntryForm = nullptr;
    const int top = ws.look(t).topRow;
    mainwindow::inputNewRow(ws);
    EXPECT_EQ(ws.look(t).topRow, top);
    ws.setUi(nullptr);
}

// "保存" always writes the take-off in input order, also right after a summary.
TEST_F(Views, SaveAfterASummaryPutsTheTakeOffIntoInputOrder) {
    const auto entries = pickupColumn(pk::entry_no);
    for (auto summary :
         {&mainwindow::showTypeSummary, &mainwindow::showPlaceSummary, &mainwindow::showPanelList}) {
        summary(ws);
        prepareSave(ws);
        EXPECT_EQ(ws.orderCaption, kOrderInput);
        EXPECT_EQ(pickupColumn(pk::entry_no), entries);
    }
}

// The view table: what each command leaves on screen.
TEST_F(Views, EachViewSetsItsState) {
    struct Case {
        const char* name;
        void (*command)(Workspace&);
        ViewMode viewMode;
        Marker marker;
        int topTable;
        bool combo1Enabled, combo2Enabled, groupBox, button37;
    };
    const Case cases[] = {
        {"pickup", &mainwindow::showTakeoff, ViewMode::Pickup, Marker::Takeoff, 2, false, false, true, true},
        {"load-type summary", &mainwindow::showTypeSummary, ViewMode::Type, Marker::TypeSummary, 3, true,
         true, false, false},
        {"place summary", &mainwindow::showPlaceSummary, ViewMode::Place, Marker::PlaceSummary, 5, true, true,
         false, false},
        {"panel load list", &mainwindow::showPanelList, ViewMode::Panel, Marker::PanelList, 4, true, false,
         false, false},
        {"panel circuit check", &mainwindow::showCircuitCheck, ViewMode::Circuit, Marker::CircuitCheck, 4,
         false, false, false, false},
    };
    for (const auto& c : cases) {
        c.command(ws);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ws.viewMode, c.viewMode);
        EXPECT_EQ(ws.marker, c.marker);
        EXPECT_TRUE(ws.look(c.topTable).visible);
        EXPECT_TRUE(ws.look(2).visible) << "the pickup table stays under the summaries";
        EXPECT_EQ(ws.typeFilter.enabled, c.combo1Enabled);
        EXPECT_EQ(ws.divisionFilter.enabled, c.combo2Enabled);
        EXPECT_EQ(ws.optionsGroupVisible, c.groupBox);
        EXPECT_EQ(ws.inputEnabled, c.button37);
    }
    // The summaries read a placeholder as "no filter"; the pickup view puts them back.
    ws.typeFilter.text = "照明";
    ws.divisionFilter.text = "1F";
    mainwindow::showTakeoff(ws);
    EXPECT_EQ(ws.typeFilter.text, "負荷種別");
    EXPECT_EQ(ws.divisionFilter.text, "区分");
}

TEST_F(Views, FilterRunsTheMarkedViewAgain) {
    mainwindow::showPanelList(ws);
    const int all = ws.panelCount;
    ws.typeFilter.text = "照明";
    filterChosen(ws);
    EXPECT_EQ(ws.marker, Marker::PanelList);
    EXPECT_GT(ws.panelCount, 0);
    EXPECT_LT(ws.panelCount, all);

    // In the pickup view a filter runs nothing.
    mainwindow::showTakeoff(ws);
    const std::string caption = ws.orderCaption;
    const int panelRows = ws.panelCount;
    ws.typeFilter.text = "全表示";
    filterChosen(ws);
    EXPECT_EQ(ws.marker, Marker::Takeoff);
    EXPECT_EQ(ws.orderCaption, caption);
    EXPECT_EQ(ws.panelCount, panelRows);
}

TEST_F(Views, RegistryViewOpensAndClosesBackToTheRememberedView) {
    mainwindow::showPlaceSummary(ws);
    mainwindow::toggleRegistryView(ws);
    EXPECT_EQ(ws.registryButtonCaption, "閉じる");
    EXPECT_EQ(ws.marker, Marker::Registry);
    EXPECT_TRUE(ws.registryBarVisible);
    EXPECT_TRUE(ws.look(1).visible);
    EXPECT_FALSE(ws.look(2).visible);
    EXPECT_FALSE(ws.look(5).visible);
    EXPECT_EQ(ws.viewMode, ViewMode::Place);

    ws.registryTable.setCell(reg::symbol, 1, "Z9");
    mainwindow::toggleRegistryView(ws);
    EXPECT_EQ(ws.registryButtonCaption, "器具登録");
    EXPECT_FALSE(ws.registryBarVisible);
    EXPECT_FALSE(ws.look(1).visible);
    ASSERT_EQ(int(ws.symbolList.size()), ws.registryCount);
    EXPECT_EQ(ws.symbolList.front(), "Z9");
    EXPECT_EQ(ws.marker, Marker::PlaceSummary) << "the place summary is shown again";
}

TEST_F(Views, ClosingTheRegistryViewWithAnEmptyRegistryHidesTheBar) {
    mainwindow::toggleRegistryView(ws);
    ws.registryCount = 0;
    mainwindow::toggleRegistryView(ws);
    EXPECT_FALSE(ws.registryBarVisible);
    EXPECT_TRUE(ws.symbolList.empty());
    EXPECT_TRUE(ws.look(2).visible);
}

TEST_F(Views, ResizingTicksShowAllDataAboveTheStartWidth) {
    resizeTables(ws, 1600, 700);
    EXPECT_TRUE(ws.showAllColumns);
    EXPECT_EQ(ws.look(2).colWidths[pk::total_va], 100);
    EXPECT_EQ(ws.tableWidth, 1550);
    EXPECT_EQ(ws.tableHeight, 661);
    int used = 0;
    for (int c = 0; c <= 10; ++c) used += ws.look(1).colWidths[c];
    EXPECT_EQ(ws.look(1).colWidths[11], 1550 - used - 33);

    resizeTables(ws, 1562, 680);
    EXPECT_FALSE(ws.showAllColumns);
    EXPECT_EQ(ws.look(2).colWidths[pk::total_va], 0);
    EXPECT_EQ(ws.look(2).colWidths[pk::model_no], 0);
}

}  // namespace

// An entry whose total VA is unknown counts as 0 VA in every summary, and each summary the
// user asks for says how many entries that concerns.
TEST_F(Views, UnknownTotalVaCountsAsZeroAndIsReported) {
    vantrel::testing::RecordingUi ui;
    ws.setUi(&ui);
    mainwindow::showCircuitCheck(ws);
    const int panelRows = ws.panelCount;
    std::vector<std::string> before;
    for (int r = 1; r <= panelRows; ++r)
        before.push_back(ws.panelTable.cell(6, r) + "|" + ws.panelTable.cell(13, r));
    EXPECT_TRUE(ui.messages.empty());

    mainwindow::showTakeoff(ws);
    ws.takeoff.setCell(pk::total_va, 1, kUnknownVa);
    for (auto view : {mainwindow::showTypeSummary, mainwindow::showPlaceSummary, mainwindow::showPanelList,
                      mainwindow::showCircuitCheck}) {
        ui.messages.clear();
        ASSERT_NO_THROW(view(ws));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(" 1 件"), std::string::npos) << ui.messages[0];
    }
    EXPECT_EQ(ws.panelCount, panelRows);
    int changed = 0;
    for (int r = 1; r <= panelRows; ++r)
        changed += before[r - 1] != ws.panelTable.cell(6, r) + "|" + ws.panelTable.cell(13, r);
    EXPECT_GT(changed, 0);  // the circuit and panel sums lost that entry's VA
    ws.setUi(nullptr);
}

// The current file is the project the user opened or last saved to: never the standard registry
// read at start-up, and not a file that failed to open.
TEST(ProjectFile, IsTheFileOpenedOrLastSaved) {
    Workspace ws;
    vantrel::testing::RecordingUi ui;
    ws.setUi(&ui);
    mainwindow::FormCreate(ws);
    createForms(ws);
    ASSERT_TRUE(mainwindow::FormActivate(ws, "/opt/vantrel/vantrel", "", kRegistry));
    EXPECT_EQ(ws.projectFile, "");
    EXPECT_EQ(projectTitle(ws), "無題");

    ASSERT_TRUE(openProject(ws, kSample));
    EXPECT_EQ(ws.projectFile, kSample);
    EXPECT_EQ(projectTitle(ws), "sample.kdt");

    EXPECT_FALSE(openProject(ws, std::string(VANTREL_SOURCE_DIR) + "/no-such-folder/x.kdt"));
    EXPECT_EQ(ws.projectFile, kSample);

    const std::string copy = ::testing::TempDir() + "projectfile-copy.kdt";
    ASSERT_TRUE(saveProject(ws, copy));
    EXPECT_EQ(ws.projectFile, copy);
    EXPECT_EQ(projectTitle(ws), "projectfile-copy.kdt");
    EXPECT_FALSE(saveProject(ws, std::string(VANTREL_SOURCE_DIR) + "/no-such-folder/y.kdt"));
    EXPECT_EQ(ws.projectFile, copy);
    ws.setUi(nullptr);
}
