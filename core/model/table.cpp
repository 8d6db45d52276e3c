#include "model/table.h"

#include <algorithm>
#include <stdexcept>

namespace vantrel {

Table::Table(int columns, int rows) : colWidths(columns, 64), cols_(columns), rows_(rows) {}

void Table::setRowCount(int rows) {
    if (rows < 0) rows = 0;
    rows_ = rows;
    if (cells_.size() > std::size_t(rows) * cols_) {
        cells_.resize(std::size_t(rows) * cols_);
        cells_.shrink_to_fit();
    }
}

void Table::ensureRow(int row) {
    const std::size_t need = (std::size_t(row) + 1) * cols_;
    if (cells_.size() < need) {
        if (cells_.capacity() < need) cells_.reserve(std::max(need, cells_.capacity() * 3 / 2));
        cells_.resize(need, StringPool::kEmpty);
    }
}

void Table::setId(int col, int row, CellId id) {
    if (col < 0 || col >= cols_ || row < 0) throw std::out_of_range("cell outside the table");
    const std::size_t at = std::size_t(row) * cols_ + col;
    if (at >= cells_.size()) {
        if (id == StringPool::kEmpty) return;
        ensureRow(row);
    }
    cells_[at] = id;
}

std::vector<std::string> Table::row(int r) const {
    std::vector<std::string> out;
    out.reserve(cols_);
    for (int c = 0; c < cols_; ++c) out.push_back(cell(c, r));
    return out;
}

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

void Table::clearRow(int r) {
    const std::size_t at = std::size_t(r) * cols_;
    if (at >= cells_.size()) return;
    std::fill_n(cells_.begin() + at, cols_, StringPool::kEmpty);
}

void Table::clearRowsFrom(int r) {
    if (r < 0) r = 0;
    if (cells_.size() > std::size_t(r) * cols_) cells_.resize(std::size_t(r) * cols_);
}

void Table::swapRows(int a, int b) { swapCells(a, b, 0, cols_ - 1); }

void Table::swapCells(int a, int b, int firstCol, int lastCol) {
    if (a == b) return;
    ensureRow(std::max(a, b));
    for (int c = firstCol; c <= lastCol; ++c)
        std::swap(cells_[std::size_t(a) * cols_ + c], cells_[std::size_t(b) * cols_ + c]);
}

void Table::copyRowFrom(int dst, const Table& src, int srcRow) {
    if (src.cols_ != cols_) throw std::invalid_argument("row copy between tables of different width");
    for (int c = 0; c < cols_; ++c) setId(c, dst, src.id(c, srcRow));
}

void Table::permuteRows(int first, const std::vector<int>& order) {
    if (order.empty()) return;
    const int last = first + int(order.size()) - 1;
    int maxSrc = last;
    for (int s : order) maxSrc = std::max(maxSrc, s);
    ensureRow(maxSrc);
    std::vector<CellId> moved(order.size() * cols_);
    for (std::size_t k = 0; k < order.size(); ++k)
        std::copy_n(cells_.begin() + std::size_t(order[k]) * cols_, cols_, moved.begin() + k * cols_);
    std::copy(moved.begin(), moved.end(), cells_.begin() + std::size_t(first) * cols_);
}

}  // namespace vantrel
