/*
 * Loads the feeder calculation's tables from a JSON file into FeederTables and answers lookups on
 * them. loadFeederTables checks the format tag and the version, then reads each table through
 * Reader. Reader's helpers check presence, type, count, sign and ascending order, and turn any
 * failure into a FileError that names the file and the table's key path. The lookup functions
 * below rely on what the loader checked: ascending bounds and areas, one more value than bounds in
 * each banded row, and 0 where a CV size is not made.
 */
#include "feeder/tables.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/errors.h"

namespace vantrel::feeder {

namespace {

using nlohmann::json;

// Reads one table of the file; what() of a failure names the table.
class Reader {
public:
    explicit Reader(const std::string& path) : path_(path) {}

    // Because it is noreturn, callers can use it like a throw; after a parse error, for example,
    // loadFeederTables never reaches the unset `j`.
    [[noreturn]] void fail(const std::string& what) const {
        throw FileError("幹線計算の表「" + shownText(path_) + "」を読めません: " + what);
    }

    // `where` is the key path so far, such as "dropLimits.", so a missing key is reported with its
    // full path.
    const json& at(const json& j, const char* key, const std::string& where) const {
        if (!j.is_object() || !j.contains(key)) fail(where + key + " がありません");
        return j.at(key);
    }

    double number(const json& j, const std::string& where) const {
        if (!j.is_number()) fail(where + " が数値ではありません");
        return j.get<double>();
    }

    // Numbers, or null where a size is not made (read as 0).
    std::vector<double> numbers(const json& j, const std::string& where, std::size_t size = 0,
                                bool nulls = false) const {
        // A nonzero `size` requires exactly that many values; 0 accepts any count, including none.
        if (!j.is_array()) fail(where + " が配列ではありません");
        if (size && j.size() != size)
            fail(where + " の数が " + std::to_string(j.size()) + " です（" + std::to_string(size) +
                 " のはず）");
        std::vector<double> out;
        for (const json& v : j) {
            if (nulls && v.is_null())
                out.push_back(0);
            else
                out.push_back(number(v, where));
            // The sign check also runs on a null read as 0, which passes, so only a real negative
            // number fails.
            if (out.back() < 0) fail(where + " に負の値があります");
        }
        return out;
    }

    // Requires strict increase and at least one value, so the banded lookups below always have a
    // column to return.
    void ascending(const std::vector<double>& v, const std::string& where) const {
        if (v.empty()) fail(where + " が空です");
        for (std::size_t i = 1; i < v.size(); ++i)
            if (!(v[i] > v[i - 1])) fail(where + " が昇順ではありません");
    }

    AmbientTable ambient(const json& j, const std::string& where) const {
        AmbientTable t;
        t.base = number(at(j, "baseAmbient", where), where + "baseAmbient");
        std::vector<double> temps;
        // Each row is a two-number pair of temperature and factor; the temperatures must ascend,
        // because ambientFactor takes the first row at or above the ambient.
        for (const json& row : at(j, "ambient", where)) {
            const std::vector<double> r = numbers(row, where + "ambient", 2);
            t.rows.emplace_back(r[0], r[1]);
            temps.push_back(r[0]);
        }
        ascending(temps, where + "ambient");
        return t;
    }

    // The array holds the values in the order the three keys are read.
    std::array<double, 3> bySystem(const json& j, const std::string& where) const {
        return {number(at(j, "1φ2W", where), where + "1φ2W"), number(at(j, "1φ3W", where), where + "1φ3W"),
                number(at(j, "3φ3W", where), where + "3φ3W")};
    }

private:
    std::string path_;
};

}  // namespace

FeederTables loadFeederTables(const std::string& path) {
    Reader r(path);
    // Read as binary and parsed whole, so JSON parse errors are reported as FileError rather than
    // escaping as json exceptions.
    std::ifstream in(path, std::ios::binary);
    if (!in) r.fail("ファイルを開けません");
    std::stringstream buffer;
    buffer << in.rdbuf();
    json j;
    try {
        j = json::parse(buffer.str());
    } catch (const json::exception& e) {
        r.fail(std::string("JSON として読めません（") + e.what() + "）");
    }
    if (!j.is_object() || j.value("format", "") != "vantrel-feeder-tables")
        r.fail("幹線計算の表ではありません");
    // Only an integer version of exactly 1 is accepted; a missing or fractional version fails the
    // same way.
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != 1)
        r.fail("この版の表には対応していません");

