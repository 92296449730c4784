/*
 * Turns a horse's run records into short text codes for factor items 21 to 30. The numbered entry
 * points gather the current run, the previous valid run and the statistics lookups, then pick one
 * mapper by item number. Mappers whose input may fail to convert have an internal form returning
 * an ItemOutcome, where ItemFailure carries the default code along with the failure; the public
 * MapItem functions pass on the code alone. Item 29 also sums the surface tables' closing weights
 * for the previous run and compares that prediction with the speed the run achieved.
 */
#include "expanded/FactorItems21to30.h"

#include "common/Numbers.h"
#include "expanded/ItemForms.h"
#include "expanded/Speeds.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace gf {

namespace {

// Applied to a record, such a reference yields the text of the named field. The same references
// serve the current and the previous run, so the record passed in decides which run is meant.
const ExpandedFieldRef kTrackCode("TrackCode");
const ExpandedFieldRef kRaceNumber("RaceNumber");
const ExpandedFieldRef kRaceGrade("RaceGrade");
const ExpandedFieldRef kDistance("Distance");
const ExpandedFieldRef kHorseNumber("HorseNumber");
const ExpandedFieldRef kHorseSymbolCode("HorseSymbolCode");
const ExpandedFieldRef kBirthDate("BirthDate");
const ExpandedFieldRef kTimeDifference("TimeDifference");
const ExpandedFieldRef kArrivalOrder("ArrivalOrder");
const ExpandedFieldRef kMarginCode("MarginCode");
const ExpandedFieldRef kMeetingNumber("MeetingNumber");
const ExpandedFieldRef kDayNumber("DayNumber");
const ExpandedFieldRef kRegisteredCount("RegisteredCount");
const ExpandedFieldRef kPedigreeNumber("PedigreeNumber");
const ExpandedFieldRef kSireBreedingNumber("Sire.BreedingNumber");

std::string Blank() { return std::string(kBlankItemCode); }

// Both ends belong to the range, so neighbouring bands have to be written like 0..1600 and
// 1601..2200, with no whole number shared or left out.
bool Between(int t, int low, int high) { return t >= low && t <= high; }

ItemOutcome GradeAndRaceNumber(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(Blank());
    if (Between(*t, 0, 24)) return std::string(kRaceNumber(current)) + std::string(kRaceGrade(current));
    return std::string(kRaceGrade(current));
}

ItemOutcome DistanceClass(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(Blank());
    const std::string_view distance = kDistance(current);
    // The text is returned before it is parsed, so on tracks 0..29 a distance that is not a number
    // passes through as it stands and is not a failure.
    if (Between(*t, 0, 29)) return std::string(distance);
    auto metres = ToWhole16(distance);
    if (!metres) return ItemFailure(Blank());
    // The first band that holds the distance names the class: 2750 gives "2800", 2850 gives
    // "2900", 3300 gives "3500". Whatever no band holds ends in "4000": 3501 and up, but also a
    // negative number.
    if (Between(*metres, 0, 2800)) return "2800";
    if (Between(*metres, 2801, 2999)) return "2900";
    if (Between(*metres, 3000, 3500)) return "3500";
    return "4000";
}

ItemOutcome SireDistanceRating(std::string_view current, std::optional<std::string_view> sire) {
    const std::string fallback = "10";
    std::string code = fallback;
    // Without a sire record the track code is not examined, so an unreadable one is no failure
    // then. The default "10" still runs through the collapsing below and comes out unchanged.
    if (sire) {
        auto t = TrackNumber(current);
        if (!t) return ItemFailure(fallback);
        // Tracks outside 0..49 keep this column and class; their distance is not parsed at all.
        std::size_t column = 118;
        std::string_view cls = "1";
        if (Between(*t, 0, 49)) {
            auto metres = ToWhole16(kDistance(current));
            if (!metres) return ItemFailure(fallback);
            // Each track group has three ratings of 6 characters side by side: 196, 202, 208 and
            // 214, 220, 226. Track 24 at 1800 metres takes base 214 and band 1, hence column 220
            // and class "2".
            const std::size_t base = *t <= 22 ? 196 : 214;
            const int band = Between(*metres, 0, 1600) ? 0 : Between(*metres, 1601, 2200) ? 1 : 2;
            column = base + 6 * static_cast<std::size_t>(band);
            cls = band == 0 ? "1" : band == 1 ? "2" : "3";
        }
        // Class and rating are joined as text and read back as one number: class "2" with rating
        // text "15" gives "215", which falls in 210..230 and ends as "29". A number that no range
        // below holds, such as 231, keeps its joined text.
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

ItemOutcome HorseNumber(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(Blank());
    const std::string_view horse = kHorseNumber(current);
    // The number is not parsed here: "07" simply becomes "071".
    if (Between(*t, 0, 24)) return std::string(horse) + "1";
    auto h = ToWhole16(horse);
    if (!h) return ItemFailure(Blank());
    // Numbers 0 to 14 keep their text with any leading zero; 15 and up, and a negative number too,
    // become "14".
    return Between(*h, 0, 14) ? std::string(horse) : "14";
}

}  // namespace

std::string MapItemGradeAndRaceNumber(std::string_view current) { return GradeAndRaceNumber(current).code; }
std::string MapItemDistanceClass(std::string_view current) { return DistanceClass(current).code; }
std::string MapItemSireDistanceRating(std::string_view current, const std::optional<std::string>& sire) {
    return SireDistanceRating(current, sire).code;
}
std::string MapItemHorseNumber(std::string_view current) { return HorseNumber(current).code; }

std::string MapItemHorseSymbol(std::string_view current) {
    const std::string_view symbol = kHorseSymbolCode(current);
    if (symbol != "00") return std::string(symbol);
    // The four characters of the year are skipped: "20150312" gives month "03" and the code "031".
    return std::string(Slice(kBirthDate(current), 4, 2)) + "1";
}

std::string MapItemPreviousTimeDifference(std::optional<std::string_view> previous) {
    const std::string none = "0099";
    if (!previous) return none;
    const std::string_view p = *previous;
    const std::string_view t = kTimeDifference(p);  // sign and tenths of a second

    // In table order: the first row that matches decides.
    if (t == "0000" || t == "    ") return none;
    if (t == "+999" || t == "-999" || t == "9999") return none;
    if (t == "-000") return "0001";
    if (t == "-001") return "0002";
    if (t == "-002") return "0003";
    if (t == "-003" || t == "-004") return "0004";
    // These ranges compare text, which works because the sign is fixed and the digits are padded
    // to three. Text order follows the digits, so "-005" comes before "-009" although its numeric
    // value is higher.
    if (t >= "-005" && t <= "-009") return "0005";
    if (t >= "-010" && t <= "-998") return "0006";
    if (t == "+000") return kArrivalOrder(p) == "02" ? "+" + std::string(kMarginCode(p)) : "0007";
    if (t >= "+001" && t <= "+028") {
        // The tenths are shifted by 7 to continue after "0007": "+012" gives 100 + 12 + 7 = 119,
        // cut to "19", and the code "0019". Adding 100 keeps the leading zero of small sums:
        // "+001" gives 108 and so "0008".
        const long long n = Int(FieldValue(t.substr(1)));
        return "00" + RightCut(std::to_string(100 + n + 7), 0, 2);
    }
    if (t == "+029") return "0036";
    // The shift stays 7, but sums of 37 to 57 need no padding: "+030" gives "0037" and "+050"
    // gives "0057". Larger differences fall through to the code of a first run.
    if (t >= "+030" && t <= "+050") return "00" + DecimalText(Int(FieldValue(t.substr(2))) + 7);
    return none;
}

std::string MapItemMeetingDay(std::string_view current) {
    return std::string(kMeetingNumber(current)) + std::string(kDayNumber(current));
}

std::string MapItemFieldSize(std::string_view current) {
    const std::string_view track = kTrackCode(current);
    const std::string_view count = kRegisteredCount(current);
    // Tested before the track, so the lower limit holds whatever the track. The text comparison
    // relies on two padded digits; a blank count sorts below "00" and is returned unchanged on
    // tracks "00" to "29".
    if (count >= "00" && count <= "08") return "08";
    if (track >= "00" && track <= "29") return std::string(count);
    if (count >= "09" && count <= "14") return std::string(count);
    return "14";
}

namespace {

// `context`, when given, holds surfaceTables and works out the run's categories once.
ItemOutcome PreviousClosingDeviation(std::optional<std::string_view> previous,
                                  const std::array<FactorTable, 3>* surfaceTables, const ItemContext* context = nullptr) {
    const std::string fallback = "10";
    // A first run or absent tables give "10" as a regular outcome, whereas the conversion errors
    // below give the same text through ItemFailure.
    if (!previous || !surfaceTables) return {fallback};
    const std::string_view p = *previous;
    auto t = TrackNumber(p);
    if (!t) return ItemFailure(fallback);

    // The closing speed the model predicts for the previous run from the codes stored in it.
    // The sum is filled for the surface of the in-memory bands, but read by this item's bands.
    const CategoryIndexArray& indexes =
        context ? context->InMemoryCategories(p) : LookUpItemCategoriesInMemory(*surfaceTables, p);
    const std::array<float, 3> sums = SumClosingWeightsInMemory(*surfaceTables, kTrackCode(p), indexes);
    // One element of the sums is filled and the other two stay 0. Where this band points to
    // another surface, the prediction is 0; an actual speed of 60 then gives 70, which is out of
    // range and ends as "10".
    const float pred = Between(*t, 0, 22) ? sums[0] : Between(*t, 23, 49) ? sums[1] : sums[2];
    const double floorPred = std::floor(static_cast<double>(pred));
    // The check has to precede the cast, since converting a floating value that the integer type
    // cannot hold is undefined; NaN and infinity are caught here too.
    if (!std::isfinite(floorPred) || floorPred < std::numeric_limits<std::int16_t>::min() ||
        floorPred > std::numeric_limits<std::int16_t>::max())
        return ItemFailure(fallback);
    const long long predicted = static_cast<long long>(floorPred);

    const std::string actualText = ComputeActualClosingSpeed(RunTimesOf(p));
    auto actual = ToWhole16(std::string_view(actualText).substr(0, 2));  // whole km/h
    if (!actual) return ItemFailure(fallback);  // no closing time: no closing speed

    // 10 stands for a run as fast as predicted: 60 km/h against 58.7, floored to 58, gives 12. A
    // result outside 0..15 is replaced by "10", not clamped to the nearer end.
    const long long code = *actual - predicted + 10;
    return {(code >= 0 && code <= 15) ? DecimalText(code) : fallback};
}

ItemOutcome HorseStatistics(std::string_view current, std::size_t k, std::optional<std::string_view> horse) {
    const std::string fallback = "10";
    auto t = TrackNumber(current);
    std::string code = fallback;
    if (horse) {
        if (!t) return ItemFailure(fallback);
        const bool flatOrDirt = Between(*t, 0, 49);
        const double den = StatValue(*horse, flatOrDirt ? 22 : 28, 6);
        const double num = StatValue(*horse, flatOrDirt ? 34 : 43, 9);
        code = "00";
        // A zero denominator or a zero ratio leaves "00", which keeps the division and the
        // logarithm away from zero; the record number then replaces it.
        if (den != 0.0) {
            const double r = num / den;
            if (r != 0.0) {
                auto scale = LogScale(r);
                if (!scale) return ItemFailure(fallback);  // a negative ratio
                // Adding 100 pads the scale to two digits: 7 gives 107 and then "07", while 0
                // gives "00".
                code = RightCut(DecimalText(*scale + 100), 0, 2);
            }
        }
    }
    // "00" (a ratio of 1, or none) stands for the record number.
    if (code == "00") code = k <= 19 ? DecimalText(static_cast<long long>(k)) : "19";
    if (t && !Between(*t, 0, 49)) {
        auto n = ToWhole16(code);
        if (n && *n < 3) code = "19";
        if (n && *n > 53) code = "53";
    }
    return {code};
}

}  // namespace

std::string MapItemPreviousClosingDeviation(std::optional<std::string_view> previous,
                                            const std::array<FactorTable, 3>* surfaceTables) {
    return PreviousClosingDeviation(previous, surfaceTables).code;
}

std::string MapItemHorseStatistics(std::string_view current, std::size_t k, const std::optional<std::string>& horse) {
    return HorseStatistics(current, k, horse).code;
}

ItemOutcome MapFactorItemOutcome21to30(int k, const ItemContext& context) {
    return MapFactorItemOutcome21to30(k, ItemInputs(context));
}

ItemOutcome MapFactorItemOutcome21to30(int k, const ItemInputs& in) {
    const ItemContext& context = in.context;
    const auto records = context.records;
    const std::string_view current = in.current;
    const std::optional<std::string_view> previous = in.previous;
    auto lookUp = [&in](StatisticsFile file, std::string_view key) { return in.LookUp(file, key); };

    // Items 25 to 28 have no failure path, so their plain strings are wrapped in braces as regular
    // outcomes.
    switch (k) {
        case 21: return GradeAndRaceNumber(current);
        case 22: return DistanceClass(current);
        case 23: return SireDistanceRating(current, lookUp(StatisticsFile::Sires, kSireBreedingNumber(current)));
        case 24: return HorseNumber(current);
        case 25: return {MapItemHorseSymbol(current)};
        case 26: return {MapItemPreviousTimeDifference(previous)};
        case 27: return {MapItemMeetingDay(current)};
        case 28: return {MapItemFieldSize(current)};
        // Passing the context reuses the categories it keeps for the run;
        // MapItemPreviousClosingDeviation passes none and looks them up anew.
        case 29: return PreviousClosingDeviation(previous, context.surfaceTables, &context);
        case 30:
            // The current run is the last record, so the record count is its number: with 7
            // records and statistics that give no ratio, the code is "7".
            return HorseStatistics(current, records.size(),
                                   lookUp(StatisticsFile::RaceHorsesThisWeek, kPedigreeNumber(current)));
        default: throw std::invalid_argument("no mapper for factor item " + std::to_string(k));
    }
}

std::string MapFactorItems21to30(int k, const ItemContext& context) {
    return MapFactorItemOutcome21to30(k, context).code;
}

}  // namespace gf
