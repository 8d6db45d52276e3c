// The main window on generated projects: opening a project until its take-off is painted
// (beside the command-line program's read of the same file), the six view buttons, and
// registering, editing and deleting an entry through the window's commands.
//
// vantrel_window_bench runs the 100,000-entry cases; `--large` adds the 1,000,000-entry ones
// (about 1.5 GiB and a few minutes). Times are wall clock: the window paints in this thread.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "entry/entryformmodel.h"
#include "generator.h"
#include "mainwindow.h"
#include "model/columns.h"
#include "model/stringpool.h"
#include "storage/projectfile.h"
#include "window/views.h"
#include "window/workspace.h"

using namespace vantrel;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kExecutable = std::string(VANTREL_SOURCE_DIR) + "/build/vantrel";
const std::string kRegistry = std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr";

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The generated project of `entries` entries as a file, written once per process. Generated
// under a pool of its own, so that reading it later starts cold, as a fresh program does.
const std::string& projectFile(int entries) {
    static std::map<int, std::string> files;
    auto it = files.find(entries);
    if (it != files.end()) return it->second;
    const auto path =
        std::filesystem::temp_directory_path() / ("vantrel_window_bench_" + std::to_string(entries) + ".kdt");
    {
        StringPool::Fresh pool;
        Workspace ws;
        mainwindow::FormCreate(ws);
        createForms(ws);
        bench::generateProject(ws, entries);
        writeProject(ws.doc, path.string());
    }
    return files[entries] = path.string();
}

// The main window with the modal parts answered: every question Yes, messages kept, and the
// load input form filled and registered by `onEntryForm` instead of shown.
class BenchWindow : public MainWindow {
public:
    explicit BenchWindow(Workspace& ws) : MainWindow(ws) {}
    bool confirm(const std::string&) override { return true; }
    void message(const std::string& text) override { lastMessage = text; }
    void beep() override {}
    void showFixtureForm() override {}
    void showEntryForm() override {
        if (onEntryForm) onEntryForm();
    }
    std::function<void()> onEntryForm;
    std::string lastMessage;
};

// Lets the window handle what the command left queued and paints it whole.
void paint(QWidget& w) {
    QApplication::processEvents();
    w.repaint();
}

QTableView& grid(QWidget& w, const char* name) {
    auto* g = w.findChild<QTableView*>(name);
    if (!g) throw std::logic_error(std::string("no table ") + name);
    return *g;
}

// A window on screen with a project open, as after start-up.
struct Session {
    std::unique_ptr<StringPool::Fresh> pool = std::make_unique<StringPool::Fresh>();
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    std::unique_ptr<BenchWindow> form;

    Session() {
        form = std::make_unique<BenchWindow>(*ws);
        createForms(*ws);
        form->resize(1280, 800);
        form->show();
        paint(*form);
    }
    ~Session() {
        form.reset();
        ws.reset();
        pool.reset();
    }
    void open(const std::string& path) {
        form->startUp(kExecutable, path, kRegistry);
        paint(*form);
    }
    QPushButton& button(const char* name) {
        auto* b = form->findChild<QPushButton*>(name);
        if (!b) throw std::logic_error(std::string("no button ") + name);
        return *b;
    }
    // Clicks a view button and waits for the repaint; returns the seconds it took.
    double click(const char* name) {
        const auto start = Clock::now();
        button(name).click();
        paint(*form);
        return since(start);
    }
};

// The windows kept open between benchmarks; closed before the application ends.
std::map<int, std::unique_ptr<Session>> sessions;

Session& opened(int entries) {
    auto& s = sessions[entries];
    if (!s) {
        // One project window at a time: each reads its texts from its own pool, and the 1M
        // one alone holds about a gigabyte.
        sessions.clear();
        const std::string& path = projectFile(entries);
        auto& fresh = sessions[entries];
        fresh = std::make_unique<Session>();
        fresh->open(path);
        return *fresh;
    }
    return *s;
}

