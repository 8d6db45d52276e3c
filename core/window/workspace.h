#pragma once

#include <memory>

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

private:
    std::unique_ptr<registry::FixtureFormModel> ownedFixtureForm_;
    std::unique_ptr<entry::EntryFormModel> ownedEntryForm_;
};

}  // namespace vantrel
