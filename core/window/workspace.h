#pragma once

#include <memory>
#include <string>
#include <vector>

#include "feeder/conditions.h"
#include "feeder/tables.h"
#include "state/mainstate.h"

namespace vantrel {

// What the feeder calculation needs beyond the project: its tables, read once at start-up from
// the programs' folder, and the design conditions kept beside the project, with their own
// edit history (the conditions are a file of their own, not a part of the project).
struct FeederWork {
    feeder::FeederTables tables;
    bool tablesLoaded = false;
    std::string tablesMessage;  // why the tables could not be read; the view is off then
    feeder::DesignConditions conditions;
    feeder::DesignConditions saved;  // as last read or written
    bool fileExists = false;         // the project's conditions file was read or written
    struct Step {
        std::string name;
        feeder::DesignConditions before, after;
    };
    std::vector<Step> undo, redo;
};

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

    FeederWork feeders;

private:
    std::unique_ptr<registry::FixtureFormModel> ownedFixtureForm_;
    std::unique_ptr<entry::EntryFormModel> ownedEntryForm_;
};

}  // namespace vantrel
