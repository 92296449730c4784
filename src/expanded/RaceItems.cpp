// The items of the race: its year, course and draw, condition symbol, grade and race number,
// distance class, horse number, meeting day and field size.
#include "common/Cp932.h"
#include "common/Numbers.h"
#include "common/TrackCodes.h"
#include "expanded/FactorItems.h"
#include "expanded/ItemFields.h"

namespace gf {

using namespace item_fields;

std::string MapItemRaceYear(std::string_view current) { return std::string(kRaceYear(current)); }

// Builds the code from venue, weekday and draw. Venues "01" to "09" give their last digit, "10"
// gives "A" and other text gives "B". With venue "05", weekday "1", horse "07" and track "10" the
// result is "5" + "1" + "07" + "10" = "510710".
ItemOutcome MapItemCourseAndDraw(std::string_view current) {
    const std::string_view venue = kVenueCode(current);
    std::string v = "B";
    if (venue.size() == 2 && venue[0] == '0' && venue[1] >= '1' && venue[1] <= '9')
        v = std::string(1, venue[1]);
    else if (venue == "10")
        v = "A";

    const std::string_view weekday = kWeekdayCode(current);
    auto day = ToWhole16(weekday);
    auto t = TrackNumber(current);
    if (!day || !t) return ItemFailure(std::string(kBlankItemCode));
    // Weekday values other than 1 and 2 fold into "2"; for 1 and 2 the field's own text is kept.
    const std::string w = (*day == 1 || *day == 2) ? std::string(weekday) : "2";

    const std::string track(kTrackCode(current));
    const std::string bracket(kBracketNumber(current));
    switch (*t) {
        case 10: return v + w + std::string(kHorseNumber(current)) + track;
        case 11: case 12: case 17: case 18: return v + w + bracket + track;
        case 21: return v + w + bracket + "17";
        case 22: return v + w + bracket + "18";
        default:
            if (kDirtCourses.HasNumber(*t)) return v + w + bracket;
            // Here the track stands before the weekday and no draw is included, unlike the cases
            // above.
            return v + track + w;
    }
}

ItemOutcome MapItemRaceSymbol(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(std::string(kBlankItemCode));
    std::string code(Cp932Left(kRaceConditionSymbol(current), 2));
    if (kPlainDirtCourses.HasNumber(*t) && code == "N2") code = "N0";
    return code;
}

ItemOutcome MapItemGradeAndRaceNumber(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(std::string(kBlankItemCode));
    // The race number leads only for these tracks, so the code is longer there than the bare grade
    // returned below.
    if (kTurfOrPlainDirtRaces.HasNumber(*t)) return std::string(kRaceNumber(current)) + std::string(kRaceGrade(current));
    return std::string(kRaceGrade(current));
}

// Turf and dirt keep the distance text unconverted, so a malformed distance fails only on the
// other tracks. Those get a class: 2850 gives "2900", 3200 gives "3500", and a number outside the
// three bands gives "4000".
ItemOutcome MapItemDistanceClass(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(std::string(kBlankItemCode));
    const std::string_view distance = kDistance(current);
    if (kTurfOrDirtRaces.HasNumber(*t)) return std::string(distance);
    auto metres = ToWhole16(distance);
    if (!metres) return ItemFailure(std::string(kBlankItemCode));
    if (Between(*metres, 0, 2800)) return "2800";
    if (Between(*metres, 2801, 2999)) return "2900";
    if (Between(*metres, 3000, 3500)) return "3500";
    return "4000";
}

ItemOutcome MapItemHorseNumber(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(std::string(kBlankItemCode));
    const std::string_view horse = kHorseNumber(current);
    // The added "1" keeps these codes apart from the plain numbers used below: "07" becomes "071"
    // here, while elsewhere it stays "07" and "16" is capped to "14".
    if (kTurfOrPlainDirtRaces.HasNumber(*t)) return std::string(horse) + "1";
    auto h = ToWhole16(horse);
    if (!h) return ItemFailure(std::string(kBlankItemCode));
    return Between(*h, 0, 14) ? std::string(horse) : "14";
}

std::string MapItemMeetingDay(std::string_view current) {
    return std::string(kMeetingNumber(current)) + std::string(kDayNumber(current));
}

std::string MapItemFieldSize(std::string_view current) {
    const std::string_view count = kRegisteredCount(current);
    // Counts are compared as text, so nothing can fail to convert. A blank count sorts below "00"
    // and falls through to the later tests.
    if (count >= "00" && count <= "08") return "08";
    if (kTurfOrDirtRaces.HasText(kTrackCode(current))) return std::string(count);
    if (count >= "09" && count <= "14") return std::string(count);
    return "14";
}

}  // namespace gf
