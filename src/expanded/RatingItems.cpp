// The items of the people and the pedigree: the jockey's and trainer's ratings and the jockey's
// age, the sire's ratings and the horse's own statistics, from the shipped statistics files.
#include "common/Numbers.h"
#include "expanded/FactorItems.h"
#include "expanded/ItemFields.h"
#include "expanded/ItemForms.h"

namespace gf {

using namespace item_fields;

// A jockey without a record gets the fallback as an ordinary result, while an unreadable track or
// rating returns it through ItemFailure. The offsets 29, 35 and 41 are three neighbouring
// six-character values of the person record.
ItemOutcome MapItemJockeyRating(std::string_view current, std::optional<std::string_view> jockey) {
    const std::string fallback = "11";
    if (!jockey) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // The dirt column only for the dirt courses, unlike the trainer's (ColumnSurface).
    const std::size_t column = kTurfRaces.HasNumber(*t) ? 29 : kDirtCourses.HasNumber(*t) ? 35 : 41;
    const std::string code = "1" + Rating(StatValue(*jockey, column, 6));
    auto n = ToWhole16(code);
    if (!n) return ItemFailure(fallback);  // a negative value gives "1-1" and the like
    // The leading "1" is part of the number tested, so "17" stays and "125" becomes "19".
    return Between(*n, 0, 19) ? code : "19";
}

ItemOutcome MapItemHorseRating(std::string_view current, std::optional<std::string_view> horse) {
    const std::string fallback = "10";
    if (!horse) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // Both offsets fall on value starts of the horse record: 10 is the first of Values, and 106 is
    // the seventh of ValuesTail (70 + 6 * 6). No class digit is put in front, unlike the jockey's
    // and trainer's codes.
    return Rating(StatValue(*horse, kFlatRaces.HasNumber(*t) ? 10 : 106, 6));
}

ItemOutcome MapItemSireRating(std::optional<std::string_view> sire) {
    const std::string fallback = "00";
    if (!sire) return fallback;
    const double v = StatValue(*sire, 64, 9);
    // Zero is answered before LogScale is called, so a sire without a value is an ordinary "00"
    // and not a failure.
    if (v == 0.0) return fallback;
    auto n = LogScale(v);
    if (!n) return ItemFailure(fallback);  // a negative value
    return DecimalText(*n);
}

ItemOutcome MapItemSireGoingRating(std::string_view current, std::optional<std::string_view> sire) {
    const std::string fallback = "10";
    if (!sire) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);

    // Four going columns per surface; jumps read the turf going.
    const Surface surface = ColumnSurface(*t);
    const std::string_view going = surface == Surface::Dirt ? kDirtGoingCode(current) : kTurfGoingCode(current);
    // Four columns of six characters make 24 per surface. For surface value 1 the base is 148, and
    // going "3" then reads offset 148 + 6 * 2 = 160 with class "3".
    const std::size_t base = 124 + 24 * static_cast<std::size_t>(surface);
    std::size_t column;
    std::string goingClass;
    // Goings "0" and "1" share the first column and class "1". A going outside "0" to "4", blanks
    // included, gives the fallback without a failure.
    if (going == "0" || going == "1") {
        column = base;
        goingClass = "1";
    } else if (going == "2" || going == "3" || going == "4") {
        column = base + 6 * static_cast<std::size_t>(going[0] - '1');
        goingClass = std::string(going);
    } else {
        return fallback;
    }
    return goingClass + Rating(StatValue(*sire, column, 6));
}

// Sorts the jockey into an age class and appends the apprentice category. A blank birth year
// leaves the age at "00", which lands in class "20" with the youngest.
ItemOutcome MapItemJockeyAge(std::string_view current) {
    const std::string_view birthYear = Slice(kJockeyBirthDate(current), 0, 4);
    std::string age = "00";
    if (birthYear != "    ") {
        auto year = ToWhole16(kRaceYear(current));
        auto born = ToWhole16(birthYear);
        if (!year || !born) return ItemFailure(std::string(kBlankItemCode));
        // Adding 100 keeps a leading zero for small ages once the last two digits are cut out.
        // Race year 2005 and birth year 1975 give 130, then "30", which is class "28".
        age = RightCut(DecimalText(static_cast<long long>(*year) + 100 - *born), 0, 2);
    }
    // Classes by text ranges, as the age text stands.
    std::string_view cls = "43";
    if (age >= "00" && age <= "20")
        cls = "20";
    else if (age >= "21" && age <= "25")
        cls = "23";
    else if (age >= "26" && age <= "30")
        cls = "28";
    else if (age >= "31" && age <= "35")
        cls = "33";
    else if (age >= "36" && age <= "40")
        cls = "38";
    return "0" + std::string(cls) + std::string(kApprenticeCategory(current));
}

