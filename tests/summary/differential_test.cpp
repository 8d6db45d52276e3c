// The production ordering and merging steps against their literal transcriptions, on many
// random tables with fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/errors.h"
#include "summary/collation.h"
#include "summary/exchangesort.h"
#include "summary/ordering.h"
#include "summary/random_tables.h"
#include "summary/reference.h"
#include "summary/steps.h"

namespace vantrel {
namespace {

using testing::RandomTakeoff;
using testing::tableDifference;

// The seed count for most tests, and some tests run a fraction of it: kSeeds / 4 is 15 and kSeeds
// / 2 is 30.
constexpr int kSeeds = 60;

// Sizes drawn per seed: empty take-offs, single rows, and up to a few hundred rows.
int sizeFor(unsigned seed) { return seed % 10 == 0 ? 0 : seed % 10 == 1 ? 1 : int(seed * 7 % 240); }

// The literal loop swaps position i with each later position whose value is smaller, so equal
// values can change places. For example, values {1, 1, 0} give the order [2, 1, 0], and the two 1s
// come out reversed.
TEST(ExchangeSortOrder, MatchesTheExchangeLoopOnRandomValues) {
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        const int n = int(rng() % 60);
        // One round in three draws values from at most 3 choices, so ties are common, and ties are
        // where an exchange order can differ from a stable sort.
        const int range = 1 + int(rng() % (round % 3 == 0 ? 3 : 20));
        std::vector<long long> values(n);
        for (auto& v : values) v = rng() % range;
        std::vector<int> literal(n);
        for (int i = 0; i < n; ++i) literal[i] = i;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (values[literal[i]] > values[literal[j]]) std::swap(literal[i], literal[j]);
        ASSERT_EQ(exchangeSortOrder(values), literal) << "round " << round;
    }
}

TEST(CollationOrder, MatchesPairwiseCollationOnAsciiAndMixedKeys) {
    std::mt19937 rng(11);
    const std::string ascii = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::vector<std::string> others = {"ｱ", "ア", "-", "Ａ", " ", "階"};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> keys(rng() % 40);
        for (auto& k : keys) {
            // Two rounds in three draw only from the first 12 characters (digits and A–B), which
            // makes shared prefixes and repeated keys likely.
            for (int n = int(rng() % 5); n > 0; --n) k += ascii[rng() % (round % 3 ? 12 : ascii.size())];
            // Odd rounds sometimes append a character outside ASCII, so that collation is checked
            // beyond plain byte order.
            if (round % 2 && rng() % 8 == 0) k += others[rng() % others.size()];
        }
        std::vector<int> literal(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) literal[i] = int(i);
        // This is an insertion sort with a strict less-than, so keys that collate equal keep their
        // input order.
        for (std::size_t i = 1; i < keys.size(); ++i)
            for (std::size_t k = i; k > 0 && ref::collateRef(keys[literal[k]], keys[literal[k - 1]]) < 0; --k)
                std::swap(literal[k], literal[k - 1]);
        ASSERT_EQ(collationOrder(keys), literal) << "round " << round;
    }
}

// Runs both orderings in every view mode under both order captions, starting from identically
// filled workspaces.
TEST(Differential, Button28OrdersLikeThePairwiseSortForEveryKeyAndOrder) {
    for (ViewMode viewMode :
         {ViewMode::Pickup, ViewMode::Place, ViewMode::Panel, ViewMode::Circuit, ViewMode::Type}) {
        for (std::string_view caption : {kOrderAuto, kOrderPlace}) {
            for (unsigned seed = 0; seed < kSeeds / 4; ++seed) {
                Workspace fast, slow;
                for (Workspace* ws : {&fast, &slow}) {
                    RandomTakeoff(seed).fillPickup(*ws, sizeFor(seed), 5);
                    // Puts text into a spare row two past the used rows, so both sides must treat
                    // rows beyond the count the same way.
                    ws->takeoff.setCell(3, sizeFor(seed) + 2, "spare row text");
                    ws->viewMode = viewMode;
                    ws->orderCaption = std::string(caption);
                }
                mainwindow::orderTakeoff(fast);
                ref::orderTakeoff(slow);
                ASSERT_EQ(tableDifference(fast, slow, 2), "")
                    << "view mode " << int(viewMode) << " " << caption << " seed " << seed;
            }
        }
    }
}

