#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
class TemporaryWorkbookFile;

// A workbook file made by the export, held under a temporary name
// (".vantrel-export-<pid>-<n>.xlsx") until it is saved. The file is removed when the object
// goes away unless saveAs moved it.
class BuiltWorkbook {
public:
    // Makes a fresh temporary file in `dir` (the system's temporary folder when empty), after
    // removing the ones an earlier killed run left there. `target`, when known, is the name
    // messages give the workbook.
    explicit BuiltWorkbook(const std::string& dir = {}, const std::string& target = {});
    // A workbook to be saved as `target`, made in the target's folder (for a symbolic link,
    // the folder of the file it points to); a target that cannot be replaced (write-protected,
    // also behind a link) is refused first with FileError.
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

// The message that tells which cells were cut, or "" when none was.
std::string cutCellsMessage(const std::vector<std::string>& cells);

}  // namespace vantrel
