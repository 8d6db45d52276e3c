#include <cstdio>
#include <stdexcept>

#include "cli/cli.h"
#include "model/errors.h"
#include "model/numbers.h"
#include "rebalance/rebalance.h"
#include "window/views.h"

namespace vantrel::cli {

namespace {

int usageError(const std::string& why) {
    std::fprintf(stderr, "vantrel-cli: %s\n", why.c_str());
    return kUsage;
}

}  // namespace

// balance [--registry FILE] [--panel NAME] [--mode fewest|minimize] [--max-changes K]
//         PROJECT.kdt [--apply OUT.kdt]: the phase-balance proposals as TSV; with --apply the
// project with every proposal applied is written to OUT.kdt. Exit status 0 when every panel
// considered is, or is made, within its limit, 3 when one cannot be.
int cmdBalance(const Args& a) {
    if (a.positional.size() != 1) return -1;
    rebalance::Options options;
    std::string apply;
    for (const auto& [name, value] : a.named) {
        if (name == "--panel") {
            options.panel = value;
        } else if (name == "--mode") {
            if (value != "fewest" && value != "minimize")
                return usageError("--mode must be fewest or minimize");
            options.mode = value == "fewest" ? rebalance::Mode::Fewest : rebalance::Mode::Minimize;
        } else if (name == "--max-changes") {
            const auto k = parseInt(value);
            if (!k || *k < 0 || *k > 1'000'000'000)
                return usageError("--max-changes needs a whole number, 0 or more");
            options.maxChanges = int(*k);
        } else if (name == "--apply") {
            apply = value;
        } else {
            return -1;
        }
    }
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[0])) return kFailed;
        rebalance::Result result;
        try {
            result = rebalance::propose(ws.doc, options);
        } catch (const std::invalid_argument& e) {
            return fail(e.what());
        }
        const std::string out = rebalance::proposalText(result, "\n");
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (!apply.empty()) {
            rebalance::applyProposals(ws.doc, result.proposals);
            prepareSave(ws);
            if (!saveProject(ws, apply)) return fail(ui.lastMessage);
        }
        return result.allWithin ? kOk : kOverLimit;
    });
}

}  // namespace vantrel::cli
