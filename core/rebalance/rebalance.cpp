/*
 * Proposes and applies phase-balance adjustments for the panels in the take-off. gather makes one
 * pass over the take-off rows. It sums each TR/panel pair's phase loads and wiring evidence and
 * chains each circuit's rows together. proposeFor turns one such panel into a solver Problem of
 * movable circuits, runs solve and maps the solution back to circuit changes, while propose picks
 * which panels get a proposal and orders them. withChanges narrows a proposal to the changes a
 * user keeps, and proposalText renders results as rows through appendRow. applyProposals recounts
 * the take-off, checks it against the chosen proposals, then rewrites circuit types and numbers.
 */
#include "rebalance/rebalance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "document/history.h"
#include "document/project.h"
#include "model/columns.h"
#include "model/errors.h"
#include "model/idmap.h"
#include "model/numbers.h"
#include "model/tsv.h"
#include "rebalance/solve.h"
#include "summary/collation.h"

namespace vantrel::rebalance {

namespace {

using check::PhaseLoads;
using check::Wiring;

// The phase index for a type text that is none of the four circuit types; one past the valid
// indices 0..3.
constexpr int kNoPhase = 4;

// The entries of one circuit: one TR ordinal, panel ordinal and circuit number.
struct Circuit {
    CellId number = 0;
    int phase = kNoPhase;  // of its first entry
    // Set once any later entry's phase or voltage differs from the first entry's; the voltage is
    // compared by cell id, not by value. Such a circuit is held, not moved.
    bool phasesDiffer = false, voltagesDiffer = false;
    CellId voltage = 0;  // of its first entry
    // The sum of its entries' total VA as vaOfText reads them.
    double va = 0;
    int entries = 0;
    // head is the first row seen; tail is the row that the next entry gets linked from.
    int head = 0, tail = 0;  // its rows, chained through Gathered::nextInCircuit
};

// An entry with a phase but no circuit number: a circuit of its own that stays.
struct Unnumbered {
    CellId entryNo = 0;
    int phase = kNoPhase;
};

// The entries of one TR ordinal and panel ordinal, summed as the design check sums them.
struct Panel {
    CellId tr = 0, panel = 0;
    PhaseLoads loads;
    check::WiringEvidence seen{};
    std::vector<int> circuits;  // indices into Gathered::circuits
    std::vector<Unnumbered> unnumbered;
};

// Panels are kept in the order their pair first appears; circuits in first-seen order across all
// panels.
struct Gathered {
    std::vector<Panel> panels;
    std::vector<Circuit> circuits;
    std::vector<int> nextInCircuit;  // by row: the circuit's next row, 0 after its last
};

// TR in the high 32 bits, panel in the low 32; gather and applyProposals both key a panel this
// way, so their maps agree.
std::uint64_t pairKey(CellId tr, CellId panel) { return (std::uint64_t(tr) << 32) | panel; }

// The phase index of a circuit type text: 0..3 as kCircuitTypes, kNoPhase for any other.
class Phases {
public:
    // The four type texts are interned once, so phase lookups compare ids rather than strings.
    Phases() {
        for (int k = 0; k < 4; ++k) ids_[k] = intern(kCircuitTypes[std::size_t(k)]);
    }
    int of(CellId id) const {
        for (int k = 0; k < 4; ++k)
            if (id == ids_[k]) return k;
        return kNoPhase;
    }
    // phase must be in 0..3.
    CellId id(int phase) const { return ids_[phase]; }

private:
    CellId ids_[4];
};

// Nullopt for an empty cell; otherwise whatever parseFloat gives for the text.
std::optional<double> voltsOf(CellId id) {
    const std::string& text = textOf(id);
    return isEmptyCell(text) ? std::nullopt : parseFloat(text);
}

// A total VA as the summaries count it: empty, "不明" and a text that does not convert are 0.
double vaOfText(CellId id) {
    const std::string& text = textOf(id);
    if (isEmptyCell(text) || text == kUnknownVa) return 0;
    return parseFloat(text).value_or(0);
}

// Total VAs and voltages of cell texts, each distinct text converted once.
struct VaReader {
    double operator()(CellId id) { return map.get(id, vaOfText); }
    IdMap<double, 4096> map;
};
struct VoltsReader {
    std::optional<double> operator()(CellId id) { return map.get(id, voltsOf); }
    IdMap<std::optional<double>> map;
};

// A linear search, since one circuit's column has few distinct texts; it keeps first-seen order,
// which tally's stable sort uses to break ties.
void count(std::vector<std::pair<CellId, int>>& counts, CellId id) {
    for (auto& [k, n] : counts)
        if (k == id) {
            ++n;
            return;
        }
    counts.push_back({id, 1});
}

// One pass over the take-off, in row order as the design check goes.
Gathered gather(const Project& doc, const Phases& phases) {
    const Table& t = doc.takeoff;
    // A negative row count is treated as no rows.
    const int n = std::max(doc.takeoffCount, 0);
    Gathered g;
    VaReader vaOf;
    VoltsReader volts;
    // Sized n + 1 so that rows 1..n index it directly; entry 0 is unused.
    g.nextInCircuit.assign(std::size_t(n) + 1, 0);
    std::unordered_map<std::uint64_t, int> panelOf, circuitOf;
    // The ~0 circuit key forces a lookup at the first numbered row of each run of a pair; p < 0
    // forces one at row 1.
    std::uint64_t lastPair = 0, lastCircuitKey = ~std::uint64_t(0);
    int p = -1, lastCircuit = -1;
    for (int r = 1; r <= n; ++r) {
        const CellId tr = t.id(pk::tr_no, r), panelNo = t.id(pk::panel_no, r);
        const std::uint64_t key = pairKey(tr, panelNo);
        // Map lookups are skipped while consecutive rows share a pair; a pair that returns after
        // other rows maps back to its first Panel through panelOf.
        if (p < 0 || key != lastPair) {
            p = panelOf.try_emplace(key, int(g.panels.size())).first->second;
            if (p == int(g.panels.size())) {
                g.panels.emplace_back();
                g.panels.back().tr = tr;
                g.panels.back().panel = panelNo;
            }
            lastPair = key;
            lastCircuitKey = ~std::uint64_t(0);
        }
        Panel& panel = g.panels[std::size_t(p)];
        const double va = vaOf(t.id(pk::total_va, r));
        const CellId typeId = t.id(pk::circuit_type, r), voltageId = t.id(pk::voltage, r);
        const int phase = phases.of(typeId);
        // The loads take every row of the pair, including rows without a panel or circuit number,
        // as the design check sums them.
        switch (phase) {
            case 0:
                panel.loads.rs += va;
                break;
            case 1:
                panel.loads.st += va;
                break;
            case 2:
                panel.loads.rt += va;
                break;
            case 3:
                panel.loads.uvw += va;
                break;
            default:
                break;
        }
        // The wiring evidence for chooseWiring is counted over the same rows as the loads, before
        // any row is dropped.
        const std::optional<double> v = volts(voltageId);
        if (phase == 3) {
            ++panel.seen.uvw;
            if (va > 0) ++panel.seen.uvwWithLoad;
        }
        if (v == 440.0) ++panel.seen.at440;
        if ((phase == 0 || phase == 1) && v == 200.0) ++panel.seen.lineToLine;

        if (t.emptyAt(pk::panel_no, r)) continue;  // no panel: in no circuit
        if (t.emptyAt(pk::circuit_no, r)) {
            panel.unnumbered.push_back({t.id(pk::entry_no, r), phase});
            continue;
        }
        const CellId number = t.id(pk::circuit_no, r);
        // Circuits are keyed within the panel index, so one number under two panels makes two
        // separate circuits.
        const std::uint64_t ckey = (std::uint64_t(p) << 32) | number;
        if (ckey != lastCircuitKey) {
            lastCircuit = circuitOf.try_emplace(ckey, int(g.circuits.size())).first->second;
            if (lastCircuit == int(g.circuits.size())) {
                g.circuits.emplace_back();
                g.circuits.back().number = number;
                panel.circuits.push_back(lastCircuit);
            }
            lastCircuitKey = ckey;
        }
        Circuit& c = g.circuits[std::size_t(lastCircuit)];
        // The first entry fixes the circuit's phase, voltage and head; each later entry is linked
        // from the previous tail.
        if (c.entries == 0) {
            c.phase = phase;
            c.voltage = voltageId;
            c.head = r;
        } else {
            g.nextInCircuit[std::size_t(c.tail)] = r;
        }
        c.tail = r;
        c.phasesDiffer |= phase != c.phase;
        c.voltagesDiffer |= voltageId != c.voltage;
        c.va += va;
        ++c.entries;
    }
    return g;
}

// A list name by its ordinal, as the panel load list writes it; an ordinal that is no
// integer stays as it is.
std::string listName(const std::string& ordinal, const std::vector<std::string>& list) {
    // For example, with the list {"A","B","C"}: "1" gives "B", "5" and "-1" give "", and "X" stays
    // "X".
    if (isEmptyCell(ordinal)) return "";
    const auto n = parseInt(ordinal);
    if (!n) return ordinal;
    return *n >= 0 && *n < (long long)list.size() ? list[std::size_t(*n)] : "";
}

// "R-S相 2件, S-T相 1件": the texts of one column over a circuit's entries, each with its
// count, most first.
std::string tally(const Table& t, const Gathered& g, const Circuit& c, int col, std::string_view suffix) {
    // Walks the circuit's row chain from head until nextInCircuit gives 0.
    std::vector<std::pair<CellId, int>> counts;
    for (int r = c.head; r != 0; r = g.nextInCircuit[std::size_t(r)]) count(counts, t.id(col, r));
    // The stable sort puts the highest counts first and keeps first-seen order among equal counts.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (const auto& [id, n] : counts) {
        if (!out.empty()) out += ", ";
        out += (isEmptyCell(textOf(id)) ? std::string("空欄") : shownText(textOf(id)) + std::string(suffix)) +
               " " + std::to_string(n) + "件";
    }
    return out;
}

// The phase the load input form gives a circuit number typed on its keypad: a number that
// starts with 2 and goes on is R-T相; otherwise an odd last digit gives R-S相, an even one
// S-T相. None for a number not made of digits.
std::optional<int> phaseOfNumber(const std::string& number) {
    // For example, "21" and "205" give 2 (R-T); "7" gives 0 (R-S); "12" gives 1 (S-T), and so does
    // a lone "2", since the number does not go on past the 2.
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (number.size() >= 2 && number[0] == '2') return 2;
    return (number.back() - '0') % 2 == 1 ? 0 : 1;
}

// R-S and S-T circuits always move; R-T circuits move only in three-phase three-wire. UVW and
// unknown phases never move.
bool movesOn(int phase, Wiring wiring) {
    return phase == 0 || phase == 1 || (phase == 2 && wiring == Wiring::ThreePhase3W);
}

Proposal proposeFor(const Project& doc, const Gathered& g, const Panel& panel, const Options& options) {
    Proposal out;
    out.trNo = panel.tr;
    out.panelNo = panel.panel;
    out.tr = listName(textOf(panel.tr), doc.trList);
    out.panel = listName(textOf(panel.panel), doc.panelList);
    out.system = check::chooseWiring(out.tr, panel.seen);
    const Wiring wiring = out.system.wiring;
    out.before = out.after = panel.loads;
    out.balanceBefore = out.balanceAfter = check::balanceOf(panel.loads, wiring);
    // Single-phase three-wire moves only 100 V circuits; every other wiring moves 200 V ones.
    const double movingVolts = wiring == Wiring::SinglePhase3W ? 100 : 200;

    // The panel's circuits in circuit number order: the order of the changes, and of ties.
    std::vector<int> circuits = panel.circuits;
    {
        // The number texts are ranked as ordinals, and the stable sort keeps gather's order for
        // numbers of equal rank.
        std::vector<std::string_view> texts;
        for (int c : circuits) texts.push_back(textOf(g.circuits[std::size_t(c)].number));
        const std::vector<int> ranks = ordinalRanks(texts);
        std::vector<int> order(circuits.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return ranks[std::size_t(a)] < ranks[std::size_t(b)]; });
        std::vector<int> sorted;
        for (int k : order) sorted.push_back(circuits[std::size_t(k)]);
        circuits.swap(sorted);
    }

