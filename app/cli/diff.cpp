#include <cstdio>
#include <memory>

#include "cli/cli.h"
#include "compare/compare.h"

namespace vantrel::cli {

namespace {

// The two revisions differ (in the part asked for).
constexpr int kDiffers = 4;

}  // namespace

// diff [--registry FILE] [--what PART] OLD.kdt NEW.kdt: what changed from OLD to NEW, as
// tab-separated parts (entries, registry, load-type summary, panels) with an empty line
// between them. Both are read as the window's file reader reads a project; a project file
// carries its own registry, so --registry (accepted as by every command) changes nothing.
int cmdDiff(const Args& a) {
    if (a.positional.size() != 2) return -1;
    std::vector<compare::Part> parts;
    if (a.what.empty())
        parts = {compare::Part::Entries, compare::Part::Registry, compare::Part::Boq, compare::Part::Panels};
    else if (a.what == "entries")
        parts = {compare::Part::Entries};
    else if (a.what == "registry")
        parts = {compare::Part::Registry};
    else if (a.what == "boq")
        parts = {compare::Part::Boq};
    else if (a.what == "panels")
        parts = {compare::Part::Panels};
    else
        return -1;
    return guarded([&] {
        std::unique_ptr<MainState> older = compare::readRevision(a.positional[0]);
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[1])) return kFailed;
        const compare::Comparison c =
            compare::compareRevisions(std::move(older), compare::copyRevision(ws.doc));
        std::string out;
        bool differs = false;
        for (const compare::Part part : parts) {
            if (!out.empty()) out += "\n";
            out += compare::partText(c, part, "\n");
            differs = differs || compare::partChanged(c, part);
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        return differs ? kDiffers : kOk;
    });
}

}  // namespace vantrel::cli
