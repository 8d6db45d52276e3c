#include "rebalance/solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vantrel::rebalance {

namespace {

using check::Balance;
using check::PhaseLoads;
using check::Wiring;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Memory the exact single-phase programmes may take: bits of the change marks, entries of
// the exchange tables (two bytes each).
constexpr double kMaxMarkBits = double(1u << 29);
constexpr double kMaxFirstEntries = double(1u << 25);
constexpr long long kDefaultNodeBudget = 6'000'000;
constexpr int kAlwaysExact = 16;

// How good an answer is, for comparing two of them.
struct Score {
    bool feasible = false;
    int changes = 0;
    double spread = kInf;
};

// a is strictly better than b for the mode.
bool better(const Score& a, const Score& b, Mode mode) {
    if (mode == Mode::Fewest) {
        if (a.feasible != b.feasible) return a.feasible;
        if (a.feasible) return a.changes != b.changes ? a.changes < b.changes : a.spread < b.spread;
    }
    return a.spread != b.spread ? a.spread < b.spread : a.changes < b.changes;
}

double& phaseLoad(PhaseLoads& l, int phase) { return phase == 0 ? l.rs : phase == 1 ? l.st : l.rt; }

Score scoreOf(const PhaseLoads& after, Wiring wiring, int changes) {
    const Balance b = check::balanceOf(after, wiring);
    return {!b.over, changes, b.spread};
}

// Whether an answer of `changes` and `spread` (R-S − S-T as the check takes it) may be as
// good as the best so far; only then is its score, with the check's own figure, worked out.
bool worthScoring(bool have, const Score& best, int changes, double spread, double slack, Mode mode) {
    if (!have) return true;
    if (mode == Mode::Fewest && best.feasible)
        return spread <= slack &&
               (changes < best.changes || (changes == best.changes && spread <= best.spread));
    if (mode == Mode::Fewest && spread <= slack) return true;  // may fit
    return spread < best.spread || (spread == best.spread && changes <= best.changes);
}

int capOf(const Problem& p) {
    return p.maxChanges < 0 ? int(p.items.size()) : std::min(p.maxChanges, int(p.items.size()));
}

// The spread a panel's loads allow, widened by the tolerance the check grants, so that a
// bound never cuts off an answer the check would accept.
double allowedSlack(const PhaseLoads& loads, Wiring wiring) {
    const double a = check::balanceOf(loads, wiring).allowedSpread;
    return a * (1 + 1e-9) + 1e-9;
}

double percentOf(double spread, const PhaseLoads& loads, Wiring wiring) {
    const Balance b = check::balanceOf(loads, wiring);
    if (b.total <= 0) return 0;
    return spread * (wiring == Wiring::ThreePhase3W ? 3 : 2) * 100 / b.total;
}

// The items' VA as integers of a common unit: VA, tenths or hundredths, divided by their
// greatest common divisor. None when a VA has a finer fraction.
bool integerWeights(const std::vector<Item>& items, std::vector<long long>& w, double& unit) {
    for (const double scale : {1.0, 10.0, 100.0}) {
        w.clear();
        bool whole = true;
        for (const Item& it : items) {
            const double s = it.va * scale;
            if (s > 1e12 || std::abs(s - std::nearbyint(s)) > 1e-6) {
                whole = false;
                break;
            }
            w.push_back(std::llround(s));
        }
        if (!whole) continue;
        long long g = 0;
        for (long long x : w) g = std::gcd(g, x);
        if (g == 0) g = 1;
        for (long long& x : w) x /= g;
        unit = double(g) / scale;
        return true;
    }
    return false;
}

std::vector<int> unmoved(const Problem& p) {
    std::vector<int> to;
    for (const Item& it : p.items) to.push_back(it.phase);
    return to;
}

// One item's step of the single-phase programme over the indices a..b: an index takes one
// more than the count at index + d where that is fewer (d = +w reads ahead and goes up, d = −w
// reads behind and goes down, so that every count read is still the one before the item),
// and the indices lowered are marked. Counts are bytes; 255 is unreachable.
void relax(std::uint8_t* dp, std::uint64_t* mark, std::ptrdiff_t a, std::ptrdiff_t b, std::ptrdiff_t d) {
    const auto one = [&](std::ptrdiff_t j) {
        const unsigned from = dp[j + d];
        const unsigned cand = from == 255 ? 255 : from + 1;
        if (cand < dp[j]) {
            dp[j] = std::uint8_t(cand);
            mark[j >> 6] |= std::uint64_t(1) << (j & 63);
        }
    };
#ifdef __SSE2__
    // Sixteen indices at a time, each block starting at a multiple of 16 so that its marks
    // fall into one word.
    const auto block = [&](std::ptrdiff_t j) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + j));
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + j + d));
        const __m128i now = _mm_min_epu8(old, _mm_adds_epu8(src, _mm_set1_epi8(1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + j), now);
        const auto lowered = std::uint64_t(~_mm_movemask_epi8(_mm_cmpeq_epi8(now, old)) & 0xFFFF);
        mark[j >> 6] |= lowered << (j & 63);
    };
    if (d > 0) {
        std::ptrdiff_t j = a;
        for (; j <= b && (j & 15); ++j) one(j);
        for (; j + 15 <= b; j += 16) block(j);
        for (; j <= b; ++j) one(j);
    } else {
        std::ptrdiff_t j = b;
        for (; j >= a && ((j + 1) & 15); --j) one(j);
        for (; j - 15 >= a; j -= 16) block(j - 15);
        for (; j >= a; --j) one(j);
    }
