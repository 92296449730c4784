// The demo's walk through the weekly road: started in an installation folder, it clicks ① to ⑥
// (or the steps --from and --to name, as a user who starts the program again and presses a
// later button) on the program's real windows in button order, as a user would, saves a picture
// of every window it sees into screenshots/ (emptied first), and prints where the output files
// and the pictures are. Made for the offscreen platform: message boxes are printed and answered,
// never shown.
#include "AppSettings.h"
#include "Program.h"
#include "QtHost.h"

#include "common/FolderLock.h"
#include "common/ui/GridView.h"
#include "common/ui/ShowWindow.h"
#include "history/ui/KakoSeisekiZ.h"
#include "history/ui/TekichuListZ.h"
#include "common/ui/WindowPicture.h"
#include "expanded/DayBeforeFix.h"
#include "expanded/ExpandedSession.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "common/ui/MultiRowTabs.h"
#include "factorview/ui/FactorViewerWindow.h"
#include "intake/FileJvLink.h"
#include "intake/StructureProcessing.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"
#include "intake/ui/VKQFOTHISWEEKNZ.h"
#include "intake/ui/VKQNW8DODDSN.h"
#include "raceview/ViewText.h"
#include "raceview/ui/Kakoso.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace gf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: gf-demo-walk [--from N] [--to N]\n"
    "Run in an installation folder: starts the program and walks the weekly road through its windows.\n"
    "  --from  the first step to walk, 1 to 6 (① to ⑥; default 1)\n"
    "  --to    the last step to walk, 1 to 6 (default 6)\n"
    "④ and ⑤ are pressed in ③'s window, which the walk opens for them. The odds, the race view,\n"
    "the factor-weight viewers and the history windows come after ⑥. Each option may also be\n"
    "written --name=value (--from=4).\n";

// The steps to walk, 1 to 6 for ① to ⑥.
struct StepRange {
    int from = 1, to = 6;
    bool Has(int step) const { return from <= step && step <= to; }
};

// "Steps ② to ⑤", or "Step ④" for one.
std::string StepsText(StepRange steps) {
    static const char* const glyphs[] = {"①", "②", "③", "④", "⑤", "⑥"};
    if (steps.from == steps.to) return std::string("Step ") + glyphs[steps.from - 1];
    return std::string("Steps ") + glyphs[steps.from - 1] + " to " + glyphs[steps.to - 1];
}

// The steps the arguments name; nullopt with the reason in `why` for an unknown option, an option
// given twice or a step that is not 1 to 6.
std::optional<StepRange> ParseSteps(const std::vector<std::string_view>& args, std::string& why) {
    StepRange steps;
    bool fromGiven = false, toGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--name value" or "--name=value".
        std::string_view name = args[i], value;
        const std::size_t equals = name.find('=');
        const bool joined = name.starts_with("--") && equals != std::string_view::npos;
        if (joined) value = name.substr(equals + 1), name = name.substr(0, equals);
        if (name != "--from" && name != "--to") {
            why = "unknown option " + std::string(name);
            return std::nullopt;
        }
        bool& given = name == "--from" ? fromGiven : toGiven;
        if (given) {
            why = std::string(name) + " is given twice";
            return std::nullopt;
        }
        given = true;
        if (!joined && i + 1 >= args.size()) {
            why = std::string(name) + " lacks its step";
            return std::nullopt;
        }
        if (!joined) value = args[++i];
        if (value.size() != 1 || value[0] < '1' || value[0] > '6') {
            why = std::string(name) + " takes a step from 1 to 6, not \"" + std::string(value) + "\"";
            return std::nullopt;
        }
        (name == "--from" ? steps.from : steps.to) = value[0] - '0';
    }
    if (steps.from > steps.to) {
        why = "--from " + std::to_string(steps.from) + " comes after --to " + std::to_string(steps.to);
        return std::nullopt;
    }
    return steps;
}

