#include "check/designcheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "model/columns.h"
#include "model/idmap.h"
#include "model/numbers.h"
#include "model/tsv.h"
#include "state/mainstate.h"
#include "summary/circuitcheck.h"
#include "summary/collation.h"

namespace vantrel::check {

namespace {

enum Phase { kRS, kST, kRT, kUVW, kNoPhase };

enum class VaState { Number, Empty, Unknown, NotNumber };
struct Va {
    double value = 0;
    VaState state = VaState::Number;
};

// Readings of number cells, each distinct text converted once.
class NumberCache {
public:
    // A total VA: empty, "不明" and a text that does not convert count as 0.
    Va va(CellId id) {
        return va_.get(id, [](CellId i) -> Va {
            const std::string& text = textOf(i);
            if (isEmptyCell(text)) return {0, VaState::Empty};
            if (text == kUnknownVa) return {0, VaState::Unknown};
            if (const auto v = parseFloat(text)) return {*v, VaState::Number};
            return {0, VaState::NotNumber};
        });
    }
    // A voltage as a number; none for an empty or unreadable cell.
    std::optional<double> volts(CellId id) {
        return volts_.get(id, [](CellId i) -> std::optional<double> {
            return isEmptyCell(textOf(i)) ? std::nullopt : parseFloat(textOf(i));
        });
    }

private:
    IdMap<Va, 4096> va_;  // a take-off has a few thousand distinct total VAs
    IdMap<std::optional<double>> volts_;
};

// The entries of one circuit: same TR ordinal, panel ordinal and circuit number, as the
// circuit check merges them. An entry without a circuit number is a circuit of its own.
struct Circuit {
    int head = 0, tail = 0;  // rows, chained through `nextInCircuit`
    int entries = 0;
    double va = 0;
    CellId type = 0, voltage = 0;  // of the first entry
    bool typesDiffer = false, voltagesDiffer = false;
};

// The entries of one TR ordinal and panel ordinal: one panel, as the panel load list groups it.
struct Pair {
    CellId tr, panel;
    PhaseLoads loads;
    int entries = 0, unknownVa = 0;
    int at100 = 0;       // R-S and S-T entries at 100 V
    int threePhase = 0;  // entries that show a three-phase supply (see showsThreePhase)
    WiringEvidence seen{};
    int head = 0, tail = 0;  // its rows, chained through nextInPair_
    int group = -1;
};

// A panel as the check reports it, made from its Pair.
struct Group {
    PanelBalance balance;
    int at100 = 0, threePhase = 0;  // as in Pair
    WiringEvidence seen{};
    std::vector<int> pairs;
};

// A list name by its ordinal, as the panel load list writes it; an ordinal that is no
// integer stays as it is.
std::string listName(const std::string& ordinal, const std::vector<std::string>& list) {
    if (isEmptyCell(ordinal)) return "";
    const auto n = parseInt(ordinal);
    if (!n) return ordinal;
    return *n >= 0 && *n < (long long)list.size() ? list[std::size_t(*n)] : "";
}

std::string va(double v) { return formatGeneral(v) + " VA"; }

std::string voltsText(CellId id) { return textOf(id) + "V"; }

// The phase the load input form chooses for a circuit number typed on its keypad: a number
// that starts with 2 and goes on is a 200 V circuit (R-T相); otherwise an odd last digit
// gives R-S相, an even one S-T相. Only for numbers made of digits.
std::optional<Phase> phaseOfCircuitNumber(const std::string& number) {
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (number.size() >= 2 && number[0] == '2') return kRT;
    return (number.back() - '0') % 2 == 1 ? kRS : kST;
}

// An entry only a three-phase three-wire supply feeds: UVW, 440 V, or R-S or S-T at 200 V.
bool showsThreePhase(Phase phase, std::optional<double> volts) {
    return phase == kUVW || volts == 440.0 || ((phase == kRS || phase == kST) && volts == 200.0);
}

// Orders `order` (indices into `key`) by key, keeping the order of equal keys.
void countingSort(std::vector<int>& order, const std::vector<int>& key) {
    const int range = key.empty() ? 0 : *std::max_element(key.begin(), key.end()) + 1;
    std::vector<int> start(std::size_t(range) + 1, 0);
    for (int i : order) ++start[std::size_t(key[std::size_t(i)]) + 1];
    for (int k = 0; k < range; ++k) start[std::size_t(k) + 1] += start[std::size_t(k)];
    std::vector<int> out(order.size());
    for (int i : order) out[std::size_t(start[std::size_t(key[std::size_t(i)])]++)] = i;
    order.swap(out);
}

// Counts of each distinct text in a circuit, most first, as "R-S相 2件, S-T相 1件".
std::string tally(std::vector<std::pair<CellId, int>> counts, std::string_view suffix) {
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : textOf(a.first) < textOf(b.first);
    });
    std::string out;
    for (const auto& [id, n] : counts) {
        if (!out.empty()) out += ", ";
        out += (isEmptyCell(textOf(id)) ? std::string("空欄") : textOf(id) + std::string(suffix)) + " " +
               std::to_string(n) + "件";
    }
    return out;
}