TEST(Differential, Button15MatchesTheExchangeSortOverTheWholeGrid) {
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        Workspace fast, slow;
        for (Workspace* ws : {&fast, &slow}) {
            // Gives each seed from 1 to 7 spare rows after the used rows.
            RandomTakeoff(seed).fillPickup(*ws, sizeFor(seed), 1 + seed % 7);
            // A number left in a spare row sorts among the spare rows.
            if (seed % 3 == 0) ws->takeoff.setCell(pk::entry_no, ws->takeoffCount + 1, "5");
        }
        mainwindow::restoreInputOrder(fast);
        ref::restoreInputOrder(slow);
        ASSERT_EQ(tableDifference(fast, slow, 2), "") << "seed " << seed;
        // No entry leaves the used rows: column 35 still holds 1..takeoffCount there.
        std::vector<int> marks;
        // The sorted marks must be exactly 1, 2, …, takeoffCount, with none lost or repeated.
        for (int r = 1; r <= fast.takeoffCount; ++r) marks.push_back(std::stoi(fast.takeoff.cell(35, r)));
        std::sort(marks.begin(), marks.end());
        for (int k = 0; k < int(marks.size()); ++k) ASSERT_EQ(marks[k], k + 1) << "seed " << seed;
    }
}

TEST(Differential, Button29MatchesThePairwiseSort) {
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        Workspace fast, slow;
        // Both workspaces are filled from the same seed, so they start equal.
        for (Workspace* ws : {&fast, &slow}) RandomTakeoff(seed).fillWorkRows(*ws, sizeFor(seed), 3);
        mainwindow::orderWorkRows(fast);
        ref::orderWorkRows(slow);
        ASSERT_EQ(tableDifference(fast, slow, 3), "") << "seed " << seed;
    }
}

TEST(Differential, TypeSummaryMatchesTheLiteralMergeAndSortUnderEveryFilter) {
    const std::pair<const char*, const char*> filters[] = {
        {"負荷種別", "区分"}, {"全表示", "全て"}, {"照明", "全て"}, {"全表示", "1F"}, {"照明", "2F"}};
    for (const auto& [type, division] : filters) {
        for (unsigned seed = 0; seed < kSeeds / 3; ++seed) {
            Workspace fast, slow;
            for (Workspace* ws : {&fast, &slow}) {
                RandomTakeoff(seed).fillPickup(*ws, sizeFor(seed), 10);
                ws->typeFilter.text = type;
                ws->divisionFilter.text = division;
            }
            mainwindow::buildTypeSummary(fast);
            ref::buildTypeSummary(slow);
            ASSERT_EQ(tableDifference(fast, slow, 3), "") << type << "/" << division << " seed " << seed;
            // Both builds must also agree on the row count and on any change they make to the
            // filter texts.
            EXPECT_EQ(fast.typeCount, slow.typeCount);
            EXPECT_EQ(fast.typeFilter.text, slow.typeFilter.text);
            EXPECT_EQ(fast.divisionFilter.text, slow.divisionFilter.text);
        }
    }
}

TEST(Differential, PlaceSummaryMatchesTheLiteralMergeAndSort) {
    const std::pair<const char*, const char*> filters[] = {
        {"負荷種別", "区分"}, {"照明", "全て"}, {"全表示", "1F"}};
    for (const auto& [type, division] : filters) {
        for (unsigned seed = 0; seed < kSeeds / 2; ++seed) {
            Workspace fast, slow;
            for (Workspace* ws : {&fast, &slow}) {
                RandomTakeoff(seed).fillPickup(*ws, sizeFor(seed), 10);
                ws->typeFilter.text = type;
                ws->divisionFilter.text = division;
                // The copy is the production step on both sides, so only merging and ordering are
                // compared.
                mainwindow::copyPlaceLines(*ws);
            }
            mainwindow::mergePlaceLines(fast);
            mainwindow::orderPlaceLines(fast);
            ref::mergePlaceLines(slow);
            ref::orderPlaceLines(slow);
            ASSERT_EQ(tableDifference(fast, slow, 5), "") << type << "/" << division << " seed " << seed;
            EXPECT_EQ(fast.placeCount, slow.placeCount);
        }
    }
}

