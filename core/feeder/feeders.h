#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/balance.h"
#include "feeder/conditions.h"
#include "feeder/tables.h"
#include "model/stringpool.h"

namespace vantrel {
class MainState;
}

namespace vantrel::feeder {

// The feeder calculation (幹線計算): from the take-off's panels, as the panel load list groups
// them, to each feeder's design current, main breaker, cable and voltage drop, and each
// transformer's loading. It reads the take-off like the design check: nothing is ordered or
// written, so it may run after every command. The conditions it needs beyond the take-off
// come from DesignConditions; what they leave open is a warning, never a guess.

// What a warning is about.
enum class WarningKind {
    Conditions,   // a condition is missing, or a load the feeder's system cannot carry
    Breaker,      // no standard breaker, or one above what the rules allow
    Cable,        // no cable size carries the current (or the table has no value)
    Drop,         // every size that carries the current drops more than permitted
    Transformer,  // over its rating, or single-phase loads out of balance on a three-phase bank
};
std::string_view warningKindText(WarningKind kind);

struct FeederWarning {
    WarningKind kind;
    bool overLimit = false;  // a limit is exceeded: the command-line program exits 3
    // The first entry of the panel (or of the TR) in the take-off as it stood, for a double
    // click; 0 when it has none.
    int row = 0;
    CellId entryNo = 0;
    std::string tr, panel;  // the panel's names, or the TR's name and ""
    std::string text;
};

struct PanelFeeder {
    std::string tr, panel;
    int firstRow = 0;
    CellId firstEntryNo = 0;
    int entries = 0;

    System system = System::SinglePhase3W;  // its TR's
    check::PhaseLoads connected;            // VA by circuit type
    check::PhaseLoads demand;               // VA after the demand factors
    double demandKva = 0;                   // from kW and kvar after the demand factors
    double powerFactor = 1;                 // of the demand, for the basic drop formula

    // Line currents in A: R, S (three-phase) or N (single-phase neutral), T.
    double lineR = 0, lineS = 0, lineT = 0, neutral = 0;
    double design = 0;              // the largest line current
    double motors = 0, others = 0;  // I_M and I_H on that line
    std::string formula;            // how the design current was figured

    // Main breaker: the smallest rating ≥ the design current.
    std::optional<double> breaker;
    std::optional<double> breakerLimit;  // with motors: the largest the rules allow
    std::string breakerRule;             // the limit's terms, with motors
    double requiredCable = 0;            // A the cable must carry
    std::string cableRule;

    // The cable, when a length is given.
    PanelConditions used;  // the conditions with every default filled in
    double ambient = 0, permittedDropPercent = 0;
    int conduitWires = 0;
    double rackFactor = 1;
    std::optional<std::size_t> size;  // index into sizesOf(tables, used.cable)
    std::string sizeName;
    double allowed = 0;     // A after corrections
    std::string decidedBy;  // "許容電流" or "電圧降下"
    double baseVolts = 0;   // the drop is measured against it
    double dropSimplified = 0;
    std::optional<double> dropBasic, dropNeutral;
    double drop = 0;  // the largest of the drops: the one checked
    double permittedDropVolts = 0;

    bool overLimit = false;
};

struct TransformerLoad {
    std::string name;
    int firstRow = 0;
    CellId firstEntryNo = 0;
    int panels = 0;
    System system = System::SinglePhase3W;
    std::string systemBasis;      // "設計条件", "TR名「1φ3W」", "UVW相 2件" …
    std::optional<double> rated;  // kVA
    std::string ratedBasis;       // "設計条件" or "TR名"
    double volts = 0;             // of its feeders' current formula (three-phase)
    double demandKva = 0;
    std::optional<double> loading;  // per cent of the rating
    double loadingLimit = 0;
    std::optional<double> nextRating;  // the next standard kVA ≥ the demand, when over
    check::PhaseLoads connected;
    std::optional<double> imbalance;  // three-phase bank: single-phase loads' imbalance (%)
    bool imbalanceOver = false;
    bool overLimit = false;
};

struct FeederResult {
    std::vector<PanelFeeder> panels;            // in the panel load list's order
    std::vector<TransformerLoad> transformers;  // in the order of the TR ordinals
    std::vector<FeederWarning> warnings;        // by TR: its panels' in order, then its own
    bool overLimit = false;
};

// Load types whose loads count as motors (I_M) for the breaker and cable rules.
bool isMotorLoad(std::string_view loadType);

// Computes every panel and TR of the take-off as it stands. Never throws on cell contents: a
// total VA that is "不明" or empty counts as 0, as in the summaries.
FeederResult computeFeeders(const MainState& ws, const FeederTables& tables,
                            const DesignConditions& conditions);

// The panels, the TRs and the warnings as tab-separated text, each with a header line and an
// empty line between them; every line ends with `lineEnd`.
std::string feederText(const FeederResult& result, const FeederTables& tables, std::string_view lineEnd);

}  // namespace vantrel::feeder
