#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "mainwindow.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::testing {

// A test over the real main window, with `Hooks` (a UiHooks with a `MainWindow* form`) as the
// user. The test program makes its QApplication first.
template <class Hooks>
class MainWindowTest : public ::testing::Test {
protected:
    // Makes the main window over its own workspace and the other forms, as the program does.
    void makeWindow() {
        form = std::make_unique<MainWindow>(ws);
        hooks.form = form.get();
        ws.setUi(&hooks);
        createForms(ws);
    }

    Workspace ws;
    Hooks hooks;
    std::unique_ptr<MainWindow> form;
};

}  // namespace vantrel::testing
