/*
 * Computes the feeder design for every TR and panel in the take-off. Calculator::collect walks
 * rows 1..takeoffCount once and groups them into Pairs by the (TR, panel) cell ids, summing VA by
 * phase and W and var by load type. run orders the pairs as the panel load list does and hands
 * each TR's consecutive pairs to transformer. transformer fixes the TR's system, rating and
 * voltage, calls panel for each pair and adds up the demand. panel derives the demand load, line
 * currents, breaker and required cable current, and cable picks the smallest size that passes both
 * ampacity and voltage drop. Warnings gather in the result, and feederText renders it as three
 * tables.
 */
#include "feeder/feeders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <unordered_map>

#include "feeder/formulas.h"
#include "model/columns.h"
#include "model/idmap.h"
#include "model/numbers.h"
#include "model/tsv.h"
#include "state/mainstate.h"
#include "summary/collation.h"

namespace vantrel::feeder {

namespace {

using check::PhaseLoads;

// The first four values match kCircuitTypes' order as interned in the constructor; any other
// circuit type maps to kNoPhase, and its VA is dropped by add.
enum Phase { kRS, kST, kRT, kUVW, kNoPhase };

// One load type's loads within a panel: VA by phase, and W and var.
struct TypeLoads {
    // Interned cell id of the load-type text; watts and vars are summed from each row's VA and
    // power factor.
    CellId type = 0;
    PhaseLoads va;
    double watts = 0, vars = 0;
};

// The entries of one TR ordinal and panel ordinal: one panel, as the panel load list groups it.
struct Pair {
    // Cell ids of the TR and panel ordinal cells; firstRow is the earliest take-off row of the
    // pair and entries counts its rows.
    CellId tr = 0, panel = 0;
    int firstRow = 0, entries = 0;
    std::vector<TypeLoads> types;
    check::WiringEvidence seen{};
    // Linear search, since a panel holds few load types; a new type is appended with zero loads.
    TypeLoads& typeLoads(CellId type) {
        for (TypeLoads& t : types)
            if (t.type == type) return t;
        return types.emplace_back(TypeLoads{type, {}, 0, 0});
    }
};

// A kNoPhase load adds nothing.
void add(PhaseLoads& into, Phase phase, double va) {
    switch (phase) {
        case kRS:
            into.rs += va;
            break;
        case kST:
            into.st += va;
            break;
        case kRT:
            into.rt += va;
            break;
        case kUVW:
            into.uvw += va;
            break;
        case kNoPhase:
            break;
    }
}

PhaseLoads scaled(const PhaseLoads& l, double factor) {
    return {l.rs * factor, l.st * factor, l.rt * factor, l.uvw * factor};
}

void addTo(PhaseLoads& into, const PhaseLoads& l) {
    into.rs += l.rs;
    into.st += l.st;
    into.rt += l.rt;
    into.uvw += l.uvw;
}

// An empty ordinal gives "", and a non-integer text is returned unchanged. An integer indexes the
// list, so "2" gives list[2], and an out-of-range number gives "".
std::string listName(const std::string& ordinal, const std::vector<std::string>& list) {
    if (isEmptyCell(ordinal)) return "";
    const auto n = parseInt(ordinal);
    if (!n) return ordinal;
    return *n >= 0 && *n < (long long)list.size() ? list[std::size_t(*n)] : "";
}

// Rounds to a fixed count of decimals, so fixed(12.345, 1) gives "12.3".
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string amps(double v) { return fixed(v, 1) + " A"; }

// Line currents of a panel's loads on its system.
struct Lines {
    double r = 0, s = 0, t = 0, n = 0;
};

// Three-phase uses the voltage and all four phase loads. Single-phase ignores the voltage and the
// UVW load and gives R, T and N, leaving s at 0.
Lines linesOf(const PhaseLoads& l, System system, double volts) {
    if (system == System::ThreePhase3W) {
        const ThreePhaseCurrents c = threePhaseCurrents(l.rs, l.st, l.rt, l.uvw, volts);
        return {c.r, c.s, c.t, 0};
    }
    const SinglePhaseCurrents c = singlePhaseCurrents(l.rs, l.st, l.rt);
    return {c.r, 0, c.t, c.n};
}

class Calculator {
public:
    // A negative takeoffCount is clamped to 0 rows. A given breaker series replaces the tables'
    // ratings; otherwise the tables' ratings are followed by their continuation above 300. The
    // transformer kVA series is chosen the same way.
    Calculator(const MainState& ws, const FeederTables& tables, const DesignConditions& conditions)
        : ws_(ws), t_(ws.takeoff), n_(std::max(ws.takeoffCount, 0)), tables_(tables), c_(conditions) {
        for (int k = 0; k < 4; ++k) phaseIds_[k] = intern(kCircuitTypes[k]);
        breakers_ = c_.breakerRatings;
        if (breakers_.empty()) {
            breakers_ = tables_.breakerRatings;
            breakers_.insert(breakers_.end(), tables_.breakerRatingsAbove300.begin(),
                             tables_.breakerRatingsAbove300.end());
        }
        series_ = c_.transformerKva.empty() ? tables_.transformerKva : c_.transformerKva;
    }

