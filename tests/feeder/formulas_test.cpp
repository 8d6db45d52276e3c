// The worked examples of the public sources, through the formulas and the tables, and the
// tables' values against the printed tables.
#include "feeder/formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "check/balance.h"
#include "feeder/conditions.h"
#include "feeder/tables_test.h"
#include "model/errors.h"

namespace vantrel::feeder {
namespace {

using testing::repositoryTables;
using testing::sizeIndex;

// Looks a size up by name through sizeIndex and turns "no value in the table" into -1, so cases
// can expect a missing value as a number.
double ampacity(CableKind kind, Laying laying, System system, const char* size, int wires = 1) {
    return printedAmpacity(repositoryTables(), kind, laying, system, sizeIndex(kind, size), wires)
        .value_or(-1);
}

// The figure is computed only when the example is checked, and its name is printed on failure.
struct Example {
    const char* name;
    std::function<double()> got;
    double want, tolerance;  // the sources round or cut their figures
};

TEST(WorkedExamples, GiveThePublishedFigures) {
    const FeederTables& t = repositoryTables();
    // Turns active power into reactive power at power factor 0.9, about 0.484 kvar per kW. T1 then
    // gives √(560² + 271.2²) ≈ 622 kVA, and the next 100 kVA step above that is 700, or 7 units.
    const double tan09 = std::tan(std::acos(0.9));
    // The P1 lines follow from 6000 VA on R-S and 4000 VA on S-T at 100 V plus 3000 VA on R-T at
    // 200 V. R carries 60 + 15 = 75 A, T carries 40 + 15 = 55 A, and the neutral carries the
    // difference, 75 − 55 = 20 A.
    const std::vector<Example> examples = {
        {"V1 1φ2W 20 m 0.75 mm² 5 A", [&] { return simplifiedDrop(t, System::SinglePhase2W, 20, 5, 0.75); },
         4.7, 0.06},
        {"V2 1φ3W 220 m 70 A 38 mm²", [&] { return simplifiedDrop(t, System::SinglePhase3W, 220, 70, 38); },
         7.2, 0.05},
        {"V2 1φ3W 220 m 70 A 60 mm²", [&] { return simplifiedDrop(t, System::SinglePhase3W, 220, 70, 60); },
         4.6, 0.05},
        {"V2 permitted drop at 220 m (%)", [&] { return permittedDrop(t, 220, false); }, 7, 0},
        {"V3 3φ3W 220 m 225 A CVT 200",
         [&] { return simplifiedDrop(t, System::ThreePhase3W, 220, 225, 200); }, 7.6, 0.05},
        {"V3 limit 210 V × 7 %", [&] { return 210 * permittedDrop(t, 220, false) / 100; }, 14.7, 1e-9},
        {"V4 neutral: 20 A / 10 A over 0.1 Ω",
         [] { return neutralSideDrop(0.1, 20, singlePhaseCurrents(2000, 1000, 0).n); }, 3, 1e-9},
        {"A1 CVD rack ×0.5, 22 mm²",
         [] { return ampacity(CableKind::CVD, Laying::Rack, System::SinglePhase3W, "22") * 0.5; }, 60, 1e-9},
        {"A1 CVD rack ×0.5, 38 mm²",
         [] { return ampacity(CableKind::CVD, Laying::Rack, System::SinglePhase3W, "38") * 0.5; }, 82.5,
         1e-9},
        {"A1 CVD rack ×0.5, 60 mm²",
         [] { return ampacity(CableKind::CVD, Laying::Rack, System::SinglePhase3W, "60") * 0.5; }, 112.5,
         1e-9},
        {"A2 CVT rack ×0.5, 100 mm²",
         [] { return ampacity(CableKind::CVT, Laying::Rack, System::ThreePhase3W, "100") * 0.5; }, 145, 1e-9},
        {"A2 CVT rack ×0.5, 150 mm²",
         [] { return ampacity(CableKind::CVT, Laying::Rack, System::ThreePhase3W, "150") * 0.5; }, 190, 1e-9},
        {"A2 CVT rack ×0.5, 200 mm²",
         [] { return ampacity(CableKind::CVT, Laying::Rack, System::ThreePhase3W, "200") * 0.5; }, 232.5,
         1e-9},
        {"A3 IV 2.0 mm, 5 in a conduit",
         [] { return ampacity(CableKind::IV, Laying::Conduit, System::SinglePhase3W, "2.0mm", 5); }, 19, 0},
        {"B1 breaker limit, I_M 10+10, I_H 15, I_W 49", [] { return motorBreakerLimit(20, 15, 49); }, 75,
         1e-9},
        {"B2 cable current, I_M 8+12, I_H 5", [] { return motorCableCurrent(20, 5); }, 30, 1e-9},
        {"B2 breaker limit at I_W 30", [] { return motorBreakerLimit(20, 5, motorCableCurrent(20, 5)); }, 65,
         1e-9},
        {"T1 800 kW × 70 % at pf 0.9 (kVA)", [&] { return apparentKva(800 * 0.7, 800 * 0.7 * tan09); }, 622,
         0.5},
        {"T1 in 100 kVA units",
         [&] {
             std::vector<double> units;
             for (int k = 1; k <= 10; ++k) units.push_back(100 * k);
             return nextRating(units, apparentKva(560, 560 * tan09)).value_or(0) / 100;
         },
         7, 0},
        {"T2 90 kW + 120 kvar with 70 kW at pf 1", [] { return apparentKva(90 + 70, 120); }, 200, 1e-9},
        {"P1 I_R", [] { return singlePhaseCurrents(6000, 4000, 3000).r; }, 75, 1e-9},
        {"P1 I_T", [] { return singlePhaseCurrents(6000, 4000, 3000).t; }, 55, 1e-9},
        {"P1 I_N", [] { return singlePhaseCurrents(6000, 4000, 3000).n; }, 20, 1e-9},
        {"P1 imbalance (%)",
         [] {
             return check::balanceOf({6000, 4000, 3000, 0}, check::Wiring::SinglePhase3W)
                 .percent.value_or(-1);
         },
         30.8, 0.05},
    };
    // Each source figure is compared within its own tolerance, and the case name is printed on
    // failure.
    for (const Example& e : examples) EXPECT_NEAR(e.got(), e.want, e.tolerance) << e.name;
}

// Motor rules at their switch points, and the three-phase currents the examples leave out.
TEST(Formulas, SwitchAtTheirBounds) {
    EXPECT_DOUBLE_EQ(motorCableCurrent(20, 20), 40);         // I_M = I_H: plain sum
    EXPECT_DOUBLE_EQ(motorCableCurrent(50, 10), 10 + 62.5);  // 50 A still ×1.25
    EXPECT_DOUBLE_EQ(motorCableCurrent(60, 10), 10 + 66);    // above 50 A ×1.1
    EXPECT_DOUBLE_EQ(motorBreakerLimit(20, 5, 20), 50);      // 2.5 × I_W below 3·I_M + I_H
    // Inputs are 2000 VA on R-S, 0 on S-T, 1000 VA on R-T and a three-phase load of 200√3 × 10 VA
    // at 200 V, which adds 10 A to each line. R-S then gives 10 A on R and S, and R-T gives 5 A on
    // R and T.
    const ThreePhaseCurrents c = threePhaseCurrents(2000, 0, 1000, 200 * std::sqrt(3.0) * 10, 200);
    EXPECT_NEAR(c.r, 10 + 15, 1e-9);  // R-S and R-T both load line R
    EXPECT_NEAR(c.s, 10 + 10, 1e-9);
    EXPECT_NEAR(c.t, 10 + 5, 1e-9);
    EXPECT_EQ(nextRating({15, 20, 30}, 20), 20);             // a rating equal to the current is enough
    EXPECT_EQ(nextRating({15, 20, 30}, 20.0000000001), 20);  // a rounding error is not a step up
    EXPECT_EQ(nextRating({15, 20, 30}, 31), std::nullopt);
    // Basic formula at pf 0.8, 50 Hz, CV 60 mm², 150 A, 100 m three-phase: about 1.23 × the
    // simplified figure.
    const FeederTables& t = repositoryTables();
    const double basic = basicDrop(t, System::ThreePhase3W, 100, 150, 0.397, 0.0768, 0.8);
    EXPECT_NEAR(basic, 9.45, 0.01);
    EXPECT_NEAR(simplifiedDrop(t, System::ThreePhase3W, 100, 150, 60), 7.70, 0.01);
}

// Spot values of each table against the printed tables, at the corners and where a column
// changes.
TEST(Tables, MatchThePrintedTables) {
    const FeederTables& t = repositoryTables();
    struct Spot {
        CableKind kind;
        Laying laying;
        System system;
        const char* size;
        int wires;
        double want;  // -1: the table has no value
    };
    // Sizes are given as a diameter ("1.6mm") or as a cross section. For IV in conduit the wire
    // count picks the column, and the pairs 6/7 and 40/41 sit on either side of a column change.
    const std::vector<Spot> spots = {
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "1.6mm", 3, 19},
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "2", 4, 17},
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "14", 6, 49},
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "14", 7, 43},
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "100", 40, 128},
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "100", 41, 116},
        {CableKind::IV, Laying::Conduit, System::SinglePhase3W, "325", 61, 221},
        {CableKind::CV, Laying::Air, System::SinglePhase3W, "2", 1, 28},     // two-core column
        {CableKind::CV, Laying::Air, System::ThreePhase3W, "60", 1, 190},    // three-core column
        {CableKind::CV, Laying::Rack, System::ThreePhase3W, "325", 1, 555},  // the in-air table
        {CableKind::CV, Laying::Conduit, System::SinglePhase3W, "325", 1, 540},
        {CableKind::CV, Laying::Conduit, System::ThreePhase3W, "3.5", 1, 26},
        {CableKind::CV, Laying::Conduit, System::ThreePhase3W, "3.5", 2, -1},  // one cable per conduit only
        {CableKind::CVD, Laying::Air, System::SinglePhase3W, "8", 1, -1},      // not made below 14
        {CableKind::CVD, Laying::Air, System::SinglePhase3W, "14", 1, 91},
        {CableKind::CVT, Laying::Conduit, System::ThreePhase3W, "325", 1, 475},
        {CableKind::CVT, Laying::Air, System::ThreePhase3W, "250", 1, 535},
    };
    // Exact equality holds because the lookup returns table values as stored, and -1 stands for
    // "no value".
    for (const Spot& s : spots)
        EXPECT_EQ(ampacity(s.kind, s.laying, s.system, s.size, s.wires), s.want)
            << cableText(s.kind) << " " << layingText(s.laying) << " " << s.size << " ×" << s.wires;

    // Resistance and reactance are indexed by the first subscript, then by the size index.
    const std::size_t cv38 = sizeIndex(CableKind::CV, "38"), cv150 = sizeIndex(CableKind::CV, "150");
    EXPECT_EQ(t.cvResistance[0][cv38], 0.626);
    EXPECT_EQ(t.cvResistance[1][cv38], 0.627);
    EXPECT_EQ(t.cvReactance[0][cv150], 0.0744);
    EXPECT_EQ(t.cvReactance[1][cv150], 0.0893);
    EXPECT_EQ(t.dropConstant, (std::array<double, 3>{35.6, 17.8, 30.8}));
    EXPECT_EQ(t.breakerRatings.front(), 15);
    EXPECT_EQ(t.breakerRatings.back(), 300);

    struct Factor {
        CableKind kind;
        double ambient;
        bool uplift;
        std::optional<double> want;
    };
    // With uplift, 20 ℃ gives a factor above 1. A temperature between two rows takes the lower
    // factor, and 55 ℃ lies beyond the CV table, which is why the feeder case at 55 ℃ finds no
    // cable.
    const std::vector<Factor> factors = {
        {CableKind::IV, 40, false, 0.82},         {CableKind::IV, 50, false, 0.58},
        {CableKind::IV, 20, true, 1.15},          {CableKind::IV, 20, false, 1.0},
        {CableKind::IV, 42, false, 0.71},  // between rows: the lower factor
        {CableKind::CV, 30, true, 1.10},          {CableKind::CV, 45, false, 0.95},
        {CableKind::CV, 55, false, std::nullopt},
    };
    for (const Factor& f : factors)
        EXPECT_EQ(ambientFactor(ambientTableOf(t, f.kind), f.ambient, f.uplift), f.want)
            << cableText(f.kind) << " " << f.ambient << "℃";

    struct Limit {
        double metres;
        bool utility;
        double want;
    };
    // The permitted drop steps from 3 % at 60 m to 5 % at 61 m and is 6 % at both 200 m and 201 m.
    // With the utility flag set, 120 m gives 4 %.
    for (const Limit& l :
         std::vector<Limit>{{60, false, 3}, {61, false, 5}, {120, true, 4}, {200, false, 6}, {201, true, 6}})
        EXPECT_EQ(permittedDrop(t, l.metres, l.utility), l.want) << l.metres << " m";
}

