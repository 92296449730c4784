/*
 * Checks how expanded run records, with an optional statistics record or the factor tables, become
 * the codes of items 21 to 30, which failures items 1 to 20 report, and which speeds follow from a
 * run's times. The first tests call single mappers on a shared run whose fields are overridden
 * case by case. The later ones write statistics files to a temporary folder and go through an
 * ItemContext, whose outcome pairs the code with a failed flag. The flag separates input that
 * could not be converted from a default the rule itself gives, which the code text alone may not
 * show.
 */
#include "common/AppFolder.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorItems21to30.h"
#include "expanded/FactorTable.h"
#include "expanded/ItemOutcomes.h"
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

// A statistics record of `length` bytes with `key` and values at their offsets, each
// blank-padded to its width.
struct Value {
    std::size_t offset, width;
    std::string text;
};
// Starts from blanks with the closing CR LF in place and overwrites by position, so the record
// stays `length` bytes as long as the values end before the line break. The length must be at
// least 2, because the subtraction is unsigned. Where two values overlap, the later one in the
// list wins.
std::string Stat(std::size_t length, std::string_view key, const std::vector<Value>& values) {
    std::string r(length - 2, ' ');
    r += "\r\n";
    r.replace(0, key.size(), key);
    for (const Value& v : values) {
        std::string text = v.text;
        // Resizing cuts as well as pads: "48000" in a six-byte column gains one blank, and a text
        // longer than its column loses its tail instead of shifting the columns behind it.
        text.resize(v.width, ' ');
        r.replace(v.offset, v.width, text);
    }
    return r;
}
// The key has to equal the sire number in the shared run, because item 23 finds the record by it
// once it is written to a file; with another key the item would take its default "10".
std::string SireStat(const std::vector<Value>& values) { return Stat(kBreedingStatLength, "1120001234", values); }
std::string HorseStat(const std::vector<Value>& values) { return Stat(kHorseStatLength, "2021101234", values); }

struct Case {
    Fields fields;
    std::string want;
};

// The rows pin the places where the rules switch. Track 24 still has the leading "05" in item 21,
// while 25 leaves only the grade. Over jumps the distance is raised to a class, so 2880 becomes
// 2900 and both 3000 and 3110 become 3500, whereas 3900 on track 29 stays as it is. Horse number
// 16 and field size 16 are held to 14 over jumps, and a field of 5 counts as 8 on the flat and
// over jumps alike.
TEST(FactorItems21to30, GradeRaceNumberDistanceHorseNumberSymbolMeetingDayFieldSize) {
    struct {
        // A plain function pointer lets the mappers of several items share one table, which works
        // because these mappers need nothing but the record.
        std::string (*map)(std::string_view);
        Fields fields;
        std::string want;
    } cases[] = {
        {&MapItemGradeAndRaceNumber, {}, "05E"},
        {&MapItemGradeAndRaceNumber, {{"TrackCode", "24"}}, "05E"},
        {&MapItemGradeAndRaceNumber, {{"TrackCode", "25"}}, "E"},
        {&MapItemGradeAndRaceNumber, {{"TrackCode", "54"}, {"RaceGrade", " "}}, " "},
        {&MapItemGradeAndRaceNumber, {{"TrackCode", "1A"}}, ""},
        {&MapItemDistanceClass, {}, "1600"},
        {&MapItemDistanceClass, {{"TrackCode", "29"}, {"Distance", "3900"}}, "3900"},
        {&MapItemDistanceClass, {{"TrackCode", "54"}, {"Distance", "2800"}}, "2800"},
        {&MapItemDistanceClass, {{"TrackCode", "54"}, {"Distance", "2880"}}, "2900"},
        {&MapItemDistanceClass, {{"TrackCode", "54"}, {"Distance", "3000"}}, "3500"},
        {&MapItemDistanceClass, {{"TrackCode", "54"}, {"Distance", "3110"}}, "3500"},
        {&MapItemDistanceClass, {{"TrackCode", "54"}, {"Distance", "3900"}}, "4000"},
        {&MapItemDistanceClass, {{"TrackCode", "30"}, {"Distance", "-100"}}, "4000"},
        {&MapItemDistanceClass, {{"TrackCode", "54"}, {"Distance", "    "}}, ""},
        {&MapItemHorseNumber, {{"HorseNumber", "03"}}, "031"},
        {&MapItemHorseNumber, {{"HorseNumber", "16"}, {"TrackCode", "24"}}, "161"},
        {&MapItemHorseNumber, {{"HorseNumber", "16"}, {"TrackCode", "54"}}, "14"},
        {&MapItemHorseNumber, {{"HorseNumber", "09"}, {"TrackCode", "25"}}, "09"},
        {&MapItemHorseNumber, {{"HorseNumber", "  "}, {"TrackCode", "54"}}, ""},
        {&MapItemHorseSymbol, {}, "041"},
        {&MapItemHorseSymbol, {{"HorseSymbolCode", "03"}}, "03"},
        {&MapItemMeetingDay, {{"TrackCode", "54"}}, "0308"},
        {&MapItemFieldSize, {{"RegisteredCount", "05"}}, "08"},
        {&MapItemFieldSize, {{"RegisteredCount", "16"}}, "16"},
        {&MapItemFieldSize, {{"RegisteredCount", "16"}, {"TrackCode", "29"}}, "16"},
        {&MapItemFieldSize, {{"RegisteredCount", "16"}, {"TrackCode", "54"}}, "14"},
        {&MapItemFieldSize, {{"RegisteredCount", "12"}, {"TrackCode", "30"}}, "12"},
        {&MapItemFieldSize, {{"RegisteredCount", "05"}, {"TrackCode", "54"}}, "08"},
    };
    for (const auto& c : cases) {
        // Some codes are expected in more than one row, such as "3500", so the trace may narrow a
        // failure to a few rows and not to a single one.
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.map(Rec(c.fields)), c.want);
    }
}

