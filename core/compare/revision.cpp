// Reading and copying the revisions a comparison is made of, and running the summaries on
// them.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "check/designcheck.h"
#include "compare/compare.h"
#include "compare/pairing.h"
#include "entry/refresh.h"
#include "model/errors.h"
#include "registry/refresh.h"
#include "state/mainstate.h"
#include "storage/projectfile.h"
#include "summary/ordering.h"
#include "summary/steps.h"
#include "summary/summarycells.h"

namespace vantrel::compare {

namespace {

// The load-type summary of every load type and division, as the load-type view builds it.
struct BoqSide {
    std::vector<BoqLine> lines;  // before and after hold the same figures here
    // The totals are read from the summary's total row, not added up from the lines.
    double totalVa = 0, amount = 0, compressedAmount = 0;
};

// Builds the load-type view on `s` with every load type and division shown and the automatic
// order, then reads it back. Each line's figures go into `after` only; compareBoq fills `before`
// from the other side. The call leaves `s` in the load-type view with its type table filled.
BoqSide loadTypeSummary(MainState& s) {
    s.viewMode = ViewMode::Type;
    s.orderCaption = std::string(kOrderAuto);
    s.typeFilter.text = "全表示";
    s.divisionFilter.text = "全て";
    mainwindow::orderTakeoff(s);
    mainwindow::buildTypeSummary(s);
    const Table& t = s.typeTable;
    BoqSide side;
    // A row with an empty number cell ends the lines, so no row after it is read as a line.
    for (int r = 1; !t.emptyAt(ts::no, r); ++r) {
        BoqLine line;
        line.symbol = t.cell(ts::symbol, r);
        line.fixtureName = t.cell(ts::fixture_name, r);
        line.modelNo = t.cell(ts::model_no, r);
        line.quantity.after = summary::numberOr0(t, ts::quantity, r);
        line.totalVa.after = summary::vaOr0(t, ts::total_va, r);
        line.amount.after = summary::numberOr0(t, ts::amount, r);
        line.compressedAmount.after = summary::numberOr0(t, ts::compressed_amount, r);
        side.lines.push_back(std::move(line));
    }
    const int total = s.typeCount;
    side.totalVa = summary::vaOr0(t, ts::total_va, total);
    side.amount = summary::numberOr0(t, ts::amount, total);
    side.compressedAmount = summary::numberOr0(t, ts::compressed_amount, total);
    return side;
}

// One panel of the panel load list with its totals, and its balance from the design check.
struct PanelSide {
    std::string tr, panel;
    double total = 0, phase[4] = {};
    // Stays empty, with `limit` 0 and `over` false, when the design check lists no balance for
    // this panel.
    std::optional<double> percent;
    double limit = 0;
    bool over = false;
};

// Runs the panel view's steps on `s` in order: work tables sized to the take-off, filters and mode
// set, then layout, order, rows built, grouped, named and totalled. It then splits the panel table
// into panels, each opened by a numbered row and closed by its total-label row, and attaches the
// design check's balance to each.
std::vector<PanelSide> panelLoadList(MainState& s) {
    s.typeTable.setRowCount(s.takeoff.rowCount());
    s.panelTable.setRowCount(s.takeoff.rowCount());
    s.typeFilter.text = "全表示";
    s.divisionFilter.text = "区分";
    s.circuitCheckRunning = CircuitCheckFlag::Off;
    s.marker = Marker::PanelList;
    s.viewMode = ViewMode::Panel;
    s.orderCaption = std::string(kOrderAuto);
    setPanelWorkLayout(s);
    mainwindow::orderTakeoff(s);
    mainwindow::buildPanelWorkRows(s);
    mainwindow::groupPanels(s);
    mainwindow::namePanelsAndTrs(s);
    mainwindow::addPanelTotals(s);

    const Table& t = s.panelTable;
    const CellId label = intern(summary::kTotalLabel);
    std::vector<PanelSide> panels;
    bool open = false;  // a panel's lines have begun and its total line is still to come
    for (int r = 1; r <= s.panelCount; ++r) {
        // A numbered row while no panel is open starts the next panel and gives its TR and panel
        // names; further numbered rows of an open panel are its lines.
        if (!t.emptyAt(pl::no, r) && !open) {
            PanelSide& p = panels.emplace_back();
            p.tr = t.cell(pl::tr_no, r);
            p.panel = t.cell(pl::panel_no, r);
            open = true;
        }
        // Only a total-label row of an open panel closes it, so `panels.back()` is the panel just
        // opened; a label row with no panel open is passed over.
        if (t.id(kTotalLabelColumn, r) != label || !open) continue;
        PanelSide& p = panels.back();
        p.total = summary::vaOr0(t, pl::total_va, r);
        // The phase lines the total line is followed by, the phases with a load only.
        for (int k = r + 2; k <= r + 5 && t.emptyAt(pl::no, k); ++k)
            for (int phase = 0; phase < 4; ++phase)
                if (t.cell(pl::circuit_type, k) == kCircuitTypes[std::size_t(phase)])
                    p.phase[phase] = summary::vaOr0(t, pl::total_va, k);
        open = false;
    }

    // The balance as the design check figures it, found by the names; the check lists the
    // panels in the same order, so the k-th panel of a name is the k-th of the check's.
    const check::CheckResult checked = check::runCheck(s);
    // Example: two panels both named T1/P1 take the check's first and second T1/P1 balances in
    // turn; a third would find none and keep its defaults.
    std::map<std::pair<std::string, std::string>, std::vector<const check::PanelBalance*>> byName;
    for (const check::PanelBalance& b : checked.panels) byName[{b.tr, b.panel}].push_back(&b);
    std::map<std::pair<std::string, std::string>, std::size_t> seen;
    for (PanelSide& p : panels) {
        const auto key = std::make_pair(p.tr, p.panel);
        const auto it = byName.find(key);
        // The count goes up even when no balance is found, so the k-th panel of a name always
        // pairs with the check's k-th.
        const std::size_t k = seen[key]++;
        if (it == byName.end() || k >= it->second.size()) continue;
        const check::Balance& b = it->second[k]->balance;
        p.percent = b.percent;
        p.limit = b.limit;
        p.over = b.over;
    }
    return panels;
}

// Pairs the lines of two sides by a key, the k-th line of a key with the k-th: pairs of
// indices, -1 for a side without the line, in the newer side's order, then the older
// side's lines left over.
template <class Key>
std::vector<std::pair<int, int>> pairByKey(const std::vector<Key>& older, const std::vector<Key>& newer) {
    // Older indices are grouped per key in order, and `taken` counts how many of each are used.
    // Example: older A,B,A and newer A,A,C give (0,0), (2,1), (-1,2), then the unpaired B as
    // (1,-1). `Key` must be ordered by `<` for the maps.
    std::map<Key, std::vector<int>> olderByKey;
    for (int i = 0; i < int(older.size()); ++i) olderByKey[older[std::size_t(i)]].push_back(i);
    std::map<Key, std::size_t> taken;
    std::vector<bool> paired(older.size());
    std::vector<std::pair<int, int>> out;
    for (int j = 0; j < int(newer.size()); ++j) {
        const Key& key = newer[std::size_t(j)];
        const auto it = olderByKey.find(key);
        std::size_t& k = taken[key];
        if (it != olderByKey.end() && k < it->second.size()) {
            const int i = it->second[k++];
            paired[std::size_t(i)] = true;
            out.emplace_back(i, j);
        } else {
            out.emplace_back(-1, j);
        }
    }
    for (int i = 0; i < int(older.size()); ++i)
        if (!paired[std::size_t(i)]) out.emplace_back(i, -1);
    return out;
}

// Pairs the summary lines by symbol and fixture name. Each result line copies the newer line,
// whose figures sit in `after`, and takes `before` from the older line's `after`; a removed line
// is the older line with every `after` set to 0. A paired line with no figure changed keeps its
// initial kind.
BoqDiff compareBoq(const BoqSide& older, const BoqSide& newer) {
    using Key = std::pair<std::string, std::string>;
    std::vector<Key> a, b;
    for (const BoqLine& l : older.lines) a.emplace_back(l.symbol, l.fixtureName);
    for (const BoqLine& l : newer.lines) b.emplace_back(l.symbol, l.fixtureName);
    BoqDiff diff;
    for (const auto& [i, j] : pairByKey(a, b)) {
        BoqLine line = j >= 0 ? newer.lines[std::size_t(j)] : older.lines[std::size_t(i)];
        // Zeroing each whole figure clears `after` for the removed line; `take` then sets
        // `before`.
        if (j < 0) line.quantity = line.totalVa = line.amount = line.compressedAmount = {};
        const int from = i;  // a lambda cannot name a structured binding in every compiler
        // For an added line `from` is -1 and the before figure is 0.
        auto take = [&](Figure BoqLine::*f) {
            (line.*f).before = from >= 0 ? (older.lines[std::size_t(from)].*f).after : 0;
        };
        take(&BoqLine::quantity);
        take(&BoqLine::totalVa);
        take(&BoqLine::amount);
        take(&BoqLine::compressedAmount);
        if (i < 0)
            line.kind = Kind::Added;
        else if (j < 0)
            line.kind = Kind::Removed;
        else if (line.quantity.changed() || line.totalVa.changed() || line.amount.changed() ||
                 line.compressedAmount.changed())
            line.kind = Kind::Changed;
        diff.lines.push_back(std::move(line));
    }
    diff.totalVa = {older.totalVa, newer.totalVa};
    diff.amount = {older.amount, newer.amount};
    diff.compressedAmount = {older.compressedAmount, newer.compressedAmount};
    return diff;
}

// The panel an entry is listed under: its TR and panel positions read through the lists, as
// the panel load list writes the names.
std::pair<std::string, std::string> panelOf(const MainState& s, int row) {
    // Reads the entry's TR and panel cells as positions in `trList` and `panelList`. An empty cell
    // gives its own text; a cell that is no integer or is out of range gives an empty name.
    // Example: a panel cell of 2 with three names in the list gives the third name.
    auto nameAt = [&](int col, const std::vector<std::string>& list) -> std::string {
        const Table& t = s.takeoff;
        if (t.emptyAt(col, row)) return t.cell(col, row);
        long long n = -1;
        try {
            n = cellInt(t, col, row);
        } catch (const ConversionError&) {
        }
        return n >= 0 && n < (long long)list.size() ? list[std::size_t(n)] : std::string();
    };
    return {nameAt(pk::tr_no, s.trList), nameAt(pk::panel_no, s.panelList)};
}

// Pairs panels by TR and panel name, then joins an older-only and a newer-only panel into one
// renamed pair when the entry pairs show that the paired entries of the one all moved to the
// other. Each pair becomes a PanelDiff, and panels whose balance crosses the limit are moved to
// the front.
std::vector<PanelDiff> comparePanels(const std::vector<PanelSide>& older, const std::vector<PanelSide>& newer,
                                     const Comparison& c, const std::vector<EntryPair>& pairs) {
    using Key = std::pair<std::string, std::string>;
    std::vector<Key> a, b;
    for (const PanelSide& p : older) a.emplace_back(p.tr, p.panel);
    for (const PanelSide& p : newer) b.emplace_back(p.tr, p.panel);
    std::vector<std::pair<int, int>> matched = pairByKey(a, b);

    // A renamed panel: every paired entry of an older panel found nowhere in the newer
    // revision went to one newer panel found nowhere in the older, and every paired entry of
    // that panel came from it.
    std::map<Key, int> olderOnly, newerOnly;
    // With repeated names `emplace` keeps the first index of each.
    for (const auto& [i, j] : matched) {
        if (j < 0) olderOnly.emplace(a[std::size_t(i)], i);
        if (i < 0) newerOnly.emplace(b[std::size_t(j)], j);
    }
    if (!olderOnly.empty() && !newerOnly.empty()) {
        std::map<int, std::map<int, int>> flows;  // older panel -> newer panel -> entries
        std::map<int, int> inflow;                // newer panel -> paired entries from anywhere
        std::map<int, int> outflow;               // older panel -> paired entries to anywhere
        std::map<Key, int> olderIndex, newerIndex;
        // A repeated name maps to its first panel, so entries of a later panel with that name
        // count toward the first.
        for (int i = 0; i < int(a.size()); ++i) olderIndex.emplace(a[std::size_t(i)], i);
        for (int j = 0; j < int(b.size()); ++j) newerIndex.emplace(b[std::size_t(j)], j);
        // Each paired entry adds one to the flow from its older panel to its newer one; an entry
        // whose panel name matches no listed panel is left out.
        for (const EntryPair& p : pairs) {
            const auto from = olderIndex.find(panelOf(*c.older, p.oldRow));
            const auto to = newerIndex.find(panelOf(*c.newer, p.newRow));
            if (from == olderIndex.end() || to == newerIndex.end()) continue;
            ++flows[from->second][to->second];
            ++outflow[from->second];
            ++inflow[to->second];
        }
        std::map<int, int> renamedTo;
        // An older-only panel whose paired entries all went to one panel counts as renamed when
        // that panel received only them and is itself newer-only. Example: 5 entries of T1/P3, all
        // now under T1/P4, and P4 received no other paired entry: P3 is renamed P4. A panel with
        // no paired entries is never renamed.
        for (const auto& [key, i] : olderOnly) {
            const auto f = flows.find(i);
            if (f == flows.end() || f->second.size() != 1) continue;
            const auto [j, n] = *f->second.begin();
            if (n == outflow[i] && n == inflow[j] && newerOnly.count(b[std::size_t(j)])) renamedTo[i] = j;
        }
        if (!renamedTo.empty()) {
            // The newer-only row of a renamed panel becomes the pair at its newer position and the
            // older-only row is dropped; the other rows keep their order.
            std::vector<std::pair<int, int>> merged;
            std::map<int, int> renamedFrom;
            for (const auto& [i, j] : renamedTo) renamedFrom[j] = i;
            for (const auto& [i, j] : matched) {
                if (i < 0 && renamedFrom.count(j))
                    merged.emplace_back(renamedFrom[j], j);
                else if (!(j < 0 && renamedTo.count(i)))
                    merged.emplace_back(i, j);
            }
            matched = std::move(merged);
        }
    }

    std::vector<PanelDiff> out;
    for (const auto& [i, j] : matched) {
        const PanelSide* o = i >= 0 ? &older[std::size_t(i)] : nullptr;
        const PanelSide* n = j >= 0 ? &newer[std::size_t(j)] : nullptr;
        PanelDiff d;
        // `tr` and `panel` hold the newer names when a newer panel exists, `oldTr` and `oldPanel`
        // the older ones when an older panel exists; for an added or removed panel both pairs hold
        // the same names.
        d.tr = (n ? n : o)->tr;
        d.panel = (n ? n : o)->panel;
        d.oldTr = (o ? o : n)->tr;
        d.oldPanel = (o ? o : n)->panel;
        d.total = {o ? o->total : 0, n ? n->total : 0};
        // The phases follow the order of `phase[]`, which panelLoadList fills in the order of
        // `kCircuitTypes`.
        Figure* phases[] = {&d.rs, &d.st, &d.rt, &d.uvw};
        for (int k = 0; k < 4; ++k) *phases[k] = {o ? o->phase[k] : 0, n ? n->phase[k] : 0};
        if (o) {
            d.percentBefore = o->percent;
            d.limitBefore = o->limit;
            d.overBefore = o->over;
        }
        if (n) {
            d.percentAfter = n->percent;
            d.limitAfter = n->limit;
            d.overAfter = n->over;
        }
        if (!o)
            d.kind = Kind::Added;
        else if (!n)
            d.kind = Kind::Removed;
        else if (d.renamed() || d.total.changed() || d.rs.changed() || d.st.changed() || d.rt.changed() ||
                 d.uvw.changed() || d.percentBefore != d.percentAfter || d.limitBefore != d.limitAfter)
            d.kind = Kind::Changed;
        out.push_back(std::move(d));
    }
    // Panels crossing the limit come first, and within each group the pairing order is kept.
    std::stable_partition(out.begin(), out.end(), [](const PanelDiff& d) { return d.crossesLimit(); });
    return out;
}

// Pairs registry rows by symbol and load type, with a single space read as empty, and keeps a
// paired row only when one of the compared fixture columns differs. Rows are 1-based, so an absent
// side gets row 0.
std::vector<FixtureChange> compareRegistry(const MainState& older, const MainState& newer) {
    using Key = std::pair<CellId, CellId>;
    auto keys = [](const MainState& s) {
        std::vector<Key> k;
        for (int r = 1; r <= s.registryCount; ++r)
            k.emplace_back(normalId(s.registryTable.id(reg::symbol, r)),
                           normalId(s.registryTable.id(reg::load_type, r)));
        return k;
    };
    std::vector<FixtureChange> out;
    for (const auto& [i, j] : pairByKey(keys(older), keys(newer))) {
        FixtureChange f;
        f.oldRow = i + 1;
        f.newRow = j + 1;
        if (i < 0) {
            f.kind = Kind::Added;
        } else if (j < 0) {
            f.kind = Kind::Removed;
        } else {
            for (const int col : comparedFixtureColumns()) {
                const CellId x = normalId(older.registryTable.id(col, f.oldRow));
                const CellId y = normalId(newer.registryTable.id(col, f.newRow));
                if (x != y) f.cells.push_back({col, x, y});
            }
            if (f.cells.empty()) continue;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Brings what the file reader's follow-up steps derive in line with what was read.
void followUp(MainState& s) {
    mainwindow::refreshRegistryNumbers(s);
    mainwindow::refillDivisionFilter(s);
    mainwindow::refreshOrdinals(s);
}

}  // namespace

// Reads the project file into a fresh state, with the path set first, and then refreshes what is
// derived from it.
std::unique_ptr<MainState> readRevision(const std::string& path) {
    auto s = std::make_unique<MainState>();
    s->fileName = path;
    readProjectFile(s->doc);
    followUp(*s);
    return s;
}

// Works on a copy of `doc`, so the views the comparison builds leave the caller's project
// untouched.
std::unique_ptr<MainState> copyRevision(const Project& doc) {
    auto s = std::make_unique<MainState>();
    s->doc = doc;
    followUp(*s);
    return s;
}

Comparison::Comparison() = default;
Comparison::~Comparison() = default;
Comparison::Comparison(Comparison&&) noexcept = default;
Comparison& Comparison::operator=(Comparison&&) noexcept = default;

bool BoqDiff::changed() const {
    return totalVa.changed() || amount.changed() || compressedAmount.changed() ||
           std::any_of(lines.begin(), lines.end(),
                       [](const BoqLine& l) { return l.kind != Kind::Unchanged; });
}

bool Comparison::panelsChanged() const {
    return std::any_of(panels.begin(), panels.end(),
                       [](const PanelDiff& p) { return p.kind != Kind::Unchanged; });
}

// Takes ownership of both revisions and builds each one's load-type summary and panel load list on
// its own state, older first. A ConversionError is thrown again with the revision's shown name
// before its message. Entries are paired before panels are compared, because the rename check in
// comparePanels needs the entry pairs.
Comparison compareRevisions(std::unique_ptr<MainState> older, std::unique_ptr<MainState> newer) {
    Comparison c;
    c.olderName = older->fileName;
    c.newerName = newer->fileName;
    c.older = std::move(older);
    c.newer = std::move(newer);

    // Index 0 is the older revision and 1 the newer.
    BoqSide boq[2];
    std::vector<PanelSide> panels[2];
    MainState* sides[2] = {c.older.get(), c.newer.get()};
    for (int k = 0; k < 2; ++k) {
        MainState& s = *sides[k];
        try {
            boq[k] = loadTypeSummary(s);
            panels[k] = panelLoadList(s);
        } catch (const ConversionError& e) {
            const std::string& name = k == 0 ? c.olderName : c.newerName;
            throw ConversionError(shownText(name) + ": " + e.what());
        }
        // The work tables are not needed any more; a large take-off fills them.
        s.typeTable.setRowCount(0);
        s.panelTable.setRowCount(0);
        s.typeCount = s.panelCount = 0;
    }

    // Writes the entry changes into `c.entries` and keeps the pairs for comparePanels.
    const std::vector<EntryPair> pairs = pairEntries(*c.older, *c.newer, c.entries);
    c.fixtures = compareRegistry(*c.older, *c.newer);
    c.boq = compareBoq(boq[0], boq[1]);
    c.panels = comparePanels(panels[0], panels[1], c, pairs);
    return c;
}

// The older revision is read from `olderPath`; the newer is a copy of the open project.
Comparison compareWithFile(const Project& open, const std::string& olderPath) {
    std::unique_ptr<MainState> older = readRevision(olderPath);
    return compareRevisions(std::move(older), copyRevision(open));
}

}  // namespace vantrel::compare
