/*
 * Runs tables of race fields through the item mappers and compares the resulting code text. A row
 * names the fields it changes, and Rec fills in the rest of a record, so an empty row tests the
 * fixture's defaults. The first two tests call a mapper directly, while the last goes through
 * MapFactorItemOutcome by item number. Most boundaries lie in the track code, so neighbouring
 * codes such as 24 and 25 appear in pairs.
 */
#include "expanded/FactorItems.h"
#include "expanded/FactorItemsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

using test::Case;
using test::Fields;
using test::Rec;

// The code starts with the venue as one character: "05" gives 5, "10" gives A and "30" gives B.
// Track codes can share an ending: 22 gives the same 91318 as 18, and 21 ends in 17. A blank
// weekday or a track code that is not a number empties the whole code.
TEST(RaceItems, CourseAndDraw) {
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
    for (const auto& c : cases) EXPECT_EQ(MapItemCourseAndDraw(Rec(c.fields)).code, c.want) << c.want;
}

// The code is the symbol's first two characters, blanks included. On tracks 23 and 24 the second
// character of N2 becomes 0, while tracks 17 and 25 keep it.
TEST(RaceItems, RaceSymbol) {
    const Case cases[] = {
        {{{"RaceConditionSymbol", "A01"}}, "A0"},
        {{{"RaceConditionSymbol", "N21"}, {"TrackCode", "23"}}, "N0"},
        {{{"RaceConditionSymbol", "N2 "}, {"TrackCode", "24"}}, "N0"},
        {{{"RaceConditionSymbol", "N21"}, {"TrackCode", "25"}}, "N2"},
        {{{"RaceConditionSymbol", "N21"}, {"TrackCode", "17"}}, "N2"},
        {{{"RaceConditionSymbol", "   "}}, "  "},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemRaceSymbol(Rec(c.fields)).code, c.want) << c.want;
}

// The items read from the record in hand alone, by number through the model.
TEST(RaceItems, YearGradeRaceNumberDistanceHorseNumberMeetingDayFieldSize) {
    // Over jumps, item 22 moves distances up to coarser steps: 2880 becomes 2900, and both 3000
    // and 3110 become 3500. Item 24 appends a digit up to track 24, drops it at 25, and caps the
    // horse number at 14 over jumps. Item 28 raises 5 runners to 08 and also caps at 14 over
    // jumps.
    struct {
        int k;
        Fields fields;
        std::string want;
    } cases[] = {
        {1, {}, "2024"},
        {21, {}, "05E"},
        {21, {{"TrackCode", "24"}}, "05E"},
        {21, {{"TrackCode", "25"}}, "E"},
        {21, {{"TrackCode", "54"}, {"RaceGrade", " "}}, " "},
        {21, {{"TrackCode", "1A"}}, ""},
        {22, {}, "1600"},
        {22, {{"TrackCode", "29"}, {"Distance", "3900"}}, "3900"},
        {22, {{"TrackCode", "54"}, {"Distance", "2800"}}, "2800"},
        {22, {{"TrackCode", "54"}, {"Distance", "2880"}}, "2900"},
        {22, {{"TrackCode", "54"}, {"Distance", "3000"}}, "3500"},
        {22, {{"TrackCode", "54"}, {"Distance", "3110"}}, "3500"},
        {22, {{"TrackCode", "54"}, {"Distance", "3900"}}, "4000"},
        {22, {{"TrackCode", "30"}, {"Distance", "-100"}}, "4000"},
        {22, {{"TrackCode", "54"}, {"Distance", "    "}}, ""},
        // The track code read as a number: "5 " is track 5, turf or dirt.
        {22, {{"TrackCode", "5 "}, {"Distance", "3900"}}, "3900"},
        {24, {{"HorseNumber", "03"}}, "031"},
        {24, {{"HorseNumber", "16"}, {"TrackCode", "24"}}, "161"},
        {24, {{"HorseNumber", "16"}, {"TrackCode", "54"}}, "14"},
        {24, {{"HorseNumber", "09"}, {"TrackCode", "25"}}, "09"},
        {24, {{"HorseNumber", "  "}, {"TrackCode", "54"}}, ""},
        {27, {{"TrackCode", "54"}}, "0308"},
        {28, {{"RegisteredCount", "05"}}, "08"},
        {28, {{"RegisteredCount", "16"}}, "16"},
        {28, {{"RegisteredCount", "16"}, {"TrackCode", "29"}}, "16"},
        {28, {{"RegisteredCount", "16"}, {"TrackCode", "54"}}, "14"},
        {28, {{"RegisteredCount", "12"}, {"TrackCode", "30"}}, "12"},
        {28, {{"RegisteredCount", "05"}, {"TrackCode", "54"}}, "08"},
        // The field size compares the track code as text, "00" included and " 5" not.
        {28, {{"RegisteredCount", "16"}, {"TrackCode", "00"}}, "16"},
        {28, {{"RegisteredCount", "16"}, {"TrackCode", " 5"}}, "14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        // One record without any statistics is enough context for these items.
        const std::vector<std::string> records = {Rec(c.fields)};
        EXPECT_EQ(MapFactorItemOutcome(c.k, ItemContext{records}).code, c.want) << "item " << c.k;
    }
}

}  // namespace
}  // namespace gf