// The program's host with message boxes that print their text and take the default answer,
// so nothing waits for a click that cannot come.
class WalkHost : public QtHost {
public:
    MessageAnswer Message(std::string_view text, MessageButtons buttons) override {
        std::cout << "  message: " << text << "\n" << std::flush;
        ++messages;
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    int messages = 0;
};

// Makes an empty screenshots/ in the installation folder, so no picture of an earlier walk
// stays beside the new ones, and checks that the folder can be written. The reason it cannot,
// or an empty text.
std::string PrepareScreenshots(const fs::path& shots) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(shots, ec);
    if (fs::is_directory(status)) {
        std::vector<fs::path> old;
        for (fs::directory_iterator it(shots, ec), end; !ec && it != end; it.increment(ec)) old.push_back(it->path());
        if (ec) return "cannot read " + shots.string() + ": " + ec.message();
        for (const fs::path& p : old)
            if (fs::remove_all(p, ec); ec) return "cannot remove " + p.string() + ": " + ec.message();
    } else if (fs::exists(status)) {
        return shots.string() + " is not a folder";
    }
    fs::create_directories(shots, ec);
    if (ec) return "cannot make " + shots.string() + ": " + ec.message();
    // The walk writes the week's output files beside it: try one file.
    const fs::path probe = shots.parent_path() / ".gf-demo-walk-probe";
    // Opened without waiting and without following a link: a pipe or link at the name is no file.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot write files in " + shots.parent_path().string() + ": " + std::strerror(errno);
    ::close(fd);
    fs::remove(probe, ec);
    return {};
}

class Walk {
public:
    explicit Walk(fs::path folder) : folder_(std::move(folder)), shots_(folder_ / "screenshots") {}

    // Saves a picture of the window as screenshots/<nn>-<name>.png.
    void Snap(QWidget& w, const std::string& name) {
        const int n = ++shotCount_;
        const fs::path file = shots_ / ((n < 10 ? "0" : "") + std::to_string(n) + "-" + name + ".png");
        if (SaveWindowPicture(w, file))
            saved_.push_back(file);
        else
            std::cout << "  (could not save " << file.string() << ")\n";
    }

    void Step(const std::string& text) { std::cout << text << "\n" << std::flush; }

    bool Fail(const std::string& why) {
        std::cout << "  FAILED: " << why << "\n" << std::flush;
        if (failure_.empty()) failure_ = why;
        return false;
    }
    // The first failure, for the walk's last line.
    const std::string& Failure() const { return failure_; }

    // The output folders with their file counts, then the pictures.
    void Summary() const {
        std::cout << "\nOutput files under " << folder_.string() << ":\n";
        for (const char* name : {"UMAGOTOEXTHISWEEKN", "KAIME", "RACE", "UMAREN", "WIDE", "UMATAN", "SANRENPUKU",
                                 "SANRENTAN", "TANSHO", "TANFUKU", "TANFUKU2", "SOKUDO", "TEKICHU"}) {
            const fs::path dir = folder_ / name;
            std::error_code ec;
            std::size_t files = 0;
            if (fs::is_directory(dir, ec))
                for (const auto& e : fs::directory_iterator(dir, ec)) files += e.is_regular_file(ec);
            std::printf("  %-20s %6zu files  %s/\n", name, files, dir.string().c_str());
        }
        std::cout << "\nScreenshots:\n";
        for (const fs::path& p : saved_) std::cout << "  " << p.string() << "\n";
        std::cout << std::flush;
    }

private:
    fs::path folder_, shots_;
    std::string failure_;
    int shotCount_ = 0;
    std::vector<fs::path> saved_;
};

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// True when a job's end text begins with the text of its normal end; otherwise the walk fails
// with what the job said.
bool Ended(Walk& walk, const std::string& job, const std::string& said, std::string_view done) {
    return said.starts_with(done) || walk.Fail(job + " did not finish: " + said);
}