    FeederResult run() {
        collect();
        FeederResult result;
        // TRs and panels in the order of the panel load list: TR ordinal, then panel ordinal.
        std::vector<std::string_view> trTexts, panelTexts;
        for (const Pair& p : pairs_) {
            trTexts.push_back(textOf(p.tr));
            panelTexts.push_back(textOf(p.panel));
        }
        // Returns indices into pairs_ in the order of the panel load list.
        const std::vector<int> order = panelListOrder(trTexts, panelTexts);
        // One TR's panels stand together; the same TR text is the same cell id.
        auto trOf = [&](std::size_t k) { return pairs_[std::size_t(order[k])].tr; };
        // Each run of equal TR ids becomes one list of pair indices for transformer; a TR whose
        // panels were split apart would show up as two transformers.
        std::size_t i = 0;
        while (i < order.size()) {
            std::size_t end = i;
            while (end < order.size() && trOf(end) == trOf(i)) ++end;
            transformer(result, std::vector<int>(order.begin() + long(i), order.begin() + long(end)));
            i = end;
        }
        // The result counts as over the limit when any warning carries overLimit.
        for (const FeederWarning& w : result.warnings) result.overLimit |= w.overLimit;
        return result;
    }

private:
    Phase phaseOf(CellId id) const {
        for (int k = 0; k < 4; ++k)
            if (id == phaseIds_[k]) return Phase(k);
        return kNoPhase;
    }

    // Caches the last pair key and the last load type, so consecutive rows of the same panel and
    // type skip the hash lookup and the type search. The key packs the TR id into the high 32 bits
    // and the panel id into the low bits.
    void collect() {
        std::unordered_map<std::uint64_t, int> pairOf;
        std::uint64_t lastKey = 0;
        int last = -1;
        CellId lastType = 0;
        TypeLoads* lastLoads = nullptr;
        for (int r = 1; r <= n_; ++r) {
            const CellId tr = t_.id(pk::tr_no, r), panel = t_.id(pk::panel_no, r);
            const std::uint64_t key = (std::uint64_t(tr) << 32) | panel;
            if (last < 0 || key != lastKey) {
                // try_emplace returns either the existing index or the next free one,
                // pairs_.size(); getting back the new index means the pair is new.
                last = pairOf.try_emplace(key, int(pairs_.size())).first->second;
                if (last == int(pairs_.size())) {
                    Pair& fresh = pairs_.emplace_back();
                    fresh.tr = tr;
                    fresh.panel = panel;
                    fresh.firstRow = r;
                }
                lastKey = key;
                lastLoads = nullptr;
            }
            Pair& pair = pairs_[std::size_t(last)];
            ++pair.entries;
            const CellId type = t_.id(pk::load_type, r);
            // lastLoads was reset on a pair change, so it always points into the current pair's
            // types.
            if (!lastLoads || type != lastType) {
                lastLoads = &pair.typeLoads(type);
                lastType = type;
            }
            // Each distinct cell id is parsed once through va_; an empty or unreadable total
            // counts as 0 VA.
            const double va = va_.get(t_.id(pk::total_va, r), [](CellId id) {
                const std::string& text = textOf(id);
                return isEmptyCell(text) ? 0.0 : parseFloat(text).value_or(0.0);
            });
            const Phase phase = phaseOf(t_.id(pk::circuit_type, r));
            add(lastLoads->va, phase, va);
            // The power factor in per cent; one that does not read counts as 100.
            const double pf = pf_.get(t_.id(pk::power_factor, r), [](CellId id) {
                const std::string& text = textOf(id);
                const auto v = parseFloat(text);
                return v && *v > 0 && *v <= 100 ? *v / 100 : 1.0;
            });
            lastLoads->watts += va * pf;
            lastLoads->vars += va * std::sqrt(std::max(0.0, 1 - pf * pf));
            // What the design check reads of the system.
            const double volts = volts_.get(t_.id(pk::voltage, r), [](CellId id) {
                const std::string& text = textOf(id);
                return parseFloat(text).value_or(0.0);
            });
            // These counts are the evidence chooseWiring weighs when the conditions give no system
            // for the TR.
            if (phase == kUVW) {
                ++pair.seen.uvw;
                if (va > 0) ++pair.seen.uvwWithLoad;
            }
            if (volts == 440.0) ++pair.seen.at440;
            if ((phase == kRS || phase == kST) && volts == 200.0) ++pair.seen.lineToLine;
        }
    }

