// The road's state: each step's name and button in the messages, the data a step's files were
// made from that refuse a step, and the note's life through a step's run.
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::Spit;
using test::TempDir;
using enum RoadStep;

// Every step's name and button, as the user sees them; and each refusing step's own name.
struct StepWords {
    RoadStep step;
    const char* name;
    const char* button;
    const char* job;  // in its refusals; nullptr for a step that refuses on no other
};
constexpr StepWords kWords[] = {
    {Structure, "構造体処理", "②構造・中止処理", nullptr},
    {Scratch, "中止処理", "②構造・中止処理", "中止処理"},
    {DayBeforeFix, "前日固定", "③拡大構造体展開の④前日固定", "前日固定"},
    {Calculation, "計算", "③拡大構造体展開の⑤計算", "拡大構造体の計算"},
    {Prediction, "予想・結果", "⑥予想・結果", "予想"},
    {OddsSet, "オッズセット", "オッズ処理", nullptr},
};

TEST(StepNotes, EveryStepIsNamedWithItsButtonAtStartUpAndInRefusals) {
    for (const StepWords& w : kWords) {
        const std::string name = w.name, button = w.button;
        EXPECT_EQ(CutOffStepsMessage({{{w.step, ""}}, {}, {}}),
                  "前回の" + name + "は途中で終了したため、そのファイルは書き換えの途中です。" + button + "をやり直して下さい。");
        EXPECT_EQ(CutOffStepsMessage({{{w.step, "RACE/x.dat: Is a directory"}}, {}, {}}),
                  "前回の" + name + "は読み書きできないファイルがあって終了しました（最初: RACE/x.dat: Is a directory）。" + button +
                      "をやり直して下さい。");
        // The next road step refuses on it, by name.
        if (w.step < Prediction) {
            TempDir dir;
            NoteStepUnderWay(dir.path(), w.step);
            EXPECT_EQ(StepRun(dir.path(), Prediction).Refusal(),
                      "前回の" + name + "が途中で終了したため、予想を行いません。" + button + "をやり直して下さい。");
        }
        // The step's own messages (a store it refuses, a stop) name it as its refusals do.
        EXPECT_EQ(StepJob(w.step), w.job ? w.job : w.name) << w.name;
        // The step refusing says its own name.
        if (w.job) {
            TempDir dir;
            NoteStepUnderWay(dir.path(), Structure);
            EXPECT_EQ(StepRun(dir.path(), w.step).Refusal(), "前回の構造体処理が途中で終了したため、" + std::string(w.job) +
                                                                 "を行いません。②構造・中止処理をやり直して下さい。");
        } else {
            TempDir dir;
            NoteStepUnderWay(dir.path(), Structure);
            NoteStepUnderWay(dir.path(), Calculation);
            EXPECT_EQ(StepRun(dir.path(), w.step).Refusal(), "") << w.name;
        }
    }
}

struct MadeFromCase {
    const char* name;
    const char* note;  // the file's bytes; nullptr: no file
    RoadStep step;
    const char* refusal;  // "" when the step runs
};

class StepMadeFrom : public ::testing::TestWithParam<MadeFromCase> {};

TEST_P(StepMadeFrom, RefuseFilesMadeFromOtherDataNamingEveryStepToRunInOrder) {
    const MadeFromCase& c = GetParam();
    TempDir dir;
    if (c.note) Spit(dir / kStepNoteName, c.note);
    EXPECT_EQ(StepRun(dir.path(), c.step).Refusal(), c.refusal);
}

#define RUN_STRUCTURE "②構造・中止処理を行って下さい。"
#define RUN_CALCULATION "③拡大構造体展開の⑤計算を行って下さい。"
#define RUN_BOTH "②構造・中止処理、③拡大構造体展開の⑤計算を順に行って下さい。"
#define REFUSED(why, job, run) why "ため、" job "を行いません。" run
constexpr const char* kRunStructure = RUN_STRUCTURE;
constexpr const char* kRunCalculation = RUN_CALCULATION;
constexpr const char* kRunBoth = RUN_BOTH;

