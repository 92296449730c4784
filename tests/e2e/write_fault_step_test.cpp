// A step of the road whose writes of one file fail (an I/O error, or a full disk at one call or at
// every call): the step ends failed, names the file and the system's reason in the program's
// words, and keeps its note; start-up names the step, and the next step that reads its files
// refuses it by name and writes nothing. The step run again, followed by the rest of the road,
// leaves every file as a road without the fault does.
#include "common/AppFolder.h"
#include "common/FileIo.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "common/StepNotes.h"
#include "expanded/ExpandedSession.h"
#include "intake/FileJvLink.h"
#include "intake/ScratchProcessing.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "run/PredictionRun.h"
#include "support/StoredWeek.h"
#include "support/TempDir.h"
#include "support/WriteFault.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "synthweek/Realtime.h"
#include "synthweek/Week.h"
#include "writers/RaceWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::TempDir;

enum class Step { Structure, Scratch, DayBeforeFix, Calculation, Prediction };
constexpr Step kRoad[] = {Step::Structure, Step::Scratch, Step::DayBeforeFix, Step::Calculation, Step::Prediction};

RoadStep RoadStepOf(Step step) {
    switch (step) {
        case Step::Structure: return RoadStep::Structure;
        case Step::Scratch: return RoadStep::Scratch;
        case Step::DayBeforeFix: return RoadStep::DayBeforeFix;
        case Step::Calculation: return RoadStep::Calculation;
        case Step::Prediction: return RoadStep::Prediction;
    }
    return RoadStep::OddsSet;
}

// How a step ended: run (not refused), with failures, and everything it said: its messages, its
// status texts and, for ⑥, its report.
struct StepEnd {
    bool run = false;
    bool failed = false;
    std::string said;
};

StepEnd RunStep(Step step, const fs::path& dir) {
    const AppFolder app(dir.string());
    RecordingHost host;
    StepEnd end;
    switch (step) {
        case Step::Structure: end.run = !(end.failed = RunStructureProcessing(host, app).failures.Any()); break;
        case Step::Scratch: {
            FileJvLink jv(FileJvLinkConfig{dir / "JVFEED", {}, true});
            Settings settings;
            settings.softwareId = "1/2/GF/ver.20240101";
            const ScratchResult result = RunScratchProcessing(jv, host, app, settings);
            end.failed = !result.completed;
            // Refused: nothing fetched.
            end.run = result.download.requests > 0;
            break;
        }
        case Step::DayBeforeFix: {
            const DayBeforeOutcome outcome = RunDayBeforeFix(host, app);
            end.failed = !outcome.done;
            // Stopped midway, not refused.
            end.run = outcome.done ||
                      (!host.Messages().empty() && host.Messages()[0].rfind("前日固定を中止しました。", 0) == 0);
            break;
        }
        case Step::Calculation: {
            ExpandedSession session(app);
            const bool loaded = session.Load(host);
            const CalculationOutcome outcome = loaded ? session.Calculate(host) : CalculationOutcome{};
            end.run = outcome.started;
            end.failed = !outcome.started || outcome.failures.Any();
            break;
        }
        case Step::Prediction: {
            RunState state(app);
            const PredictionRunReport report = RunPrediction(state, host, AllRaceWriters());
            end.run = report.refused.empty();
            end.said = report.ProblemText();
            end.failed = !end.said.empty();
            break;
        }
    }
    for (const RecordingHost::Event& e : host.events)
        if (e.kind == "message" || e.kind == "text") end.said += "\n" + e.value;
    return end;
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = Slurp(e.path());
    // Every scratch processing adds its real-time download to these again.
    for (const char* grown : {"RARIALTIME.dat", "SERIALTIME.dat", "HRRIALTIME.dat"}) files.erase(grown);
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

// Which calls fail: each of the file's, its first only, or every call of any file from its first
// on (a disk that fills there).
enum class Extent { Each, First, FullFromFirst };

struct FaultCase {
    const char* name;
    Step step;
    const char* file;   // a part of the path of the file whose writes fail; "" any file
    const char* call;   // the call that fails: "write" or "close"
    int error;
    Extent extent;
    const char* named;  // a part of the file the step names first
    Step next;          // the next step, which refuses; the step itself when none reads its files
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class WriteFaultStepTest : public ::testing::TestWithParam<FaultCase> {
protected:
    // A generated tiny card week with its real-time race data (a race cancelled, runners
    // scratched) after ① and the program's start-up, and the files the road leaves on it.
    static void SetUpTestSuite() {
        week_ = new TempDir;
        synth::WriteInstallation(week_->path(), {synth::Size::Tiny, synth::Phase::Card, 5},
                                 {synth::WriteFeedAndSettings,
                                  [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                                  [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); },
                                  synth::WriteRealtimeFeed});
        test::Download(week_->path());
        RecordingHost host;
        RunStartUp(AppFolder(week_->folder()), host);
        TempDir road;
        fs::copy(week_->path(), road.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (Step step : kRoad) {
            const StepEnd end = RunStep(step, road.path());
            ASSERT_TRUE(end.run && !end.failed) << static_cast<int>(step) << end.said;
        }
        road_ = new std::map<std::string, std::string>(Snapshot(road.path()));
    }
    static void TearDownTestSuite() {
        delete week_;
        delete road_;
    }

    static inline TempDir* week_ = nullptr;
    static inline std::map<std::string, std::string>* road_ = nullptr;
};

TEST_P(WriteFaultStepTest, EndsFailedNamingTheFileAndTheNextStepRefuses) {
    const FaultCase& c = GetParam();
    TempDir dir;
    fs::copy(week_->path(), dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (Step step : kRoad)
        if (step < c.step) {
            ASSERT_TRUE(RunStep(step, dir.path()).run) << static_cast<int>(step);
        }

    // The fault begins once the step has put its note (a full disk before it is refused at once).
    bool noted = false, full = false;
    SetStepNoteWriteHook([&](bool writing) { noted = noted || !writing; });
    const bool fills = c.extent == Extent::FullFromFirst;
    test::FailWritesOf(fills ? "" : c.file, c.call, c.error, c.extent == Extent::First, [&] {
        return noted && (!fills || (full = full || !*c.file || test::OpenToWrite(c.file)));
    });
    const StepEnd faulted = RunStep(c.step, dir.path());
    SetFileFaultHook({});
    SetStepNoteWriteHook({});

    const std::string reason = std::strerror(c.error);
    EXPECT_TRUE(faulted.run && faulted.failed) << faulted.said;
    EXPECT_NE(faulted.said.find(std::string(c.named)), std::string::npos) << faulted.said;
    EXPECT_NE(faulted.said.find(" に書き込めません: " + reason), std::string::npos) << faulted.said;
    // The first file named is the first that failed, not the note after it.
    if (const std::size_t first = faulted.said.find("最初: "); first != std::string::npos) {
        const std::string named = faulted.said.substr(first, faulted.said.find('\n', first) - first);
        EXPECT_NE(named.find(c.named), std::string::npos) << named;
        EXPECT_EQ(named.find(kStepNoteName), std::string::npos) << named;
    }

    // The note stays, naming the file where it could be rewritten (not on a full disk).
    const StepNote note = ReadStepNote(dir.path()).value_or(StepNote{});
    const auto open = std::find_if(note.open.begin(), note.open.end(),
                                   [&](const StepNote::Open& o) { return o.step == RoadStepOf(c.step); });
    ASSERT_NE(open, note.open.end()) << FormatStepNote(note);
    if (!fills) {
        EXPECT_NE(open->failure.find(c.named), std::string::npos) << open->failure;
        EXPECT_NE(open->failure.find(reason), std::string::npos) << open->failure;
    }
    const std::string again = std::string(StepButton(RoadStepOf(c.step))) + "をやり直して下さい。";
    RecordingHost started;
    RunStartUp(AppFolder(dir.folder()), started);
    ASSERT_EQ(started.Messages().size(), 1u);
    EXPECT_NE(started.Messages()[0].find(again), std::string::npos) << started.Messages()[0];

    if (c.next != c.step) {
        const auto before = Snapshot(dir.path());
        const StepEnd refused = RunStep(c.next, dir.path());
        EXPECT_FALSE(refused.run) << refused.said;
        EXPECT_NE(refused.said.find(again), std::string::npos) << refused.said;
        EXPECT_EQ(Differences(before, Snapshot(dir.path())), "") << "the refused step wrote";
    }

    // Run again without the fault, the road ends as it does when nothing fails.
    for (Step step : kRoad)
        if (step >= c.step) {
            const StepEnd end = RunStep(step, dir.path());
            EXPECT_TRUE(end.run && !end.failed) << static_cast<int>(step) << end.said;
        }
    EXPECT_TRUE(CutOffSteps(dir.path()).empty());
    EXPECT_EQ(Differences(*road_, Snapshot(dir.path())), "");
}

using enum Step;
using enum Extent;

INSTANTIATE_TEST_SUITE_P(
    Road, WriteFaultStepTest,
    ::testing::Values(
        // ④: the horses' run files, each write, the first, or the first close.
        FaultCase{"DayBeforeFixRunFilesIoError", DayBeforeFix, "/UMAGOTOTHISWEEKN/", "write", EIO, Each,
                  "/UMAGOTOTHISWEEKN/", Calculation},
        FaultCase{"DayBeforeFixRunFileFull", DayBeforeFix, "/UMAGOTOTHISWEEKN/", "write", ENOSPC, First,
                  "/UMAGOTOTHISWEEKN/", Calculation},
        FaultCase{"DayBeforeFixRunFileFullAtClose", DayBeforeFix, "/UMAGOTOTHISWEEKN/", "close", ENOSPC, First,
                  "/UMAGOTOTHISWEEKN/", Calculation},
        // Scratch processing: the cancellation marks.
        FaultCase{"ScratchMarksIoError", Scratch, "RATHISWEEKNNEWd.dat", "write", EIO, Each, "RATHISWEEKNNEWd.dat",
                  DayBeforeFix},
        FaultCase{"ScratchMarksFull", Scratch, "RATHISWEEKNNEWd.dat", "write", ENOSPC, First, "RATHISWEEKNNEWd.dat",
                  DayBeforeFix},
        // ⑤: the expanded files; a disk full from the first write on, and one that fills at the
        // expanded files, after the statistics copies: its note's end fails as well, after them.
        FaultCase{"CalculationExpandedFilesIoError", Calculation, "/UMAGOTOEXTHISWEEKN/", "write", EIO, Each,
                  "/UMAGOTOEXTHISWEEKN/", Prediction},
        FaultCase{"CalculationExpandedFileFull", Calculation, "/UMAGOTOEXTHISWEEKN/", "write", ENOSPC, First,
                  "/UMAGOTOEXTHISWEEKN/", Prediction},
        FaultCase{"CalculationDiskFull", Calculation, "", "write", ENOSPC, FullFromFirst, "/OPTION1N/", Prediction},
        FaultCase{"CalculationDiskFullAtTheExpandedFiles", Calculation, "/UMAGOTOEXTHISWEEKN/", "write", ENOSPC,
                  FullFromFirst, "/UMAGOTOEXTHISWEEKN/", Prediction},
        // ⑥: the race files.
        FaultCase{"PredictionRaceFilesIoError", Prediction, "/RACE/", "write", EIO, Each, "/RACE/", Prediction},
        FaultCase{"PredictionRaceFileFull", Prediction, "/RACE/", "write", ENOSPC, First, "/RACE/", Prediction}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf
