#include "Program.h"

#include "common/AppFolder.h"
#include "common/ui/ShowWindow.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "factorview/ui/FactorViewerWindow.h"
#include "history/ui/KakoSeisekiZ.h"
#include "history/ui/TekichuListZ.h"
#include "common/ui/WindowState.h"
#include "intake/ui/CHUSIRIALTIME.h"
#include "intake/ui/KOUZOUTAIZ.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "intake/ui/VKQFOTHISWEEKNZ.h"
#include "intake/ui/VKQNW8DODDSN.h"
#include "intake/ui/VKQP2RIALTIME.h"
#include "raceview/ui/Kakoso.h"
#include "run/ui/VKQHRRIALTIME.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "web/SiteSettings.h"
#include "writers/RaceWriters.h"

#include <QApplication>
#include <QPixmapCache>

namespace gf {

namespace {

// A window's load work that throws must not end the program from inside a Qt slot: the user is
// told what failed and the program goes on.
std::function<void()> Guarded(Host& host, std::function<void()> open) {
    return [&host, open = std::move(open)] {
        try {
            open();
        } catch (const std::exception& e) {
            host.Message(std::string("処理を中止しました。") + e.what());
            ProblemReport failure;
            failure.Add(e.what());
            ReportJobEnd(JobEnd::Failed, failure);
        }
    };
}

// Marks a history window's load work as running for its lifetime.
class LoadingScope {
public:
    LoadingScope(bool& flag, std::function<void(bool)> changed) : flag_(flag), changed_(std::move(changed)) {
        flag_ = true;
        if (changed_) changed_(true);
    }
    ~LoadingScope() {
        flag_ = false;
        if (changed_) changed_(false);
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& flag_;
    std::function<void(bool)> changed_;
};

template <class W>
void Raise(const QPointer<W>& w) {
    if (w) {
        w->raise();
        w->activateWindow();
    }
}

}  // namespace

Program::Program(Host& host, Settings settings, JvLinkFactory makeJvLink)
    : host_(host),
      settings_(std::move(settings)),
      mainJv_(makeJvLink()),
      oddsJv_(makeJvLink()),
      realtimeJv_(makeJvLink()),
      realtimeResultsJv_(makeJvLink()),
      scratchJv_(makeJvLink()),
      main_(std::make_unique<VKQF1THISWEEKNZ>(host_, *mainJv_, settings_)) {
    // The style's cache of drawn pieces (buttons, headers, frames) at 2 MiB instead of Qt's 10:
    // with a few dozen grids open it filled to some 8 MiB that the windows' own data does not
    // need; what is not cached is drawn again, the same.
    QPixmapCache::setCacheLimit(2048);
    VKQF1THISWEEKNZ* main = main_.get();
    MainWindowTargets t;
    t.runStructure = [this] {
        RunNewWindow([&] { return new KOUZOUTAIZ(host_, AppFolder(GetAppFolder()), {settings_.installerProgram}); });
    };
    t.showOdds = [this, main] {
        ShowSingleInstance(odds_, [&] { return new VKQFOTHISWEEKNZ(host_, *oddsJv_, settings_, main); });
    };
    t.showOddsSet = [this, main] {
        ShowSingleInstance(oddsSet_, [&] { return new VKQNW8DODDSN(host_, main, &oddsMatrix_); });
    };
    t.runScratch = [this] {
        RunNewWindow([&] { return new CHUSIRIALTIME(host_, *scratchJv_, settings_, AppFolder(GetAppFolder())); });
    };
    t.showRealtime = [this, main] {
        ShowSingleInstance(realtime_, [&] {
            auto* w = new VKQP2RIALTIME(host_, *realtimeJv_, settings_, main);
            // Ⅲ: the real-time results window, single instance; its load does the work.
            w->SetShowResults([this, w] {
                ShowSingleInstance(realtimeResults_, [&] {
                    return new VKQHRRIALTIME(host_, *realtimeResultsJv_, settings_, AppFolder(GetAppFolder()), w);
                });
            });
            return w;
        });
    };
    t.runResults = [this, main] {
        // The run names each race in the main window's Text5.
        WindowHost mainHost(*main, host_);
        RunNewWindow([&] {
            auto* results =
                new YOSOKEKKATHISWEEKNZ(mainHost, AppFolder(GetAppFolder()), AllRaceWriters(settings_.site), main);
            // A runner cell opens the one past-runs window, which outlives the results window.
            results->SetShowPastRuns([] { Kakoso::ShowSingle(AppFolder(GetAppFolder())); });
            return results;
        });
    };
    t.runExpandedStructure = [this, main] {
        RunNewWindow([&] {
            return new VKQNW8DEXPDTHISWEEKNZ(host_, AppFolder(GetAppFolder()),
                                             [main](bool running) { main->SetExpandedJobRunning(running); }, main);
        });
    };
    t.showPastPerformance = [this, main] {
        if (historyLoading_) return Raise(pastPerformance_);
        LoadingScope loading(historyLoading_, {});
        ShowSingleInstance(pastPerformance_, [&] { return new KakoSeisekiZ(host_, AppFolder(GetAppFolder()), main); });
    };
    t.showBigPayoutList = [this, main] {
        if (historyLoading_) return Raise(bigPayoutList_);
        // The scan pumps events: no job that rewrites the store may start meanwhile.
        LoadingScope loading(historyLoading_, [main](bool running) { main->SetExpandedJobRunning(running); });
        ShowSingleInstance(bigPayoutList_, [&] {
            return new TekichuListZ(host_, AppFolder(GetAppFolder()), [this] { return quitRequested_; }, main);
        });
    };
    // The factor-weight viewers: a failed load shows its message and no window.
    t.showFactorTurf = [this] { ShowFactorViewer(factorTurf_, Surface::Turf, host_, AppFolder(GetAppFolder())); };
    t.showFactorDirt = [this] { ShowFactorViewer(factorDirt_, Surface::Dirt, host_, AppFolder(GetAppFolder())); };
    t.showFactorHurd = [this] { ShowFactorViewer(factorHurd_, Surface::Jumps, host_, AppFolder(GetAppFolder())); };
    main_->SetQuit([this] {
        quitRequested_ = true;
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    for (std::function<void()>* target :
         {&t.runStructure, &t.showOdds, &t.showOddsSet, &t.runScratch, &t.showRealtime, &t.runResults,
          &t.runExpandedStructure, &t.showPastPerformance, &t.showBigPayoutList,
          &t.showFactorTurf, &t.showFactorDirt, &t.showFactorHurd})
        *target = Guarded(host_, std::move(*target));
    main_->SetTargets(std::move(t));
    // Settings the program does not use, and site settings the pages cannot carry safely, are
    // named once, at start-up.
    for (const std::string& notice : settings_.notices) host_.Message(notice);
    const std::string refused = RefusedSiteSettingsMessage(CheckSiteSettings(settings_.site).refused);
    if (!refused.empty()) host_.Message(refused);
}

Program::~Program() = default;

}  // namespace gf