// The codes follow from a leading digit and the value divided by 4000: 124000 gives 31 and so
// "131" on short dirt, 132000 gives 33 and so "333" on long dirt. Some results are then collapsed,
// as with 48000 on short turf, where "112" becomes "19". Distances of 1600 and 2200 are the upper
// edges of their bands and still belong to them.
TEST(FactorItems21to30, SireDistanceRatingColumnsAndCollapse) {
    // A different value in every column names the column that was read.
    const std::string sire = SireStat({{196, 6, "48000"},   // turf <= 1600: "112" -> "19"
                                       {202, 6, "48000"},   // turf 1601..2200: "212" -> "29"
                                       {208, 6, "0"},       // turf longer: "30" -> "10"
                                       {214, 6, "124000"},  // dirt <= 1600: "131"
                                       {220, 6, "4000"},    // dirt 1601..2200: "21"
                                       {226, 6, "132000"},  // dirt longer: "333"
                                       {118, 6, "8000"}});  // jumps: "12"
    // The first row has no overrides and relies on the shared run being on turf over 1600 m.
    // Tracks 24 and 49 both lead to the dirt columns, and 54 leads to the jumps column.
    const Case cases[] = {
        {{}, "19"},
        {{{"Distance", "1800"}}, "29"},
        {{{"Distance", "2400"}}, "10"},
        {{{"TrackCode", "24"}, {"Distance", "1200"}}, "131"},
        {{{"TrackCode", "49"}, {"Distance", "2200"}}, "21"},
        {{{"TrackCode", "24"}, {"Distance", "3000"}}, "333"},
        {{{"TrackCode", "54"}, {"Distance", "3000"}}, "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemSireDistanceRating(Rec(c.fields), sire), c.want) << c.want;
    EXPECT_EQ(MapItemSireDistanceRating(Rec(), std::nullopt), "10");
    // A negative value gives the same "10" as a missing record. The two differ only in the failed
    // flag, which the failure table for item 23 checks further down.
    EXPECT_EQ(MapItemSireDistanceRating(Rec(), SireStat({{196, 6, "-4000"}})), "10");
}

// The sign takes part in the match: "+000" gives "0007" and "-000" gives "0001", but "0000"
// without a sign ends at "0099". From "+000" to "+050" the code is the number plus 7, so "+028"
// gives 35 and "+050" gives 57, and "+051" is past the end. Arrival order 02 breaks this pattern
// at "+000" and gives "+H  ". Negative differences are grouped, with "-003" and "-004" sharing
// "0004".
TEST(FactorItems21to30, PreviousTimeDifferenceInTableOrder) {
    const Case cases[] = {
        {{{"TimeDifference", "0000"}}, "0099"}, {{{"TimeDifference", "    "}}, "0099"},
        {{{"TimeDifference", "+999"}}, "0099"}, {{{"TimeDifference", "9999"}}, "0099"},
        {{{"TimeDifference", "-000"}}, "0001"}, {{{"TimeDifference", "-001"}}, "0002"},
        {{{"TimeDifference", "-002"}}, "0003"}, {{{"TimeDifference", "-003"}}, "0004"},
        {{{"TimeDifference", "-004"}}, "0004"}, {{{"TimeDifference", "-007"}}, "0005"},
        {{{"TimeDifference", "-010"}}, "0006"}, {{{"TimeDifference", "-998"}}, "0006"},
        {{{"TimeDifference", "-999"}}, "0099"}, {{{"TimeDifference", "+000"}}, "0007"},
        {{{"TimeDifference", "+000"}, {"ArrivalOrder", "02"}}, "+H  "},
        {{{"TimeDifference", "+001"}}, "0008"}, {{{"TimeDifference", "+028"}}, "0035"},
        {{{"TimeDifference", "+029"}}, "0036"}, {{{"TimeDifference", "+030"}}, "0037"},
        {{{"TimeDifference", "+050"}}, "0057"}, {{{"TimeDifference", "+051"}}, "0099"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemPreviousTimeDifference(Rec(c.fields)), c.want) << c.want;
    // Having no previous run is treated like a difference that matches no entry.
    EXPECT_EQ(MapItemPreviousTimeDifference(std::nullopt), "0099");
}

// Surface tables where the previous run's item 1 code "2023" and item 4 code "550" carry
// closing weights.
std::array<FactorTable, 3> ClosingTables() {
    std::array<FactorTable, 3> tables;
    auto add = [&](Surface s, int k, std::string code, float closing) {
        FactorTable& t = tables[static_cast<std::size_t>(s)];
        // The count is set before the entry is filled, since valid entries run from 1 to the
        // count; entry 0 stands for a code that was not found.
        t.SetCategoryCount(k, 1);
        // Lookups compare the full item width, trailing blanks included, so an unpadded code would
        // not be found.
        code.resize(ItemCodeWidths[k], ' ');
        t.CategoryCode[k][1] = code;
        t.CategoryClosingWeight[k][1] = closing;
        t.CategoryPaceWeight[k][1] = 99.0f;  // never read by item 29
    };
    // Turf predicts 52.0 + 5.9 = 57.9, of which the deviation uses 57. Dirt and jumps have no
    // entry for item 4, so they predict 60 and 50 from item 1 alone.
    add(Surface::Turf, 1, "2023", 52.0f);
    add(Surface::Turf, 4, "550", 5.9f);
    add(Surface::Dirt, 1, "2023", 60.0f);
    add(Surface::Jumps, 1, "2023", 50.0f);
    return tables;
}

std::string ClosingRec(const Fields& fields) {
    std::string r = Rec(fields);
    // The prediction depends on these two codes. Without them it is 0, and the deviation of 62 - 0
    // + 10 = 72 is out of range, which yields "10".
    SetItemCode(r, 1, "2023");
    SetItemCode(r, 4, "550");
    return r;
}

// The deviation is the speed in whole km/h, minus the whole part of the prediction, plus 10. Over
// jumps the time field covers 200 m instead of 600 m, so 13.0 s is 55.4 km/h and the result is 55
// - 50 + 10 = 15.
TEST(FactorItems21to30, PreviousClosingDeviation) {
    const auto tables = ClosingTables();
    // Flat, 34.5 s over the last 600 m: closing 62.6 km/h.
    const Case cases[] = {
        {{}, "15"},                       // 62 - Int(57.9) + 10
        {{{"TrackCode", "23"}}, "12"},    // 62 - 60 + 10
        {{{"TrackCode", "25"}}, "10"},    // the sum goes to jumps, the item reads dirt: pred 0
        {{{"TrackCode", "54"}, {"Last3FTime", "130"}}, "15"},  // 200 m in 13.0 s: 55.4 km/h
        {{{"Last3FTime", "300"}}, "10"},  // 72 km/h: 24 is out of range
        {{{"Last3FTime", "   "}}, "10"},  // no closing time
        {{{"TrackCode", "1A"}}, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemPreviousClosingDeviation(ClosingRec(c.fields), &tables), c.want) << c.want;
    EXPECT_EQ(MapItemPreviousClosingDeviation(Rec(), &tables), "10");  // codes never written: pred 0
    EXPECT_EQ(MapItemPreviousClosingDeviation(std::nullopt, &tables), "10");
    EXPECT_EQ(MapItemPreviousClosingDeviation(ClosingRec({}), nullptr), "10");
}

TEST(FactorItems21to30, HorseStatisticsWithTheRecordNumberForOne) {
    auto horse = [](std::string den, std::string num) {  // flat columns
        return HorseStat({{22, 6, den}, {34, 9, num}});
    };
    // Both column pairs hold the ratio 1, so the rows using this record test the record number
    // rule and not the choice of columns. The rows that fill only offsets 28 and 43 test that
    // choice, because the flat columns are blank there.
    const std::string jumps = HorseStat({{22, 6, "9"}, {34, 9, "9"}, {28, 6, "5"}, {43, 9, "5"}});
    struct {
        std::string track;
        std::size_t k;
        std::optional<std::string> stat;
        std::string want;
    } cases[] = {
        {"17", 3, horse("5", "5"), "3"},      // r = 1: "00" becomes the record number
        {"17", 25, horse("5", "5"), "19"},
        {"17", 3, horse("0", "5"), "3"},      // den 0
        {"17", 12, horse("5", "0"), "12"},    // r = 0
        {"17", 3, horse("10", "32"), "05"},   // LogScale(3.2) = 5
        {"17", 3, horse("10", "8"), "99"},    // LogScale(0.8) = -1
        {"49", 3, horse("10", "5"), "96"},    // LogScale(0.5) = -4
        {"54", 3, jumps, "3"},
        {"54", 25, jumps, "19"},
        {"54", 1, jumps, "19"},               // below 3 over jumps
        {"54", 2, jumps, "19"},
        {"54", 3, HorseStat({{28, 6, "10"}, {43, 9, "13"}}), "19"},  // "01"
        {"54", 3, HorseStat({{28, 6, "10"}, {43, 9, "5"}}), "53"},   // "96"
        {"54", 3, HorseStat({{28, 6, "10"}, {43, 9, "32"}}), "05"},
        {"17", 3, std::nullopt, "10"},
        {"54", 3, std::nullopt, "10"},
        {"17", 3, horse("10", "-5"), "10"},   // a negative ratio
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemHorseStatistics(Rec({{"TrackCode", c.track}}), c.k, c.stat), c.want)
            << c.track << " k=" << c.k << " want " << c.want;
}

// Items by number read the statistics files named by the record and report their failures.
TEST(FactorItems21to30, ByNumberWithStatisticsFilesAndFailures) {
    TempDir dir;
    // One sire record serves both outcomes: the shared run over 1600 m reads 48000 at offset 196,
    // and the same run at 1800 m reads -4000 at offset 202 and fails.
    Spit(dir / "OPTION1N/STALLION.dat", SireStat({{202, 6, "-4000"}, {196, 6, "48000"}}));
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", HorseStat({{22, 6, "5"}, {34, 9, "5"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = ClosingTables();

    // The last record is the current run and the one before it is its previous run. Item 26 turns
    // the -003 of the first record into "0004", and item 29 uses the first record's codes and
    // time. Item 30 gives "2" because the ratio 5/5 is 1 and the current run is record 2.
    const std::vector<std::string> two = {ClosingRec({{"TimeDifference", "-003"}}), Rec()};
    // The context is built over existing records and the addresses of the statistics and tables,
    // so all of these have to outlive it.
    const ItemContext context{two, &stats, &tables};
    const std::pair<int, std::string> codes[] = {{21, "05E"}, {22, "1600"}, {23, "19"}, {24, "071"}, {25, "041"},
                                                 {26, "0004"}, {27, "0308"}, {28, "16"}, {29, "15"}, {30, "2"}};
    for (const auto& [k, want] : codes) {
        const ItemOutcome outcome = MapFactorItemOutcome21to30(k, context);
        EXPECT_EQ(outcome.code, want) << k;
        EXPECT_FALSE(outcome.failed) << k;
        EXPECT_EQ(MapFactorItems21to30(k, context), want) << k;
    }
    EXPECT_THROW(MapFactorItems21to30(20, context), std::invalid_argument);
    EXPECT_THROW(MapFactorItems21to30(31, context), std::invalid_argument);
    // A valid item number is not enough, because without records there is no current run to map.
    EXPECT_THROW(MapFactorItems21to30(21, ItemContext{}), std::invalid_argument);

    // Inputs a rule cannot convert: the default code, marked as failed.
    struct {
        int k;
        std::vector<std::string> records;
        std::string code;
    } failures[] = {
        {21, {Rec({{"TrackCode", "1A"}})}, ""},
        {22, {Rec({{"TrackCode", "54"}, {"Distance", "29x0"}})}, ""},
        {23, {Rec({{"Distance", "1800"}})}, "10"},                                  // negative value
        {24, {Rec({{"TrackCode", "54"}, {"HorseNumber", "  "}})}, ""},
        {29, {ClosingRec({{"Last3FTime", "   "}}), Rec()}, "10"},                   // no closing time on P
        {30, {Rec({{"TrackCode", "2X"}})}, "10"},
    };
    // Both parts are checked because the code alone proves little: "10" for items 23 and 30 is
    // also what a run without a statistics record gets.
    for (const auto& f : failures) {
        const ItemOutcome outcome = MapFactorItemOutcome21to30(f.k, ItemContext{f.records, &stats, &tables});
        EXPECT_EQ(outcome.code, f.code) << f.k;
        EXPECT_TRUE(outcome.failed) << f.k;
    }
}

// Items 1 to 20 through the outcome layer: the cases in which their mappers fall back.
TEST(FactorItemOutcomes, ItemsOneToTwentyReportTheirFallbacks) {
    TempDir dir;
    // This negative value sits in the column that item 7 reads for the shared run's jockey, which
    // is why an unchanged run is enough to make that item fail.
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", Stat(kPersonStatLength, "01002", {{29, 6, "-4000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = ClosingTables();

    // A plain horse of three runs fails nowhere.
    const std::vector<std::string> plain = {Rec({{"RaceMonthDay", "0401"}}), Rec({{"RaceMonthDay", "0501"}}),
                                            Rec({{"JockeyCode", "09999"}})};
    // Jockey 09999 has no record, so item 7 takes its default and does not reach the negative
    // value. The other statistics files do not exist in this folder, and that counts as no failure
    // either.
    for (int k = 1; k <= 30; ++k)
        EXPECT_FALSE(MapFactorItemOutcome(k, ItemContext{plain, &stats, &tables}).failed) << k;

    struct {
        int k;
        // The current run comes last, so items 5, 14, 15 and 17 have their bad field in the record
        // before it, while the rows with one record test the current run.
        std::vector<std::string> records;
    } failures[] = {
        {2, {Rec({{"WeekdayCode", " "}})}},
        {5, {Rec({{"MainPrize", "        "}}), Rec()}},
        {5, {Rec({{"MainPrize", "-0000050"}}), Rec()}},  // no logarithm of a negative sum
        {7, {Rec()}},  // negative jockey value
        {10, {Rec({{"BodyWeight", "48x"}})}},
        {11, {Rec({{"BodyWeight", "48x"}})}},
        {12, {Rec({{"BirthDate", "        "}})}},
        {14, {Rec({{"RaceMonthDay", "0230"}}), Rec()}},
        {15, {Rec({{"WinOdds", "00 0"}}), Rec()}},
        {17, {Rec({{"Last3FTime", "   "}}), Rec()}},
        {18, {Rec({{"JockeyBirthDate", "19A9"}})}},
        {21, {Rec({{"TrackCode", "1A"}})}},
    };
    for (const auto& f : failures)
        EXPECT_TRUE(MapFactorItemOutcome(f.k, ItemContext{f.records, &stats, &tables}).failed) << f.k;
    EXPECT_THROW(MapFactorItemOutcome(0, ItemContext{plain, &stats, &tables}), std::invalid_argument);
}

// The texts are the closing, pace and whole-race speeds in km/h, with five decimals and no point.
// The shared run takes 94.5 s for 1600 m and 34.5 s for the last 600 m. So closing is 600 / 34.5 *
// 3.6 = 62.60869, pace is 1000 m in 60.0 s or 60.00000, and the whole race is 60.95238.
TEST(FactorItemOutcomes, ActualSpeedsAndTheirFailures) {
    struct {
        Fields fields;
        std::array<std::string, 3> texts;
        // A blank text and a failure are separate results: a blank closing time leaves closing and
        // pace blank without failing, while "3A5" leaves the same blanks and marks both as failed.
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
        const ActualSpeeds speeds = ComputeActualSpeeds(Rec(c.fields));
        EXPECT_EQ(speeds.texts, c.texts) << c.texts[0] << c.texts[1] << c.texts[2];
        EXPECT_EQ(speeds.failed, c.failed) << c.texts[0] << c.texts[1] << c.texts[2];
    }
}

}  // namespace
}  // namespace gf
