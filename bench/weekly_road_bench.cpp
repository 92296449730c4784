// gf_bench: times the steps of the weekly road on generated weeks, one thread, files in a
// temporary folder. ① is run to fill the store and is timed too; ② structure processing,
// ④ the fix to the day before, ⑤ the build and calculation and ⑥ the prediction run (with the
// writers built so far) are the steps that matter; then the race view of every listed race.
//   gf_bench [week|big|tiny ...] [--repeat N]
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "expanded/ExpandedSession.h"
#include "intake/FileJvLink.h"
#include "intake/StructureProcessing.h"
#include "intake/WeeklyDownload.h"
#include "raceview/RaceView.h"
#include "run/PredictionRun.h"
#include "writers/RaceWriters.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A host that shows nothing: the jobs' texts and progress cost only their own work.
class NullHost : public gf::Host {
public:
    gf::MessageAnswer Message(std::string_view text, gf::MessageButtons) override {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
        return gf::MessageAnswer::Ok;
    }
    void SetText(std::string_view, std::string_view) override {}
    void SetColor(std::string_view, unsigned) override {}
    void SetProgress(std::string_view, int, int) override {}
    void PumpEvents() override {}
    bool OpenUrl(std::string_view) override { return false; }
    bool StartProgram(std::string_view) override { return false; }
};

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}


int Bench(std::string_view name, gf::synth::Size size, int repeat) {
    char pattern[] = "/tmp/gf-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const gf::AppFolder folder(dir.string());
    NullHost host;

    double generate = Seconds([&] {
        gf::synth::WriteInstallation(dir, {size, gf::synth::Phase::Results, 1},
                                     {gf::synth::WriteFeedAndSettings, [](const gf::synth::Week& w, const fs::path& d) {
                                          gf::synth::WriteFactorSet(d, w);
                                      }});
        fs::create_directories(dir / "UMAGOTOTHISWEEKN");
        fs::create_directories(dir / "UMAGOTOEXTHISWEEKN");
    });

    gf::FileJvLink jv(gf::FileJvLinkConfig{dir / "JVFEED", {}, true});
    gf::Settings settings;
    settings.softwareId = "1/2/GF/ver.20240101";
    std::int32_t downloadCount = 0;
    std::int16_t dialogResult = 0;
    double download = Seconds([&] {
        gf::WeeklyDownload(jv, host, folder, settings, gf::WeeklyDownloadMembers{downloadCount, dialogResult, [] {}});
    });

    std::vector<double> structure, dayBefore, calculation, prediction;
    gf::RunState lastRun(folder);
    gf::StructureResult structured;
    gf::CalculationOutcome calculated;
    for (int i = 0; i < repeat; ++i) {
        structure.push_back(Seconds([&] { structured = gf::RunStructureProcessing(host, folder); }));
        gf::ExpandedSession session(folder);
        if (!session.Load(host)) return 1;
        dayBefore.push_back(Seconds([&] { session.FixDayBefore(host); }));
        calculation.push_back(Seconds([&] { calculated = session.Calculate(host); }));
        prediction.push_back(Seconds([&] {
            gf::RunState state(folder);
            gf::RunPrediction(state, host, gf::AllRaceWriters());
            lastRun = std::move(state);
        }));
    }
    // The race view: a click on every listed race of the last run, grid data only.
    gf::RaceViewState view;
    const int races = static_cast<int>(lastRun.race.List1.size());
    const double raceView = Seconds([&] {
        for (int i = 0; i < races; ++i) gf::List1_Click(lastRun, view, i);
    });
    std::size_t records = 0;
    for (const auto& e : fs::directory_iterator(dir / "UMAGOTOEXTHISWEEKN"))
        records += static_cast<std::size_t>(fs::file_size(e.path()) / 2603);

    auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("%-5s horses %5zu  SE records %6zu  expanded records %6zu  failures %zu\n", std::string(name).c_str(),
                calculated.horses, structured.runRecords, records, calculated.failures.count + structured.failures.count);
    std::printf("      generate %7.3f s   ① %7.3f s   ② %7.3f s   ④ %7.3f s   ⑤ %7.3f s   ⑥ %7.3f s  (best of %d)\n",
                generate, download, best(structure), best(dayBefore), best(calculation), best(prediction), repeat);
    if (races > 0) std::printf("      race view %7.2f ms per race (%d races)\n", raceView * 1000.0 / races, races);
    if (calculated.failures.Any()) std::printf("      first failure: %s\n", calculated.failures.First().c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sizes;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "tiny" || arg == "week" || arg == "big") sizes.emplace_back(arg);
        else {
            std::fprintf(stderr, "usage: gf_bench [tiny|week|big ...] [--repeat N]\n");
            return 2;
        }
    }
    if (sizes.empty()) sizes = {"week", "big"};
    for (const std::string& s : sizes) {
        const gf::synth::Size size = s == "tiny" ? gf::synth::Size::Tiny
                                     : s == "week" ? gf::synth::Size::Week
                                                   : gf::synth::Size::Big;
        if (int rc = Bench(s, size, repeat)) return rc;
    }
    return 0;
}
