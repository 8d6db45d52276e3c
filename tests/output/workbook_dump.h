#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "window/views.h"
#include "window/workspace.h"

namespace vantrel::test {

// The facts tests/output/dump_workbook.py reads back from a workbook with openpyxl, keyed
// "SHEET!KEY" ("拾出表!M2.format"); "!sheets" lists the sheet names joined by "|".
class WorkbookDump {
public:
    explicit WorkbookDump(const std::string& xlsx) {
        const std::string cmd =
            "/usr/bin/python3 " VANTREL_SOURCE_DIR "/tests/output/dump_workbook.py '" + xlsx + "'";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return;
        std::string out;
        std::array<char, 65536> buf;
        for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
        status = pclose(p);
        for (std::size_t at = 0; at < out.size();) {
            std::size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(at, end - at);
            at = end + 1;
            const auto t1 = line.find('\t');
            const auto t2 = line.find('\t', t1 + 1);
            if (t1 == std::string::npos || t2 == std::string::npos) continue;
            facts[line.substr(0, t1) + "!" + line.substr(t1 + 1, t2 - t1 - 1)] = line.substr(t2 + 1);
        }
    }
    // The fact, or "<none>" when the workbook does not have it (an empty cell, a default).
    std::string operator()(const std::string& sheet, const std::string& key) const {
        const auto it = facts.find(sheet + "!" + key);
        return it == facts.end() ? "<none>" : it->second;
    }
    bool has(const std::string& sheet, const std::string& key) const {
        return facts.count(sheet + "!" + key) != 0;
    }

    int status = -1;
    std::map<std::string, std::string> facts;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-output-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Starts a workspace as the window does with the fixture project as first argument.
inline bool startWith(Workspace& ws, const std::string& project) {
    mainwindow::FormCreate(ws);
    createForms(ws);
    return mainwindow::FormActivate(ws, VANTREL_SOURCE_DIR "/build/vantrel", project,
                                    VANTREL_SOURCE_DIR "/data/KIJYUNDATA.qmr");
}

inline const std::string kSmallProject = VANTREL_TEST_DATA "/output/small.kdt";

}  // namespace vantrel::test
