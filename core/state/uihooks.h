#pragma once

#include <string>

namespace vantrel {

// The answer to the question asked before unsaved changes would be lost.
enum class UnsavedChoice { Save, Discard, Cancel };

// What the core needs from whoever shows it: questions, messages, the beep and the modal
// forms. The windows implement it; the command-line front end answers every question Yes.
class UiHooks {
public:
    virtual ~UiHooks() = default;
    // A warning dialog with Yes and No; true on Yes.
    virtual bool confirm(const std::string& text) {
        (void)text;
        return true;
    }
    // Before unsaved changes would be lost: 保存 / 保存しない / キャンセル. Whoever offers only Yes
    // and No lets the changes go on Yes.
    virtual UnsavedChoice askUnsaved(const std::string& text) {
        return confirm(text) ? UnsavedChoice::Discard : UnsavedChoice::Cancel;
    }
    // An information or error message box.
    virtual void message(const std::string& text) { (void)text; }
    virtual void beep() {}
    // Shows the fixture registration form (FixtureForm) modally; returns when it is closed.
    virtual void showFixtureForm() {}
    // Shows the load input form (EntryForm) modally; returns when it is closed.
    virtual void showEntryForm() {}
    // The export progress: sheet `done` of `total` written.
    virtual void progress(int done, int total) {
        (void)done;
        (void)total;
    }
    // Within the export: `done` of `total` rows of sheet `sheet` written, told every few
    // thousand rows. Returning false stops the export: the user cancelled it.
    virtual bool exportRows(int sheet, int done, int total) {
        (void)sheet;
        (void)done;
        (void)total;
        return true;
    }
    // Everything the tables changed: the windows refresh their views.
    virtual void tablesChanged() {}
};

}  // namespace vantrel
