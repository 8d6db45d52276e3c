#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/balance.h"
#include "model/stringpool.h"

namespace vantrel {
class MainState;
}

namespace vantrel::check {

// What a warning is about, in the order the list shows the warnings of one entry.
enum class Kind {
    Imbalance,        // a panel over its balance limit
    Breaker,          // a circuit that needs a larger breaker
    CircuitMismatch,  // entries of one circuit with different phases or voltages
    PhaseVoltage,     // a phase that does not go with the voltage, or an unknown phase or voltage
    CircuitNumber,    // a circuit number whose digits call for another phase
    UnknownVa,        // total VA "不明" or not a number: counted as 0
    EmptyVa,          // total VA empty (no fixture of its symbol and load type): counted as 0
    LeftOut,          // place, panel or circuit number empty
};

// The text of the list's kind column.
std::string_view kindText(Kind kind);

// One line of the warning list, naming the take-off entry it is about. Texts are string
// pool ids (textOf): a take-off of 100,000 entries can carry as many warnings, most of them
// repeating the same few texts.
struct Warning {
    Kind kind;
    bool overLimit = false;  // a limit is exceeded (imbalance, breaker): the check fails on it
    // Pickup row of the entry when the check ran; a line about a panel or a circuit names
    // its first entry in the take-off as it stood.
    int row = 0;
    CellId entryNo = 0;  // its entry number (column entry_no)
    CellId place = 0, panel = 0, circuit = 0;
    CellId text = 0;     // what is wrong; see describe()
    double amperes = 0;  // a breaker warning: the circuit's current
};

// The warning's text as the list shows it: a breaker warning adds the current ("※30A
// ブレーカー以上が必要です。（25 A）"). Made on demand: a list shows a few lines at a time.
std::string describe(const Warning& warning);

// One panel as the panel load list groups it: one TR ordinal and one panel ordinal.
struct PanelBalance {
    std::string tr, panel;  // names from the TR and panel lists, as the panel load list shows them
    PhaseLoads loads;
    WiringChoice system;  // its system and what decided it; the balance is figured for it
    Balance balance;
    int entries = 0;
    int unknownVa = 0;  // entries whose total VA is "不明" or not a number, counted as 0
};

struct CheckResult {
    std::vector<PanelBalance> panels;  // in the panel load list's order
    // In take-off order: panels as in the panel load list, then circuit number (by the
    // take-off's collation), place ordinal (as a number) and symbol (by the collation); an
    // entry's warnings by kind.
    std::vector<Warning> warnings;
    bool overLimit = false;  // any warning over a limit
};

// Checks the whole take-off (all load types) from the pickup table as it stands. Reads only:
// the take-off order, the tables and every state value stay as they are. Never throws on
// cell contents; what the summaries cannot read becomes a warning.
CheckResult runCheck(const MainState& ws);

// The balance table and the warning list as tab-separated text, each with a header line,
// an empty line between them; every line ends with `lineEnd`.
std::string checkText(const CheckResult& result, std::string_view lineEnd);
// The header and the given warnings only (indices into result.warnings).
std::string warningText(const CheckResult& result, const std::vector<int>& indices, std::string_view lineEnd);

}  // namespace vantrel::check