TEST(Differential, CircuitMergeMatchesTheLiteralPairwiseMerge) {
    for (unsigned seed = 0; seed < kSeeds * 2; ++seed) {
        Workspace fast, slow;
        // Spare rows 0 or 1: the last row of the table is then a circuit line, which the
        // literal step leaves without dashes.
        for (Workspace* ws : {&fast, &slow}) RandomTakeoff(seed).fillWorkRows(*ws, sizeFor(seed), seed % 3);
        mainwindow::mergeCircuits(fast);
        ref::mergeCircuits(slow);
        ASSERT_EQ(tableDifference(fast, slow, 3), "") << "seed " << seed;
        // The merge may change typeCount, so both sides must end with the same count.
        EXPECT_EQ(fast.typeCount, slow.typeCount);
    }
}

// The circuit check as a whole, with the literal steps where the production ones are fast.
TEST(Differential, CircuitCheckPipelineMatchesTheLiteralSteps) {
    for (unsigned seed = 0; seed < kSeeds / 2; ++seed) {
        Workspace fast, slow;
        for (Workspace* ws : {&fast, &slow}) {
            RandomTakeoff(seed).fillPickup(*ws, sizeFor(seed), 10);
            // Half the runs without empty VAs, which count as 0 in every step.
            for (int r = 1; r <= ws->takeoffCount && seed % 2; ++r)
                if (ws->takeoff.emptyAt(pk::total_va, r)) ws->takeoff.setCell(pk::total_va, r, "50");
        }
        // Runs the first pass with the check flag on and the second with it off, after setting the
        // marker. Only the ordering, merging and work-row ordering steps differ between the two
        // sides. A ConversionError ends the run, and its message is returned for comparison.
        const auto run = [](Workspace& ws, bool literal) -> std::string {
            try {
                ws.circuitCheckRunning = CircuitCheckFlag::On;
                ws.orderCaption = std::string(kOrderAuto);
                ws.viewMode = ViewMode::Panel;
                literal ? ref::orderTakeoff(ws) : mainwindow::orderTakeoff(ws);
                mainwindow::buildPanelWorkRows(ws);
                mainwindow::groupPanels(ws);
                mainwindow::namePanelsAndTrs(ws);
                mainwindow::addPanelTotals(ws);
                mainwindow::checkCircuitVoltages(ws);
                ws.circuitCheckRunning = CircuitCheckFlag::Off;
                ws.marker = Marker::CircuitCheck;
                literal ? ref::mergeCircuits(ws) : mainwindow::mergeCircuits(ws);
                literal ? ref::orderWorkRows(ws) : mainwindow::orderWorkRows(ws);
                mainwindow::groupPanels(ws);
                mainwindow::namePanelsAndTrs(ws);
                mainwindow::addPanelTotals(ws);
                mainwindow::rateCircuits(ws);
            } catch (const ConversionError& e) {
                return e.what();
            }
            return "";
        };
        // Both sides must fail with the same message or both succeed. The tables are compared in
        // either case, in the state where the run stopped.
        ASSERT_EQ(run(fast, false), run(slow, true)) << "seed " << seed;
        ASSERT_EQ(tableDifference(fast, slow, 4), "") << "seed " << seed;
        ASSERT_EQ(tableDifference(fast, slow, 3), "") << "seed " << seed;
        // The grouping steps set panelCount, so both sides must end with the same value.
        EXPECT_EQ(fast.panelCount, slow.panelCount);
    }
}

}  // namespace
}  // namespace vantrel
