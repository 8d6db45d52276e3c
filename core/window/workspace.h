#pragma once

#include <memory>
#include <string>

#include "state/mainstate.h"

namespace vantrel {

// The main window (MainWindow) without its widgets: its state (the project, the view state, the
// selection, the work tables) and the modal forms' models its commands open and prepare. The
// windows show it and forward events to the commands that operate on it; the command-line
// front end drives it the same way.
class Workspace : public MainState {
public:
    Workspace();
    ~Workspace();

    // Creates the fixture registration form's model (FixtureForm) and the load input form's model
    // (EntryForm), owned here and reached by the rules as `fixtureForm` and `entryForm`.
    registry::FixtureFormModel& makeFixtureForm();
    entry::EntryFormModel& makeEntryForm();

    // The project file the user opened or last saved to: what "上書き保存" writes and the window's
    // title names. Empty for a project never saved (the standard registry alone is no project
    // file of the user's).
    std::string projectFile;

private:
    std::unique_ptr<registry::FixtureFormModel> ownedFixtureForm_;
    std::unique_ptr<entry::EntryFormModel> ownedEntryForm_;
};

}  // namespace vantrel
