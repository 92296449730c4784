#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "expanded/ExpandedCalculation.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorTable.h"
#include "expanded/ExpandedRunFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace gf {
namespace {

using test::Slurp;
using test::Spit;
using test::TempDir;

using test::Fields;

// The shared run (ExpandedRunFixture.h) with `overrides`, its computed blocks holding zero bytes
// as the build leaves them.
std::string Rec(const Fields& overrides = {}) { return test::ExpandedRun(overrides, true); }

// One category: its code and its closing, pace and whole-race weights and sample count.
struct Cat {
    std::string code;
    float closing = 0, pace = 0, overall = 0;
    int samples = 1;
};
using CatSet = std::array<std::vector<Cat>, 31>;

// Writes one surface's six factor files, one item a line.
void WriteFactorSet(const TempDir& dir, Surface s, const CatSet& set) {
    const FactorFileNames names = FactorFilesOf(s);
    std::string counts, codes, closing, pace, overall, samples;
    for (int k = 1; k <= 30; ++k) {
        counts += std::to_string(set[k].size()) + "\r\n";
        for (const Cat& c : set[k]) {
            std::string code = c.code;
            code.resize(ItemCodeWidths[k], ' ');
            codes += "\"" + code + "\"\r\n";
            closing += std::to_string(c.closing) + "\r\n";
            pace += std::to_string(c.pace) + "\r\n";
            overall += std::to_string(c.overall) + "\r\n";
            samples += std::to_string(c.samples) + "\r\n";
        }
    }
    Spit(dir / names.Count, counts);
    Spit(dir / names.Category, codes);
    Spit(dir / names.ClosingWeight, closing);
    Spit(dir / names.PaceWeight, pace);
    Spit(dir / names.OverallWeight, overall);
    Spit(dir / names.SampleCount, samples);
}

// Turf weights that make the sums easy to follow: item 1 sets the level (its "2024" has no
// runs, so it weighs like "2023"), a few items add small whole-race weights, item 28 an
// outlier that is stored but not added.
CatSet TurfSet() {
    CatSet set;
    set[1] = {{"2023", 50.0f, 55.0f, 57.0f, 10}, {"2024", 51.0f, 56.0f, 58.0f, 0}};
    set[2] = {{"99999", 0, 0, 9.0f}, {"61317", 0, 0, 0.25f}};  // "51317" finds "61317" by venue "6"
    set[9] = {{"003", 0, 0, 0.5f}, {"004", 0, 0, 1.25f}};
    set[27] = {{"0308", 0, 0, -0.75f}};
    set[28] = {{"16", 0, 0, 25.0f}};
    return set;
}

std::vector<std::string> ReadRecords(const TempDir& dir, std::string_view horse) {
    const std::string bytes = Slurp(dir / ("UMAGOTOEXTHISWEEKN/" + std::string(horse) + "EX.dat"));
    std::vector<std::string> records;
    for (std::size_t at = 0; at + kExpandedRecordLength <= bytes.size(); at += kExpandedRecordLength)
        records.push_back(bytes.substr(at, kExpandedRecordLength));
    EXPECT_EQ(bytes.size() % kExpandedRecordLength, 0u);
    return records;
}

void WriteHorse(const TempDir& dir, std::string_view horse, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    Spit(dir / ("UMAGOTOEXTHISWEEKN/" + std::string(horse) + "EX.dat"), bytes);
}

PedigreeNumber Horse(std::string_view number) { return *PedigreeNumber::From(number); }

std::string Indexes(std::string_view record) {
    std::string all;
    for (std::size_t k = 1; k <= FactorItemCount; ++k) all += GetCategoryIndexText(record, k);
    return all;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(ExpandedCalculation, ThreePassesOverAWeekOfThreeHorses) {
    TempDir dir;
    const AppFolder folder(dir.folder());
    WriteFactorSet(dir, Surface::Turf, TurfSet());
    const std::array<FactorTable, 3> surfaceTables = {LoadFactorTable(folder, Surface::Turf), FactorTable(),
                                                      FactorTable()};

    std::string noSurface = Rec({{"RaceMonthDay", "0106"}, {"TrackCode", "30"}});
    SetSpeedText(noSurface, PredictedClosingSpeedText, "7654321");
    SetSpeedText(noSurface, SampleCountsFirst + 4, "1234567");
    WriteHorse(dir, "2021101234",
               {Rec({{"RaceYear", "2023"}, {"RaceMonthDay", "0401"}}),      // before the last four
                Rec({{"RaceYear", "2010"}, {"RaceMonthDay", "1231"}}),      // before 2011
                noSurface,                                                  // coded, no surface
                Rec({{"RaceMonthDay", "0504"}, {"VenueCode", "A4"}}),       // not a JRA venue
                Rec({{"RunTime", "0000"}, {"Last3FTime", "000"}})});        // this week's entry
    WriteHorse(dir, "2021105678", {});
    // A run whose closing time and weekday are not numbers: defaults, counted, and on.
    WriteHorse(dir, "2021109999", {Rec({{"Last3FTime", "3A5"}, {"WeekdayCode", " "}})});

    RecordingHost host;
    const std::vector<PedigreeNumber> horses = {Horse("2021101234"), Horse("2021105678"), Horse("2021109999")};
    const CalculationResult result = CalculateExpandedRecords(host, folder, horses, surfaceTables);

    const auto a = ReadRecords(dir, "2021101234");
    ASSERT_EQ(a.size(), 5u);

    // Pass 1: records 2..5 only; record 1 keeps what the build left.
    EXPECT_EQ(GetItemCode(a[0], 1), std::string(9, '\0'));
    EXPECT_EQ(GetSpeedText(a[0], 0), std::string(7, '\0'));
    for (std::size_t k = 1; k <= 30; ++k) {
        EXPECT_EQ(GetItemCode(a[1], k), Blanks(ItemCodeWidths[k])) << k;  // before 2011
        EXPECT_EQ(GetItemCode(a[3], k), Blanks(ItemCodeWidths[k])) << k;  // venue A4
    }
    EXPECT_EQ(GetSpeedText(a[1], 2), Blanks(7));
    EXPECT_EQ(GetItemCode(a[2], 1), "2024     ");
    EXPECT_EQ(GetItemCode(a[2], 9), "002");
    EXPECT_EQ(GetItemCode(a[2], 22), "2800 ");  // track 30 is distance-classed like jumps
    EXPECT_EQ(GetSpeedText(a[2], 0), "0000000");  // no closing band for track 30
    EXPECT_EQ(GetSpeedText(a[2], 2), "6095238");

    const std::string& last = a[4];
    const std::pair<std::size_t, std::string> codes[] = {
        {1, "2024     "}, {2, "51317      "}, {9, "004"}, {17, "10  "},  // P has no codes: pred 0
        {24, "071   "},   {25, "041 "},        {26, "0010"},              // P's "+003"
        {27, "0308    "}, {28, "16    "},      {29, "10    "}, {30, "10  "}};
    for (const auto& [k, want] : codes) EXPECT_EQ(GetItemCode(last, k), want) << k;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(GetSpeedText(last, i), "0000000") << i;

    // Pass 2: every record with a surface is indexed, whatever its date; the others get blanks.
    std::string want = Indexes(last);
    EXPECT_EQ(want.substr(0, 8), "2   2   ");                   // item 2 by its venue-"6" category
    EXPECT_EQ(want.substr(32, 4), "2   ");                      // item 9
    EXPECT_EQ(want.substr(104, 8), "1   1   ");                 // items 27, 28
    std::string zeros;
    for (int k = 1; k <= 30; ++k) zeros += "0   ";
    EXPECT_EQ(Indexes(a[0]), zeros);
    EXPECT_EQ(Indexes(a[1]), Indexes(a[0]));
    EXPECT_EQ(Indexes(a[2]), Blanks(120));
    EXPECT_EQ(Indexes(a[3]), Blanks(120));
    EXPECT_EQ(GetCategoryIndexText(last, 0), std::string(4, '\0'));  // never written

    // Pass 3: the last record's sums, added by hand: 57 (item 1 weighs like "2023")
    // + 0.25 + 1.25 - 0.75; item 28's 25 is stored but left out.
    EXPECT_EQ(GetModelValue(last, CompositePredictedSpeed), 57.75f);
    EXPECT_EQ(GetModelValue(last, PredictedClosingSpeed), 50.0f);
    EXPECT_EQ(GetModelValue(last, PredictedPaceSpeed), 55.0f);
    EXPECT_EQ(GetSpeedText(last, PredictedOverallSpeedText), "5775000");
    EXPECT_EQ(GetModelValue(last, OverallWeightsBase + 28), 25.0f);
    EXPECT_EQ(GetModelValue(last, OverallWeightsBase + 1), 57.0f);
    // Index 0 plus the fill-in: category 1's weights for unindexed and pre-2011 records.
    EXPECT_EQ(GetModelValue(a[0], CompositePredictedSpeed), 57.0f);
    EXPECT_EQ(GetModelValue(a[1], CompositePredictedSpeed), 57.0f);
    // No surface: four sample counts blank, weights 0, the rest as it was.
    for (const std::string* r : {&a[2], &a[3]}) {
        for (std::size_t i = SampleCountsFirst; i < SampleCountsFirst + 4; ++i)
            EXPECT_EQ(GetSpeedText(*r, i), Blanks(7));
        for (std::size_t k = 1; k <= 30; ++k) EXPECT_EQ(GetModelValue(*r, OverallWeightsBase + k), 0.0f);
    }
    EXPECT_EQ(GetSpeedText(a[2], SampleCountsFirst + 4), "1234567");
    EXPECT_EQ(GetSpeedText(a[2], PredictedClosingSpeedText), "7654321");

    // The empty file stays empty; the failing horse is completed with defaults.
    EXPECT_TRUE(ReadRecords(dir, "2021105678").empty());
    const auto c = ReadRecords(dir, "2021109999");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(GetSpeedText(c[0], 0), Blanks(7));
    EXPECT_EQ(GetSpeedText(c[0], 1), Blanks(7));
    EXPECT_EQ(GetItemCode(c[0], 2), Blanks(11));
    EXPECT_EQ(GetItemCode(c[0], 1), "2024     ");
    EXPECT_EQ(GetModelValue(c[0], CompositePredictedSpeed), 56.25f);  // 57 - 0.75, item 2 unindexed

    EXPECT_EQ(result.horses, 2u);
    EXPECT_EQ(result.records, 6u);
    EXPECT_EQ(result.failures, 3u);  // closing and pace speed, item 2
    EXPECT_EQ(host.Texts(kCalculationFailureBox),
              std::vector<std::string>{"計算失敗 3 件（最初: 2021109999 レコード1 上がり速度）"});

    // Events: three pumps per horse with records, one for the empty file; the record bar
    // steps for coded records and records outside the venues, not for those before 2011.
    EXPECT_EQ(host.PumpCount(), 7);
    std::vector<std::string> bars;
    for (const auto& e : host.events)
        if (e.kind == "progress") bars.push_back(e.target.substr(e.target.find('.') + 1) + "=" + e.value);
    EXPECT_EQ(bars, (std::vector<std::string>{"ProgressBar4=60/100", "ProgressBar4=80/100", "ProgressBar4=100/100",
                                              "ProgressBar3=33/100", "ProgressBar3=66/100", "ProgressBar4=100/100",
                                              "ProgressBar3=100/100"}));
}

TEST(ExpandedCalculation, PassOneCodesOnlyTheLastFourRecords) {
    TempDir dir;
    const AppFolder folder(dir.folder());
    WriteFactorSet(dir, Surface::Turf, TurfSet());
    const std::array<FactorTable, 3> none{};
    for (std::size_t n : {1u, 3u, 4u, 10u}) {
        WriteHorse(dir, "2021101234", std::vector<std::string>(n, Rec()));
        RecordingHost host;
        const std::vector<PedigreeNumber> horses = {Horse("2021101234")};
        const CalculationResult result = CalculateExpandedRecords(host, folder, horses, none);
        EXPECT_EQ(result.failures, 0u);
        const auto records = ReadRecords(dir, "2021101234");
        ASSERT_EQ(records.size(), n);
        const std::size_t first = n <= 3 ? 1 : n - 3;
        for (std::size_t r = 1; r <= n; ++r) {
            const bool coded = r >= first;
            EXPECT_EQ(GetItemCode(records[r - 1], 1), coded ? "2024     " : std::string(9, '\0'))
                << n << "/" << r;
            EXPECT_EQ(GetCategoryIndexText(records[r - 1], 1), coded ? "2   " : "0   ") << n << "/" << r;
        }
        EXPECT_TRUE(host.Texts(kCalculationFailureBox).empty());
    }
}

// Records still blank before the index pass (all but a horse's last four) end alike on the same
// table whichever horse they belong to: each horse's file comes out of a week of horses as it
// does when that horse is calculated alone, on either surface; and a prediction too large to
// write fails on every record, blank or not.
TEST(ExpandedCalculation, BlankRecordsCompleteAsEachHorseAloneAndFailAlike) {
    TempDir dir;
    const AppFolder folder(dir.folder());
    WriteFactorSet(dir, Surface::Turf, TurfSet());
    CatSet dirt = TurfSet();
    dirt[1] = {{"2023", 40.0f, 45.0f, 47.0f, 10}, {"2024", 41.0f, 46.0f, 48.5f, 3}};
    WriteFactorSet(dir, Surface::Dirt, dirt);
    const std::array<FactorTable, 3> none{};

    auto runs = [](std::initializer_list<const char*> tracks) {
        std::vector<std::string> records;
        for (const char* track : tracks) records.push_back(Rec({{"TrackCode", track}}));
        return records;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> week = {
        {"2021101234", runs({"10", "10", "10", "10", "10", "10", "10"})},
        {"2021105678", runs({"24", "10", "24", "10", "24", "10"})},
        {"2021109999", runs({"23", "23", "23", "23", "23", "23", "23", "23"})},
    };
    std::vector<std::vector<std::string>> alone;
    for (const auto& [horse, records] : week) {
        WriteHorse(dir, horse, records);
        RecordingHost host;
        const std::vector<PedigreeNumber> one = {Horse(horse)};
        EXPECT_EQ(CalculateExpandedRecords(host, folder, one, none).failures, 0u);
        alone.push_back(ReadRecords(dir, horse));
    }
    std::vector<PedigreeNumber> horses;
    for (const auto& [horse, records] : week) {
        WriteHorse(dir, horse, records);
        horses.push_back(Horse(horse));
    }
    RecordingHost host;
    EXPECT_EQ(CalculateExpandedRecords(host, folder, horses, none).failures, 0u);
    for (std::size_t h = 0; h < week.size(); ++h) {
        const auto together = ReadRecords(dir, week[h].first);
        ASSERT_EQ(together.size(), alone[h].size());
        for (std::size_t r = 0; r < together.size(); ++r) EXPECT_TRUE(together[r] == alone[h][r]) << h << "/" << r;
    }
    // The second horse's blank records follow their own surface: as the turf-only and dirt-only horses'.
    auto computed = [](const std::string& record) { return record.substr(kSpeedTextsOffset, kLineEndOffset - kSpeedTextsOffset); };
    EXPECT_TRUE(computed(alone[1][0]) == computed(alone[2][0]));
    EXPECT_TRUE(computed(alone[1][1]) == computed(alone[0][0]));
    EXPECT_NE(GetModelValue(alone[0][0], CompositePredictedSpeed), GetModelValue(alone[2][0], CompositePredictedSpeed));

    CatSet huge = TurfSet();
    huge[1] = {{"2023", 5e13f, 5e13f, 5e13f, 10}};
    WriteFactorSet(dir, Surface::Turf, huge);
    for (const auto& [horse, records] : week) WriteHorse(dir, horse, records);
    RecordingHost failing;
    const CalculationResult result = CalculateExpandedRecords(failing, folder, horses, none);
    EXPECT_EQ(result.failures, 10u);  // every turf record, blank or not
    const auto first = ReadRecords(dir, week[0].first);
    EXPECT_EQ(GetSpeedText(first[0], PredictedOverallSpeedText), std::string(7, '\0'));  // left as pass 2 did
    EXPECT_EQ(Indexes(first[0]), Indexes(first[1]));
}

TEST(ExpandedCalculation, NoHorsesDoNothingAndAMissingFactorSetIsReported) {
    TempDir dir;
    const AppFolder folder(dir.folder());
    const std::array<FactorTable, 3> none{};
    {
        RecordingHost host;
        const CalculationResult result = CalculateExpandedRecords(host, folder, {}, none);
        EXPECT_EQ(result.horses, 0u);
        EXPECT_TRUE(host.events.empty());
    }

    // Only the turf files exist: the dirt record is counted as failed and left without
    // indexes and weights; the turf record is completed.
    WriteFactorSet(dir, Surface::Turf, TurfSet());
    WriteHorse(dir, "2021101234", {Rec({{"TrackCode", "24"}}), Rec()});
    RecordingHost host;
    const std::vector<PedigreeNumber> horses = {Horse("2021101234")};
    const CalculationResult result = CalculateExpandedRecords(host, folder, horses, none);
    const auto records = ReadRecords(dir, "2021101234");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Indexes(records[0]), Blanks(120));
    EXPECT_EQ(GetModelValue(records[0], OverallWeightsBase + 1), 0.0f);
    EXPECT_EQ(GetModelValue(records[1], CompositePredictedSpeed), 56.5f);  // item 9 "001" has no category
    EXPECT_EQ(result.failures, 2u);  // pass 2 and pass 3 of the dirt record
    EXPECT_EQ(CalculationFailureText(result),
              "計算失敗 2 件（最初: 2021101234 レコード1 因子ファイル QA1DirtTotalData201401N2018.dat）");
    EXPECT_EQ(host.LastText(kCalculationFailureBox), CalculationFailureText(result));
}

}  // namespace
}  // namespace gf
