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
    void showForm2() override {
        ++form2Shown;
        if (onForm2) onForm2();
    }
    void showForm4() override {
        ++form4Shown;
        if (onForm4) onForm4();
    }

    bool answer = true;
    std::vector<std::string> questions, messages;
    int beeps = 0, form2Shown = 0, form4Shown = 0;
    std::function<void()> onForm2, onForm4;
};

}  // namespace vantrel::testing