    Problem problem;
    problem.wiring = wiring;
    problem.loads = panel.loads;
    problem.mode = options.mode;
    problem.maxChanges = options.maxChanges;
    // moving[i] and problem.items[i] describe the same circuit, and the solution's to[i] and pairs
    // index them the same way.
    std::vector<const Circuit*> moving;
    for (int ci : circuits) {
        const Circuit& c = g.circuits[std::size_t(ci)];
        const std::string name = "回路 " + shownText(textOf(c.number));
        // A circuit of mixed phases is held even when none of its phases would move.
        if (c.phasesDiffer) {
            out.held.push_back(name + ": 相が揃っていません（" +
                               tally(doc.takeoff, g, c, pk::circuit_type, "") + "）");
            continue;
        }
        // Circuits on phases that do not move are skipped without a held note.
        if (!movesOn(c.phase, wiring)) continue;
        if (c.voltagesDiffer) {
            out.held.push_back(name + ": 電圧が揃っていません（" +
                               tally(doc.takeoff, g, c, pk::voltage, "V") + "）");
            continue;
        }
        // An empty or unreadable voltage compares unequal here too, so such a circuit is held.
        if (voltsOf(c.voltage) != movingVolts) {
            out.held.push_back(name + ": " + std::string(kCircuitTypes[std::size_t(c.phase)]) + " " +
                               shownText(textOf(c.voltage)) + "V（動かすのは " + formatGeneral(movingVolts) +
                               "V の回路です）");
            continue;
        }
        // A circuit with no load is skipped without a note.
        if (c.va <= 0) continue;  // nothing to move
        problem.items.push_back({c.va, c.phase});
        moving.push_back(&c);
    }
    // Entries with no circuit number cannot be moved; only those on a movable phase are reported.
    for (const Unnumbered& u : panel.unnumbered)
        if (movesOn(u.phase, wiring))
            out.held.push_back("No." + shownText(textOf(u.entryNo)) + ": 回路番号が空欄です");
    out.movable = int(moving.size());

