/*
 * Checks how a horse's run, held as a fixed-width text record, is turned into the item codes
 * numbered 1 to 20. The tests for single mappers override a few fields of one shared run, call the
 * mapper directly and compare its code; small builders supply the padded statistics records and
 * pace tables it needs. The tests at the end write statistics files to a temporary folder, gather
 * records, statistics and tables in an ItemContext and map by item number, which also exercises
 * the lookups and the choice of previous run. In such a history the last record is the current run
 * and those before it are its past, oldest first. Outcomes are checked as a code plus a failed
 * flag, because the same default code can come from unusable input or from the item's own rule.
 */
#include "common/AppFolder.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorItems.h"
#include "expanded/FactorTable.h"
#include "expanded/StatisticsFiles.h"
#include "expanded/ExpandedRunFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gf {
namespace {

using test::Spit;
using test::TempDir;

using test::Fields;

// The shared run (ExpandedRunFixture.h) with `overrides`.
std::string Rec(const Fields& overrides = {}) { return test::ExpandedRun(overrides); }

// Writes `text` at `offset`, blank-padded to `width` (a statistics value column).
void Put(std::string& record, std::size_t offset, std::size_t width, std::string text) {
    // Resizing cuts a text that is too long as well as padding a short one, so the replacement is
    // exactly `width` characters and later columns keep their offsets. An empty text becomes an
    // all-blank column.
    text.resize(width, ' ');
    record.replace(offset, width, text);
}

// The code fills the first 5 characters. Each value is a pair of 0-based offset and text, written
// left-aligned in 6 characters, so 29, 35 and 41 are neighbouring columns that don't overlap.
// Columns not named keep what the blank layout holds.
std::string PersonStat(std::string_view code, std::vector<std::pair<std::size_t, std::string>> values = {}) {
    std::string r = PersonStatRecordLayout().Blank();
    Put(r, 0, 5, std::string(code));
    for (auto& [offset, text] : values) Put(r, offset, 6, text);
    return r;
}

// Same scheme as PersonStat but with a 10-character key, so the first value column starts at
// offset 10, directly behind it.
std::string HorseStat(std::string_view key, std::vector<std::pair<std::size_t, std::string>> values = {}) {
    std::string r = HorseStatRecordLayout().Blank();
    Put(r, 0, 10, std::string(key));
    for (auto& [offset, text] : values) Put(r, offset, 6, text);
    return r;
}

// Values of 9 characters sit at 46, 55, 64 and 73; all others are 6 wide.
std::string SireStat(std::string_view key, std::vector<std::pair<std::size_t, std::string>> values = {}) {
    std::string r = BreedingStatRecordLayout().Blank();
    Put(r, 0, 10, std::string(key));
    // The range test separates the wide columns from the 6-character ones on both sides, such as
    // 34 and 40 before them and 124 onwards after them. A new offset between 46 and 73 would be
    // written 9 wide.
    for (auto& [offset, text] : values) Put(r, offset, (offset >= 46 && offset <= 73) ? 9 : 6, text);
    return r;
}

// One table row: the overrides put on the shared run and the code expected from it. An empty
// `want` means the mapper must give a blank code.
struct Case {
    Fields fields;
    std::string want;
};

// ---- Shared rules -------------------------------------------------------------------------

TEST(FactorItemRules, PreviousValidRunSkipsOneAbnormalRunOnlyFromRecordThreeOn) {
    // Only the abnormality category varies, so the expected number depends on nothing else in the
    // records.
    auto ab = [](std::string_view category) { return Rec({{"AbnormalityCategory", std::string(category)}}); };
    struct {
        std::vector<std::string> records;
        std::size_t want;
    } cases[] = {
        {{ab("0")}, 0},
        {{ab("1"), ab("0")}, 1},                     // record 2: record 1, even when abnormal
        {{ab("0"), ab("0"), ab("0")}, 2},
        {{ab("0"), ab("1"), ab("0")}, 1},
        {{ab("1"), ab("1"), ab("0")}, 1},            // the one before is taken whatever it holds
        {{ab("0"), ab(" "), ab("0")}, 1},            // a blank is not "0"
        {{ab("0"), ab("0"), ab("4"), ab("0")}, 2},
    };
    // The result is a record number counted from 1, with 0 for a horse that has no earlier run.
    // With three records "0", "1", "0" the current run is 3, record 2 is abnormal, so the answer
    // is 1. At most one step is skipped, which is why "1", "1", "0" also gives 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.size());
        EXPECT_EQ(PreviousValidRunNumber(c.records), c.want);
    }
}

