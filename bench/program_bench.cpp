// gf_program_bench: the program as a user runs it. The real windows with the program's host
// (QtHost: progress bars, status texts, event pumps, grids) on the offscreen platform go through
// start-up, ① to ⑥, the race view of every race, the three factor-weight viewers, the
// past-performance window and the big-payout list (the first pass also opens what the demo walk
// opens besides: this week's odds, the odds set and a horse's past runs, so that its "every window
// opened" peak is the walk's); beside each step, the same step of the core
// libraries with a host that shows nothing, run in the same invocation on a copy of the same
// installation by a helper process (so each side's memory is its own).
//
//   gf_program_bench [tiny|week|big|season ...] [--days 120,1000,3000]
//
// A window step is timed as a user meets it: from the click to the end of the first paint after
// the step's work. The walk runs three times, each from a new start-up, so that every step meets
// the state it meets in use; each step prints the median of the window's seconds, of the
// library's seconds, their ratio, the window process's peak resident memory after the step's
// first pass (the walk a user makes once) and the machine's load (the one-minute average: other
// work on the machine slows both sides). The race view is a click on every listed race in the
// first pass, with its median, 90th percentile and slowest. The history windows are timed on the
// days ⑥ stored and then, three times each, with stored meeting days added up to each --days
// count. Both sides read the feed as local files (no background copy), so ① compares the same
// work.
#include "BenchRoad.h"
#include "HistoryDays.h"

#include "common/FileIo.h"

#include "AppSettings.h"
#include "Program.h"
#include "QtHost.h"
#include "factorview/ui/FactorViewerWindow.h"
#include "history/BigPayoutList.h"
#include "history/MeetingScan.h"
#include "history/SpeedIndexRebuild.h"
#include "history/ui/KakoSeisekiZ.h"
#include "history/ui/TekichuListZ.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "common/ui/ShowWindow.h"
#include "common/ui/GridView.h"
#include "intake/ui/VKQFOTHISWEEKNZ.h"
#include "intake/ui/VKQNW8DODDSN.h"
#include "raceview/ui/Kakoso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace gfbench;

// Peak and present resident memory of this process in MB.
double StatusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0;
}
double PeakMb() { return StatusMb("VmHWM:"); }

// The machine's load: the one-minute average of runnable processes.
double Load() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

constexpr int kRepeats = 3;

// ---- The library side: a helper process that runs a step when asked ------------------------

