/*
 * Helpers shared by the project and registry fuzz targets. They write the input to a scratch file
 * the readers can open, drive every view and both clipboard texts through the workspace, and check
 * that the saved bytes parse back to the same cells and pick lists. A failure goes through
 * mismatch or abort, so the fuzzer records it as a crash. The scratch directory is made once per
 * process and removed at exit, and inputFile truncates and reuses one path for each input.
 */
#include "harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "model/columns.h"
#include "model/errors.h"
#include "output/clipboard.h"
#include "registry/refresh.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::fuzz {

namespace {

// Prints what differed, then aborts, so the first read-back difference ends the run with a
// message.
[[noreturn]] void mismatch(const std::string& what) {
    std::fprintf(stderr, "read-back differs: %s\n", what.c_str());
    std::abort();
}

// Uses TMPDIR when it is set and not empty, else /tmp. mkdtemp replaces the six X's in place in
// the template's own buffer, which is why templ is passed by data().
std::string scratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Removed at exit; a crash leaves it for whoever looks at the crash.
    static std::string dir = templ;
    // The directory name goes into a static so the capture-less atexit callback can reach it.
    // scratchDir is only called from the static initializer in inputFile, so one directory is
    // registered per process.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    return templ;
}

void copyBoth(Workspace& ws, int table) {
    // Tables 3 and above take N21Text, lower ones N23Text. Each table is copied whole and then
    // twice as a selection.
    const bool summary = table >= 3;
    auto text = [&](bool all) { return summary ? N21Text(ws, all) : N23Text(ws, all); };
    (void)text(true);
    // A range dragged from the last row up to the first, and a press outside the cells.
    ws.pressRow[table] = ws.count(table);
    ws.chosenRow[table] = 1;
    (void)text(false);
    ws.pressRow[table] = -1;
    ws.chosenRow[table] = -1;
    (void)text(false);
}

// A cell as it reads back: a line break is written as a space and an empty cell reads as " ".
std::string asWritten(std::string text, bool cell) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // Only cells get " " for empty text; list items keep their empty text.
    if (cell && text.empty()) text = " ";
    return text;
}

void compareRows(const Table& t, const std::vector<std::vector<std::string>>& rows, int last,
                 const char* name) {
    // The parsed rows include the header at index 0, so a table whose last data row is 3 must come
    // back as 4 rows.
    if (rows.size() != std::size_t(last) + 1)
        mismatch(std::string(name) + ": " + std::to_string(rows.size()) + " rows for " +
                 std::to_string(last + 1));
    for (int r = 0; r <= last; ++r) {
        const auto& row = rows[std::size_t(r)];
        for (int c = 0; c < t.colCount(); ++c) {
            const std::string want = asWritten(t.cell(c, r), true);
            // A parsed row shorter than the table reads as " " in its missing columns, the same as
            // an empty cell.
            const std::string got = c < int(row.size()) ? asWritten(row[std::size_t(c)], true) : " ";
            if (want != got)
                mismatch(std::string(name) + " row " + std::to_string(r) + " column " + std::to_string(c) +
                         ": \"" + want + "\" came back as \"" + got + "\"");
        }
    }
}

void compareList(const std::vector<std::string>& want, const std::vector<std::string>& got,
                 const char* name) {
    if (want.size() != got.size()) mismatch(std::string(name) + ": item count");
    // Only the wanted item goes through asWritten; the parsed item is compared as it came back.
    for (std::size_t i = 0; i < want.size(); ++i)
        if (asWritten(want[i], false) != got[i])
            mismatch(std::string(name) + " item " + std::to_string(i) + ": \"" + want[i] +
                     "\" came back as \"" + got[i] + "\"");
}

}  // namespace

const std::string& inputFile(const std::uint8_t* data, std::size_t size) {
    static const std::string path = scratchDir() + "/input.kdt";
    // O_TRUNC empties the file on each call, so a short input leaves no bytes of a longer earlier
    // one in the shared path.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    std::size_t done = 0;
    // write may write fewer bytes than asked, so the loop continues from done until all size bytes
    // are out. A return of 0 or an error aborts.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            std::perror(path.c_str());
            std::abort();
        }
        done += std::size_t(n);
    }
    ::close(fd);
    return path;
}

void exerciseViews(Workspace& ws, const std::uint8_t* data, std::size_t size) {
    // The seed is a hash of the whole input, so the same bytes pick the same filter items on every
    // run.
    const std::size_t seed =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
    command([&] { mainwindow::toggleRegistryView(ws); });  // registry view
    copyBoth(ws, 1);
    command([&] { mainwindow::refreshRegistryNumbers(ws); });  // registry numbers into the take-off
    command([&] { mainwindow::toggleRegistryView(ws); });      // closes it
    for (int i = 0; i < 3; ++i) {                              // the pickup view steps through its orders
        command([&] { mainwindow::showTakeoff(ws); });
        // Only the second of the three take-off passes shows all columns; the flag is cleared
        // after the loop.
        ws.showAllColumns = i == 1;
        copyBoth(ws, 2);
    }
    ws.showAllColumns = false;

    auto summaries = [&] {
        command([&] { mainwindow::showTypeSummary(ws); });
        copyBoth(ws, 3);
        command([&] { mainwindow::showPlaceSummary(ws); });
        copyBoth(ws, 5);
        command([&] { mainwindow::showTakeoff(ws); });  // back to the take-off between summaries
        command([&] { mainwindow::showPanelList(ws); });
        copyBoth(ws, 4);
        command([&] { mainwindow::showCircuitCheck(ws); });
        copyBoth(ws, 4);
    };
    summaries();

    // Once more through a load-type and a division filter picked by the input.
    if (!ws.typeFilter.items.empty())
        ws.typeFilter.text = ws.typeFilter.items[seed % ws.typeFilter.items.size()];
    if (!ws.divisionFilter.items.empty())
        ws.divisionFilter.text = ws.divisionFilter.items[(seed / 7) % ws.divisionFilter.items.size()];
    summaries();
    command([&] { filterChosen(ws); });
    // After the filtered pass and filterChosen, both filter texts are set back to these fixed
    // labels.
    ws.typeFilter.text = "負荷種別";
    ws.divisionFilter.text = "区分";
}

void checkReadBack(const Workspace& ws, bool standard) {
    const std::string bytes = projectFileBytes(ws.doc, standard);
    ProjectData d;
    try {
        d = parseProject(bytes, "read-back");
    } catch (const std::exception& e) {
        mismatch(std::string("the saved bytes do not read: ") + e.what());
    }
    // A negative count is read as no data rows, so only the header row 0 is compared.
    const int R = std::max(ws.registryCount, 0);
    // For the standard file only row 0 of the take-off is compared, so the parsed pickup must hold
    // exactly one row.
    const int P = standard ? 0 : std::max(ws.takeoffCount, 0);
    compareRows(ws.registryTable, d.registry, R, "registry");
    compareRows(ws.takeoff, d.pickup, P, "take-off");
    compareList(ws.panelList, d.panelList, "panel list");
    compareList(ws.trList, d.trList, "TR list");
    compareList(ws.placeList, d.placeList, "place list");
    compareList(ws.divisionList, d.divisionList, "division list");
}

}  // namespace vantrel::fuzz
