#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "feeder/tables.h"

namespace vantrel::feeder {

// The design conditions of the feeder calculation: what the take-off does not say (demand
// factors, feeder lengths, cables, transformer ratings). They are kept beside the project in
// a file of their own (conditionsPath), never in the project file, whose bytes this feature
// leaves alone. A field left unset takes the default stated here, or what the TR's name
// states, so a file written once keeps following the tables and names it did not override.

inline constexpr double kDefaultDemandFactor = 100;     // per cent, for every load type
inline constexpr double kDefaultLoadingLimit = 100;     // per cent of a transformer's rating
inline constexpr double kDefaultThreePhaseVolts = 200;  // line to line
inline constexpr double kDefaultRackFactor = 1.0;       // no reduction unless one is entered
inline constexpr int kDefaultFrequency = 50;            // Hz, for the cable reactance

// The values a condition may take, the same for the file and for the view's cells.
struct Range {
    double low, high;
    bool contains(double v) const { return v >= low && v <= high; }
};
inline constexpr Range kDemandFactorRange{0, 100};   // per cent
inline constexpr Range kLoadingLimitRange{1, 1000};  // per cent
inline constexpr Range kKvaRange{0.001, 1e6};
inline constexpr Range kRatingRange{0.001, 1e6};  // a breaker (A) or transformer (kVA) series
inline constexpr Range kVoltsRange{1, 100000};
inline constexpr Range kLengthRange{0.001, 1e6};  // m
inline constexpr Range kConduitWiresRange{1, 1000};
inline constexpr Range kRackFactorRange{0.01, 1};
inline constexpr Range kAmbientRange{-50, 100};         // °C
inline constexpr Range kPermittedDropRange{0.01, 100};  // per cent

struct TransformerConditions {
    std::optional<System> system;  // unset: as the TR's name states, else as its panels show
    std::optional<double> kva;     // unset: as the TR's name states
    std::optional<double> volts;   // three-phase line-to-line voltage; unset: 200 V
    bool operator==(const TransformerConditions&) const = default;
};

struct PanelConditions {
    std::optional<double> length;  // m; unset: no cable and no drop are computed
    CableKind cable = CableKind::CV;
    Laying laying = Laying::Air;
    // IV: wires counted in one conduit (unset: 2 on a single-phase three-wire feeder, whose
    // neutral is not counted, 3 on a three-phase one). CV in conduit: cables in one conduit
    // (unset: 1, the only case the table holds).
    std::optional<int> conduitWires;
    std::optional<double> rackFactor;     // on a rack; unset: kDefaultRackFactor
    std::optional<double> ambient;        // °C; unset: the base of the cable's table
    std::optional<double> permittedDrop;  // per cent; unset: by the length, from the table
    bool operator==(const PanelConditions&) const = default;
};

struct DesignConditions {
    std::map<std::string, double> demandFactors;  // per cent by load type; missing: 100
    int frequency = kDefaultFrequency;
    bool ambientUplift = false;  // take factors above 1 below a table's base temperature
    bool utilitySupply = false;  // low-voltage supply from the utility (no transformer in the premises)
    double loadingLimit = kDefaultLoadingLimit;
    std::vector<double> breakerRatings;  // empty: the tables' ratings with their continuation
    std::vector<double> transformerKva;  // empty: the tables' series
    std::map<std::string, TransformerConditions> transformers;  // by TR name
    // By TR name and panel name.
    std::map<std::pair<std::string, std::string>, PanelConditions> panels;

    double demandFactor(const std::string& loadType) const;
    bool operator==(const DesignConditions&) const = default;
};

// The sidecar file of a project: its name with ".kdt" (any case) replaced, or with the suffix
// added: "sample.kdt" → "sample.feeder.json".
std::string conditionsPath(const std::string& projectPath);

// The conditions as the file holds them (UTF-8 JSON with a format version), and back. Parsing
// throws FileError with what is wrong (not naming any file).
std::string conditionsJson(const DesignConditions& conditions);
DesignConditions parseConditions(const std::string& json);

struct LoadedConditions {
    DesignConditions conditions;
    std::string message;  // empty, or why the file was not taken (the defaults are used)
};

// Reads the sidecar file. A missing file gives the defaults without a message; a damaged one
// (unreadable, not JSON, a field of the wrong kind or out of range, a newer format) gives the
// defaults and a message naming the file. Never a part of a file.
LoadedConditions readConditions(const std::string& path);

// Writes the file through the atomic writer. Throws FileError naming the file.
void writeConditions(const std::string& path, const DesignConditions& conditions);

// Texts of the enums as the file and the tables show them.
const char* systemText(System system);  // "1φ2W", "1φ3W", "3φ3W"
const char* cableText(CableKind kind);  // "CV", "CVD", "CVT", "IV"
const char* layingText(Laying laying);  // "気中", "配管", "ラック"
std::optional<System> systemFromText(const std::string& text);
std::optional<CableKind> cableFromText(const std::string& text);

// The rated kVA a TR's name states ("Tr-1 (1φ3W 100kVA)" → 100), if any.
std::optional<double> statedKva(const std::string& trName);

}  // namespace vantrel::feeder
