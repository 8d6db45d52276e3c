// The find bar's command: the marked view's table, the found row selected and in sight,
// the count and place of the match, wrap-around, and nothing changed when nothing matches.
#include "window/search.h"

#include <gtest/gtest.h>

#include <string>

#include "model/columns.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;
using mainwindow::FindStep;

namespace {

// A take-off of `rows` entries; every tenth is in the place "倉庫", the rest in "事務室n".
void fill(Workspace& ws, int rows) {
    mainwindow::FormCreate(ws);
    for (int r = 1; r <= rows; ++r) {
        ws.takeoff.setCell(pk::no, r, std::to_string(r));
        ws.takeoff.setCell(pk::place, r, r % 10 == 0 ? "倉庫" : "事務室" + std::to_string(r));
        ws.takeoff.setCell(pk::entry_no, r, std::to_string(r));
    }
    ws.takeoffCount = rows;
    ws.takeoff.setRowCount(rows + 35);
    ws.registryTable.setCell(reg::reg_no, 1, "1");
    ws.registryTable.setCell(reg::fixture_name, 1, "ﾀﾞｳﾝﾗｲﾄ");
    ws.registryCount = 1;
    ws.registryTable.setRowCount(7);
}

TEST(Search, StepsThroughTheMatchesOfTheTakeoffAndWraps) {
    Workspace ws;
    fill(ws, 100);
    ws.marker = Marker::Takeoff;
    struct Case {
        FindStep step;
        int row, position;
    };
    // From row 1: typing finds 10; F3 goes on and wraps from 100 to 10; Shift+F3 wraps back.
    const Case cases[] = {{FindStep::Stay, 10, 1},       {FindStep::Stay, 10, 1},
                          {FindStep::Next, 20, 2},       {FindStep::Previous, 10, 1},
                          {FindStep::Previous, 100, 10}, {FindStep::Next, 10, 1}};
    for (const auto& c : cases) {
        const auto found = mainwindow::findInView(ws, "倉庫", c.step);
        EXPECT_EQ(found.total, 10);
        EXPECT_EQ(found.row, c.row);
        EXPECT_EQ(found.position, c.position);
        // The found row is the one a click would have chosen.
        EXPECT_EQ(ws.look(kPickupTable).currentRow, c.row);
        EXPECT_EQ(ws.highlightRow[kPickupTable], c.row);
        EXPECT_EQ(ws.chosenRow[kPickupTable], c.row);
    }
}

TEST(Search, BringsTheFoundRowIntoSight) {
    Workspace ws;
    fill(ws, 100);
    mainwindow::findInView(ws, "事務室77", FindStep::Stay);
    const TableLook& look = ws.look(kPickupTable);
    const int visible = (ws.tableHeight - 50) / 30;
    EXPECT_LE(look.topRow, 77);
    EXPECT_GT(look.topRow + visible, 77);
}

TEST(Search, NothingFoundLeavesTheSelection) {
    Workspace ws;
    fill(ws, 30);
    mainwindow::findInView(ws, "事務室7", FindStep::Stay);
    const auto found = mainwindow::findInView(ws, "存在しない", FindStep::Next);
    EXPECT_EQ(found.total, 0);
    EXPECT_EQ(found.position, 0);
    EXPECT_EQ(ws.look(kPickupTable).currentRow, 7);
    EXPECT_EQ(ws.chosenRow[kPickupTable], 7);
}

TEST(Search, SearchesTheTableOfTheMarkedView) {
    Workspace ws;
    fill(ws, 30);
    EXPECT_EQ(mainwindow::findInView(ws, "ダウンライト", FindStep::Stay).total, 0);
    ws.marker = Marker::Registry;
    const auto found = mainwindow::findInView(ws, "ダウンライト", FindStep::Stay);
    EXPECT_EQ(found.row, 1);
    EXPECT_EQ(ws.chosenRow[kRegistryTable], 1);
}

}  // namespace
