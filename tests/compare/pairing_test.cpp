// Pairing the entries of two revisions: a table of small edits and what the comparison
// makes of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "compare/revisions.h"

namespace vantrel::compare {
namespace {

using testing::Entry;

// Entries 5 and 6 are the same line twice.
const std::vector<Entry> kBase = {
    {1, "事務室", "L-1", "101", "A1", 2}, {2, "事務室", "L-1", "102", "B1", 3},
    {3, "会議室", "L-1", "101", "A1", 1}, {4, "会議室", "L-2", "201", "A2", 2},
    {5, "廊下", "L-2", "202", "A2", 2},   {6, "廊下", "L-2", "202", "A2", 2},
};

// Gives each entry its position in the list, counted from 1, as its number, the way a revision
// looks after its numbers are closed up: erasing index 2 of the six base entries and renumbering
// turns entries 4, 5 and 6 into 3, 4 and 5.
void renumber(std::vector<Entry>& e) {
    for (std::size_t k = 0; k < e.size(); ++k) e[k].no = (long long)k + 1;
}

// One row of the edit table: an edit applied to a fresh copy of kBase, and the report the
// comparison must give for kBase against that copy.
struct Case {
    const char* what;
    std::function<void(std::vector<Entry>&)> edit;  // turns the older revision into the newer
    std::vector<std::string> expected;              // testing::describe of each change, in order
    bool moved = false;                             // the changed entries are moved ones
};

// Entry 2 going from 3 to 5 units: the compressed amount follows at 500 a unit (1500 → 2500) and
// the total VA at 100 a unit (300 → 500), the rates fillRevision writes.
const std::string kQuantity3to5 = "数 量: 3 → 5、圧縮金額: 1500 → 2500、合計容量(VA): 300 → 500";

// Each case edits its own copy of kBase, made in TableOfEdits, so no case sees another's edit.
const std::vector<Case> kCases = {
    {"identical", [](auto&) {}, {}},
    {"every entry removed",
     [](auto& e) { e.clear(); },
     {"削除 1→", "削除 2→", "削除 3→", "削除 4→", "削除 5→", "削除 6→"}},
    {"quantity changed", [](auto& e) { e[1].quantity = 5; }, {"変更 2→2 " + kQuantity3to5}},
    {"symbol swapped",
     [](auto& e) { e[2].symbol = "C1"; },
     {"変更 3→3 記号: A1 → C1、器具名称: 器具A1 → 器具C1"}},
    {"moved to another panel", [](auto& e) { e[1].panel = "L-3"; }, {"変更 2→2 盤名称: L-1 → L-3"}, true},
    {"remarks typed where there were none",
     [](auto& e) { e[0].remarks = "調光"; },
     {"変更 1→1 備　考: （空） → 調光"}},
    {"removed, numbers closed up",
     [](auto& e) {
         // Index 2 is entry 3; after renumbering, old entries 4 to 6 carry 3 to 5, yet only entry
         // 3 may be reported, so pairing cannot go by number alone.
         e.erase(e.begin() + 2);
         renumber(e);
     },
     {"削除 3→"}},
    {"removed, numbers kept", [](auto& e) { e.erase(e.begin() + 2); }, {"削除 3→"}},
    {"added at the end",
     [](auto& e) {
         // No base entry has symbol C1 or panel L-3, so this line can only be reported as added,
         // numbered 7 after the last.
         e.push_back({7, "倉庫", "L-3", "301", "C1"});
     },
     {"追加 →7"}},
    {"inserted in the middle, numbers closed up",
     [](auto& e) {
         // The new line takes number 3 and old entries 3 to 6 become 4 to 7; each must still pair
         // with itself, leaving one addition.
         e.insert(e.begin() + 2, {0, "倉庫", "L-3", "301", "C1"});
         renumber(e);
     },
     {"追加 →3"}},
    {"every number moved on",
     [](auto& e) {
         // Numbers all shift by 100 and nothing else changes: the expected report is empty, so
         // entry numbers alone are never reported as a change.
         for (Entry& x : e) x.no += 100;
     },
     {}},
    {"rows saved in another order", [](auto& e) { std::reverse(e.begin(), e.end()); }, {}},
    {"one of two equal lines removed, numbers kept", [](auto& e) { e.erase(e.begin() + 4); }, {"削除 5→"}},
    // Equal lines cannot be told apart: the later one goes.
    {"one of two equal lines removed, numbers closed up",
     [](auto& e) {
         e.erase(e.begin() + 4);
         renumber(e);
     },
     {"削除 6→"}},
    {"the second of two equal lines changed",
     [](auto& e) { e[5].quantity = 3; },
     {"変更 6→6 数 量: 2 → 3、圧縮金額: 1000 → 1500、合計容量(VA): 200 → 300"}},
    {"the first of two equal lines changed",
     [](auto& e) { e[4].quantity = 3; },
     {"変更 5→5 数 量: 2 → 3、圧縮金額: 1000 → 1500、合計容量(VA): 200 → 300"}},
    {"the first removed and a later one changed, numbers closed up",
     [](auto& e) {
         // The erase comes before the edit, so index 2 names old entry 4; the report pairs its old
         // number 4 with its new number 3.
         e.erase(e.begin());
         renumber(e);
         e[2].quantity = 5;  // entry 4, now 3
     },
     {"削除 1→", "変更 4→3 数 量: 2 → 5、圧縮金額: 1000 → 2500、合計容量(VA): 200 → 500"}},
    {"moved to another panel and circuit, numbers closed up",
     [](auto& e) {
         // Entry 2 changes its panel and circuit before entry 1 is erased; after renumbering it is
         // entry 1, reported as 2→1 and flagged as moved.
         e[1].panel = "L-3";
         e[1].circuit = "301";
         e.erase(e.begin());
         renumber(e);
     },
     {"削除 1→", "変更 2→1 回路番号: 102 → 301、盤名称: L-1 → L-3"},
     true},
    {"replaced by another line of the same symbol in its place",
     [](auto& e) {
         // Same symbol B1 at the same position: every other field differs, yet it is reported as
         // one changed, moved entry rather than a removal and an addition.
         e.erase(e.begin() + 1);
         e.insert(e.begin() + 1, {0, "倉庫", "L-3", "301", "B1", 1});
         renumber(e);
     },
     {"変更 2→2 場所: 事務室 → 倉庫、回路番号: 102 → 301、盤名称: L-1 → L-3、数 量: 3 → 1、圧縮金額: 1500 → "
      "500、合計容量(VA): 300 → 100"},
     true},
    // Typed in again elsewhere in the list: not the same entry any more.
    {"removed and a line of its symbol added at the end",
     [](auto& e) {
         // The same symbol B1 as the case above, but appended at the end instead of in place,
         // which the comparison reports as a removal and an addition.
         e.erase(e.begin() + 1);
         e.push_back({0, "事務室", "L-3", "301", "B1", 3});
         renumber(e);
     },
     {"削除 2→", "追加 →6"}},
    // Neither the symbol nor the place, panel and circuit stay: another entry.
    {"symbol and place changed",
     [](auto& e) {
         e[1].symbol = "C1";
         e[1].place = "倉庫";
     },
     {"削除 2→", "追加 →2"}},
    {"two entries swap their quantities",
     [](auto& e) { std::swap(e[0].quantity, e[1].quantity); },
     {"変更 1→1 数 量: 2 → 3、圧縮金額: 1000 → 1500、合計容量(VA): 200 → 300",
      "変更 2→2 数 量: 3 → 2、圧縮金額: 1500 → 1000、合計容量(VA): 300 → 200"}},
};

// With an empty older revision all six entries are added; the after amount is the 12 units of
// kBase (2+3+1+2+2+2) at the 1000 unit price fillRevision writes.
TEST(EntryPairing, FromAnEmptyTakeoff) {
    const Comparison c = compareRevisions(testing::revision({}), testing::revision(kBase));
    EXPECT_EQ(testing::describe(c),
              (std::vector<std::string>{"追加 →1", "追加 →2", "追加 →3", "追加 →4", "追加 →5", "追加 →6"}));
    EXPECT_EQ(c.boq.amount.before, 0);
    EXPECT_EQ(c.boq.amount.after, 12000);
}

// SCOPED_TRACE tags each failure with the case's name; the moved flag is checked only on Changed
// entries, so cases reporting only removals and additions leave moved at its default.
TEST(EntryPairing, TableOfEdits) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<Entry> newer = kBase;
        c.edit(newer);
        const Comparison result = compareRevisions(testing::revision(kBase), testing::revision(newer));
        EXPECT_EQ(testing::describe(result), c.expected);
        for (const EntryChange& e : result.entries)
            if (e.kind == Kind::Changed) {
                EXPECT_EQ(e.moved, c.moved);
            }
    }
}

}  // namespace
}  // namespace vantrel::compare