// Texts that do not depend on the entry, interned once.
struct FixedTexts {
    CellId noPhase = intern("回路種別が空欄です（相ごとの集計に入りません）");
    CellId unknownVa = intern("合計容量(VA)が「不明」です（集計では 0 VA）");
    CellId emptyVa = intern("合計容量が空です");
    CellId noPlace = intern("場所が空欄です（場所別集計に出ません）");
    CellId noPanel = intern("盤名称が空欄です（盤回路(容量確認)に出ません）");
    CellId noCircuit = intern("回路番号が空欄です（回路にまとめられません）");
};

class Checker {
public:
    explicit Checker(const MainState& ws) : ws_(ws), t_(ws.takeoff), n_(std::max(ws.takeoffCount, 0)) {
        for (int k = 0; k < 4; ++k) phaseIds_[k] = intern(kCircuitTypes[k]);
    }

    CheckResult run() {
        collect();
        makeGroups();
        for (const Group& g : groups_) panelWarnings(g);
        for (int r = 1; r <= n_; ++r) entryWarnings(r);
        for (const Circuit& c : circuits_) circuitWarnings(c);
        return finish();
    }

private:
    Phase phaseOf(CellId id) const {
        for (int k = 0; k < 4; ++k)
            if (id == phaseIds_[k]) return Phase(k);
        return kNoPhase;
    }

    // One pass over the take-off: panel pairs with their phase sums, circuits with their VA.
    void collect() {
        rowPair_.assign(std::size_t(n_) + 1, -1);
        nextInCircuit_.assign(std::size_t(n_) + 1, 0);
        nextInPair_.assign(std::size_t(n_) + 1, 0);
        std::unordered_map<std::uint64_t, int> pairOf;
        std::unordered_map<std::uint64_t, int> circuitOf;
        std::uint64_t lastPairKey = 0, lastCircuitKey = ~std::uint64_t(0);
        int lastPair = 0, lastCircuit = 0;
        for (int r = 1; r <= n_; ++r) {
            const CellId tr = t_.id(pk::tr_no, r), panel = t_.id(pk::panel_no, r);
            // Entries come in runs of one panel and one circuit: look up only when the run ends.
            const std::uint64_t pairKey = (std::uint64_t(tr) << 32) | panel;
            if (r == 1 || pairKey != lastPairKey) {
                lastPair = pairOf.try_emplace(pairKey, int(pairs_.size())).first->second;
                if (lastPair == int(pairs_.size())) pairs_.push_back(Pair{tr, panel, {}});
                lastPairKey = pairKey;
                lastCircuitKey = ~std::uint64_t(0);
            }
            const int p = lastPair;
            Pair& pair = pairs_[p];
            rowPair_[r] = p;
            const Va v = numbers_.va(t_.id(pk::total_va, r));
            const Phase phase = phaseOf(t_.id(pk::circuit_type, r));
            switch (phase) {
                case kRS:
                    pair.loads.rs += v.value;
                    break;
                case kST:
                    pair.loads.st += v.value;
                    break;
                case kRT:
                    pair.loads.rt += v.value;
                    break;
                case kUVW:
                    pair.loads.uvw += v.value;
                    break;
                case kNoPhase:
                    break;
            }
            ++pair.entries;
            if (v.state == VaState::Unknown || v.state == VaState::NotNumber) ++pair.unknownVa;
            if (pair.head == 0)
                pair.head = r;
            else
                nextInPair_[pair.tail] = r;
            pair.tail = r;
            const std::optional<double> volts = numbers_.volts(t_.id(pk::voltage, r));
            if ((phase == kRS || phase == kST) && volts == 100.0) ++pair.at100;
            if (phase == kUVW) {
                ++pair.seen.uvw;
                if (v.value > 0) ++pair.seen.uvwWithLoad;
            }
            if (volts == 440.0) ++pair.seen.at440;
            if ((phase == kRS || phase == kST) && volts == 200.0) ++pair.seen.lineToLine;
            if (showsThreePhase(phase, volts)) ++pair.threePhase;

            // The circuit check leaves out entries without a panel ordinal.
            if (t_.emptyAt(pk::panel_no, r)) continue;
            int c = int(circuits_.size());
            if (!t_.emptyAt(pk::circuit_no, r)) {
                const auto key = (std::uint64_t(p) << 32) | t_.id(pk::circuit_no, r);
                if (key != lastCircuitKey) {
                    lastCircuit = circuitOf.try_emplace(key, c).first->second;
                    lastCircuitKey = key;
                }
                c = lastCircuit;
            }
            if (c == int(circuits_.size())) circuits_.emplace_back();
            Circuit& circuit = circuits_[c];
            const CellId type = t_.id(pk::circuit_type, r), voltage = t_.id(pk::voltage, r);
            if (circuit.entries == 0) {
                circuit.head = r;
                circuit.type = type;
                circuit.voltage = voltage;
            } else {
                nextInCircuit_[circuit.tail] = r;
                circuit.typesDiffer |= type != circuit.type;
                circuit.voltagesDiffer |= voltage != circuit.voltage;
            }
            circuit.tail = r;
            ++circuit.entries;
            circuit.va += v.value;
        }
    }