// The bet grids of the race view, each with the first row whose ticket is marked as a hit
// (coloured other than white); a grid without hits is left out.
std::vector<std::pair<const GridData*, int>> MarkedGrids(const RaceViewState& view) {
    std::vector<std::pair<const GridData*, int>> marked;
    for (const GridData* g : {&view.UMARENGrid1, &view.UMATANGrid2, &view.SANRENGrid3, &view.SANTANGrid4}) {
        for (int r = g->FixedRows; r < g->Rows && (marked.empty() || marked.back().first != g); ++r)
            for (int c = g->FixedCols; c < g->Cols; ++c)
                if (const auto back = g->Back(r, c); back && *back != kViewWhite) {
                    marked.emplace_back(g, r);
                    break;
                }
    }
    return marked;
}

// Clicks every race of the list in turn and ends on the one whose bet grids show hits in the
// most grids (the first of those); a week without results shows no hits, so the first race.
void ClickRaceWithMostHits(YOSOKEKKATHISWEEKNZ& list) {
    auto click = [&](int row) {
        QListWidgetItem* item = list.List1->item(row);
        list.List1->scrollToItem(item);
        QTest::mouseClick(list.List1->viewport(), Qt::LeftButton, {}, list.List1->visualItemRect(item).center());
    };
    int best = -1;
    std::size_t bestGrids = 0;
    for (int row = 0; row < list.List1->count(); ++row) {
        click(row);
        const std::size_t grids = MarkedGrids(list.View()).size();
        if (best < 0 || grids > bestGrids) best = row, bestGrids = grids;
    }
    if (best >= 0 && best != list.List1->count() - 1) click(best);
}

// Scrolls each bet grid to its first marked ticket, so that the pictures show the hits.
void ScrollToHits(YOSOKEKKATHISWEEKNZ& list) {
    const RaceViewState& view = list.View();
    const std::pair<const GridData*, GridTable*> grids[] = {{&view.UMARENGrid1, list.UMARENGrid1},
                                                            {&view.UMATANGrid2, list.UMATANGrid2},
                                                            {&view.SANRENGrid3, list.SANRENGrid3},
                                                            {&view.SANTANGrid4, list.SANTANGrid4}};
    for (const auto& [grid, row] : MarkedGrids(view))
        for (const auto& [data, table] : grids)
            if (data == grid && row < table->rowCount())
                table->scrollTo(table->model()->index(row, 1), QAbstractItemView::PositionAtCenter);
}

// ①, with a picture of its progress dialog.
bool WalkTheDownload(Walk& walk, VKQF1THISWEEKNZ& main) {
    walk.Step("① download this week's data");
    {
        // The progress dialog is modal and closes itself once every file is in: take its
        // picture on the first pass of the event loop while it is up.
        QTimer watch;
        bool snapped = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<VKQF2THISWEEKNZ*>(QApplication::activeModalWidget())) {
                watch.stop();
                snapped = true;
                walk.Snap(*d, "VKQF2THISWEEKNZ");
            }
        });
        watch.start(0);
        Click(main.Command2);
        if (!snapped) walk.Step("  (the progress dialog closed before its picture)");
    }
    walk.Step("  " + Text(main.Text1));
    if (!Ended(walk, "the download", Text(main.Text1), "今週開催取得終了")) return false;
    if (main.DialogResult != 0 || main.RaRecordCount <= 0) return walk.Fail("the download did not finish");
    walk.Snap(main, "VKQF1THISWEEKNZ-after-1");
    return true;
}

