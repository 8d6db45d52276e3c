#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "check/balance.h"
#include "rebalance/rebalance.h"

// The search behind the proposals, on plain numbers: one panel's phase sums and the circuits
// that may move.
namespace vantrel::rebalance {

// A circuit that may move: its total VA and its phase (0 R-S相, 1 S-T相, 2 R-T相).
struct Item {
    double va = 0;
    int phase = 0;
};

struct Problem {
    check::Wiring wiring = check::Wiring::SinglePhase3W;
    check::PhaseLoads loads;  // the whole panel, the items at their phases included
    // In the order ties are broken by: of two answers equally good, the one that moves the
    // earlier items.
    std::vector<Item> items;
    bool exchange = false;  // single-phase three-wire: exchange numbers in R-S/S-T pairs
    // Three-phase three-wire: at least one item must stay on (or go to) R-S相 or S-T相, since
    // the panel counts as three-phase only for its 200 V R-S/S-T loads.
    bool keepOnRsSt = false;
    Mode mode = Mode::Fewest;
    int maxChanges = -1;  // -1: no limit
    // Three-phase three-wire: search nodes before the search stops and states a lower bound.
    // 0: to the end for up to 16 items, else a default of about a second's search.
    long long nodeBudget = 0;
};

struct Solution {
    std::vector<int> to;                     // each item's phase after (its own when not moved)
    std::vector<std::pair<int, int>> pairs;  // exchanges: (R-S item, S-T item)
    int changes = 0;
    check::PhaseLoads after;
    check::Balance balance;  // of `after`
    bool optimal = true;
    std::optional<double> lowerBound;  // per cent, when not optimal
    // Fewest mode, when not optimal: a proven least number of changes for the panel to fit.
    std::optional<int> fewestBound;
};

// The best changes for the mode. A problem already within its limit in Fewest mode gives no
// change.
Solution solve(const Problem& problem);

// The loads after moving items to `to`.
check::PhaseLoads loadsAfter(const Problem& problem, const std::vector<int>& to);

}  // namespace vantrel::rebalance
