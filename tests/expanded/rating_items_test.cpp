/*
 * Checks the codes made from the statistics of jockeys, trainers, horses and sires, plus the
 * jockey's age. PersonStat, HorseStat and SireStat build a statistics record from pairs of column
 * and value, and Rec supplies the run whose track code, distance or going selects the column.
 * Columns often hold different values, so the code reveals which one was read. A missing
 * statistics record is passed as std::nullopt and has its own expected code, which can differ from
 * that of a blank value.
 */
#include "expanded/FactorItems.h"
#include "expanded/FactorItemsFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gf {
namespace {

using test::Case;
using test::HorseStat;
using test::PersonStat;
using test::Rec;
using test::SireStat;

// The code is a 1 followed by the value divided by 4000, so 8000 gives "12" and shows that column
// 29 was read. Tracks up to 22 read column 29, 23 and 29 read column 35, and 30 and 51 read column
// 41.
TEST(RatingItems, JockeyRatingColumnsAndCap) {
    const std::string stat = PersonStat("01002", {{29, "8000"}, {35, "12000"}, {41, "16000"}});
    const std::pair<std::string, std::string> tracks[] = {
        {"00", "12"}, {"22", "12"}, {"23", "13"}, {"29", "13"}, {"51", "14"}, {"30", "14"}};
    for (const auto& [track, want] : tracks)
        EXPECT_EQ(MapItemJockeyRating(Rec({{"TrackCode", track}}), stat).code, want) << track;

    // The quotient is cut to a whole number and capped at 9: 39999 gives 9, and 40000 would give
    // 10 but stays at 9. Negative values count as 1, whereas a blank value counts as 0.
    const std::pair<std::string, std::string> values[] = {
        {"0", "10"}, {"39999", "19"}, {"40000", "19"}, {"999999", "19"}, {"  4000", "11"},
        {"-4000", "11"}, {"-1", "11"}, {"", "10"}};
    for (const auto& [value, want] : values)
        EXPECT_EQ(MapItemJockeyRating(Rec(), PersonStat("01002", {{29, value}})).code, want) << value;
    // A jockey without statistics gets the code of a negative value, not that of a blank one.
    EXPECT_EQ(MapItemJockeyRating(Rec(), std::nullopt).code, "11");
}

// The quotient by 4000 is the whole code: 44000 gives "11" and 999999 gives "249". A value of -1
// gives "-1", where a division cut toward zero would give 0. A horse without statistics shares the
// code "10" with a horse rated 40000.
TEST(RatingItems, HorseRatingHasNoPrefixAndNoCap) {
    const std::string stat = HorseStat("2021101234", {{10, "44000"}, {106, "8000"}});
    EXPECT_EQ(MapItemHorseRating(Rec({{"TrackCode", "49"}}), stat).code, "11");
    EXPECT_EQ(MapItemHorseRating(Rec({{"TrackCode", "51"}}), stat).code, "2");
    // The track code read as a number: "5 " is track 5, a flat race.
    EXPECT_EQ(MapItemHorseRating(Rec({{"TrackCode", "5 "}}), stat).code, "11");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "40000"}})).code, "10");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "999999"}})).code, "249");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "0"}})).code, "0");
    EXPECT_EQ(MapItemHorseRating(Rec(), HorseStat("2021101234", {{10, "-1"}})).code, "-1");
    EXPECT_EQ(MapItemHorseRating(Rec(), std::nullopt).code, "10");
}

// The codes follow ten times the base-10 logarithm, cut to a whole number: 999999999 gives 89. For
// 1000 the expected code is 29, not 30, so replacing the logarithm with a more exact one would
// change stored codes. A value of 1 gives "0", which stays distinct from the "00" of zero, blank,
// negative and missing values.
TEST(RatingItems, SireRating) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "00"}, {"", "00"}, {"1", "0"}, {"10", "10"}, {"1000", "29"}, {"999999999", "89"}, {"-5", "00"}};
    for (const auto& [value, want] : cases)
        EXPECT_EQ(MapItemSireRating(SireStat("1120001234", {{64, value}})).code, want) << value;
    EXPECT_EQ(MapItemSireRating(std::nullopt).code, "00");
}

TEST(RatingItems, SireGoingRating) {
    test::StatValues values;
    // Turf 124..142, dirt 148..166, jumps 172..190: value = 4000 x (its index from 1).
    for (std::size_t i = 0; i < 12; ++i) values.push_back({124 + 6 * i, std::to_string(4000 * (i + 1))});
    const std::string sire = SireStat("1120001234", values);
    // The code is the going followed by the value divided by 4000, which here is the column's
    // index. Dirt going 3 reads the seventh column and gives "37"; jumps going 4 reads the twelfth
    // and gives "412". Going 0 counts as 1, and jumps use the turf going even when a dirt going is
    // present. An unknown going gives "10".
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
    for (const auto& c : cases) EXPECT_EQ(MapItemSireGoingRating(Rec(c.fields), sire).code, c.want) << c.want;
    EXPECT_EQ(MapItemSireGoingRating(Rec(), std::nullopt).code, "10");
}

// Age is race year minus birth year, here 2024 - 1999 = 25. Ages above 20 go to the middle of a
// five-year band, so 25 becomes 23, 26 becomes 28 and 41 becomes 43. The apprentice category is
// the last digit. A blank birth date counts as 20, and a year that is not a number empties the
// code.
TEST(RatingItems, JockeyAge) {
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
    for (const auto& c : cases) EXPECT_EQ(MapItemJockeyAge(Rec(c.fields)).code, c.want) << c.want;
}