#else
    if (d > 0)
        for (std::ptrdiff_t j = a; j <= b; ++j) one(j);
    else
        for (std::ptrdiff_t j = b; j >= a; --j) one(j);
#endif
}

// A single-phase panel, phases changed alone: the fewest changes reaching each difference
// R-S − S-T, over all items at once; marks of which item lowered each count give the items
// back.
bool phaseChangeProgramme(const Problem& p, Solution& out) {
    std::vector<long long> w;
    double unit = 1;
    if (!integerWeights(p.items, w, unit)) return false;
    const std::size_t n = p.items.size();
    if (n >= 255) return false;  // counts are bytes
    long long wrs = 0, wst = 0;
    for (std::size_t i = 0; i < n; ++i) (p.items[i].phase == 0 ? wrs : wst) += w[i];
    const long long range = wrs + wst + 1;
    if (double(n) * double(range) > kMaxMarkBits) return false;
    constexpr std::uint8_t kNone = 255;
    const auto size = std::size_t(range);
    // Kept between panels: a project's panels take the same room again and again.
    static thread_local std::vector<std::uint8_t> dp;
    static thread_local std::vector<std::uint64_t> marks;
    dp.assign(size, kNone);
    dp[std::size_t(wrs)] = 0;
    const std::size_t words = (size + 63) / 64;
    marks.assign(n * words, 0);
    // The indices reached so far lie in lo..hi.
    std::ptrdiff_t lo = std::ptrdiff_t(wrs), hi = lo;
    for (std::size_t i = 0; i < n; ++i) {
        const auto wi = std::ptrdiff_t(w[i]);
        std::uint64_t* mark = marks.data() + i * words;
        if (p.items[i].phase == 0) {
            // Moving an R-S相 item to S-T lowers the index by its weight.
            relax(dp.data(), mark, lo - wi, hi - wi, wi);
            lo -= wi;
        } else {
            relax(dp.data(), mark, lo + wi, hi + wi, -wi);
            hi += wi;
        }
    }
    const int cap = capOf(p);
    const double slack = allowedSlack(p.loads, p.wiring);
    std::size_t best = std::size_t(wrs);
    Score bestScore;
    bool bestRsHeavier = false, have = false;
    const auto loadsAt = [&](std::ptrdiff_t j) {
        PhaseLoads after = p.loads;
        const double x = double(j - std::ptrdiff_t(wrs)) * unit;
        after.rs += x;
        after.st -= x;
        return after;
    };
    const auto consider = [&](std::ptrdiff_t j) {
        const auto uj = std::size_t(j);
        if (dp[uj] == kNone || dp[uj] > cap) return;
        const PhaseLoads after = loadsAt(j);
        if (!worthScoring(have, bestScore, dp[uj], std::abs(after.rs - after.st), slack, p.mode)) return;
        const Score s = scoreOf(after, p.wiring, dp[uj]);
        const bool rsHeavier = after.rs >= after.st;
        // Of two answers equally good, the one leaving R-S the heavier side.
        if (!have || better(s, bestScore, p.mode) ||
            (!better(bestScore, s, p.mode) && rsHeavier && !bestRsHeavier)) {
            have = true;
            best = uj;
            bestScore = s;
            bestRsHeavier = rsHeavier;
        }
    };
    // The index where R-S and S-T would be equal, and the indices within the limit around it.
    const double centre = double(wrs) - (p.loads.rs - p.loads.st) / (2 * unit);
    const auto last = std::ptrdiff_t(size) - 1;
    const auto clampIndex = [&](double j) { return std::ptrdiff_t(std::clamp(j, 0.0, double(last))); };
    if (p.mode == Mode::Fewest) {
        const double half = slack / (2 * unit);
        for (std::ptrdiff_t j = clampIndex(std::ceil(centre - half));
             j <= clampIndex(std::floor(centre + half)); ++j)
            consider(j);
    }
    if (!have || !bestScore.feasible) {
        // Nothing fits: the lowest spread, so outward from the centre until the indices left
        // are farther than the best found.
        std::ptrdiff_t left = clampIndex(std::floor(centre)), right = left + 1;
        const auto spreadAt = [&](std::ptrdiff_t j) {
            const PhaseLoads a = loadsAt(j);
            return std::abs(a.rs - a.st);
        };
        for (;;) {
            const double sl = left >= 0 ? spreadAt(left) : kInf, sr = right <= last ? spreadAt(right) : kInf;
            const double next = std::min(sl, sr);
            if (next == kInf || (have && next > bestScore.spread)) break;
            if (sl <= sr)
                consider(left--);
            else
                consider(right++);
        }
    }
    out.to = unmoved(p);
    std::size_t j = best;
    for (std::size_t i = n; i-- > 0;) {
        if (!(marks[i * words + (j >> 6)] >> (j & 63) & 1)) continue;
        out.to[i] = 1 - p.items[i].phase;
        j = p.items[i].phase == 0 ? j + std::size_t(w[i]) : j - std::size_t(w[i]);
    }
    out.optimal = true;
    return true;
}