// The command-line program's start: the standard registry file and the project, no window.
// Returns the seconds it took.
double cliRead(const std::string& path, int entries) {
    StringPool::Fresh pool;
    auto ws = std::make_unique<Workspace>();
    mainwindow::FormCreate(*ws);
    createForms(*ws);
    const auto start = Clock::now();
    if (!mainwindow::FormActivate(*ws, kExecutable, path, kRegistry))
        throw std::runtime_error("the project did not open");
    const double t = since(start);
    if (ws->takeoffCount != entries) throw std::runtime_error("wrong number of entries read");
    return t;
}

// A window on screen opens the project at start-up; timed until the take-off is painted.
double windowOpen(const std::string& path, int entries) {
    Session s;
    const auto start = Clock::now();
    s.open(path);
    const double t = since(start);
    if (s.ws->takeoffCount != entries || grid(*s.form, "StringGrid2").model()->rowCount() <= entries)
        throw std::runtime_error("the take-off is not shown: " + s.form->lastMessage);
    return t;
}

// The window's open against the command-line program's read of the same file, in turns
// (which goes first alternates, so neither always meets the heap the other left). The
// iteration time is the window's; the counters give both and their ratio.
void BM_WindowOpen(benchmark::State& state) {
    // A window kept open would be painted with the texts of the pool of the one opening.
    sessions.clear();
    const int n = int(state.range(0));
    const std::string& path = projectFile(n);
    double window = 0, cli = 0;
    bool windowFirst = false;
    for (auto _ : state) {
        double w, c;
        if (windowFirst) {
            w = windowOpen(path, n);
            c = cliRead(path, n);
        } else {
            c = cliRead(path, n);
            w = windowOpen(path, n);
        }
        windowFirst = !windowFirst;
        state.SetIterationTime(w);
        window += w;
        cli += c;
    }
    state.counters["cli_ms"] = benchmark::Counter(cli * 1000, benchmark::Counter::kAvgIterations);
    state.counters["window_per_cli"] = window / cli;
}

// Every view button once, from the take-off and back: the type, place, panel and circuit
// summaries, 拾出表 (back to the take-off, next order), and 器具登録 opened and closed.
// The iteration time is the mean of one switch; each button has its own counter.
void BM_WindowViewSwitch(benchmark::State& state) {
    Session& s = opened(int(state.range(0)));
    static const char* const buttons[] = {"Button7",  "Button22", "Button12",
                                          "Button16", "Button4",  "Button1"};
    std::map<std::string, double> seconds;
    for (auto _ : state) {
        double total = 0;
        for (const char* b : buttons) {
            const double t = s.click(b);
            seconds[b] += t;
            total += t;
        }
        const double t = s.click("Button1");  // the registry closes, the take-off is back
        seconds["Button1close"] += t;
        state.SetIterationTime((total + t) / 7);
    }
    if (!grid(*s.form, "StringGrid2").isVisible())
        state.SkipWithError("the take-off is not shown at the end");
    for (const auto& [name, t] : seconds)
        state.counters[name + "_ms"] = benchmark::Counter(t * 1000, benchmark::Counter::kAvgIterations);
}

// What a designer types into the load input form for a new entry: a copy of an entry's
// place, fixture and circuit.
struct NewEntry {
    std::string division, place, symbol, panel, circuitNo;
};

// The load input form, opened by the window, filled and registered: the fields of `entry`
// for a new one, otherwise only another quantity for the opened entry.
void fillAndRegister(Workspace& ws, const NewEntry* entry, int quantity) {
    auto& f = *ws.entryForm;
    f.FormActivate();
    if (entry) {
        f.division = entry->division;
        f.place = entry->place;
        f.symbol = entry->symbol;
        f.panel = entry->panel;
        f.circuitNo = entry->circuitNo;
    }
    f.quantity = std::to_string(quantity);
    if (!f.registerEntry()) throw std::runtime_error("the entry was not registered");
}

