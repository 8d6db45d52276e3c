#include "feeder/feeders.h"

#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "feeder/conditions.h"
#include "feeder/tables.h"

namespace vantrel::cli {

// feeders [--registry FILE] [--design FILE] PROJECT.kdt: the feeder of every panel and the
// loading of every TR, with the warnings. The design conditions are read from --design, else
// from the file beside the project; a damaged file is named on standard error and the
// defaults are used. Exit status 3 when any limit is exceeded.
int cmdFeeders(const Args& a) {
    if (a.positional.size() != 1) return -1;
    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        if (!startUp(ws, ui, a, a.positional[0])) return kFailed;
        const feeder::FeederTables tables =
            feeder::loadFeederTables(ws.programFolder + feeder::kFeederTablesFile);
        const feeder::LoadedConditions loaded =
            feeder::readConditions(a.design.empty() ? feeder::conditionsPath(a.positional[0]) : a.design);
        if (!loaded.message.empty()) std::cerr << "vantrel-cli: " << loaded.message << "\n";
        const feeder::FeederResult result = feeder::computeFeeders(ws, tables, loaded.conditions);
        const std::string out = feeder::feederText(result, tables, "\n");
        std::fwrite(out.data(), 1, out.size(), stdout);
        return result.overLimit ? kOverLimit : kOk;
    });
}

}  // namespace vantrel::cli