    // The panel's first entry in the take-off as it stands that `takes`.
    template <class Takes>
    int firstEntry(const Group& g, Takes takes) const {
        int best = 0;
        for (int p : g.pairs)
            for (int r = pairs_[std::size_t(p)].head; r != 0 && (best == 0 || r < best);
                 r = nextInPair_[std::size_t(r)])
                if (takes(r)) best = r;
        return best;
    }

    // Each TR ordinal and panel ordinal is one panel, as in the panel load list.
    void makeGroups() {
        groups_.reserve(pairs_.size());
        for (Pair& pair : pairs_) {
            pair.group = int(groups_.size());
            Group& g = groups_.emplace_back();
            g.balance.tr = listName(textOf(pair.tr), ws_.trList);
            g.balance.panel = listName(textOf(pair.panel), ws_.panelList);
            g.balance.loads = pair.loads;
            g.balance.entries = pair.entries;
            g.balance.unknownVa = pair.unknownVa;
            g.balance.system = chooseWiring(g.balance.tr, pair.seen);
            g.balance.balance = balanceOf(pair.loads, g.balance.system.wiring);
            g.pairs.push_back(int(&pair - pairs_.data()));
            g.threePhase = pair.threePhase;
            g.at100 = pair.at100;
            g.seen = pair.seen;
        }
    }

    const Group& groupOfRow(int r) const { return groups_[pairs_[rowPair_[r]].group]; }

    // The rank of each text of a column among the rows with warnings: by the collation, or
    // as list positions (ordinals).
    IdMap<int> columnRanks(int col, bool ordinal = false) const {
        IdMap<int> seen;
        std::vector<CellId> ids;
        for (const Warning& w : items_) {
            seen.get(t_.id(col, w.row), [&](CellId id) {
                ids.push_back(id);
                return 0;
            });
        }
        std::vector<std::string_view> texts;
        for (CellId id : ids) texts.push_back(textOf(id));
        const std::vector<int> ranks = ordinal ? ordinalRanks(texts) : collationRanks(texts);
        IdMap<int> rankOf;
        for (std::size_t i = 0; i < ids.size(); ++i) rankOf.get(ids[i], [&](CellId) { return ranks[i]; });
        return rankOf;
    }