// Records with the zero key and the blank key are really in the file, so an empty result for them
// comes from the key rule and not from a failed search. The two records for 01002 hold 4000 and
// 36000, and reading 4000 shows that the first one wins.
TEST(FactorItemRules, StatisticsAreTheFirstMatchAndBlankOrZeroKeysAreNeverLookedUp) {
    TempDir dir;
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", PersonStat("00000", {{29, "8000"}}) + PersonStat("     ", {{29, "8000"}}) +
                                               PersonStat("01002", {{29, "4000"}}) +
                                               PersonStat("01002", {{29, "36000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    auto found = stats.Find(StatisticsFile::Jockeys, "01002");
    ASSERT_TRUE(found);
    EXPECT_EQ(StatValue(*found, 29, 6), 4000.0);
    EXPECT_FALSE(stats.Find(StatisticsFile::Jockeys, "00000"));
    EXPECT_FALSE(stats.Find(StatisticsFile::Jockeys, "     "));
    EXPECT_FALSE(stats.Find(StatisticsFile::Jockeys, "09999"));
    // A missing file finds nothing and is not created.
    EXPECT_FALSE(stats.Find(StatisticsFile::Trainers, "01001"));
    // Looking up a trainer must leave the folder as it was; a lookup that opened the file for
    // writing would fail here.
    EXPECT_FALSE(std::filesystem::exists(dir / "OPTION1N/CHOKYOSEISEI.dat"));
}

// ---- Items 1 to 10 ------------------------------------------------------------------------

TEST(FactorItems1to10, CopiedFieldsAndRunNumber) {
    EXPECT_EQ(MapItemRaceYear(Rec()), "2024");
    EXPECT_EQ(MapItemWeightCarried(Rec({{"WeightCarried", "575"}})), "575");
    const std::pair<std::size_t, std::string> runNumbers[] = {
        {1, "001"}, {2, "001"}, {3, "002"}, {60, "059"}, {61, "060"}, {200, "060"}};
    // The number is the count of earlier runs held between 1 and 60 and written in three digits.
    // Record 1 would give 0 and is raised to "001", the same as record 2, while record 200 would
    // give 199 and is held at "060".
    for (const auto& [k, want] : runNumbers) EXPECT_EQ(MapItemCareerRunNumber(k), want) << k;
}

// The first character stands for the venue: 05 gives "5", but 10 and 30 need a single character
// too and give "A" and "B". Track 21 ends in the same digits as track 17, and 22 in the same as
// 18. An unusable weekday or track blanks the whole code instead of leaving a gap in it.
TEST(FactorItems1to10, CourseAndDraw) {
    const Case cases[] = {
        {{{"VenueCode", "10"}, {"WeekdayCode", "2"}, {"TrackCode", "10"}, {"HorseNumber", "07"}}, "A20710"},
        {{{"VenueCode", "05"}, {"WeekdayCode", "6"}, {"TrackCode", "24"}, {"BracketNumber", "3"}}, "523"},
        {{{"VenueCode", "01"}, {"WeekdayCode", "1"}, {"TrackCode", "11"}}, "11311"},
        {{{"VenueCode", "09"}, {"TrackCode", "18"}}, "91318"},
        {{{"VenueCode", "09"}, {"TrackCode", "21"}}, "91317"},
        {{{"VenueCode", "09"}, {"TrackCode", "22"}}, "91318"},
        {{{"VenueCode", "08"}, {"TrackCode", "29"}}, "813"},
        {{{"VenueCode", "30"}, {"WeekdayCode", "1"}, {"TrackCode", "54"}}, "B541"},
        {{{"VenueCode", "06"}, {"WeekdayCode", "3"}, {"TrackCode", "15"}}, "6152"},
        // A run whose race was not found has no weekday: blank code.
        {{{"WeekdayCode", " "}}, ""},
        {{{"TrackCode", "1A"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemCourseAndDraw(Rec(c.fields)), c.want) << c.want;
}

TEST(FactorItems1to10, DistanceChange) {
    // A first run: age condition 5 & "0" & distance class.
    EXPECT_EQ(MapItemDistanceChange(Rec(), std::nullopt), "70301");
    // 5000 and 5100 sit on either side of a class limit, so the last digit moves from 1 to 2 while
    // the rest of the code stays.
    EXPECT_EQ(MapItemDistanceChange(Rec({{"Distance", "5000"}}), std::nullopt), "70301");
    EXPECT_EQ(MapItemDistanceChange(Rec({{"Distance", "5100"}}), std::nullopt), "70302");

    // With a previous run the code has three parts: its grade, a character for its surface or data
    // category, and the distance comparison. The last is "D" for equal texts, "2" when the current
    // run is longer and "1" otherwise. Data categories "A" and "B" take the middle place ahead of
    // the track, so track 12 with category "A" gives "EAD" and not "E1D".
    struct {
        Fields current, previous;
        std::string want;
    } cases[] = {
        {{}, {{"RaceGrade", "A"}}, "A1D"},
        {{{"Distance", "1800"}}, {{"TrackCode", "23"}}, "E22"},
        {{{"Distance", "1400"}}, {{"TrackCode", "24"}}, "E21"},
        {{}, {{"TrackCode", "00"}}, "E1D"},
        {{}, {{"TrackCode", "25"}}, "E3D"},
        {{}, {{"TrackCode", "54"}, {"DataCategory", "B"}}, "EBD"},
        {{}, {{"TrackCode", "12"}, {"DataCategory", "A"}}, "EAD"},
        // Texts differ, values equal: not "D", and not longer.
        {{{"Distance", " 160"}}, {{"Distance", "160 "}}, "E11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemDistanceChange(Rec(c.current), Rec(c.previous)), c.want) << c.want;
}

TEST(FactorItems1to10, CareerPrizeSumsEveryEarlierRecord) {
    // The mapper gets the earlier runs alone, without the current one, so a single record already
    // counts. All of them are marked abnormal, which shows that the sum takes in runs that the
    // previous-run rule would skip.
    auto prizes = [](std::vector<std::string> values) {
        std::vector<std::string> records;
        for (auto& v : values) records.push_back(Rec({{"MainPrize", v}, {"AbnormalityCategory", "1"}}));
        return records;
    };
    struct {
        std::vector<std::string> prizes;
        std::string want;
    } cases[] = {
        {{}, "00"},
        {{"00000001"}, "00"},
        {{"00000005"}, "6"},
        {{"00000400", "00000600"}, "29"},
        {{"00000000", "00000000"}, "00"},
        {{"05000000"}, "66"},
        {{"00001000", "        "}, "00"},  // a blank prize is no whole number
        {std::vector<std::string>(21, "99999999"), "66"},
        {std::vector<std::string>(22, "99999999"), "00"},  // beyond 32 bits
    };
    // 400 + 600 = 1000 must give "29", not 30, so a change in how the logarithm is computed or
    // rounded can break this row. A blank prize discards the whole sum: 1000 plus a blank gives
    // "00". 21 prizes of 99,999,999 add up to 2,099,999,979, which fits a signed 32-bit number; 22
    // reach 2,199,999,978, which does not.
    for (const auto& c : cases) {
        auto records = prizes(c.prizes);
        EXPECT_EQ(MapItemCareerPrize(records), c.want) << c.prizes.size();
    }
}

TEST(FactorItems1to10, RaceSymbol) {
    const Case cases[] = {
        {{{"RaceConditionSymbol", "A01"}}, "A0"},
        {{{"RaceConditionSymbol", "N21"}, {"TrackCode", "23"}}, "N0"},
        {{{"RaceConditionSymbol", "N2 "}, {"TrackCode", "24"}}, "N0"},
        {{{"RaceConditionSymbol", "N21"}, {"TrackCode", "25"}}, "N2"},
        {{{"RaceConditionSymbol", "N21"}, {"TrackCode", "17"}}, "N2"},
        {{{"RaceConditionSymbol", "   "}}, "  "},
    };
    // The code is the first two characters of the symbol, so "A01" gives "A0". Tracks 23 and 24
    // turn "N2" into "N0"; tracks 17 and 25 leave it alone.
    for (const auto& c : cases) EXPECT_EQ(MapItemRaceSymbol(Rec(c.fields)), c.want) << c.want;
}

TEST(FactorItems1to10, JockeyRatingColumnsAndCap) {
    // The three columns hold different values so that the code reveals which was read. A rating is
    // the value divided by 4000 behind a leading "1": 8000 gives "12", 12000 gives "13" and 16000
    // gives "14".
    const std::string stat = PersonStat("01002", {{29, "8000"}, {35, "12000"}, {41, "16000"}});
    const std::pair<std::string, std::string> tracks[] = {
        {"00", "12"}, {"22", "12"}, {"23", "13"}, {"29", "13"}, {"51", "14"}, {"30", "14"}};
    // Tracks up to 22 read the first column, 23 to 29 the second. Track 30 already reads the third
    // here, while the trainer mapper still takes the second for track 49, so the two don't share
    // one set of limits.
    for (const auto& [track, want] : tracks)
        EXPECT_EQ(MapItemJockeyRating(Rec({{"TrackCode", track}}), stat), want) << track;

    const std::pair<std::string, std::string> values[] = {
        {"0", "10"}, {"39999", "19"}, {"40000", "19"}, {"999999", "19"}, {"  4000", "11"},
        {"-4000", "11"}, {"-1", "11"}, {"", "10"}};
    // The rating stops at 9: 40000 / 4000 = 10 still gives "19". Zero and a blank value give "10",
    // but negative values give "11", the same as a jockey with no statistics record.
    for (const auto& [value, want] : values)
        EXPECT_EQ(MapItemJockeyRating(Rec(), PersonStat("01002", {{29, value}})), want) << value;
    EXPECT_EQ(MapItemJockeyRating(Rec(), std::nullopt), "11");
}

TEST(FactorItems1to10, HorseRatingHasNoPrefixAndNoCap) {
    // The columns are far apart in this record: 10 serves track 49 and 106 serves track 51. 44000
    // / 4000 = 11 and 8000 / 4000 = 2, so each code names its column.
    const std::string stat = HorseStat("2021101234", {{10, "44000"}, {106, "8000"}});
    EXPECT_EQ(MapItemHorseRating(Rec({{"TrackCode", "49"}}), stat), "11");
    EXPECT_EQ(MapItemHorseRating(Rec({{"TrackCode", "51"}}), stat), "2");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "40000"}})), "10");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "999999"}})), "249");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "0"}})), "0");
    // The quotient is rounded down, not towards zero: -1 / 4000 is just below 0 and becomes -1.
    // Plain integer division would give 0 and fail here.
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "-1"}})), "-1");
    EXPECT_EQ(MapItemHorseRating(Rec(), std::nullopt), "10");
}

