#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::feeder {

// The tables the feeder calculation reads: cable ampacities and their ambient factors, cable
// resistance and reactance, breaker ratings, permitted voltage drops, the drop formulas'
// constants and the transformer series. They come from one data file (data/feedertables.json,
// copied next to the programs), never from literals in the code, so that a table can be
// checked against its printed source and corrected without a rebuild.

// The supply systems the formulas know. Panels are fed single-phase three-wire or
// three-phase three-wire; single-phase two-wire is there for the drop formulas.
enum class System { SinglePhase2W, SinglePhase3W, ThreePhase3W };

enum class CableKind { CV, CVD, CVT, IV };
enum class Laying { Air, Conduit, Rack };

// One conductor size of a cable kind.
struct CableSize {
    std::string name;  // "38" (mm²) or "2.0mm" (a solid wire)
    double area = 0;   // mm², for the simplified drop formula
    bool solid = false;
};

// A table of factors by ambient temperature (°C), ascending.
struct AmbientTable {
    double base = 0;  // the temperature the ampacities are printed for
    std::vector<std::pair<double, double>> rows;
};

struct FeederTables {
    std::string path;  // the file read, for messages

    std::array<double, 3> dropConstant{};  // K of e = K·L·I/(1000·A), by System
    std::array<double, 3> basicFactor{};   // K₁ of e = K₁·I·(R cosθ + X sinθ)·L, by System

    // Permitted drop (%) by the length of the run: up to each bound, then beyond the last.
    std::vector<double> dropUpToMetres;
    std::vector<double> dropInPremises, dropUtilitySupply;  // one more entry than the bounds

    // IV in conduit: sizes, and per size the ampacity by the number of wires counted in one
    // conduit, one column up to each bound and one beyond the last.
    std::vector<int> ivWiresUpTo;
    std::vector<CableSize> ivSizes;
    std::vector<std::vector<double>> ivConduit;
    AmbientTable ivAmbient;

    // CV, CVD, CVT: sizes, ampacities in air and in conduit (0 = not made in that size), by
    // column: CV2c, CV3c, CVD, CVT.
    std::vector<CableSize> cvSizes;
    enum Column { CV2c, CV3c, CVD, CVT, kColumns };
    std::array<std::vector<double>, kColumns> cvAir, cvConduit;
    AmbientTable cvAmbient;
    // Ω/km at 90 °C, for 50 Hz [0] and 60 Hz [1].
    std::array<std::vector<double>, 2> cvResistance, cvReactance;

    std::vector<double> breakerRatings;          // the printed ratings
    std::vector<double> breakerRatingsAbove300;  // default continuation (a setting)
    std::vector<double> transformerKva;          // default series (a setting)
    double transformerImbalanceLimit = 0;        // per cent
    double transformerImbalanceExemptKva = 0;    // a spread up to this is exempt
};

// Reads the tables. Throws FileError naming the file (and what is wrong in it) when it cannot
// be read or a table is missing, has the wrong length or is not ascending.
FeederTables loadFeederTables(const std::string& path);

// The file's name beside the programs.
inline constexpr const char* kFeederTablesFile = "feedertables.json";

// The ampacity (A) of one size as printed, before any correction; none where the table has no
// value. `wires` is the number of IV wires counted in one conduit, or the number of CV cables
// in one conduit (the table holds one cable per conduit only). A CV cable uses its two-core
// column on a single-phase three-wire feeder (one core is the neutral) and its three-core
// column otherwise.
std::optional<double> printedAmpacity(const FeederTables& t, CableKind kind, Laying laying, System system,
                                      std::size_t sizeIndex, int wires);

// The sizes of a cable kind, thinnest first.
const std::vector<CableSize>& sizesOf(const FeederTables& t, CableKind kind);

// The ambient factor: the tabulated factor of the next tabulated temperature at or above
// `ambient` (so a temperature between two rows takes the lower factor). Below the base the
// factor is 1 unless `uplift` (some tables raise the ampacity below their base, others do
// not). None above the table.
std::optional<double> ambientFactor(const AmbientTable& table, double ambient, bool uplift);
const AmbientTable& ambientTableOf(const FeederTables& t, CableKind kind);

// The permitted feeder drop (%) for a run of `metres`.
double permittedDrop(const FeederTables& t, double metres, bool utilitySupply);

}  // namespace vantrel::feeder
