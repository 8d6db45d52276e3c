#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/table.h"

namespace vantrel {

// What a project file holds: the registry and the take-off with their counters, the four
// pick lists of the load input form, the file name, and whether anything changed since the
// project was read or saved. The commands that change any of it say so with markChanged().
class Project {
public:
    Table registry{12, 50};  // fixtures; row 0 is the header
    Table takeoff{41, 50};   // loads; row 0 is the header
    int registryCount = 0;   // used registry rows 1..registryCount
    int takeoffCount = 0;    // used take-off rows 1..takeoffCount

    std::vector<std::string> panelList;     // "盤名称"
    std::vector<std::string> trList;        // "TR No."
    std::vector<std::string> placeList;     // "場所"
    std::vector<std::string> divisionList;  // "区分"

    std::string fileName;  // the file read last (or to be read)

    // A document kept beside the project file, not in it, whose changes are steps of the
    // project's edit history all the same (the feeder calculation's design conditions, as
    // their file's text). The history compares and restores it as a whole; its owner reads it
    // back after an undo or a redo.
    std::string attached;

    // Anything changed since the last read or save.
    bool modified = false;

    // A command changed the project. `what` names the change for the edit history
    // ("12行目の削除"); the first name given since the last takeChangeName() is kept.
    void markChanged(std::string_view what = {}) {
        modified = true;
        if (changeName_.empty()) changeName_ = std::string(what);
    }
    // The project was just read from its file, or written to one.
    void markOpened() {
        modified = false;
        changeName_.clear();
        ++opened_;
    }
    void markSaved() {
        modified = false;
        ++saved_;
    }

    // For the edit history: the name of the change marked since the last call, and how many
    // times the project was read and written.
    std::string takeChangeName() { return std::exchange(changeName_, std::string()); }
    unsigned openedCount() const { return opened_; }
    unsigned savedCount() const { return saved_; }

private:
    std::string changeName_;
    unsigned opened_ = 0, saved_ = 0;
};

}  // namespace vantrel