INSTANTIATE_TEST_SUITE_P(
    Road, StepMadeFrom,
    ::testing::Values(
        MadeFromCase{"NoFileRefusesNothing", nullptr, Prediction, ""},
        MadeFromCase{"AllOfThisStore", "store 3\nstructure from 3\ncalculation from 3\n", Prediction, ""},
        MadeFromCase{"AllFixedToTheDayBefore",
                     "store 3\nstructure from 3\nday-before-fix from 3\ncalculation from 3 fixed\n", Prediction, ""},
        MadeFromCase{"BeforeAnyDownload", "structure from 0\ncalculation from 0\n", Prediction, ""},
        MadeFromCase{"PredictionAfterANewStore", "store 4\nstructure from 3\ncalculation from 3\n", Prediction,
                     REFUSED("今週のデータで構造体処理と計算が行われていない", "予想", RUN_BOTH) },
        MadeFromCase{"ScratchAfterANewStore", "store 4\nstructure from 3\n", Scratch,
                     REFUSED("今週のデータで構造体処理が行われていない", "中止処理", RUN_STRUCTURE)},
        MadeFromCase{"DayBeforeFixAfterANewStore", "store 4\nstructure from 3\n", DayBeforeFix,
                     REFUSED("今週のデータで構造体処理が行われていない", "前日固定", RUN_STRUCTURE)},
        MadeFromCase{"CalculationAfterANewStore", "store 4\nstructure from 3\ncalculation from 3\n", Calculation,
                     REFUSED("今週のデータで構造体処理が行われていない", "拡大構造体の計算", RUN_STRUCTURE)},
        MadeFromCase{"PredictionWithoutACalculation", "store 4\nstructure from 4\n", Prediction,
                     REFUSED("今週のデータで計算が行われていない", "予想", RUN_CALCULATION)},
        MadeFromCase{"PredictionOnTheCalculationOfTheLastStore", "store 4\nstructure from 4\ncalculation from 3\n",
                     Prediction, REFUSED("今週のデータで計算が行われていない", "予想", RUN_CALCULATION)},
        MadeFromCase{"PredictionAfterAFixTheCalculationDidNotSee",
                     "store 4\nstructure from 4\ncalculation from 4\nday-before-fix from 4\n", Prediction,
                     REFUSED("計算の後に前日固定が行われた", "予想", RUN_CALCULATION)},
        MadeFromCase{"PredictionAfterTheFixWasUndone", "store 4\nstructure from 4\ncalculation from 4 fixed\n",
                     Prediction, REFUSED("計算の後に構造体処理か中止処理で前日固定が元に戻された", "予想", RUN_CALCULATION)},
        MadeFromCase{"ANoteOfNoKnownLine", "\x01\xff garbage\nstructure week 20240601\n", Prediction,
                     REFUSED("今週のデータで構造体処理と計算が行われていない", "予想", RUN_BOTH)},
        MadeFromCase{"AnEmptiedNote", "", DayBeforeFix, REFUSED("今週のデータで構造体処理が行われていない", "前日固定", RUN_STRUCTURE)},
        MadeFromCase{"StructureMakesItsFilesAnew", "store 4\nstructure from 3\n", Structure, ""},
        MadeFromCase{"OddsSetReadsNoStepsFiles", "store 4\nstructure from 3\n", OddsSet, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ② ④ ⑤ in turn, then ① and ② again: what each records, and what it leaves old.
TEST(StepNotes, AStepRecordsWhatItWasMadeFromOnlyWhenItEndsWithEveryFileWritten) {
    TempDir dir;
    NoteNewStore(dir.path());
    EXPECT_EQ(Slurp(dir / kStepNoteName), "store 1\n");
    NoteStepUnderWay(dir.path(), Scratch);
    NoteStepUnderWay(dir.path(), Prediction);

    StepRun structure(dir.path(), Structure);
    ASSERT_EQ(structure.Refusal(), "");
    structure.Begin();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "store 1\nstructure\nscratch\nprediction\n");
    structure.End("SETHISWEEKN.dat: cannot write: No space left on device");
    EXPECT_EQ(Slurp(dir / kStepNoteName), "store 1\nstructure failed SETHISWEEKN.dat: cannot write: No space left on device\n"
                                          "scratch\nprediction\n");
    // Run again to its end: its note goes with those of the steps whose files it makes anew.
    StepRun again(dir.path(), Structure);
    again.Begin();
    again.End();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "store 1\nstructure from 1\nprediction\n");

    for (RoadStep step : {DayBeforeFix, Calculation}) {
        StepRun run(dir.path(), step);
        ASSERT_EQ(run.Refusal(), "");
        run.Begin();
        run.End();
    }
    EXPECT_EQ(Slurp(dir / kStepNoteName),
              "store 1\nstructure from 1\nday-before-fix from 1\ncalculation from 1 fixed\nprediction\n");
    EXPECT_EQ(StepRun(dir.path(), Prediction).Refusal(), "");

    // Scratch processing undoes the fix: the calculation is old, not structure processing's files.
    StepRun scratch(dir.path(), Scratch);
    scratch.Begin();
    scratch.End();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "store 1\nstructure from 1\ncalculation from 1 fixed\nprediction\n");
    EXPECT_TRUE(StepRun(dir.path(), Prediction).Refusal().ends_with(kRunCalculation));
    EXPECT_EQ(StepRun(dir.path(), DayBeforeFix).Refusal(), "");

    // A new store: every record is old.
    NoteNewStore(dir.path());
    EXPECT_TRUE(StepRun(dir.path(), Prediction).Refusal().ends_with(kRunBoth));
    EXPECT_TRUE(StepRun(dir.path(), DayBeforeFix).Refusal().ends_with(kRunStructure));
}

