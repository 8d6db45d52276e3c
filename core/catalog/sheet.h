#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::catalog {

// Reading a maker's price list or the user's own list of fixtures: one sheet of an .xlsx or
// .ods workbook, or a .csv / .txt file (comma or tab), as rows of cells. What the cells mean
// is decided by the mapping (catalog/mapping.h); this part only reads.
// Text files may also be UTF-16 with a byte-order mark (Excel's "Unicode text").
//
// Workbooks are read by the orcus library in a child process that has a memory and time
// limit, so a zip bomb, an entity expansion or a fault inside the library costs the child,
// never the program: the reader throws FileError naming the file. Text files are read here:
// UTF-8 with or without a byte-order mark, or code page 932.

// What a cell held in the file. A formula gives the result the file stored for it.
enum class CellKind : std::uint8_t { Empty, Text, Number, Bool, Date };

struct Cell {
    CellKind kind = CellKind::Empty;
    bool formula = false;  // a formula cell; `kind` is its stored result (Empty: none stored)
    std::string text;      // the text; a number in the general float form; a date as 2024-01-15
};

// One sheet, rows from the top of the sheet (row 0 is the sheet's first row), each row
// without its trailing empty cells.
struct Sheet {
    std::vector<std::vector<Cell>> rows;
    const Cell& at(int row, int col) const;
    int rowCount() const { return int(rows.size()); }
    int colCount() const;
};

enum class SourceFormat { Xlsx, Ods, Csv };
enum class TextEncoding { Auto, Utf8, Cp932, Utf16 };

// The names shown for them: "Excel (.xlsx)", "UTF-8", "シフトJIS (コードページ932)", "UTF-16".
std::string_view formatName(SourceFormat f);
std::string_view encodingName(TextEncoding e);

struct ReadOptions {
    int sheet = 0;                               // the sheet to read, counted from 0 (workbooks)
    std::string sheetName;                       // or its name, when not empty
    TextEncoding encoding = TextEncoding::Auto;  // text files: the encoding to read with
};

struct SheetFile {
    SourceFormat format = SourceFormat::Csv;
    // Text files: the encoding read with (Auto never), whether a byte-order mark led the
    // file, and the field separator (',' or '\t').
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;
    char separator = ',';
    std::vector<std::string> sheetNames;  // workbooks: every sheet, in order
    int sheetIndex = 0;                   // the sheet read
    Sheet sheet;
};

// The largest price list read: far above any maker's list (20,000 rows are about 2 MB).
inline constexpr std::uint64_t kMaxSheetFileBytes = std::uint64_t(256) << 20;
// The most cells kept from one sheet; a file with more is refused.
inline constexpr std::size_t kMaxSheetCells = 4'000'000;

// Reads `path` (a regular file of at most kMaxSheetFileBytes) by its content: a zip
// container is a workbook (.xlsx or .ods), anything else must be text. Throws FileError
// naming the file and what is wrong: not a spreadsheet, a damaged workbook, a sheet that
// does not exist, text that does not decode (with its line), too large.
SheetFile readSheetFile(const std::string& path, const ReadOptions& options = {});
// The same over bytes already read; `fileName` names them in messages.
SheetFile readSheetBytes(std::string_view bytes, const std::string& fileName,
                         const ReadOptions& options = {});

// Text files alone: decodes (by `encoding`, or detected) and splits into fields. Quoted
// fields may hold separators, doubled quotes and line ends. Throws FileError naming the line
// of a byte that does not decode.
SheetFile readTextSheet(std::string_view bytes, const std::string& fileName, TextEncoding encoding);

}  // namespace vantrel::catalog
