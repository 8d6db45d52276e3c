#pragma once

#include <string>
#include <vector>

#include "window/workspace.h"

namespace vantrel::cli {

// Exit statuses of the command-line front end.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;
// `check` found a panel over its balance limit or a circuit that needs a larger breaker.
constexpr int kOverLimit = 3;
// `import-registry` refused some rows of the price list and imported the rest.
constexpr int kSomeRowsRefused = 5;

// Options every command understands, and the positional arguments left over.
struct Args {
    std::string registry;  // --registry FILE
    std::string loadType;  // --load-type TEXT (has value when given)
    bool loadTypeGiven = false;
    std::string division;  // --division TEXT
    bool divisionGiven = false;
    bool all = false;    // --all
    std::string rows;    // --rows A-B
    std::string design;  // --design FILE (feeders: the design conditions)
    std::vector<std::pair<std::string, std::string>>
        named;         // balance: --panel, --mode, --max-changes, --apply; pdf: --paper, --portrait,
                       // --panel-per-page
    std::string what;  // --what entries|registry|boq|panels
    std::vector<std::string> positional;
};

// Answers every question Yes and keeps the last message for the error line.
class HeadlessUi : public UiHooks {
public:
    void message(const std::string& text) override { lastMessage = text; }
    std::string lastMessage;
};

// Starts up exactly as the window does with PROJECT as first argument. On failure prints
// the message on standard error and returns false.
bool startUp(Workspace& ws, HeadlessUi& ui, const Args& args, const std::string& project);

// The table a view shows (1 registry, 2 pickup, 3 type, 4 panel and circuit, 5 place), or 0
// for a name that is no view.
int tableOfView(const std::string& view);
// Sets the filters from --load-type and --division and runs the view's command, as the
// window does when its button is clicked (the pickup view runs nothing: start-up shows it).
void showView(Workspace& ws, const Args& a, const std::string& view);

// Prints rows 0..count (row 0 only when count is 0) of a table: cells joined by TAB, LF.
void printTable(const Table& t, int count);

// Runs `what`, turning any error it throws into a one-line message and status 1.
template <class F>
int guarded(F&& what);

int cmdShow(const Args& a);
int cmdSave(const Args& a);
int cmdExport(const Args& a);
int cmdCopy(const Args& a);
int cmdCheck(const Args& a);
int cmdFeeders(const Args& a);
int cmdBalance(const Args& a);
int cmdDiff(const Args& a);
int cmdPdf(const Args& a);
// Parses its own options (ARGV after the command name).
int cmdImportRegistry(int argc, char** argv);

int fail(const std::string& message);
extern std::string executablePath;

template <class F>
int guarded(F&& what) {
    try {
        return what();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace vantrel::cli
