/*
 * Builds a deterministic synthetic project in a workspace: a fixed catalog of 36 fixtures fills
 * the registry table, then panel, transformer, division and place lists are sized from the entry
 * count, and take-off rows are written circuit by circuit. Every random choice comes from one
 * mt19937 stream through `below`, so the order of draws fixes the output: adding, removing or
 * reordering a draw changes every later row for the same seed. Each row's registry number, list
 * names and list indices come from the same fixture, panel and place indices, so the cells agree
 * with the lists.
 */
#include "generator.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/numbers.h"

namespace vantrel::bench {

namespace {

// One catalog fixture, copied into the registry and into the take-off cells; price, watts, power
// factor and rate stay integers here and become text only when written.
struct Fixture {
    std::string symbol, name, model, maker, loadType;
    int price, watts, powerFactor, rate;
};

// Cycles the twelve base fixtures three times: k % 12 picks the name and load type, k / 12 + 1 the
// variant. For example, k = 13 gives base 1, symbol "B2", the name with " 2型" appended, model
// VX-1013, price 5000 + 1300 * 13 = 21900, watts 8 + 39 = 47, power factor 85 + 5 = 90 and rate 35
// + 5 = 40. The last two bases (k % 12 of 10 or 11) get 1500 + 250 * k watts instead, and the
// maker is chosen by whether k is a multiple of 3.
std::vector<Fixture> fixtures() {
    static const char* names[] = {"LED埋込ベースライト 40形",
                                  "LEDダウンライト φ100",
                                  "LEDダウンライト φ150",
                                  "LEDブラケット 防湿型",
                                  "誘導灯 B級",
                                  "非常用照明器具",
                                  "2口コンセント",
                                  "FCU用コンセント",
                                  "OAタップ",
                                  "換気扇",
                                  "空調機",
                                  "ポンプ"};
    // Indexed in step with `names`, so both arrays must keep twelve entries in the same order.
    static const char* types[] = {
        "照明",     "照明",   "照明",   "照明", "非常照明", "非常照明", "ｺﾝｾﾝﾄ(FCU,OA以外)",
        "FCUｺﾝｾﾝﾄ", "OA負荷", "その他", "動力", "動力"};
    std::vector<Fixture> out;
    for (int k = 0; k < 36; ++k) {
        const int base = k % 12;
        out.push_back({std::string(1, char('A' + base)) + std::to_string(k / 12 + 1),
                       std::string(names[base]) + (k >= 12 ? " " + std::to_string(k / 12 + 1) + "型" : ""),
                       "VX-" + std::to_string(1000 + k), k % 3 ? "ヤマブキ照明" : "ツバメ電機", types[base],
                       5000 + 1300 * k, base >= 10 ? 1500 + 250 * k : 8 + 3 * k, 85 + k % 3 * 5,
                       35 + k % 4 * 5});
    }
    return out;
}

}  // namespace

void generateProject(Workspace& ws, int entries, unsigned seed, bool shortLists) {
    std::mt19937 rng(seed);
    // A value in [0, n) taken by modulo from the next draw; n must be positive.
    const auto below = [&](int n) { return int(rng() % unsigned(n)); };
    const std::vector<Fixture> fx = fixtures();

    Table& reg = ws.registryTable;
    // Registry rows start at 1 and leave row 0 alone; the table gets six rows beyond the fixtures.
    // The compressed price is price * rate / 100, e.g. 5000 * 35 / 100 = 1750 for the first
    // fixture.
    ws.registryCount = int(fx.size());
    reg.setRowCount(ws.registryCount + 6);
    for (int i = 0; i < int(fx.size()); ++i) {
        const Fixture& f = fx[i];
        reg.setRow(i + 1, {std::to_string(i + 1), f.symbol, f.name, f.model, f.maker, std::to_string(f.price),
                           std::to_string(f.watts), std::to_string(f.powerFactor), std::to_string(f.rate),
                           formatGeneral(f.price * f.rate / 100.0), f.loadType});
    }

    // One panel per 500 entries, at least two: 100,000 entries give 200 panels and 200 / 8 = 25
    // transformers; places are entries / 30 kept within 20..400, so 1,000 entries give 33. With
    // shortLists, panels stay within 2..9, which leaves one transformer, and there are ten places.
    const int panels = shortLists ? std::clamp(entries / 500, 2, 9) : std::max(2, entries / 500);
    const int trs = std::max(1, panels / 8);
    const int divisions = 40;
    const int places = shortLists ? 10 : std::clamp(entries / 30, 20, 400);
    const int firstCircuit = shortLists ? 1001 : 101;
    ws.panelList.clear();
    ws.trList.clear();
    ws.placeList.clear();
    ws.divisionList.clear();
    // Panels whose index is a multiple of 3 get "P-", the rest "L-": indices 0, 1, 2, 3 give
    // "P-1", "L-2", "L-3", "P-4".
    for (int p = 0; p < panels; ++p) ws.panelList.push_back((p % 3 ? "L-" : "P-") + std::to_string(p + 1));
    for (int t = 0; t < trs; ++t) ws.trList.push_back("TR-" + std::to_string(t + 1));
    for (int d = 0; d < divisions; ++d) ws.divisionList.push_back(d == 0 ? "B1F" : std::to_string(d) + "F");
    // Four base place names in turn, each with 100 + p appended, so p = 5 gives "会議室105" and every
    // place name is distinct.
    for (int p = 0; p < places; ++p)
        ws.placeList.push_back(std::string(p % 4 == 0   ? "事務室"
                                           : p % 4 == 1 ? "会議室"
                                           : p % 4 == 2 ? "廊下"
                                                        : "倉庫") +
                               std::to_string(100 + p));

    // Circuits: each belongs to one panel and serves one place; several entries each.
    struct Circuit {
        int panel, place, number, fixture;
        bool threePhase, phaseClash, voltageClash;
    };
    std::vector<int> perPanel(panels, 0);
    // The number is firstCircuit plus a per-panel counter, so numbers are unique within a panel
    // and rise in creation order: a panel's third circuit is 103, or 1003 with shortLists. A
    // circuit is three-phase only when its fixture's load type is "動力", and each clash flag is set
    // with a chance of 2 in 100.
    const auto newCircuit = [&] {
        Circuit c{};
        c.panel = below(panels);
        c.place = below(places);
        c.number = firstCircuit + perPanel[c.panel]++;
        c.fixture = below(int(fx.size()));
        c.threePhase = fx[c.fixture].loadType == "動力";
        c.phaseClash = below(100) < 2;
        c.voltageClash = below(100) < 2;
        return c;
    };

    Table& t = ws.takeoff;
    ws.takeoffCount = entries;
    // Old entries are cleared first; the table then gets 35 rows beyond the entries.
    t.clearRowsFrom(1);
    t.setRowCount(entries + 35);
    // Input order: circuit by circuit, as entering goes room by room.
    static const char* singlePhases[] = {"R-S相", "S-T相", "R-T相"};
    int row = 0;
    // Each circuit takes 2 to 8 entries, capped by those still missing, so exactly `entries` rows
    // are written.
    while (row < entries) {
        const Circuit c = newCircuit();
        const int n = std::min(entries - row, 2 + below(7));
        for (int k = 0; k < n; ++k) {
            const int r = ++row;
            // One entry in four takes any fixture instead of the circuit's, so an entry's load
            // type can differ from its circuit's.
            const int fi = below(4) == 0 ? below(int(fx.size())) : c.fixture;
            const Fixture& f = fx[fi];
            const int qty = 1 + below(12);
            // Single-phase circuits get a phase from number % 3, e.g. circuit 101 gives index 2,
            // "R-T相". A clash changes only the circuit's last entry, to the other kind of phase or
            // to another voltage.
            const char* type = c.threePhase ? "UVW相" : singlePhases[c.number % 3];
            if (c.phaseClash && k == n - 1) type = c.threePhase ? "R-S相" : "UVW相";
            const char* volts = c.threePhase ? "200" : "100";
            if (c.voltageClash && k == n - 1) volts = c.threePhase ? "440" : "200";
            // The division follows the place index modulo 40, so one place always lies in one
            // division; the transformer follows the panel index modulo the transformer count.
            const int division = c.place % divisions;
            const int tr = c.panel % trs;
            // Volt-amperes are qty * watts / power factor * 100 rounded: 3 of a 47 W fixture at 90
            // give 156.67, written as 157.
            const double va = std::nearbyint(qty * double(f.watts) / f.powerFactor * 100);
            const double compressed = f.price * f.rate / 100.0;
            std::vector<std::string> cells(pk::COLUMNS);
            cells[pk::no] = std::to_string(r);
            cells[pk::division] = ws.divisionList[division];
            cells[pk::place] = ws.placeList[c.place];
            cells[pk::circuit_no] = std::to_string(c.number);
            cells[pk::circuit_type] = type;
            // "動力設備" only when both the circuit and this entry's fixture are of the power type;
            // otherwise the fixture's own load type.
            cells[pk::load_type] = c.threePhase && f.loadType == "動力" ? "動力設備" : f.loadType;
            cells[pk::voltage] = volts;
            cells[pk::panel_name] = ws.panelList[c.panel];
            cells[pk::symbol] = f.symbol;
            cells[pk::fixture_name] = f.name;
            cells[pk::model_no] = f.model;
            cells[pk::maker] = f.maker;
            cells[pk::quantity] = std::to_string(qty);
            cells[pk::unit_price] = std::to_string(f.price);
            cells[pk::capacity_w] = std::to_string(f.watts);
            cells[pk::power_factor] = std::to_string(f.powerFactor);
            cells[pk::compression_rate] = std::to_string(f.rate);
            cells[pk::compressed_price] = formatGeneral(compressed);
            cells[pk::compressed_amount] = formatGeneral(compressed * qty);
            cells[pk::total_va] = formatGeneral(va);
            cells[pk::tr_type] = ws.trList[tr];
            // These ordinal cells hold 0-based indices into the transformer, panel and place
            // lists.
            cells[pk::tr_no] = std::to_string(tr);
            cells[pk::panel_no] = std::to_string(c.panel);
            cells[pk::place_no] = std::to_string(c.place);
            // Optional cells stay blank most of the time: the order date in two draws of three,
            // the remote name in four of five, the remarks in nine of ten. The second draw is
            // taken only when the cell is filled, so the number of draws per row varies.
            cells[pk::order_date] = below(3) ? "" : "2026/10/" + std::to_string(1 + below(28));
            // The registry row that holds this entry's fixture, since fixtures sit in rows 1
            // onward in catalog order.
            cells[pk::registry_no] = std::to_string(fi + 1);
            cells[pk::remote_name] = below(5) ? "" : "RC-" + std::to_string(below(20));
            cells[pk::circuit_name] = ws.placeList[c.place] + " " + f.name;
            cells[pk::remarks] = below(10) ? "" : "天井高 3m";
            cells[pk::entry_no] = std::to_string(r);
            t.setRow(r, cells);
        }
    }
    // The symbol list is rebuilt in registry order.
    ws.symbolList.clear();
    for (const Fixture& f : fx) ws.symbolList.push_back(f.symbol);
}

}  // namespace vantrel::bench
