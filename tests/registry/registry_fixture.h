#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/columns.h"
#include "registry/fixtureformmodel.h"
#include "registry/refresh.h"
#include "support/recording_ui.h"
#include "window/workspace.h"

namespace vantrel::regtest {

using ScriptedUi = vantrel::testing::RecordingUi;

// A workspace with the forms' models, a registry and a take-off filled from short rows.
struct RegistryWorkspace {
    Workspace ws;
    ScriptedUi ui;

    RegistryWorkspace() {
        ws.setUi(&ui);
        ws.makeFixtureForm();
    }
    registry::FixtureFormModel& form() { return *ws.fixtureForm; }

    // symbol, name, model, maker, price, capacity, power factor, rate, compressed, load type
    void addFixture(const std::vector<std::string>& cells) {
        const int r = ++ws.registryCount;
        ws.registryTable.setCell(reg::reg_no, r, std::to_string(r));
        for (int c = 0; c < int(cells.size()); ++c) ws.registryTable.setCell(c + 1, r, cells[c]);
    }
    // An entry of `symbol` on circuit `circuit` with `quantity`, carrying the given fixture data.
    int addEntry(const std::string& symbol, const std::string& circuit, const std::string& quantity,
                 const std::string& capacity = "40", const std::string& powerFactor = "90") {
        const int r = ++ws.takeoffCount;
        Table& t = ws.takeoff;
        t.setCell(pk::no, r, std::to_string(r));
        t.setCell(pk::circuit_no, r, circuit);
        t.setCell(pk::symbol, r, symbol);
        t.setCell(pk::quantity, r, quantity);
        t.setCell(pk::capacity_w, r, capacity);
        t.setCell(pk::power_factor, r, powerFactor);
        t.setCell(pk::compressed_amount, r, "21600");
        t.setCell(pk::registry_no, r, "9");
        return r;
    }
    // Opens registry row `row` as a double click would, runs `user` while the form is shown.
    void openRow(int row, std::function<void(registry::FixtureFormModel&)> user) {
        ui.onFixtureForm = [this, user] { user(form()); };
        ws.chosenRow[1] = row;
        mainwindow::registryDoubleClicked(ws);
    }
};

}  // namespace vantrel::regtest