// Requests, one line each: "s" (start-up), a stage number "1".."6", "v" (every race's view),
// "h" (the history windows' load work); answers: seconds, space-separated, then the helper's peak memory.
class LibrarySide {
public:
    explicit LibrarySide(const fs::path& dir) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            Serve(dir, toChild[0], fromChild[1]);
            std::_Exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = ::fdopen(toChild[1], "w");
        from_ = ::fdopen(fromChild[0], "r");
    }
    ~LibrarySide() {
        std::fclose(to_);
        std::fclose(from_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    std::vector<double> Ask(const std::string& request) {
        std::fprintf(to_, "%s\n", request.c_str());
        std::fflush(to_);
        char line[1 << 16];
        std::vector<double> values;
        if (!std::fgets(line, sizeof line, from_)) return values;
        std::istringstream in(line);
        for (double v; in >> v;) values.push_back(v);
        return values;
    }

private:
    static void Serve(const fs::path& dir, int in, int out) {
        FILE* requests = ::fdopen(in, "r");
        FILE* answers = ::fdopen(out, "w");
        Road road(dir);
        char line[64];
        while (std::fgets(line, sizeof line, requests)) {
            std::vector<double> seconds;
            if (line[0] == 's') {
                seconds.push_back(Seconds([&] { road.StartUp(); }));
            } else if (line[0] >= '1' && line[0] <= '6') {
                const auto stage = static_cast<Stage>(line[0] - '1');
                road.Prepare(stage);
                seconds.push_back(Seconds([&] { road.Run(stage); }));
            } else if (line[0] == 'v') {
                seconds = road.RaceViews();
            } else if (line[0] == 'h') {
                const gf::AppFolder app(dir.string());
                gf::ProblemReport problems;
                seconds.push_back(Seconds([&] {
                    gf::ScanMeetings(app, road.Host(), gf::DefaultMeetingScanRange(), problems);
                    gf::RebuildSpeedIndex(app, road.Host(), problems);
                }));
                seconds.push_back(
                    Seconds([&] { gf::LoadBigPayoutList(app, road.Host(), gf::DefaultMeetingScanRange()); }));
            }
            for (double s : seconds) std::fprintf(answers, "%.6f ", s);
            std::fprintf(answers, "%.1f\n", PeakMb());
            std::fflush(answers);
        }
    }

    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// ---- The window side ------------------------------------------------------------------------

// The program's host with message boxes printed and answered, never shown.
class BenchHost : public gf::QtHost {
public:
    gf::MessageAnswer Message(std::string_view text, gf::MessageButtons buttons) override {
        std::printf("  message: %.*s\n", static_cast<int>(text.size()), text.data());
        return buttons == gf::MessageButtons::YesNo ? gf::MessageAnswer::Yes : gf::MessageAnswer::Ok;
    }
};

void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Notes that some widget was painted.
class PaintSeen : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Seconds of a step with its paint: the events already waiting are handled first; then the
// step, then the events until a widget has been painted (at most a second), then the events
// that paint brought (the rest of the window's update).
double WithPaint(const std::function<void()>& step) {
    QCoreApplication::processEvents();
    PaintSeen seen;
    qApp->installEventFilter(&seen);
    QElapsedTimer waited;
    const double seconds = Seconds([&] {
        step();
        waited.start();
        while (!seen.painted && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::processEvents();
    });
    qApp->removeEventFilter(&seen);
    return seconds;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The value below which `share` of the values lie.
double Percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
}

// One line of the table: the window's seconds beside the library's (none: the window's alone).
// A step of the road is marked against its bound, 1.2 times the library's time and 20 ms.
void Line(const std::string& step, double window, std::optional<double> library, bool roadStep = false,
          double peak = PeakMb()) {
    const char* mark = !roadStep || !library ? "      " : window <= *library * 1.2 + 0.020 ? "within" : "OVER  ";
    char side[64] = "";
    if (library)
        std::snprintf(side, sizeof side, "library %8.3f s  ratio %5.2f", *library, *library > 0 ? window / *library : 0.0);
    std::printf("%-30s window %8.3f s  %-33s %s  peak %6.1f MB  load %4.1f\n", step.c_str(), window, side, mark, peak,
                Load());
    std::fflush(stdout);
}

// A step's seconds over its passes, window and library side, and the peak memory after its first.
struct Times {
    std::vector<double> window, library;
    double firstPeak = 0;
    void Add(double windowSeconds, std::optional<double> librarySeconds = std::nullopt) {
        if (window.empty()) firstPeak = PeakMb();
        window.push_back(windowSeconds);
        if (librarySeconds) library.push_back(*librarySeconds);
    }
    // The medians, with the peak memory of the first pass.
    void Print(const std::string& step, bool roadStep = false) const {
        Line(step, Median(window), library.empty() ? std::nullopt : std::optional(Median(library)), roadStep,
             firstPeak);
    }
};

void CloseAllBut(QWidget& keep) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &keep && w->isVisible()) w->close();
    DeleteClosed();
}

// This week's odds downloaded and set, as the demo walk does, then the past runs of the first
// runner of the race the results window shows; false when a window did not open.
bool OpenOddsAndPastRuns(gf::VKQF1THISWEEKNZ& main, gf::YOSOKEKKATHISWEEKNZ& results) {
    Click(main.Command3);
    const auto odds = gf::OpenWindows<gf::VKQFOTHISWEEKNZ>();
    if (odds.size() != 1) {
        std::printf("the odds window did not open\n");
        return false;
    }
    Click(odds.front()->Command2);
    Click(odds.front()->Command3);
    odds.front()->close();
    Click(main.Command7);
    const auto oddsSet = gf::OpenWindows<gf::VKQNW8DODDSN>();
    if (oddsSet.size() != 1) {
        std::printf("the odds set did not open\n");
        return false;
    }
    oddsSet.front()->close();
    DeleteClosed();
    gf::GridTable* runners = results.RACEDETAILGrid1;
    const QModelIndex horse = runners->model()->index(1, 6);
    if (horse.isValid()) QTest::mouseClick(runners->viewport(), Qt::LeftButton, {}, runners->visualRect(horse).center());
    if (!gf::Kakoso::Instance()) {
        std::printf("the past-runs window did not open\n");
        return false;
    }
    return true;
}

// The past-performance window on its newest day, each tab shown in turn, and the big-payout
// list, as the demo walk opens them.
void OpenHistoryWindows(gf::VKQF1THISWEEKNZ& main) {
    Click(main.Command11);
    for (gf::KakoSeisekiZ* w : gf::OpenWindows<gf::KakoSeisekiZ>()) {
        if (w->List1->count() > 0) w->List1->setCurrentRow(0);
        for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            QCoreApplication::processEvents();
        }
    }
    Click(main.Command15);
    QCoreApplication::processEvents();
}

// The two history windows opened, every other window closed first, beside their library work.
void HistoryPass(gf::VKQF1THISWEEKNZ& main, LibrarySide& library, Times& past, Times& big) {
    CloseAllBut(main);
    past.Add(WithPaint([&] { Click(main.Command11); }));
    big.Add(WithPaint([&] { Click(main.Command15); }));
    const std::vector<double> lib = library.Ask("h");
    past.library.push_back(lib.at(0));
    big.library.push_back(lib.at(1));
}

int Walk(const std::string& name, gf::synth::Size size, const std::vector<int>& dayCounts) {
    char pattern[] = "/tmp/gf-program-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern, windowDir = root / "window", libraryDir = root / "library";
    // Made by a process of its own: the generator's memory is not the program's.
    const pid_t maker = ::fork();
    if (maker == 0) {
        MakeInstallation(windowDir, size, gf::synth::Phase::Results);
        fs::copy(windowDir, libraryDir, fs::copy_options::recursive);
        std::_Exit(0);
    }
    int made = 0;
    ::waitpid(maker, &made, 0);
    if (!WIFEXITED(made) || WEXITSTATUS(made) != 0) return 1;
    // Both copies read once, so neither side's first step pays for the other's cache; the buffer
    // goes before the program starts, so that the peaks are the program's.
    {
        std::string bytes;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) (void)gf::ReadFileInto(e.path(), bytes);
    }
    LibrarySide library(libraryDir);  // forked before Qt starts any thread

    int argc = 1;
    char arg0[] = "gf_program_bench";
    char* argv[] = {arg0, nullptr};
    // The offscreen platform's notes on what it cannot do with a window are no measurement.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (!message.startsWith("This plugin does not support")) std::fprintf(stderr, "%s\n", qPrintable(message));
        if (type == QtFatalMsg) std::abort();
    });
    QApplication app(argc, argv);
    const std::string folder = windowDir.string() + "/";
    gf::SetAppFolder(folder);
    const gf::Settings settings = gf::ReadSettingsFile(folder + "settings.ini", folder);
    BenchHost host;
    std::printf("%s results phase: the program's windows beside the libraries (peak = window process)\n",
                name.c_str());

    std::optional<gf::Program> program;
    Times startUp, past, big;
    std::array<Times, 6> road;
    std::array<Times, 3> viewers;
    std::vector<double> views, libraryViews;
    double viewsPeak = 0, everyWindowPeak = 0;
    // The walk kRepeats times, each from a new start-up, so that each step meets the state it
    // meets in use; the first pass is the walk a user makes, for the memory figures.
    for (int pass = 0; pass < kRepeats; ++pass) {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        DeleteClosed();
        program.reset();
        const double window = WithPaint([&] {
            program.emplace(host, settings, [&] {
                return std::make_unique<gf::FileJvLink>(gf::FileJvLinkConfig{windowDir / "JVFEED", {}, true});
            });
            program->MainWindow().show();
        });
        startUp.Add(window, library.Ask("s").at(0));
        gf::VKQF1THISWEEKNZ& main = program->MainWindow();

        auto step = [&](int stage, QPushButton* button) {
            const double seconds = WithPaint([&] { Click(button); });
            road[stage].Add(seconds, library.Ask(std::string(1, static_cast<char>('1' + stage))).at(0));
        };
        step(0, main.Command2);
        step(1, main.Command4);
        step(2, main.Command6);
        const auto expanded = gf::OpenWindows<gf::VKQNW8DEXPDTHISWEEKNZ>();
        if (expanded.size() != 1) {
            std::printf("the expanded-structure window did not open\n");
            return 1;
        }
        step(3, expanded.front()->Command3);
        step(4, expanded.front()->Command1);
        Click(expanded.front()->Command2);
        DeleteClosed();
        step(5, main.Command8);

        // The race view: a click on every listed race, in the first pass.
        const auto results = gf::OpenWindows<gf::YOSOKEKKATHISWEEKNZ>();
        if (results.empty()) {
            std::printf("the results window did not open\n");
            return 1;
        }
        if (pass == 0) {
            QListWidget* races = results.back()->List1;
            for (int i = 0; i < races->count(); ++i) {
                races->scrollToItem(races->item(i));
                const QPoint at = races->visualItemRect(races->item(i)).center();
                views.push_back(WithPaint([&] { QTest::mouseClick(races->viewport(), Qt::LeftButton, {}, at); }));
            }
            libraryViews = library.Ask("v");
            if (!libraryViews.empty()) libraryViews.pop_back();  // the peak
            viewsPeak = PeakMb();
        }

        // The windows the demo walk opens besides, in the first pass: this week's odds and the odds
        // set, and the past runs of the shown race's first horse.
        if (pass == 0 && !OpenOddsAndPastRuns(main, *results.back())) return 1;

        int viewer = 0;
        for (QPushButton* button : {main.Command5, main.Command9, main.Command10})
            viewers[viewer++].Add(WithPaint([&] { Click(button); }));
        // Every window the walk opens, the history windows last (each on its first tab and day
        // in turn), open together.
        if (pass == 0) {
            OpenHistoryWindows(main);
            everyWindowPeak = PeakMb();
        }

        HistoryPass(main, library, past, big);
    }

    startUp.Print("start-up");
    constexpr const char* kRoadSteps[] = {"① download", "② structure processing", "③ expanded window load",
                                          "④ day-before fix", "⑤ build and calculation", "⑥ prediction and results"};
    for (int stage = 0; stage < 6; ++stage) road[stage].Print(kRoadSteps[stage], true);
    const std::string clicks = std::to_string(views.size());
    Line("race view, median of " + clicks, Median(views), Median(libraryViews), false, viewsPeak);
    Line("race view, 90th percentile", Percentile(views, 0.9), Percentile(libraryViews, 0.9), false, viewsPeak);
    Line("race view, slowest", Percentile(views, 1.0), Percentile(libraryViews, 1.0), false, viewsPeak);
    viewers[0].Print("factor viewer, turf");
    viewers[1].Print("factor viewer, dirt");
    viewers[2].Print("factor viewer, jumps");
    std::printf("every window opened (first pass): peak %.1f MB\n", everyWindowPeak);
    past.Print("past performance, this week");
    big.Print("big payouts, this week");

    // The history windows with more stored days.
    gf::VKQF1THISWEEKNZ& main = program->MainWindow();
    auto history = [&](const std::string& days) {
        Times pastDays, bigDays;
        for (int pass = 0; pass < kRepeats; ++pass) HistoryPass(main, library, pastDays, bigDays);
        pastDays.Print("past performance, " + days);
        bigDays.Print("big payouts, " + days);
    };
    int stored = 0;
    for (int days : dayCounts) {
        for (const fs::path& dir : {windowDir, libraryDir}) WriteStoredDays(dir, days, stored);
        stored = std::max(stored, days);
        history(std::to_string(days) + " days");
    }
    CloseAllBut(main);
    program.reset();
    std::printf("peak resident memory: window process %.1f MB\n\n", PeakMb());
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}

