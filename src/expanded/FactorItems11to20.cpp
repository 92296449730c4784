/*
 * Turns one run of a horse into the category codes of items 11 to 20. MapFactorItemOutcome11to20
 * picks the rule by item number and feeds it the current record, the previous valid run or a
 * statistics record found by a key in the current one. A rule answers with an ItemOutcome: its
 * code, or ItemFailure around the code to use when an input cannot be converted. The MapItem
 * functions run the same rules but hand back the code alone. The rules keep no state of their own;
 * what is cached between items lives in the context and its statistics.
 */
#include "expanded/FactorItems.h"

#include "common/Numbers.h"
#include "expanded/ItemForms.h"
#include "expanded/Speeds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace gf {

namespace {

const ExpandedFieldRef kBodyWeight("BodyWeight");
const ExpandedFieldRef kBirthDate("BirthDate");
const ExpandedFieldRef kSexCode("SexCode");
const ExpandedFieldRef kVenueCode("VenueCode");
const ExpandedFieldRef kWinOdds("WinOdds");
const ExpandedFieldRef kTurfGoingCode("TurfGoingCode");
const ExpandedFieldRef kDirtGoingCode("DirtGoingCode");
const ExpandedFieldRef kTrackCode("TrackCode");
const ExpandedFieldRef kRaceYear("RaceYear");
const ExpandedFieldRef kJockeyBirthDate("JockeyBirthDate");
const ExpandedFieldRef kApprenticeCategory("ApprenticeCategory");
const ExpandedFieldRef kTrainerCode("TrainerCode");
const ExpandedFieldRef kSireBreedingNumber("Sire.BreedingNumber");

std::string Blank() { return std::string(kBlankItemCode); }

// Weeks from one race day to a later one: the day count through its last four digits, rounded.
long long Weeks(long long from, long long to) {
    // Adding a half before Int rounds to the nearest week: 10 days give 1.93 and so 1, 11 days
    // give 2.07 and so 2. Runs up to three days apart therefore count as 0 weeks.
    return Int(static_cast<double>(FourDigitDays(to - from)) / 7.0 + 0.5);
}

// Interval class of a week count: 2 for a year or more, 1 for half a year or more, else 0.
int IntervalClass(long long weeks) {
    if (weeks >= 52) return 2;
    if (weeks >= 27) return 1;
    return 0;
}

// Each item's outcome form; the public mapper returns its code.

ItemOutcome BodyWeight(std::string_view current) {
    const std::string_view body = kBodyWeight(current);
    // A weight that reads as zero keeps this 44, which the lower bound below lifts to 50, so it
    // shares the class of the lightest horses and is no failure.
    long long b = 44;
    if (FieldValue(body) != 0.0) {
        auto weight = ToWhole(body);
        if (!weight) return ItemFailure(Blank());
        b = Int(static_cast<double>(*weight) / 8.0);
    }
    // Classes are 8 units wide: 480 gives 60. The ends are merged, so 415 gives 51 and then 50,
    // and 51 itself is never a result.
    if (b <= 51) b = 50;
    if (b >= 71) b = 70;
    return DecimalText(b);
}

ItemOutcome AgeAndSex(std::string_view current) {
    auto born = CalendarDay(kBirthDate(current));
    auto raced = RaceDay(current);
    auto t = TrackNumber(current);
    if (!born || !raced || !t) return ItemFailure(Blank());

    const long long days = FourDigitDays(*raced - *born);
    // Age in months of 30 days, rounded: 1000 days give 33.83 and so 33. The lower limit that
    // follows is 27 for tracks 0 to 29 and 40 for the others.
    long long m = Int(static_cast<double>(days) / 30.0 + 0.5);
    m = (*t >= 0 && *t <= 29) ? std::clamp(m, 27LL, 90LL) : std::clamp(m, 40LL, 90LL);
    // From 43 months on, three months share a class. The offset of 29 joins the two scales without
    // a gap: 43 and 44 stay at 43, 45 becomes 44, and the upper limit of 90 becomes 59.
    if (m >= 43) m = Int(static_cast<double>(m) / 3.0) + 43 - 14;

    const std::string_view sex = kSexCode(current);
    const std::string prefix = (sex == "1" || sex == "2") ? std::string(sex) : "3";
    std::string code = prefix + RightCut(std::to_string(m + 100), 0, 2);
    // Text order equals number order here because the codes compared have three digits. The
    // youngest classes of prefix 3 are merged into one: 33 months give 333 and so 334, while
    // prefixes 1 and 2 keep theirs.
    if (code >= "327" && code <= "333") code = "334";
    return code;
}

ItemOutcome SireRating(std::optional<std::string_view> sire) {
    const std::string fallback = "00";
    if (!sire) return fallback;
    const double v = StatValue(*sire, 64, 9);
    // Zero leaves before LogScale, so a sire without a value is a normal outcome and only a
    // negative value is a failure, though both carry the code 00.
    if (v == 0.0) return fallback;
    auto n = LogScale(v);
    if (!n) return ItemFailure(fallback);  // a negative value
    return DecimalText(*n);
}

// Expects the runs in date order with the current one last. Here e is the interval before the
// current run, d the one before that and c the one before d; those that the number of runs does
// not allow stay 0. The venue flag turns to 1 only with four or more runs.
ItemOutcome IntervalAndVenue(std::span<const std::string> records) {
    const std::size_t k = records.size();
    if (k == 0) return Blank();
    auto day = [&](std::size_t n) { return RaceDay(records[n - 1]); };  // record n, from 1

    long long e = 0, d = 0, c = 0;
    std::string flag = "2";
    if (k == 2) {
        auto a = day(1), b = day(2);
        if (!a || !b) return ItemFailure(Blank());
        e = Weeks(*a, *b);
    } else if (k == 3) {
        auto a = day(1), b = day(2), cur = day(3);
        if (!a || !b || !cur) return ItemFailure(Blank());
        e = Weeks(*b, *cur);
        d = Weeks(*a, *b);
    } else if (k >= 4) {
        const std::size_t p = PreviousValidRunNumber(records);
        auto cur = day(k), prev = day(p), back2 = day(k - 2), back3 = day(k - 3);
        if (!cur || !prev || !back2 || !back3) return ItemFailure(Blank());
        e = Weeks(*prev, *cur);
        // When the previous valid run is itself run k - 2, both days are the same and d is 0,
        // which makes the first refinement below pass over it.
        d = Weeks(*back2, *prev);
        c = Weeks(*back3, *back2);
        if (kVenueCode(records[p - 1]) == kVenueCode(records[k - 1])) flag = "1";
    }

    // Long intervals shrink to 27, 52 or 78. This leaves 28 to 39 free for the refined classes, so
    // it has to come before them.
    if (e > 78)
        e = 78;
    else if (e >= 52)
        e = 52;
    else if (e >= 27)
        e = 27;

    // A short interval is refined by the interval before it, then by the one before that.
    auto refine = [&e](long long count, long long base) {
        if (e < 1 || e > 3 || count == 0) return;
        const int cls = IntervalClass(count);
        // Gives 28 to 33 from d and 34 to 39 from c. With e = 2 and d = 60 weeks the class is 2,
        // so e becomes 28 + 2 + 1 = 31 and the code ends in 1310. A refined e is above 3, which
        // stops the second call, so d takes precedence over c.
        if (cls != 0) e = base + 2 * (e - 1) + (cls - 1);
    };
    refine(d, 28);
    refine(c, 34);

    // No interval, as for a first run, gets the same digits as an interval of two weeks.
    if (e == 0) return flag + "1020";
    return flag + RightCut(std::to_string(1000 + 10 * e), 0, 4);
}

ItemOutcome PreviousOdds(std::optional<std::string_view> previous) {
    const std::string fallback = "10";
    if (!previous) return fallback;
    const std::string_view odds = kWinOdds(*previous);
    // Missing odds are recognised by their text, before any conversion, and count as a normal
    // outcome.
    if (odds == "0000" || odds == "    ") return fallback;
    auto n = LogScale(FieldValue(odds));
    if (!n) return ItemFailure(fallback);  // odds that read as 0 in another form
    return DecimalText(*n);
}

ItemOutcome SireGoingRating(std::string_view current, std::optional<std::string_view> sire) {
    const std::string fallback = "10";
    if (!sire) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);