    // Returns only after the held list is built, so a panel with no load still reports what it
    // would hold.
    if (out.balanceBefore.total <= 0) {
        out.outcome = Outcome::NoLoad;
        return out;
    }
    if (wiring == Wiring::ThreePhase3W && !out.system.byTrName && panel.seen.uvw == 0 &&
        panel.seen.at440 == 0) {
        // The panel is three-phase only for its 200 V R-S/S-T entries: if all of them were
        // moving circuits and went to R-T, the check would take it for single-phase.
        int moving200 = 0;
        for (const Circuit* c : moving)
            if (c->phase != 2) moving200 += c->entries;
        // Moving circuits pass the voltage checks, so every one of their entries carries 200 V.
        // Their entry count equals lineToLine exactly when every 200 V R-S/S-T entry could move.
        problem.keepOnRsSt = moving200 == panel.seen.lineToLine;
    }
    if (wiring == Wiring::SinglePhase3W && !moving.empty()) {
        // Number exchange is used only when every moving circuit's number already agrees with its
        // phase by the keypad rule; a single disagreeing number falls back to phase changes.
        problem.exchange = std::all_of(moving.begin(), moving.end(), [](const Circuit* c) {
            return phaseOfNumber(textOf(c->number)) == c->phase;
        });
    }
    const Solution s = solve(problem);
    out.after = s.after;
    out.balanceAfter = s.balance;
    out.optimal = s.optimal;
    out.lowerBound = s.lowerBound;
    // Items left on their phase make no Change. An item in a solver pair takes its partner's
    // number as newCircuit; any other item keeps its own.
    for (std::size_t i = 0; i < moving.size(); ++i) {
        if (s.to[i] == problem.items[i].phase) continue;
        Change ch;
        ch.circuit = ch.newCircuit = moving[i]->number;
        ch.from = problem.items[i].phase;
        ch.to = s.to[i];
        ch.va = moving[i]->va;
        ch.entries = moving[i]->entries;
        for (const auto& [a, b] : s.pairs) {
            if (a == int(i)) ch.newCircuit = moving[std::size_t(b)]->number;
            if (b == int(i)) ch.newCircuit = moving[std::size_t(a)]->number;
        }
        out.changes.push_back(ch);
    }
    // Noted only when the plan fits the limit but uses more changes than the bound says are
    // needed.
    if (s.fewestBound && !s.balance.over && *s.fewestBound < s.changes)
        out.note = "変更は少なくとも " + std::to_string(*s.fewestBound) + " 回路必要です（この案は " +
                   std::to_string(s.changes) + " 回路）";
    // A failed exchange is solved again as plain phase changes, only to write the note; the
    // proposal keeps the exchange result.
    if (problem.exchange && s.balance.over) {
        Problem alone = problem;
        alone.exchange = false;
        const Solution a = solve(alone);
        if (!a.balance.over)
            out.note = "回路番号の入れ替えでは限度内にできません。相だけを変えれば " +
                       std::to_string(a.changes) + " 回路で " + check::formatPercent(a.balance.percent) +
                       "%（回路番号の奇数・偶数の決まりから外れます）";
    }
    out.method = out.changes.empty() ? Method::None
                 : problem.exchange  ? Method::NumberExchange
                                     : Method::PhaseChange;
    // Still over after the solve is CannotFit. Within the limit before and with no changes is
    // Within. Anything else that fits is Fitted.
    out.outcome = out.balanceAfter.over                            ? Outcome::CannotFit
                  : !out.balanceBefore.over && out.changes.empty() ? Outcome::Within
                                                                   : Outcome::Fitted;
    return out;
}