constexpr const char* kUsage = "usage: gf_program_bench [tiny|week|big|season ...] [--days 120,1000,3000]\n";

int Usage(const std::string& why) {
    std::fprintf(stderr, "gf_program_bench: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sizes;
    std::vector<int> days = {120, 1000, 3000};
    bool daysGiven = false;
    // Every option is checked before anything is made.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (SizeOf(arg)) {
            sizes.emplace_back(arg);
        } else if (arg == "--days") {
            if (daysGiven) return Usage("--days is given twice");
            if (i + 1 >= argc) return Usage("--days lacks its value");
            daysGiven = true;
            days.clear();
            const std::string list = argv[++i];
            std::istringstream in(list);
            for (std::string d; std::getline(in, d, ',');) {
                if (d.empty() || d.size() > 6 || d.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(d) < 1 || std::stoi(d) > 100000)
                    return Usage("--days takes whole numbers from 1 to 100000 joined by commas, not \"" + list + "\"");
                days.push_back(std::stoi(d));
            }
            if (days.empty() || list.back() == ',')
                return Usage("--days takes whole numbers from 1 to 100000 joined by commas, not \"" + list + "\"");
        } else {
            return Usage((arg.starts_with("-") ? "unknown option " : "unknown size ") + std::string(arg));
        }
    }
    if (sizes.empty()) sizes = {"week", "season"};
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Each size in a process of its own, so its peak memory is its own.
    for (const std::string& s : sizes) {
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) std::_Exit(Walk(s, *SizeOf(s), days));
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