TEST(StepNotes, TheNoteOfTheOldNameIsReadAndGoesWithTheNextWrite) {
    TempDir dir;
    Spit(dir / kOldStepNoteName, "calculation\nprediction\n");
    EXPECT_EQ(CutOffSteps(dir.path()), (std::vector<RoadStep>{Calculation, Prediction}));
    EXPECT_NE(StepRun(dir.path(), Prediction).Refusal().find("⑤計算をやり直して下さい。"), std::string::npos);

    StepRun calculation(dir.path(), Calculation);
    ASSERT_EQ(calculation.Refusal(), "");
    calculation.Begin();
    calculation.End();
    EXPECT_FALSE(fs::exists(dir / kOldStepNoteName));
    EXPECT_EQ(Slurp(dir / kStepNoteName), "prediction\n");
}

// A note that cannot be read refuses the steps that read others' files, naming those to run;
// structure processing writes it anew.
TEST(StepNotes, ANoteThatCannotBeReadRefusesTheLaterStepsUntilStructureProcessingWritesItAnew) {
    TempDir dir;
    fs::create_directory(dir / kStepNoteName);
    for (const StepWords& w : kWords) {
        const std::string refusal = StepRun(dir.path(), w.step).Refusal();
        if (w.step == Structure || w.step == OddsSet) {
            EXPECT_EQ(refusal, "") << w.name;
            continue;
        }
        EXPECT_TRUE(refusal.starts_with("途中で終了した処理の記録を読めないため、" + std::string(w.job) + "を行いません。"))
            << refusal;
        EXPECT_NE(refusal.find(std::string(kStepNoteName)), std::string::npos) << refusal;
        EXPECT_TRUE(refusal.ends_with(w.step == Prediction ? kRunBoth : kRunStructure)) << refusal;
    }
    EXPECT_THROW(CutOffSteps(dir.path()), std::runtime_error);
    EXPECT_NE(UnreadableStepNoteMessage("x").find("②構造・中止処理から順に行って下さい。"), std::string::npos);

    // A FIFO in its place: read without waiting, then replaced by structure processing's note.
    fs::remove(dir / kStepNoteName);
    ASSERT_EQ(mkfifo((dir / kStepNoteName).c_str(), 0600), 0);
    StepRun structure(dir.path(), Structure);
    ASSERT_EQ(structure.Refusal(), "");
    structure.Begin();
    structure.End();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "structure from 0\n");
    EXPECT_EQ(StepRun(dir.path(), DayBeforeFix).Refusal(), "");
}

}  // namespace
}  // namespace gf
