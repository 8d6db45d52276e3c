#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {
class Table;

// Thrown when the user stops the export.
class ExportCancelled : public std::runtime_error {
public:
    ExportCancelled() : std::runtime_error("エクセル変換を中止しました。") {}
};

// Writes a workbook with the 24 named sheets into one file, sheet by sheet in order. Sheets
// must be filled in order 1..24; a sheet left unfilled stays empty. Throws FileError naming
// the file as `shown` says ("エクセルファイル「…」"; the path by default).
class WorkbookWriter {
public:
    explicit WorkbookWriter(const std::string& path, const std::string& shown = {});
    ~WorkbookWriter();  // abandons an unfinished workbook; the caller removes the file
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Page setup, column widths, then the rows of `table` that the sheet's layout writes.
    // `beforeRows` runs between the widths and the rows (the progress step); `rowsDone` is told
    // every few thousand rows how many of the table's rows are done, and stops the sheet with
    // ExportCancelled when it returns false.
    void fillSheet(int sheet, const Table& table, const std::function<void()>& beforeRows = {},
                   const std::function<bool(int done, int total)>& rowsDone = {});
    // Writes the file.
    void close();
    // The cells whose text was cut to fit ("盤回路(容量確認)!B12"): over the cell limit of
    // 32,767 characters or at a NUL, which the file cannot hold.
    const std::vector<std::string>& cutCells() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The writer's cell limit, also named by the message about the cells it cut.
namespace detail {
inline constexpr std::size_t kMaxCellChars = 32767;  // the most characters a spreadsheet cell holds
}  // namespace detail

}  // namespace vantrel