// ③'s window, with ④ and ⑤ when they are walked (they are its buttons), closed at the end.
bool WalkTheExpandedWindow(Walk& walk, VKQF1THISWEEKNZ& main, StepRange steps) {
    walk.Step(steps.Has(3) ? "③ the expanded-structure window" : "③ the expanded-structure window, for its buttons");
    if (!main.Command6->isEnabled()) return walk.Fail("③ is not enabled");
    Click(main.Command6);
    const auto expanded = OpenWindows<VKQNW8DEXPDTHISWEEKNZ>();
    if (expanded.size() != 1) return walk.Fail("the expanded-structure window did not open");
    VKQNW8DEXPDTHISWEEKNZ& window = *expanded.front();
    walk.Snap(window, "VKQNW8DEXPDTHISWEEKNZ-open");
    if (steps.Has(5) && !window.Command1->isEnabled()) return walk.Fail("⑤ is not enabled");

    if (steps.Has(4)) {
        walk.Step("④ fix the day before");
        Click(window.Command3);
        walk.Step("  " + Text(window.Text1));
        if (!Ended(walk, "the day-before fix", Text(window.Text1), kDayBeforeDoneText)) return false;
    }
    if (steps.Has(5)) {
        walk.Step("⑤ build and calculate");
        Click(window.Command1);
        const std::string said = Text(window.Text3);
        walk.Step("  " + said);
        walk.Snap(window, "VKQNW8DEXPDTHISWEEKNZ-after-5");
        // "計算終了" alone, or followed by the failures and exclusions it met.
        if (!Ended(walk, "the calculation", said, kCalculationEndText)) return false;
        if (said != kCalculationEndText) return walk.Fail("the calculation finished with failures or exclusions: " + said);
    }
    Click(window.Command2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// ⑥, then the odds beside the tickets, the race view and a horse's past runs.
bool WalkTheResults(Walk& walk, VKQF1THISWEEKNZ& main) {
    walk.Step("⑥ prediction and results");
    if (!main.Command8->isEnabled()) return walk.Fail("⑥ is not enabled");
    Click(main.Command8);
    const auto results = OpenWindows<YOSOKEKKATHISWEEKNZ>();
    const std::string said = Text(main.Text5);
    walk.Step("  " + said + (results.empty() ? "" : " (" + std::to_string(results.back()->List1->count()) + " races)"));
    if (!Ended(walk, "prediction and results", said, "予想･結果終了")) return false;
    if (results.empty()) return walk.Fail("the results window did not open");
    YOSOKEKKATHISWEEKNZ& list = *results.back();
    walk.Snap(list, "YOSOKEKKATHISWEEKNZ");
    walk.Snap(main, "VKQF1THISWEEKNZ-after-6");
    if (!Text(list.Text1).empty()) return walk.Fail("the run met problems: " + Text(list.Text1));
    // The demo asked for a phase (GF_DEMO_PHASE): a folder holding a week of the other one says so.
    const char* asked = std::getenv("GF_DEMO_PHASE");
    const std::string held = list.State().race.ResultsFinal ? "results" : "card";
    if (asked && (std::string(asked) == "card" || std::string(asked) == "results") && held != asked)
        return walk.Fail("GF_DEMO_PHASE=" + std::string(asked) + ", but the week in this folder is a " + held +
                         " week; remove the folder or set GF_DEMO_DIR to a new one");

    walk.Step("this week's odds and the odds set, for the odds beside the tickets");
    Click(main.Command3);
    const auto oddsWindows = OpenWindows<VKQFOTHISWEEKNZ>();
    if (oddsWindows.size() != 1) return walk.Fail("the odds window did not open");
    Click(oddsWindows.front()->Command2);
    Click(oddsWindows.front()->Command3);
    walk.Step("  " + Text(oddsWindows.front()->Text1));
    oddsWindows.front()->close();
    Click(main.Command7);
    const auto oddsSet = OpenWindows<VKQNW8DODDSN>();
    if (oddsSet.size() != 1) return walk.Fail("the odds set did not open");
    walk.Step("  " + std::to_string(oddsSet.front()->LastResult().records) + " odds records set");
    oddsSet.front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    walk.Step("the race view of a race with hits (the first race of a week without results), and the past runs of its first horse");
    if (list.List1->count() == 0) return walk.Fail("no race is listed");
    ClickRaceWithMostHits(list);
    walk.Step("  " + Text(list.Text1) + " (" + std::to_string(MarkedGrids(list.View()).size()) + " bet grids with hits)");
    const char* tabs[] = {"factors", "residuals", "pairs", "trio", "trifecta", "payouts"};
    for (int tab = 0; tab < 6; ++tab) {
        list.SSTab1->setCurrentIndex(tab);
        // The tab's grids at their shown size, then the hits in the middle of them.
        QCoreApplication::processEvents();
        ScrollToHits(list);
        walk.Snap(list, std::string("YOSOKEKKATHISWEEKNZ-race-") + tabs[tab]);
    }
    list.SSTab1->setCurrentIndex(0);
    GridTable* runners = list.RACEDETAILGrid1;
    const QModelIndex horse = runners->model()->index(1, 6);
    if (!horse.isValid() || runners->Text(1, 6).isEmpty())
        return walk.Fail("the first race shows no runner");
    QTest::mouseClick(runners->viewport(), Qt::LeftButton, {}, runners->visualRect(horse).center());
    Kakoso* pastRuns = Kakoso::Instance();
    if (!pastRuns) return walk.Fail("the past-runs window did not open");
    walk.Step("  " + std::to_string(pastRuns->Runs().N) + " runs of " + runners->Text(1, 6).toStdString());
    walk.Snap(*pastRuns, "Kakoso");
    return true;
}

// The steps of ① to ⑥ in button order; false at the first step that did not do its work.
bool WalkTheRoad(Walk& walk, VKQF1THISWEEKNZ& main, StepRange steps) {
    main.show();
    walk.Snap(main, "VKQF1THISWEEKNZ-start");
    if (steps.Has(1) && !WalkTheDownload(walk, main)) return false;
    if (steps.Has(2)) {
        walk.Step("② structure processing");
        if (!main.Command4->isEnabled()) return walk.Fail("② is not enabled");
        Click(main.Command4);
        walk.Step("  " + Text(main.Text4));
        if (!Ended(walk, "structure processing", Text(main.Text4), kStructureEndText)) return false;
        walk.Snap(main, "VKQF1THISWEEKNZ-after-2");
    }
    if ((steps.Has(3) || steps.Has(4) || steps.Has(5)) && !WalkTheExpandedWindow(walk, main, steps)) return false;
    return !steps.Has(6) || WalkTheResults(walk, main);
}

// The three factor-weight viewers from their buttons: each opens on F2; F12 shows the male chart.
bool WalkTheFactorViewers(Walk& walk, VKQF1THISWEEKNZ& main) {
    walk.Step("factor-weight viewers");
    for (QPushButton* button : {main.Command5, main.Command9, main.Command10}) {
        if (!button->isEnabled()) return walk.Fail(button->text().toStdString() + " is not enabled");
        const auto before = OpenWindows<FactorViewerWindow>();
        Click(button);
        FactorViewerWindow* opened = nullptr;
        for (FactorViewerWindow* v : OpenWindows<FactorViewerWindow>())
            if (std::find(before.begin(), before.end(), v) == before.end()) opened = v;
        if (!opened) return walk.Fail(button->text().toStdString() + " opened no window");
        FactorViewerWindow& w = *opened;
        const std::string name = w.objectName().toStdString();
        walk.Step("  " + w.windowTitle().toStdString());
        walk.Snap(w, name + "-F2");
        w.SSTab1->setCurrentIndex(11);
        w.AgeTabs->setCurrentIndex(0);
        walk.Snap(w, name + "-F12-male-chart");
    }
    return true;
}

// The past-performance window (a click on its newest day) and the big-payout list from their
// buttons. A card-phase week has no stored results: both then open empty.
bool WalkTheHistoryWindows(Walk& walk, VKQF1THISWEEKNZ& main) {
    walk.Step("past performance and big payouts");
    if (!main.Command11->isEnabled() || !main.Command15->isEnabled()) return walk.Fail("the history buttons are not enabled");
    Click(main.Command11);
    const auto past = OpenWindows<KakoSeisekiZ>();
    if (past.empty()) return walk.Fail("the past-performance window did not open");
    KakoSeisekiZ& w = *past.front();
    walk.Step("  " + std::to_string(w.List1->count()) + " meeting day(s) listed");
    if (w.List1->count() > 0) {
        w.List1->setCurrentRow(0);
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            if (tab == 2) w.SSTab2->setCurrentIndex(0);
            walk.Snap(w, "KakoSeisekiZ-" + std::to_string(tab + 1));
        }
    } else {
        walk.Snap(w, "KakoSeisekiZ");
    }
    Click(main.Command15);
    const auto big = OpenWindows<TekichuListZ>();
    if (big.empty()) return walk.Fail("the big-payout list did not open");
    walk.Step("  " + std::to_string(big.front()->Result().HitRowCount) + " hit(s) above 10,000 yen");
    walk.Snap(*big.front(), "TekichuListZ");
    return true;
}

}  // namespace
}  // namespace gf

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << gf::kUsage;
        return 0;
    }
    std::string badOption;
    const std::optional<gf::StepRange> steps = gf::ParseSteps(args, badOption);
    if (!steps) {
        std::cerr << "gf-demo-walk: " << badOption << "\n" << gf::kUsage;
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path cwd = fs::current_path();
    const std::string folder = cwd.string() + "/";
    if (!fs::exists(cwd / "settings.ini")) {
        std::cerr << "gf-demo-walk: no settings.ini in " << folder << ": run it in an installation folder\n";
        return 2;
    }
    // One program per folder, taken before screenshots/ is emptied; held until the walk ends.
    gf::FolderLockRefusal refusal;
    const std::optional<gf::FolderLock> lock = gf::FolderLock::Take(cwd, refusal);
    if (!lock && refusal.inUse) {
        std::cerr << "gf-demo-walk: " << refusal.text << "\n";
        return 4;
    }
    std::string why = lock ? gf::PrepareScreenshots(cwd / "screenshots") : refusal.text;
    if (!why.empty()) {
        std::cerr << "gf-demo-walk: cannot write in the installation folder " << folder << ": " << why
                  << "\nRun the demo in a folder you can write, for example GF_DEMO_DIR=$HOME/gf-demo scripts/demo\n";
        return 3;
    }
    gf::Walk walk(cwd);
    gf::WalkHost host;
    bool ok = false;
    try {
        gf::SetAppFolder(folder);
        const gf::Settings settings = gf::ReadSettingsFile(folder + "settings.ini", folder);
        gf::Program program(host, settings, [&settings]() -> std::unique_ptr<gf::JvLink> {
            return std::make_unique<gf::FileJvLink>(gf::JvLinkConfigOf(settings));
        });
        std::cout << "Walking the weekly road in " << folder << "\n" << std::flush;
        ok = gf::WalkTheRoad(walk, program.MainWindow(), *steps);
        // The windows that come after ⑥, once the road has come that far.
        if (ok && steps->Has(6)) {
            ok = gf::WalkTheFactorViewers(walk, program.MainWindow()) && ok;
            ok = gf::WalkTheHistoryWindows(walk, program.MainWindow()) && ok;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &program.MainWindow()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (const std::exception& e) {
        walk.Fail(e.what());
    }
    walk.Summary();
    if (host.messages > 0) std::cout << "\n" << host.messages << " message box(es) were answered on the way.\n";
    if (!ok)
        std::cout << "\nThe walk stopped early: " << walk.Failure() << "\n";
    else if (steps->from == 1 && steps->to == 6)
        std::cout << "\nThe weekly road is done.\n";
    else
        std::cout << "\n" << gf::StepsText(*steps) << " of the weekly road " << (steps->from == steps->to ? "is" : "are")
                  << " done.\n";
    std::cout << std::flush;
    return ok ? 0 : 1;
}
