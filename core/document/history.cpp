/*
 * Keeps undo and redo steps for a project by comparing its registry and take-off against a base
 * copy held in input order. sync turns each round of edits into a Step that holds the table
 * changes, counts, lists and attached text, then moves the base forward. Steps without a name are
 * silent and are undone and redone with a named step beside them. undo and redo sync first, put
 * the take-off rows into input order, apply steps to both the project and the base, then record
 * the base as matching. The saved state is tracked as a count of named steps, which sets the
 * modified flag.
 */
#include "document/history.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "model/columns.h"
#include "model/numbers.h"

namespace vantrel {

namespace {

using Rows = History::Rows;
using TableChange = History::TableChange;

// The last stored row that holds any text; 0 when only the header row does.
int lastFilledRow(const Table& t) {
    // Scans upward from the last stored row, so the cost grows with the trailing empty rows; the
    // header row 0 is never looked at.
    for (int r = t.storedRows() - 1; r > 0; --r)
        for (int c = 0; c < t.colCount(); ++c)
            if (t.id(c, r) != StringPool::kEmpty) return r;
    return 0;
}

// Rows 0..last of the registry as they stand.
std::vector<int> registryOrder(const Table& t) {
    std::vector<int> order(std::size_t(lastFilledRow(t)) + 1);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Rows 0..last of the take-off in input order: the header, the used rows by entry number,
// then the spare rows. Rows that tie on the entry number are ordered by their cells, so the
// order depends only on what the rows hold, never on the order a view left them in.
std::vector<int> takeoffOrder(const Table& t, int count) {
    const int last = lastFilledRow(t);
    struct Key {
        int spare;
        long long value;
    };
    std::vector<Key> keys(std::size_t(last) + 1);
    for (int r = 1; r <= last; ++r) {
        // Spare rows, those past `count`, sort after every used row. A blank entry number sorts as
        // 9999999, and one that does not parse sorts as LLONG_MAX, after the blanks. Example: with
        // count 3 and rows 1-3 numbered 2, 1 and blank, the order is 0, 2, 1, 3, then the spare
        // rows.
        long long value = 9999999;
        if (!t.emptyAt(pk::entry_no, r)) value = parseInt(t.cell(pk::entry_no, r)).value_or(LLONG_MAX);
        keys[std::size_t(r)] = {r > count ? 1 : 0, value};
    }
    std::vector<int> order(std::size_t(last) + 1);
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](int a, int b) {
        const Key& x = keys[std::size_t(a)];
        const Key& y = keys[std::size_t(b)];
        if (x.spare != y.spare) return x.spare < y.spare;
        if (x.value != y.value) return x.value < y.value;
        // Ties are broken by the cells' ids from column 1 on, then by row index; column 0 is left
        // out because a view rewrites it.
        for (int c = 1; c < t.colCount(); ++c) {
            const CellId i = t.id(c, a), j = t.id(c, b);
            if (i != j) return i < j;
        }
        return a < b;
    };
    // Most of the time the take-off stands in input order already.
    if (!std::is_sorted(order.begin() + 1, order.end(), before))
        std::sort(order.begin() + 1, order.end(), before);
    return order;
}

// Copies the rows `order[first]` to `order[end-1]` into one row-major array of `cols` ids per row.
Rows copyRows(const Table& t, const std::vector<int>& order, std::size_t first, std::size_t end) {
    Rows out;
    out.cols = t.colCount();
    out.ids.reserve((end - first) * std::size_t(out.cols));
    for (std::size_t k = first; k < end; ++k)
        for (int c = 0; c < out.cols; ++c) out.ids.push_back(t.id(c, order[k]));
    return out;
}

// What changed from `base` to the table read in `order`; cells before column `firstCol`
// are not compared.
TableChange compare(const Rows& base, const Table& t, const std::vector<int>& order, int firstCol) {
    // Trims the rows that are equal at the start (p) and at the end (s). With the same row count,
    // the rows between are compared cell by cell; otherwise the change is one block at `at`, with
    // the base's middle rows removed and the table's middle rows added. Row numbers are positions
    // in `order`, not table rows. Example: 5 base rows and 6 now, the first 2 and last 3 equal: p
    // is 2, s is 3, nothing is removed and one row is added at 2.
    TableChange ch;
    const int cols = t.colCount();
    const std::size_t nb = std::size_t(base.count()), na = order.size();
    auto same = [&](std::size_t i, std::size_t j) {
        const CellId* b = base.ids.data() + i * std::size_t(cols);
        const int r = order[j];
        for (int c = firstCol; c < cols; ++c)
            if (b[c] != t.id(c, r)) return false;
        return true;
    };
    std::size_t p = 0;
    while (p < nb && p < na && same(p, p)) ++p;
    if (p == nb && p == na) return ch;
    std::size_t s = 0;
    while (s < nb - p && s < na - p && same(nb - 1 - s, na - 1 - s)) ++s;
    if (nb == na) {
        for (std::size_t i = p; i < nb - s; ++i)
            for (int c = firstCol; c < cols; ++c) {
                const CellId before = base.ids[i * std::size_t(cols) + std::size_t(c)];
                const CellId after = t.id(c, order[i]);
                if (before != after) ch.cells.push_back({int(i), c, before, after});
            }
        return ch;
    }
    ch.at = int(p);
    ch.removed.cols = cols;
    ch.removed.ids.assign(base.ids.begin() + std::ptrdiff_t(p * std::size_t(cols)),
                          base.ids.begin() + std::ptrdiff_t((nb - s) * std::size_t(cols)));
    ch.added = copyRows(t, order, p, na - s);
    return ch;
}

// Replays a change on a flat copy: cells are set to their after or before values, then the block
// is removed and the other block inserted at `at`. A change holds either cells or a block, as
// compare makes it.
void applyRows(Rows& rows, const TableChange& ch, bool forward) {
    const std::size_t cols = std::size_t(rows.cols);
    for (const auto& cell : ch.cells)
        rows.ids[std::size_t(cell.row) * cols + std::size_t(cell.col)] = forward ? cell.after : cell.before;
    if (ch.at < 0) return;
    const Rows& out = forward ? ch.removed : ch.added;
    const Rows& in = forward ? ch.added : ch.removed;
    const auto at = rows.ids.begin() + std::ptrdiff_t(std::size_t(ch.at) * cols);
    const auto gone = rows.ids.erase(at, at + std::ptrdiff_t(out.ids.size()));
    rows.ids.insert(gone, in.ids.begin(), in.ids.end());
}

// Replaces `count` rows from `at` by `in`, moving the rows after them up or down.
void spliceTable(Table& t, int at, int count, const Rows& in) {
    const int end = t.storedRows();
    const int m = in.count();
    const int tail = std::max(0, end - (at + count));
    if (tail > 0 && m != count) {
        std::vector<int> order;
        order.reserve(std::size_t(tail + std::abs(m - count)));
        if (m < count) {
            for (int r = at + count; r < end; ++r) order.push_back(r);
            for (int r = at + m; r < at + count; ++r) order.push_back(r);
            t.permuteRows(at + m, order);
        } else {
            for (int r = end; r < end + (m - count); ++r) order.push_back(r);
            for (int r = at + count; r < end; ++r) order.push_back(r);
            t.permuteRows(at + count, order);
        }
    }
    if (m < count) t.clearRowsFrom(at + m + tail);
    for (int k = 0; k < m; ++k)
        for (int c = 0; c < in.cols; ++c)
            t.setId(c, at + k, in.ids[std::size_t(k) * std::size_t(in.cols) + std::size_t(c)]);
}

// Grows the row count before writing so the rows exist, and shrinks it only after the splice has
// moved the tail up.
void applyTable(Table& t, const TableChange& ch, bool forward) {
    const int rowCount = forward ? ch.rowCountAfter : ch.rowCountBefore;
    if (rowCount > t.rowCount()) t.setRowCount(rowCount);
    for (const auto& cell : ch.cells) t.setId(cell.col, cell.row, forward ? cell.after : cell.before);
    if (ch.at >= 0) {
        const Rows& out = forward ? ch.removed : ch.added;
        spliceTable(t, ch.at, out.count(), forward ? ch.added : ch.removed);
    }
    if (rowCount < t.rowCount()) t.setRowCount(rowCount);
}

}  // namespace

std::size_t History::TableChange::bytes() const {
    return cells.capacity() * sizeof(Cell) + (removed.ids.capacity() + added.ids.capacity()) * sizeof(CellId);
}

// The base is the registry and take-off copied in input order, with `takeoffOrder_` giving the
// table row of each base row; counts, row counts, lists and attached text are kept beside them.
void History::takeBase(const Project& doc) {
    takeoffOrder_ = takeoffOrder(doc.takeoff, doc.takeoffCount);
    base_.registry =
        copyRows(doc.registry, registryOrder(doc.registry), 0, std::size_t(lastFilledRow(doc.registry)) + 1);
    base_.takeoff = copyRows(doc.takeoff, takeoffOrder_, 0, takeoffOrder_.size());
    // Room for the entries added next, as the take-off has: the first one then does not move
    // the copy.
    base_.takeoff.ids.reserve(base_.takeoff.ids.size() + 1024 * std::size_t(base_.takeoff.cols));
    base_.rowCounts[0] = doc.registry.rowCount();
    base_.rowCounts[1] = doc.takeoff.rowCount();
    base_.counts[0] = doc.registryCount;
    base_.counts[1] = doc.takeoffCount;
    base_.lists = {doc.panelList, doc.trList, doc.placeList, doc.divisionList};
    base_.attached = doc.attached;
    matched(doc);
}

// Recording the tables' versions lets sync skip comparing a table that has not been written since.
void History::matched(const Project& doc) {
    base_.versions[0] = doc.registry.version();
    base_.versions[1] = doc.takeoff.version();
}

// A reset treats the current project as saved: a `savedNamed_` of 0 matches zero named steps.
void History::clear(const Project& doc) {
    steps_.clear();
    at_ = 0;
    savedNamed_ = 0;
    started_ = true;
    opened_ = doc.openedCount();
    saved_ = doc.savedCount();
    takeBase(doc);
}

int History::namedBefore(std::size_t end) const {
    int n = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (!steps_[i].name.empty()) ++n;
    return n;
}

// Turns the edits since the last call into a step; a step without a name is silent. A first call,
// or a project opened since, resets the history instead and drops the pending change name. The
// base is brought forward only when something changed.
void History::sync(Project& doc) {
    if (!started_ || doc.openedCount() != opened_) {
        doc.takeChangeName();
        clear(doc);
        return;
    }
    const std::string name = doc.takeChangeName();
    Step s;
    s.name = name;
    // A table written since the last sync is compared; one that was not equals the base. The
    // take-off's order also depends on its entry count.
    const bool registryWritten = doc.registry.version() != base_.versions[0];
    const bool takeoffWritten =
        doc.takeoff.version() != base_.versions[1] || doc.takeoffCount != base_.counts[1];
    if (registryWritten) s.registry = compare(base_.registry, doc.registry, registryOrder(doc.registry), 0);
    if (takeoffWritten) {
        takeoffOrder_ = takeoffOrder(doc.takeoff, doc.takeoffCount);
        s.takeoff = compare(base_.takeoff, doc.takeoff, takeoffOrder_, 1);
    }
    s.registry.rowCountBefore = base_.rowCounts[0];
    s.registry.rowCountAfter = doc.registry.rowCount();
    s.takeoff.rowCountBefore = base_.rowCounts[1];
    s.takeoff.rowCountAfter = doc.takeoff.rowCount();
    s.countsBefore[0] = base_.counts[0];
    s.countsBefore[1] = base_.counts[1];
    s.countsAfter[0] = doc.registryCount;
    s.countsAfter[1] = doc.takeoffCount;
    Lists lists{doc.panelList, doc.trList, doc.placeList, doc.divisionList};
    if (lists != base_.lists) {
        s.listsBefore = base_.lists;
        s.listsAfter = lists;
    }
    if (doc.attached != base_.attached) {
        s.attachedBefore = base_.attached;
        s.attachedAfter = doc.attached;
    }
    const bool changed = !s.registry.empty() || !s.takeoff.empty() || s.listsAfter || s.attachedAfter ||
                         s.countsBefore[0] != s.countsAfter[0] || s.countsBefore[1] != s.countsAfter[1];
    if (changed) {
        // Bring the base up to the project as it is now.
        applyRows(base_.registry, s.registry, true);
        applyRows(base_.takeoff, s.takeoff, true);
        base_.rowCounts[0] = s.registry.rowCountAfter;
        base_.rowCounts[1] = s.takeoff.rowCountAfter;
        base_.counts[0] = doc.registryCount;
        base_.counts[1] = doc.takeoffCount;
        if (s.listsAfter) base_.lists = *s.listsAfter;
        if (s.attachedAfter) base_.attached = *s.attachedAfter;
        // A new change drops the steps that were undone.
        if (savedNamed_ > namedBefore(at_)) savedNamed_ = -1;
        steps_.resize(at_);
        steps_.push_back(std::move(s));
        ++at_;
    }
    // The number a view writes in column 0 follows along without being a change.
    if (takeoffWritten) {
        const int cols = base_.takeoff.cols;
        for (std::size_t k = 0; k < takeoffOrder_.size(); ++k)
            base_.takeoff.ids[k * std::size_t(cols)] = doc.takeoff.id(kNoColumn, takeoffOrder_[k]);
    }
    matched(doc);
    // A save since the last sync makes the current place the saved one.
    if (doc.savedCount() != saved_) {
        saved_ = doc.savedCount();
        savedNamed_ = namedBefore(at_);
    }
}

// Applies a step to the project and to the base alike, so the base keeps matching the project in
// input order. Lists go back in the order panel, TR, place, division, the order sync stores them
// in.
void History::apply(Project& doc, const Step& s, bool forward) {
    applyTable(doc.registry, s.registry, forward);
    applyTable(doc.takeoff, s.takeoff, forward);
    applyRows(base_.registry, s.registry, forward);
    applyRows(base_.takeoff, s.takeoff, forward);
    base_.rowCounts[0] = doc.registry.rowCount();
    base_.rowCounts[1] = doc.takeoff.rowCount();
    doc.registryCount = base_.counts[0] = forward ? s.countsAfter[0] : s.countsBefore[0];
    doc.takeoffCount = base_.counts[1] = forward ? s.countsAfter[1] : s.countsBefore[1];
    if (s.listsAfter) {
        base_.lists = forward ? *s.listsAfter : *s.listsBefore;
        doc.panelList = base_.lists[0];
        doc.trList = base_.lists[1];
        doc.placeList = base_.lists[2];
        doc.divisionList = base_.lists[3];
    }
    if (s.attachedAfter) doc.attached = base_.attached = forward ? *s.attachedAfter : *s.attachedBefore;
}

void History::followSaved(Project& doc) const { doc.modified = namedBefore(at_) != savedNamed_; }

// Only named steps count, so silent steps before the first named one cannot be undone on their
// own.
bool History::canUndo() const { return namedBefore(at_) > 0; }

bool History::canRedo() const {
    for (std::size_t i = at_; i < steps_.size(); ++i)
        if (!steps_[i].name.empty()) return true;
    return false;
}

std::string History::undoName() const {
    for (std::size_t i = at_; i > 0; --i)
        if (!steps_[i - 1].name.empty()) return steps_[i - 1].name;
    return {};
}

std::string History::redoName() const {
    for (std::size_t i = at_; i < steps_.size(); ++i)
        if (!steps_[i].name.empty()) return steps_[i].name;
    return {};
}

// Reorders take-off rows 1 onward so that table row k is base row k; nothing moves when the order
// is already the identity.
void History::toInputOrder(Project& doc) {
    bool ordered = true;
    for (std::size_t k = 0; k < takeoffOrder_.size() && ordered; ++k) ordered = takeoffOrder_[k] == int(k);
    if (!ordered)
        doc.takeoff.permuteRows(1, std::vector<int>(takeoffOrder_.begin() + 1, takeoffOrder_.end()));
}

void History::inInputOrder() {
    // The take-off now stands as the base does.
    takeoffOrder_.resize(std::size_t(base_.takeoff.count()));
    std::iota(takeoffOrder_.begin(), takeoffOrder_.end(), 0);
}

// Steps are undone back to and including the last named one, so the silent steps after it go with
// it. Example: with steps A (named), s1, s2 and at_ 3, s2, s1 and A are undone and at_ becomes 0.
void History::undo(Project& doc) {
    sync(doc);
    if (!canUndo()) return;
    // The take-off goes into input order, the order the steps were compared in.
    toInputOrder(doc);
    bool named = false;
    while (!named) {
        const Step& s = steps_[--at_];
        named = !s.name.empty();
        apply(doc, s, false);
    }
    inInputOrder();
    matched(doc);
    followSaved(doc);
}

// Example: with steps A (named), s1, s2 and at_ 0, A, s1 and s2 are redone and at_ becomes 3; redo
// stops before the next named step.
void History::redo(Project& doc) {
    sync(doc);
    if (!canRedo()) return;
    toInputOrder(doc);
    // The named step, then the silent ones that came with it.
    while (at_ < steps_.size() && steps_[at_].name.empty()) apply(doc, steps_[at_++], true);
    apply(doc, steps_[at_++], true);
    while (at_ < steps_.size() && steps_[at_].name.empty()) apply(doc, steps_[at_++], true);
    inInputOrder();
    matched(doc);
    followSaved(doc);
}

// Gives an estimate from capacities: the steps' storage, their table changes, names, attached
// texts and list items.
std::size_t History::stepBytes() const {
    std::size_t n = steps_.capacity() * sizeof(Step);
    for (const Step& s : steps_) {
        n += s.registry.bytes() + s.takeoff.bytes() + s.name.capacity();
        for (const auto* text : {&s.attachedBefore, &s.attachedAfter})
            if (*text) n += (*text)->capacity();
        for (const auto* lists : {&s.listsBefore, &s.listsAfter})
            if (*lists)
                for (const auto& list : **lists)
                    for (const auto& item : list) n += sizeof(item) + item.capacity();
    }
    return n;
}

std::size_t History::baseBytes() const {
    return (base_.registry.ids.capacity() + base_.takeoff.ids.capacity()) * sizeof(CellId) +
           takeoffOrder_.capacity() * sizeof(int);
}

}  // namespace vantrel