    void add(Kind kind, int r, CellId text) {
        if (items_.empty()) items_.reserve(std::size_t(n_) + std::size_t(n_) / 2);
        Warning w{kind};
        w.overLimit = kind == Kind::Imbalance || kind == Kind::Breaker;
        w.row = r;
        w.entryNo = t_.id(pk::entry_no, r);
        w.place = t_.id(pk::place, r);
        w.panel = t_.id(pk::panel_name, r);
        w.circuit = t_.id(pk::circuit_no, r);
        w.text = text;
        items_.push_back(w);
    }

    void panelWarnings(const Group& g) {
        const WiringChoice& system = g.balance.system;
        if (system.wiring == Wiring::ThreePhase3W && !system.byTrName && g.at100 > 0) {
            // Single-phase 100 V loads on a panel its other entries show three-phase: one of
            // the two sides is wrong; the line points at the first entry of the smaller side.
            const bool threeFewer = g.threePhase <= g.at100;
            const int row = firstEntry(g, [&](int r) {
                const Phase phase = phaseOf(t_.id(pk::circuit_type, r));
                const std::optional<double> volts = numbers_.volts(t_.id(pk::voltage, r));
                return threeFewer ? showsThreePhase(phase, volts)
                                  : (phase == kRS || phase == kST) && volts == 100.0;
            });
            add(Kind::PhaseVoltage, row,
                intern("100V の負荷と三相3線の負荷が同じ盤にあります（100V " + std::to_string(g.at100) +
                       "件, " + evidenceText(g.seen, ", ") + "）"));
        }
        const Balance& b = g.balance.balance;
        if (!b.over) return;
        const PhaseLoads& l = g.balance.loads;
        std::string text = "設備不平衡率 " + formatPercent(b.percent) + "% が限度 " + formatGeneral(b.limit) +
                           "% を超えています（" + std::string(wiringText(b.wiring)) + ": R-S相 " + va(l.rs) +
                           ", S-T相 " + va(l.st) + ", R-T相 " + va(l.rt);
        if (b.wiring == Wiring::ThreePhase3W) text += ", UVW相 " + va(l.uvw);
        text += "）";
        add(Kind::Imbalance, firstEntry(g, [](int) { return true; }), intern(text));
        // A panel's line names the panel; it sorts before the panel's entries.
        Warning& w = items_.back();
        w.place = w.circuit = StringPool::kEmpty;
        w.panel = intern(g.balance.panel);
    }

    void entryWarnings(int r) {
        const CellId typeId = t_.id(pk::circuit_type, r), voltageId = t_.id(pk::voltage, r);
        const Phase phase = phaseOf(typeId);
        if (phase == kNoPhase) {
            add(Kind::PhaseVoltage, r,
                t_.emptyAt(pk::circuit_type, r) ? fixed_.noPhase : memo(typeId, 0, 0, [&] {
                    return "回路種別「" + shownText(textOf(typeId)) +
                           "」は R-S相・S-T相・R-T相・UVW相 のどれでもありません（相ごとの集計に入りません）";
                }));
        }
        const std::optional<double> volts = numbers_.volts(voltageId);
        if (!t_.emptyAt(pk::voltage, r) && !volts) {
            add(Kind::PhaseVoltage, r, memo(voltageId, 0, 1, [&] {
                    return "電圧「" + shownText(textOf(voltageId)) +
                           "」が数値ではありません（盤回路(容量確認)が止まります）";
                }));
        } else if (volts && phase != kNoPhase) {
            phaseVoltage(r, phase, *volts, typeId, voltageId);
        }
        // Circuit numbers tell the phase only on a single-phase three-wire panel.
        if ((phase == kRS || phase == kST || phase == kRT) &&
            groupOfRow(r).balance.system.wiring == Wiring::SinglePhase3W) {
            const CellId circuitId = t_.id(pk::circuit_no, r);
            const auto expected = phaseOfCircuitNumber(textOf(circuitId));
            if (expected && *expected != phase)
                add(Kind::CircuitNumber, r, memo(circuitId, typeId, 2, [&] {
                        return "回路番号 " + shownText(textOf(circuitId)) + " は " +
                               std::string(kCircuitTypes[*expected]) + " の番号です（回路種別は " +
                               std::string(kCircuitTypes[phase]) + "）";
                    }));
        }
        const CellId vaId = t_.id(pk::total_va, r);
        const Va v = numbers_.va(vaId);
        if (v.state == VaState::Unknown) add(Kind::UnknownVa, r, fixed_.unknownVa);
        // No fixture of its symbol and load type was found: every summary counts it as 0 VA.
        if (v.state == VaState::Empty) add(Kind::EmptyVa, r, fixed_.emptyVa);
        if (v.state == VaState::NotNumber)
            add(Kind::UnknownVa, r, memo(vaId, 0, 3, [&] {
                    return "合計容量(VA)「" + shownText(textOf(vaId)) +
                           "」が数値ではありません（盤負荷リストが止まります）";
                }));
        if (t_.emptyAt(pk::place, r)) add(Kind::LeftOut, r, fixed_.noPlace);
        if (t_.emptyAt(pk::panel_no, r) || t_.emptyAt(pk::panel_name, r))
            add(Kind::LeftOut, r, fixed_.noPanel);
        if (t_.emptyAt(pk::circuit_no, r)) add(Kind::LeftOut, r, fixed_.noCircuit);
    }