// The ratio is held between 96 and 114, and sex codes 2 and 4 add 200 to it: 102 becomes 302 and
// 96 becomes 296. Ratios of 100 and 101 give a plain "100" with no such addition, even for sex
// code 2. A zero or blank weight gives that same "100", whereas a weight with a letter in it gives
// a blank code.
TEST(FactorItems1to10, WeightRatio) {
    const Case cases[] = {
        {{{"SexCode", "2"}}, "302"},  // 55 kg on 480 kg: 102.8 -> 103 -> 102
        {{{"SexCode", "1"}}, "102"},
        {{{"SexCode", "3"}}, "102"},
        {{{"SexCode", "2"}, {"BodyWeight", "000"}}, "100"},
        {{{"SexCode", "1"}, {"BodyWeight", "   "}}, "100"},
        {{{"SexCode", "2"}, {"WeightCarried", "000"}}, "100"},
        {{{"SexCode", "2"}, {"WeightCarried", "500"}, {"BodyWeight", "450"}}, "100"},  // ratio 100
        {{{"SexCode", "1"}, {"WeightCarried", "505"}, {"BodyWeight", "450"}}, "100"},  // ratio 101
        {{{"SexCode", "1"}, {"WeightCarried", "480"}, {"BodyWeight", "600"}}, "096"},  // 74 -> 96
        {{{"SexCode", "4"}, {"WeightCarried", "480"}, {"BodyWeight", "600"}}, "296"},
        {{{"SexCode", "1"}, {"WeightCarried", "600"}, {"BodyWeight", "400"}}, "114"},  // 130 -> 114
        {{{"SexCode", "2"}, {"WeightCarried", "600"}, {"BodyWeight", "400"}}, "314"},
        // A positive leading number followed by text: no number, blank code.
        {{{"WeightCarried", "5a0"}}, ""},
        {{{"BodyWeight", "48?"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemWeightRatio(Rec(c.fields)), c.want) << c.want;
}

// ---- Items 11 to 20 -----------------------------------------------------------------------

TEST(FactorItems11to20, BodyWeight) {
    const std::pair<std::string, std::string> cases[] = {
        {"000", "50"}, {"   ", "50"}, {"415", "50"}, {"416", "52"}, {"559", "69"},
        {"567", "70"}, {"600", "70"}, {"4a0", ""}};
    // The code is the weight divided by 8, rounded down and held between 50 and 70. 559 / 8 = 69.9
    // gives 69 and 600 / 8 = 75 is cut to 70. 415 / 8 = 51.9 still gives 50, so 51 does not occur
    // and 416 starts at 52.
    for (const auto& [weight, want] : cases) EXPECT_EQ(MapItemBodyWeight(Rec({{"BodyWeight", weight}})), want) << weight;
}

// The first digit is the sex code and m is the age in days divided by 30 and rounded: 1148 / 30 =
// 38.3 gives 38, and 1757 / 30 = 58.6 gives 59. Low ages are raised to a floor that depends on the
// sex, 27 for codes 1 and 2 and 34 for code 3, or to 40 on jumps tracks. A birth date or race date
// that is not in the calendar, such as 30 February or 31 June, gives a blank code.
TEST(FactorItems11to20, AgeAndSex) {
    const Case cases[] = {
        {{{"BirthDate", "20210410"}}, "138"},                                             // 1148 days, m = 38
        {{{"BirthDate", "20200301"}, {"RaceMonthDay", "1222"}}, "148"},                   // 1757 days, m = 59
        {{{"BirthDate", "20200301"}, {"RaceMonthDay", "1222"}, {"SexCode", "2"}}, "248"},
        {{{"BirthDate", "20211220"}, {"SexCode", "3"}}, "334"},                           // m = 30
        {{{"BirthDate", "20220101"}, {"SexCode", "3"}}, "334"},                           // m = 29
        {{{"BirthDate", "20221001"}, {"SexCode", "1"}}, "127"},                           // m = 20 -> 27
        {{{"BirthDate", "20221001"}, {"SexCode", "2"}}, "227"},
        {{{"BirthDate", "20221001"}, {"SexCode", "3"}}, "334"},
        {{{"BirthDate", "20220101"}, {"TrackCode", "54"}}, "140"},                        // jumps: at least 40
        {{{"BirthDate", "20220101"}, {"TrackCode", "54"}, {"SexCode", "3"}}, "340"},
        {{{"BirthDate", "20160101"}}, "159"},                                             // m above 90 -> 90
        // 12446 days: only the last four digits of days + 10000 count (2446 days, m = 82).
        {{{"BirthDate", "19900505"}}, "156"},
        {{{"BirthDate", "        "}}, ""},
        {{{"BirthDate", "00000000"}}, ""},
        {{{"BirthDate", "20210230"}}, ""},
        {{{"RaceMonthDay", "0631"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemAgeAndSex(Rec(c.fields)), c.want) << c.want;
}

TEST(FactorItems11to20, SireRating) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "00"}, {"", "00"}, {"1", "0"}, {"10", "10"}, {"1000", "29"}, {"999999999", "89"}, {"-5", "00"}};
    // The code is ten times the decimal logarithm, cut to a whole number: 10 gives "10". 1000 must
    // give "29" and not 30, so the cut is sensitive to how the logarithm is computed. A value of 1
    // gives a one-character "0", distinct from the "00" used for zero, blank, negative or missing
    // values.
    for (const auto& [value, want] : cases)
        EXPECT_EQ(MapItemSireRating(SireStat("1120001234", {{64, value}})), want) << value;
    EXPECT_EQ(MapItemSireRating(std::nullopt), "00");
}

// Records 1..k run on the given dates at the given venues ("0" abnormality unless given).
std::vector<std::string> Recs(std::vector<Fields> runs) {
    // The order of the runs is kept, because the mappers tell current and previous runs apart by
    // position alone.
    std::vector<std::string> records;
    for (auto& f : runs) records.push_back(Rec(f));
    return records;
}
// Splits an eight-digit date into the record's year and month-day fields. Venue and abnormality
// are set as well, so the interval cases don't depend on what the shared run holds for them.
Fields On(std::string yyyymmdd, std::string venue = "05", std::string abnormality = "0") {
    return {{"RaceYear", yyyymmdd.substr(0, 4)},
            {"RaceMonthDay", yyyymmdd.substr(4)},
            {"VenueCode", venue},
            {"AbnormalityCategory", abnormality}};
}

// The first digit is "1" when the previous valid run was at the same venue and "2" when not; the
// cases with up to three records give "2" even at the same venue. The third and fourth digits
// carry the interval: 4 May to 1 June is 28 days, so "04". Long intervals fall back to fixed
// steps, such as 65 weeks to 52 and 126 weeks to 78.
TEST(FactorItems11to20, IntervalAndVenue) {
    struct {
        std::vector<Fields> runs;
        std::string want;
    } cases[] = {
        {{On("20240601")}, "21020"},
        {{On("20240504"), On("20240601")}, "21040"},                        // record 2: flag always "2"
        {{On("20240504", "05", "1"), On("20240601")}, "21040"},             // record 1 used though abnormal
        {{On("20231224"), On("20240504"), On("20240601")}, "21040"},
        // Record 3, e = 2 refined by d = 30 weeks.
        {{On("20231014"), On("20240518"), On("20240601")}, "21300"},
        {{On("20230101"), On("20230201"), On("20230301"), On("20240601", "05")}, "11520"},  // 65 weeks
        {{On("20230101"), On("20230201"), On("20230301", "06"), On("20240321", "05")}, "21520"},  // 55 weeks
        {{On("20240101"), On("20240201"), On("20240504"), On("20240601")}, "11040"},       // 28 days, same venue
        {{On("20200101"), On("20210101"), On("20220101"), On("20240601")}, "11780"},       // 126 weeks -> 78
        {{On("20230101"), On("20230201"), On("20231111"), On("20240601")}, "11270"},       // 29 weeks -> 27
        // e = 2 with nothing to refine ends like e = 0.
        {{On("20240101"), On("20240401"), On("20240518"), On("20240601")}, "11020"},
        // e = 1, d of class 0, then c = 60 weeks refines: (1, 2) -> 35.
        {{On("20220101"), On("20230225"), On("20230311"), On("20230318")}, "11350"},
        // e = 3 and d = 52 weeks: (3, 2) -> 33; c is not consulted.
        {{On("20220101"), On("20220201"), On("20230509"), On("20230530")}, "11330"},
        // Record 3 abnormal: P is record 2 (same venue), so d = weeks(2, 2) = 0 and c refines e = 1.
        {{On("20230101"), On("20240525", "05"), On("20240528", "06", "1"), On("20240601", "05")}, "11350"},
        {{On("20240101"), On("20240231"), On("20240601")}, ""},
    };
    for (const auto& c : cases) {
        // The history goes in whole, current run last, unlike the prize mapper, which is given the
        // earlier runs alone.
        auto records = Recs(c.runs);
        EXPECT_EQ(MapItemIntervalAndVenue(records), c.want) << c.want;
    }
}

TEST(FactorItems11to20, PreviousOdds) {
    EXPECT_EQ(MapItemPreviousOdds(std::nullopt), "10");
    const std::pair<std::string, std::string> cases[] = {
        {"0000", "10"}, {"    ", "10"}, {"0010", "10"}, {"0123", "20"}, {"9999", "39"},
        {"000 ", "10"}, {"-001", "10"}, {" 010", "10"}};
    // Odds are stored in tenths, and the code is 10 plus ten times their decimal logarithm,
    // rounded down. "0123" is 12.3, whose logarithm is 1.09, so 10 + 10 = "20"; "9999" is 999.9
    // and gives 10 + 29 = "39". Zero, blank and negative odds give the same "10" as odds of 1.0.
    for (const auto& [odds, want] : cases) EXPECT_EQ(MapItemPreviousOdds(Rec({{"WinOdds", odds}})), want) << odds;
}

TEST(FactorItems11to20, SireGoingRating) {
    std::vector<std::pair<std::size_t, std::string>> values;
    // Turf 124..142, dirt 148..166, jumps 172..190: value = 4000 x (its index from 1).
    for (std::size_t i = 0; i < 12; ++i) values.push_back({124 + 6 * i, std::to_string(4000 * (i + 1))});
    // Each column has its own value, so the digits behind the going show which of the twelve was
    // read. Dirt with going 3 is the 7th column: 28000 / 4000 = 7, hence "37".
    const std::string sire = SireStat("1120001234", values);
    const Case cases[] = {
        {{{"TurfGoingCode", "0"}}, "11"},
        {{{"TurfGoingCode", "1"}}, "11"},
        {{{"TurfGoingCode", "2"}}, "22"},
        {{{"TurfGoingCode", "4"}, {"TrackCode", "22"}}, "44"},
        {{{"TrackCode", "23"}, {"DirtGoingCode", "3"}, {"TurfGoingCode", "1"}}, "37"},
        {{{"TrackCode", "49"}, {"DirtGoingCode", "1"}}, "15"},
        {{{"TrackCode", "54"}, {"TurfGoingCode", "4"}, {"DirtGoingCode", "1"}}, "412"},
        {{{"TurfGoingCode", "5"}}, "10"},
        {{{"TurfGoingCode", " "}}, "10"},
    };
    // Going "0" is treated as "1", and codes outside 0 to 4 give "10". Jumps take the turf going:
    // with turf 4 and dirt 1 the 12th column is read, giving "412". That code also shows that the
    // rating is not capped at 9.
    for (const auto& c : cases) EXPECT_EQ(MapItemSireGoingRating(Rec(c.fields), sire), c.want) << c.want;
    EXPECT_EQ(MapItemSireGoingRating(Rec(), std::nullopt), "10");
}

// Surface tables where the previous run's item 1 code "2023" and item 4 code "550" carry pace weights.
std::array<FactorTable, 3> PaceTables() {
    std::array<FactorTable, 3> tables;
    // Puts one category for item `k` into the table of one surface. Slots count from 1, so the
    // single category lies at index 1.
    auto add = [&](Surface s, int k, std::string code, float pace) {
        FactorTable& t = tables[static_cast<std::size_t>(s)];
        t.SetCategoryCount(k, 1);
        // The code is padded to the item's full width so that it matches the code as it stands in
        // a record's fixed-width column.
        code.resize(ItemCodeWidths[k], ' ');
        t.CategoryCode[k][1] = code;
        t.CategoryPaceWeight[k][1] = pace;
        t.CategoryClosingWeight[k][1] = 99.0f;  // never read by item 17
    };
    add(Surface::Turf, 1, "2023", 50.0f);
    add(Surface::Turf, 4, "550", 5.9f);
    add(Surface::Dirt, 1, "2023", 57.2f);
    add(Surface::Jumps, 1, "2023", 55.5f);
    return tables;
}

// Writes the two item codes straight into the record instead of mapping them. "2023" is on purpose
// not the shared run's own year, so a match can only come from the stored code.
std::string PaceRec(Fields fields) {
    std::string r = Rec(fields);
    SetItemCode(r, 1, "2023");
    SetItemCode(r, 4, "550");
    return r;
}

TEST(FactorItems11to20, PreviousPaceDeviation) {
    // The pace leaves out the closing stretch. 1600 m in 94.5 s less 600 m in 34.5 s is 1000 m in
    // 60 s, or 60 km/h. The turf weights add up to 50.0 + 5.9 = 55.9, cut to 55, so 60 - 55 + 10 =
    // "15". Results outside 0 to 15 become "10": in 1:30.0 the pace is 64 and 64 - 55 + 10 = 19.
    const auto tables = PaceTables();
    // Flat 1600 m in 1:34.5 with 34.5 s closing: pace 60 km/h.
    const Case cases[] = {
        {{}, "15"},                                              // 60 - Int(55.9) + 10
        {{{"TrackCode", "23"}}, "13"},                           // 60 - 57 + 10
        // Track 25: the sum goes to jumps (55.5), the item reads dirt: pred 0.
        {{{"TrackCode", "25"}}, "10"},
        // Jumps 3000 m in 3:20.0 with 13.0 s over the last 200 m: pace 53.9 km/h.
        {{{"TrackCode", "54"}, {"Distance", "3000"}, {"RunTime", "3200"}, {"Last3FTime", "130"}}, "8"},
        {{{"Last3FTime", "   "}}, "10"},                         // no closing time, no pace
        {{{"RunTime", "1300"}}, "10"},                           // 64.9 km/h: 19 is out of range
        {{{"TrackCode", "1A"}}, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemPreviousPaceDeviation(PaceRec(c.fields), &tables), c.want) << c.want;

    // A run whose codes were never written predicts 0: the deviation is out of range.
    EXPECT_EQ(MapItemPreviousPaceDeviation(Rec(), &tables), "10");
    // No previous run and no tables are ordinary situations for this item and give the neutral
    // "10" too.
    EXPECT_EQ(MapItemPreviousPaceDeviation(std::nullopt, &tables), "10");
    EXPECT_EQ(MapItemPreviousPaceDeviation(PaceRec({}), nullptr), "10");
}

// The age is the race year less the first four characters of the birth date, so month and day
// don't count: 2024 - 1999 = 25. It is then replaced by its band: 25 gives 23, 26 gives 28, 35
// gives 33, 40 gives 38 and 41 gives 43. The last digit is the apprentice category, 0 when blank.
// A blank birth date falls into the band of 20, but letters in either year blank the whole code.
TEST(FactorItems11to20, JockeyAge) {
    const Case cases[] = {
        {{{"JockeyBirthDate", "19990315"}, {"ApprenticeCategory", "1"}}, "0231"},  // 25
        {{{"JockeyBirthDate", "        "}, {"ApprenticeCategory", "3"}}, "0203"},
        {{{"JockeyBirthDate", "2004    "}}, "0200"},                               // 20
        {{{"JockeyBirthDate", "1998"}}, "0280"},                                   // 26
        {{{"JockeyBirthDate", "1989"}}, "0330"},                                   // 35
        {{{"JockeyBirthDate", "1984"}}, "0380"},                                   // 40
        {{{"JockeyBirthDate", "1983"}}, "0430"},                                   // 41
        {{{"JockeyBirthDate", "1919"}}, "0200"},                                   // 105 -> "05"
        {{{"JockeyBirthDate", "19A9"}}, ""},
        {{{"RaceYear", "20x4"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemJockeyAge(Rec(c.fields)), c.want) << c.want;
}

TEST(FactorItems11to20, TrainerRatingColumnsAndCap) {
    // Same columns and divisor as for jockeys, but track 49 still counts as the second column
    // here.
    const std::string stat = PersonStat("01001", {{29, "8000"}, {35, "12000"}, {41, "16000"}});
    const std::pair<std::string, std::string> tracks[] = {{"22", "12"}, {"23", "13"}, {"49", "13"}, {"51", "14"}};
    for (const auto& [track, want] : tracks)
        EXPECT_EQ(MapItemTrainerRating(Rec({{"TrackCode", track}}), stat), want) << track;

    const std::pair<std::string, std::string> values[] = {
        {"0", "10"}, {"36000", "19"}, {"40000", "110"}, {"44000", "110"}, {"999999", "110"}, {"-4000", "10"}};
    // The cap is 10 and not 9 as for jockeys, so the code can grow to three characters: 40000 /
    // 4000 = 10 gives "110". A negative value or a missing record gives "10", where the jockey
    // mapper gives "11".
    for (const auto& [value, want] : values)
        EXPECT_EQ(MapItemTrainerRating(Rec(), PersonStat("01001", {{29, value}})), want) << value;
    EXPECT_EQ(MapItemTrainerRating(Rec(), std::nullopt), "10");
}

TEST(FactorItems11to20, SireSurfaceRating) {
    struct {
        std::string den, num, track, want;
    } cases[] = {
        {"10", "0", "17", "0"},      {"0", "100", "17", "0"},   {"10", "11", "17", "0"},
        {"10", "20", "17", "25"},    {"1", "100000", "17", "46"}, {"1", "10000", "29", "40"},
        {"10", "6", "17", "-3"},     {"10", "-20", "17", "0"},
    };
    // The code comes from ten times the decimal logarithm of num / den, rounded down: 6 / 10 gives
    // -2.2 and so "-3", and 10000 / 1 gives "40". 100000 / 1 would give 50 and is held at 46. A
    // zero denominator or a numerator that is zero or negative gives "0", so no logarithm is
    // needed for them.
    for (const auto& c : cases)
        EXPECT_EQ(MapItemSireSurfaceRating(Rec({{"TrackCode", c.track}}),
                                           SireStat("1120001234", {{34, c.den}, {46, c.num}})),
                  c.want)
            << c.den << "/" << c.num;
    // Jumps read the other pair of columns.
    const std::string sire = SireStat("1120001234", {{34, "1"}, {46, "10000"}, {40, "1"}, {55, "1000"}});
    // The flat pair has the ratio 10000 and the jumps pair 1000, so "40" and "29" show which pair
    // each track used.
    EXPECT_EQ(MapItemSireSurfaceRating(Rec({{"TrackCode", "29"}}), sire), "40");
    EXPECT_EQ(MapItemSireSurfaceRating(Rec({{"TrackCode", "54"}}), sire), "29");
    EXPECT_EQ(MapItemSireSurfaceRating(Rec(), std::nullopt), "0");
}

// ---- Mapping by item number ---------------------------------------------------------------

TEST(MapFactorItem, GathersEachItemsInputsFromTheHorsesRecords) {
    // One value per file is enough, because the keys match the codes that the shared run carries
    // for its jockey, trainer, horse and sire. Each file's name and key width must fit the kind of
    // statistics it stands for, or the lookup finds nothing and the item falls to its default.
    TempDir dir;
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", PersonStat("01002", {{29, "12000"}}));
    Spit(dir / "OPTION1N/CHOKYOSEISEI.dat", PersonStat("01001", {{29, "20000"}}));
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", HorseStat("2021101234", {{10, "28000"}}));
    Spit(dir / "OPTION1N/STALLION.dat",
         SireStat("1120001234", {{64, "1000"}, {124, "8000"}, {34, "1"}, {46, "10000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = PaceTables();

    // Record 3 is abnormal, so record 4's previous valid run is record 2 (grade "G", odds 12.3,
    // item codes that predict a pace of 55.9 km/h).
    std::vector<std::string> records = {
        Rec({{"RaceMonthDay", "0106"}, {"MainPrize", "00000400"}}),
        PaceRec({{"RaceMonthDay", "0420"}, {"MainPrize", "00000600"}, {"RaceGrade", "G"}, {"VenueCode", "06"}}),
        Rec({{"RaceMonthDay", "0511"}, {"MainPrize", "00000000"}, {"AbnormalityCategory", "1"},
             {"RaceGrade", "A"}, {"WinOdds", "0000"}}),
        Rec({{"RaceMonthDay", "0601"}, {"VenueCode", "06"}}),
    };
    // Items differ in which past they use. The grade "G" in "G1D" and the odds code "20" come from
    // record 2, while the run number "003" and the prize sum 400 + 600 + 0 also take in the
    // abnormal record 3.
    ItemContext context{records, &stats, &tables};
    const std::string want[] = {"",       "2024", "61317", "G1D", "550", "29", "A0", "13",
                                "7",      "003",  "102",   "60",  "138", "29", "11060", "20",
                                "12",     "15",   "0230",  "15",  "40"};
    // The empty entry at index 0 lets the item number index the table directly. Item 14 reads
    // "11060" because 20 April to 1 June is 42 days, 6 weeks, and both runs were at venue 06.
    for (int k = 1; k <= kMappedItemCount; ++k) EXPECT_EQ(MapFactorItem(k, context), want[k]) << "item " << k;

    // Without statistics or tables the items take their defaults.
    ItemContext bare{records};
    const std::pair<int, std::string> defaults[] = {{7, "11"}, {8, "10"}, {13, "00"}, {16, "10"},
                                                    {17, "10"}, {19, "10"}, {20, "0"}};
    // These are the codes the mappers give for a missing statistics record or table, so a null
    // pointer in the context ends in the same way. Only jockeys have "11" among the person
    // ratings.
    for (const auto& [k, code] : defaults) EXPECT_EQ(MapFactorItem(k, bare), code) << "item " << k;

    // A number past the last mapped item and a context without any record are errors of the
    // caller, reported by an exception and not by a blank code.
    EXPECT_THROW(MapFactorItem(21, context), std::invalid_argument);
    EXPECT_THROW(MapFactorItem(1, ItemContext{}), std::invalid_argument);
}

// A mapper that falls back for want of a convertible input says so; a default its rule gives
// (no statistics record, a value of 0, a deviation out of range) is no failure.
TEST(MapFactorItem, OutcomesTellFallbacksFromTheRulesOwnDefaults) {
    TempDir dir;
    // The first sire has negative values in the columns of items 13 and 20, the second has zero or
    // blank ones. Both give default codes, so only the flag can tell them apart.
    Spit(dir / "OPTION1N/STALLION.dat", SireStat("1120000001", {{64, "-4000"}, {34, "10"}, {46, "-20"}}) +
                                            SireStat("1120000002", {{64, "0"}, {124, "8000"}}));
    Spit(dir / "OPTION1N/CHOKYOSEISEI.dat", PersonStat("01001", {{29, "-4000"}}));
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", HorseStat("2021101234", {{10, "28000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = PaceTables();
    auto heavy = PaceTables();
    // The weight is replaced in the slot that holds code "2023", so the sum for a run made by
    // PaceRec leaves the 16-bit range while its pace itself stays normal.
    heavy[static_cast<std::size_t>(Surface::Turf)].CategoryPaceWeight[1][1] = 1.0e6f;  // beyond 16 bits

    auto one = [](const Fields& fields) { return std::vector<std::string>{Rec(fields)}; };
    // Swaps the sire key in the shared run and keeps further overrides, so a case can choose the
    // statistics record and the track or going at once.
    auto sire = [](std::string key, Fields more = {}) {
        more.emplace_back("Sire.BreedingNumber", std::move(key));
        return std::vector<std::string>{Rec(more)};
    };
    // 22 or 21 earlier prizes of 99,999,999: the sum passes 32 bits only with 22.
    const std::vector<std::string> rich22(23, Rec({{"MainPrize", "99999999"}}));
    // Each history is one longer than its number of counted prizes, because its last record is the
    // current run and stays out of the sum.
    const std::vector<std::string> rich21(22, Rec({{"MainPrize", "99999999"}}));

    struct {
        int k;
        std::vector<std::string> records;
        const std::array<FactorTable, 3>* tables;
        std::string code;
        bool failed;
    } cases[] = {
        {5, rich22, &tables, "00", true},
        {5, rich21, &tables, "66", false},
        {5, {Rec({{"MainPrize", "00000000"}}), Rec()}, &tables, "00", false},
        {6, one({{"TrackCode", "1A"}}), &tables, "", true},
        {8, one({{"TrackCode", "1A"}}), &tables, "10", true},
        {10, one({{"BodyWeight", "000"}}), &tables, "100", false},
        {11, one({{"BodyWeight", "000"}}), &tables, "50", false},
        {12, one({{"RaceMonthDay", "0230"}}), &tables, "", true},
        {13, sire("1120000001"), &tables, "00", true},   // negative value
        {13, sire("1120000002"), &tables, "00", false},  // value 0
        {13, sire("1120009999"), &tables, "00", false},  // no such sire
        {14, {Rec({{"RaceMonthDay", "0230"}}), Rec(), Rec(), Rec()}, &tables, "", true},
        {15, {Rec({{"WinOdds", "0000"}}), Rec()}, &tables, "10", false},
        {16, sire("1120000002", {{"TrackCode", "1A"}}), &tables, "10", true},
        {16, sire("1120000002", {{"TurfGoingCode", "5"}}), &tables, "10", false},  // no such going
        {17, {PaceRec({}), Rec()}, &heavy, "10", true},                          // prediction out of range
        {17, {PaceRec({{"TrackCode", "1A"}}), Rec()}, &tables, "10", true},
        {17, {PaceRec({{"RunTime", "    "}}), Rec()}, &tables, "10", true},      // no pace speed
        {17, {PaceRec({{"RunTime", "1300"}}), Rec()}, &tables, "10", false},     // deviation out of 0..15
        {17, {PaceRec({}), Rec()}, nullptr, "10", false},
        {18, one({{"RaceYear", "20x4"}}), &tables, "", true},
        {18, one({{"JockeyBirthDate", "        "}}), &tables, "0200", false},
        {19, one({}), &tables, "10", true},  // negative value
        {19, one({{"TrainerCode", "09999"}}), &tables, "10", false},
        {20, sire("1120000001"), &tables, "0", true},   // negative ratio
        {20, sire("1120000002"), &tables, "0", false},  // denominator 0
    };
    // The pairs with equal codes are the point of the table. Item 8 gives "10" with a failure for
    // track "1A", and item 15 gives "10" without one for odds of zero. A caller that looks at the
    // code alone can't see that difference.
    for (const auto& c : cases) {
        const ItemContext context{c.records, &stats, c.tables};
        const ItemOutcome outcome = MapFactorItemOutcome1to20(c.k, context);
        EXPECT_EQ(outcome.code, c.code) << "item " << c.k << " want " << c.code;
        EXPECT_EQ(outcome.failed, c.failed) << "item " << c.k << " want " << c.code;
        // The plain mapping must return the same code as the outcome, so the two ways in can't
        // drift apart.
        EXPECT_EQ(MapFactorItem(c.k, context), c.code) << "item " << c.k;
    }
    const std::vector<std::string> plain = one({});
    EXPECT_THROW(MapFactorItemOutcome1to20(21, ItemContext{plain}), std::invalid_argument);
    // Each outcome function accepts its own range alone: 10 is a valid item, but not for the
    // function of items 11 to 20. The last line checks that an empty history is refused even when
    // the number is right.
    EXPECT_THROW(MapFactorItemOutcome11to20(10, ItemContext{plain}), std::invalid_argument);
    EXPECT_THROW(MapFactorItemOutcome11to20(11, ItemContext{}), std::invalid_argument);
}

}  // namespace
}  // namespace gf
