#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {
class Table;
class TemporaryWorkbookFile;

inline constexpr int kSheetCount = 24;
// The most rows a worksheet holds.
inline constexpr int kSheetRowLimit = 1048576;

// Thrown when the user stops the export.
class ExportCancelled : public std::runtime_error {
public:
    ExportCancelled() : std::runtime_error("エクセル変換を中止しました。") {}
};
// The sheet names, in workbook order.
extern const std::array<std::string_view, kSheetCount> kSheetNames;

// How a cell text goes into the workbook. A plain decimal number (optional sign, digits,
// optional fraction and exponent, at most 15 significant digits so that nothing is lost)
// becomes a number; in a date column a valid "yyyy/m/d" date becomes a date; "" leaves the
// cell blank; everything else, "=..." included, is written as text, never as a formula.
struct CellValue {
    enum Kind { Blank, Number, Date, Text } kind = Blank;
    double number = 0;                 // Number
    int year = 0, month = 0, day = 0;  // Date
    bool padded = false;               // Date written with two-digit month and day
};
CellValue classifyCell(std::string_view text, bool dateColumn);

// The four sheet layouts.
enum class SheetLayout { Registry, Takeoff, Type, Panel, Place };
// Layout of sheet 1..24.
SheetLayout layoutOfSheet(int sheet);

// The table columns that sheet 1..24 writes, in sheet column order (-1: a column with a width
// only), and whether a row whose column 0 is empty is still written when column 4 is not.
struct SheetColumns {
    std::vector<int> tableColumns;
    bool column4Counts = false;
};
SheetColumns sheetColumns(int sheet);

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

// A workbook file made by the export, held under a temporary name
// (".vantrel-export-<pid>-<n>.xlsx") until it is saved. The file is removed when the object
// goes away unless saveAs moved it.
class BuiltWorkbook {
public:
    // Makes a fresh temporary file in `dir` (the system's temporary folder when empty), after
    // removing the ones an earlier killed run left there. `target`, when known, is the name
    // messages give the workbook.
    explicit BuiltWorkbook(const std::string& dir = {}, const std::string& target = {});
    // A workbook to be saved as `target`, made in the target's folder; a target that cannot
    // be replaced (write-protected, also behind a link) is refused first with FileError.
    static BuiltWorkbook besideTarget(const std::string& target);
    ~BuiltWorkbook();
    BuiltWorkbook(BuiltWorkbook&& other) noexcept;
    BuiltWorkbook(const BuiltWorkbook&) = delete;
    BuiltWorkbook& operator=(const BuiltWorkbook&) = delete;

    const std::string& path() const;
    // How messages name the workbook: the target, or the temporary folder while none is known.
    std::string shownName() const;
    // Puts the workbook at `target`, through a symbolic link: renamed there, or copied to a
    // temporary file beside the target that is then renamed over it. A write-protected target
    // is refused; an existing target keeps its permission bits. Throws FileError; the target
    // keeps its old content and no partial file is left behind.
    void saveAs(const std::string& target);
    // The cells whose text the workbook holds cut (see WorkbookWriter::cutCells).
    const std::vector<std::string>& cutCells() const { return cutCells_; }
    // The writer that filled the file is closed: the workbook keeps the cells it cut.
    void setCutCells(std::vector<std::string> cells) { cutCells_ = std::move(cells); }

private:
    std::unique_ptr<TemporaryWorkbookFile> file_;
    std::string target_;
    std::vector<std::string> cutCells_;
};

// Rows sheet `sheet` would have for `table`: up to the last row the sheet writes.
int sheetRows(int sheet, const Table& table);

// The message that tells which cells were cut, or "" when none was.
std::string cutCellsMessage(const std::vector<std::string>& cells);

}  // namespace vantrel