    // A phase that does not go with the voltage or with the panel's system. 100 V is R-S or
    // S-T of a single-phase three-wire panel; R-S and S-T at 200 or 440 V are line-to-line
    // loads, which only a three-phase panel has; a single-phase panel has no 440 V and no UVW,
    // a three-phase one no 100 V. Entries that decided the system cannot contradict it: these
    // lines follow a system the TR's name states. (100 V loads on a panel that other entries
    // show three-phase are one warning per panel: see panelWarnings.)
    void phaseVoltage(int r, Phase phase, double volts, CellId typeId, CellId voltageId) {
        const WiringChoice& system = groupOfRow(r).balance.system;
        const Wiring wiring = system.wiring;
        const std::string mismatch =
            std::string(kCircuitTypes[phase]) + " と " + voltsText(voltageId) + " が合いません";
        const bool rsOrSt = phase == kRS || phase == kST;
        if (volts == 100 && (phase == kRT || phase == kUVW)) {
            add(Kind::PhaseVoltage, r, memo(typeId, voltageId, 10, [&] {
                    return mismatch +
                           (phase == kRT ? "（R-T相 は 200V です）" : "（UVW相 は 200V か 440V です）");
                }));
        } else if ((volts == 200 || volts == 440) && rsOrSt && wiring == Wiring::SinglePhase3W) {
            add(Kind::PhaseVoltage, r, memo(typeId, voltageId, 11, [&] {
                    return mismatch + "（単相3線の盤では " + std::string(kCircuitTypes[phase]) +
                           " は 100V です）";
                }));
        } else if (phase == kUVW && wiring == Wiring::SinglePhase3W) {
            add(Kind::PhaseVoltage, r, memo(typeId, voltageId, 13, [&] {
                    return mismatch + "（単相3線の盤に UVW相 はありません）";
                }));
        } else if (volts == 440 && phase == kRT && wiring == Wiring::SinglePhase3W) {
            add(Kind::PhaseVoltage, r, memo(typeId, voltageId, 12, [&] {
                    return mismatch + "（単相3線の盤に 440V はありません）";
                }));
        } else if (volts == 100 && rsOrSt && wiring == Wiring::ThreePhase3W && system.byTrName) {
            add(Kind::PhaseVoltage, r, memo(typeId, voltageId, 14, [&] {
                    return mismatch + "（三相3線の盤に 100V はありません）";
                }));
        }
    }

    // A text made from up to two cell texts and a rule number, made and interned once per check.
    template <class Make>
    CellId memo(CellId a, CellId b, int rule, Make make) {
        const std::array<std::uint32_t, 3> key{a, b, std::uint32_t(rule)};
        auto [it, fresh] = made_.try_emplace(key, 0);
        if (fresh) it->second = intern(make());
        return it->second;
    }