    std::string_view going;
    std::size_t base;
    // Each surface has a block of four columns, 6 wide, one for each going class, so the bases lie
    // 24 apart. Tracks outside 0 to 49 read the turf going but use the third block.
    if (*t >= 0 && *t <= 22) {
        going = kTurfGoingCode(current);
        base = 124;
    } else if (*t >= 23 && *t <= 49) {
        going = kDirtGoingCode(current);
        base = 148;
    } else {
        going = kTurfGoingCode(current);
        base = 172;
    }
    std::size_t column;
    std::string goingClass;
    if (going == "0" || going == "1") {
        column = base;
        goingClass = "1";
    } else if (going == "2" || going == "3" || going == "4") {
        // Going 3 on track 24 reads column 148 + 12 = 160. Going 0 cannot take this path, as it
        // would point in front of the block; it shares the first column with going 1.
        column = base + 6 * static_cast<std::size_t>(going[0] - '1');
        goingClass = std::string(going);
    } else {
        return fallback;
    }
    return goingClass + Rating(StatValue(*sire, column, 6));
}

// `context`, when given, holds surfaceTables and works out the run's categories once.
ItemOutcome PreviousPaceDeviation(std::optional<std::string_view> previous,
                                  const std::array<FactorTable, 3>* surfaceTables, const ItemContext* context = nullptr) {
    const std::string fallback = "10";
    if (!previous || !surfaceTables) return fallback;
    const std::string_view p = *previous;
    auto t = TrackNumber(p);
    if (!t) return ItemFailure(fallback);

    // The pace the model predicts for the previous run from the codes stored in it. The sum
    // is filled for the surface of the in-memory bands, but read by this item's own bands.
    const CategoryIndexArray& indexes =
        context ? context->InMemoryCategories(p) : LookUpItemCategoriesInMemory(*surfaceTables, p);
    const std::array<float, 3> sums = SumPaceWeightsInMemory(*surfaceTables, kTrackCode(p), indexes);
    const float pred = (*t >= 0 && *t <= 22) ? sums[0] : (*t >= 23 && *t <= 49) ? sums[1] : sums[2];
    const double floorPred = std::floor(static_cast<double>(pred));
    // The range is tested before the cast because converting a float that is not finite or does
    // not fit into an integer is undefined in C++.
    if (!std::isfinite(floorPred) || floorPred < std::numeric_limits<std::int16_t>::min() ||
        floorPred > std::numeric_limits<std::int16_t>::max())
        return ItemFailure(fallback);
    const long long predicted = static_cast<long long>(floorPred);

    const std::string actualText = ComputeActualPaceSpeed(RunTimesOf(p));
    auto actual = ToWhole16(std::string_view(actualText).substr(0, 2));  // whole km/h
    if (!actual) return ItemFailure(fallback);  // no pace speed (no closing time, a time not a number)

    // A predicted 57.8 counts as 57, so an actual 59 gives 12. Deviations outside -10 to +5 fall
    // back to 10, the code of a run that went as predicted.
    const long long code = *actual - predicted + 10;
    return (code >= 0 && code <= 15) ? DecimalText(code) : fallback;
}

