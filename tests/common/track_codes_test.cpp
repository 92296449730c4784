// The track-code bands: their ends, and how the text and the number forms read a code with a
// blank, a negative code and the codes between the bands.
#include "common/TrackCodes.h"

#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace gf {
namespace {

TEST(TrackCodes, EveryBandTakesItsEndsInBothForms) {
    // One mark per code, in this order: x in the band, . not.
    const char* codes[] = {"5 ", " 5", "00", "01", "09", "10", "22", "23", "24",
                           "25", "29", "30", "49", "50", "51", "59", "60", "-1"};
    const struct {
        const char* name;
        const TrackBand& band;
        const char* text;
        const char* number;
    } cases[] = {
        {"turf courses", kTurfCourses,                     ".....xx...........", ".....xx..........."},
        {"dirt courses", kDirtCourses,                     ".......xxxx.......", ".......xxxx......."},
        {"jumps races", kJumpsRaces,                       ".............xxx..", ".............xxx.."},
        {"jumps courses", kJumpsCourses,                   "..............xx..", "..............xx.."},
        {"turf and dirt courses", kTurfAndDirtCourses,     "...xxxxxxxx.......", "xx.xxxxxxxx......."},
        {"plain dirt courses", kPlainDirtCourses,          ".......xx.........", ".......xx........."},
        {"flat races", kFlatRaces,                         "..xxxxxxxxxxx.....", "xxxxxxxxxxxxx....."},
        {"turf races", kTurfRaces,                         "..xxxxx...........", "xxxxxxx..........."},
        {"dirt races", kDirtRaces,                         ".......xxxxxx.....", ".......xxxxxx....."},
        {"turf or dirt races", kTurfOrDirtRaces,           "..xxxxxxxxx.......", "xxxxxxxxxxx......."},
        {"turf or plain dirt races", kTurfOrPlainDirtRaces, "..xxxxxxx.........", "xxxxxxxxx........."},
        // "5 " sorts between "49" and "50" as text.
        {"coded tracks", kCodedTracks,                     "x....xxxxxxxxxxx..", ".....xxxxxxxxxxx.."},
        {"jumps or unused codes", kJumpsOrUnusedCodes,     "x..........xxxxx..", "...........xxxxx.."},
    };
    for (const auto& c : cases) {
        std::string text, number;
        for (const char* code : codes) {
            text += c.band.HasText(code) ? 'x' : '.';
            number += c.band.HasNumber(*ToWhole(code)) ? 'x' : '.';
        }
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

}  // namespace
}  // namespace gf
