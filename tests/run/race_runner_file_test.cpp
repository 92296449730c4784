/*
 * Builds small race folders in a temporary directory, runs the race file build over them and
 * compares the resulting 24022-byte runner records with expected bytes. HorseRun makes the
 * entries, ExpandedRun makes the past runs of a horse, and WriteExpandedFile stores those runs
 * under the horse's pedigree number. The build first lays down one record per entry, at the
 * position given by the horse number, and then fills it with that horse's runs, newest first. The
 * tests cover the record layout, a normal build, input that must be skipped, and the agreement of
 * the in-memory build with the two separate passes. Expected values follow from the run number n,
 * so a value in the wrong slot shows up at once.
 */
#include "common/JvRecords.h"
#include "expanded/ExpandedRunRecord.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;

const std::string kRaceKey = "202406010511";  // 2024-06-01, venue 05, race 11
// The race key is this id without meeting "03" and day "04": the first ten characters, then race
// "11".
const std::string kRaceId = "2024060105030411";

// Readers of the record rely on fixed byte positions, so moving or resizing a field breaks the
// tiling check or one of the offsets written out below.
TEST(RaceRunnerRecord, FieldsTileTheRecordAndSlotsLieWhereReadersExpectThem) {
    const RecordLayout& layout = RaceRunnerRecordLayout();
    ASSERT_EQ(layout.Length(), 24022u);
    // The whole fields, without the parts of RaceId and TrackConditions, cover the record from
    // byte 0 to its end without a gap or an overlap.
    const std::vector<std::string_view> parts{"RaceYear", "RaceMonthDay", "VenueCode", "MeetingNumber", "DayNumber",
                                              "RaceNumber", "WeatherCode", "TurfGoingCode", "DirtGoingCode"};
    std::vector<FieldDef> whole;
    for (const auto& f : layout.Fields())
        if (std::find(parts.begin(), parts.end(), f.name) == parts.end()) whole.push_back(f);
    // The layout need not list its fields in byte order, and the walk below compares each offset
    // with the end of the field before it, so it needs them sorted.
    std::sort(whole.begin(), whole.end(), [](const FieldDef& a, const FieldDef& b) { return a.offset < b.offset; });
    std::size_t end = 0;
    for (const auto& f : whole) {
        EXPECT_EQ(f.offset, end) << f.name;
        // A repeated field ends where its last repetition ends. RaceId, for example, has 65
        // repetitions of 16 bytes and ends at 1040, where the bracket numbers begin.
        end = f.OffsetOf(f.repeat - 1) + f.width;
    }
    EXPECT_EQ(end, 24022u);

    // 18440 is 18416 + 4 * 6, so the ranking speed is value 6 of the newest run's speeds.
    EXPECT_EQ(layout.Find("Speeds").OffsetOf(RankingSpeedPosition), 18440u);
    // Weights are addressed by slot * 24 + position: slot 3, position 5 lies at 4976 + 288 + 20 =
    // 5284. Each slot takes 96 bytes, that is 24 floats of 4 bytes.
    EXPECT_EQ(layout.Find("ClosingWeights").OffsetOf(3 * 24 + 5), 4976u + 96 * 3 + 4 * 5);
    EXPECT_EQ(layout.Find("PaceWeights").OffsetOf(69 * 24 + 23), 11696u + 96 * 69 + 4 * 23);
    // Parts of RaceId repeat with its 16-byte stride, not with their own width: the race number is
    // the last two bytes of each id.
    EXPECT_EQ(layout.Find("RaceNumber").OffsetOf(64), 64u * 16 + 14);
    EXPECT_EQ(layout.Find("DirtGoingCode").OffsetOf(2), 4735u + 3 * 2 + 2);
    EXPECT_EQ(layout.Find("SampleCounts").OffsetOf(4), 4941u + 28);
}

// ---------------------------------------------------------------------------------------
// One race from fixture files.