// The sums reachable with exactly k of the given weights, k = 0..layers, and for each the
// item that first reached it: the items of a sum are that item and those of the sum less
// its weight one layer down, all earlier.
struct Layers {
    long long total = 0;
    std::size_t words = 0;
    std::vector<std::vector<std::uint64_t>> reach;
    std::vector<std::vector<std::uint16_t>> first;

    Layers(const std::vector<long long>& w, int layers) {
        total = std::accumulate(w.begin(), w.end(), 0LL);
        const auto size = std::size_t(total) + 1;
        words = (size + 63) / 64;
        reach.assign(std::size_t(layers) + 1, std::vector<std::uint64_t>(words, 0));
        first.assign(std::size_t(layers) + 1, std::vector<std::uint16_t>(size, 0));
        reach[0][0] = 1;
        std::size_t seen = 0;  // no sum goes past the weights so far
        for (std::size_t i = 0; i < w.size(); ++i) {
            const std::size_t q = std::size_t(w[i]) / 64, r = std::size_t(w[i]) % 64;
            seen += std::size_t(w[i]);
            const std::size_t upTo = std::min(words, seen / 64 + 1);
            for (int k = std::min(int(i) + 1, layers); k >= 1; --k) {
                const std::vector<std::uint64_t>& src = reach[std::size_t(k) - 1];
                std::vector<std::uint64_t>& dst = reach[std::size_t(k)];
                std::uint16_t* firstK = first[std::size_t(k)].data();
                for (std::size_t t = q; t < upTo; ++t) {
                    std::uint64_t v = src[t - q] << r;
                    if (r && t >= q + 1) v |= src[t - q - 1] >> (64 - r);
                    v &= ~dst[t];
                    dst[t] |= v;
                    for (; v; v &= v - 1) firstK[t * 64 + std::size_t(__builtin_ctzll(v))] = std::uint16_t(i);
                }
            }
        }
    }

