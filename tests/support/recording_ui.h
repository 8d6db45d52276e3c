#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/workspace.h"

namespace vantrel::testing {

// Stands in for the windows in core tests: records what the core asked and told, answers
// every question with `answer`, and lets a test play the user of a modal form.
class RecordingUi : public UiHooks {
public:
    bool confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void message(const std::string& text) override { messages.push_back(text); }
    void beep() override { ++beeps; }
    void showFixtureForm() override {
        ++fixtureFormShown;
        if (onFixtureForm) onFixtureForm();
    }
    void showEntryForm() override {
        ++entryFormShown;
        if (onEntryForm) onEntryForm();
    }

    bool answer = true;
    std::vector<std::string> questions, messages;
    int beeps = 0, fixtureFormShown = 0, entryFormShown = 0;
    std::function<void()> onFixtureForm, onEntryForm;
};

}  // namespace vantrel::testing