std::string HorseRun(std::string_view raceId, std::string_view bracket, std::string_view horseNumber,
                     std::string_view pedigree, std::string_view name) {
    test::RecordBuilder b(HorseRunRecordLayout());
    b.Set("RaceId", raceId).Set({{"BracketNumber", bracket}, {"HorseNumber", horseNumber},
                                 {"PedigreeNumber", pedigree}, {"HorseName", name}});
    return b.str();
}

// Expanded record n of a horse: distinct race identity, fields and model values per record.
struct RunFixture {
    // Drives nearly everything in the record: run 70 gets year 2024, horse number "70", distance
    // 1070 and run time 1370. A larger n is a later run.
    int n;
    std::string pedigree;
    // Age is checked against this: with the newest run in 2024, a birth in 2021 gives "03" and one
    // in 2014 gives "10".
    std::string birthDate;
    // Decides which going the race header shows: the test that passes "35" expects the dirt going.
    std::string trackCode = "17";
};

// Encodes both run and position, so a misplaced value can be traced: 70099.25 is value 99 of run
// 70. These numbers fit a float exactly, which lets the tests compare with EXPECT_EQ.
float ModelValueOf(int n, std::size_t j) { return static_cast<float>(n) * 1000.0f + static_cast<float>(j) + 0.25f; }