    std::vector<long long> sums(int k) const {
        std::vector<long long> out;
        for (std::size_t t = 0; t < words; ++t)
            for (std::uint64_t v = reach[std::size_t(k)][t]; v; v &= v - 1)
                out.push_back(static_cast<long long>(t * 64 + std::size_t(__builtin_ctzll(v))));
        return out;
    }

    // The items (indices into the weights) of k items summing to s, in order.
    std::vector<int> items(int k, long long s, const std::vector<long long>& w) const {
        std::vector<int> out;
        for (; k > 0; --k) {
            const int i = first[std::size_t(k)][std::size_t(s)];
            out.push_back(i);
            s -= w[std::size_t(i)];
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
};

// A single-phase panel whose numbers follow the odd/even rule: m R-S items exchange numbers
// with m S-T items. For each m, the sums of m items of each side, and the pair of sums that
// leaves the lowest spread.
bool exchangeProgramme(const Problem& p, Solution& out) {
    std::vector<long long> w;
    double unit = 1;
    if (!integerWeights(p.items, w, unit)) return false;
    std::vector<int> rsItems, stItems;
    std::vector<long long> wa, wb;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        if (p.items[i].phase == 0) {
            rsItems.push_back(int(i));
            wa.push_back(w[i]);
        } else {
            stItems.push_back(int(i));
            wb.push_back(w[i]);
        }
    }
    if (wa.size() >= 0xFFFF || wb.size() >= 0xFFFF) return false;
    const int most = std::min({int(wa.size()), int(wb.size()), capOf(p) / 2});
    const double wsa = std::accumulate(wa.begin(), wa.end(), 0.0) + 1,
                 wsb = std::accumulate(wb.begin(), wb.end(), 0.0) + 1;
    const double d0 = p.loads.rs - p.loads.st;
    const double slack = allowedSlack(p.loads, p.wiring);
    int layers = p.mode == Mode::Fewest && most > 32 ? 16 : most;
    for (;;) {
        if ((layers + 1) * std::max(wsa, wsb) > kMaxFirstEntries) return false;
        const Layers la(wa, layers), lb(wb, layers);
        Score bestScore;
        bool have = false, bestRsHeavier = false;
        int bestM = 0;
        long long bestP = 0, bestQ = 0;
        for (int m = 0; m <= layers; ++m) {
            const std::vector<long long> ps = la.sums(m), qs = lb.sums(m);
            std::size_t ia = 0;
            for (const long long q : qs) {
                // The R-S sum that would even the sides exactly.
                const double target = double(q) + d0 / (2 * unit);
                while (ia + 1 < ps.size() && double(ps[ia + 1]) <= target) ++ia;
                for (std::size_t c = ia; c < std::min(ia + 2, ps.size()); ++c) {
                    PhaseLoads after = p.loads;
                    const double x = double(q - ps[c]) * unit;
                    after.rs += x;
                    after.st -= x;
                    if (!worthScoring(have, bestScore, 2 * m, std::abs(after.rs - after.st), slack, p.mode))
                        continue;
                    const Score s = scoreOf(after, p.wiring, 2 * m);
                    const bool rsHeavier = after.rs >= after.st;
                    if (!have || better(s, bestScore, p.mode) ||
                        (!better(bestScore, s, p.mode) && rsHeavier && !bestRsHeavier)) {
                        have = true;
                        bestScore = s;
                        bestRsHeavier = rsHeavier;
                        bestM = m;
                        bestP = ps[c];
                        bestQ = q;
                    }
                }
            }
            if (p.mode == Mode::Fewest && bestScore.feasible) break;
        }
        if (p.mode == Mode::Fewest && !bestScore.feasible && layers < most) {
            layers = std::min(most, layers * 2);
            continue;
        }
        out.to = unmoved(p);
        const std::vector<int> a = la.items(bestM, bestP, wa), b = lb.items(bestM, bestQ, wb);
        for (std::size_t k = 0; k < a.size(); ++k) {
            const int ra = rsItems[std::size_t(a[k])], sb = stItems[std::size_t(b[k])];
            out.to[std::size_t(ra)] = 1;
            out.to[std::size_t(sb)] = 0;
            out.pairs.push_back({ra, sb});
        }
        out.optimal = true;
        return true;
    }
}

// A lower bound on the spread of a single-phase panel: each changed circuit moves the
// difference by twice its VA, and the difference cannot leave the range all moves span.
double singlePhaseBound(const Problem& p) {
    const double d0 = p.loads.rs - p.loads.st;
    double rs = 0, st = 0;
    std::vector<double> vas;
    for (const Item& it : p.items) {
        (it.phase == 0 ? rs : st) += it.va;
        vas.push_back(it.va);
    }
    std::sort(vas.rbegin(), vas.rend());
    const int cap = capOf(p);
    const double top = std::accumulate(vas.begin(), vas.begin() + cap, 0.0);
    const double lo = d0 - 2 * rs, hi = d0 + 2 * st;
    const double range = lo > 0 ? lo : hi < 0 ? -hi : 0;
    return std::max({0.0, std::abs(d0) - 2 * top, range});
}

// When the exact programme cannot run: the single move (or exchange) that lowers the
// difference most, again and again.
void singlePhaseGreedy(const Problem& p, Solution& out) {
    out.to = unmoved(p);
    const int cap = capOf(p);
    int changes = 0;
    PhaseLoads now = p.loads;
    const std::size_t n = p.items.size();
    for (;;) {
        if (p.mode == Mode::Fewest && !check::balanceOf(now, p.wiring).over) break;
        const double d = std::abs(now.rs - now.st);
        double bestD = d;
        int bi = -1, bj = -1;
        for (std::size_t i = 0; i < n; ++i) {
            if (out.to[i] != p.items[i].phase) continue;
            const double vi = p.items[i].phase == 0 ? -p.items[i].va : p.items[i].va;
            if (!p.exchange) {
                if (changes + 1 > cap) break;
                const double nd = std::abs(now.rs - now.st + 2 * vi);
                if (nd < bestD) bestD = nd, bi = int(i), bj = -1;
                continue;
            }
            if (p.items[i].phase != 0 || changes + 2 > cap) continue;
            for (std::size_t j = 0; j < n; ++j) {
                if (p.items[j].phase != 1 || out.to[j] != 1) continue;
                const double nd = std::abs(now.rs - now.st + 2 * (vi + p.items[j].va));
                if (nd < bestD) bestD = nd, bi = int(i), bj = int(j);
            }
        }
        if (bi < 0) break;
        for (const int k : {bi, bj}) {
            if (k < 0) continue;
            const Item& it = p.items[std::size_t(k)];
            const double x = it.phase == 0 ? -it.va : it.va;
            now.rs += x;
            now.st -= x;
            out.to[std::size_t(k)] = 1 - it.phase;
            ++changes;
        }
        if (bj >= 0) out.pairs.push_back({bi, bj});
    }
    out.optimal = false;
    out.lowerBound = percentOf(singlePhaseBound(p), p.loads, p.wiring);
}

// A three-phase panel: depth first over the items, largest first, each kept or moved to one
// of the other two phases, with bounds on the spread the items left can still reach.
class ThreePhaseSearch {
public:
    ThreePhaseSearch(const Problem& p, Mode mode, long long budget) : p_(p), mode_(mode), budget_(budget) {
        n_ = int(p.items.size());
        order_.resize(std::size_t(n_));
        std::iota(order_.begin(), order_.end(), 0);
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return p.items[std::size_t(a)].va > p.items[std::size_t(b)].va;
        });
        for (int k : order_) {
            va_.push_back(p.items[std::size_t(k)].va);
            orig_.push_back(p.items[std::size_t(k)].phase);
        }
        prefix_.assign(std::size_t(n_) + 1, 0);
        for (int i = 0; i < n_; ++i)
            prefix_[std::size_t(i) + 1] = prefix_[std::size_t(i)] + va_[std::size_t(i)];
        for (auto& s : suffix_) s.assign(std::size_t(n_) + 1, 0);
        for (int i = n_ - 1; i >= 0; --i)
            for (int ph = 0; ph < 3; ++ph)
                suffix_[std::size_t(ph)][std::size_t(i)] =
                    suffix_[std::size_t(ph)][std::size_t(i) + 1] +
                    (orig_[std::size_t(i)] == ph ? va_[std::size_t(i)] : 0);
        cap_ = capOf(p);
        slack_ = allowedSlack(p.loads, p.wiring);
        cur_ = orig_;
    }

    void run() {
        greedySeed();
        const std::array<double, 3> s{p_.loads.rs, p_.loads.st, p_.loads.rt};
        const int onRsSt = int(std::count_if(orig_.begin(), orig_.end(), [](int ph) { return ph != 2; }));
        if (mode_ == Mode::Minimize) {
            dfs(0, s, 0, onRsSt);
            return;
        }
        // Fewest changes: all answers of at most k changes, for k = 0, 1, ... until one fits;
        // with few changes left the bounds cut most of the tree. The last round also gives
        // the lowest spread of that many changes, or, when nothing fits, of any.
        const int full = cap_;
        for (int k = 0; k <= full && !aborted_; ++k) {
            cap_ = k;
            dfs(0, s, 0, onRsSt);
            if (best_.feasible && best_.changes <= k) break;
        }
        cap_ = full;
    }

    bool complete() const { return !aborted_; }
    // The fewest changes with which the bounds do not rule out fitting.
    int fewestBound() const {
        const std::array<double, 3> s{p_.loads.rs, p_.loads.st, p_.loads.rt};
        int k = 0;
        while (k < n_ && bound(0, s, k) > slack_) ++k;
        return k;
    }
    // A lower bound on the best spread of this search's mode (for the Minimize mode: the
    // lowest spread with at most the allowed changes).
    double lowerBound() const { return std::min(best_.spread, openBound_); }
    const Score& best() const { return best_; }
    std::vector<int> bestTo() const {
        std::vector<int> to(static_cast<std::size_t>(n_));
        for (int k = 0; k < n_; ++k) to[std::size_t(order_[std::size_t(k)])] = bestTo_[std::size_t(k)];
        return to;
    }

