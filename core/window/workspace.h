#pragma once

#include <memory>
#include <string>
#include <vector>

#include "feeder/conditions.h"
#include "feeder/tables.h"
#include "state/mainstate.h"

namespace vantrel {

// What the feeder calculation needs beyond the project: its tables, read once at start-up from
// the programs' folder, and the design conditions kept beside the project. A change of the
// conditions is a step of the project's edit history (through Project::attached).
struct FeederWork {
    feeder::FeederTables tables;
    bool tablesLoaded = false;
    std::string tablesMessage;  // why the tables could not be read; the view is off then
    feeder::DesignConditions conditions;
    bool fileExists = false;  // the project's conditions file was read or written
};

class Workspace : public MainState {
public:
    Workspace();
    ~Workspace();

    // Creates the fixture registration form's model (FixtureForm) and the load input form's model
    // (EntryForm), owned here and reached by the rules as `fixtureForm` and `entryForm`.
    registry::FixtureFormModel& makeFixtureForm();
    entry::EntryFormModel& makeEntryForm();

    FeederWork feeders;
    // The project file the user opened or last saved to: what "上書き保存" writes and the window's
    // title names. Empty for a project never saved (the standard registry alone is no project
    // file of the user's).
    std::string projectFile;

private:
    std::unique_ptr<registry::FixtureFormModel> ownedFixtureForm_;
    std::unique_ptr<entry::EntryFormModel> ownedEntryForm_;
};

}  // namespace vantrel
