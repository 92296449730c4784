// ④, ⑤ and ⑥ on a store that the weekly download and structure processing did not leave whole:
// a file missing, a file cut inside a record, a switch of the store's files left unfinished, or
// an earlier step whose files they read cut off. Each job refuses by name with one message and
// writes nothing; the week's payouts are needed only in a results week, and a step cut off after
// the job does not concern it.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/StagedFiles.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedSession.h"
#include "run/PredictionRun.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "support/StoredWeek.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "writers/RaceWriters.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::TempDir;

// A generated tiny week of the phase after ① and ②, with the factor set and the code table.
void WriteStoredWeek(const fs::path& dir, synth::Phase phase) {
    synth::WriteInstallation(dir, {synth::Size::Tiny, phase, 5},
                             {synth::WriteFeedAndSettings,
                              [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                              [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
    test::DownloadAndStructure(dir);
    // ⑤ on this week, as the road leaves the store before ⑥.
    RecordingHost host;
    ExpandedSession session{AppFolder(dir.string())};
    ASSERT_TRUE(session.Load(host));
    ASSERT_TRUE(session.Calculate(host).started);
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().string()] = Slurp(e.path());
    return files;
}

enum class Job { DayBeforeFix, Calculation, Prediction, ResultsWindow };
// The last three leave a step noted as under way: the file named is the button to run again.
enum class Spoil { None, Missing, CutInARecord, SwitchLeft, StructureCut, CalculationCut, PredictionCut, NoteUnreadable };

struct RefusalCase {
    const char* name;
    Job job;
    synth::Phase phase;
    const char* file;  // the file spoiled and named
    Spoil spoil;
    bool refused;
};

// What the job left to see: whether it was done, and the text it ended with.
struct JobEnd {
    bool done = false;
    std::string text;
};

JobEnd RunJob(Job job, Host& host, const AppFolder& app) {
    switch (job) {
        case Job::DayBeforeFix: {
            const DayBeforeOutcome out = RunDayBeforeFix(host, app);
            return {out.done, out.failure};
        }
        case Job::Calculation: {
            ExpandedSession session(app);
            if (!session.Load(host)) return {};
            const CalculationOutcome out = session.Calculate(host);
            return {out.started, ""};
        }
        case Job::Prediction: {
            RunState state(app);
            const PredictionRunReport report = RunPrediction(state, host, AllRaceWriters());
            return {report.refused.empty(), report.ProblemText()};
        }
        case Job::ResultsWindow: {
            const auto window = std::make_unique<YOSOKEKKATHISWEEKNZ>(host, app, AllRaceWriters());
            const std::string text = window->Text1->text().toStdString();
            return {window->List1->count() > 0, text};
        }
    }
    return {};
}

class RefusedStoreTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    // The stored weeks are made once and copied for each case.
    static void SetUpTestSuite() {
        card_ = new TempDir;
        results_ = new TempDir;
        WriteStoredWeek(card_->path(), synth::Phase::Card);
        WriteStoredWeek(results_->path(), synth::Phase::Results);
    }
    static void TearDownTestSuite() {
        delete card_;
        delete results_;
    }
    static const TempDir& Week(synth::Phase phase) { return phase == synth::Phase::Card ? *card_ : *results_; }

private:
    static inline TempDir* card_ = nullptr;
    static inline TempDir* results_ = nullptr;
};

TEST_P(RefusedStoreTest, NamesTheFileAndWritesNothing) {
    const RefusalCase& c = GetParam();
    ASSERT_EQ(IsResultsWeek(Week(c.phase).path()), c.phase == synth::Phase::Results);
    TempDir dir;
    fs::copy(Week(c.phase).path(), dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path file = dir / c.file;
    switch (c.spoil) {
        case Spoil::None: break;
        case Spoil::Missing: ASSERT_TRUE(fs::remove(file)); break;
        case Spoil::CutInARecord:
            ASSERT_GT(fs::file_size(file), 100u);
            fs::resize_file(file, fs::file_size(file) - 100);
            break;
        case Spoil::SwitchLeft: test::Spit(dir / kCommitRecordName, "switch of a file set\n"); break;
        case Spoil::StructureCut: NoteStepUnderWay(dir.path(), RoadStep::Structure); break;
        case Spoil::CalculationCut: NoteStepUnderWay(dir.path(), RoadStep::Calculation); break;
        case Spoil::PredictionCut: NoteStepUnderWay(dir.path(), RoadStep::Prediction); break;
        case Spoil::NoteUnreadable:
            fs::remove(dir / kStepNoteName);
            fs::create_directory(dir / kStepNoteName);
            break;
    }
    const auto before = Snapshot(dir.path());
    RecordingHost host;
    const JobEnd end = RunJob(c.job, host, AppFolder(dir.folder()));

    if (!c.refused) {
        EXPECT_TRUE(end.done) << end.text;
        return;
    }
    EXPECT_FALSE(end.done);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find(c.file), std::string::npos) << host.Messages()[0];
    if (c.spoil != Spoil::NoteUnreadable) {
        EXPECT_NE(host.Messages()[0].find("やり直して下さい。"), std::string::npos) << host.Messages()[0];
    } else {
        EXPECT_NE(host.Messages()[0].find("途中で終了した処理の記録を読めないため、"), std::string::npos)
            << host.Messages()[0];
    }
    if (c.job != Job::Calculation) {
        EXPECT_NE(end.text.find(c.file), std::string::npos) << end.text;
    }
    EXPECT_TRUE(Snapshot(dir.path()) == before) << "a file was written";
}

using enum Job;
using enum Spoil;
constexpr synth::Phase kCard = synth::Phase::Card;
constexpr synth::Phase kResults = synth::Phase::Results;
constexpr const char* kSwitch = "gf-switch-record.txt";

INSTANTIATE_TEST_SUITE_P(
    Jobs, RefusedStoreTest,
    ::testing::Values(
        RefusalCase{"DayBeforeFixHorseListMissing", DayBeforeFix, kResults, "KETTONUMTHISWEEKN.dat", Missing, true},
        RefusalCase{"DayBeforeFixRacesCut", DayBeforeFix, kResults, "RATHISWEEKNNEW.dat", CutInARecord, true},
        RefusalCase{"DayBeforeFixPayoutsCut", DayBeforeFix, kResults, "HRTHISWEEKN.dat", CutInARecord, true},
        RefusalCase{"DayBeforeFixSwitchLeft", DayBeforeFix, kResults, kSwitch, SwitchLeft, true},
        RefusalCase{"DayBeforeFixCardWeekWithoutPayouts", DayBeforeFix, kCard, "HRTHISWEEKN.dat", Missing, false},
        RefusalCase{"DayBeforeFixStructureCutOff", DayBeforeFix, kResults, "②構造・中止処理", StructureCut, true},
        RefusalCase{"CalculationDamListMissing", Calculation, kResults, "HAHAHANNUMTHISWEEKN.dat", Missing, true},
        RefusalCase{"CalculationHorseListMissing", Calculation, kCard, "KETTONUMTHISWEEKN.dat", Missing, true},
        RefusalCase{"CalculationMastersCut", Calculation, kResults, "UMTHISWEEKNNEW.dat", CutInARecord, true},
        RefusalCase{"CalculationJockeysMissing", Calculation, kResults, "KSTHISWEEKN.dat", Missing, true},
        RefusalCase{"CalculationRacesCut", Calculation, kCard, "RATHISWEEKNNEW.dat", CutInARecord, true},
        RefusalCase{"CalculationSwitchLeft", Calculation, kResults, kSwitch, SwitchLeft, true},
        RefusalCase{"CalculationWholeStore", Calculation, kResults, "", None, false},
        RefusalCase{"CalculationAfterAPredictionCutOff", Calculation, kCard, "", PredictionCut, false},
        RefusalCase{"CalculationStepNoteUnreadable", Calculation, kCard, "gf-road-state.txt", NoteUnreadable, true},
        RefusalCase{"PredictionRacesMissing", Prediction, kCard, "RATHISWEEKNNEW.dat", Missing, true},
        RefusalCase{"PredictionRunsCut", Prediction, kResults, "SETHISWEEKNNEW.dat", CutInARecord, true},
        RefusalCase{"PredictionPayoutsMissing", Prediction, kResults, "HRTHISWEEKN.dat", Missing, true},
        RefusalCase{"PredictionSwitchLeft", Prediction, kCard, kSwitch, SwitchLeft, true},
        RefusalCase{"PredictionCardWeekWithoutPayouts", Prediction, kCard, "HRTHISWEEKN.dat", Missing, false},
        RefusalCase{"ResultsWindowRunsMissing", ResultsWindow, kResults, "SETHISWEEKNNEW.dat", Missing, true},
        RefusalCase{"ResultsWindowWholeStore", ResultsWindow, kResults, "", None, false},
        RefusalCase{"ResultsWindowCalculationCutOff", ResultsWindow, kResults, "⑤計算", CalculationCut, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf
