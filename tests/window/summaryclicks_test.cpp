// Double clicks on the summaries that lead back to the load input form.
#include "window/summaryclicks.h"

#include "entry/entry_fixture.h"
#include "window/views.h"

namespace vantrel::testing {
namespace {

TEST_F(EntryTest, PlaceSummaryLineOpensTheEntryBehindIt) {
    addEntry("玄関", "L-1", "1");
    addEntry("廊下", "L-1", "2");
    // The summary was built with the take-off in another order: the entry numbered 2 first.
    ws.takeoff.swapRows(1, 2);
    ws.takeoff.setCell(pk::no, 1, "1");
    ws.takeoff.setCell(pk::no, 2, "2");
    ws.orderCaption = std::string(kOrderInput);
    ws.takeoffReturn = ReturnFlag::FromSummary;
    ws.viewMode = ViewMode::Place;
    ws.placeTable.setCell(25, 3, "2");  // the line's entry number
    ws.releaseCol[5] = 1;
    ws.chosenRow[5] = 3;
    mainwindow::placeSummaryDoubleClicked(ws);
    EXPECT_EQ(ui.entryFormShown, 1);
    EXPECT_EQ(form().place, "廊下");
    EXPECT_EQ(form().rowText, "2");
    EXPECT_EQ(ws.releaseCol[2], pk::place);

    // Column 0 and a line that is not a number do nothing, without a message.
    ws.releaseCol[5] = 0;
    mainwindow::placeSummaryDoubleClicked(ws);
    ws.releaseCol[5] = 2;
    ws.placeTable.setCell(25, 3, "x");
    mainwindow::placeSummaryDoubleClicked(ws);
    EXPECT_EQ(ui.entryFormShown, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EntryTest, CircuitNameColumnOpensTheCircuitNamePanel) {
    addEntry("玄関", "L-1", "1");
    ws.viewMode = ViewMode::Circuit;
    ws.releaseCol[2] = pk::quantity;
    ws.releaseCol[4] = 7;
    ws.chosenRow[4] = 2;
    mainwindow::panelTableDoubleClicked(ws);  // not a circuit line
    EXPECT_EQ(ui.entryFormShown, 0);
    ws.panelTable.setCell(0, 2, "1");
    mainwindow::panelTableDoubleClicked(ws);
    EXPECT_EQ(ui.entryFormShown, 1);
    EXPECT_EQ(ws.releaseCol[2], pk::quantity);  // the next "入力" opens the entry fields again
    EXPECT_EQ(cell(pk::circuit_name, 1), "玄関 照明");
}

}  // namespace
}  // namespace vantrel::testing

namespace vantrel::testing {
namespace {

// The sample project, shown as at start-up, with every entry named in its remarks.
class SummaryNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        ws.setUi(&ui);
        mainwindow::FormCreate(ws);
        createForms(ws);
        ASSERT_TRUE(mainwindow::FormActivate(ws, "/opt/vantrel/vantrel",
                                             std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt",
                                             std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"));
        for (int r = 1; r <= ws.takeoffCount; ++r)
            ws.takeoff.setCell(pk::remarks, r, "E" + std::to_string(r));
        ui.onEntryForm = [this] {
            const int row = ws.entryForm->openedRow;
            const Table& t = ws.takeoff;
            opened.push_back({t.cell(pk::place, row), t.cell(pk::symbol, row), t.cell(pk::entry_no, row)});
        };
    }
    // Shows the take-off in `order`, one click of the pickup view from the order before it,
    // then returns through the place summary when asked.
    void startFrom(std::string_view order, bool throughSummary) {
        mainwindow::showTakeoff(ws);  // leaves a summary's return state
        ws.orderCaption = std::string(order == kOrderAuto    ? kOrderInput
                                      : order == kOrderPlace ? kOrderAuto
                                                             : kOrderPlace);
        mainwindow::showTakeoff(ws);
        if (throughSummary) {
            mainwindow::showPlaceSummary(ws);
            mainwindow::showTakeoff(ws);
        }
    }
    RecordingUi ui;
    Workspace ws;
    struct Opened {
        std::string place, symbol, entry;
    };
    std::vector<Opened> opened;  // the entries the load input form was opened for
};

// Every clickable column of every line opens the entry behind the line, whatever order the
// take-off was in before and also after returning from a summary.
TEST_F(SummaryNavigation, LinesOpenTheirEntryFromEveryOrder) {
    struct View {
        const char* name;
        void (*show)(Workspace&);
        void (*doubleClick)(Workspace&);
        int table;
        std::vector<int> columns;
        int placeCol, symbolCol;  // where the line shows its place and symbol
    };
    const View views[] = {
        {"panel load list",
         &mainwindow::showPanelList,
         &mainwindow::panelTableDoubleClicked,
         4,
         {1, 2, 3, 4, 5, 6, 7, 8, 10, 14},
         7,
         6},
        {"place summary",
         &mainwindow::showPlaceSummary,
         &mainwindow::placeSummaryDoubleClicked,
         5,
         {1, 2, 6},
         1,
         2},
    };
    struct Start {
        std::string_view order;
        bool throughSummary;
    };
    const Start starts[] = {{kOrderAuto, false},
                            {kOrderPlace, false},
                            {kOrderInput, false},
                            {kOrderInput, true},
                            {kOrderAuto, true}};
    for (const auto& view : views) {
        for (const auto& start : starts) {
            startFrom(start.order, start.throughSummary);
            view.show(ws);
            const Table& t = ws.grid(view.table);
            const int lines = ws.count(view.table);
            for (int line = 1; line <= lines; ++line) {
                if (t.emptyAt(25, line)) continue;  // totals and phase lines
                const std::string place = t.cell(view.placeCol, line), symbol = t.cell(view.symbolCol, line);
                const std::string entry = t.cell(25, line);
                for (int col : view.columns) {
                    SCOPED_TRACE(std::string(view.name) + " / " + std::string(start.order) +
                                 (start.throughSummary ? " after a summary" : "") + " / line " +
                                 std::to_string(line) + " column " + std::to_string(col));
                    startFrom(start.order, start.throughSummary);
                    view.show(ws);
                    ASSERT_EQ(t.cell(25, line), entry);
                    ws.releaseCol[view.table] = col;
                    ws.chosenRow[view.table] = line;
                    opened.clear();
                    view.doubleClick(ws);
                    ASSERT_EQ(opened.size(), 1u);
                    EXPECT_EQ(opened[0].place, place);
                    EXPECT_EQ(opened[0].symbol, symbol);
                    EXPECT_EQ(opened[0].entry, entry);
                }
            }
        }
    }
}

}  // namespace
}  // namespace vantrel::testing