std::string_view outcomeText(const Proposal& p) {
    switch (p.outcome) {
        case Outcome::Within:
            return "限度内";
        case Outcome::Fitted:
            return "調整で限度内";
        case Outcome::CannotFit:
            return "限度内にできません";
        case Outcome::NoLoad:
            return "—";
    }
    return "";
}

// The same sum, read in another order of the rows.
bool sameSum(double a, double b) {
    // A relative tolerance with a floor of 1: 1000 and 1000.0000005 agree (a difference of 5e-7
    // against an allowance of 1e-6), and near zero the allowance is 1e-9.
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

}  // namespace

std::string_view methodText(Method method) {
    switch (method) {
        case Method::PhaseChange:
            return "相の変更";
        case Method::NumberExchange:
            return "回路番号の入れ替え";
        case Method::None:
            break;
    }
    return "—";
}

Result propose(const Project& doc, const Options& options) {
    const Phases phases;
    const Gathered g = gather(doc, phases);
    // Panels in the panel load list's order: TR ordinal, then panel ordinal.
    std::vector<std::string_view> trs, panels;
    for (const Panel& p : g.panels) {
        trs.push_back(textOf(p.tr));
        panels.push_back(textOf(p.panel));
    }
    // panelListOrder gives indices into g.panels, so trs and panels must stay parallel to it.
    const std::vector<int> order = panelListOrder(trs, panels);
    Result result;
    bool named = false;
    for (int k : order) {
        const Panel& panel = g.panels[std::size_t(k)];
        // A named panel is matched by its list name, and by its TR name as well when one is given.
        // Without a name, only panels whose balance is over the limit get a proposal.
        if (options.panel) {
            if (listName(textOf(panel.panel), doc.panelList) != *options.panel) continue;
            if (options.tr && listName(textOf(panel.tr), doc.trList) != *options.tr) continue;
            named = true;
        } else {
            const std::string tr = listName(textOf(panel.tr), doc.trList);
            const Wiring wiring = check::chooseWiring(tr, panel.seen).wiring;
            if (!check::balanceOf(panel.loads, wiring).over) continue;
        }
        Proposal p = proposeFor(doc, g, panel, options);
        if (p.outcome == Outcome::CannotFit) result.allWithin = false;
        result.proposals.push_back(std::move(p));
    }
    // A named panel that matches no pair throws instead of giving an empty result.
    if (options.panel && !named)
        throw std::invalid_argument((options.tr ? "TR「" + shownText(*options.tr) + "」の" : std::string()) +
                                    "盤「" + shownText(*options.panel) + "」は拾出表にありません");
    return result;
}

