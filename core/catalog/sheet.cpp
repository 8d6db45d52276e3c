/*
 * Gives a Sheet bounds-checked cell access and its width, names formats and encodings for display,
 * and picks the reader for a price list by its leading bytes. readSheetFile reads at most
 * kMaxSheetFileBytes from disk and passes them to readSheetBytes. readSheetBytes refuses input
 * over that size, sends a zip signature to the workbook reader, and refuses the signature its
 * message names as the old .xls format. Anything else is read as text.
 */
#include "catalog/sheet.h"

#include <algorithm>

#include "catalog/workbook.h"
#include "model/errors.h"
#include "storage/encoding.h"

namespace vantrel::catalog {

// Any position outside the sheet gives one shared empty cell, including a column past a row's
// trimmed end. Callers can therefore read ragged rows without checking widths, and the returned
// reference stays valid for the program's life.
const Cell& Sheet::at(int row, int col) const {
    static const Cell kEmpty;
    if (row < 0 || row >= int(rows.size()) || col < 0) return kEmpty;
    const auto& r = rows[std::size_t(row)];
    return col < int(r.size()) ? r[std::size_t(col)] : kEmpty;
}

// The widest row gives the count, because rows drop their trailing empty cells; an empty sheet
// gives 0.
int Sheet::colCount() const {
    std::size_t n = 0;
    for (const auto& r : rows) n = std::max(n, r.size());
    return int(n);
}

std::string_view formatName(SourceFormat f) {
    switch (f) {
        case SourceFormat::Xlsx:
            return "Excel (.xlsx)";
        case SourceFormat::Ods:
            return "OpenDocument (.ods)";
        case SourceFormat::Csv:
            break;
    }
    return "テキスト (.csv / .txt)";
}

std::string_view encodingName(TextEncoding e) {
    switch (e) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Cp932:
            return "シフトJIS (コードページ932)";
        case TextEncoding::Utf16:
            return "UTF-16";
        case TextEncoding::Auto:
            break;
    }
    return "自動";
}

SheetFile readSheetBytes(std::string_view bytes, const std::string& fileName, const ReadOptions& options) {
    if (bytes.size() > kMaxSheetFileBytes)
        throw FileError("ファイル「" + shownText(fileName) + "」は大きすぎます（" +
                        std::to_string(kMaxSheetFileBytes >> 20) + " MiB まで）");
    // Every workbook the import reads is a zip container; what is not must be text.
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        return readWorkbook(bytes, fileName, options);
    // Checked only after the zip test, so only data that is not a workbook can reach this refusal.
    if (bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        throw FileError("ファイル「" + shownText(fileName) +
                        "」は古い Excel 形式 (.xls) のため読めません。.xlsx か .csv で保存し直してください");
    return readTextSheet(bytes, fileName, options.encoding);
}

SheetFile readSheetFile(const std::string& path, const ReadOptions& options) {
    // The read is itself capped at kMaxSheetFileBytes; readSheetBytes repeats the size check for
    // bytes handed in directly.
    return readSheetBytes(readFileBytes(path, kMaxSheetFileBytes), path, options);
}

}  // namespace vantrel::catalog