private:
    static double spreadOf(const std::array<double, 3>& s) {
        return std::max({s[0], s[1], s[2]}) - std::min({s[0], s[1], s[2]});
    }

    // The least spread reachable from here with at most r more changes.
    double bound(int i, const std::array<double, 3>& s, int r) const {
        const auto ui = std::size_t(i);
        const int rr = std::min(r, n_ - i);
        const double byMoves = spreadOf(s) - 2 * (prefix_[ui + std::size_t(std::max(rr, 0))] - prefix_[ui]);
        // The items left poured like water into the lowest phases.
        std::array<double, 3> f{s[0] - suffix_[0][ui], s[1] - suffix_[1][ui], s[2] - suffix_[2][ui]};
        const double u = suffix_[0][ui] + suffix_[1][ui] + suffix_[2][ui];
        std::sort(f.begin(), f.end());
        double byWater;
        if (u <= f[1] - f[0])
            byWater = f[2] - f[0] - u;
        else if (u - (f[1] - f[0]) <= 2 * (f[2] - f[1]))
            byWater = f[2] - (f[1] + (u - (f[1] - f[0])) / 2);
        else
            byWater = 0;
        return std::max({0.0, byMoves, byWater});
    }

    bool canImprove(int i, const std::array<double, 3>& s, int c) const {
        if (!have_) return true;
        const int rMax = cap_ - c;
        if (mode_ == Mode::Fewest && best_.feasible) {
            if (c > best_.changes) return false;
            const int fewer = std::min(rMax, best_.changes - 1 - c);
            if (fewer >= 0 && bound(i, s, fewer) <= slack_) return true;
            return bound(i, s, std::min(rMax, best_.changes - c)) < best_.spread;
        }
        const double lb = bound(i, s, rMax);
        if (mode_ == Mode::Fewest && lb <= slack_) return true;
        return lb < best_.spread || (lb == best_.spread && c < best_.changes);
    }

    void leaf(const std::array<double, 3>& s, int c, int onRsSt) {
        if (p_.keepOnRsSt && onRsSt == 0) return;  // the panel would no longer be three-phase
        const PhaseLoads after{s[0], s[1], s[2], p_.loads.uvw};
        const Score sc = scoreOf(after, p_.wiring, c);
        if (!have_ || better(sc, best_, mode_)) {
            have_ = true;
            best_ = sc;
            bestTo_ = cur_;
        }
    }

    void fold(int i, const std::array<double, 3>& s, int c) {
        openBound_ = std::min(openBound_, bound(i, s, cap_ - c));
    }

    // onRsSt: the items on R-S or S-T, those not yet decided at their own phases.
    void dfs(int i, const std::array<double, 3>& s, int c, int onRsSt) {
        if (budget_ > 0 && ++nodes_ > budget_) {
            aborted_ = true;
            fold(i, s, c);
            return;
        }
        if (i == n_ || c == cap_) {
            leaf(s, c, onRsSt);
            return;
        }
        if (!canImprove(i, s, c)) return;
        const auto ui = std::size_t(i);
        const int from = orig_[ui];
        struct Child {
            int to;
            std::array<double, 3> s;
            int c, onRsSt;
        };
        std::array<Child, 3> children{};
        children[0] = {from, s, c, onRsSt};
        int k = 1;
        for (int to = 0; to < 3; ++to) {
            if (to == from) continue;
            std::array<double, 3> t = s;
            t[std::size_t(from)] -= va_[ui];
            t[std::size_t(to)] += va_[ui];
            children[std::size_t(k++)] = {to, t, c + 1, onRsSt - (from != 2) + (to != 2)};
        }
        if (spreadOf(children[2].s) < spreadOf(children[1].s)) std::swap(children[1], children[2]);
        for (const Child& ch : children) {
            if (aborted_) {
                fold(i + 1, ch.s, ch.c);
                continue;
            }
            cur_[ui] = ch.to;
            dfs(i + 1, ch.s, ch.c, ch.onRsSt);
        }
        cur_[ui] = from;
    }

    // First answers to bound against: the single move that lowers the spread most, again and
    // again; and the largest items first, each from the heaviest phase to the lightest. Moves
    // that an answer which fits does not need are taken back.
    void greedySeed() {
        seed(false);
        seed(true);
    }

    void seed(bool largestFirst) {
        std::array<double, 3> s{p_.loads.rs, p_.loads.st, p_.loads.rt};
        std::vector<int> to = orig_;
        int c = 0;
        const auto feasible = [&](const std::array<double, 3>& u) {
            return !check::balanceOf({u[0], u[1], u[2], p_.loads.uvw}, p_.wiring).over;
        };
        const auto move = [&](std::array<double, 3>& u, int i, int from, int t) {
            u[std::size_t(from)] -= va_[std::size_t(i)];
            u[std::size_t(t)] += va_[std::size_t(i)];
        };
        for (int next = 0; c < cap_ && !(mode_ == Mode::Fewest && feasible(s));) {
            double bestSpread = spreadOf(s);
            int bi = -1, bt = -1;
            if (largestFirst) {
                const auto heavy = int(std::max_element(s.begin(), s.end()) - s.begin());
                const auto light = int(std::min_element(s.begin(), s.end()) - s.begin());
                for (; next < n_ && bi < 0; ++next) {
                    if (orig_[std::size_t(next)] != heavy) continue;
                    std::array<double, 3> u = s;
                    move(u, next, heavy, light);
                    if (spreadOf(u) < bestSpread) bi = next, bt = light;
                }
            } else {
                for (int i = 0; i < n_; ++i) {
                    if (to[std::size_t(i)] != orig_[std::size_t(i)]) continue;
                    for (int t = 0; t < 3; ++t) {
                        if (t == orig_[std::size_t(i)]) continue;
                        std::array<double, 3> u = s;
                        move(u, i, orig_[std::size_t(i)], t);
                        if (spreadOf(u) < bestSpread) bestSpread = spreadOf(u), bi = i, bt = t;
                    }
                }
            }
            if (bi < 0) break;
            move(s, bi, orig_[std::size_t(bi)], bt);
            to[std::size_t(bi)] = bt;
            ++c;
        }
        if (mode_ == Mode::Fewest && feasible(s)) {
            for (int i = n_ - 1; i >= 0; --i) {
                const auto ui = std::size_t(i);
                if (to[ui] == orig_[ui]) continue;
                std::array<double, 3> u = s;
                move(u, i, to[ui], orig_[ui]);
                if (!feasible(u)) continue;
                s = u;
                to[ui] = orig_[ui];
                --c;
            }
        }
        std::swap(cur_, to);
        leaf(s, c, int(std::count_if(cur_.begin(), cur_.end(), [](int ph) { return ph != 2; })));
        std::swap(cur_, to);
    }

    const Problem& p_;
    Mode mode_;
    long long budget_;
    int n_ = 0, cap_ = 0;
    std::vector<int> order_, orig_, cur_, bestTo_;
    std::vector<double> va_, prefix_;
    std::array<std::vector<double>, 3> suffix_;
    double slack_ = 0;
    bool have_ = false;
    Score best_;
    long long nodes_ = 0;
    bool aborted_ = false;
    double openBound_ = kInf;
};