Proposal withChanges(const Proposal& proposal, const std::vector<int>& chosen) {
    const std::size_t n = proposal.changes.size();
    std::vector<bool> keep(n, false);
    // Out-of-range indices are ignored; a duplicate index just sets the same flag again.
    for (const int i : chosen) {
        if (i < 0 || std::size_t(i) >= n) continue;
        keep[std::size_t(i)] = true;
        // Its partner in an exchange: the change of the circuit whose number it takes.
        for (std::size_t k = 0; k < n; ++k)
            if (proposal.changes[k].circuit == proposal.changes[std::size_t(i)].newCircuit &&
                proposal.changes[k].circuit != proposal.changes[k].newCircuit)
                keep[k] = true;
    }
    Proposal out = proposal;
    out.changes.clear();
    out.after = proposal.before;
    // Moves only touch R-S, S-T and R-T, so any phase other than 0 or 1 is taken as R-T.
    const auto load = [](PhaseLoads& l, int phase) -> double& {
        return phase == 0 ? l.rs : phase == 1 ? l.st : l.rt;
    };
    // after is rebuilt from before, not from the proposal's after, so it reflects only the kept
    // changes, in their original order.
    for (std::size_t k = 0; k < n; ++k) {
        if (!keep[k]) continue;
        const Change& c = proposal.changes[k];
        out.changes.push_back(c);
        load(out.after, c.from) -= c.va;
        load(out.after, c.to) += c.va;
    }
    out.balanceAfter = check::balanceOf(out.after, proposal.system.wiring);
    // A partial set is no longer the solver's answer, so its optimality, bound and note are
    // dropped.
    if (out.changes.size() != n) {
        out.optimal = false;
        out.lowerBound.reset();
        out.note.clear();
    }
    if (out.changes.empty()) out.method = Method::None;
    // Unlike proposeFor, NoLoad is decided here from the recomputed balance.
    out.outcome = out.balanceAfter.total <= 0                      ? Outcome::NoLoad
                  : out.balanceAfter.over                          ? Outcome::CannotFit
                  : !out.balanceBefore.over && out.changes.empty() ? Outcome::Within
                                                                   : Outcome::Fitted;
    return out;
}