    // The entry-number cell is taken from the row when row > 0, and is 0 otherwise.
    void warn(FeederResult& result, WarningKind kind, bool over, int row, const std::string& tr,
              const std::string& panel, std::string text) {
        FeederWarning w{kind, over, row, row > 0 ? t_.id(pk::entry_no, row) : 0, tr, panel, std::move(text)};
        result.warnings.push_back(std::move(w));
    }

    // The name comes from the first pair's TR ordinal through trList. firstRow starts past the
    // last row and drops to the smallest firstRow among the TR's panels.
    void transformer(FeederResult& result, const std::vector<int>& pairIndices) {
        TransformerLoad tr;
        tr.name = listName(textOf(pairs_[std::size_t(pairIndices[0])].tr), ws_.trList);
        tr.firstRow = n_ + 1;
        check::WiringEvidence seen{};
        for (int p : pairIndices) {
            const Pair& pair = pairs_[std::size_t(p)];
            tr.firstRow = std::min(tr.firstRow, pair.firstRow);
            seen.uvw += pair.seen.uvw;
            seen.uvwWithLoad += pair.seen.uvwWithLoad;
            seen.at440 += pair.seen.at440;
            seen.lineToLine += pair.seen.lineToLine;
        }
        tr.firstEntryNo = t_.id(pk::entry_no, tr.firstRow);
        const auto given = c_.transformers.find(tr.name);
        const TransformerConditions trc =
            given == c_.transformers.end() ? TransformerConditions{} : given->second;
        // A system from the conditions wins. Otherwise chooseWiring decides from the name and the
        // evidence, and any choice other than three-phase three-wire becomes single-phase
        // three-wire.
        if (trc.system) {
            tr.system = *trc.system;
            tr.systemBasis = "設計条件";
        } else {
            const check::WiringChoice choice = check::chooseWiring(tr.name, seen);
            tr.system =
                choice.wiring == check::Wiring::ThreePhase3W ? System::ThreePhase3W : System::SinglePhase3W;
            tr.systemBasis = choice.basis;
        }
        // The rating comes from the conditions, else from a kVA stated in the TR name; with
        // neither, it stays unset and the warning below replaces the loading check.
        if (trc.kva) {
            tr.rated = trc.kva;
            tr.ratedBasis = "設計条件";
        } else if (const auto stated = statedKva(tr.name)) {
            tr.rated = stated;
            tr.ratedBasis = "TR名";
        }
        tr.volts = trc.volts.value_or(kDefaultThreePhaseVolts);
        tr.loadingLimit = c_.loadingLimit;

        double kw = 0, kvar = 0;
        // demandKw_ and demandKvar_ belong to the panel just computed, so they must be read right
        // after each panel call, before the next call resets them.
        for (int p : pairIndices) {
            PanelFeeder f = panel(result, pairs_[std::size_t(p)], tr);
            tr.connected.rs += f.connected.rs;
            tr.connected.st += f.connected.st;
            tr.connected.rt += f.connected.rt;
            tr.connected.uvw += f.connected.uvw;
            kw += demandKw_;
            kvar += demandKvar_;
            ++tr.panels;
            result.panels.push_back(std::move(f));
        }
        tr.demandKva = apparentKva(kw, kvar);

        if (!tr.rated) {
            warn(result, WarningKind::Conditions, false, tr.firstRow, tr.name, "",
                 "TR「" + shownText(tr.name) + "」の定格容量(kVA)が未入力です（負荷率を計算しません）");
        } else {
            // For example, 120 kVA of demand on 100 kVA is 120 %, which is over a 100 % limit, so
            // the next rating in series_ is offered. The 1e-9 margin keeps a loading exactly at
            // the limit from warning.
            tr.loading = tr.demandKva / *tr.rated * 100;
            if (*tr.loading > tr.loadingLimit + 1e-9) {
                tr.overLimit = true;
                tr.nextRating = nextRating(series_, tr.demandKva);
                warn(result, WarningKind::Transformer, true, tr.firstRow, tr.name, "",
                     "需要負荷 " + fixed(tr.demandKva, 1) + " kVA が定格 " + formatGeneral(*tr.rated) +
                         " kVA の " + fixed(*tr.loading, 1) + "% です（上限 " +
                         formatGeneral(tr.loadingLimit) + "%）。" +
                         (tr.nextRating ? "次の標準容量: " + formatGeneral(*tr.nextRating) + " kVA"
                                        : std::string("標準容量の表に足りる容量がありません")));
            }
        }
        // Checked only on three-phase banks. The spread is the largest minus the smallest
        // single-phase load in kVA, and a warning needs both the imbalance over its limit and the
        // spread over the exempt kVA. For example, rs 30000, st 10000 and rt 20000 VA give a
        // spread of 20 kVA.
        if (tr.system == System::ThreePhase3W) {
            const PhaseLoads& l = tr.connected;
            tr.imbalance = threePhaseImbalance(l.rs, l.st, l.rt, l.rs + l.st + l.rt + l.uvw);
            const double spreadKva = (std::max({l.rs, l.st, l.rt}) - std::min({l.rs, l.st, l.rt})) / 1000;
            if (tr.imbalance && *tr.imbalance > tables_.transformerImbalanceLimit + 1e-9 &&
                spreadKva > tables_.transformerImbalanceExemptKva) {
                tr.imbalanceOver = tr.overLimit = true;
                warn(result, WarningKind::Transformer, true, tr.firstRow, tr.name, "",
                     "三相バンクの単相負荷の不平衡率 " + fixed(*tr.imbalance, 1) + "% が限度 " +
                         formatGeneral(tables_.transformerImbalanceLimit) + "% を超えています（差 " +
                         fixed(spreadKva, 1) + " kVA）");
            }
        }
        result.transformers.push_back(std::move(tr));
    }