void threePhase(const Problem& p, Solution& out) {
    const long long budget = p.nodeBudget > 0                      ? p.nodeBudget
                             : int(p.items.size()) <= kAlwaysExact ? 0
                                                                   : kDefaultNodeBudget;
    ThreePhaseSearch search(p, p.mode, budget);
    search.run();
    out.to = search.bestTo();
    out.optimal = search.complete();
    if (out.optimal) return;
    // Stopped early. A bound is proven by a search for the lowest spread alone; its answer
    // may also be the better one.
    double bound = search.lowerBound();
    if (p.mode == Mode::Fewest) {
        ThreePhaseSearch lowest(p, Mode::Minimize, budget);
        lowest.run();
        bound = lowest.lowerBound();
        if (better(lowest.best(), search.best(), Mode::Fewest)) out.to = lowest.bestTo();
        if (lowest.complete() && !better(search.best(), lowest.best(), Mode::Fewest) &&
            !lowest.best().feasible)
            out.optimal = true;  // nothing fits, and the lowest spread is proven
    }
    if (!out.optimal) {
        out.lowerBound = percentOf(bound, p.loads, p.wiring);
        if (p.mode == Mode::Fewest) out.fewestBound = search.fewestBound();
    }
}

}  // namespace

PhaseLoads loadsAfter(const Problem& p, const std::vector<int>& to) {
    PhaseLoads after = p.loads;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        if (to[i] == p.items[i].phase) continue;
        phaseLoad(after, p.items[i].phase) -= p.items[i].va;
        phaseLoad(after, to[i]) += p.items[i].va;
    }
    return after;
}

Solution solve(const Problem& p) {
    Solution out;
    if (p.mode == Mode::Fewest && !check::balanceOf(p.loads, p.wiring).over) {
        out.to = unmoved(p);
    } else if (p.wiring == Wiring::SinglePhase3W) {
        const bool exact = p.exchange ? exchangeProgramme(p, out) : phaseChangeProgramme(p, out);
        if (!exact) {
            out = Solution{};
            singlePhaseGreedy(p, out);
        }
    } else {
        threePhase(p, out);
    }
    for (std::size_t i = 0; i < p.items.size(); ++i) out.changes += out.to[i] != p.items[i].phase;
    out.after = loadsAfter(p, out.to);
    out.balance = check::balanceOf(out.after, p.wiring);
    return out;
}

}  // namespace vantrel::rebalance
