/*
 * Keeps a table's cells as a flat row-major vector of pool ids, cols_ per row, stored only up to
 * the highest row written; reads past the end give kEmpty. Construction, copying and writes call
 * touch, which takes the next value of one counter shared by all tables, so version() marks a
 * state of the cells. Each table stays attached to the pool its ids come from for its whole life,
 * so a pool release keeps the texts it stores. Writing empty ids past the stored rows stores
 * nothing.
 */
#include "model/table.h"

#include <algorithm>
#include <stdexcept>

namespace vantrel {

namespace {
// Versions are unique across all tables, so a (table, version) pair is never seen twice.
std::uint64_t lastVersion = 0;
}  // namespace

// Increments before storing, so a table's version is never 0 once constructed.
void Table::touch() { version_ = ++lastVersion; }

// Binds to the pool current at construction; a later Fresh does not move the table.
Table::Table(int columns, int rows) : cols_(columns), rows_(rows), pool_(&StringPool::instance()) {
    touch();
    pool_->attach(this);
}

Table::~Table() { pool_->detach(this); }

// Shares the other table's ids and pool but takes a version of its own.
Table::Table(const Table& other)
    : cols_(other.cols_), rows_(other.rows_), cells_(other.cells_), pool_(other.pool_) {
    touch();
    pool_->attach(this);
}

// Registration moves only when the pools differ; the version changes even when the cells come out
// equal.
Table& Table::operator=(const Table& other) {
    if (this == &other) return *this;
    cols_ = other.cols_;
    rows_ = other.rows_;
    cells_ = other.cells_;
    if (pool_ != other.pool_) {
        pool_->detach(this);
        pool_ = other.pool_;
        pool_->attach(this);
    }
    touch();
    return *this;
}

// Only reserves capacity: storedRows() stays as it was.
void Table::reserveRows(int rows) {
    if (rows > 0) cells_.reserve(std::size_t(rows) * cols_);
}

// A negative count becomes 0. Shrinking drops the storage of rows that fall away: with 5 columns
// and 10 stored rows, setRowCount(4) keeps 20 ids. Growing stores nothing.
void Table::setRowCount(int rows) {
    touch();
    if (rows < 0) rows = 0;
    rows_ = rows;
    if (cells_.size() > std::size_t(rows) * cols_) {
        cells_.resize(std::size_t(rows) * cols_);
        cells_.shrink_to_fit();
    }
}

// Grows capacity by at least half, so writing one new row at a time stays amortized; added cells
// are kEmpty.
void Table::ensureRow(int row) {
    const std::size_t need = (std::size_t(row) + 1) * cols_;
    if (cells_.size() < need) {
        if (cells_.capacity() < need) cells_.reserve(std::max(need, cells_.capacity() * 3 / 2));
        cells_.resize(need, StringPool::kEmpty);
    }
}

// Rows past rowCount are accepted; only a bad column or a negative row throws. An empty id past
// the stored rows returns without storing or changing the version.
void Table::setId(int col, int row, CellId id) {
    if (col < 0 || col >= cols_ || row < 0) throw std::out_of_range("cell outside the table");
    const std::size_t at = std::size_t(row) * cols_ + col;
    if (at >= cells_.size()) {
        if (id == StringPool::kEmpty) return;
        ensureRow(row);
    }
    cells_[at] = id;
    touch();
}

std::vector<std::string> Table::row(int r) const {
    std::vector<std::string> out;
    out.reserve(cols_);
    for (int c = 0; c < cols_; ++c) out.push_back(cell(c, r));
    return out;
}

// Texts beyond the column count are ignored.
void Table::setRow(int r, const std::vector<std::string>& texts) {
    for (int c = 0; c < cols_; ++c) setCell(c, r, c < int(texts.size()) ? texts[c] : std::string());
}

std::vector<CellId> Table::rowIds(int r) const {
    std::vector<CellId> out(cols_);
    for (int c = 0; c < cols_; ++c) out[c] = id(c, r);
    return out;
}

void Table::setRowIds(int r, const std::vector<CellId>& ids) {
    for (int c = 0; c < cols_; ++c) setId(c, r, c < int(ids.size()) ? ids[c] : StringPool::kEmpty);
}

// `count` is clamped to the column count; an all-empty row past the stored rows stores nothing and
// keeps the version.
void Table::setRowIds(int r, const CellId* ids, int count) {
    if (r < 0) throw std::out_of_range("cell outside the table");
    count = std::min(count, cols_);
    const std::size_t at = std::size_t(r) * cols_;
    if (at >= cells_.size()) {
        // Rows past the stored ones stay unstored while they read as empty.
        if (std::all_of(ids, ids + count, [](CellId i) { return i == StringPool::kEmpty; })) return;
        ensureRow(r);
    }
    std::copy_n(ids, count, cells_.begin() + at);
    std::fill_n(cells_.begin() + at + count, cols_ - count, StringPool::kEmpty);
    touch();
}

// Changes the version even when the row is not stored; stored rows keep their storage.
void Table::clearRow(int r) {
    touch();
    const std::size_t at = std::size_t(r) * cols_;
    if (at >= cells_.size()) return;
    std::fill_n(cells_.begin() + at, cols_, StringPool::kEmpty);
}

// Drops storage from row r on; the row count stays.
void Table::clearRowsFrom(int r) {
    touch();
    if (r < 0) r = 0;
    if (cells_.size() > std::size_t(r) * cols_) cells_.resize(std::size_t(r) * cols_);
}

void Table::swapRows(int a, int b) { swapCells(a, b, 0, cols_ - 1); }

// Stores both rows first so every index is valid, even when the swapped cells are empty.
void Table::swapCells(int a, int b, int firstCol, int lastCol) {
    if (a == b) return;
    touch();
    ensureRow(std::max(a, b));
    for (int c = firstCol; c <= lastCol; ++c)
        std::swap(cells_[std::size_t(a) * cols_ + c], cells_[std::size_t(b) * cols_ + c]);
}

// Copies ids, not texts.
void Table::copyRowFrom(int dst, const Table& src, int srcRow) {
    if (src.cols_ != cols_) throw std::invalid_argument("row copy between tables of different width");
    for (int c = 0; c < cols_; ++c) setId(c, dst, src.id(c, srcRow));
}

// Validates nothing; reads rows up to the highest source and writes the block.
void Table::permuteRows(int first, const std::vector<int>& order) {
    const int n = int(order.size());
    if (n == 0) return;
    int maxSrc = first + n - 1;
    for (int s : order) maxSrc = std::max(maxSrc, s);
    // Rows up to the last one named hold storage afterwards, whether or not anything moves.
    if (cells_.size() < (std::size_t(maxSrc) + 1) * cols_) {
        touch();
        ensureRow(maxSrc);
    }
    int k = 0;
    while (k < n && order[k] == first + k) ++k;
    // k counts the leading rows already in place; the moves below start at k.
    if (k == n) return;  // already in this order: nothing moves
    touch();
    const std::size_t w = std::size_t(cols_);
    CellId* const cells = cells_.data();
    auto rowAt = [&](int r) { return cells + std::size_t(r) * w; };
    // Strictly increasing sources from `first` on satisfy order[i] ≥ first+i, so each read comes
    // from a row not yet overwritten: first 1, order {1,3,4} gives k=1, row 2 ← 3, row 3 ← 4.
    bool increasing = order[0] >= first;
    for (int i = 1; increasing && i < n; ++i) increasing = order[i] > order[i - 1];
    if (increasing) {
        // Rows kept in their order (a packing): each moves forward, never over one still to move.
        for (int i = k; i < n; ++i) std::copy_n(rowAt(order[i]), w, rowAt(first + i));
        return;
    }
    // A true permutation names each row of the block exactly once.
    std::vector<bool> seen(std::size_t(n), false);
    bool permutation = true;
    for (int s : order) {
        if (s < first || s >= first + n || seen[std::size_t(s - first)]) {
            permutation = false;
            break;
        }
        seen[std::size_t(s - first)] = true;
    }
    if (permutation) {
        // A permutation of the rows themselves: follow its cycles, moving each row once
        // through one row of scratch.
        std::vector<bool>& done = seen;
        done.assign(std::size_t(n), false);
        std::vector<CellId> held(w);
        // Each cycle saves its first row, pulls every row from its source, and closes with the
        // saved row: first 0, order {1,2,0} gives row0 ← 1, row1 ← 2, row2 ← old row0.
        for (; k < n; ++k) {
            if (done[k] || order[k] == first + k) continue;
            std::copy_n(rowAt(first + k), w, held.begin());
            int at = k;
            for (;;) {
                done[at] = true;
                const int from = order[at] - first;
                if (from == k) {
                    std::copy_n(held.begin(), w, rowAt(first + at));
                    break;
                }
                std::copy_n(rowAt(first + from), w, rowAt(first + at));
                at = from;
            }
        }
        return;
    }
    // Duplicates or sources outside the block: gather all rows into a buffer first, then write the
    // block.
    std::vector<CellId> moved(order.size() * w);
    for (std::size_t i = 0; i < order.size(); ++i)
        std::copy_n(cells_.begin() + std::size_t(order[i]) * w, w, moved.begin() + i * w);
    std::copy(moved.begin(), moved.end(), cells_.begin() + std::size_t(first) * w);
}

}  // namespace vantrel
