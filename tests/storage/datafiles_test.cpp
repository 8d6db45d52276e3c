// The standard registry file and the sample project that ship with the program.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "model/numbers.h"
#include "storage/encoding.h"
#include "storage/projectfile.h"
#include "storage_support.h"
#include "window/views.h"

using namespace vantrel;
using namespace vantrel::testing;

// Loads the shipped registry the way the program does and writes it again, expecting the counts,
// then the CP932 header line, then the whole file unchanged.
TEST(StandardFile, ReadsBackAndIsWrittenAgainByteForByte) {
    const std::string path = sourcePath("data/KIJYUNDATA.qmr");
    const std::string bytes = readBytes(path);
    StartedWorkspace s;
    s.ws.fileName = path;
    mainwindow::loadProject(s.ws);
    EXPECT_EQ(s.ws.registryCount, 26);
    EXPECT_EQ(s.ws.takeoffCount, 0);

    const std::string written = projectFileBytes(s.ws.doc, true);
    const std::string header =
        "No.,記号,器具名称,型番,\" メーカー名\",\"  単価(定価)\",\"  容量(W)\",\"  力 率\",\" 圧縮率\","
        "\"  圧縮単価\",負荷種別,\" \"\r\n";
    EXPECT_EQ(written.substr(0, 8), "32\r\n26\r\n");
    // value() throws if the header has a character CP932 cannot encode, so the test fails instead
    // of comparing against nothing.
    const std::string headerBytes = encodeCp932(header).value();
    EXPECT_EQ(written.substr(8, headerBytes.size()), headerBytes);
    EXPECT_EQ(written, bytes);  // the generator writes exactly what the program's writer writes
}

TEST(StandardFile, HoldsTwentySixPlausibleBaseEntries) {
    const ProjectData d = parseProject(readBytes(sourcePath("data/KIJYUNDATA.qmr")), "KIJYUNDATA.qmr");
    // Row 0 is the header, so 26 entries take 27 rows and the loop runs from 1 to 26.
    ASSERT_EQ(d.registry.size(), 27u);
    std::set<std::string> types, symbols;
    for (int r = 1; r <= 26; ++r) {
        const auto& row = d.registry[r];
        EXPECT_EQ(row[reg::reg_no], std::to_string(r));
        // The stored compressed price must match list price × rate / 100 in floating point,
        // formatted generally; 1234 and 33 give 407.22.
        EXPECT_EQ(row[reg::compressed_price],
                  formatGeneral(toFloat(row[reg::list_price]) * toFloat(row[reg::compression_rate]) / 100))
            << r;
        EXPECT_TRUE(parseInt(row[reg::list_price]) && parseInt(row[reg::compression_rate])) << r;
        EXPECT_GT(toFloat(row[reg::power_factor]), 0) << r;
        EXPECT_EQ(row[reg::filler], " ");
        types.insert(row[reg::load_type]);
        symbols.insert(row[reg::symbol]);
    }
    // Taken over the 26 rows, the load types must be exactly kRegistryLoadTypes: each one used at
    // least once and no other value.
    EXPECT_EQ(types, std::set<std::string>(kRegistryLoadTypes.begin(), kRegistryLoadTypes.end()));
    EXPECT_EQ(symbols.size(), 26u);
    EXPECT_EQ(d.pickupCount, 0);
    EXPECT_FALSE(d.panelList.empty() || d.trList.empty() || d.placeList.empty() || d.divisionList.empty());
}