// Registration of a new entry: "入力" on the take-off, the form filled and registered.
void BM_WindowRegister(benchmark::State& state) {
    Session& s = opened(int(state.range(0)));
    // From the take-off in input order: coming from another order adds putting it back
    // (the 拾出表 button's time in BM_WindowViewSwitch).
    while (s.ws->orderCaption != kOrderInput) s.click("Button4");
    const Table& t = s.ws->takeoff;
    const NewEntry entry{t.cell(pk::division, 1), t.cell(pk::place, 1), t.cell(pk::symbol, 1),
                         t.cell(pk::panel_name, 1), t.cell(pk::circuit_no, 1)};
    s.form->onEntryForm = [&] { fillAndRegister(*s.ws, &entry, 1); };
    double first = -1;
    for (auto _ : state) {
        const int before = s.ws->takeoffCount;
        const double t = s.click("Button37");
        state.SetIterationTime(t);
        if (first < 0) first = t;
        if (s.ws->takeoffCount != before + 1)
            state.SkipWithError(("not registered: " + s.form->lastMessage).c_str());
    }
    // The first new entry after the read also grows the take-off's storage and the history's copy.
    state.counters["first_ms"] = first * 1000;
    s.form->onEntryForm = nullptr;
}

// An edit: a double click on the first entry in sight, registered with another quantity.
void BM_WindowEdit(benchmark::State& state) {
    Session& s = opened(int(state.range(0)));
    s.form->onEntryForm = [&] { fillAndRegister(*s.ws, nullptr, 2 + int(s.ws->history.stepCount() % 5)); };
    QTableView& g = grid(*s.form, "StringGrid2");
    for (auto _ : state) {
        const auto steps = s.ws->history.stepCount();
        const QPoint at(g.columnViewportPosition(1) + 5, g.rowViewportPosition(0) + 10);
        const auto start = Clock::now();
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, at);
        paint(*s.form);
        state.SetIterationTime(since(start));
        if (s.ws->history.stepCount() == steps) state.SkipWithError("no edit was recorded");
    }
    s.form->onEntryForm = nullptr;
}

// Deleting the first entry in sight (every entry below moves up) from the table's menu.
void BM_WindowDelete(benchmark::State& state) {
    Session& s = opened(int(state.range(0)));
    QTableView& g = grid(*s.form, "StringGrid2");
    auto* remove = s.form->findChild<QAction*>("N7");
    if (!remove) throw std::logic_error("no delete item");
    for (auto _ : state) {
        const int before = s.ws->takeoffCount;
        const QPoint at(g.columnViewportPosition(1) + 5, g.rowViewportPosition(0) + 10);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
        const auto start = Clock::now();
        remove->trigger();
        paint(*s.form);
        state.SetIterationTime(since(start));
        if (s.ws->takeoffCount != before - 1) state.SkipWithError("nothing was deleted");
    }
}

// What the edit history adds to every window command: one comparison of the project with
// its copy when nothing changed (each command compares before and after).
void BM_WindowHistorySync(benchmark::State& state) {
    Session& s = opened(int(state.range(0)));
    for (auto _ : state) s.ws->history.sync(s.ws->doc);
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform: no display is needed, and painting still happens.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bool large = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else
            args.push_back(argv[i]);
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    std::vector<int> sizes = {100000};
    if (large) sizes.push_back(1000000);
    for (int n : sizes) {
        const int reps = n > 100000 ? 2 : 3;
        benchmark::RegisterBenchmark("BM_WindowOpen", BM_WindowOpen)
            ->Arg(n)
            ->Iterations(n > 100000 ? 2 : 6)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WindowViewSwitch", BM_WindowViewSwitch)
            ->Arg(n)
            ->Iterations(reps)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (auto* b : {benchmark::RegisterBenchmark("BM_WindowRegister", BM_WindowRegister),
                        benchmark::RegisterBenchmark("BM_WindowEdit", BM_WindowEdit),
                        benchmark::RegisterBenchmark("BM_WindowDelete", BM_WindowDelete)})
            b->Arg(n)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WindowHistorySync", BM_WindowHistorySync)
            ->Arg(n)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    int benchArgc = int(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessions.clear();
    return 0;
}
