#pragma once

// Two revisions of a project side by side: which take-off entries were added, removed or
// changed, which fixtures of the registry, how each line of the load-type summary and each
// panel of the panel load list moved. This module decides how entries, fixtures, summary
// lines and panels are paired; every figure comes from the summary steps themselves, run on
// copies of the two revisions, so a comparison never disagrees with the views. Showing,
// colouring, printing and saving the result is left to the callers.
//
// Pairing of take-off entries, in rounds; each round pairs only entries no earlier round
// paired, and walks the older revision in entry-number order (ties by row):
//   1. the same entry number and the same content (every compared column equal);
//   2. the same content under another number, the k-th such entry of the older revision
//      with the k-th of the newer: entries renumbered when a view closed up the numbers;
//   3. by likeness, within the stretch between the pairs of rounds 1-2 around the older
//      entry (a newer entry numbered after the partner of the pair before it and before the
//      partner of the pair after it), and only recognisably the same entry: the same symbol,
//      or the same place, panel and circuit number. Best first: most equal columns of those
//      typed in (the fixture's fields, amounts and total VA follow from them and do not
//      count), then the nearest entry number (shifted as the pair before it moved, so the
//      same entry number where the numbers were not closed up), then most equal of place,
//      panel, circuit number, symbol and division, then the older, then the newer number.
//      Each older entry weighs its few nearest candidates of each kind.
// An older entry left over is removed (削除), a newer one added (追加); a pair whose compared
// columns differ is changed (変更). Renumbering alone is no change.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/stringpool.h"

namespace vantrel {
class MainState;
class Project;
}  // namespace vantrel

namespace vantrel::compare {

enum class Kind { Unchanged, Added, Removed, Changed };

// "追加", "削除", "変更", "" for Unchanged.
std::string_view kindText(Kind kind);

// The take-off columns an entry is compared on: everything the user enters or sees, not the
// row and entry numbers, the list positions, the registry number or the spare columns.
const std::vector<int>& comparedColumns();
// The registry columns a fixture is compared on (paired by symbol and load type).
const std::vector<int>& comparedFixtureColumns();

// One differing cell: the column and its texts (string pool ids) in the older and the newer
// revision.
struct CellChange {
    int column;
    CellId before, after;
};

// An entry that is not the same in both revisions. Rows are take-off rows of the
// comparison's own copies (Comparison::older/newer), 0 on the side the entry is missing from.
struct EntryChange {
    Kind kind = Kind::Changed;
    int oldRow = 0, newRow = 0;
    long long oldNo = 0, newNo = 0;  // entry numbers
    std::vector<CellChange> cells;   // Changed: the compared columns that differ
    bool moved = false;              // Changed: its TR, panel or circuit number differs
};

// A fixture of the registry that is not the same in both; rows are registry rows.
struct FixtureChange {
    Kind kind = Kind::Changed;
    int oldRow = 0, newRow = 0;
    std::vector<CellChange> cells;
};

// A figure in both revisions.
struct Figure {
    double before = 0, after = 0;
    double difference() const { return after - before; }
    bool changed() const { return before != after; }
};

// A line of the load-type summary (all load types, all divisions), paired by symbol and
// fixture name.
struct BoqLine {
    Kind kind = Kind::Unchanged;
    std::string symbol, fixtureName, modelNo;
    Figure quantity, totalVa, amount, compressedAmount;
};

struct BoqDiff {
    std::vector<BoqLine> lines;                // every line: the newer revision's order, then removed lines
    Figure totalVa, amount, compressedAmount;  // the totals line
    bool changed() const;
};

// A panel of the panel load list (all load types), paired by TR and panel name; an older
// panel that only the newer revision lacks is paired with a newer one that only the older
// lacks when the entries they hold are the same (a renamed panel).
struct PanelDiff {
    Kind kind = Kind::Unchanged;
    std::string tr, panel;        // the newer names (the older when removed)
    std::string oldTr, oldPanel;  // the older names (the newer when added)
    Figure total, rs, st, rt, uvw;
    // The phase balance (設備不平衡率) in per cent and its limit, as the design check figures
    // them; none on the side the panel is missing from or where the total is 0.
    std::optional<double> percentBefore, percentAfter;
    double limitBefore = 0, limitAfter = 0;
    bool overBefore = false, overAfter = false;
    bool renamed() const { return tr != oldTr || panel != oldPanel; }
    // Over its limit in one revision and within it in the other.
    bool crossesLimit() const { return overBefore != overAfter; }
};

// A comparison and the two revisions it was made from. The revisions are copies the
// comparison owns: the rows of the changes refer to their tables.
struct Comparison {
    std::unique_ptr<MainState> older, newer;
    std::string olderName, newerName;  // file names, for messages and captions
    std::vector<EntryChange> entries;  // in the newer revision's entry order, removed entries
                                       // where they stood
    std::vector<FixtureChange> fixtures;
    BoqDiff boq;
    std::vector<PanelDiff> panels;  // panels that cross a limit first, then in list order

    Comparison();
    ~Comparison();
    Comparison(Comparison&&) noexcept;
    Comparison& operator=(Comparison&&) noexcept;

    bool entriesChanged() const { return !entries.empty(); }
    bool registryChanged() const { return !fixtures.empty(); }
    bool panelsChanged() const;
    bool same() const {
        return !entriesChanged() && !registryChanged() && !boq.changed() && !panelsChanged();
    }
};

// Reads a project file into a state of its own, as the file reader does (the registry
// numbers, division items and list positions brought in line), never touching an open
// project. Throws FileError naming the file (and the line) when it cannot be read.
std::unique_ptr<MainState> readRevision(const std::string& path);
// A copy of a project (the open one) to compare; the project itself is only read.
std::unique_ptr<MainState> copyRevision(const Project& doc);

// Compares two revisions. Runs the load-type summary, the panel load list and the design
// check on each (which reorders their take-offs and fills their work tables), then pairs.
// A cell the summaries cannot read throws ConversionError, prefixed by the revision's name.
Comparison compareRevisions(std::unique_ptr<MainState> older, std::unique_ptr<MainState> newer);

// The open project (the newer revision) against a file (the older).
Comparison compareWithFile(const Project& open, const std::string& olderPath);

// What a text output holds.
enum class Part { Entries, Registry, Boq, Panels };

// A part as tab-separated text: a header line, then one line per difference; every line
// ends with `lineEnd`.
std::string partText(const Comparison& c, Part part, std::string_view lineEnd);
// The changed columns of an entry or fixture as one text ("数 量: 6 → 8、盤名称: L-1 → L-2").
std::string changeText(const std::vector<CellChange>& cells, bool registry);
// Whether the part differs.
bool partChanged(const Comparison& c, Part part);

}  // namespace vantrel::compare
