#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Unit1.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::testing {

// A test over the real main window, with `Hooks` (a UiHooks with a `TForm1* form`) as the
// user. The test program makes its QApplication first.
template <class Hooks>
class MainWindowTest : public ::testing::Test {
protected:
    // Makes the main window over its own workspace and the other forms, as the program does.
    void makeWindow() {
        form = std::make_unique<TForm1>(ws);
        hooks.form = form.get();
        ws.setUi(&hooks);
        createForms(ws);
    }

    Workspace ws;
    Hooks hooks;
    std::unique_ptr<TForm1> form;
};

}  // namespace vantrel::testing