ItemOutcome MapItemTrainerRating(std::string_view current, std::optional<std::string_view> trainer) {
    const std::string fallback = "10";
    if (!trainer) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // Steps through the offsets 29, 35 and 41 by surface value, so the order of the Surface
    // enumerators must match the column order in the person record.
    const std::size_t column = 29 + 6 * static_cast<std::size_t>(ColumnSurface(*t));
    const std::string code = "1" + Rating(StatValue(*trainer, column, 6));
    auto n = ToWhole16(code);
    if (!n) return ItemFailure(fallback);  // a negative value gives "1-1" and the like
    // A high rating is capped here at 110, where the jockey's code folds everything above 19 into
    // "19".
    if (*n > 110) return "110";
    return code;
}

// Rates the sire by the ratio of a nine-character value to a six-character one, each pair chosen
// by track. The zero tests come first because neither a zero divisor nor a zero ratio can go on to
// the log scale.
ItemOutcome MapItemSireSurfaceRating(std::string_view current, std::optional<std::string_view> sire) {
    const std::string fallback = "0";
    if (!sire) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    const bool flat = kTurfOrDirtRaces.HasNumber(*t);
    const double den = StatValue(*sire, flat ? 34 : 40, 6);
    const double num = StatValue(*sire, flat ? 46 : 55, 9);
    if (den == 0.0) return fallback;
    const double r = num / den;
    if (r == 0.0) return fallback;
    auto n = LogScale(r);
    if (!n) return ItemFailure(fallback);  // a negative ratio
    // Scales 1 to 24 share the code "25" and those above 46 share "46", so 12 gives "25", 30 stays
    // "30" and 60 gives "46".
    if (*n >= 1 && *n <= 24) return "25";
    if (*n > 46) return "46";
    return DecimalText(*n);
}

ItemOutcome MapItemSireDistanceRating(std::string_view current, std::optional<std::string_view> sire) {
    const std::string fallback = "10";
    std::string code = fallback;
    if (sire) {
        auto t = TrackNumber(current);
        if (!t) return ItemFailure(fallback);
        std::size_t column = 118;
        std::string_view cls = "1";
        if (kFlatRaces.HasNumber(*t)) {
            auto metres = ToWhole16(kDistance(current));
            if (!metres) return ItemFailure(fallback);
            const std::size_t base = ColumnSurface(*t) == Surface::Turf ? 196 : 214;
            const int band = Between(*metres, 0, 1600) ? 0 : Between(*metres, 1601, 2200) ? 1 : 2;
            // Each surface has three neighbouring columns, one per distance band. Turf over 1800 m
            // is band 1, so the offset is 196 + 6 = 202 and the class is "2"; a rating text of
            // "15" then makes "215", which collapses to "29" below. Tracks outside kFlatRaces keep
            // offset 118 and class "1".
            column = base + 6 * static_cast<std::size_t>(band);
            cls = band == 0 ? "1" : band == 1 ? "2" : "3";
        }
        code = std::string(cls) + Rating(StatValue(*sire, column, 6));
    }
    // Small ratings collapse into one code per class; the default takes part too.
    auto n = ToWhole16(code);
    if (!n) return ItemFailure(fallback);  // a negative value gives "1-1" and the like
    if (*n == 0 || *n == 10 || *n == 20 || *n == 30) return "10";
    if (Between(*n, 110, 130)) return "19";
    if (Between(*n, 210, 230)) return "29";
    if (Between(*n, 310, 330)) return "39";
    return code;
}

// A missing horse keeps "10" and so never takes the record number k. The track is required only
// when there is a horse record to read; without one, an unreadable track is no failure.
ItemOutcome MapItemHorseStatistics(std::string_view current, std::size_t k, std::optional<std::string_view> horse) {
    const std::string fallback = "10";
    auto t = TrackNumber(current);
    std::string code = fallback;
    if (horse) {
        if (!t) return ItemFailure(fallback);
        const bool flat = kFlatRaces.HasNumber(*t);
        const double den = StatValue(*horse, flat ? 22 : 28, 6);
        const double num = StatValue(*horse, flat ? 34 : 43, 9);
        code = "00";
        if (den != 0.0) {
            const double r = num / den;
            if (r != 0.0) {
                auto scale = LogScale(r);
                if (!scale) return ItemFailure(fallback);  // a negative ratio
                // Adding 100 before the cut pads the scale to two digits: 7 becomes 107 and then
                // "07".
                code = RightCut(DecimalText(*scale + 100), 0, 2);
            }
        }
    }
    // "00" (a ratio of 1, or none) stands for the record number.
    if (code == "00") code = k <= 19 ? DecimalText(static_cast<long long>(k)) : "19";
    if (t && !kFlatRaces.HasNumber(*t)) {
        // Tracks outside kFlatRaces limit the code last, so the record number put in above is
        // limited too: k = 2 ends as "19". Since n is read once, the two tests cannot act on each
        // other's result.
        auto n = ToWhole16(code);
        if (n && *n < 3) code = "19";
        if (n && *n > 53) code = "53";
    }
    return code;
}

}  // namespace gf