TEST(RatingItems, TrainerRatingColumnsAndCap) {
    const std::string stat = PersonStat("01001", {{29, "8000"}, {35, "12000"}, {41, "16000"}});
    const std::pair<std::string, std::string> tracks[] = {{"22", "12"}, {"23", "13"}, {"49", "13"}, {"51", "14"}};
    for (const auto& [track, want] : tracks)
        EXPECT_EQ(MapItemTrainerRating(Rec({{"TrackCode", track}}), stat).code, want) << track;

    // The cap is 10 here, one higher than for jockeys, so 40000 gives "110". Negative values and
    // missing statistics both count as 0, unlike the jockey's rule.
    const std::pair<std::string, std::string> values[] = {
        {"0", "10"}, {"36000", "19"}, {"40000", "110"}, {"44000", "110"}, {"999999", "110"}, {"-4000", "10"}};
    for (const auto& [value, want] : values)
        EXPECT_EQ(MapItemTrainerRating(Rec(), PersonStat("01001", {{29, value}})).code, want) << value;
    EXPECT_EQ(MapItemTrainerRating(Rec(), std::nullopt).code, "10");
}

TEST(RatingItems, SireSurfaceRating) {
    struct {
        std::string den, num, track, want;
    } cases[] = {
        {"10", "0", "17", "0"},      {"0", "100", "17", "0"},   {"10", "11", "17", "0"},
        {"10", "20", "17", "25"},    {"1", "100000", "17", "46"}, {"1", "10000", "29", "40"},
        {"10", "6", "17", "-3"},     {"10", "-20", "17", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemSireSurfaceRating(Rec({{"TrackCode", c.track}}),
                                           SireStat("1120001234", {{34, c.den}, {46, c.num}}))
                      .code,
                  c.want)
            << c.den << "/" << c.num;
    // Jumps read the other pair of columns.
    const std::string sire = SireStat("1120001234", {{34, "1"}, {46, "10000"}, {40, "1"}, {55, "1000"}});
    EXPECT_EQ(MapItemSireSurfaceRating(Rec({{"TrackCode", "29"}}), sire).code, "40");
    EXPECT_EQ(MapItemSireSurfaceRating(Rec({{"TrackCode", "54"}}), sire).code, "29");
    EXPECT_EQ(MapItemSireSurfaceRating(Rec(), std::nullopt).code, "0");
}

TEST(RatingItems, SireDistanceRatingColumnsAndCollapse) {
    // A different value in every column names the column that was read.
    const std::string sire = SireStat("1120001234", {{196, "48000"},   // turf <= 1600: "112" -> "19"
                                                     {202, "48000"},   // turf 1601..2200: "212" -> "29"
                                                     {208, "0"},       // turf longer: "30" -> "10"
                                                     {214, "124000"},  // dirt <= 1600: "131"
                                                     {220, "4000"},    // dirt 1601..2200: "21"
                                                     {226, "132000"},  // dirt longer: "333"
                                                     {118, "8000"}});  // jumps: "12"
    // The code is a distance digit followed by the value divided by 4000. On turf at 1600, 48000
    // makes "112", which collapses to "19", while dirt's "131" and "333" stay whole. The 2200 row
    // pins that distance to the middle band.
    const Case cases[] = {
        {{}, "19"},
        {{{"Distance", "1800"}}, "29"},
        {{{"Distance", "2400"}}, "10"},
        {{{"TrackCode", "24"}, {"Distance", "1200"}}, "131"},
        {{{"TrackCode", "49"}, {"Distance", "2200"}}, "21"},
        {{{"TrackCode", "24"}, {"Distance", "3000"}}, "333"},
        {{{"TrackCode", "54"}, {"Distance", "3000"}}, "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemSireDistanceRating(Rec(c.fields), sire).code, c.want) << c.want;
    EXPECT_EQ(MapItemSireDistanceRating(Rec(), std::nullopt).code, "10");
    EXPECT_EQ(MapItemSireDistanceRating(Rec(), SireStat("1120001234", {{196, "-4000"}})).code, "10");
}

TEST(RatingItems, HorseStatisticsWithTheRecordNumberForOne) {
    auto horse = [](std::string den, std::string num) {  // flat columns
        return HorseStat("2021101234", {{22, den}, {34, num}});
    };
    const std::string jumps = HorseStat("2021101234", {{22, "9"}, {34, "9"}, {28, "5"}, {43, "5"}});
    // The ratio's scale is written as two digits, negatives counting down from 100: -1 is "99" and
    // -4 is "96". A zero column or a scale of 0 gives the record number k instead, with 25 turned
    // into "19". Over jumps, k below 3 also gives "19", and the texts "01" and "96" are replaced
    // by "19" and "53". Missing statistics and negative ratios give "10", whatever the record
    // number.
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
        {"54", 3, HorseStat("2021101234", {{28, "10"}, {43, "13"}}), "19"},  // "01"
        {"54", 3, HorseStat("2021101234", {{28, "10"}, {43, "5"}}), "53"},   // "96"
        {"54", 3, HorseStat("2021101234", {{28, "10"}, {43, "32"}}), "05"},
        {"17", 3, std::nullopt, "10"},
        {"54", 3, std::nullopt, "10"},
        {"17", 3, horse("10", "-5"), "10"},   // a negative ratio
        {"5 ", 1, horse("5", "5"), "1"},    // "5 " read as track 5: flat columns, no jumps bounds
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemHorseStatistics(Rec({{"TrackCode", c.track}}), c.k, c.stat).code, c.want)
            << c.track << " k=" << c.k << " want " << c.want;
}

}  // namespace
}  // namespace gf
