// The design conditions beside the project: the file's round trip, a missing file, damaged
// files, and what a TR's name presets.
#include "feeder/conditions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "feeder/edit.h"
#include "model/errors.h"

namespace vantrel::feeder {
namespace {

namespace fs = std::filesystem;

// Gives each test process its own folder under the system temporary directory, named with the
// process id so that parallel runs of the suite never write to the same files; TearDown removes
// the folder with everything written into it.
class ConditionsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vantrel-feeder-conditions-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Joins a bare file name onto the fixture's folder; the damage test also searches the messages
    // for this full path.
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Sets every kind of field, including the cases a writer could easily drop: a fractional demand
// factor, a transformer with only its name and every value empty, quotes in a transformer name, a
// panel keyed by an empty TR name and a tab inside a panel name.
DesignConditions everythingSet() {
    DesignConditions c;
    c.demandFactors = {{"照明", 70}, {"動力設備", 85.5}};
    c.frequency = 60;
    c.ambientUplift = true;
    c.utilitySupply = true;
    c.loadingLimit = 80;
    c.breakerRatings = {15, 20, 30, 400};
    c.transformerKva = {50, 100, 150};
    c.transformers["Tr-1 (1φ3W 100kVA)"] = {System::SinglePhase3W, 75, std::nullopt};
    c.transformers["動力 \"TR\""] = {System::ThreePhase3W, std::nullopt, 400};
    c.transformers["名前だけ"] = {};
    PanelConditions p;
    p.length = 42.5;
    p.cable = CableKind::CVT;
    p.laying = Laying::Rack;
    p.rackFactor = 0.5;
    p.ambient = 35;
    p.permittedDrop = 2.5;
    c.panels[{"Tr-1 (1φ3W 100kVA)", "L-1"}] = p;
    PanelConditions iv;
    iv.cable = CableKind::IV;
    iv.laying = Laying::Conduit;
    iv.conduitWires = 7;
    c.panels[{"", "盤\t2"}] = iv;
    return c;
}

TEST_F(ConditionsFile, RoundTripKeepsEveryFieldAndWhatWasLeftUnset) {
    const DesignConditions c = everythingSet();
    writeConditions(path("p.feeder.json"), c);
    const LoadedConditions back = readConditions(path("p.feeder.json"));
    EXPECT_EQ(back.message, "");
    // Equality of the whole struct checks every value, and also which optionals came back empty,
    // so an unset field must not be read back as zero.
    EXPECT_TRUE(back.conditions == c);
    // Written again, the file is the same bytes: nothing is lost or reordered.
    std::ifstream in(path("p.feeder.json"), std::ios::binary);
    // Comparing the file on disk with a fresh serialisation of what was read shows that
    // writeConditions and conditionsJson give the same text, and that reading then writing changes
    // no byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), conditionsJson(back.conditions));
    // Defaults survive too.
    writeConditions(path("d.feeder.json"), DesignConditions{});
    EXPECT_TRUE(readConditions(path("d.feeder.json")).conditions == DesignConditions{});
}

TEST_F(ConditionsFile, MissingFileGivesTheDefaultsWithoutAMessage) {
    const LoadedConditions loaded = readConditions(path("none.feeder.json"));
    EXPECT_EQ(loaded.message, "");
    EXPECT_TRUE(loaded.conditions == DesignConditions{});
    // A load type with no entry in demandFactors falls back to kDefaultDemandFactor.
    EXPECT_EQ(loaded.conditions.demandFactor("照明"), kDefaultDemandFactor);
}

// Each damage gives the defaults (never the part before the damage) and a message naming the
// file and what is wrong.
TEST_F(ConditionsFile, DamagedFileGivesTheDefaultsAndNamesTheFile) {
    // A valid opening that ends in a comma and a space, so each case can append one more member
    // and close the object; cutting its last three characters leaves JSON that stops mid-object.
    const std::string head =
        R"({"format": "vantrel-feeder-conditions", "version": 1, "demandFactors": {"照明": 50}, )";
    struct Damage {
        std::string bytes, said;
    };
    // The cases cover truncated, empty and badly encoded JSON, a foreign format, a newer version,
    // out-of-range or wrongly typed panel fields, a panel given twice, an unsupported frequency,
    // ratings not ascending, an unknown system and a demand factor given as a string.
    const std::vector<Damage> damages = {
        {head.substr(0, head.size() - 3), "JSON"},
        {"", "JSON"},
        {"\xEF\xBB\xBF{\"format\": \"vantrel-feeder-conditions\", \"version\": 1, \"x\": \"\xFF\"}", "JSON"},
        {R"({"format": "other", "version": 1})", "設計条件ではありません"},
        {R"({"format": "vantrel-feeder-conditions", "version": 2})", "新しい版"},
        {head + R"("panels": [{"tr": "T", "panel": "L", "length": -3}]})", "length"},
        {head + R"("panels": [{"tr": "T", "panel": "L", "cable": "XLPE"}]})", "XLPE"},
        {head + R"("panels": [{"tr": "T", "panel": "L", "conduitWires": 2.5}]})", "conduitWires"},
        {head + R"("panels": [{"tr": "T", "panel": "L"}, {"tr": "T", "panel": "L"}]})", "二度"},
        {head + R"("frequency": 55})", "frequency"},
        {head + R"("breakerRatings": [30, 20]})", "昇順"},
        {head + R"("transformers": [{"name": "T", "system": "1φ2W"}]})", "system"},
        {R"({"format": "vantrel-feeder-conditions", "version": 1, "demandFactors": {"照明": "80"}})",
         "demandFactors.照明"},
    };
    for (const Damage& d : damages) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read.
        std::ofstream(path("bad.feeder.json"), std::ios::binary) << d.bytes;
        const LoadedConditions loaded = readConditions(path("bad.feeder.json"));
        // Getting the defaults rather than the demand factor of 50 from the valid head shows that
        // nothing read before the damage is kept.
        EXPECT_TRUE(loaded.conditions == DesignConditions{}) << d.bytes;
        EXPECT_NE(loaded.message.find(path("bad.feeder.json")), std::string::npos) << loaded.message;
        EXPECT_NE(loaded.message.find(d.said), std::string::npos) << loaded.message;
        EXPECT_NE(loaded.message.find("既定の条件"), std::string::npos) << loaded.message;
    }
    // A folder where the file should be is no file of conditions either.
    fs::create_directory(path("dir.feeder.json"));
    // A directory in the file's place also yields a message; only the name is looked for here.
    EXPECT_NE(readConditions(path("dir.feeder.json")).message.find("dir.feeder.json"), std::string::npos);
}

// conditionsPath replaces a .kdt extension, matched in any case, and appends the suffix to any
// other name. statedKva takes the number in front of "kVA" in any case, with or without a space:
// 100, 7.5 and 500 here, and nothing when the number or the unit is missing.
TEST(Conditions, FileNameAndWhatATrNameStates) {
    EXPECT_EQ(conditionsPath("/a/b/sample.kdt"), "/a/b/sample.feeder.json");
    EXPECT_EQ(conditionsPath("SAMPLE.KDT"), "SAMPLE.feeder.json");
    EXPECT_EQ(conditionsPath("notes.txt"), "notes.txt.feeder.json");
    const std::vector<std::pair<std::string, std::optional<double>>> names = {
        {"Tr-1 (1φ3W 100kVA)", 100},   {"3φ 7.5 KVA", 7.5},    {"TR-2 (kVA)", std::nullopt},
        {"Tr-3 (3φ3W)", std::nullopt}, {"Tr-4 500kva-2", 500},
    };
    for (const auto& [name, want] : names) EXPECT_EQ(statedKva(name), want) << name;
}

// A cell's text applied to the conditions: a value sets the field, an empty text takes the
// default again (and a panel without any condition left is dropped), anything else is refused
// with the field and the text named and nothing changed.
TEST(ConditionEdits, SetUnsetOrRefuse) {
    DesignConditions c = everythingSet();
    const DesignConditions before = c;
    const std::string tr = "Tr-1 (1φ3W 100kVA)";
    // A successful edit returns a label naming the panel and the field's caption.
    EXPECT_EQ(setPanelField(c, tr, "L-1", PanelField::Length, "30"), "盤「L-1」のこう長(m)");
    EXPECT_EQ(c.panels.at({tr, "L-1"}).length, 30);
    setPanelField(c, tr, "L-1", PanelField::Laying, "配管");
    EXPECT_EQ(c.panels.at({tr, "L-1"}).laying, Laying::Conduit);
    // Setting one field on an unknown panel creates its entry; clearing that only field again
    // drops the whole entry.
    setPanelField(c, tr, "L-9", PanelField::Ambient, "35");
    setPanelField(c, tr, "L-9", PanelField::Ambient, "");
    EXPECT_FALSE(c.panels.contains({tr, "L-9"}));
    // Clearing a field of a transformer that has no value left removes its entry.
    setTransformerField(c, "名前だけ", TransformerField::Kva, "");
    EXPECT_FALSE(c.transformers.contains("名前だけ"));
    EXPECT_EQ(setTransformerField(c, tr, TransformerField::System, "3φ3W"), "TR「" + tr + "」の方式");
    EXPECT_EQ(c.transformers[tr].system, System::ThreePhase3W);
    // Clearing a demand factor removes it, so the default applies again.
    EXPECT_EQ(setDemandFactor(c, "照明", ""), "「照明」の需要率");
    EXPECT_EQ(c.demandFactor("照明"), kDefaultDemandFactor);

    // Each refused edit is paired with a fragment its ConversionError message must contain, such
    // as the quoted text or the accepted choices.
    struct Refused {
        std::function<void(DesignConditions&)> edit;
        const char* said;
    };
    const std::vector<Refused> refused = {
        {[&](DesignConditions& d) { setPanelField(d, tr, "L-1", PanelField::Length, "-5"); },
         "こう長(m) に「-5」"},
        {[&](DesignConditions& d) { setPanelField(d, tr, "L-1", PanelField::Length, "30m"); }, "「30m」"},
        {[&](DesignConditions& d) { setPanelField(d, tr, "L-1", PanelField::Cable, "VVF"); }, "CV, CVD"},
        {[&](DesignConditions& d) { setPanelField(d, tr, "L-1", PanelField::ConduitWires, "2.5"); }, "整数"},
        {[&](DesignConditions& d) { setPanelField(d, tr, "L-1", PanelField::RackFactor, "1.2"); },
         "ラック低減率"},
        {[&](DesignConditions& d) { setTransformerField(d, tr, TransformerField::System, "1φ2W"); },
         "1φ3W か 3φ3W"},
        {[&](DesignConditions& d) { setDemandFactor(d, "照明", "120"); }, "0～100%"},
    };
    // Every edit starts from a fresh copy, so an edit that changed anything before throwing fails
    // the equality check below.
    for (const Refused& r : refused) {
        DesignConditions d = before;
        try {
            r.edit(d);
            // Reached only when the edit did not throw.
            ADD_FAILURE() << "taken: " << r.said;
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(r.said), std::string::npos) << e.what();
        }
        EXPECT_TRUE(d == before) << r.said;
    }
}

}  // namespace
}  // namespace vantrel::feeder
