/*
 * Checks how the mappers turn the text fields of a race record into short factor codes. Each case
 * overrides a few fields of the default record that Rec builds, passes the record to one mapper
 * and compares the resulting text. Zero or blank weights fall back to a neutral code, whereas
 * malformed numbers and impossible dates give an empty one.
 */
#include "expanded/FactorItems.h"
#include "expanded/FactorItemsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace gf {
namespace {

using test::Case;
using test::Rec;

TEST(HorseItems, WeightCarriedAndSymbol) {
    EXPECT_EQ(MapItemWeightCarried(Rec({{"WeightCarried", "575"}})), "575");
    // The default record yields three characters, while an explicit 03 comes back as two, so
    // symbol codes have no common width.
    EXPECT_EQ(MapItemHorseSymbol(Rec()), "041");
    EXPECT_EQ(MapItemHorseSymbol(Rec({{"HorseSymbolCode", "03"}})), "03");
}

TEST(HorseItems, WeightRatio) {
    // Sexes 2 and 4 add 200 to the ratio part: 096 for sex 1 becomes 296 for sex 4. A zero or
    // blank weight gives 100 without that offset, even for sex 2.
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
    for (const auto& c : cases) EXPECT_EQ(MapItemWeightRatio(Rec(c.fields)).code, c.want) << c.want;
}

TEST(HorseItems, BodyWeight) {
    // The expected values follow weight divided by 8, truncated: 416 gives 52 and 559 gives 69.
    // 415 would give 51 but drops to 50, and 600 would give 75 but stops at 70.
    const std::pair<std::string, std::string> cases[] = {
        {"000", "50"}, {"   ", "50"}, {"415", "50"}, {"416", "52"}, {"559", "69"},
        {"567", "70"}, {"600", "70"}, {"4a0", ""}};
    for (const auto& [weight, want] : cases)
        EXPECT_EQ(MapItemBodyWeight(Rec({{"BodyWeight", weight}})).code, want) << weight;
}

TEST(HorseItems, AgeAndSex) {
    // The first digit follows the sex code, and m is the age in days divided by 30, rounded: 1757
    // / 30 = 58.6 gives 59. The lower bound depends on sex, so m = 20 ends as 27 for sexes 1 and 2
    // but 34 for sex 3.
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
    for (const auto& c : cases) EXPECT_EQ(MapItemAgeAndSex(Rec(c.fields)).code, c.want) << c.want;
}

}  // namespace
}  // namespace gf
