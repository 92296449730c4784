/*
 * Checks how a run's times become actual speeds and how a factor table's weights become predicted
 * speeds. Times and distance give closing, pace and whole-race speeds as seven-character texts;
 * those texts and one category index per item then feed PredictSpeeds, which returns weights,
 * sums, residuals and sample counts. Both stages are tested on plain inputs and on a full expanded
 * record, where the fields must land at fixed places. PredictSpeeds also changes the table it is
 * given, so tests that need untouched weights build or copy a table first. Sums are compared
 * exactly, which makes the order of float additions part of the expected result.
 */
#include "expanded/ExpandedRunFixture.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorTable.h"
#include "expanded/Speeds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace gf {
namespace {

// Blank text means that no speed could be given, as distinct from "0000000", a speed of zero.
const std::string kBlank7(7, ' ');

TEST(ActualSpeeds, Table) {
    struct Case {
        const char* name;
        RunTimes run;
        std::string closing, pace, overall;
    };
    // Speeds are km/h times 100000, cut to whole digits. In the worked example 345 is 34.5 s for
    // the last 600 m, giving 62.60869; 1345 is 1:34.5, so 1600 m in 94.5 s gives 60.95238, and the
    // remaining 1000 m in 60 s gives 60. Over jumps the closing part is 200 m. A whole time of
    // 34.5 s gives 166.95651, whose leading digit is dropped.
    const std::vector<Case> cases = {
        {"worked example", {"345", "1345", "1600", "10"}, "6260869", "6000000", "6095238"},
        {"entry before its race", {"000", "0000", "1600", "10"}, "0000000", "0000000", "0000000"},
        {"blank closing time", {"   ", "1345", "1600", "24"}, kBlank7, kBlank7, "6095238"},
        {"blank race time", {"345", "    ", "1600", "10"}, "6260869", kBlank7, "0000000"},
        {"jumps: last 200 m", {"133", "3205", "3000", "54"}, "5413533", "5384615", "5386533"},
        {"track 50: no band", {"345", "1345", "1600", "50"}, "0000000", "0000000", "6095238"},
        {"track 00: no band", {"345", "1345", "1600", "00"}, "0000000", "0000000", "6095238"},
        {"closing equal to whole time", {"345", "0345", "1600", "10"}, "6260869", kBlank7, "6695651"},
        {"closing time not a number", {"34A", "1345", "1600", "10"}, kBlank7, kBlank7, "6095238"},
        {"distance not a number", {"345", "1345", "16x0", "10"}, "6260869", kBlank7, "0000000"},
        {"race time not a number", {"345", "1a45", "1600", "10"}, "6260869", kBlank7, "0000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeActualClosingSpeed(c.run), c.closing);
        EXPECT_EQ(ComputeActualPaceSpeed(c.run), c.pace);
        EXPECT_EQ(ComputeActualOverallSpeed(c.run), c.overall);
    }
}

// Zero speeds the rules give are no failure; only inputs that are not numbers (or a pace time
// of 0) are. The plain forms give the same texts.
TEST(ActualSpeeds, OutcomesFailOnlyOnInputsTheRulesCannotUse) {
    // The flags stand in the order closing, pace, whole race. A closing time that is not a number
    // also fails the pace, which depends on it, but leaves the whole-race speed alone. A blank
    // race time fails the pace only.
    struct {
        const char* name;
        RunTimes run;
        std::array<bool, 3> failed;
    } cases[] = {
        {"track 50: no band", {"345", "1345", "1600", "50"}, {false, false, false}},
        {"closing time 0", {"000", "1345", "1600", "10"}, {false, false, false}},
        {"race time 0", {"345", "0000", "1600", "54"}, {false, false, false}},
        {"blank closing time", {"   ", "1345", "1600", "10"}, {false, false, false}},
        {"blank race time", {"345", "    ", "1600", "10"}, {false, true, false}},
        {"closing equal to whole time", {"345", "0345", "1600", "10"}, {false, true, false}},
        {"closing time not a number", {"3 5", "1345", "1600", "10"}, {true, true, false}},
        {"distance not a number", {"345", "1345", "    ", "54"}, {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpeedOutcome closing = ComputeActualClosingSpeedOutcome(c.run);
        const SpeedOutcome pace = ComputeActualPaceSpeedOutcome(c.run);
        const SpeedOutcome overall = ComputeActualOverallSpeedOutcome(c.run);
        // The outer parentheses are needed because the macro would otherwise split the braced list
        // at its commas.
        EXPECT_EQ((std::array<bool, 3>{closing.failed, pace.failed, overall.failed}), c.failed);
        EXPECT_EQ(closing.text, ComputeActualClosingSpeed(c.run));
        EXPECT_EQ(pace.text, ComputeActualPaceSpeed(c.run));
        EXPECT_EQ(overall.text, ComputeActualOverallSpeed(c.run));
        // This holds in one direction only: a blank closing time also makes the pace text blank,
        // yet counts as no failure.
        if (pace.failed) {
            EXPECT_EQ(pace.text, kBlank7);
        }
        if (overall.failed) {
            EXPECT_EQ(overall.text, "0000000");
        }
    }
}

TEST(ActualSpeeds, ReadTheRecordsTimeFields) {
    std::string r = ZeroExpandedRecord();
    // The closing time sits at 1107, the race time at 1055, the distance at 1137 and the track
    // code at 1145. Each replacement has the length of the text it replaces, so later offsets stay
    // valid.
    r.replace(1107, 3, "345");
    r.replace(1055, 4, "1345");
    r.replace(1137, 4, "1600");
    r.replace(1145, 2, "17");
    const RunTimes t = RunTimesOf(r);
    EXPECT_EQ(ComputeActualClosingSpeed(t), "6260869");
    EXPECT_EQ(ComputeActualPaceSpeed(t), "6000000");
    EXPECT_EQ(ComputeActualOverallSpeed(t), "6095238");
}

TEST(ActualSpeeds, OfARecordWithTheirFailures) {
    // The fixture's default run carries the times of the worked example, so a row shows just the
    // field it spoils. A race time of "0345" equals the closing time, leaving no time for the pace
    // part: the pace fails although both times are valid numbers.
    struct {
        test::Fields fields;
        std::array<std::string, 3> texts;
        std::array<bool, 3> failed;
    } cases[] = {
        {{}, {"6260869", "6000000", "6095238"}, {false, false, false}},
        {{{"Last3FTime", "   "}}, {"       ", "       ", "6095238"}, {false, false, false}},
        {{{"RunTime", "0000"}, {"Last3FTime", "000"}}, {"0000000", "0000000", "0000000"}, {false, false, false}},
        {{{"RunTime", "    "}}, {"6260869", "       ", "0000000"}, {false, true, false}},
        {{{"Last3FTime", "3A5"}}, {"       ", "       ", "6095238"}, {true, true, false}},
        {{{"RunTime", "1A45"}}, {"6260869", "       ", "0000000"}, {false, true, true}},
        {{{"RunTime", "0345"}}, {"6260869", "       ", "6695651"}, {false, true, false}},  // pace time 0
        {{{"Distance", "16 0"}}, {"6260869", "       ", "0000000"}, {false, true, true}},
    };
    for (const auto& c : cases) {
        const ActualSpeeds speeds = ComputeActualSpeeds(test::ExpandedRun(c.fields));
        EXPECT_EQ(speeds.texts, c.texts) << c.texts[0] << c.texts[1] << c.texts[2];
        EXPECT_EQ(speeds.failed, c.failed) << c.texts[0] << c.texts[1] << c.texts[2];
    }
}

TEST(SpeedTexts, AboveOneHundredKeepsTheLastSevenDigitsAndCountsHaveSeven) {
    // 100.5 times 100000 is 10050000, eight digits, of which the first is lost.
    EXPECT_EQ(SpeedText(100.5f), "0050000");
    EXPECT_EQ(SampleCountText(1234), "0001234");
}

// A working table: one category per item with small weights, item 1 with three years.
FactorTable WorkTable() {
    // The loop gives each item a plain first category, and the statements after it overwrite
    // chosen entries. They must stay after the loop, or its small weights would replace the
    // special ones.
    FactorTable t;
    for (int k = 1; k <= 30; ++k) {
        t.SetCategoryCount(k, k == 1 ? 3 : k == 6 ? 2 : 1);
        t.CategoryCode[k][1] = "c";
        t.CategoryClosingWeight[k][1] = 0.1f * static_cast<float>(k);
        t.CategoryPaceWeight[k][1] = -0.03f * static_cast<float>(k);
        t.CategoryOverallWeight[k][1] = 0.07f;
        t.CategorySampleCount[k][1] = 100 + k;
    }
    // Rows are item 1's categories, columns its closing, pace and whole-race weights; row 0 is not
    // copied. Category 2 has weights but no samples, so using its 61 instead of category 1's 62
    // would show up. Category 3 weighs 25, beyond the limit of 20 that holds for the other items,
    // and must still be added.
    const float level[4][3] = {{0, 0, 0}, {62.0f, 60.0f, 60.5f}, {61.0f, 59.0f, 59.5f}, {25.0f, 25.0f, 25.0f}};
    const int samples[4] = {0, 500, 0, 40};
    for (int j = 1; j <= 3; ++j) {
        t.CategoryClosingWeight[1][j] = level[j][0];
        t.CategoryPaceWeight[1][j] = level[j][1];
        t.CategoryOverallWeight[1][j] = level[j][2];
        t.CategorySampleCount[1][j] = samples[j];
    }
    // Item 6's two categories have 106 and 1234 samples, so the reported count tells which was
    // chosen.
    t.CategorySampleCount[6][2] = 1234;
    // Item 5: a closing weight above 20 is kept out of the closing sum only.
    t.CategoryClosingWeight[5][1] = 25.0f;
    t.CategoryPaceWeight[5][1] = 3.0f;
    // Items 7 and 8: exactly 20 and -20 are added.
    t.CategoryOverallWeight[7][1] = 20.0f;
    t.CategoryOverallWeight[8][1] = -20.0f;
    // Just past the limit, so this weight is left out of the pace sum.
    t.CategoryPaceWeight[9][1] = -20.5f;
    return t;
}

// The arrays have 31 places so that the item number is the index; place 0 stays unused.
struct Expected {
    std::array<float, 31> c{}, p{}, o{};
    float closing = 0, pace = 0, overall = 0;
};

// The float reference: item 1 always, the others only within +-20, one addition at a time.
Expected Reference(const FactorTable& t, const std::array<int, 31>& idx, int item1Category) {
    Expected e;
    for (int k = 1; k <= 30; ++k) {
        const int i = (k == 1) ? item1Category : idx[k];
        e.c[k] = t.CategoryClosingWeight[k][i];
        e.p[k] = t.CategoryPaceWeight[k][i];
        e.o[k] = t.CategoryOverallWeight[k][i];
        // Adding in another order or in double precision could change the last bits, and the tests
        // compare the sums for equality. The weight itself is recorded before the limit is
        // applied.
        if (k == 1 || std::fabs(e.c[k]) <= 20.0f) e.closing = e.closing + e.c[k];
        if (k == 1 || std::fabs(e.p[k]) <= 20.0f) e.pace = e.pace + e.p[k];
        if (k == 1 || std::fabs(e.o[k]) <= 20.0f) e.overall = e.overall + e.o[k];
    }
    return e;
}

TEST(PredictSpeeds, SumsWeightsBitExactlyWithItem1FillInAndOutliersLeftOut) {
    struct Case {
        const char* name;
        std::string item1;      // index text of item 1
        int weighedAs;          // the item-1 category whose weights are used
        std::string item6;
        std::string sample6;
    };
    // An item 1 index that is missing, not a number, or points at a category without samples falls
    // back to category 1's weights. Category 3 has samples and keeps its own. For item 6, an index
    // that is blank, 0 or past its count of 2 gives a sample count of zero.
    const std::vector<Case> cases = {
        {"item 1 found", "1   ", 1, "2   ", "0001234"},
        {"item 1 not found", "0   ", 1, "1   ", "0000106"},
        {"item 1 category without runs", "2   ", 1, "0   ", "0000000"},
        {"item 1 category with runs", "3   ", 3, "9   ", "0000000"},  // 9 is past the count: 0
        {"item 1 index not a number", "x   ", 1, "    ", "0000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactorTable work = WorkTable();
        // The copy is taken before the prediction because PredictSpeeds fills in entries of item
        // 1; the reference must work from the weights as they were.
        const FactorTable pristine = work;
        PredictionInput in;
        std::array<std::string, 31> texts;
        std::array<int, 31> idx{};
        for (int k = 2; k <= 30; ++k) {
            texts[k] = "1   ";
            idx[k] = 1;
        }
        texts[1] = c.item1;
        texts[6] = c.item6;
        // Mirrors the index rule for item 6: "9   " and blank text both end up as entry 0.
        idx[6] = c.item6 == "2   " ? 2 : (c.item6 == "1   " ? 1 : 0);
        texts[12] = "0   ";  // index 0: weights 0, stored as 0
        idx[12] = 0;
        for (int k = 1; k <= 30; ++k) in.CategoryIndexes[k] = texts[k];
        in.ActualSpeedTexts = {"6260869", "6000000", "6095238"};

        const PredictionResult r = PredictSpeeds(work, in);
        const Expected e = Reference(pristine, idx, c.weighedAs);
        for (int k = 1; k <= 30; ++k) {
            // Weights are stored in three runs, with item k at k for closing, 31 + k for pace and
            // 62 + k for the whole race.
            EXPECT_EQ(r.ModelValues[k], e.c[k]) << k;
            EXPECT_EQ(r.ModelValues[31 + k], e.p[k]) << k;
            EXPECT_EQ(r.ModelValues[62 + k], e.o[k]) << k;
        }
        EXPECT_EQ(r.ModelValues[5], 25.0f);  // stored although not added
        EXPECT_EQ(r.ModelValues[12], 0.0f);
        EXPECT_EQ(r.ModelValues[96], e.closing);
        EXPECT_EQ(r.ModelValues[97], e.pace);
        EXPECT_EQ(r.ModelValues[98], e.overall);
        EXPECT_EQ(r.ModelValues[99], e.overall);
        // The division is done in double and then narrowed to float; dividing in float could round
        // differently and break the exact comparison.
        EXPECT_EQ(r.ModelValues[93], static_cast<float>(6260869 / 100000.0));
        // Places 100 and 104 hold the same whole-race residual, actual minus predicted, just as 98
        // and 99 hold the same sum.
        EXPECT_EQ(r.ModelValues[100], r.ModelValues[95] - e.overall);
        EXPECT_EQ(r.ModelValues[101], 0.0f);
        EXPECT_EQ(r.ModelValues[102], r.ModelValues[93] - e.closing);
        EXPECT_EQ(r.ModelValues[103], r.ModelValues[94] - e.pace);
        EXPECT_EQ(r.ModelValues[104], r.ModelValues[95] - e.overall);
        // Places the actual whole-race speed on a scale where the predicted closing speed is 0 and
        // the predicted pace speed is 100.
        EXPECT_EQ(r.ModelValues[105], ((r.ModelValues[95] - e.closing) * 100.0f) / (e.pace - e.closing));
        EXPECT_EQ(r.PredictedSpeedTexts[0], PredictedSpeedText(e.closing));
        EXPECT_EQ(r.PredictedSpeedTexts[2], PredictedSpeedText(e.overall));
        EXPECT_EQ(r.SampleCounts[0], c.sample6);
        EXPECT_EQ(r.SampleCounts[1], "0000118");  // item 18
        // The fill-in stays in the working table: entry 0 and the year without runs.
        EXPECT_EQ(work.CategoryClosingWeight[1][0], 62.0f);
        // Category 2's pace weight was 59 and now holds category 1's 60, while category 3, which
        // has samples, keeps its 25 below.
        EXPECT_EQ(work.CategoryPaceWeight[1][2], 60.0f);
        EXPECT_EQ(work.CategoryOverallWeight[1][3], 25.0f);
    }
    // The outliers did what they should: 25.0 left out of the closing sum, 3.0 added to pace,
    // +-20 added to the whole-race sum, -20.5 left out of pace.
    FactorTable work = WorkTable();
    PredictionInput in;
    for (int k = 1; k <= 30; ++k) in.CategoryIndexes[k] = "1   ";
    const PredictionResult r = PredictSpeeds(work, in);
    // This sum is written out by hand rather than taken from Reference, so a mistake shared by the
    // reference and the code would show. It starts from item 1's 60.5, and items 7 and 8
    // contribute 20 and -20.
    float overall = 60.5f;
    for (int k = 2; k <= 30; ++k) overall = overall + (k == 7 ? 20.0f : k == 8 ? -20.0f : 0.07f);
    EXPECT_EQ(r.ModelValues[98], overall);
}

TEST(PredictSpeeds, JumpsAndBlankActualsGiveZeroPositionAndNegativeResiduals) {
    FactorTable work;
    for (int k = 1; k <= 30; ++k) {
        work.SetCategoryCount(k, 1);
        // The same weight goes into all three tables, so the three sums come out equal and the
        // position's divisor, pace minus closing, is zero. Item 1's 54 is above the limit and is
        // still added.
        const float w = (k == 1) ? 54.0f : 0.01f * static_cast<float>(k);
        work.CategoryClosingWeight[k][1] = w;
        work.CategoryPaceWeight[k][1] = w;
        work.CategoryOverallWeight[k][1] = w;
        work.CategorySampleCount[k][1] = 1;
    }
    PredictionInput in;
    for (int k = 1; k <= 30; ++k) in.CategoryIndexes[k] = "1   ";
    const std::string nul(7, '\0');
    // Blanks, an empty text and NUL bytes must each read as a speed of 0, so every residual
    // becomes the negated prediction.
    in.ActualSpeedTexts = {kBlank7, "", nul};
    const PredictionResult r = PredictSpeeds(work, in);
    EXPECT_EQ(r.ModelValues[96], r.ModelValues[98]);
    EXPECT_EQ(r.ModelValues[97], r.ModelValues[98]);
    // With a zero divisor the position is set to 0 instead of becoming infinite or not a number.
    EXPECT_EQ(r.ModelValues[105], 0.0f);
    EXPECT_EQ(r.PredictedSpeedTexts[0], r.PredictedSpeedTexts[2]);
    EXPECT_EQ(r.PredictedSpeedTexts[1], r.PredictedSpeedTexts[2]);
    for (int n = 93; n <= 95; ++n) EXPECT_EQ(r.ModelValues[n], 0.0f);
    EXPECT_EQ(r.ModelValues[102], -r.ModelValues[96]);
    EXPECT_EQ(r.ModelValues[104], -r.ModelValues[98]);
}

TEST(PredictSpeeds, OnARecordWritesOnlyItsFields) {
    FactorTable work = WorkTable();
    std::string r = ZeroExpandedRecord();
    for (std::size_t k = 1; k <= 30; ++k) SetCategoryIndex(r, k, 1);
    SetCategoryIndex(r, 6, 2);
    SetSpeedText(r, 0, "6260869");
    SetSpeedText(r, 1, "6000000");
    SetSpeedText(r, 2, "6095238");
    // Speed texts start at 1709 and take 7 bytes each. Text 11 follows the last sample count, so
    // the marker catches a write that runs one text too far.
    std::memset(r.data() + 1709 + 7 * 11, 'x', 7);  // SpeedTexts[11] is not ours
    // Model values 0, 31, 62 and 106 border the predicted ranges. A non-zero marker in them
    // exposes an index that is off by one, which the record's zeros would hide.
    SetModelValue(r, 0, 7.0f);
    SetModelValue(r, 31, 7.0f);
    SetModelValue(r, 62, 7.0f);
    SetModelValue(r, 106, 7.0f);
    // Copied after the inputs and markers are set, so a later difference can come only from the
    // prediction.
    const std::string before = r;

    PredictSpeeds(work, r);

    // A new table is needed because the call above has already filled in entries of the other one.
    FactorTable again = WorkTable();
    PredictionInput in;
    for (int k = 1; k <= 30; ++k) in.CategoryIndexes[k] = k == 6 ? "2   " : "1   ";
    in.ActualSpeedTexts = {"6260869", "6000000", "6095238"};
    const PredictionResult expect = PredictSpeeds(again, in);
    // Each model value must be the predicted one, an untouched 7 at a marker, or the zero the
    // record began with.
    for (std::size_t j = 0; j < kModelValueCount; ++j)
        EXPECT_EQ(GetModelValue(r, j), IsPredictedModelValue(static_cast<int>(j))       ? expect.ModelValues[j]
                                       : (j == 0 || j == 31 || j == 62 || j == 106) ? 7.0f
                                                                                    : 0.0f)
            << j;
    // Texts 3 to 5 hold the predicted speeds and 6 to 10 the sample counts; texts 0 to 2 are the
    // actual speeds that were read.
    EXPECT_EQ(GetSpeedText(r, 3), expect.PredictedSpeedTexts[0]);
    EXPECT_EQ(GetSpeedText(r, 5), expect.PredictedSpeedTexts[2]);
    EXPECT_EQ(GetSpeedText(r, 6), "0001234");
    EXPECT_EQ(GetSpeedText(r, 10), "0000121");  // item 21
    EXPECT_EQ(GetSpeedText(r, 11), "xxxxxxx");
    // Nothing before the speed texts or after the model values changed.
    EXPECT_EQ(r.substr(0, 1709 + 7 * 3), before.substr(0, 1709 + 7 * 3));
    // Covers the 363 bytes from speed text 11 up to 2149, markers included.
    EXPECT_EQ(r.substr(1709 + 7 * 11, 2149 - 1709 - 77), before.substr(1709 + 7 * 11, 2149 - 1709 - 77));
    EXPECT_EQ(r.size(), 2603u);
}

}  // namespace
}  // namespace gf