std::string proposalText(const Result& result, std::string_view lineEnd) {
    std::string out;
    appendRow(out,
              {"TR",
               "盤名称",
               "方式",
               "限度(%)",
               "調整方法",
               "変更回路数",
               "調整前R-S相(VA)",
               "調整前S-T相(VA)",
               "調整前R-T相(VA)",
               "UVW相(VA)",
               "調整前不平衡率(%)",
               "調整後R-S相(VA)",
               "調整後S-T相(VA)",
               "調整後R-T相(VA)",
               "調整後不平衡率(%)",
               "判定",
               "最適性",
               "不平衡率の下限(%)",
               "動かさない回路",
               "備考"},
              lineEnd);
    for (const Proposal& p : result.proposals) {
        std::string held;
        // A proposal's held reasons share one cell, joined by "; ".
        for (const std::string& h : p.held) held += (held.empty() ? "" : "; ") + h;
        appendRow(out,
                  {p.tr,
                   p.panel,
                   check::wiringText(p.system.wiring),
                   formatGeneral(p.balanceBefore.limit),
                   methodText(p.method),
                   std::to_string(p.circuitsChanged()),
                   formatGeneral(p.before.rs),
                   formatGeneral(p.before.st),
                   formatGeneral(p.before.rt),
                   formatGeneral(p.before.uvw),
                   check::formatPercent(p.balanceBefore.percent),
                   formatGeneral(p.after.rs),
                   formatGeneral(p.after.st),
                   formatGeneral(p.after.rt),
                   check::formatPercent(p.balanceAfter.percent),
                   outcomeText(p),
                   p.optimal ? "最適" : "最良の案（最適とは限りません）",
                   p.lowerBound ? check::formatPercent(p.lowerBound) : "",
                   held,
                   p.note},
                  lineEnd);
    }
    // An empty line separates the panel table from the table of circuit changes.
    out += lineEnd;
    appendRow(
        out, {"TR", "盤名称", "回路番号", "変更前の相", "変更後の相", "変更後の回路番号", "容量(VA)", "件数"},
        lineEnd);
    for (const Proposal& p : result.proposals)
        for (const Change& c : p.changes)
            appendRow(out,
                      {p.tr, p.panel, textOf(c.circuit), kCircuitTypes[std::size_t(c.from)],
                       kCircuitTypes[std::size_t(c.to)], textOf(c.newCircuit), formatGeneral(c.va),
                       std::to_string(c.entries)},
                      lineEnd);
    return out;
}

std::string stepName(const std::vector<Proposal>& chosen) {
    std::vector<const Proposal*> changed;
    for (const Proposal& p : chosen)
        if (!p.changes.empty()) changed.push_back(&p);
    // For example, three changed panels, the first being "A", give "盤 A ほか2面 の相バランス調整"; with none
    // changed the plain name is used.
    if (changed.empty()) return "相バランス調整";
    std::string name = "盤 " + changed.front()->panel;
    if (changed.size() > 1) name += " ほか" + std::to_string(changed.size() - 1) + "面";
    return name + " の相バランス調整";
}

