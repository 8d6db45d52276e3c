#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/stringpool.h"

namespace vantrel {

// True for a cell that counts as empty everywhere: "" or exactly one space " ".
inline bool isEmptyCell(std::string_view text) { return text.empty() || text == " "; }

// A grid of text cells with a fixed number of columns and a logical row count (header row
// included). Only rows that were ever written hold storage; every other row reads as empty,
// so a table of 100,000 spare rows costs nothing per cell. Cells may be read and written
// beyond the row count, as the grid control the program was designed on allowed; shrinking
// the row count drops the text of the rows that fall away.
class Table {
public:
    Table(int columns, int rows);
    ~Table();
    Table(const Table& other);
    Table& operator=(const Table& other);

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }
    void setRowCount(int rows);

    const std::string& cell(int col, int row) const { return textOf(id(col, row)); }
    void setCell(int col, int row, std::string_view text) { setId(col, row, intern(text)); }
    bool emptyAt(int col, int row) const {
        const CellId i = id(col, row);
        return i == StringPool::kEmpty || i == StringPool::kSpace;
    }

    CellId id(int col, int row) const {
        const std::size_t at = std::size_t(row) * cols_ + col;
        return at < cells_.size() ? cells_[at] : StringPool::kEmpty;
    }
    void setId(int col, int row, CellId id);

    // Whole rows: all cells of the row, hidden and spare columns included.
    std::vector<std::string> row(int r) const;
    void setRow(int r, const std::vector<std::string>& texts);  // missing cells become ""
    std::vector<CellId> rowIds(int r) const;
    void setRowIds(int r, const std::vector<CellId>& ids);
    // Row r takes ids[0..count-1]; the other cells of the row become empty.
    void setRowIds(int r, const CellId* ids, int count);
    void clearRow(int r);
    void clearRowsFrom(int r);  // empties row r and every row after it
    void swapRows(int a, int b);
    void swapCells(int a, int b, int firstCol, int lastCol);
    void copyRowFrom(int dst, const Table& src, int srcRow);  // same column count required

    // Rewrites rows first..first+order.size()-1 so that row first+k takes the row that
    // stood at order[k] before the call. Used by every sort: rows move whole, once.
    void permuteRows(int first, const std::vector<int>& order);

    // Rows that hold storage (the rest read as empty). For memory checks and quick scans.
    int storedRows() const { return int(cells_.size() / cols_); }
    // The last row that is both within the row count and stored: rows after it read empty.
    int lastStoredRow() const { return std::min(rowCount(), storedRows()) - 1; }
    // Makes room for this many stored rows at once (nothing is stored by it).
    void reserveRows(int rows);
    // Every id the table stores, row by row.
    const std::vector<CellId>& storedIds() const { return cells_; }
    // Changes on every write to the cells; two equal versions of one table mean equal cells.
    std::uint64_t version() const { return version_; }

    // How messages name the table ("拾出表").
    std::string_view name;

private:
    void ensureRow(int row);

    void touch();

    int cols_;
    int rows_;
    std::vector<CellId> cells_;
    std::uint64_t version_ = 0;
    StringPool* pool_;  // the pool the ids belong to
};

}  // namespace vantrel