    // The result depends on tr's system and voltage, and the panel's conditions are looked up by
    // the TR and panel names rather than their ordinals.
    PanelFeeder panel(FeederResult& result, const Pair& pair, const TransformerLoad& tr) {
        PanelFeeder f;
        f.tr = tr.name;
        f.panel = listName(textOf(pair.panel), ws_.panelList);
        f.firstRow = pair.firstRow;
        f.firstEntryNo = t_.id(pk::entry_no, pair.firstRow);
        f.entries = pair.entries;
        f.system = tr.system;
        // Records a warning on this panel and raises its overLimit flag when the warning is an
        // over-limit one.
        const auto say = [&](WarningKind kind, bool over, std::string text) {
            warn(result, kind, over, f.firstRow, f.tr, f.panel, std::move(text));
            f.overLimit |= over;
        };

        // Demand loads, motors apart.
        PhaseLoads motorDemand, otherDemand;
        // Each load type is scaled by its demand factor: 70 % on 10000 VA gives 7000 VA. Connected
        // stays unscaled, and motor demand is kept apart for the breaker and cable rules.
        demandKw_ = demandKvar_ = 0;
        for (const TypeLoads& t : pair.types) {
            const std::string& type = textOf(t.type);
            const double factor = c_.demandFactor(type) / 100;
            addTo(f.connected, t.va);
            addTo(isMotorLoad(type) ? motorDemand : otherDemand, scaled(t.va, factor));
            demandKw_ += t.watts * factor / 1000;
            demandKvar_ += t.vars * factor / 1000;
        }
        f.demand = motorDemand;
        addTo(f.demand, otherDemand);
        f.demandKva = apparentKva(demandKw_, demandKvar_);
        // The power factor is demand kW over demand kVA, and 1 for a panel with no load.
        f.powerFactor = f.demandKva > 0 ? demandKw_ / f.demandKva : 1;

        // Line currents and the design current.
        const double volts = tr.volts;
        // Motor and other line currents are computed separately and then summed per line; the
        // neutral comes from the combined demand.
        const Lines m = linesOf(motorDemand, f.system, volts), o = linesOf(otherDemand, f.system, volts);
        f.lineR = m.r + o.r;
        f.lineS = m.s + o.s;
        f.lineT = m.t + o.t;
        f.neutral = linesOf(f.demand, f.system, volts).n;
        const double lines[3] = {f.lineR, f.lineS, f.lineT};
        const double ms[3] = {m.r, m.s, m.t}, os[3] = {o.r, o.s, o.t};
        // The design current is the largest line current, with the first line winning a tie; the
        // motor and other parts are taken from that same line.
        const int decisive = int(std::max_element(lines, lines + 3) - lines);
        f.design = lines[decisive];
        f.motors = ms[decisive];
        f.others = os[decisive];
        if (f.system == System::ThreePhase3W) {
            f.formula = "I = UVW/(√3×" + formatGeneral(volts) + ") + 線間負荷/" + formatGeneral(volts) +
                        "（その両線に加算）; 設計電流 = 最大の線電流（" +
                        std::string("RST").substr(std::size_t(decisive), 1) + "相）";
        } else {
            f.formula =
                "I_R = R-S/100 + R-T/200, I_T = S-T/100 + R-T/200, I_N = |R-S − S-T|/100; 設計電流 = "
                "max(I_R, I_T)";
            // Warns only when the UVW demand is above 0, so a UVW load with a 0 % demand factor
            // raises no warning.
            if (f.demand.uvw > 0)
                say(WarningKind::Conditions, false,
                    "単相3線の幹線に UVW相 の負荷 " + formatGeneral(f.connected.uvw) +
                        " VA があります（幹線電流に入りません）");
        }

        // Main breaker and the current the cable must carry.
        f.breaker = nextRating(breakers_, f.design);
        if (!f.breaker)
            say(WarningKind::Breaker, true,
                "設計電流 " + amps(f.design) + " 以上の標準定格のブレーカーがありません");
        // With motors, the label records which rule motorCableCurrent's result is described by,
        // chosen by comparing I_M with I_H and with 50 A.
        const bool withMotors = f.motors > 0;
        if (withMotors) {
            f.requiredCable = motorCableCurrent(f.motors, f.others);
            f.cableRule = f.motors <= f.others ? "I_M ≤ I_H: I_M + I_H"
                          : f.motors <= 50     ? "I_H + 1.25×I_M"
                                               : "I_H + 1.1×I_M";
        } else {
            // Without motors, the cable must carry the breaker rating, or the design current when
            // no breaker was found.
            f.requiredCable = f.breaker.value_or(f.design);
            f.cableRule = f.breaker ? "主幹の定格以上" : "設計電流以上";
        }

        // Drops are measured line to neutral on a single-phase three-wire feeder.
        f.baseVolts = f.system == System::ThreePhase3W ? volts : 100;
        const auto given = c_.panels.find({f.tr, f.panel});
        f.used = given == c_.panels.end() ? PanelConditions{} : given->second;
        // Without a length, no cable is sized, so f.size stays unset and the breaker limit below
        // uses only 3×I_M + I_H.
        if (!f.used.length) {
            say(WarningKind::Conditions, false, "こう長が未入力です（ケーブルと電圧降下を計算しません）");
        } else {
            cable(f, say);
        }
        // For example, I_M 20 and I_H 10 give 3×20 + 10 = 70 A. Once a cable size is known,
        // motorBreakerLimit also weighs the cable's allowed current. binary_search needs breakers_
        // in ascending order, which parseConditions enforces for a given series.
        if (withMotors && f.breaker) {
            double limit = 3 * f.motors + f.others;
            f.breakerRule = "3×I_M + I_H = " + fixed(limit, 1);
            if (f.size) {
                limit = motorBreakerLimit(f.motors, f.others, f.allowed);
                f.breakerRule += ", 2.5×I_W = " + fixed(2.5 * f.allowed, 1);
            }
            // Where the limit is no standard rating and the cable carries over 100 A, the
            // next standard rating above it is allowed.
            if (f.size && f.allowed > 100 && !std::binary_search(breakers_.begin(), breakers_.end(), limit))
                if (const auto up = nextRating(breakers_, limit)) {
                    limit = *up;
                    f.breakerRule += "; 次の標準定格 " + formatGeneral(limit);
                }
            f.breakerLimit = limit;
            if (*f.breaker > limit + 1e-9)
                say(WarningKind::Breaker, true,
                    "主幹 " + formatGeneral(*f.breaker) + " A が上限 " + fixed(limit, 1) + " A を超えます（" +
                        f.breakerRule + "）");
        }
        return f;
    }