// Keeps the last two decimal digits and pads with zero: 6 gives "06", 70 gives "70". From 100 on
// the hundreds would be lost.
std::string TwoDigits(int n) {
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// Must agree with the date, venue, meeting, day and race fields set in ExpandedRun. Run 70 yields
// 2024060105030411, the same id as kRaceId.
std::string RaceIdOfRun(int n) { return std::to_string(1954 + n) + "0601" + "05030411"; }

std::string ExpandedRun(const RunFixture& f, std::string_view breederName) {
    const std::string nn = TwoDigits(f.n);
    test::RecordBuilder b(ExpandedRunRecordLayout());
    b.Set({{"RaceYear", std::to_string(1954 + f.n)}, {"RaceMonthDay", "0601"}, {"VenueCode", "05"},
           {"MeetingNumber", "03"}, {"DayNumber", "04"}, {"RaceNumber", "11"}, {"BracketNumber", "1"},
           {"HorseNumber", nn}, {"PedigreeNumber", f.pedigree}, {"BirthDate", f.birthDate},
           {"BreederName", breederName}, {"Distance", std::to_string(1000 + f.n)}, {"TrackCode", f.trackCode},
           {"RegisteredCount", "16"}, {"ArrivalOrder", nn}, {"FinalOrder", nn}, {"RunTime", std::to_string(1300 + f.n)},
           {"WinPopularity", nn}, {"WinOdds", std::to_string(1000 + f.n)}, {"Last3FTime", std::to_string(300 + f.n)},
           {"WeatherCode", "1"}, {"TurfGoingCode", "1"}, {"DirtGoingCode", "3"}, {"SexCode", "1"},
           {"PostTime", "1540"}, {"WeightCarried", "570"}, {"BodyWeight", "480"}, {"WeightChangeSign", "+"},
           {"WeightChange", "004"}, {"AbnormalityCategory", "0"}});
    b.Set("JockeyShortName", Sj("騎手") + nn);
    b.Set("TrainerShortName", Sj("調教") + nn);
    // Differs from the name in the entry on purpose, so that the HorseName check can tell which of
    // the two sources was used.
    b.Set("HorseName", Sj("別の名前"));
    b.Set("Sire.AncestorName", Sj("父馬") + nn);
    std::string r = b.str();
    // Texts 6 to 10 become "0000016" to "0000020". They are distinct because the build stores them
    // in another order as sample counts.
    for (std::size_t i = 6; i <= 10; ++i) SetSpeedText(r, i, "00000" + std::to_string(10 + i));
    // The build takes three stretches of these values: 0 to 23 as closing weights, 31 to 54 as
    // pace weights and 93 to 112 as speeds.
    for (std::size_t j = 0; j < kModelValueCount; ++j) SetModelValue(r, j, ModelValueOf(f.n, j));
    return r;
}

// Joins the records without a separator, in the order given. Callers pass the oldest run first, so
// the newest one stands last in the file.
void WriteExpandedFile(const test::TempDir& dir, std::string_view pedigree, const std::vector<std::string>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    test::Spit(dir / ("UMAGOTOEXTHISWEEKN/" + std::string(pedigree) + "EX.dat"), bytes);
}

std::string Field(std::string_view record, std::string_view field, std::size_t index = 0) {
    return std::string(RaceRunnerRecordLayout().Get(record, field, index));
}

// Tells untouched zero bytes from blanks, which would count as written. An empty view also passes,
// so callers must slice a range that exists.
bool AllZero(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

// What pass 1 alone writes for a runner.
std::string EntryOnly(std::string_view raceId, std::string_view bracket, std::string_view horseNumber,
                      std::string_view pedigree, std::string_view name) {
    // Offsets are written as plain numbers, so this expectation does not depend on the layout
    // under test. Each argument must have exactly the replaced width, the name 36 bytes for
    // instance, or the record would no longer be 24022 bytes long.
    std::string r(24022, '\0');
    r.replace(0, 16, raceId);
    r.replace(1040, 1, bracket);
    r.replace(1105, 2, horseNumber);
    r.replace(1235, 10, pedigree);
    r.replace(1885, 36, name);
    r.replace(24020, 2, "\r\n");
    return r;
}

// Holds one listed race whose file is still empty. GoogleTest makes a new fixture object for each
// test, so changes to the state or the folder do not carry over.
struct RaceRunnerFiles : ::testing::Test {
    test::TempDir dir;
    RunState state{AppFolder(dir.folder())};
    // Nine full-width characters and nine full-width blanks.
    const std::string name = Sj("ジェミニアルフォン") + Sj("　　　　　　　　　");
    // 72 bytes: a half-width letter, 35 full-width characters and a half-width letter.
    std::string breeder = "A";

    void SetUp() override {
        for (int i = 0; i < 35; ++i) breeder += Sj("馬");
        breeder += "B";
        test::Spit(dir / ("RACE/" + kRaceKey + ".dat"), "");
        state.race.RaceCount = 1;
        // Rows count from 1; element 0 is a filler in both the key list and the header table.
        state.race.RaceKeyList = {"", kRaceKey};
        state.race.RaceHeaderTable.resize(2);
        // A marker that stays in place unless a runner with a run replaces it.
        state.race.RaceHeaderTable[1][HeaderWeatherGoing] = "header";
        // Supplies the texts for the codes that ExpandedRun sets: weather "1", turf going "1" and
        // dirt going "3". Turf and dirt get different texts, so the header shows which one was
        // chosen.
        state.race.CodeTable.LoadContent(Sj("\"2011\",\"1\",\"晴\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                            "\"2010\",\"1\",\"良\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                            "\"2010\",\"3\",\"重\",\"\",\"\",\"\",\"\",\"\"\r\n"));
    }
    std::string RaceFile() { return test::Slurp(dir / ("RACE/" + kRaceKey + ".dat")); }
};

TEST_F(RaceRunnerFiles, EntriesThenRunsNewestFirstWithTheirModelValues) {
    test::Spit(dir / "SETHISWEEKNNEW.dat",
               HorseRun(kRaceId, "1", "01", "2021100001", name) +
                   HorseRun("2024060206010101", "2", "01", "2020100009", name) +  // a race not listed
                   HorseRun(kRaceId, "2", "02", "2014100002", name) +
                   HorseRun(kRaceId, "3", "04", "2019100004", name));  // no expanded file
    // Seventy runs are five more than the 65 run slots, so runs 1 to 5 must drop out.
    std::vector<std::string> seventy;
    for (int n = 1; n <= 70; ++n) seventy.push_back(ExpandedRun({n, "2021100001", "20210315"}, breeder));
    WriteExpandedFile(dir, "2021100001", seventy);
    WriteExpandedFile(dir, "2014100002", {ExpandedRun({70, "2014100002", "20140401", "35"}, breeder)});

    const RaceRunnerBuildReport report = BuildRaceRunnerFiles(state);
    EXPECT_EQ(report.entriesWritten, 3u);
    EXPECT_EQ(report.runnersFilled, 2u);
    EXPECT_EQ(report.runnersWithoutRuns, 1u);
    // 65 runs of the first horse and one of the second. A horse without an expanded file counts
    // under runnersWithoutRuns and is not reported as a problem.
    EXPECT_EQ(report.runsCopied, 66u);
    EXPECT_EQ(report.problems.Of(RaceRunnerBuildReport::kSkipped), 0u) << report.problems.First();

    const std::string file = RaceFile();
    // The highest horse number sets the length, not the number of entries: three entries up to
    // number 4 give four records, and horse h starts at (h - 1) * 24022.
    ASSERT_EQ(file.size(), 4u * 24022);
    EXPECT_EQ(state.race.RunnerCount, 4);
    const std::string one = file.substr(0, 24022), two = file.substr(24022, 24022);

    // Horse 1, 70 runs: slots 0..64 hold runs 70 down to 6.
    for (std::size_t s : {0u, 1u, 64u}) {
        const int n = 70 - static_cast<int>(s);
        SCOPED_TRACE(s);
        EXPECT_EQ(Field(one, "RaceId", s), RaceIdOfRun(n));
        EXPECT_EQ(Field(one, "HorseNumber", s), TwoDigits(n));
        EXPECT_EQ(Field(one, "Distance", s), std::to_string(1000 + n));
        EXPECT_EQ(Field(one, "RunTime", s), std::to_string(1300 + n));
        EXPECT_EQ(Field(one, "WinOdds", s), std::to_string(1000 + n));
        EXPECT_EQ(Field(one, "Last3FTime", s), std::to_string(300 + n));
        EXPECT_EQ(Field(one, "JockeyShortName", s), Sj("騎手") + TwoDigits(n) + "  ");
        EXPECT_EQ(Field(one, "TrainerShortName", s), Sj("調教") + TwoDigits(n) + "  ");
        EXPECT_EQ(Field(one, "TrackConditions", s), "113");
        for (std::size_t j = 0; j < 24; ++j) {
            EXPECT_EQ(RunnerClosingWeight(one, s, j), ModelValueOf(n, j));
            EXPECT_EQ(RunnerPaceWeight(one, s, j), ModelValueOf(n, 31 + j));
        }
        for (std::size_t j = 0; j < 20; ++j) EXPECT_EQ(RunnerSpeed(one, s, j), ModelValueOf(n, 93 + j));
    }
    EXPECT_EQ(RunnerRankingSpeed(one), ModelValueOf(70, 99));
    // Weights and speeds have 70 slots but runs fill at most 65, so the last five slots stay zero.
    EXPECT_TRUE(AllZero(std::string_view(one).substr(4976 + 96 * 65, 96 * 5)));  // weight slots 65..69
    EXPECT_TRUE(AllZero(std::string_view(one).substr(18416 + 80 * 65, 80 * 5)));
    // Horse fields: the name from the entry, the rest from the newest run.
    EXPECT_EQ(Field(one, "HorseName"), name);
    EXPECT_EQ(Field(one, "SireName"), Sj("父馬") + "70" + std::string(30, ' '));
    // The field holds 70 bytes: "A", 34 characters of two bytes and one byte more. That last byte
    // would be the first half of character 35, and a lone half would garble the text.
    std::string breeder70 = "A";
    for (int i = 0; i < 34; ++i) breeder70 += Sj("馬");
    EXPECT_EQ(Field(one, "BreederName"), breeder70 + " ");  // the cut half of a character becomes a blank
    EXPECT_EQ(Field(one, "Age"), "03");
    EXPECT_EQ(Field(one, "SexCode") + Field(one, "PostTime") + Field(one, "WeightCarried") + Field(one, "BodyWeight") +
                  Field(one, "WeightChangeSign") + Field(one, "WeightChange") + Field(one, "AbnormalityCategory"),
              "11540570480+0040");
    // Sample counts take speed texts 6, 8, 9, 10 and 7 in that order, which gives 16, 18, 19, 20
    // and 17. Copying them straight through would fail here.
    EXPECT_EQ(Field(one, "SampleCounts", 0) + Field(one, "SampleCounts", 1) + Field(one, "SampleCounts", 2) +
                  Field(one, "SampleCounts", 3) + Field(one, "SampleCounts", 4),
              "00000160000018000001900000200000017");
    EXPECT_TRUE(AllZero(Field(one, "DamSireName")));
    EXPECT_TRUE(AllZero(Field(one, "ScoreAdjustment")));
    EXPECT_EQ(Field(one, "LineEnd"), "\r\n");

    // Horse 2, one run: slot 0 only.
    EXPECT_EQ(Field(two, "RaceId", 0), RaceIdOfRun(70));
    EXPECT_EQ(Field(two, "Age"), "10");
    EXPECT_EQ(Field(two, "TrackCode", 0), "35");
    EXPECT_TRUE(AllZero(Field(two, "RaceId", 1)));
    EXPECT_TRUE(AllZero(Field(two, "Distance", 64)));
    EXPECT_TRUE(AllZero(std::string_view(two).substr(4976 + 96, 96 * 69)));
    EXPECT_TRUE(AllZero(std::string_view(two).substr(18416 + 80, 80 * 69)));

    // Horse number 3 was never written; horse 4 has no expanded file and keeps its entry only.
    EXPECT_TRUE(AllZero(file.substr(2 * 24022, 24022)));
    EXPECT_EQ(file.substr(3 * 24022), EntryOnly(kRaceId, "3", "04", "2019100004", name));
    EXPECT_EQ(RunnerRankingSpeed(file.substr(3 * 24022)), 0.0f);
    // Looking for a horse's runs must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "UMAGOTOEXTHISWEEKN/2019100004EX.dat"));

    // Weather and going of the last runner with a run: track "35" takes the dirt going.
    EXPECT_EQ(state.race.RaceHeaderTable[1][HeaderWeatherGoing], Sj("晴重"));
}

// Rejected input is counted and the build carries on with the rest. The three skips are the
// malformed race key, horse number "00" and the pedigree number that contains a path.
TEST_F(RaceRunnerFiles, BadKeysAndNumbersAreSkippedAndNeverNameAFile) {
    state.race.RaceCount = 2;
    state.race.RaceKeyList = {"", kRaceKey, "2024/../../x"};
    state.race.RaceHeaderTable.resize(3);
    const std::string other = Sj("ベツノウマ") + std::string(26, ' ');
    test::Spit(dir / "SETHISWEEKNNEW.dat",
               HorseRun(kRaceId, "1", "01", "2021100001", name) +
                   HorseRun(kRaceId, "1", "01", "2021100001", other) +  // a later delivery overwrites
                   HorseRun(kRaceId, "5", "00", "2021100005", name) +   // no such horse number
                   HorseRun(kRaceId, "2", "02", "../abcdefg", name));   // would name a file outside
    // A file where the unchecked pedigree number would lead.
    test::Spit(dir / "abcdefgEX.dat", ExpandedRun({1, "../abcdefg", "20200101"}, breeder));

    const RaceRunnerBuildReport report = BuildRaceRunnerFiles(state);
    EXPECT_EQ(report.problems.Of(RaceRunnerBuildReport::kSkipped), 3u);
    EXPECT_NE(report.problems.First().find("レース 2 行目"), std::string::npos) << report.problems.First();

    const std::string file = RaceFile();
    ASSERT_EQ(file.size(), 2u * 24022);
    EXPECT_EQ(Field(file.substr(0, 24022), "HorseName"), other);
    // The entry itself is kept with its pedigree text unchanged; only the copying of runs is
    // refused.
    EXPECT_EQ(file.substr(24022), EntryOnly(kRaceId, "2", "02", "../abcdefg", name));
    EXPECT_EQ(state.race.RaceHeaderTable[1][HeaderWeatherGoing], "header");  // no runner had a run
}

// The build puts each race file together in memory and writes it once; it must leave what the
// two passes leave, one file write at a time: with a race named by two rows, a race without
// entries whose file an earlier run left longer, and (anew) files the race list made empty.
TEST(RaceRunnerBuild, InMemoryGivesWhatTheTwoPassesWriteRecordByRecord) {
    const std::string otherKey = "202406010512";
    const std::string name = Sj("ジェミニ") + std::string(28, ' ');
    struct Setup {
        // Must stand before state, because members are initialised in declaration order and state
        // takes its folder from dir.
        test::TempDir dir;
        RunState state{AppFolder(dir.folder())};
        explicit Setup(const std::string& name, const std::string& otherKey, bool listedEmpty) {
            // Horse numbers come out of order and horse 3 has no expanded file, so placing records
            // by number and leaving an entry without runs are both compared.
            test::Spit(dir / "SETHISWEEKNNEW.dat",
                       HorseRun(kRaceId, "1", "02", "2021100001", name) + HorseRun(kRaceId, "2", "03", "2021100002", name) +
                           HorseRun(kRaceId, "1", "01", "2021100003", name));
            WriteExpandedFile(dir, "2021100001", {ExpandedRun({1, "2021100001", "20210315"}, "A"),
                                                  ExpandedRun({2, "2021100001", "20210315"}, "A")});
            WriteExpandedFile(dir, "2021100003", {ExpandedRun({3, "2021100003", "20210315", "25"}, "B")});
            // An earlier run's files: longer than this run's, with bytes of their own.
            for (const std::string& key : {kRaceKey, otherKey})
                test::Spit(dir / ("RACE/" + key + ".dat"), listedEmpty ? "" : std::string(5 * 24022 + 7, 'x'));
            state.race.RaceCount = 3;
            // Rows 1 and 3 name the same race, and row 2 names one without entries.
            state.race.RaceKeyList = {"", kRaceKey, otherKey, kRaceKey};
            state.race.RaceHeaderTable.resize(4);
        }
        std::string File(const std::string& key) const { return test::Slurp(dir / ("RACE/" + key + ".dat")); }
    };
    for (const bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "anew" : "over an earlier run's files");
        // The passes start from empty files when anew is set, while the build always finds the
        // long old ones. With anew it must therefore ignore their content by itself.
        Setup passes(name, otherKey, anew), build(name, otherKey, false);
        RaceRunnerBuildReport one;
        WriteRaceRunnerEntries(passes.state, one);
        // Needs the entries from the call before, since it fills records that already exist. Both
        // calls add to the same report, which makes its totals comparable with those of the single
        // build.
        CopyRunsIntoRaceRunnerFiles(passes.state, one);
        const RaceRunnerBuildReport two = BuildRaceRunnerFiles(build.state, anew);
        // Comparing inside EXPECT_TRUE keeps a failure message down to the key instead of printing
        // up to 120117 bytes of record data.
        for (const std::string& key : {kRaceKey, otherKey}) EXPECT_TRUE(passes.File(key) == build.File(key)) << key;
        // Starting anew, the highest horse number 3 gives three records. Otherwise writing in
        // place never shortens the file, and the old tail of x bytes survives.
        EXPECT_EQ(passes.File(kRaceKey).size(), anew ? 3u * 24022 : 5u * 24022 + 7);
        EXPECT_EQ(one.entriesWritten, two.entriesWritten);
        EXPECT_EQ(one.runsCopied, two.runsCopied);
        EXPECT_EQ(one.runnersFilled, two.runnersFilled);
        EXPECT_EQ(one.problems.count, two.problems.count) << two.problems.First();
        EXPECT_EQ(passes.state.race.RunnerCount, build.state.race.RunnerCount);
        for (std::size_t row = 1; row <= 3; ++row)
            EXPECT_EQ(passes.state.race.RaceHeaderTable[row][HeaderWeatherGoing],
                      build.state.race.RaceHeaderTable[row][HeaderWeatherGoing]);
    }
}

}  // namespace
}  // namespace gf