TEST(SampleProject, EntriesCarryConsistentDerivedColumns) {
    const ProjectData d = parseProject(readBytes(sourcePath("examples/sample.kdt")), "sample.kdt");
    ASSERT_GE(d.pickupCount, 60);
    std::map<std::string, const std::vector<std::string>*> bySymbol;
    // Maps each symbol to its registry row; if a symbol appeared twice, the later row would
    // replace the earlier one.
    for (std::size_t r = 1; r < d.registry.size(); ++r) bySymbol[d.registry[r][reg::symbol]] = &d.registry[r];
    // Searches from the end, so the last matching index wins; a name not in the list gives
    // "missing" and fails the comparison rather than matching a number.
    auto position = [](const std::vector<std::string>& list, const std::string& text) {
        for (int i = int(list.size()) - 1; i >= 0; --i)
            if (list[i] == text) return std::to_string(i);
        return std::string("missing");
    };
    const std::regex date(R"(\d{4}/\d{2}/\d{2})");
    std::set<std::string> loadTypes, divisions, panels, trs;
    std::map<std::string, std::set<std::string>> phasesOfCircuit;
    for (int r = 1; r <= d.pickupCount; ++r) {
        const auto& e = d.pickup[r];
        SCOPED_TRACE("entry " + std::to_string(r));
        EXPECT_EQ(e[pk::no], std::to_string(r));
        EXPECT_EQ(e[pk::entry_no], std::to_string(r));
        ASSERT_TRUE(bySymbol.count(e[pk::symbol]));
        const auto& f = *bySymbol[e[pk::symbol]];
        EXPECT_EQ(e[pk::fixture_name], f[reg::fixture_name]);
        EXPECT_EQ(e[pk::unit_price], f[reg::list_price]);
        EXPECT_EQ(e[pk::capacity_w], f[reg::capacity_w]);
        EXPECT_EQ(e[pk::compression_rate], f[reg::compression_rate]);
        EXPECT_EQ(e[pk::registry_no], f[reg::reg_no]);
        const double q = toFloat(e[pk::quantity]);
        // u is the compressed unit price, and the compressed amount is u × quantity.
        const double u = toFloat(e[pk::unit_price]) * toFloat(e[pk::compression_rate]) / 100;
        EXPECT_EQ(e[pk::compressed_price], formatGeneral(u));
        EXPECT_EQ(e[pk::compressed_amount], formatGeneral(u * q));
        // Total VA is quantity × capacity / power factor × 100, rounded half to even: 2 × 40 / 90
        // × 100 = 88.9, which gives 89.
        EXPECT_EQ(e[pk::total_va], formatGeneral(double(roundHalfEven(q * toFloat(e[pk::capacity_w]) /
                                                                      toFloat(e[pk::power_factor]) * 100))));
        // Each number column must be the position of its name in the matching list.
        EXPECT_EQ(e[pk::tr_no], position(d.trList, e[pk::tr_type]));
        EXPECT_EQ(e[pk::panel_no], position(d.panelList, e[pk::panel_name]));
        EXPECT_EQ(e[pk::place_no], position(d.placeList, e[pk::place]));
        EXPECT_TRUE(std::regex_match(e[pk::order_date], date) &&
                    std::regex_match(e[pk::delivery_date], date));
        // A UVW相 entry must be 動力設備 at 200 V.
        if (e[pk::circuit_type] == "UVW相") {
            EXPECT_EQ(e[pk::load_type], "動力設備");
            EXPECT_EQ(e[pk::voltage], "200");
        }
        loadTypes.insert(e[pk::load_type]);
        divisions.insert(e[pk::division]);
        panels.insert(e[pk::panel_name]);
        trs.insert(e[pk::tr_type]);
        // Collects the circuit types used on each panel and circuit pair; the final check needs at
        // least one circuit with more than one type.
        phasesOfCircuit[e[pk::panel_name] + "/" + e[pk::circuit_no]].insert(e[pk::circuit_type]);
    }
    // The sample must use exactly these seven load types, no more and no fewer.
    EXPECT_EQ(loadTypes, (std::set<std::string>{"照明", "ｺﾝｾﾝﾄ(FCU,OA以外)", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明",
                                                "その他", "動力設備"}));
    EXPECT_GE(divisions.size(), 2u);
    EXPECT_GE(panels.size(), 3u);
    EXPECT_EQ(trs.size(), 2u);
    EXPECT_TRUE(std::any_of(phasesOfCircuit.begin(), phasesOfCircuit.end(),
                            [](const auto& c) { return c.second.size() > 1; }));
}
