#include "summary/exchangesort.h"

#include <algorithm>
#include <numeric>

namespace vantrel {

namespace {

// Counts over positions 0..n-1.
class Fenwick {
public:
    explicit Fenwick(int n) : tree_(n + 1, 0) {}
    void add(int pos, int delta) {
        for (int i = pos + 1; i < int(tree_.size()); i += i & -i) tree_[i] += delta;
    }
    // Sum over positions < pos.
    int prefix(int pos) const {
        int s = 0;
        for (int i = pos; i > 0; i -= i & -i) s += tree_[i];
        return s;
    }
    // The position holding the (k+1)-th unit, for a tree of 0/1 counts.
    int findKth(int k) const {
        int pos = 0;
        int step = 1;
        while (step * 2 < int(tree_.size())) step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < int(tree_.size()) && tree_[pos + step] <= k) {
                pos += step;
                k -= tree_[pos];
            }
        }
        return pos;  // 0-based position
    }

private:
    std::vector<int> tree_;
};

}  // namespace

// Among the rows of one value v, in their order before the sort, the exchange sort behaves
// like a list C: a row of value v is appended to C, and every row of a smaller value that
// is passed rotates C left by one place. The final C is the order of the v rows. C is kept
// as a circular sequence with a start index, so an append is an insertion before the
// start; the insertions are then placed offline, last first, into free slots.
std::vector<int> exchangeSortOrder(const std::vector<long long>& values) {
    const int n = int(values.size());
    std::vector<int> byValue(n);
    std::iota(byValue.begin(), byValue.end(), 0);
    std::stable_sort(byValue.begin(), byValue.end(), [&](int a, int b) { return values[a] < values[b]; });

    std::vector<int> result;
    result.reserve(n);
    Fenwick smaller(n);
    int smallerTotal = 0;
    std::vector<long long> inserts;
    std::vector<int> linear;
    for (int first = 0; first < n;) {
        int last = first;
        while (last < n && values[byValue[last]] == values[byValue[first]]) ++last;
        const int m = last - first;
        if (m == 1) {
            result.push_back(byValue[first]);
        } else {
            inserts.assign(m, 0);
            long long size = 0, start = 0;
            for (int t = 0; t < m; ++t) {
                const int pos = byValue[first + t];
                if (size > 0) {
                    const long long rotations = smaller.prefix(pos) - smaller.prefix(byValue[first + t - 1]);
                    start = (start + rotations) % size;
                }
                inserts[t] = start;
                ++size;
                start = (start + 1) % size;
            }
            start = (start + smallerTotal - smaller.prefix(byValue[last - 1])) % size;

            Fenwick freeSlots(m);
            for (int s = 0; s < m; ++s) freeSlots.add(s, 1);
            linear.assign(m, 0);
            for (int t = m - 1; t >= 0; --t) {
                const int slot = freeSlots.findKth(int(inserts[t]));
                linear[slot] = byValue[first + t];
                freeSlots.add(slot, -1);
            }
            for (int k = 0; k < m; ++k) result.push_back(linear[(start + k) % m]);
        }
        for (int k = first; k < last; ++k) smaller.add(byValue[k], 1);
        smallerTotal += m;
        first = last;
    }
    return result;
}

}  // namespace vantrel