    // Entries of a circuit whose phase (or voltage) is not the one most of its entries have;
    // all of them when no value has a majority of its own.
    void mismatches(const Circuit& c, int col, const char* message, std::string_view suffix) {
        std::vector<std::pair<CellId, int>> counts;
        for (int r = c.head; r != 0; r = nextInCircuit_[r]) {
            const CellId id = t_.id(col, r);
            auto it =
                std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == id; });
            if (it == counts.end())
                counts.push_back({id, 1});
            else
                ++it->second;
        }
        auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        const bool unique = std::count_if(counts.begin(), counts.end(),
                                          [&](const auto& e) { return e.second == best->second; }) == 1;
        const CellId text = intern(std::string(message) + "（この回路: " + tally(counts, suffix) + "）");
        for (int r = c.head; r != 0; r = nextInCircuit_[r])
            if (!unique || t_.id(col, r) != best->first) add(Kind::CircuitMismatch, r, text);
    }

    // The circuit check's current and breaker message, and same-circuit mismatches.
    void circuitWarnings(const Circuit& c) {
        if (c.typesDiffer) mismatches(c, pk::circuit_type, "※相を確認してください。", "");
        if (c.voltagesDiffer) mismatches(c, pk::voltage, "※電圧を確認してください。", "V");
        if (c.voltagesDiffer) return;  // the circuit check computes no current then
        const std::optional<double> volts = numbers_.volts(c.voltage);
        if (!volts) return;
        double amperes = 0;
        if (!c.typesDiffer) {
            const Phase phase = phaseOf(c.type);
            if (phase == kUVW)
                amperes = c.va / (*volts * 1.732);
            else if (phase != kNoPhase)
                amperes = c.va / *volts;
        }
        const std::string_view message = breakerMessage(amperes);
        if (message.empty()) return;
        // The circuit's first entry in the take-off stands for it.
        add(Kind::Breaker, c.head, intern(message));
        items_.back().amperes = amperes;
    }

    // Orders the panels as the panel load list does, and the warnings as the take-off's
    // automatic order: by panel, circuit number, place ordinal and symbol (each ranked over
    // its distinct texts), then by kind and row.
    CheckResult finish() {
        CheckResult result;
        // Panels by TR ordinal, then panel ordinal, each as a list position.
        std::vector<std::string_view> trs, panels;
        for (const Pair& pair : pairs_) {
            trs.push_back(textOf(pair.tr));
            panels.push_back(textOf(pair.panel));
        }
        const std::vector<int> panelOrder = panelListOrder(trs, panels);
        std::vector<int> groupPlace(groups_.size());
        for (std::size_t i = 0; i < panelOrder.size(); ++i) {
            result.panels.push_back(groups_[std::size_t(panelOrder[i])].balance);
            groupPlace[std::size_t(panelOrder[i])] = int(i);
        }

        // Each panel line and each entry with warnings is a slot; slots are ordered by panel,
        // circuit number (0 for a panel line, before its entries), place, symbol and row with
        // counting sorts from the last key to the first, then the warnings by slot and kind.
        IdMap<int> circuitRank = columnRanks(pk::circuit_no), placeRank = columnRanks(pk::place_no, true),
                   symbolRank = columnRanks(pk::symbol);
        const auto ranked = [](CellId) { return 0; };  // every id of these rows has its rank
        std::vector<int> slotOfRow(std::size_t(n_) + 1, -1), itemSlot(items_.size());
        std::vector<int> keys[5];  // per slot: panel, circuit, place, symbol, row
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Warning& w = items_[i];
            const int r = w.row;
            const bool panelLine = w.kind == Kind::Imbalance;
            if (!panelLine && slotOfRow[r] >= 0) {
                itemSlot[i] = slotOfRow[r];
            } else {
                itemSlot[i] = int(keys[0].size());
                if (!panelLine) slotOfRow[r] = itemSlot[i];
                keys[0].push_back(groupPlace[std::size_t(pairs_[std::size_t(rowPair_[r])].group)]);
                keys[1].push_back(panelLine ? 0 : circuitRank.get(t_.id(pk::circuit_no, r), ranked) + 1);
                keys[2].push_back(panelLine ? 0 : placeRank.get(t_.id(pk::place_no, r), ranked));
                keys[3].push_back(panelLine ? 0 : symbolRank.get(t_.id(pk::symbol, r), ranked));
                keys[4].push_back(r);
            }
            result.overLimit |= w.overLimit;
        }
        std::vector<int> slots(keys[0].size());
        std::iota(slots.begin(), slots.end(), 0);
        for (int k = 4; k >= 0; --k) countingSort(slots, keys[k]);
        std::vector<int> slotPlace(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) slotPlace[std::size_t(slots[i])] = int(i);
        std::vector<int> itemPlace(items_.size()), kinds(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            itemPlace[i] = slotPlace[std::size_t(itemSlot[i])];
            kinds[i] = int(items_[i].kind);
        }
        std::vector<int> order(items_.size());
        std::iota(order.begin(), order.end(), 0);
        countingSort(order, kinds);
        countingSort(order, itemPlace);
        result.warnings.reserve(order.size());
        for (int i : order) result.warnings.push_back(items_[std::size_t(i)]);
        return result;
    }

    const MainState& ws_;
    const Table& t_;
    const int n_;
    CellId phaseIds_[4];
    FixedTexts fixed_;
    NumberCache numbers_;
    std::vector<Pair> pairs_;
    std::vector<int> rowPair_;
    std::vector<int> nextInPair_;
    std::vector<Group> groups_;
    std::vector<Circuit> circuits_;
    std::vector<int> nextInCircuit_;
    std::vector<Warning> items_;  // gathered, not yet ordered
    struct KeyHash {
        std::size_t operator()(const std::array<std::uint32_t, 3>& k) const {
            return (std::size_t(k[0]) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(k[1]) << 20) ^ k[2];
        }
    };
    std::unordered_map<std::array<std::uint32_t, 3>, CellId, KeyHash> made_;
};