void applyProposals(Project& doc, const std::vector<Proposal>& chosen) {
    Table& t = doc.takeoff;
    const int n = std::max(doc.takeoffCount, 0);
    const Phases phases;
    // What each changed panel and circuit holds now, to compare with what the proposal saw.
    struct Seen {
        const Proposal* proposal;
        PhaseLoads loads;
    };
    struct CircuitNow {
        const Proposal* proposal;
        const Change* change;
        int entries = 0;
        double va = 0;
        bool samePhase = true;
    };
    std::unordered_map<std::uint64_t, Seen> panels;
    std::unordered_map<std::uint64_t, std::unordered_map<CellId, CircuitNow>> circuits;
    // Proposals without changes are left out, so only panels that have changes are checked and
    // rewritten.
    for (const Proposal& p : chosen) {
        if (p.changes.empty()) continue;
        const std::uint64_t key = pairKey(p.trNo, p.panelNo);
        panels[key] = {&p, {}};
        for (const Change& c : p.changes) circuits[key][c.circuit] = {&p, &c};
    }
    if (panels.empty()) return;
    VaReader vaOf;
    // The first pass recounts each changed panel's phase loads from the take-off as it is now, the
    // same way gather did. It also recounts each changed circuit's entries, VA and phase.
    for (int r = 1; r <= n; ++r) {
        const std::uint64_t key = pairKey(t.id(pk::tr_no, r), t.id(pk::panel_no, r));
        const auto it = panels.find(key);
        if (it == panels.end()) continue;
        const double va = vaOf(t.id(pk::total_va, r));
        const int phase = phases.of(t.id(pk::circuit_type, r));
        PhaseLoads& l = it->second.loads;
        if (phase == 0) l.rs += va;
        if (phase == 1) l.st += va;
        if (phase == 2) l.rt += va;
        if (phase == 3) l.uvw += va;
        if (t.emptyAt(pk::panel_no, r) || t.emptyAt(pk::circuit_no, r)) continue;
        auto& inPanel = circuits[key];
        const auto c = inPanel.find(t.id(pk::circuit_no, r));
        if (c == inPanel.end()) continue;
        ++c->second.entries;
        c->second.va += va;
        // Every entry must still be on the phase that the change moves it from.
        c->second.samePhase &= phase == c->second.change->from;
    }
    const auto stale = [](const Proposal& p) {
        return StaleProposal(
            "盤 " + shownText(p.panel) +
            " の調整案は拾出表の今の内容と合いません（調整案を作ったあとで変更されています）。"
            "調整案を作り直してください。");
    };
    // Every panel and circuit is checked before any cell is written, so a stale proposal throws
    // with the table unchanged.
    for (const auto& [key, seen] : panels) {
        const PhaseLoads& a = seen.loads;
        const PhaseLoads& b = seen.proposal->before;
        if (!sameSum(a.rs, b.rs) || !sameSum(a.st, b.st) || !sameSum(a.rt, b.rt) || !sameSum(a.uvw, b.uvw))
            throw stale(*seen.proposal);
        for (const auto& [id, c] : circuits[key])
            if (c.entries != c.change->entries || !c.samePhase || !sameSum(c.va, c.change->va))
                throw stale(*c.proposal);
    }
    // The second pass writes. Each row's circuit number is read before it is rewritten and each
    // row is visited once. In an exchange, a row that was given its partner's number is therefore
    // not moved again.
    for (int r = 1; r <= n; ++r) {
        const std::uint64_t key = pairKey(t.id(pk::tr_no, r), t.id(pk::panel_no, r));
        const auto it = circuits.find(key);
        if (it == circuits.end() || t.emptyAt(pk::panel_no, r) || t.emptyAt(pk::circuit_no, r)) continue;
        const auto c = it->second.find(t.id(pk::circuit_no, r));
        if (c == it->second.end()) continue;
        t.setId(pk::circuit_type, r, phases.id(c->second.change->to));
        t.setId(pk::circuit_no, r, c->second.change->newCircuit);
    }
    // The step is named after the proposals that changed a panel.
    doc.markChanged(stepName(chosen));
}

// Syncs the history with the document before and after the edit, bracketing it; if applyProposals
// throws, the second sync is not reached.
void applyAsStep(Project& doc, History& history, const std::vector<Proposal>& chosen) {
    history.sync(doc);
    applyProposals(doc, chosen);
    history.sync(doc);
}

}  // namespace vantrel::rebalance
