// Circuit naming on many random entries against a plain transcription of the naming rules
// (circuits by panel name and circuit number, every name written as text), kept here as the reference.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "entry/refresh.h"
#include "model/columns.h"
#include "window/workspace.h"

namespace vantrel::testing {
namespace {

// Clears the names of unmarked rows and fills empty names with the place; then groups rows by
// panel name and circuit number in order of first appearance and, within each group, drops
// repeated names, joins the rest into the first unmarked row and hands that name down with a
// load-type suffix.
void referenceNaming(Table& t, int n) {
    auto marked = [&](int r) { return t.cell(pk::mark, r) == "*"; };
    auto name = [&](int r) -> const std::string& { return t.cell(pk::circuit_name, r); };
    for (int r = 1; r <= n; ++r)
        if (!marked(r)) t.setCell(pk::circuit_name, r, "");
    for (int r = 1; r <= n; ++r)
        if (t.emptyAt(pk::circuit_name, r)) t.setCell(pk::circuit_name, r, t.cell(pk::place, r));
    // Keying on the pair rather than on joined text keeps "L-1" with "12" apart from "L-11" with
    // "2".
    std::map<std::pair<std::string, std::string>, std::vector<int>> groups;
    // Pointers to map values stay valid as later groups are inserted, because std::map insertion
    // does not move existing elements.
    std::vector<const std::vector<int>*> order;
    for (int r = 1; r <= n; ++r) {
        auto [it, added] = groups.try_emplace({t.cell(pk::panel_name, r), t.cell(pk::circuit_no, r)});
        it->second.push_back(r);
        if (added) order.push_back(&it->second);
    }
    for (const auto* rows : order) {
        const auto& g = *rows;
        // Each unmarked row blanks the later rows of its group that carry the same name, so a name
        // is kept only at its first occurrence.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (marked(g[i])) continue;
            const std::string own = name(g[i]);
            for (std::size_t j = i + 1; j < g.size(); ++j)
                if (name(g[j]) == own) t.setCell(pk::circuit_name, g[j], "");
        }
        // The first unmarked row joins every later non-empty name onto its own with "・" and blanks
        // them all, marked rows included.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (marked(g[i])) continue;
            std::string s = name(g[i]);
            for (std::size_t j = i + 1; j < g.size(); ++j) {
                if (!t.emptyAt(pk::circuit_name, g[j])) s += "・" + name(g[j]);
                t.setCell(pk::circuit_name, g[j], "");
            }
            t.setCell(pk::circuit_name, g[i], s);
        }
        // Each unmarked row in turn copies its current name to every later row of the group, then
        // takes that name plus the suffix for its own load type; so later unmarked rows get the
        // passed-down name plus their own suffix.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (marked(g[i])) continue;
            const std::string s = name(g[i]);
            for (std::size_t j = i + 1; j < g.size(); ++j) t.setCell(pk::circuit_name, g[j], s);
            t.setCell(pk::circuit_name, g[i], s + circuitNameSuffix(t.cell(pk::load_type, g[i])));
        }
    }
}

// Circuits whose texts read the same when joined ("L-1"+"12" and "L-11"+"2"), marked rows
// with typed names, empty and " " places, every load type with a suffix and one without; run
// twice, as after edits.
TEST(CircuitNaming, MatchesTheReferenceOnRandomEntries) {
    const char* panels[] = {"L-1", "L-11", "", "P-2"};
    const char* circuits[] = {"1", "2", "12", "", "21"};
    const char* places[] = {"玄関", "廊下", "", " ", "倉庫", "ホール"};
    const char* types[] = {"照明",     "ｺﾝｾﾝﾄ(FCU,OA以外)", "FCUｺﾝｾﾝﾄ", "OA負荷",
                           "非常照明", "動力設備",          "その他",   ""};
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        Workspace ws;
        Table& t = ws.takeoff;
        const int n = 3000;
        // The table gets 21 spare rows beyond the 3000 counted entries.
        t.setRowCount(n + 21);
        ws.takeoffCount = n;
        for (int r = 1; r <= n; ++r) {
            t.setCell(pk::panel_name, r, panels[pick(4)]);
            t.setCell(pk::circuit_no, r, circuits[pick(5)]);
            t.setCell(pk::place, r, places[pick(6)]);
            t.setCell(pk::load_type, r, types[pick(8)]);
            if (pick(10) == 0) {
                t.setCell(pk::mark, r, "*");
                t.setCell(pk::circuit_name, r, pick(2) ? "手入力" : "");
            }
        }
        Table expected = t;
        // The second pass starts from the first pass's output, so naming must give the same result
        // when run again on named rows.
        for (int pass = 0; pass < 2; ++pass) {
            referenceNaming(expected, n);
            mainwindow::nameCircuits(ws);
            // After each pass the production naming and the reference must agree, compared through
            // storedIds.
            ASSERT_EQ(t.storedIds(), expected.storedIds()) << "pass " << pass;
        }
    }
}

}  // namespace
}  // namespace vantrel::testing
