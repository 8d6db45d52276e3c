#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/sheet.h"

namespace vantrel::catalog {

// Reads one sheet of an .xlsx or .ods workbook held in `bytes` with the orcus library, in a
// child process whose address space may grow by at most workbookMemoryAllowance(bytes) and
// which may use kWorkbookSeconds of processor time. The child sends the sheet names and the
// chosen sheet's cells back through a pipe; the parent holds nothing of the library.
// Throws FileError naming the file: not a workbook the library knows, damaged, too large
// when unpacked, too slow, or no such sheet.
SheetFile readWorkbook(std::string_view bytes, const std::string& fileName, const ReadOptions& options);

// What the child may take beyond what it started with: room for the unpacked sheets of a
// large honest workbook (its XML is rarely more than 20 times the zip), not for a bomb.
inline std::uint64_t workbookMemoryAllowance(std::size_t fileBytes) {
    return (std::uint64_t(256) << 20) + 32 * std::uint64_t(fileBytes);
}
inline constexpr int kWorkbookSeconds = 60;

}  // namespace vantrel::catalog
