#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {
class Project;

// Everything a project file holds, parsed whole before anything is replaced.
struct ProjectData {
    int registryRowCount = 0;                        // first line; checked, not used
    std::vector<std::vector<std::string>> registry;  // rows 0..R
    int pickupCount = 0;                             // P
    std::vector<std::vector<std::string>> pickup;    // rows 0..P (row 0 only when P is 0)
    std::vector<std::string> panelList, trList, placeList, divisionList;
};

// Decodes file bytes: UTF-8, UTF-16 LE or BE by their byte-order marks, else code page 932.
// Bytes that do not decode throw FileError naming the file and the line.
std::string decodeFileText(std::string_view bytes, const std::string& fileName = {});
// Splits at CR LF, lone CR and lone LF; a trailing line end makes no extra empty line.
std::vector<std::string> splitLines(std::string_view text);
// The comma text of one row, and reading a row from it (empty fields become " ").
std::string rowToCommaText(const std::vector<std::string>& cells);
std::vector<std::string> commaTextToRow(std::string_view line, int columns);

// Parses a whole project file. Throws FileError naming the file, the line and what was
// expected there; nothing is changed by a failed parse.
ProjectData parseProject(std::string_view bytes, const std::string& fileName);

// Reads doc.fileName whole and replaces the registry, the take-off and the lists only when
// the file parsed completely, with the header rows written. Throws FileError (nothing
// replaced). The file reader of the main window (loadProject) runs the follow-up steps.
void readProjectFile(Project& doc);

// The project writer and the standard-file writer. Write to a temporary file beside the
// target and rename it over the target; on failure the old file stays and FileError is
// thrown. Code page 932 with CR LF, or UTF-8 with a byte-order mark when some text cannot
// be held by code page 932.
void writeProject(const Project& doc, const std::string& path);
void writeStandard(const Project& doc, const std::string& path);
// The bytes the writers put in the file.
std::string projectFileBytes(const Project& doc, bool standard);

}  // namespace vantrel