    // Chooses the smallest listed size whose allowed current covers requiredCable and whose drop
    // stays within the permitted volts, then writes the size and drops into f.
    template <class Say>
    void cable(PanelFeeder& f, Say& say) {
        PanelConditions& u = f.used;
        const double metres = *u.length;
        // IV is always sized as laid in conduit, whatever laying was entered.
        if (u.cable == CableKind::IV) u.laying = Laying::Conduit;
        f.conduitWires = u.conduitWires.value_or(
            u.cable == CableKind::IV ? (f.system == System::ThreePhase3W ? 3 : 2) : 1);
        // The rack reduction applies only on a rack; other layings use 1.0.
        f.rackFactor = u.laying == Laying::Rack ? u.rackFactor.value_or(kDefaultRackFactor) : 1.0;
        const AmbientTable& ambient = ambientTableOf(tables_, u.cable);
        f.ambient = u.ambient.value_or(ambient.base);
        // The permitted drop comes from the table by length and supply unless it was entered. Its
        // volts are baseVolts × percent / 100, so a 100 V base at 2 % allows 2 V.
        f.permittedDropPercent = u.permittedDrop.value_or(permittedDrop(tables_, metres, c_.utilitySupply));
        f.permittedDropVolts = f.baseVolts * f.permittedDropPercent / 100;
        const std::optional<double> factor = ambientFactor(ambient, f.ambient, c_.ambientUplift);
        const std::string kind = cableText(u.cable);
        // An ambient temperature outside the correction table stops sizing with an over-limit
        // warning.
        if (!factor) {
            say(WarningKind::Cable, true,
                "周囲温度 " + formatGeneral(f.ambient) + "℃ は " + kind + " の補正表の範囲外です");
            return;
        }
        const std::vector<CableSize>& sizes = sizesOf(tables_, u.cable);
        // Selects the 60 Hz column of the resistance and reactance tables for 60 Hz, and the 50 Hz
        // column otherwise.
        const int fi = c_.frequency == 60 ? 1 : 0;
        std::optional<std::size_t> firstByCurrent;
        bool anyValue = false;
        struct Trial {
            double allowed, simplified, drop;
            std::optional<double> basic, neutral;
        };
        std::optional<Trial> lastByCurrent;
        // Solid sizes and sizes with no printed ampacity for this laying are skipped. The allowed
        // current is printed × temperature factor × rack factor, and a size below requiredCable is
        // passed over. The first size that also meets the drop wins: decidedBy says ampacity when
        // it is the first size to pass on current, and drop otherwise.
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (sizes[i].solid) continue;
            const auto printed = printedAmpacity(tables_, u.cable, u.laying, f.system, i, f.conduitWires);
            if (!printed) continue;
            anyValue = true;
            Trial trial{*printed * *factor * f.rackFactor, 0, 0, std::nullopt, std::nullopt};
            if (trial.allowed + 1e-9 < f.requiredCable) continue;
            trial.simplified = simplifiedDrop(tables_, f.system, metres, f.design, sizes[i].area);
            trial.drop = trial.simplified;
            // Non-IV cables also get the basic drop from R and X at this frequency, and the
            // largest drop decides. Single-phase three-wire adds a neutral-side drop using rOhm ×
            // metres / 1000 as the run's resistance.
            if (u.cable != CableKind::IV) {
                const double rOhm = tables_.cvResistance[fi][i], xOhm = tables_.cvReactance[fi][i];
                trial.basic = basicDrop(tables_, f.system, metres, f.design, rOhm, xOhm, f.powerFactor);
                trial.drop = std::max(trial.drop, *trial.basic);
                if (f.system == System::SinglePhase3W) {
                    trial.neutral = neutralSideDrop(rOhm * metres / 1000, f.design, f.neutral);
                    trial.drop = std::max(trial.drop, *trial.neutral);
                }
            }
            if (!firstByCurrent) firstByCurrent = i;
            lastByCurrent = trial;
            if (trial.drop > f.permittedDropVolts + 1e-9) continue;
            f.size = i;
            f.sizeName = sizes[i].name;
            f.allowed = trial.allowed;
            f.decidedBy = i == *firstByCurrent ? "許容電流" : "電圧降下";
            f.dropSimplified = trial.simplified;
            f.dropBasic = trial.basic;
            f.dropNeutral = trial.neutral;
            f.drop = trial.drop;
            return;
        }
        // There are three failure cases: no printed ampacity at all; no size carries the current;
        // or sizes carry it but none meets the drop. The last case reports the drops of the last
        // size tried.
        if (!anyValue) {
            say(WarningKind::Cable, true,
                kind + " の" + layingText(u.laying) + "（" + std::to_string(f.conduitWires) +
                    (u.cable == CableKind::IV ? "本" : "条") + "）の許容電流は表にありません");
        } else if (!firstByCurrent) {
            say(WarningKind::Cable, true,
                "必要な許容電流 " + amps(f.requiredCable) + " を満たす " + kind + " がありません（周囲温度 " +
                    formatGeneral(f.ambient) + "℃, " + layingText(u.laying) + "）");
        } else {
            f.dropSimplified = lastByCurrent->simplified;
            f.dropBasic = lastByCurrent->basic;
            f.dropNeutral = lastByCurrent->neutral;
            f.drop = lastByCurrent->drop;
            say(WarningKind::Drop, true,
                "電圧降下 " + fixed(f.drop, 2) + " V が許容 " + fixed(f.permittedDropVolts, 2) + " V（" +
                    formatGeneral(f.permittedDropPercent) + "%）を超えます（最も太い " + kind + " " +
                    sizes.back().name + " でも）");
        }
    }

