#include <cstdio>

#include "check/designcheck.h"
#include "cli/cli.h"

namespace vantrel::cli {

// check [--registry FILE] PROJECT.kdt: the balance of every panel and the warning list.
// Exit status 3 when a panel is over its balance limit or a circuit needs a larger breaker.
int cmdCheck(const Args& a) {
    if (a.positional.size() != 1) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[0])) return kFailed;
        const check::CheckResult result = check::runCheck(ws);
        const std::string out = check::checkText(result, "\n");
        std::fwrite(out.data(), 1, out.size(), stdout);
        return result.overLimit ? kOverLimit : kOk;
    });
}

}  // namespace vantrel::cli