void appendWarningHeader(std::string& out, std::string_view lineEnd) {
    appendRow(out, {"種別", "行", "No.", "場所", "盤名称", "回路番号", "内容"}, lineEnd);
}

void appendWarning(std::string& out, const Warning& w, std::string_view lineEnd) {
    appendRow(out,
              {kindText(w.kind), w.row > 0 ? std::to_string(w.row) : "", textOf(w.entryNo), textOf(w.place),
               textOf(w.panel), textOf(w.circuit), describe(w)},
              lineEnd);
}

}  // namespace

std::string_view kindText(Kind kind) {
    switch (kind) {
        case Kind::Imbalance:
            return "不平衡";
        case Kind::Breaker:
            return "ブレーカー";
        case Kind::CircuitMismatch:
            return "同一回路";
        case Kind::PhaseVoltage:
            return "相・電圧";
        case Kind::CircuitNumber:
            return "回路番号";
        case Kind::UnknownVa:
            return "容量不明";
        case Kind::EmptyVa:
            return "容量空欄";
        case Kind::LeftOut:
            return "集計外";
    }
    return "";
}

CheckResult runCheck(const MainState& ws) { return Checker(ws).run(); }

std::string describe(const Warning& warning) {
    if (warning.kind != Kind::Breaker) return textOf(warning.text);
    return textOf(warning.text) + "（" + formatCurrent(warning.amperes) + " A）";
}

std::string checkText(const CheckResult& result, std::string_view lineEnd) {
    std::string out;
    appendRow(out,
              {"TR", "盤名称", "方式", "方式の根拠", "R-S相(VA)", "S-T相(VA)", "R-T相(VA)", "UVW相(VA)",
               "合計(VA)", "不平衡率(%)", "限度(%)", "判定", "容量不明(件)"},
              lineEnd);
    for (const PanelBalance& p : result.panels) {
        const Balance& b = p.balance;
        appendRow(out,
                  {p.tr, p.panel, wiringText(b.wiring), p.system.basis, formatGeneral(p.loads.rs),
                   formatGeneral(p.loads.st), formatGeneral(p.loads.rt), formatGeneral(p.loads.uvw),
                   formatGeneral(b.total), formatPercent(b.percent), formatGeneral(b.limit),
                   !b.percent ? "—"
                   : b.over   ? "超過"
                              : "適合",
                   std::to_string(p.unknownVa)},
                  lineEnd);
    }
    out += lineEnd;
    appendWarningHeader(out, lineEnd);
    for (const Warning& w : result.warnings) appendWarning(out, w, lineEnd);
    return out;
}

std::string warningText(const CheckResult& result, const std::vector<int>& indices,
                        std::string_view lineEnd) {
    std::string out;
    appendWarningHeader(out, lineEnd);
    for (int i : indices)
        if (i >= 0 && i < int(result.warnings.size())) appendWarning(out, result.warnings[i], lineEnd);
    return out;
}

}  // namespace vantrel::check