// A tables file that is not whole is refused with its name and what is wrong, never half used.
TEST(Tables, DamagedFileIsRefusedByName) {
    // The repository's own tables file serves as the good base that each damage is made from.
    const std::string good = [] {
        std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/feedertables.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Replaces the first occurrence in a copy of the good file. The check flags a case whose
    // anchor text is no longer in the file.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Damage {
        std::string bytes, said;
    };
    // The damages are half a file, ratings in descending order, a CVT row one entry short, and a
    // newer version.
    const std::vector<Damage> damages = {
        {good.substr(0, good.size() / 2), "JSON"},
        {replaced("\"breakerRatings\": [15, 20,", "\"breakerRatings\": [20, 15,"), "breakerRatings"},
        {replaced("\"CVT\": [null, null, null, null, 86,", "\"CVT\": [null, null, null, 86,"), "cv.air.CVT"},
        {replaced("\"version\": 1", "\"version\": 2"), "版"},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / "vantrel-feeder-tables-test.json").string();
    // Every damaged file must throw FileError with both the path and the faulty part in its
    // message; a load that returns at all counts as a failure.
    for (const Damage& d : damages) {
        std::ofstream(path, std::ios::binary) << d.bytes;
        try {
            loadFeederTables(path);
            ADD_FAILURE() << "read: " << d.said;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(d.said), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vantrel::feeder
