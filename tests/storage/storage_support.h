#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/columns.h"
#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

inline std::string sourcePath(const std::string& rel) { return std::string(VANTREL_SOURCE_DIR) + "/" + rel; }
inline std::string dataPath(const std::string& rel) {
    return std::string(VANTREL_TEST_DATA) + "/storage/" + rel;
}

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "vantrel-storage-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A workspace as the main window holds it once created, before any file is read.
struct StartedWorkspace {
    Workspace ws;
    StartedWorkspace() {
        mainwindow::FormCreate(ws);
        createForms(ws);
        // The read moves the pickup order on once: from the place order it lands on the
        // input order, which keeps rows numbered by entry_no where they are.
        ws.orderCaption = std::string(kOrderPlace);
    }
};

// Everything a read may replace, to check that a failed read replaced nothing.
struct Snapshot {
    int st1, st2, rows1, rows2;
    std::vector<std::vector<std::string>> registry, pickup;
    std::vector<std::string> panels, trs, places, divisions;
    std::string caption;

    explicit Snapshot(const Workspace& ws)
        : st1(ws.registryCount),
          st2(ws.takeoffCount),
          rows1(ws.registryTable.rowCount()),
          rows2(ws.takeoff.rowCount()),
          panels(ws.panelList),
          trs(ws.trList),
          places(ws.placeList),
          divisions(ws.divisionList),
          caption(ws.orderCaption) {
        for (int r = 0; r < rows1 + 5; ++r) registry.push_back(ws.registryTable.row(r));
        for (int r = 0; r < rows2 + 5; ++r) pickup.push_back(ws.takeoff.row(r));
    }
    bool operator==(const Snapshot&) const = default;
};

}  // namespace vantrel::testing
