// Double clicks on the summaries that lead back to the load input form.
#include "entry/summaryclicks.h"

#include "entry_fixture.h"

namespace vantrel::testing {
namespace {

TEST_F(EntryTest, PlaceSummaryLineOpensTheEntryBehindIt) {
    addEntry("玄関", "L-1", "1");
    addEntry("廊下", "L-1", "2");
    // The summary was built with the take-off in another order: the entry numbered 2 first.
    ws.StringGrid2.swapRows(1, 2);
    ws.StringGrid2.setCell(pk::no, 1, "1");
    ws.StringGrid2.setCell(pk::no, 2, "2");
    ws.Button4Caption = std::string(kOrderInput);
    ws.Button4Tag = 1;
    ws.sousa = 1;
    ws.StringGrid5.setCell(25, 3, "1");
    ws.ux[5] = 1;
    ws.uy[5] = 3;
    StringGrid5DblClick(ws);
    EXPECT_EQ(ui.form4Shown, 1);
    EXPECT_EQ(form().place, "廊下");
    EXPECT_EQ(form().Label8, "2");
    EXPECT_EQ(ws.ux[2], pk::place);

    // Column 0 and a line that is not a number do nothing, without a message.
    ws.ux[5] = 0;
    StringGrid5DblClick(ws);
    ws.ux[5] = 2;
    ws.StringGrid5.setCell(25, 3, "x");
    StringGrid5DblClick(ws);
    EXPECT_EQ(ui.form4Shown, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EntryTest, CircuitNameColumnOpensTheCircuitNamePanel) {
    addEntry("玄関", "L-1", "1");
    ws.sousa = 3;
    ws.ux[2] = pk::quantity;
    ws.ux[4] = 7;
    ws.uy[4] = 2;
    StringGrid4DblClick(ws);  // not a circuit line
    EXPECT_EQ(ui.form4Shown, 0);
    ws.StringGrid4.setCell(0, 2, "1");
    StringGrid4DblClick(ws);
    EXPECT_EQ(ui.form4Shown, 1);
    EXPECT_EQ(ws.ux[2], pk::quantity);  // the next "入力" opens the entry fields again
    EXPECT_EQ(cell(pk::circuit_name, 1), "玄関 照明");
}

}  // namespace
}  // namespace vantrel::testing
