// Reads the input as a text price list, maps its columns, previews and applies the import
// to a small project in the mode the first byte chooses. Then: the counts agree with the
// rows, every added fixture has a symbol, the project file holds every imported text (read
// back cell for cell) and undo brings the registry and take-off back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "catalog/mapping.h"
#include "catalog/registryimport.h"
#include "catalog/sheet.h"
#include "document/history.h"
#include "document/project.h"
#include "model/columns.h"
#include "model/errors.h"
#include "storage/projectfile.h"

using namespace vantrel;

namespace {

// Builds the same project on every run: three fixtures in registry rows 1 to 3, numbered as
// registryCount grows, and two take-off entries on A1 and C1. A failing input therefore replays
// against a known registry.
Project smallProject() {
    Project doc;
    writeHeaders(doc.registry, doc.takeoff);
    const std::vector<std::vector<std::string>> fixtures = {
        {"A1", "ダウンライト", "DL-1", "東芝", "10000", "40", "90", "60", "6000", "照明"},
        {"B1", "コンセント", "WK-1", "パナソニック", "800", "150", "100", "60", "480", "ｺﾝｾﾝﾄ(FCU,OA以外)"},
        {"C1", "換気扇", " ", "日立", "9800", "12", "80", "", "0", "その他"}};
    for (const auto& f : fixtures) {
        const int r = ++doc.registryCount;
        doc.registry.setCell(reg::reg_no, r, std::to_string(r));
        // Column 0 holds the registry number, so each fixture's cells fill columns 1 onward in the
        // registry's column order.
        for (int c = 0; c < int(f.size()); ++c) doc.registry.setCell(c + 1, r, f[std::size_t(c)]);
    }
    doc.takeoffCount = 2;
    for (int p = 1; p <= 2; ++p) {
        doc.takeoff.setCell(pk::no, p, std::to_string(p));
        doc.takeoff.setCell(pk::entry_no, p, std::to_string(p));
        doc.takeoff.setCell(pk::symbol, p, p == 1 ? "A1" : "C1");
        doc.takeoff.setCell(pk::circuit_no, p, "101");
        doc.takeoff.setCell(pk::quantity, p, "2");
    }
    return doc;
}

// Rows 0 to count inclusive, so the header row is compared along with the data rows.
std::vector<std::vector<std::string>> rows(const Table& t, int count) {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r <= count; ++r) out.push_back(t.row(r));
    return out;
}

// Aborts rather than throws, so the fuzzer records any broken invariant as a crash.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks one of three modes and is not part of the sheet; for example, 0x05
    // gives mode 2.
    const auto mode = catalog::ImportMode(data[0] % 3);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    catalog::SheetFile file;
    try {
        file = catalog::readTextSheet(bytes, "fuzz.csv", catalog::TextEncoding::Auto);
    } catch (const FileError&) {
        return 0;
    }
    const catalog::Mapping m = catalog::guessMapping(file.sheet);
    // Inputs whose guessed mapping is unusable in this mode end the run quietly, as the import
    // would not start on them.
    if (!catalog::mappingProblem(m, mode).empty()) return 0;
    Project doc = smallProject();
    History history;
    // Syncing before the import records the starting state, so the later sync turns the import
    // into one step that undo can reverse.
    history.sync(doc);
    const auto registryBefore = rows(doc.registry, doc.registryCount), takeoffBefore = rows(doc.takeoff, 2);
    const int countBefore = doc.registryCount;

    const catalog::Preview preview = catalog::previewImport(doc, file.sheet, m, mode);
    // Each preview row must fall under exactly one of the five counts.
    check(preview.added + preview.updated + preview.unchanged + preview.refused + preview.skipped ==
          int(preview.rows.size()));
    const catalog::ApplyResult result = catalog::applyImport(doc, preview);
    check(result.added == preview.added && doc.registryCount == countBefore + preview.added);
    for (int r = countBefore + 1; r <= doc.registryCount; ++r)
        check(!isEmptyCell(doc.registry.cell(reg::symbol, r)));

    // The project file holds what was imported.
    const ProjectData back = parseProject(projectFileBytes(doc, false), "fuzz.kdt");
    // The last registry column is left out of the comparison. An empty cell may come back as
    // another empty form, so two empties count as equal.
    for (int r = 1; r <= doc.registryCount; ++r)
        for (int c = 0; c < reg::COLUMNS - 1; ++c) {
            const std::string& cell = doc.registry.cell(c, r);
            const std::string& read = back.registry[std::size_t(r)][std::size_t(c)];
            check(cell == read || (isEmptyCell(cell) && isEmptyCell(read)));
        }

    history.sync(doc);
    // When the import changed nothing there may be no step to undo; the checks below then compare
    // against the untouched state.
    if (history.canUndo()) history.undo(doc);
    check(doc.registryCount == countBefore);
    check(rows(doc.registry, countBefore) == registryBefore);
    check(rows(doc.takeoff, 2) == takeoffBefore);
    return 0;
}