    FeederTables t;
    t.path = path;
    t.dropConstant = r.bySystem(r.at(j, "dropConstants", ""), "dropConstants.");
    t.basicFactor = r.bySystem(r.at(j, "basicDropFactors", ""), "basicDropFactors.");

    const json& drops = r.at(j, "dropLimits", "");
    t.dropUpToMetres = r.numbers(r.at(drops, "upToMetres", "dropLimits."), "dropLimits.upToMetres");
    r.ascending(t.dropUpToMetres, "dropLimits.upToMetres");
    // There is one more column than bounds, for lengths beyond the last bound. With bounds {60,
    // 120, 200}, each row needs 4 values.
    const std::size_t dropColumns = t.dropUpToMetres.size() + 1;
    t.dropInPremises = r.numbers(r.at(drops, "transformerInPremises", "dropLimits."),
                                 "dropLimits.transformerInPremises", dropColumns);
    t.dropUtilitySupply =
        r.numbers(r.at(drops, "utilitySupply", "dropLimits."), "dropLimits.utilitySupply", dropColumns);

    const json& iv = r.at(j, "iv", "");
    // The bounds are truncated to int before the ascending check, so the check applies to the
    // values that are actually used.
    for (double w : r.numbers(r.at(iv, "conduitWiresUpTo", "iv."), "iv.conduitWiresUpTo"))
        t.ivWiresUpTo.push_back(int(w));
    {
        std::vector<double> bounds(t.ivWiresUpTo.begin(), t.ivWiresUpTo.end());
        r.ascending(bounds, "iv.conduitWiresUpTo");
    }
    std::vector<double> areas;
    for (const json& s : r.at(iv, "sizes", "iv.")) {
        CableSize size;
        const json& name = r.at(s, "size", "iv.sizes.");
        if (!name.is_string()) r.fail("iv.sizes.size が文字列ではありません");
        size.name = name.get<std::string>();
        size.area = r.number(r.at(s, "area", "iv.sizes."), "iv.sizes.area");
        size.solid = s.value("solid", false);
        // Each size carries one ampacity per band of wires in the conduit, one more than the
        // bounds.
        t.ivConduit.push_back(r.numbers(r.at(s, "conduit", "iv.sizes."), "iv.sizes." + size.name + ".conduit",
                                        t.ivWiresUpTo.size() + 1));
        t.ivSizes.push_back(size);
        // Only non-solid sizes are in the area order check, so solid and stranded sizes may
        // interleave by area.
        if (!size.solid) areas.push_back(size.area);
    }
    r.ascending(areas, "iv.sizes");
    t.ivAmbient = r.ambient(iv, "iv.");

    const json& cv = r.at(j, "cv", "");
    const std::vector<double> cvAreas = r.numbers(r.at(cv, "sizes", "cv."), "cv.sizes");
    r.ascending(cvAreas, "cv.sizes");
    for (double a : cvAreas) {
        std::ostringstream name;
        // The name is the area in default stream format, such as "5.5" or "22".
        name << a;
        t.cvSizes.push_back({name.str(), a, false});
    }
    static constexpr const char* kColumnNames[] = {"CV2c", "CV3c", "CVD", "CVT"};
    for (int c = 0; c < FeederTables::kColumns; ++c) {
        // A null marks a size not made in that column and is stored as 0, which printedAmpacity
        // reads as no value.
        t.cvAir[c] = r.numbers(r.at(r.at(cv, "air", "cv."), kColumnNames[c], "cv.air."),
                               std::string("cv.air.") + kColumnNames[c], cvAreas.size(), true);
        t.cvConduit[c] = r.numbers(r.at(r.at(cv, "conduit", "cv."), kColumnNames[c], "cv.conduit."),
                                   std::string("cv.conduit.") + kColumnNames[c], cvAreas.size(), true);
    }
    t.cvAmbient = r.ambient(cv, "cv.");
    static constexpr const char* kHz[] = {"50", "60"};
    for (int f = 0; f < 2; ++f) {
        t.cvResistance[f] = r.numbers(r.at(r.at(cv, "resistance", "cv."), kHz[f], "cv.resistance."),
                                      std::string("cv.resistance.") + kHz[f], cvAreas.size());
        t.cvReactance[f] = r.numbers(r.at(r.at(cv, "reactance", "cv."), kHz[f], "cv.reactance."),
                                     std::string("cv.reactance.") + kHz[f], cvAreas.size());
    }

