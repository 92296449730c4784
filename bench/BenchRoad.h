#pragma once
// The weekly road of the benchmarks, stage by stage, through the core libraries with a host that
// shows nothing, on installations as gf-synthweek makes them.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "expanded/ExpandedSession.h"
#include "intake/FileJvLink.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "intake/WeeklyDownload.h"
#include "raceview/RaceView.h"
#include "run/PredictionRun.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "synthweek/Odds.h"
#include "synthweek/Realtime.h"
#include "writers/RaceWriters.h"

#include <array>
#include <chrono>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gfbench {

namespace fs = std::filesystem;

// A host that shows nothing: the jobs' texts and progress cost only their own work. Messages
// go to stderr, and the last text of each box is kept for the road's summary.
class NullHost : public gf::QuietHost {
public:
    gf::MessageAnswer Message(std::string_view text, gf::MessageButtons) override {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
        return gf::MessageAnswer::Ok;
    }
    void SetText(std::string_view box, std::string_view text) override {
        if (keepTexts) texts[std::string(box)] = text;
    }

    bool keepTexts = false;
    std::map<std::string, std::string> texts;
};

inline double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- The road ----------------------------------------------------------------------------

enum Stage { Download, Structure, WindowLoad, DayBefore, Calculation, Prediction, StageCount };
constexpr const char* kStageNames[StageCount] = {"①", "②", "③", "④", "⑤", "⑥"};

// One installation and its road, stage by stage.
class Road {
public:
    explicit Road(const fs::path& dir)
        : dir_(dir), folder_(dir.string()), jv_(gf::FileJvLinkConfig{dir / "JVFEED", {}, true}) {
        settings_.softwareId = "00000000/00000000/GABLEFERN/ver.20240629";
    }

    void StartUp() { gf::RunStartUp(folder_, host_); }

    // What happens before a stage and is not its work: the window of the last pass is closed
    // (its session dropped) before ③ opens it again.
    void Prepare(Stage stage) {
        if (stage == WindowLoad) session_.reset();
    }

    void Run(Stage stage) {
        switch (stage) {
            case Download: {
                std::int32_t count = 0;
                std::int16_t result = 0;
                gf::WeeklyDownload(jv_, host_, folder_, settings_, gf::WeeklyDownloadMembers{count, result, [] {}});
                break;
            }
            case Structure: structure_ = gf::RunStructureProcessing(host_, folder_); break;
            case WindowLoad:
                session_.emplace(folder_);
                if (!session_->Load(host_)) std::fprintf(stderr, "the factor tables do not load\n");
                break;
            case DayBefore:
                if (!session_) Run(WindowLoad);  // the window is open for ④ and ⑤
                session_->FixDayBefore(host_);
                break;
            case Calculation:
                if (!session_) Run(WindowLoad);
                calculated_ = session_->Calculate(host_);
                break;
            case Prediction:
                lastRun_.emplace(folder_);
                predicted_ = gf::RunPrediction(*lastRun_, host_, gf::AllRaceWriters());
                break;
            case StageCount: break;
        }
    }

    const fs::path& Dir() const { return dir_; }
    NullHost& Host() { return host_; }
    const gf::StructureResult& Structured() const { return structure_; }
    const gf::CalculationOutcome& Calculated() const { return calculated_; }
    const gf::PredictionRunReport& Predicted() const { return predicted_; }
    // The race view after the last prediction run: a click on every listed race, grid data only.
    // Seconds per race.
    // Seconds of each listed race's click.
    std::vector<double> RaceViews() {
        std::vector<double> seconds;
        if (!lastRun_) return seconds;
        gf::RaceViewState view;
        for (int i = 0; i < static_cast<int>(lastRun_->race.List1.size()); ++i)
            seconds.push_back(Seconds([&] { gf::List1_Click(*lastRun_, view, i); }));
        return seconds;
    }
    double RaceView() {
        if (!lastRun_ || lastRun_->race.List1.empty()) return 0;
        gf::RaceViewState view;
        const int races = static_cast<int>(lastRun_->race.List1.size());
        return Seconds([&] {
                   for (int i = 0; i < races; ++i) gf::List1_Click(*lastRun_, view, i);
               }) /
               races;
    }

private:
    fs::path dir_;
    gf::AppFolder folder_;
    NullHost host_;
    gf::FileJvLink jv_;
    gf::Settings settings_;
    std::optional<gf::ExpandedSession> session_;
    gf::StructureResult structure_;
    gf::CalculationOutcome calculated_;
    gf::PredictionRunReport predicted_;
    std::optional<gf::RunState> lastRun_;
};

// A size named on the command line.
inline std::optional<gf::synth::Size> SizeOf(std::string_view s) {
    if (s == "tiny") return gf::synth::Size::Tiny;
    if (s == "week") return gf::synth::Size::Week;
    if (s == "big") return gf::synth::Size::Big;
    if (s == "season") return gf::synth::Size::Season;
    return std::nullopt;
}

inline void MakeInstallation(const fs::path& dir, gf::synth::Size size, gf::synth::Phase phase) {
    using namespace gf::synth;
    WriteInstallation(dir, {size, phase, 1},
                      {WriteFeedAndSettings, [](const Week& w, const fs::path& d) { WriteFactorSet(d, w); },
                       [](const Week&, const fs::path& d) { WriteCodeTable(d); }, WriteOddsFeed, WriteRealtimeFeed});
}


}  // namespace gfbench
