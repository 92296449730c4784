// The road's state: each step's name and button in the messages, the weeks that refuse a step,
// and the note's life through a step's run.
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

// Race records of the weekly download on `dates`.
void WriteWeek(const fs::path& dir, const std::vector<std::string>& dates) {
    std::string bytes;
    for (const std::string& date : dates) {
        std::string record(RaceDetailRecordLength, ' ');
        record.replace(0, 2, "RA");
        record.replace(11, 8, date);
        record.replace(RaceDetailRecordLength - 2, 2, "\r\n");
        bytes += record;
    }
    Spit(dir / kWeekRaceDetails.name, bytes);
}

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
    {DayBeforeFix, "前日固定", "④前日固定", "前日固定"},
    {Calculation, "計算", "⑤計算", "拡大構造体の計算"},
    {Prediction, "予想・結果", "⑥予想・結果", "予想"},
    {OddsSet, "オッズセット", "オッズ処理", nullptr},
};

TEST(StepNotes, EveryStepIsNamedWithItsButtonAtStartUpAndInRefusals) {
    for (const StepWords& w : kWords) {
        const std::string name = w.name, button = w.button;
        EXPECT_EQ(CutOffStepsMessage({{{w.step, ""}}, {}}),
                  "前回の" + name + "は途中で終了したため、そのファイルは書き換えの途中です。" + button + "をやり直して下さい。");
        EXPECT_EQ(CutOffStepsMessage({{{w.step, "RACE/x.dat: Is a directory"}}, {}}),
                  "前回の" + name + "は書けないファイルを残して終了しました（最初: RACE/x.dat: Is a directory）。" + button +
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

struct WeekCase {
    const char* name;
    std::map<RoadStep, std::string> weeks;  // recorded
    RoadStep step;
    const char* refusedFor;  // the button named; "" when the step runs
};

class StepWeeks : public ::testing::TestWithParam<WeekCase> {};

// The store holds the week of 20240601 and 20240602 (records of either date, in any order).
TEST_P(StepWeeks, RefuseFilesOfAnotherWeekOrWithoutARecord) {
    const WeekCase& c = GetParam();
    TempDir dir;
    WriteWeek(dir.path(), {"20240602", "20240601", "20240602"});
    if (!c.weeks.empty()) Spit(dir / kStepNoteName, FormatStepNote({{}, c.weeks}));
    const std::string refusal = StepRun(dir.path(), c.step).Refusal();
    if (*c.refusedFor == '\0') {
        EXPECT_EQ(refusal, "");
    } else {
        EXPECT_NE(refusal.find("今週のデータで"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(std::string(c.refusedFor) + "を行って下さい。"), std::string::npos) << refusal;
    }
}

const std::string kThis = "20240601 20240602";
const std::string kLast = "20240525 20240526";

INSTANTIATE_TEST_SUITE_P(
    Road, StepWeeks,
    ::testing::Values(WeekCase{"NothingRecordedYet", {}, Prediction, ""},
                      WeekCase{"AllOfThisWeek", {{Structure, kThis}, {Calculation, kThis}}, Prediction, ""},
                      WeekCase{"ScratchOnLastWeeksStructure", {{Structure, kLast}}, Scratch, "②構造・中止処理"},
                      WeekCase{"DayBeforeFixOnLastWeeksStructure", {{Structure, kLast}}, DayBeforeFix, "②構造・中止処理"},
                      WeekCase{"CalculationOnLastWeeksStructure", {{Structure, kLast}}, Calculation, "②構造・中止処理"},
                      WeekCase{"PredictionOnLastWeeksStructure", {{Structure, kLast}, {Calculation, kThis}}, Prediction,
                               "②構造・中止処理"},
                      WeekCase{"PredictionOnLastWeeksCalculation", {{Structure, kThis}, {Calculation, kLast}}, Prediction,
                               "⑤計算"},
                      WeekCase{"PredictionWithoutACalculation", {{Structure, kThis}}, Prediction, "⑤計算"},
                      WeekCase{"PredictionOnAnOldStructure", {{Calculation, kThis}}, Prediction, ""},
                      WeekCase{"PredictionOnAnOldStructureAndLastWeeksCalculation", {{Calculation, kLast}}, Prediction,
                               "⑤計算"},
                      WeekCase{"StructureMakesItsFilesAnew", {{Structure, kLast}}, Structure, ""},
                      WeekCase{"OddsSetReadsNoStepsFiles", {{Structure, kLast}}, OddsSet, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepNotes, AStepRecordsItsWeekOnlyWhenItEndsWithEveryFileWritten) {
    TempDir dir;
    WriteWeek(dir.path(), {"20240602", "20240601"});
    NoteStepUnderWay(dir.path(), Scratch);
    NoteStepUnderWay(dir.path(), DayBeforeFix);
    NoteStepUnderWay(dir.path(), Prediction);

    StepRun structure(dir.path(), Structure);
    ASSERT_EQ(structure.Refusal(), "");
    structure.Begin();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "structure\nscratch\nday-before-fix\nprediction\n");
    structure.End("SETHISWEEKN.dat: cannot write: No space left on device");
    EXPECT_EQ(Slurp(dir / kStepNoteName), "structure failed SETHISWEEKN.dat: cannot write: No space left on device\n"
                                          "scratch\nday-before-fix\nprediction\n");
    // Run again to its end: its note goes with those of the steps whose files it makes anew.
    StepRun again(dir.path(), Structure);
    again.Begin();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "structure\nscratch\nday-before-fix\nprediction\n");
    again.End();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "structure week 20240601 20240602\nprediction\n");

    // A step that records no week leaves the file once nothing is open or recorded.
    fs::remove(dir / kStepNoteName);
    StepRun odds(dir.path(), OddsSet);
    odds.Begin();
    EXPECT_EQ(Slurp(dir / kStepNoteName), "odds-set\n");
    odds.End();
    EXPECT_FALSE(fs::exists(dir / kStepNoteName));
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

TEST(StepNotes, ANoteThatCannotBeReadRefusesEveryStepSayingWhatToDo) {
    TempDir dir;
    fs::create_directory(dir / kStepNoteName);
    for (const StepWords& w : kWords) {
        const std::string refusal = StepRun(dir.path(), w.step).Refusal();
        EXPECT_NE(refusal.find(std::string(kStepNoteName)), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("を削除するか、読み取りの権限を与えて下さい。"), std::string::npos) << refusal;
    }
    EXPECT_THROW(CutOffSteps(dir.path()), std::runtime_error);
}

}  // namespace
}  // namespace gf