ItemOutcome JockeyAge(std::string_view current) {
    const std::string_view birthYear = Slice(kJockeyBirthDate(current), 0, 4);
    std::string age = "00";
    if (birthYear != "    ") {
        auto year = ToWhole16(kRaceYear(current));
        auto born = ToWhole16(birthYear);
        if (!year || !born) return ItemFailure(Blank());
        // The added 100 keeps a leading zero: a difference of 5 gives 105 and so 05, one of 30
        // gives 130 and so 30. A blank birth year leaves 00, which falls into the youngest class
        // below.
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

ItemOutcome TrainerRating(std::string_view current, std::optional<std::string_view> trainer) {
    const std::string fallback = "10";
    if (!trainer) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // Tracks 30 to 49 count with 23 to 29 here, whereas JockeyRating sends them to column 41, so
    // the two choices cannot share one helper as they stand.
    const std::size_t column = (*t >= 0 && *t <= 22) ? 29 : (*t >= 23 && *t <= 49) ? 35 : 41;
    const std::string code = "1" + Rating(StatValue(*trainer, column, 6));
    auto n = ToWhole16(code);
    if (!n) return ItemFailure(fallback);  // a negative value gives "1-1" and the like
    if (*n > 110) return "110";
    return code;
}

ItemOutcome SireSurfaceRating(std::string_view current, std::optional<std::string_view> sire) {
    const std::string fallback = "0";
    if (!sire) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // Tracks 0 to 29 take the first pair of columns, the others the second. The rating is the
    // ratio of the two values on the log scale, and a zero in either gives the fallback before
    // LogScale is reached.
    const bool flat = *t >= 0 && *t <= 29;
    const double den = StatValue(*sire, flat ? 34 : 40, 6);
    const double num = StatValue(*sire, flat ? 46 : 55, 9);
    if (den == 0.0) return fallback;
    const double r = num / den;
    if (r == 0.0) return fallback;
    auto n = LogScale(r);
    if (!n) return ItemFailure(fallback);  // a negative ratio
    // The low and high ends are merged: 10 gives 25, 30 stays 30 and 50 gives 46.
    if (*n >= 1 && *n <= 24) return "25";
    if (*n > 46) return "46";
    return DecimalText(*n);
}

}  // namespace

// In these forms a failure can no longer be told from a rule that chose the same code; callers who
// need the difference use the outcome functions.
std::string MapItemBodyWeight(std::string_view current) { return BodyWeight(current).code; }
std::string MapItemAgeAndSex(std::string_view current) { return AgeAndSex(current).code; }
std::string MapItemSireRating(const std::optional<std::string>& sire) { return SireRating(sire).code; }
std::string MapItemIntervalAndVenue(std::span<const std::string> records) { return IntervalAndVenue(records).code; }
std::string MapItemPreviousOdds(std::optional<std::string_view> previous) { return PreviousOdds(previous).code; }
std::string MapItemSireGoingRating(std::string_view current, const std::optional<std::string>& sire) {
    return SireGoingRating(current, sire).code;
}
std::string MapItemPreviousPaceDeviation(std::optional<std::string_view> previous,
                                         const std::array<FactorTable, 3>* surfaceTables) {
    // Without a context the categories of the previous run are looked up afresh on each call.
    return PreviousPaceDeviation(previous, surfaceTables).code;
}
std::string MapItemJockeyAge(std::string_view current) { return JockeyAge(current).code; }
std::string MapItemTrainerRating(std::string_view current, const std::optional<std::string>& trainer) {
    return TrainerRating(current, trainer).code;
}
std::string MapItemSireSurfaceRating(std::string_view current, const std::optional<std::string>& sire) {
    return SireSurfaceRating(current, sire).code;
}

ItemOutcome MapFactorItemOutcome11to20(int k, const ItemContext& context) {
    return MapFactorItemOutcome11to20(k, ItemInputs(context));
}

ItemOutcome MapFactorItemOutcome11to20(int k, const ItemInputs& in) {
    const ItemContext& context = in.context;
    const auto records = context.records;
    const std::string_view current = in.current;
    const std::optional<std::string_view> previous = in.previous;
    // Gives nothing when the context has no statistics or the key is blank or all zeros, and the
    // rating items then return their fallback as a normal outcome.
    auto lookUp = [&in](StatisticsFile file, std::string_view key) { return in.LookUp(file, key); };

    switch (k) {
        case 11: return BodyWeight(current);
        case 12: return AgeAndSex(current);
        case 13: return SireRating(lookUp(StatisticsFile::Sires, kSireBreedingNumber(current)));
        case 14: return IntervalAndVenue(records);
        case 15: return PreviousOdds(previous);
        case 16: return SireGoingRating(current, lookUp(StatisticsFile::Sires, kSireBreedingNumber(current)));
        // Passing the context lets this item reuse the categories already worked out for the same
        // record.
        case 17: return PreviousPaceDeviation(previous, context.surfaceTables, &context);
        case 18: return JockeyAge(current);
        case 19: return TrainerRating(current, lookUp(StatisticsFile::Trainers, kTrainerCode(current)));
        case 20: return SireSurfaceRating(current, lookUp(StatisticsFile::Sires, kSireBreedingNumber(current)));
        default: throw std::invalid_argument("no mapper for factor item " + std::to_string(k));
    }
}

}  // namespace gf
