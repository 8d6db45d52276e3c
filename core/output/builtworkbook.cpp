/*
 * Wraps a temporary workbook file together with the name messages give it, and builds the message
 * listing cells whose text was cut. besideTarget checks the target before any file exists, then
 * makes the file in the resolved target's folder for saveAs to move there. Both failures raise
 * FileError naming the target with the system's reason.
 */
#include "output/builtworkbook.h"

#include <filesystem>
#include <system_error>

#include "model/errors.h"
#include "output/workbook.h"
#include "storage/filewrite.h"

namespace vantrel {

using detail::kMaxCellChars;

namespace {

// Falls back to "/tmp" when the system query fails or gives an empty path.
std::string tempDirOr(const std::string& dir) {
    if (!dir.empty()) return dir;
    std::error_code ec;
    std::string where = std::filesystem::temp_directory_path(ec).string();
    return ec || where.empty() ? "/tmp" : where;
}

}  // namespace

BuiltWorkbook::BuiltWorkbook(const std::string& dir, const std::string& target)
    : file_(std::make_unique<TemporaryWorkbookFile>(tempDirOr(dir))), target_(target) {}

BuiltWorkbook::~BuiltWorkbook() = default;
BuiltWorkbook::BuiltWorkbook(BuiltWorkbook&& other) noexcept = default;

// The protection check runs before the temporary file is made, so a refused target leaves no file
// behind.
BuiltWorkbook BuiltWorkbook::besideTarget(const std::string& target) {
    // A link is written through: the workbook is built beside the file it points to.
    const std::string file = resolveWriteTarget(target);
    if (const int e = writeProtection(file))
        throw FileError("エクセルファイル「" + shownText(target) + "」を保存できませんでした（" +
                        systemReason(e) + "）");
    return BuiltWorkbook(folderOf(file), target);
}

const std::string& BuiltWorkbook::path() const { return file_->path(); }

std::string BuiltWorkbook::shownName() const {
    if (!target_.empty()) return "エクセルファイル「" + shownText(target_) + "」";
    return "一時フォルダー「" + shownText(folderOf(path())) + "」のエクセルファイル";
}

// A nonzero code from moveTo becomes the reason in the FileError.
void BuiltWorkbook::saveAs(const std::string& target) {
    if (const int e = file_->moveTo(target))
        throw FileError("エクセルファイル「" + shownText(target) + "」を保存できませんでした（" +
                        systemReason(e) + "）");
}

// Lists at most 20 cells joined by "、", then counts the rest: 23 cells list 20 and end with " ほか 3
// セル". No cells give "".
std::string cutCellsMessage(const std::vector<std::string>& cells) {
    if (cells.empty()) return {};
    constexpr std::size_t kListed = 20;
    std::string list;
    for (std::size_t i = 0; i < cells.size() && i < kListed; ++i) list += (i ? "、" : "") + cells[i];
    if (cells.size() > kListed) list += " ほか " + std::to_string(cells.size() - kListed) + " セル";
    return "次のセルの文字は、エクセルの 1 セルに入る " + std::to_string(kMaxCellChars) +
           " 文字を超えるか（「_x0041_」の形の文字列は、ファイルの書き方のため 1 つにつき 6 "
           "文字多く数えます）、NUL "
           "文字を含むため、途中までしか書き出していません（プロジェクトファイルには全文が残ります）。\n" +
           list;
}

}  // namespace vantrel
