// A step of the road cut off midway (② before each of its writes, ④, ⑤ and ⑥ inside their
// work), then the program started again: start-up names the step, the next step that reads its
// files refuses by name and writes nothing, and the step run again followed by the rest of the
// road leaves every file byte for byte as an uninterrupted road does.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/StepNotes.h"
#include "expanded/ExpandedSession.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "run/PredictionRun.h"
#include "support/StoredWeek.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "writers/RaceWriters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::TempDir;

// Thrown by a test double where a kill stops the program: no step catches it.
struct Killed {};

// A host that stops the job at its n-th (from 0) pump, or setting of one progress bar, as a
// kill would.
class KillingHost : public RecordingHost {
public:
    KillingHost(std::string_view bar, int killAt) : bar_(bar), killAt_(killAt) {}
    void SetProgress(std::string_view bar, int value, int maximum) override {
        if (bar == bar_) Tick();
        RecordingHost::SetProgress(bar, value, maximum);
    }
    void PumpEvents() override {
        if (bar_.empty()) Tick();
        RecordingHost::PumpEvents();
    }

private:
    void Tick() {
        if (calls_++ == killAt_) throw Killed{};
    }
    std::string_view bar_;
    int killAt_;
    int calls_ = 0;
};

enum class Step { Structure, DayBeforeFix, Calculation, Prediction };
constexpr Step kRoad[] = {Step::Structure, Step::DayBeforeFix, Step::Calculation, Step::Prediction};

// Runs one step; true when it was done (not refused).
bool RunStep(Step step, Host& host, const AppFolder& app) {
    switch (step) {
        case Step::Structure: return !RunStructureProcessing(host, app).failures.Any();
        case Step::DayBeforeFix: return RunDayBeforeFix(host, app).done;
        case Step::Calculation: {
            ExpandedSession session(app);
            return session.Load(host) && session.Calculate(host).started;
        }
        case Step::Prediction: {
            RunState state(app);
            return RunPrediction(state, host, AllRaceWriters()).refused.empty();
        }
    }
    return false;
}

// The road from `from` to its end, each step done.
void RunRoad(const fs::path& dir, Step from) {
    for (Step step : kRoad)
        if (step >= from) {
            RecordingHost host;
            ASSERT_TRUE(RunStep(step, host, AppFolder(dir.string()))) << static_cast<int>(step);
        }
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = Slurp(e.path());
    return files;
}

// The names of the files that differ between two snapshots, for a failure's message.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::string names;
    for (const auto& [name, bytes] : a)
        if (!b.contains(name) || b.at(name) != bytes) names += " " + name;
    for (const auto& [name, bytes] : b)
        if (!a.contains(name)) names += " +" + name;
    return names;
}

struct CutCase {
    const char* name;
    Step killed;
    const char* bar;    // ④ ⑤ ⑥: killed at a setting of this progress bar, or at a pump ("")
    int killAt;         // ② at its n-th write (every one: -1); else at the n-th such call
    Step refusing;      // the next step, refused; itself when none reads its files
    const char* named;  // the button named to run again
};

