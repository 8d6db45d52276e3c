#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/mapping.h"
#include "catalog/sheet.h"

namespace vantrel {
class Project;
}

namespace vantrel::catalog {

// Fixtures and prices from a price list into the registry: every row checked as the
// registration form checks a fixture, matched against the registry, shown as a preview, and
// applied as one change of the project that also carries the changed fixtures into the
// take-off, as the registry update does after the registration form.
//
// Matching: a row with a model number is the fixture with that model number and maker (the
// maker only when the row gives one); a row that has none, or whose model number the
// registry does not hold, is the fixture with its symbol and load type (the symbol alone
// when the row gives no load type). A row that matches two registry rows, or the same fixture
// as an earlier row of the file, is refused. A matched fixture takes the mapped fields that
// are not empty in the row; an unmatched one is added as the next registry row.
//
// The caller reads the sheet and finds the mapping (catalog/sheet.h, catalog/mapping.h),
// shows the preview, and records the apply as one step of the edit history.

enum class ImportMode {
    All,         // "追加と更新": add the new fixtures, update the known ones
    PricesOnly,  // "単価のみ更新": 単価 and 圧縮率 of the known fixtures; nothing is added
    AddOnly,     // "追加のみ": only the fixtures the registry does not hold
};
std::string_view modeName(ImportMode m);

enum class RowStatus { Added, Updated, Unchanged, Refused, Skipped };
// "追加", "更新", "変更なし", "エラー", "対象外".
std::string_view statusName(RowStatus s);

// The longest text a field takes: what a workbook cell holds, so that the export never has
// to cut an imported fixture.
inline constexpr std::size_t kMaxFieldChars = 32767;

struct RowProblem {
    int column = -1;    // sheet column, -1 for the row as a whole
    std::string field;  // the field's name, "" for the row as a whole
    std::string reason;
};

struct FieldChange {
    int registryColumn;
    std::string before, after;
};

struct PreviewRow {
    int sheetRow = 0;  // counted from 0; shown as sheetRow + 1
    RowStatus status = RowStatus::Refused;
    int registryRow = 0;               // the matched row, or the row an added fixture takes; 0 for none
    std::vector<FieldChange> changes;  // Added: the filled fields; Updated: old → new
    std::vector<RowProblem> problems;  // Refused: why; other rows: notes (code page 932)
    std::vector<std::string> values;   // Added, Updated: the registry row as it will be
};

struct Preview {
    ImportMode mode = ImportMode::All;
    std::vector<PreviewRow> rows;  // every data row that holds anything, in sheet order
    int added = 0, updated = 0, unchanged = 0, refused = 0, skipped = 0;

    // "器具の取込 (追加 N / 更新 M)": the name of the change in the edit history.
    std::string stepName() const;
    // The refused rows' reasons, one a line: 行 TAB 列 TAB 項目 TAB 理由 (rows from 1,
    // columns as letters), for the clipboard and the command line.
    std::string problemText() const;
    // "行 12, 列 D（単価）: …" for one problem of one row.
    static std::string describe(const PreviewRow& row, const RowProblem& p);

    // The registry the preview was made against.
    std::uint64_t registryVersion = 0;
    int registryCount = 0;
};

// Whether the mapping can import in this mode; "" when it can, else why not.
std::string mappingProblem(const Mapping& m, ImportMode mode);

// Checks and matches every data row (the rows after the header row). Changes nothing.
// Throws std::invalid_argument with mappingProblem()'s text when the mapping cannot import.
Preview previewImport(const Project& doc, const Sheet& sheet, const Mapping& m, ImportMode mode);

struct ApplyResult {
    int added = 0, updated = 0;
    int carriedEntries = 0;  // take-off entries that took a changed fixture
    int unknownVa = 0;       // of them, entries whose total VA could not be computed ("不明")
};

// Writes the preview's added and updated rows into the registry, carries the updated
// fixtures into the take-off (each entry that had an updated fixture's symbol before the
// import takes the fixture's cells and a new total VA, as after the registration form) and
// marks the project changed with stepName(). Throws std::runtime_error, changing nothing,
// when the registry changed since the preview.
ApplyResult applyImport(Project& doc, const Preview& preview);

}  // namespace vantrel::catalog
