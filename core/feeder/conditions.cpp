/*
 * Stores the feeder design conditions as a JSON file beside the project and reads them back.
 * conditionsJson writes each set field and leaves out every unset optional, so a reload brings
 * back the same unset state and those fields keep taking their defaults. parseConditions checks
 * the format tag and version first, then each field against its Range, and stops with FileError
 * through damaged at the first fault. readConditions wraps the file access and the parse: any
 * failure gives the default conditions plus a message, and a missing file gives the defaults
 * silently. The enum text helpers give the texts that both the file and the tables use.
 */
#include "feeder/conditions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/errors.h"
#include "storage/filewrite.h"

namespace vantrel::feeder {

namespace {

using nlohmann::json;

// The parser refuses any object whose "format" is not this text, and any version above kVersion or
// below 1.
constexpr const char* kFormat = "vantrel-feeder-conditions";
constexpr int kVersion = 1;

// Indexed by int(Laying), in the same order as layingText's texts. The file keeps these ASCII keys
// rather than the display texts.
constexpr const char* kLayingKeys[] = {"air", "conduit", "rack"};

// Every validation failure goes through here, so a parse ends at the first fault; readConditions
// catches the FileError and falls back to the defaults.
[[noreturn]] void damaged(const std::string& what) { throw FileError(what); }

// Refuses non-numbers, NaN and infinities, and values outside the inclusive range. For example,
// loadingLimit 0 against kLoadingLimitRange {1, 1000} fails, and the message quotes the key and
// the raw JSON text.
double number(const json& j, const std::string& key, Range range) {
    if (!j.is_number()) damaged(key + " が数値ではありません");
    const double v = j.get<double>();
    if (!std::isfinite(v) || !range.contains(v)) damaged(key + " の値 " + j.dump() + " が範囲外です");
    return v;
}

// A missing key and an explicit null both mean unset, which matches putOptional leaving unset
// values out of the file.
std::optional<double> optionalNumber(const json& object, const char* key, Range range) {
    if (!object.contains(key) || object[key].is_null()) return std::nullopt;
    return number(object[key], key, range);
}

std::string text(const json& j, const std::string& key) {
    if (!j.is_string()) damaged(key + " が文字列ではありません");
    return j.get<std::string>();
}

// Each element must lie in kRatingRange and be strictly greater than the one before it. [20, 30,
// 30] fails at the third element because 30 is not above 30. An empty array gives an empty series,
// which DesignConditions reads as "use the tables".
std::vector<double> ratings(const json& j, const std::string& key) {
    if (!j.is_array()) damaged(key + " が配列ではありません");
    std::vector<double> out;
    for (const json& v : j) {
        out.push_back(number(v, key, kRatingRange));
        if (out.size() > 1 && !(out.back() > out[out.size() - 2])) damaged(key + " が昇順ではありません");
    }
    return out;
}

template <class T>
void putOptional(json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = *v;
}

}  // namespace

// A load type with no entry of its own gets kDefaultDemandFactor (100 %).
double DesignConditions::demandFactor(const std::string& loadType) const {
    const auto it = demandFactors.find(loadType);
    return it == demandFactors.end() ? kDefaultDemandFactor : it->second;
}

const char* systemText(System system) {
    // Every System value has its own case; the trailing "" is reached only by a value outside the
    // three.
    switch (system) {
        case System::SinglePhase2W:
            return "1φ2W";
        case System::SinglePhase3W:
            return "1φ3W";
        case System::ThreePhase3W:
            return "3φ3W";
    }
    return "";
}

const char* cableText(CableKind kind) {
    // Indexed by int(kind), so the array order must follow CableKind's order; cableFromText finds
    // a kind by comparing against these texts.
    static constexpr const char* kTexts[] = {"CV", "CVD", "CVT", "IV"};
    return kTexts[int(kind)];
}

const char* layingText(Laying laying) {
    static constexpr const char* kTexts[] = {"気中", "配管", "ラック"};
    return kTexts[int(laying)];
}

// Needs an exact byte match with systemText, so a spelling or width variant gives nullopt.
std::optional<System> systemFromText(const std::string& text) {
    for (System s : {System::SinglePhase2W, System::SinglePhase3W, System::ThreePhase3W})
        if (text == systemText(s)) return s;
    return std::nullopt;
}

std::optional<CableKind> cableFromText(const std::string& text) {
    for (CableKind k : {CableKind::CV, CableKind::CVD, CableKind::CVT, CableKind::IV})
        if (text == cableText(k)) return k;
    return std::nullopt;
}

// Looks for each "kva", ignoring case, and takes the run of digits and dots just before it, with
// spaces allowed between. The first run that parses to a positive value wins. For "Tr-1 (1φ3W
// 100kVA)" the run is "100", which gives 100. Lowering changes only ASCII letters, so offsets in
// lower match trName byte for byte.
std::optional<double> statedKva(const std::string& trName) {
    std::string lower = trName;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (std::size_t at = lower.find("kva"); at != std::string::npos; at = lower.find("kva", at + 1)) {
        std::size_t end = at;
        while (end > 0 && lower[end - 1] == ' ') --end;
        std::size_t begin = end;
        while (begin > 0 && ((lower[begin - 1] >= '0' && lower[begin - 1] <= '9') || lower[begin - 1] == '.'))
            --begin;
        // There is no number right before this "kva"; the loop moves on to the next occurrence. A
        // run that stod cannot read, such as a lone ".", is skipped by the catch.
        if (begin == end) continue;
        try {
            const double v = std::stod(trName.substr(begin, end - begin));
            if (v > 0) return v;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// The ".kdt" comparison ignores case ("A.KDT" → "A.feeder.json"). A path of four characters or
// fewer only gets the suffix appended.
std::string conditionsPath(const std::string& projectPath) {
    std::string base = projectPath;
    if (base.size() > 4) {
        std::string ext = base.substr(base.size() - 4);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".kdt") base.resize(base.size() - 4);
    }
    return base + ".feeder.json";
}

// demandFactors, transformers and panels are always written, even when empty. Each rating series
// is written only when it is non-empty, because an absent series means "use the tables" on reload.
std::string conditionsJson(const DesignConditions& c) {
    json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["frequency"] = c.frequency;
    j["ambientUplift"] = c.ambientUplift;
    j["utilitySupply"] = c.utilitySupply;
    j["loadingLimit"] = c.loadingLimit;
    j["demandFactors"] = json::object();
    for (const auto& [type, factor] : c.demandFactors) j["demandFactors"][type] = factor;
    if (!c.breakerRatings.empty()) j["breakerRatings"] = c.breakerRatings;
    if (!c.transformerKva.empty()) j["transformerKva"] = c.transformerKva;
    j["transformers"] = json::array();
    for (const auto& [name, tr] : c.transformers) {
        json t;
        t["name"] = name;
        if (tr.system) t["system"] = systemText(*tr.system);
        putOptional(t, "kva", tr.kva);
        putOptional(t, "volts", tr.volts);
        j["transformers"].push_back(t);
    }
    j["panels"] = json::array();
    for (const auto& [key, p] : c.panels) {
        json o;
        o["tr"] = key.first;
        o["panel"] = key.second;
        putOptional(o, "length", p.length);
        o["cable"] = cableText(p.cable);
        // Written as the ASCII key from kLayingKeys, not the display text; the parser matches
        // against the same keys.
        o["laying"] = kLayingKeys[int(p.laying)];
        putOptional(o, "conduitWires", p.conduitWires);
        putOptional(o, "rackFactor", p.rackFactor);
        putOptional(o, "ambient", p.ambient);
        putOptional(o, "permittedDrop", p.permittedDrop);
        j["panels"].push_back(o);
    }
    // Names are the program's own texts: invalid UTF-8 in them is replaced rather than
    // stopping the save.
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Checks run in this order: JSON syntax, format tag, version, then each field. A field that is
// absent keeps the DesignConditions default.
DesignConditions parseConditions(const std::string& bytes) {
    json j;
    try {
        j = json::parse(bytes);
    } catch (const json::exception& e) {
        damaged(std::string("JSON として読めません（") + e.what() + "）");
    }
    if (!j.is_object() || !j.contains("format") || j["format"] != kFormat)
        damaged("幹線計算の設計条件ではありません");
    if (!j.contains("version") || !j["version"].is_number_integer()) damaged("version がありません");
    // A non-integer version has already been refused above, so get<long long> is exact here.
    if (j["version"].get<long long>() > kVersion)
        damaged("新しい版（" + j["version"].dump() + "）の形式です。このプログラムは版 " +
                std::to_string(kVersion) + " まで読めます");
    if (j["version"].get<long long>() < 1) damaged("version の値が不正です");

    DesignConditions c;
    if (j.contains("frequency")) {
        // The range lets 50 through 60, and the next line keeps only the two exact values. For
        // example, 55 passes the range check and is then refused.
        const double f = number(j["frequency"], "frequency", Range{50, 60});
        if (f != 50 && f != 60) damaged("frequency は 50 か 60 です");
        c.frequency = int(f);
    }
    // Both flags are optional booleans; the conditional expression picks which member receives the
    // value.
    for (const char* key : {"ambientUplift", "utilitySupply"}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_boolean()) damaged(std::string(key) + " が true/false ではありません");
        (std::string(key) == "ambientUplift" ? c.ambientUplift : c.utilitySupply) = j[key].get<bool>();
    }
    if (j.contains("loadingLimit"))
        c.loadingLimit = number(j["loadingLimit"], "loadingLimit", kLoadingLimitRange);
    if (j.contains("demandFactors")) {
        if (!j["demandFactors"].is_object()) damaged("demandFactors がオブジェクトではありません");
        // Each key is a load-type text and each value a percentage from 0 to 100.
        for (const auto& [type, v] : j["demandFactors"].items())
            c.demandFactors[type] = number(v, "demandFactors." + type, kDemandFactorRange);
    }
    if (j.contains("breakerRatings")) c.breakerRatings = ratings(j["breakerRatings"], "breakerRatings");
    if (j.contains("transformerKva")) c.transformerKva = ratings(j["transformerKva"], "transformerKva");
    if (j.contains("transformers")) {
        if (!j["transformers"].is_array()) damaged("transformers が配列ではありません");
        for (const json& t : j["transformers"]) {
            // A name is required; an explicit system must be 1φ3W or 3φ3W, so 1φ2W is refused. A
            // second entry with the same name is refused because emplace reports it was not
            // inserted.
            if (!t.is_object() || !t.contains("name")) damaged("transformers に name のない項目があります");
            TransformerConditions tr;
            const std::string name = text(t["name"], "transformers.name");
            if (t.contains("system") && !t["system"].is_null()) {
                tr.system = systemFromText(text(t["system"], "transformers.system"));
                if (!tr.system || *tr.system == System::SinglePhase2W)
                    damaged("TR「" + shownText(name) + "」の system は 1φ3W か 3φ3W です");
            }
            tr.kva = optionalNumber(t, "kva", kKvaRange);
            tr.volts = optionalNumber(t, "volts", kVoltsRange);
            if (!c.transformers.emplace(name, tr).second)
                damaged("TR「" + shownText(name) + "」が二度あります");
        }
    }
    if (j.contains("panels")) {
        if (!j["panels"].is_array()) damaged("panels が配列ではありません");
        for (const json& o : j["panels"]) {
            if (!o.is_object() || !o.contains("tr") || !o.contains("panel"))
                damaged("panels に tr か panel のない項目があります");
            // Panels are keyed by the (TR name, panel name) pair, and a repeated pair is refused
            // just like a repeated TR.
            const std::pair<std::string, std::string> key{text(o["tr"], "panels.tr"),
                                                          text(o["panel"], "panels.panel")};
            PanelConditions p;
            p.length = optionalNumber(o, "length", kLengthRange);
            if (o.contains("cable")) {
                const auto kind = cableFromText(text(o["cable"], "panels.cable"));
                if (!kind)
                    damaged("盤「" + shownText(key.second) + "」の cable " + o["cable"].dump() +
                            " は使えません");
                p.cable = *kind;
            }
            if (o.contains("laying")) {
                const std::string laying = text(o["laying"], "panels.laying");
                // Matched against the file keys in kLayingKeys. When "laying" is absent, the
                // default Laying::Air stays.
                int found = -1;
                for (int i = 0; i < 3; ++i)
                    if (laying == kLayingKeys[i]) found = i;
                if (found < 0)
                    damaged("盤「" + shownText(key.second) + "」の laying " + o["laying"].dump() +
                            " は使えません");
                p.laying = Laying(found);
            }
            if (const auto wires = optionalNumber(o, "conduitWires", kConduitWiresRange)) {
                // The wire count must be whole: 2.5 is refused, while 3.0 is stored as 3.
                if (*wires != std::floor(*wires)) damaged("conduitWires が整数ではありません");
                p.conduitWires = int(*wires);
            }
            p.rackFactor = optionalNumber(o, "rackFactor", kRackFactorRange);
            p.ambient = optionalNumber(o, "ambient", kAmbientRange);
            p.permittedDrop = optionalNumber(o, "permittedDrop", kPermittedDropRange);
            if (!c.panels.emplace(key, p).second)
                damaged("盤「" + shownText(key.first) + " / " + shownText(key.second) + "」が二度あります");
        }
    }
    return c;
}

// refuse resets the conditions to the defaults, so nothing from a half-read file is kept. A
// missing file (ENOENT) returns the defaults with an empty message.
LoadedConditions readConditions(const std::string& path) {
    LoadedConditions out;
    const auto refuse = [&](const std::string& why) {
        out.conditions = DesignConditions{};
        out.message = "幹線計算の設計条件ファイル「" + shownText(path) + "」を読めません（" + why +
                      "）。既定の条件で計算します。";
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) refuse(systemReason(errno));
        return out;
    }
    // A directory reports EISDIR; any other non-regular file reports kNotRegularFile through
    // systemReason.
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
        refuse(systemReason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile));
        return out;
    }
    // errno is cleared so that the value read after a failed open belongs to the open. ENOENT
    // here, for a file that vanished after stat, still counts as a missing file.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        if (error != ENOENT) refuse(systemReason(error));
        return out;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A read error discards whatever was buffered and reports the errno of the failure.
    if (in.bad()) {
        refuse(systemReason(errno));
        return out;
    }
    try {
        out.conditions = parseConditions(buffer.str());
    } catch (const FileError& e) {
        refuse(e.what());
    }
    return out;
}

// The whole JSON text goes to writeFileAtomically, which handles how the file is written.
void writeConditions(const std::string& path, const DesignConditions& conditions) {
    writeFileAtomically(path, conditionsJson(conditions));
}

}  // namespace vantrel::feeder
