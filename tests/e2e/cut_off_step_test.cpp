// A step of the road cut off midway (② before each of its writes, ④, ⑤ and ⑥ inside their
// work), then the program started again: start-up names the step, the next step that reads its
// files refuses by name and writes nothing, and the step run again followed by the rest of the
// road leaves every file byte for byte as an uninterrupted road does. Likewise a step's files of
// another week: after ① of a new week a later step refuses by name the files of the last, a
// kill inside a step's write of its own note leaves a state the next steps refuse or one of an
// uninterrupted road, and ⑥ keeps its note for a file it could not write.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/FileIo.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedSession.h"
#include "intake/FileJvLink.h"
#include "intake/ScratchProcessing.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "run/PredictionRun.h"
#include "support/StoredWeek.h"
#include "support/TempDir.h"
#include "support/Wording.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Realtime.h"
#include "synthweek/Feed.h"
#include "synthweek/Week.h"
#include "writers/RaceWriters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Scratch processing (② with 中止処理) runs on the real-time feed under JVFEED.
enum class Step { Structure, DayBeforeFix, Calculation, Prediction, Scratch };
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
        case Step::Scratch: {
            FileJvLink jv(FileJvLinkConfig{app / "JVFEED", {}, true});
            Settings settings;
            settings.softwareId = "1/2/GF/ver.20240101";
            return ApplyCancellationsAndScratches(jv, host, app, settings).completed;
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

// --- Files of another week ---------------------------------------------------------------

// A generated tiny installation of `seed` after ① and start-up.
void WriteDownloadedWeek(const fs::path& dir, std::uint64_t seed, synth::Phase phase) {
    synth::WriteInstallation(dir, {synth::Size::Tiny, phase, seed},
                             {synth::WriteFeedAndSettings,
                              [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                              [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
    test::Download(dir);
    RecordingHost host;
    RunStartUp(AppFolder(dir.string()), host);
}

// ① of another week over an installation: its feed in place of the old one, then the download.
void DownloadWeek(const fs::path& dir, std::uint64_t seed, synth::Phase phase) {
    fs::remove_all(dir / "JVFEED");
    synth::WriteFeed(synth::MakeFeed(synth::MakeWeek({synth::Size::Tiny, phase, seed})), dir / "JVFEED");
    test::Download(dir);
}

// Runs `steps` in order, each done.
void RunSteps(const fs::path& dir, std::initializer_list<Step> steps) {
    for (Step step : steps) {
        RecordingHost host;
        ASSERT_TRUE(RunStep(step, host, AppFolder(dir.string()))) << static_cast<int>(step);
    }
}

std::map<std::string, std::string> Without(std::map<std::string, std::string> files, std::string_view name) {
    files.erase(std::string(name));
    return files;
}

class NewWeekTest : public ::testing::Test {
protected:
    // Last week's whole road (seed 5), and on it the road of this week (seed 6) after ①.
    static void SetUpTestSuite() {
        lastWeek_ = new TempDir;
        WriteDownloadedWeek(lastWeek_->path(), 5, synth::Phase::Results);
        RunRoad(lastWeek_->path(), Step::Structure);
        roads_ = new std::map<std::vector<Step>, std::map<std::string, std::string>>;
    }
    static void TearDownTestSuite() {
        delete lastWeek_;
        delete roads_;
    }
    // A copy of last week's road after ① of this week.
    static void NewWeekIn(const TempDir& dir) {
        fs::copy(lastWeek_->path(), dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        DownloadWeek(dir.path(), 6, synth::Phase::Results);
    }
    // The files (the note aside) that `steps` of this week leave, made once.
    static const std::map<std::string, std::string>& Road(const std::vector<Step>& steps) {
        auto found = roads_->find(steps);
        if (found != roads_->end()) return found->second;
        TempDir dir;
        NewWeekIn(dir);
        for (Step step : steps) {
            RecordingHost host;
            EXPECT_TRUE(RunStep(step, host, AppFolder(dir.folder()))) << static_cast<int>(step);
        }
        return (*roads_)[steps] = Without(Snapshot(dir.path()), kStepNoteName);
    }

    static inline TempDir* lastWeek_ = nullptr;
    static inline std::map<std::vector<Step>, std::map<std::string, std::string>>* roads_ = nullptr;
};

// After ① of a new week, a step that reads another step's files refuses them by name and writes
// nothing; run on this week's data they are taken.
TEST_F(NewWeekTest, AStepRefusesFilesMadeFromLastWeekNamingTheStepToRun) {
    struct Case {
        std::vector<Step> before;  // this week's steps run first
        Step step;
        const char* named;         // how the refusal ends: the buttons of the steps to run
    };
    const Case cases[] = {
        {{}, Step::DayBeforeFix, "②構造・中止処理を行って下さい。"},
        {{}, Step::Calculation, "②構造・中止処理を行って下さい。"},
        {{}, Step::Prediction, "②構造・中止処理、③拡大構造体展開の⑤計算を順に行って下さい。"},
        {{Step::Structure}, Step::Prediction, "③拡大構造体展開の⑤計算を行って下さい。"},
        {{Step::Structure, Step::DayBeforeFix}, Step::Prediction, "③拡大構造体展開の⑤計算を行って下さい。"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        NewWeekIn(dir);
        for (Step step : c.before) {
            RecordingHost host;
            ASSERT_TRUE(RunStep(step, host, AppFolder(dir.folder())));
        }
        const auto before = Snapshot(dir.path());
        RecordingHost host;
        EXPECT_FALSE(RunStep(c.step, host, AppFolder(dir.folder()))) << c.named;
        const std::vector<std::string> said = host.Messages();
        ASSERT_EQ(said.size(), 1u) << c.named;
        EXPECT_NE(said[0].find("今週のデータで"), std::string::npos) << said[0];
        EXPECT_TRUE(said[0].ends_with(c.named)) << said[0];
        EXPECT_EQ(Differences(before, Snapshot(dir.path())), "") << said[0] << ": the refused step wrote";
    }
    // ② and ⑤ run on this week: ⑥ is done.
    TempDir dir;
    NewWeekIn(dir);
    RunSteps(dir.path(), {Step::Structure, Step::Calculation, Step::Prediction});
}

// --- Files made from other data than is in place ------------------------------------------

// What a user may press after a road: ① of the week's results (or of the same bytes again), ④,
// ② with or without 中止処理, a state file damaged by hand. A step whose input files were made from
// other data than is in place refuses, naming every step to run in order, and writes nothing;
// the road run in order gives the files of a road on a fresh folder.
TEST(DataInPlace, AStepRefusesFilesMadeFromOtherDataNamingEveryStepToRun) {
    using enum Step;
    // A card road (② ④ ⑤ ⑥), a results road, a results week after ① alone; then ① of the
    // results of the same week, of the same bytes again, of a new week; a state file damaged.
    enum class Press { CardRoad, ResultsRoad, ResultsWeek, Results, SameAgain, NewWeek, Damage };
    struct Case {
        const char* name;
        std::vector<std::variant<Press, Step>> before;
        Step step;
        const char* refusal;  // how the refusal ends; "" when the step runs
    };
    const char* both = "②構造・中止処理、③拡大構造体展開の⑤計算を順に行って下さい。";
    const char* structure = "②構造・中止処理を行って下さい。";
    const char* calculation = "③拡大構造体展開の⑤計算を行って下さい。";
    const Case cases[] = {
        {"results after a card road, straight to ⑥", {Press::CardRoad, Press::Results}, Prediction, both},
        {"results after a card road, ② then ⑥", {Press::CardRoad, Press::Results, Structure}, Prediction, calculation},
        {"results after a card road, ④ before ②", {Press::CardRoad, Press::Results}, DayBeforeFix, structure},
        {"④ after ⑤", {Press::ResultsWeek, Structure, Calculation, Prediction, DayBeforeFix}, Prediction, calculation},
        {"② again after a road with ④", {Press::ResultsRoad, DayBeforeFix, Calculation, Structure}, Prediction,
         calculation},
        {"② and 中止処理 after a road with ④", {Press::ResultsRoad, DayBeforeFix, Calculation, Structure, Scratch},
         Prediction, calculation},
        {"② and 中止処理 after a road without ④",
         {Press::ResultsWeek, Structure, Calculation, Prediction, Structure, Scratch}, Prediction, ""},
        {"② twice, ④ twice, ⑥ twice, ⑤ after ⑥",
         {Press::ResultsRoad, Structure, Structure, DayBeforeFix, DayBeforeFix, Calculation, Prediction, Prediction,
          Calculation},
         Prediction, ""},
        {"a damaged state file after ① of a new week", {Press::ResultsRoad, Press::NewWeek, Press::Damage}, DayBeforeFix,
         structure},
        {"① of the same bytes again counts as new data", {Press::ResultsRoad, Press::SameAgain}, Calculation, structure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const AppFolder app(dir.folder());
        for (const auto& press : c.before) {
            if (const Step* step = std::get_if<Step>(&press)) {
                RecordingHost host;
                ASSERT_TRUE(RunStep(*step, host, app)) << static_cast<int>(*step);
                continue;
            }
            switch (std::get<Press>(press)) {
                case Press::CardRoad:
                case Press::ResultsRoad:
                case Press::ResultsWeek: {
                    const synth::Phase phase =
                        std::get<Press>(press) == Press::CardRoad ? synth::Phase::Card : synth::Phase::Results;
                    WriteDownloadedWeek(dir.path(), 5, phase);
                    synth::WriteRealtimeFeed(synth::MakeWeek({synth::Size::Tiny, phase, 5}), dir.path());
                    if (std::get<Press>(press) != Press::ResultsWeek) RunRoad(dir.path(), Step::Structure);
                    break;
                }
                case Press::Results: DownloadWeek(dir.path(), 5, synth::Phase::Results); break;
                case Press::SameAgain: test::Download(dir.path()); break;
                case Press::NewWeek: DownloadWeek(dir.path(), 6, synth::Phase::Results); break;
                case Press::Damage: test::Spit(dir / kStepNoteName, "\x93\xfa random\nstructure week 20240602 20240601\n"); break;
            }
            // The real-time feed of the week in place, for 中止処理.
            if (std::get<Press>(press) == Press::Results)
                synth::WriteRealtimeFeed(synth::MakeWeek({synth::Size::Tiny, synth::Phase::Results, 5}), dir.path());
        }
        const auto before = Snapshot(dir.path());
        RecordingHost host;
        const bool ran = RunStep(c.step, host, app);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(ran) << (host.Messages().empty() ? "" : host.Messages()[0]);
            continue;
        }
        EXPECT_FALSE(ran);
        ASSERT_EQ(host.Messages().size(), 1u);
        EXPECT_TRUE(host.Messages()[0].ends_with(c.refusal)) << host.Messages()[0];
        EXPECT_EQ(Differences(before, Snapshot(dir.path())), "") << host.Messages()[0] << ": the refused step wrote";
    }
}

// A card road, then the results ① ② ④ ⑤ ⑥: every file a results road leaves on a fresh folder
// (the road's state aside) is there with the same bytes; the card's own files stay beside them.
TEST(DataInPlace, TheWholeResultsRoadAfterACardRoadGivesTheFilesOfAFreshOne) {
    TempDir fresh, after;
    WriteDownloadedWeek(fresh.path(), 5, synth::Phase::Results);
    RunRoad(fresh.path(), Step::Structure);
    WriteDownloadedWeek(after.path(), 5, synth::Phase::Card);
    RunRoad(after.path(), Step::Structure);
    DownloadWeek(after.path(), 5, synth::Phase::Results);
    RunRoad(after.path(), Step::Structure);
    const auto a = Without(Snapshot(fresh.path()), kStepNoteName);
    auto b = Snapshot(after.path());
    std::erase_if(b, [&](const auto& file) { return !a.contains(file.first); });
    EXPECT_EQ(Differences(a, b), "");
    EXPECT_GT(a.size(), 100u);
}

// A kill at each call of a step's own note writes (as it begins and as it ends) on this week's
// road: start-up names the step when its note stays, and each next step either refuses by name
// writing nothing, or all run and leave the files of this week's road with or without the step.
TEST_F(NewWeekTest, AKillWhileAStepWritesItsNoteLeavesNoFilesTakenForThisWeeks) {
    const std::vector<Step> road = {Step::Structure, Step::DayBeforeFix, Step::Calculation, Step::Prediction};
    int kills = 0, refusals = 0;
    for (Step killed : road)
        for (int write = 0; write < 2; ++write)
            for (int call = 0;; ++call) {
                const std::string at = std::to_string(static_cast<int>(killed)) + " write " + std::to_string(write) +
                                       " call " + std::to_string(call);
                TempDir dir;
                NewWeekIn(dir);
                const AppFolder app(dir.folder());
                std::size_t next = 0;
                bool reached = false;
                for (; next < road.size() && road[next] <= killed; ++next) {
                    int writes = 0, calls = 0;
                    bool armed = false;
                    if (road[next] == killed) {
                        SetStepNoteWriteHook([&](bool writing) { armed = writing && writes++ == write; });
                        SetFileFaultHook([&](std::string_view) -> int {
                            if (armed && calls++ == call) {
                                reached = true;
                                throw Killed{};
                            }
                            return 0;
                        });
                    }
                    RecordingHost host;
                    try {
                        RunStep(road[next], host, app);
                    } catch (const Killed&) {
                    }
                    SetStepNoteWriteHook({});
                    SetFileFaultHook({});
                }
                if (!reached) break;  // the note write has fewer calls
                ++kills;

                const std::vector<RoadStep> open = CutOffSteps(dir.path());
                RecordingHost started;
                RunStartUp(app, started);
                if (!open.empty()) {
                    ASSERT_EQ(started.Messages().size(), 1u) << at;
                    EXPECT_NE(started.Messages()[0].find(std::string(StepButton(open[0])) + "をやり直して下さい。"),
                              std::string::npos)
                        << at << started.Messages()[0];
                }
                bool refused = false;
                for (; next < road.size() && !refused; ++next) {
                    const auto before = Snapshot(dir.path());
                    RecordingHost host;
                    refused = !RunStep(road[next], host, app);
                    if (refused) {
                        ASSERT_EQ(host.Messages().size(), 1u) << at;
                        EXPECT_NE(host.Messages()[0].find("下さい。"), std::string::npos) << at << host.Messages()[0];
                        EXPECT_EQ(Differences(before, Snapshot(dir.path())), "") << at << ": the refused step wrote";
                    }
                }
                if (refused) {
                    ++refusals;
                    continue;
                }
                std::vector<Step> without;
                for (Step step : road)
                    if (step != killed) without.push_back(step);
                const auto files = Without(Snapshot(dir.path()), kStepNoteName);
                EXPECT_TRUE(files == Road(road) || files == Road(without))
                    << at << ":" << Differences(Road(road), files) << " /" << Differences(Road(without), files);
                if (HasFailure()) return;
            }
    // Each note write has several calls (the note's part written, flushed, put in place, the
    // folder flushed); some kills leave a state the next steps refuse.
    EXPECT_GE(kills, 4 * 2 * 3);
    EXPECT_GT(refusals, 0);
    std::cout << kills << " kills, " << refusals << " refused\n";
}

// ⑥ unable to write a race runner file (a folder in its place) keeps its note; the next start
// names ⑥ with the file and the system's reason. A writer abandoned on bad data does not.
TEST(PredictionNote, AFileNotWrittenKeepsTheNoteAndStartUpNamesIt) {
    TempDir dir;
    WriteDownloadedWeek(dir.path(), 5, synth::Phase::Results);
    RunSteps(dir.path(), {Step::Structure, Step::Calculation, Step::Prediction});
    const AppFolder app(dir.folder());
    fs::path raceFile;
    for (const auto& e : fs::directory_iterator(dir / "RACE"))
        if (e.path().extension() == ".dat" && raceFile.empty()) raceFile = e.path();
    ASSERT_FALSE(raceFile.empty());
    fs::remove(raceFile);
    fs::create_directories(raceFile / "in-the-way");

    RecordingHost host;
    RunState state(app);
    const PredictionRunReport report = RunPrediction(state, host, AllRaceWriters());
    EXPECT_EQ(report.refused, "");
    EXPECT_EQ(CutOffSteps(dir.path()), std::vector<RoadStep>{RoadStep::Prediction});
    // The file and its reason lead: the horse-run record that names the race is no fault.
    const std::string problems = report.ProblemText();
    EXPECT_NE(problems.find("書けなかったレースファイル 1 件（" + raceFile.string() + " "), std::string::npos) << problems;
    EXPECT_NE(problems.find("（SETHISWEEKNNEW.dat のレコード "), std::string::npos) << problems;
    EXPECT_EQ(problems.find("飛ばした"), std::string::npos) << problems;

    RecordingHost started;
    RunStartUp(app, started);
    ASSERT_EQ(started.Messages().size(), 1u);
    const std::string said = started.Messages()[0];
    EXPECT_NE(said.find("前回の予想・結果は読み書きできないファイルがあって終了しました"), std::string::npos) << said;
    EXPECT_NE(said.find(raceFile.filename().string()), std::string::npos) << said;
    EXPECT_NE(said.find("Is a directory"), std::string::npos) << said;
    EXPECT_NE(said.find("⑥予想・結果をやり直して下さい。"), std::string::npos) << said;

    // The folder gone, ⑥ again ends its note.
    fs::remove_all(raceFile);
    RunSteps(dir.path(), {Step::Prediction});
    EXPECT_EQ(CutOffSteps(dir.path()), std::vector<RoadStep>{});
}

TEST(PredictionNote, AWriterAbandonedOnBadDataDoesNotKeepTheNote) {
    TempDir dir;
    WriteDownloadedWeek(dir.path(), 5, synth::Phase::Results);
    RunSteps(dir.path(), {Step::Structure, Step::Calculation});
    // Every payout of the week "-" (no number).
    std::string payouts = Slurp(dir / kWeekPayouts.name);
    const RecordLayout& hr = PayoutRecordLayout();
    for (const char* kind : {"Win", "Place", "BracketQuinella", "Quinella", "Wide", "Exacta", "Trio", "Trifecta"}) {
        const FieldDef& field = hr.Find(std::string(kind) + "Payouts.Payout");
        for (std::size_t at = 0; at + kWeekPayouts.recordLength <= payouts.size(); at += kWeekPayouts.recordLength)
            for (std::size_t i = 0; i < field.repeat; ++i)
                payouts.replace(at + field.OffsetOf(i), field.width, field.width, '-');
    }
    test::Spit(dir / kWeekPayouts.name, payouts);

    RecordingHost host;
    RunState state(AppFolder(dir.folder()));
    const PredictionRunReport report = RunPrediction(state, host, AllRaceWriters());
    ASSERT_GT(report.writers.problems.Of(RaceWritersReport::kWriterFailure), 0u) << report.ProblemText();
    EXPECT_EQ(report.writers.unwritten.count, 0u) << report.writers.unwritten.First();
    EXPECT_EQ(CutOffSteps(dir.path()), std::vector<RoadStep>{});
    EXPECT_EQ(test::EnglishIn(report.ProblemText(), ""), "") << report.ProblemText();
}

// The writer set with one writer replaced: `around` is called with the real one, for the first
// race only; later races get the real writer.
RaceWriterSet AroundFirst(RaceWriter RaceWriterSet::*slot,
                          std::function<void(const RaceWriter&, RunState&, const RaceInHand&)> around) {
    RaceWriterSet writers = AllRaceWriters();
    RaceWriter real = writers.*slot;
    writers.*slot = [real, around, first = true](RunState& s, const RaceInHand& race) mutable {
        if (!std::exchange(first, false)) return real(s, race);
        around(real, s, race);
    };
    return writers;
}

// From now on the `n`-th (from 1) `call` of the files' writes fails with `error`, once.
void FailCall(std::string_view call, int n, int error) {
    SetFileFaultHook([call = std::string(call), n, error, seen = 0](std::string_view c) mutable {
        return c == call && ++seen == n ? error : 0;
    });
}

// A file ⑥ writes that cannot be written keeps its note, naming the file and the system's reason,
// whichever part writes it: the race loop (a score file), the day files, a writer or the rate
// tables; so does a pipe at a file's name, which a program reads and which gets nothing. A writer
// abandoned on the race's data (a logic, range, overflow or underflow error) is reported and
// does not keep the note; one that fails otherwise does. Every report is in the program's words.
TEST(PredictionNote, OnlyAFileNotWrittenKeepsTheNote) {
    static TempDir week;
    static const bool made = [] {
        WriteDownloadedWeek(week.path(), 5, synth::Phase::Results);
        RunSteps(week.path(), {Step::Structure, Step::Calculation});
        return true;
    }();
    ASSERT_TRUE(made);
    const std::string id = synth::MakeWeek({synth::Size::Tiny, synth::Phase::Results, 5}).races.front().RaceId();
    const std::string key = id.substr(0, 10) + id.substr(14, 2), date = id.substr(0, 8);
    const fs::path scoreFile = fs::path("KAIME") / (key + "SORT.dat"), dayFile = fs::path("SOKUDO") / ("HR" + date + ".csv");
    const std::string enospc = std::error_code(ENOSPC, std::generic_category()).message();
    const std::string eio = std::error_code(EIO, std::generic_category()).message();
    const std::string notAFile = ReasonFor(kNotARegularFile);
    const std::string isAFolder = std::error_code(EISDIR, std::generic_category()).message();
    // A writer that throws `E` with a text in the program's words.
    auto throwing = [](auto fault) {
        return AroundFirst(&RaceWriterSet::WriteWinBetCsv,
                           [fault](const RaceWriter&, RunState&, const RaceInHand&) { fault(); });
    };
    struct Case {
        const char* name;
        std::string obstacle;  // a folder ("/" at its end) or a pipe with a reader put at this file
        RaceWriterSet writers;
        bool kept;             // the note kept
        std::string named;     // in the first file not written, or else in the report
        std::string reason;    // the system's reason the report gives
        std::string line;      // the report's line
    };
    const Case cases[] = {
        {"score file: a pipe a program reads", scoreFile.string(), AllRaceWriters(), true, scoreFile.filename().string(),
         notAFile, "書けなかったファイル 1 件（"},
        {"day file: a folder", dayFile.string() + "/", AllRaceWriters(), true, dayFile.filename().string(), isAFolder,
         "中断した書き出し 1 件（日別ファイル: "},
        {"a writer's file: disk full", "",
         AroundFirst(&RaceWriterSet::WriteRacePredictionPage,
                     [](const RaceWriter& real, RunState& s, const RaceInHand& race) {
                         FailCall("write", 1, ENOSPC);
                         const struct Off {
                             ~Off() { SetFileFaultHook({}); }
                         } off;
                         real(s, race);
                     }),
         true, "の予想ページ）", enospc, "中断した書き出し 1 件（"},
        {"rate tables: a failed write", "",
         AroundFirst(&RaceWriterSet::AppendDailySpeedCsv,
                     [](const RaceWriter& real, RunState& s, const RaceInHand& race) {
                         real(s, race);
                         FailCall("write", 1, EIO);  // the next write is the first table's
                     }),
         true, "kaiteki.txt", eio, "中断した書き出し 1 件（"},
        {"writer: logic error", "", throwing([] { throw std::out_of_range("馬番 19 の欄がありません"); }), false,
         "の単勝買い目CSVを書き出していません: 馬番 19 の欄がありません", "", "中断した書き出し 1 件（レース "},
        {"writer: range error", "", throwing([] { throw std::range_error("払戻金が範囲の外です"); }), false,
         "を書き出していません: 払戻金が範囲の外です", "", "中断した書き出し 1 件（レース "},
        {"writer: overflow", "", throwing([] { throw std::overflow_error("合計が大きすぎます"); }), false,
         "を書き出していません: 合計が大きすぎます", "", "中断した書き出し 1 件（レース "},
        {"writer: underflow", "", throwing([] { throw std::underflow_error("値が小さすぎます"); }), false,
         "を書き出していません: 値が小さすぎます", "", "中断した書き出し 1 件（レース "},
        {"writer: another failure", "", throwing([] { throw std::runtime_error("装置が応答しません"); }), true,
         "装置が応答しません（レース ", "", "中断した書き出し 1 件（装置が応答しません（レース "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::copy(week.path(), dir.path(), fs::copy_options::recursive);
        int reader = -1;
        if (c.obstacle.ends_with("/")) {
            fs::create_directories(dir / c.obstacle / "in-the-way");
        } else if (!c.obstacle.empty()) {
            fs::create_directories((dir / c.obstacle).parent_path());
            ASSERT_EQ(::mkfifo((dir / c.obstacle).c_str(), 0666), 0);
            reader = ::open((dir / c.obstacle).c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        RecordingHost host;
        RunState state{AppFolder(dir.folder())};
        const PredictionRunReport report = RunPrediction(state, host, c.writers);
        SetFileFaultHook({});
        const std::string said = report.ProblemText();
        EXPECT_EQ(report.refused, "");
        EXPECT_EQ(CutOffSteps(dir.path()), c.kept ? std::vector<RoadStep>{RoadStep::Prediction} : std::vector<RoadStep>{});
        EXPECT_EQ(report.unwritten.Any(), c.kept) << report.unwritten.First();
        const std::string& named = c.kept ? report.unwritten.First() : said;
        EXPECT_NE(named.find(c.named), std::string::npos) << named;
        EXPECT_NE(named.find(c.reason), std::string::npos) << named;
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        EXPECT_EQ(test::EnglishIn(said, c.reason), "") << said;
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe got bytes";
            ::close(reader);
        }
    }
}

}  // namespace
}  // namespace gf