    // ws_, t_, tables_ and c_ are references, so the caller's objects must outlive the Calculator;
    // computeFeeders keeps them alive by building and using it within one call.
    const MainState& ws_;
    const Table& t_;
    const int n_;
    const FeederTables& tables_;
    const DesignConditions& c_;
    CellId phaseIds_[4];
    std::vector<double> breakers_, series_;
    std::vector<Pair> pairs_;
    // Each cache is filled on first read of a cell id and is fresh for every computeFeeders call.
    IdMap<double> va_, pf_, volts_;         // readings of cell texts, one per distinct id
    // Set by panel and read by transformer right after each panel call.
    double demandKw_ = 0, demandKvar_ = 0;  // of the panel last computed
};

// An unset value prints as an empty cell.
std::string opt(const std::optional<double>& v, int decimals) { return v ? fixed(*v, decimals) : ""; }

}  // namespace

std::string_view warningKindText(WarningKind kind) {
    switch (kind) {
        case WarningKind::Conditions:
            return "幹線条件";
        case WarningKind::Breaker:
            return "主幹ブレーカー";
        case WarningKind::Cable:
            return "幹線ケーブル";
        case WarningKind::Drop:
            return "電圧降下";
        case WarningKind::Transformer:
            return "変圧器";
    }
    return "";
}

