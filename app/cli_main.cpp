// vantrel-cli: the headless front end over the same core as the window.
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "cli/cli.h"
#include "model/errors.h"

using namespace vantrel::cli;

namespace {

const char* kUsageText =
    "usage: vantrel-cli show VIEW [--load-type TEXT] [--division TEXT] [--registry FILE] PROJECT.kdt\n"
    "         VIEW: registry, pickup, type, place, panel, circuit\n"
    "       vantrel-cli save [--registry FILE] PROJECT.kdt OUT.kdt\n"
    "       vantrel-cli export [--registry FILE] PROJECT.kdt OUT.xlsx\n"
    "       vantrel-cli copy VIEW [--all] [--rows A-B] [--load-type TEXT] [--division TEXT]\n"
    "                        [--registry FILE] PROJECT.kdt\n"
    "       vantrel-cli check [--registry FILE] PROJECT.kdt\n"
    "       vantrel-cli feeders [--registry FILE] [--design FILE] PROJECT.kdt\n"
    "       vantrel-cli balance [--registry FILE] [--panel NAME] [--mode fewest|minimize] [--max-changes K]\n"
    "                           PROJECT.kdt [--apply OUT.kdt]\n"
    "       vantrel-cli diff [--registry FILE] [--what entries|registry|boq|panels] OLD.kdt NEW.kdt\n"
    "       vantrel-cli pdf VIEW [--load-type TEXT] [--division TEXT] [--paper A4|A3] [--portrait]\n"
    "                       [--panel-per-page] [--registry FILE] PROJECT.kdt OUT.pdf\n"
    "       vantrel-cli import-registry [--registry FILE] [--mode all|prices|add] [--map \"記号=品番,...\"]\n"
    "                        [--sheet N|NAME] [--encoding utf-8|cp932] [--rows] PROJECT.kdt SHEET OUT.kdt\n"
    "       vantrel-cli import-registry --standard [--registry FILE] [options] SHEET OUT.qmr\n";

// An empty reason prints only the usage text. Every call returns status 2.
int usage(const std::string& why) {
    if (!why.empty()) std::cerr << "vantrel-cli: " << why << "\n";
    std::cerr << kUsageText;
    return kUsage;
}

// readlink does not end the buffer with a NUL, so the returned length builds the string. When
// /proc is not there or the call fails, argv[0] is used as given.
std::string selfPath(const char* argv0) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, std::size_t(n));
    return argv0;
}

}  // namespace

int main(int argc, char** argv) {
    // This is set before any command runs, because startUp passes it to FormActivate.
    executablePath = selfPath(argv[0]);
    if (argc < 2) return usage("");
    const std::string command = argv[1];
    // import-registry skips the shared parser. It gets only the arguments after its name, and a -1
    // from it becomes the usage text.
    if (command == "import-registry") {
        const int status = cmdImportRegistry(argc - 2, argv + 2);
        return status < 0 ? usage("wrong arguments for import-registry") : status;
    }
    Args a;
    // Options and positional arguments may come in any order. value always takes the next
    // argument, so "--registry --all" uses "--all" as the file name.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--registry") {
            if (!value(a.registry)) return usage("--registry needs a file");
        } else if (arg == "--load-type") {
            if (!value(a.loadType)) return usage("--load-type needs a text");
            a.loadTypeGiven = true;
        } else if (arg == "--division") {
            if (!value(a.division)) return usage("--division needs a text");
            a.divisionGiven = true;
        } else if (arg == "--design") {
            if (!value(a.design)) return usage("--design needs a file");
        } else if (arg == "--all") {
            a.all = true;
        } else if (arg == "--rows") {
            if (!value(a.rows)) return usage("--rows needs A-B");
        } else if (command == "balance" &&
                   (arg == "--panel" || arg == "--mode" || arg == "--max-changes" || arg == "--apply")) {
            if (!value(a.named.emplace_back(arg, "").second)) return usage(arg + " needs a value");
        } else if (command == "pdf" && arg == "--paper") {
            if (!value(a.named.emplace_back(arg, "").second)) return usage("--paper needs A4 or A3");
        } else if (command == "pdf" && (arg == "--portrait" || arg == "--panel-per-page")) {
            // Flags are stored with an empty value; cmdPdf checks only their names.
            a.named.emplace_back(arg, "");
        } else if (arg == "--what") {
            if (!value(a.what)) return usage("--what needs entries, registry, boq or panels");
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            return usage("unknown option " + vantrel::shownText(arg));
        } else {
            a.positional.push_back(arg);
        }
    }
    // import-registry is not in this table because it was handled above with its own parser.
    const std::map<std::string, int (*)(const Args&)> commands = {
        {"show", cmdShow},       {"save", cmdSave},   {"export", cmdExport},
        {"copy", cmdCopy},       {"check", cmdCheck}, {"feeders", cmdFeeders},
        {"balance", cmdBalance}, {"diff", cmdDiff},   {"pdf", cmdPdf}};
    const auto it = commands.find(command);
    if (it == commands.end()) return usage("unknown command " + vantrel::shownText(command));
    const int status = it->second(a);
    // -1 from a command means its arguments were wrong and gives the usage text with status 2. Any
    // other status is passed through unchanged.
    return status < 0 ? usage("wrong arguments for " + vantrel::shownText(command)) : status;
}