    // The two breaker series must each be non-empty and ascending, and checking them concatenated
    // also makes every rating above 300 exceed the last of the first series.
    t.breakerRatings = r.numbers(r.at(j, "breakerRatings", ""), "breakerRatings");
    r.ascending(t.breakerRatings, "breakerRatings");
    t.breakerRatingsAbove300 = r.numbers(r.at(j, "breakerRatingsAbove300", ""), "breakerRatingsAbove300");
    std::vector<double> all = t.breakerRatings;
    all.insert(all.end(), t.breakerRatingsAbove300.begin(), t.breakerRatingsAbove300.end());
    r.ascending(all, "breakerRatingsAbove300");
    t.transformerKva = r.numbers(r.at(j, "transformerKva", ""), "transformerKva");
    r.ascending(t.transformerKva, "transformerKva");
    const json& imbalance = r.at(j, "transformerImbalance", "");
    t.transformerImbalanceLimit = r.number(r.at(imbalance, "limitPercent", "transformerImbalance."),
                                           "transformerImbalance.limitPercent");
    t.transformerImbalanceExemptKva = r.number(r.at(imbalance, "exemptSpreadKva", "transformerImbalance."),
                                               "transformerImbalance.exemptSpreadKva");
    return t;
}

const std::vector<CableSize>& sizesOf(const FeederTables& t, CableKind kind) {
    // Every kind other than IV uses the CV tables, so CVD and the CVT column share the CV sizes.
    return kind == CableKind::IV ? t.ivSizes : t.cvSizes;
}

const AmbientTable& ambientTableOf(const FeederTables& t, CableKind kind) {
    return kind == CableKind::IV ? t.ivAmbient : t.cvAmbient;
}

std::optional<double> printedAmpacity(const FeederTables& t, CableKind kind, Laying laying, System system,
                                      std::size_t sizeIndex, int wires) {
    if (wires < 1) return std::nullopt;
    if (kind == CableKind::IV) {
        if (sizeIndex >= t.ivConduit.size()) return std::nullopt;
        std::size_t band = 0;
        while (band < t.ivWiresUpTo.size() && wires > t.ivWiresUpTo[band]) ++band;
        return t.ivConduit[sizeIndex][band];
    }
    if (sizeIndex >= t.cvSizes.size()) return std::nullopt;
    // For CV kinds in conduit, only a single cable has a value.
    if (laying == Laying::Conduit && wires != 1) return std::nullopt;
    int column = FeederTables::CVT;
    if (kind == CableKind::CV)
        column = system == System::ThreePhase3W ? FeederTables::CV3c : FeederTables::CV2c;
    else if (kind == CableKind::CVD)
        column = FeederTables::CVD;
    const auto& table = laying == Laying::Conduit ? t.cvConduit : t.cvAir;
    const double v = table[std::size_t(column)][sizeIndex];
    // A stored 0 (a null in the file) means the size is not made in this column.
    if (v <= 0) return std::nullopt;
    return v;
}

std::optional<double> ambientFactor(const AmbientTable& table, double ambient, bool uplift) {
    // Without uplift, temperatures at or below the base keep the full rating and no factor can
    // exceed 1. With uplift, the row's factor is returned as it stands.
    if (!uplift && ambient <= table.base) return 1.0;
    for (const auto& [temp, factor] : table.rows)
        if (temp >= ambient) return uplift ? factor : std::min(factor, 1.0);
    return std::nullopt;
}

double permittedDrop(const FeederTables& t, double metres, bool utilitySupply) {
    const std::vector<double>& column = utilitySupply ? t.dropUtilitySupply : t.dropInPremises;
    std::size_t i = 0;
    while (i < t.dropUpToMetres.size() && metres > t.dropUpToMetres[i]) ++i;
    return column[i];
}

}  // namespace vantrel::feeder