// Only these two exact load-type texts count as motor loads.
bool isMotorLoad(std::string_view loadType) { return loadType == "動力" || loadType == "動力設備"; }

FeederResult computeFeeders(const MainState& ws, const FeederTables& tables,
                            const DesignConditions& conditions) {
    return Calculator(ws, tables, conditions).run();
}

// Writes three tables through appendRow, each followed by an empty line ending except the last:
// panels, transformers, then warnings.
std::string feederText(const FeederResult& result, const FeederTables& tables, std::string_view lineEnd) {
    std::string out;
    appendRow(out,
              {"TR",
               "盤名称",
               "方式",
               "R-S相(VA)",
               "S-T相(VA)",
               "R-T相(VA)",
               "UVW相(VA)",
               "需要負荷(kVA)",
               "力率",
               "線電流(A)",
               "設計電流(A)",
               "算定式",
               "動力 I_M(A)",
               "その他 I_H(A)",
               "主幹(A)",
               "主幹の上限(A)",
               "必要許容電流(A)",
               "ケーブル",
               "敷設",
               "周囲温度(℃)",
               "許容電流(A)",
               "決定",
               "こう長(m)",
               "降下 簡易式(V)",
               "降下 基本式(V)",
               "降下 中性線考慮(V)",
               "許容降下(V)",
               "判定"},
              lineEnd);
    for (const PanelFeeder& f : result.panels) {
        const bool three = f.system == System::ThreePhase3W;
        // Three-phase shows R/S/T; single-phase shows R/T and the neutral current, since its s
        // line is always 0.
        const std::string lines =
            three ? "R " + fixed(f.lineR, 1) + " / S " + fixed(f.lineS, 1) + " / T " + fixed(f.lineT, 1)
                  : "R " + fixed(f.lineR, 1) + " / T " + fixed(f.lineT, 1) + " / N " + fixed(f.neutral, 1);
        const bool hasCable = f.used.length.has_value();
        std::string cable, laying;
        if (hasCable) {
            // With a length given but no size found, the cable shows its kind followed by "—".
            cable = std::string(cableText(f.used.cable)) +
                    (f.size ? " " + f.sizeName + "mm²" : std::string(" —"));
            laying = layingText(f.used.laying);
            if (f.used.laying == Laying::Conduit)
                laying +=
                    " " + std::to_string(f.conduitWires) + (f.used.cable == CableKind::IV ? "本" : "条");
            if (f.used.laying == Laying::Rack) laying += " ×" + formatGeneral(f.rackFactor);
        }
        // Drops are shown when a size was found, and also when the drop failure case filled them
        // from the last size tried.
        const bool dropShown = hasCable && (f.size || f.drop > 0);
        // The verdict is over limit when any warning on the panel was an over-limit one, fit when
        // a cable was sized, and not computed when no length was given.
        appendRow(
            out,
            {shownText(f.tr),
             shownText(f.panel),
             systemText(f.system),
             formatGeneral(f.connected.rs),
             formatGeneral(f.connected.st),
             formatGeneral(f.connected.rt),
             formatGeneral(f.connected.uvw),
             fixed(f.demandKva, 2),
             fixed(f.powerFactor, 2),
             lines,
             fixed(f.design, 1),
             f.formula,
             f.motors > 0 ? fixed(f.motors, 1) : "",
             f.motors > 0 ? fixed(f.others, 1) : "",
             opt(f.breaker, 0),
             f.breakerLimit ? fixed(*f.breakerLimit, 1) + "（" + f.breakerRule + "）" : "",
             fixed(f.requiredCable, 1) + "（" + f.cableRule + "）",
             cable,
             laying,
             hasCable ? formatGeneral(f.ambient) : "",
             f.size ? fixed(f.allowed, 1) : "",
             f.decidedBy,
             hasCable ? formatGeneral(*f.used.length) : "",
             dropShown ? fixed(f.dropSimplified, 2) : "",
             dropShown ? opt(f.dropBasic, 2) : "",
             dropShown ? opt(f.dropNeutral, 2) : "",
             hasCable ? fixed(f.permittedDropVolts, 2) + "（" + formatGeneral(f.permittedDropPercent) + "%）"
                      : "",
             f.overLimit ? "超過" : (hasCable ? "適" : "未計算")},
            lineEnd);
    }
    out += lineEnd;
    appendRow(out,
              {"TR", "方式", "方式の根拠", "盤数", "定格(kVA)", "定格の根拠", "需要負荷(kVA)", "負荷率(%)",
               "上限(%)", "次の標準容量(kVA)", "単相負荷の不平衡率(%)", "判定"},
              lineEnd);
    // Imbalance appears only for three-phase banks. The verdict is over, fit, or not computed when
    // no rating is known.
    for (const TransformerLoad& t : result.transformers)
        appendRow(
            out,
            {shownText(t.name), systemText(t.system), shownText(t.systemBasis), std::to_string(t.panels),
             t.rated ? formatGeneral(*t.rated) : "", t.ratedBasis, fixed(t.demandKva, 2), opt(t.loading, 1),
             formatGeneral(t.loadingLimit), t.nextRating ? formatGeneral(*t.nextRating) : "",
             t.system == System::ThreePhase3W
                 ? opt(t.imbalance, 1) + "（限度 " + formatGeneral(tables.transformerImbalanceLimit) + "%）"
                 : "",
             t.overLimit ? "超過" : (t.rated ? "適" : "未計算")},
            lineEnd);
    out += lineEnd;
    appendRow(out, {"種別", "行", "No.", "TR", "盤名称", "内容"}, lineEnd);
    // The row and entry-number cells are left blank when the warning has no row or no entry
    // number.
    for (const FeederWarning& w : result.warnings)
        appendRow(out,
                  {std::string(warningKindText(w.kind)), w.row > 0 ? std::to_string(w.row) : "",
                   w.entryNo ? textOf(w.entryNo) : "", shownText(w.tr), shownText(w.panel), w.text},
                  lineEnd);
    return out;
}

}  // namespace vantrel::feeder