class CutOffStepTest : public ::testing::TestWithParam<CutCase> {
protected:
    // A generated tiny week of results after ① and the program's start-up, and the files an
    // uninterrupted road leaves on it, made once.
    static void SetUpTestSuite() {
        week_ = new TempDir;
        synth::WriteInstallation(week_->path(), {synth::Size::Tiny, synth::Phase::Results, 5},
                                 {synth::WriteFeedAndSettings,
                                  [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                                  [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
        test::Download(week_->path());
        RecordingHost host;
        RunStartUp(AppFolder(week_->folder()), host);
        TempDir road;
        fs::copy(week_->path(), road.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        structureWrites_ = new std::vector<std::string>;
        SetStructureWriteHook([](std::string_view path) { structureWrites_->emplace_back(path); });
        RunRoad(road.path(), Step::Structure);
        SetStructureWriteHook({});
        road_ = new std::map<std::string, std::string>(Snapshot(road.path()));
    }
    static void TearDownTestSuite() {
        delete week_;
        delete road_;
        delete structureWrites_;
    }

    // Runs the road on a copy of the week, cutting `c.killed` off; then start-up, the refused
    // step, the cut-off step again and the rest of the road. False when the kill point lies
    // beyond the step's end.
    static bool CutAndResume(const CutCase& c) {
        TempDir dir;
        fs::copy(week_->path(), dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const AppFolder app(dir.folder());
        for (Step step : kRoad) {
            if (step > c.killed) break;
            KillingHost host(c.bar, step == c.killed && c.killed != Step::Structure ? c.killAt : -1);
            int writes = 0;
            if (step == c.killed && c.killed == Step::Structure)
                SetStructureWriteHook([&](std::string_view) {
                    if (writes++ == c.killAt) throw Killed{};
                });
            bool killed = false;
            try {
                RunStep(step, host, app);
            } catch (const Killed&) {
                killed = true;
            }
            SetStructureWriteHook({});
            if (step == c.killed && !killed) return false;
        }
        const std::string at = std::string(c.name) + " " + std::to_string(c.killAt);

        RecordingHost started;
        RunStartUp(app, started);
        std::string messages;
        for (const std::string& m : started.Messages()) messages += m;
        EXPECT_NE(messages.find(std::string(c.named) + "をやり直して下さい。"), std::string::npos) << at << messages;

        if (c.refusing != c.killed) {
            const auto before = Snapshot(dir.path());
            RecordingHost refused;
            EXPECT_FALSE(RunStep(c.refusing, refused, app)) << at;
            const std::vector<std::string> said = refused.Messages();
            EXPECT_TRUE(said.size() == 1 && said[0].find(std::string(c.named) + "をやり直して下さい。") != std::string::npos)
                << at << (said.empty() ? "" : said[0]);
            EXPECT_EQ(Differences(before, Snapshot(dir.path())), "") << at << ": the refused step wrote";
        }

        RunRoad(dir.path(), c.killed);
        EXPECT_TRUE(CutOffSteps(dir.path()).empty()) << at;
        EXPECT_EQ(Differences(*road_, Snapshot(dir.path())), "") << at;
        return true;
    }

    static inline TempDir* week_ = nullptr;
    static inline std::map<std::string, std::string>* road_ = nullptr;
    static inline std::vector<std::string>* structureWrites_ = nullptr;  // of the road's ②, in order
};

TEST_P(CutOffStepTest, IsNamedRefusedAndRunAgain) {
    const CutCase& c = GetParam();
    if (c.killAt >= 0) {
        EXPECT_TRUE(CutAndResume(c)) << c.name << ": the kill point lies beyond the step";
        return;
    }
    // ② before each of its writes; of the horses' run files, before the first and the last.
    const std::vector<std::string>& writes = *structureWrites_;
    ASSERT_GE(writes.size(), 11u);
    const auto isRunFile = [&](std::size_t k) { return writes[k].find("/UMAGOTOTHISWEEKN/") != std::string::npos; };
    for (std::size_t k = 0; k < writes.size() && !HasFailure(); ++k)
        if (!isRunFile(k) || k == 0 || !isRunFile(k - 1) || k + 1 == writes.size()) {
            CutCase at = c;
            at.killAt = static_cast<int>(k);
            EXPECT_TRUE(CutAndResume(at)) << writes[k];
        }
}

using enum Step;

INSTANTIATE_TEST_SUITE_P(
    Road, CutOffStepTest,
    ::testing::Values(CutCase{"StructureBeforeEachWrite", Structure, "", -1, Calculation, "②構造・中止処理"},
                      // After the entries and two races are fixed.
                      CutCase{"DayBeforeFixInsideTheRaces", DayBeforeFix, kDayBeforeBar.data(), 3, Prediction,
                              "④前日固定"},
                      // After the first horse's expanded file is written (three pumps a horse before it).
                      CutCase{"CalculationAfterTheFirstHorse", Calculation, "", 5, Prediction, "⑤計算"},
                      CutCase{"PredictionAfterTheFirstRaces", Prediction, "", 2, Prediction, "⑥予想・結果"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf
