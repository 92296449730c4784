// A file that is there but cannot be read (a read that fails with EIO, a folder at its name) is
// not taken for a missing, empty one. Every reader of a whole file reads a missing file as it
// always did and names any other failure with the file and the system's reason; a step of the
// road that cannot read its input ends failed and keeps its note, start-up names it, and the
// next step refuses it by name and writes nothing. Run again once the file reads, the steps leave
// the files of a road that met no fault.
#include "AppSettings.h"

#include "common/AppFolder.h"
#include "common/FileIo.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedSession.h"
#include "expanded/StatisticsFiles.h"
#include "factorview/FactorViewer.h"
#include "history/BigPayoutList.h"
#include "history/MeetingScan.h"
#include "history/PastMeetingDay.h"
#include "history/SpeedIndexRebuild.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "raceview/WeekRaces.h"
#include "run/PredictionRun.h"
#include "support/StoredWeek.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "writers/RaceWriters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::TempDir;

// What a reader's run gave: whether it did its work without a failure, and what it said (its
// messages and the first problem it named).
struct Ran {
    bool done = false;
    std::string said;
};

std::string Joined(std::vector<std::string> texts, const std::string& more = "") {
    texts.push_back(more);
    std::string joined;
    for (const std::string& text : texts)
        if (!text.empty()) joined += (joined.empty() ? "" : " / ") + text;
    return joined;
}

Ran Calculate(const AppFolder& app) {
    RecordingHost host;
    ExpandedSession session(app);
    const bool loaded = session.Load(host);
    const CalculationOutcome outcome = loaded ? session.Calculate(host) : CalculationOutcome{};
    return {loaded && outcome.started && outcome.failures.count == outcome.skippedHorses,
            Joined(host.Messages(), outcome.failures.First())};
}

Ran FixDayBefore(const AppFolder& app) {
    RecordingHost host;
    const DayBeforeOutcome outcome = RunDayBeforeFix(host, app);
    return {outcome.done, Joined(host.Messages(), outcome.failure)};
}

Ran Predict(const AppFolder& app) {
    RecordingHost host;
    RunState state(app);
    const PredictionRunReport report = RunPrediction(state, host, AllRaceWriters());
    return {report.refused.empty(), Joined(host.Messages(), report.ProblemText())};
}

Ran ReadAndSaveSettings(const AppFolder& app) {
    const std::string ini = app.str() + "settings.ini";
    const Settings settings = ReadSettingsFile(ini, app.str());
    const std::string saved = SaveFeedFolder(ini, app.str(), app.str() + "JVFEED");
    return {settings.notices.empty() && saved.empty(), Joined(settings.notices, saved)};
}

Ran Of(const ProblemReport& problems) { return {!problems.Any(), problems.First()}; }

// Every file under the folder with its bytes, by its name relative to the folder.
using Snapshot = std::map<std::string, std::string>;
Snapshot Files(const fs::path& dir) {
    Snapshot files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = Slurp(e.path());
    return files;
}

// The names of the files that differ between two snapshots, for a failure's message.
std::string Differences(const Snapshot& a, const Snapshot& b) {
    std::string names;
    for (const auto& [name, bytes] : a)
        if (!b.contains(name) || b.at(name) != bytes) names += " " + name;
    for (const auto& [name, bytes] : b)
        if (!a.contains(name)) names += " +" + name;
    return names;
}

Snapshot Without(Snapshot files, std::string_view name) {
    files.erase(std::string(name));
    return files;
}

// Makes every read of `file` fail with EIO, as a disk that cannot give its blocks would; its open
// and every other file read as they are.
void FailReadsOf(const fs::path& file) {
    SetFileFaultHook([target = file.lexically_normal()](std::string_view call, const fs::path& at) {
        return call == "read" && at.lexically_normal() == target ? EIO : 0;
    });
}

class ReadFaultTest : public ::testing::Test {
protected:
    // A generated tiny week of results after ①, start-up and ② (stored_); on a copy of it ⑤ and
    // ⑥, whose files are the road's, then the past-performance window's scan of its days.
    static void SetUpTestSuite() {
        stored_ = new TempDir;
        synth::WriteInstallation(stored_->path(), {synth::Size::Tiny, synth::Phase::Results, 5},
                                 {synth::WriteFeedAndSettings,
                                  [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                                  [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
        test::Download(stored_->path());
        RecordingHost host;
        RunStartUp(AppFolder(stored_->folder()), host);
        RunStructureProcessing(host, AppFolder(stored_->folder()));
        road_ = new TempDir;
        fs::copy(stored_->path(), road_->path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const AppFolder app(road_->folder());
        ASSERT_TRUE(Calculate(app).done);
        ASSERT_TRUE(Predict(app).done);
        roadFiles_ = new Snapshot(Files(road_->path()));
        ProblemReport problems;
        const auto days = ScanMeetings(app, host, {2020, 2035}, problems);
        ASSERT_FALSE(problems.Any()) << problems.First();
        ASSERT_FALSE(days.empty());
        day_ = new MeetingId(days.front().Id);
    }
    static void TearDownTestSuite() {
        delete stored_;
        delete road_;
        delete roadFiles_;
        delete day_;
    }
    static void CopyInto(const TempDir& from, const TempDir& to) {
        fs::copy(from.path(), to.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    static inline TempDir* stored_ = nullptr;
    static inline TempDir* road_ = nullptr;
    static inline Snapshot* roadFiles_ = nullptr;
    static inline MeetingId* day_ = nullptr;
};

// Each reader of a whole file, with its file missing, failing to read (EIO) and a folder at its
// name: missing, it does what it always did; else it names the file and the reason, and a road
// step ends failed with its note kept, named at start-up and by the next step, which refuses.
TEST_F(ReadFaultTest, AMissingFileReadsAsBeforeAndAnyOtherFailureIsNamed) {
    const std::string day = day_->str();
    const MeetingScanRange year{std::stoi(day.substr(0, 4)), std::stoi(day.substr(0, 4))};
    const struct {
        const char* name;
        std::string file;  // relative to the installation folder
        std::function<Ran(const AppFolder&)> run;
        bool doneWhenMissing;
        const char* saidWhenMissing;  // part of what it says when the file is missing ("": nothing)
        std::optional<RoadStep> step;
    } cases[] = {
        {"⑤ horse list", std::string(kHorseList.name), Calculate, false, "KETTONUMTHISWEEKN.dat がありません。",
         RoadStep::Calculation},
        {"⑤ dam list", std::string(kDamList.name), Calculate, false, "HAHAHANNUMTHISWEEKN.dat がありません。",
         RoadStep::Calculation},
        {"⑤ jockey statistics", std::string(InfoOf(StatisticsFile::Jockeys).name), Calculate, true, "",
         RoadStep::Calculation},
        {"⑤ foal links", std::string(InfoOf(StatisticsFile::FoalLinks).name), Calculate, true, "",
         RoadStep::Calculation},
        {"④ horse list", std::string(kHorseList.name), FixDayBefore, false, "KETTONUMTHISWEEKN.dat がありません。",
         RoadStep::DayBeforeFix},
        {"⑥ payout index", std::string(kWeekPayouts.name), Predict, false, "HRTHISWEEKN.dat がありません。",
         RoadStep::Prediction},
        {"⑥ code table", "JRACODE/CodeTable.csv", Predict, true, "JRACODE/CodeTable.csv がないか、読み込めません",
         RoadStep::Prediction},
        {"settings", "settings.ini", ReadAndSaveSettings, true, "", std::nullopt},
        {"past day", "TEKICHU/" + day + "lupRCM.txt",
         [&](const AppFolder& app) {
             PastMeetingDayView view = EmptyPastMeetingDayView();
             return Of(ShowPastMeetingDay(view, app, "day " + day));
         },
         true, "", std::nullopt},
        {"speed index", "TEKICHU/RACEIDYMDLKN.txt",
         [](const AppFolder& app) {
             RecordingHost host;
             ProblemReport problems;
             RebuildSpeedIndex(app, host, problems);
             return Of(problems);
         },
         true, "", std::nullopt},
        {"big payouts", "TEKICHU/" + day + "lupRCM.txt",
         [&](const AppFolder& app) {
             RecordingHost host;
             return Of(LoadBigPayoutList(app, host, year).problems);
         },
         true, "", std::nullopt},
        {"race view's week", std::string(kRaceKeyList.name),
         [](const AppFolder& app) {
             WeekRaces week;
             ProblemReport problems;
             week.Refresh(app, problems);
             return Of(problems);
         },
         true, "", std::nullopt},
        {"factor viewer", FactorFilesOf(Surface::Turf).Count,
         [](const AppFolder& app) {
             RecordingHost host;
             FactorViewer viewer(Surface::Turf);
             const bool loaded = viewer.Load(app, host);
             return Ran{loaded, Joined(host.Messages())};
         },
         false, "ファイルがありません", std::nullopt},
    };
    for (const auto& c : cases) {
        for (const int fault : {ENOENT, EIO, EISDIR}) {
            SCOPED_TRACE(std::string(c.name) + ", " + ReasonFor(fault));
            TempDir dir;
            CopyInto(*road_, dir);
            const AppFolder app(dir.folder());
            const fs::path file = app / c.file;
            ASSERT_TRUE(fs::is_regular_file(file));
            if (fault != EIO) fs::remove(file);
            if (fault == EISDIR) fs::create_directories(file);
            if (fault == EIO) FailReadsOf(file);
            const Ran ran = c.run(app);
            SetFileFaultHook(nullptr);
            if (fault == ENOENT) {
                EXPECT_EQ(ran.done, c.doneWhenMissing) << ran.said;
                if (*c.saidWhenMissing == '\0')
                    EXPECT_EQ(ran.said, "");
                else
                    EXPECT_NE(ran.said.find(c.saidWhenMissing), std::string::npos) << ran.said;
                EXPECT_EQ(ran.said.find(ReasonFor(ENOENT)), std::string::npos) << ran.said;
                continue;
            }
            // The file and the reason: the system's, or the store check's for a folder.
            EXPECT_FALSE(ran.done) << ran.said;
            EXPECT_NE(ran.said.find(fault == EIO ? file.string() : file.filename().string()), std::string::npos)
                << ran.said;
            EXPECT_TRUE(ran.said.find(ReasonFor(fault)) != std::string::npos ||
                        (fault == EISDIR && ran.said.find(" はファイルではありません。") != std::string::npos))
                << ran.said;
            if (!c.step || fault != EIO) continue;
            // The step keeps its note, named at start-up; the prediction refuses the earlier steps.
            const std::vector<RoadStep> open = CutOffSteps(dir.path());
            EXPECT_EQ(open, std::vector<RoadStep>{*c.step});
            RecordingHost started;
            RunStartUp(app, started);
            const std::string button(StepButton(*c.step));
            EXPECT_NE(Joined(started.Messages()).find(button + "をやり直して下さい。"), std::string::npos)
                << Joined(started.Messages());
            if (*c.step == RoadStep::Prediction) continue;
            const Snapshot before = Files(dir.path());
            const Ran refused = Predict(app);
            EXPECT_FALSE(refused.done);
            EXPECT_NE(refused.said.find(button + "をやり直して下さい。"), std::string::npos) << refused.said;
            EXPECT_EQ(Differences(before, Files(dir.path())), "") << "the refused step wrote";
        }
    }
}

// With the reads of the horse list failing, ⑤ stops before it writes a file and does not end
// "計算終了"; its note stays, so ⑥ refuses by name. Once the list reads, ⑤ and ⑥ run again and
// leave the files of the road that met no fault.
TEST_F(ReadFaultTest, ACalculationThatCannotReadItsHorseListIsNotDoneAndThePredictionRefusesIt) {
    TempDir dir;
    CopyInto(*stored_, dir);
    const AppFolder app(dir.folder());
    const fs::path list = app / kHorseList.name;
    const std::string cannotRead = CannotRead(list, EIO);

    const Snapshot before = Files(dir.path());
    RecordingHost host;
    ExpandedSession session(app);
    ASSERT_TRUE(session.Load(host));
    FailReadsOf(list);
    const CalculationOutcome outcome = session.Calculate(host);
    SetFileFaultHook(nullptr);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.failures.First(), cannotRead);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"拡大構造体の計算を中止しました。" + cannotRead});
    EXPECT_EQ(host.Texts(kExpandedStatusBox).back(), "計算中止（" + cannotRead + "）");
    EXPECT_EQ(Differences(Without(before, kStepNoteName), Without(Files(dir.path()), kStepNoteName)), "")
        << "⑤ wrote";
    EXPECT_EQ(CutOffSteps(dir.path()), std::vector<RoadStep>{RoadStep::Calculation});

    const Snapshot stopped = Files(dir.path());
    const Ran refused = Predict(app);
    EXPECT_FALSE(refused.done);
    EXPECT_NE(refused.said.find("⑤計算をやり直して下さい。"), std::string::npos) << refused.said;
    EXPECT_EQ(Differences(stopped, Files(dir.path())), "") << "the refused ⑥ wrote";

    RecordingHost again;
    EXPECT_TRUE(session.Load(again));
    session.Calculate(again);
    EXPECT_EQ(again.Texts(kExpandedStatusBox).back(), kCalculationEndText);
    EXPECT_TRUE(Predict(app).done);
    EXPECT_TRUE(CutOffSteps(dir.path()).empty());
    EXPECT_EQ(Differences(*roadFiles_, Files(dir.path())), "");
}

}  // namespace
}  // namespace gf
