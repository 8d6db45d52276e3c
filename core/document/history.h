#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/project.h"

namespace vantrel {

// The edit history of a project: undo and redo of every command that changed it.
//
// The history keeps a copy of the project as it stands at the current place in the history
// (the base) and, per step, only what the step changed: the cells that differ, or, where rows
// came or went, the rows between the unchanged start and the unchanged end of the table, plus
// counters, row counts, pick lists and the attached document when they changed. sync() compares the project
// with the base and records the difference as a step named by Project::markChanged().
//
// The take-off is compared in input order (by entry number, used rows before spare ones), not
// in the order a view put it in: ordering for a view is no change, and undoing brings the
// data back whatever order the rows stand in. Undo and redo leave the take-off in input
// order; the caller shows the current view again. Column 0 of the take-off, the number a view
// writes for the order shown, is not compared.
//
// A change that no command named (a view closing the gaps of the entry numbers, which every
// save does too) is kept as a silent step: it is undone and redone together with the named
// step before it and never changes whether the project counts as modified.
class History {
public:
    // Records what changed since the last call: one step, named by the change the project
    // was marked with, or a silent step. After the project was read, the history starts
    // again; after it was saved, that place in the history is the saved state.
    void sync(Project& doc);

    bool canUndo() const;
    bool canRedo() const;
    // The name of the step undo or redo would take back or do again; "" when none.
    std::string undoName() const;
    std::string redoName() const;
    // Take back the last step / do the next one again. The project's `modified` follows: it
    // is false exactly at the place last saved or read. Call sync() first.
    void undo(Project& doc);
    void redo(Project& doc);

    // Forgets every step; the project as it is becomes the base.
    void clear(const Project& doc);

    // Bytes held by the steps, and by the base copy.
    std::size_t stepBytes() const;
    std::size_t baseBytes() const;
    std::size_t stepCount() const { return steps_.size(); }

    // One table's rows in the compared order, row 0 first, without trailing empty rows.
    struct Rows {
        int cols = 0;
        std::vector<CellId> ids;
        int count() const { return cols ? int(ids.size() / std::size_t(cols)) : 0; }
    };

    // What a step changed in one table.
    struct TableChange {
        struct Cell {
            int row, col;
            CellId before, after;
        };
        std::vector<Cell> cells;  // when no row came or went
        int at = -1;              // else: rows from `at` were replaced
        Rows removed, added;
        int rowCountBefore = 0, rowCountAfter = 0;
        bool empty() const { return cells.empty() && at < 0 && rowCountBefore == rowCountAfter; }
        std::size_t bytes() const;
    };

private:
    using Lists = std::array<std::vector<std::string>, 4>;
    struct Step {
        std::string name;  // "" for a silent step
        TableChange registry, takeoff;
        int countsBefore[2] = {}, countsAfter[2] = {};
        std::optional<Lists> listsBefore, listsAfter;
        std::optional<std::string> attachedBefore, attachedAfter;
    };
    struct Base {
        Rows registry, takeoff;
        int rowCounts[2] = {};
        int counts[2] = {};
        Lists lists;
        std::string attached;
        // The tables' versions when the base last matched them: a table still at its version
        // is not compared again.
        std::uint64_t versions[2] = {};
    };

    void takeBase(const Project& doc);
    void apply(Project& doc, const Step& s, bool forward);
    // Named steps in steps_[0, end).
    int namedBefore(std::size_t end) const;
    void followSaved(Project& doc) const;
    void toInputOrder(Project& doc);
    void inInputOrder();
    // The base now matches the project's tables as they stand.
    void matched(const Project& doc);

    std::vector<Step> steps_;
    std::size_t at_ = 0;  // steps_[0, at_) are done
    // The saved or read state, as the number of named steps done; -1 when no longer reachable.
    int savedNamed_ = 0;
    Base base_;
    bool started_ = false;
    unsigned opened_ = 0, saved_ = 0;
    // The take-off's row order that puts it into input order, from the last sync.
    std::vector<int> takeoffOrder_;
};

}  // namespace vantrel
