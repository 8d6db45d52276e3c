#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/entryformmodel.h"
#include "model/columns.h"
#include "support/recording_ui.h"
#include "window/workspace.h"

namespace vantrel::testing {

// A workspace with its load input form and a small registry.
class EntryTest : public ::testing::Test {
protected:
    EntryTest() {
        ws.setUi(&ui);
        ws.makeEntryForm();
        form().today = [] {
            return std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{1},
                                               std::chrono::day{31}};
        };
        // symbol, name, price, capacity, power factor, compression rate, load type
        addFixture("L1", "蛍光灯", "12000", "40", "90", "60", "照明");
        addFixture("C1", "コンセント", "800", "150", "100", "50", "ｺﾝｾﾝﾄ(FCU,OA以外)");
        addFixture("M1", "ポンプ", "300000", "3700", "85", "70", "動力");
        addFixture("L2", "ダウンライト", "5000", "20", "95", "60", "照明");
    }

    entry::EntryFormModel& form() { return *ws.entryForm; }

    void addFixture(const std::string& symbol, const std::string& name, const std::string& price,
                    const std::string& w, const std::string& f, const std::string& c,
                    const std::string& type) {
        const int r = ++ws.registryCount;
        ws.registryTable.setRow(
            r, {std::to_string(r), symbol, name, "M-" + symbol, "メーカー", price, w, f, c, "", type});
    }

    // A take-off entry written directly: place, panel, circuit, load type, quantity.
    void addEntry(const std::string& place, const std::string& panel, const std::string& circuit,
                  const std::string& type = "照明", const std::string& division = "1階") {
        const int r = ++ws.takeoffCount;
        Table& t = ws.takeoff;
        t.setCell(pk::no, r, std::to_string(r));
        t.setCell(pk::entry_no, r, std::to_string(r));
        t.setCell(pk::division, r, division);
        t.setCell(pk::place, r, place);
        t.setCell(pk::panel_name, r, panel);
        t.setCell(pk::circuit_no, r, circuit);
        t.setCell(pk::load_type, r, type);
        t.setCell(pk::quantity, r, "1");
    }

    // Opens the form for a new entry as "入力" does, and makes it active.
    void openNew() {
        ws.orderCaption = std::string(kOrderInput);
        ws.chosenRow[2] = ws.takeoffCount + 1;
        ASSERT_TRUE(form().prepareOpen());
        form().FormActivate();
    }

    // Fills the fields of a complete entry.
    void fill(const std::string& symbol, const std::string& quantity, const std::string& circuit = "101",
              const std::string& panel = "L-1", const std::string& place = "玄関") {
        form().symbol = symbol;
        form().quantity = quantity;
        form().circuitNo = circuit;
        form().panel = panel;
        form().place = place;
    }

    const std::string& cell(int col, int row) const { return ws.takeoff.cell(col, row); }

    RecordingUi ui;
    Workspace ws;
};

}  // namespace vantrel::testing
