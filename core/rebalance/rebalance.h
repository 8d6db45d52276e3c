#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "check/balance.h"
#include "model/stringpool.h"

namespace vantrel {
class Project;
class History;
}  // namespace vantrel

// Phase rebalancing (相バランス調整): for a panel over its balance limit, the circuits to move
// to other phases so that it comes within the limit with as few circuits changed as
// possible. The panels, their systems, phase sums and limits are those of the design check
// (check/balance.h); a proposal's figures after the change are the check's own figures for
// the loads it leaves, so the two never disagree.
//
// What moves: a circuit (the entries of one TR, panel and circuit number) moves whole.
//  - Single-phase three-wire: 100 V R-S相 and S-T相 circuits move between R-S and S-T;
//    R-T相 circuits stay.
//  - Three-phase three-wire: 200 V R-S相, S-T相 and R-T相 circuits move among the three;
//    UVW相 circuits stay.
// A circuit whose entries disagree in phase or voltage, whose voltage is not the one that
// moves, or an entry without a circuit number, stays and is named in the proposal.
//
// Numbering: on a single-phase three-wire panel whose circuit numbers all follow the load
// input form's rule (odd R-S相, even S-T相), circuits are not moved alone but exchange their
// numbers in pairs, one R-S相 and one S-T相 circuit, so that the rule still holds; each
// exchange changes two circuits.
//
// How good the answer is:
//  - single-phase three-wire: exact. The loads are scaled to integers (VA, or tenths or
//    hundredths of VA) and a dynamic programme over the reachable differences gives the
//    fewest circuits and, among those, the lowest imbalance. Loads with finer fractions, or
//    a programme beyond its memory budget, fall back to a greedy choice marked not optimal.
//  - three-phase three-wire: a branch and bound search, exact when it completes, which it
//    always does for up to 16 movable circuits. Beyond that it stops after a fixed number of
//    search nodes (the same answer on every run; about a second at most), keeps the best
//    found and states a proven lower bound on the lowest reachable imbalance.
namespace vantrel::rebalance {

enum class Mode {
    Fewest,    // fewest circuits changed that bring the panel within its limit, then lowest imbalance
    Minimize,  // lowest imbalance with at most maxChanges circuits changed, then fewest changes
};

struct Options {
    Mode mode = Mode::Fewest;
    int maxChanges = -1;               // at most this many circuits changed; -1: no limit
    std::optional<std::string> panel;  // only the panels of this name (any TR), whatever their balance
    std::optional<std::string> tr;     // with `panel`: only that panel of the TR of this name
};

// How the circuits are moved.
enum class Method {
    None,            // nothing to change
    PhaseChange,     // phases change, circuit numbers stay
    NumberExchange,  // R-S相 and S-T相 circuits exchange their numbers (and so their phases)
};

// "相の変更", "回路番号の入れ替え", "—".
std::string_view methodText(Method method);

// One circuit changed. Phases are indices into kCircuitTypes (0 R-S相, 1 S-T相, 2 R-T相).
struct Change {
    CellId circuit = 0;     // its circuit number as it stands
    CellId newCircuit = 0;  // its number after the change (the same unless exchanged)
    int from = 0, to = 0;
    double va = 0;    // the circuit's total VA
    int entries = 0;  // its entries
};

enum class Outcome {
    Within,     // already within the limit (only listed when asked for by name)
    Fitted,     // the changes bring it within the limit
    CannotFit,  // no changes allowed bring it within the limit; the proposal is the best reachable
    NoLoad,     // no load, no figure
};

struct Proposal {
    CellId trNo = 0, panelNo = 0;  // the panel's TR and panel ordinals
    std::string tr, panel;         // their names, as the design check shows them
    check::WiringChoice system;
    check::PhaseLoads before, after;
    check::Balance balanceBefore, balanceAfter;
    Method method = Method::None;
    std::vector<Change> changes;    // in circuit number order
    int movable = 0;                // circuits that could move
    std::vector<std::string> held;  // circuits that stay although of a moving phase, and why
    // When exchanging numbers cannot bring the panel within its limit but changing phases
    // alone can: what that would take. For an answer not proven best that fits: the fewest
    // circuits proven necessary.
    std::string note;
    Outcome outcome = Outcome::Within;
    // The answer is proven best for the mode. When not, lowerBound is a proven lower bound on
    // the lowest imbalance (per cent) reachable with the changes allowed.
    bool optimal = true;
    std::optional<double> lowerBound;
    int circuitsChanged() const { return int(changes.size()); }
};

struct Result {
    // The panels over their limit (or the panels asked for by name), in the order of the
    // panel load list.
    std::vector<Proposal> proposals;
    // Every panel is within its limit, or the proposals bring it there.
    bool allWithin = true;
};

// Proposals for the take-off as it stands. Reads only. Throws std::invalid_argument with a
// message naming what is wrong when Options::panel (and tr) names no panel.
Result propose(const Project& doc, const Options& options = {});

// The proposal with only some of its changes (indices into Proposal::changes), as a window
// offers them with a checkbox each: the phase sums and the figure after are worked out again
// with the check's formulas. The two circuits of an exchange go together: choosing either
// keeps both. A proposal cut down is not claimed optimal and has no bound or note.
Proposal withChanges(const Proposal& proposal, const std::vector<int>& chosen);

// The proposal table and the change table as tab-separated text, each with a header line,
// an empty line between them; every line ends with `lineEnd`.
std::string proposalText(const Result& result, std::string_view lineEnd);

// A proposal made before the take-off changed: applying it would not do what it says.
class StaleProposal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of the edit history step: "盤 L-1 の相バランス調整", or for several panels
// "盤 L-1 ほか2面の相バランス調整".
std::string stepName(const std::vector<Proposal>& chosen);

// Changes the take-off as the proposals say and marks the project changed with stepName().
// First checks that every panel still has the loads, and every changed circuit the entries,
// phases and VA the proposal was made from; throws StaleProposal, changing nothing, when not.
// Proposals without changes are skipped.
void applyProposals(Project& doc, const std::vector<Proposal>& chosen);

// The same as one step of the edit history: changes made before are recorded first, then
// the proposals as one step that undo takes back whole.
void applyAsStep(Project& doc, History& history, const std::vector<Proposal>& chosen);

}  // namespace vantrel::rebalance
