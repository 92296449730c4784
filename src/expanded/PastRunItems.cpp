// The items of the horse's earlier runs: the distance change, the career prize and run number,
// the interval since the previous run, and the previous valid run's odds, time difference and
// speeds against the model's prediction.
#include "common/Numbers.h"
#include "expanded/FactorItems.h"
#include "expanded/ItemFields.h"
#include "expanded/ItemForms.h"
#include "expanded/Speeds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gf {

using namespace item_fields;

std::string MapItemDistanceChange(std::string_view current, std::optional<std::string_view> previous) {
    if (!previous) {
        const std::string_view d = FieldValue(kDistance(current)) <= 5000.0 ? "1" : "2";
        return std::string(kRaceAgeConditions(current, 4)) + "0" + std::string(d);
    }
    const std::string_view p = *previous;
    const std::string_view track = kTrackCode(p);
    std::string s = kTurfRaces.HasText(track) ? "1" : kPlainDirtCourses.HasText(track) ? "2" : "3";
    const std::string_view category = kDataCategory(p);
    if (category == "A" || category == "B") s = std::string(category);

    const std::string_view distance = kDistance(current);
    std::string c = "1";
    if (distance == kDistance(p))
        c = "D";
    else if (FieldValue(distance) > FieldValue(kDistance(p)))
        c = "2";
    return std::string(kRaceGrade(p)) + s + c;
}

ItemOutcome MapItemCareerPrize(std::span<const std::string> earlierRecords) {
    const std::string fallback = "00";
    std::int64_t sum = 0;
    for (const std::string& record : earlierRecords) {
        auto prize = ToWhole32(kMainPrize(record));
        if (!prize) return ItemFailure(fallback);
        sum += *prize;
        if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
            return ItemFailure(fallback);
    }
    if (sum == 0) return fallback;
    auto b = LogScale(static_cast<double>(sum));
    if (!b) return ItemFailure(fallback);  // a negative sum
    if (*b == 0) return fallback;
    if (*b >= 1 && *b <= 66) return DecimalText(*b);
    return "66";
}

std::string MapItemCareerRunNumber(std::size_t k) {
    const std::size_t n = k <= 1 ? 1 : std::min<std::size_t>(k - 1, 60);
    return RightCut(std::to_string(1000 + n), 0, 3);
}

namespace {

// Weeks from one race day to a later one: the day count through its last four digits, rounded.
long long Weeks(long long from, long long to) {
    return Int(static_cast<double>(FourDigitDays(to - from)) / 7.0 + 0.5);
}

// Interval class of a week count: 2 for a year or more, 1 for half a year or more, else 0.
int IntervalClass(long long weeks) {
    if (weeks >= 52) return 2;
    if (weeks >= 27) return 1;
    return 0;
}

}  // namespace

ItemOutcome MapItemIntervalAndVenue(std::span<const std::string> records) {
    const std::string blank(kBlankItemCode);
    const std::size_t k = records.size();
    if (k == 0) return blank;
    auto day = [&](std::size_t n) { return RaceDay(records[n - 1]); };  // record n, from 1

    long long e = 0, d = 0, c = 0;
    std::string flag = "2";
    if (k == 2) {
        auto a = day(1), b = day(2);
        if (!a || !b) return ItemFailure(blank);
        e = Weeks(*a, *b);
    } else if (k == 3) {
        auto a = day(1), b = day(2), cur = day(3);
        if (!a || !b || !cur) return ItemFailure(blank);
        e = Weeks(*b, *cur);
        d = Weeks(*a, *b);
    } else if (k >= 4) {
        const std::size_t p = PreviousValidRunNumber(records);
        auto cur = day(k), prev = day(p), back2 = day(k - 2), back3 = day(k - 3);
        if (!cur || !prev || !back2 || !back3) return ItemFailure(blank);
        e = Weeks(*prev, *cur);
        d = Weeks(*back2, *prev);
        c = Weeks(*back3, *back2);
        if (kVenueCode(records[p - 1]) == kVenueCode(records[k - 1])) flag = "1";
    }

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
        if (cls != 0) e = base + 2 * (e - 1) + (cls - 1);
    };
    refine(d, 28);
    refine(c, 34);

    if (e == 0) return flag + "1020";
    return flag + RightCut(std::to_string(1000 + 10 * e), 0, 4);
}

ItemOutcome MapItemPreviousOdds(std::optional<std::string_view> previous) {
    const std::string fallback = "10";
    if (!previous) return fallback;
    const std::string_view odds = kWinOdds(*previous);
    if (odds == "0000" || odds == "    ") return fallback;
    auto n = LogScale(FieldValue(odds));
    if (!n) return ItemFailure(fallback);  // odds that read as 0 in another form
    return DecimalText(*n);
}

namespace {

// Items 17 and 29: the previous run's actual speed (its whole km/h) less the speed the model
// predicts for it from the codes stored in it, plus 10; "10" outside 0..15. `closing` chooses
// the closing speed, else the pace speed.
ItemOutcome PreviousDeviation(std::optional<std::string_view> previous, const std::array<FactorTable, 3>* surfaceTables,
                              const ItemContext* context, bool closing) {
    const std::string fallback = "10";
    if (!previous || !surfaceTables) return fallback;
    const std::string_view p = *previous;
    auto t = TrackNumber(p);
    if (!t) return ItemFailure(fallback);

    // The sum is filled for the surface of the in-memory bands, but read by the items' bands.
    const CategoryIndexArray& indexes =
        context ? context->InMemoryCategories(p) : LookUpItemCategoriesInMemory(*surfaceTables, p);
    const std::array<float, 3> sums = closing ? SumClosingWeightsInMemory(*surfaceTables, kTrackCode(p), indexes)
                                              : SumPaceWeightsInMemory(*surfaceTables, kTrackCode(p), indexes);
    const float pred = sums[static_cast<std::size_t>(ColumnSurface(*t))];
    const double floorPred = std::floor(static_cast<double>(pred));
    if (!std::isfinite(floorPred) || floorPred < std::numeric_limits<std::int16_t>::min() ||
        floorPred > std::numeric_limits<std::int16_t>::max())
        return ItemFailure(fallback);
    const long long predicted = static_cast<long long>(floorPred);

    const RunTimes run = RunTimesOf(p);
    const std::string actualText = closing ? ComputeActualClosingSpeed(run) : ComputeActualPaceSpeed(run);
    auto actual = ToWhole16(std::string_view(actualText).substr(0, 2));  // whole km/h
    if (!actual) return ItemFailure(fallback);  // no speed (no closing time, a time not a number)

    const long long code = *actual - predicted + 10;
    return (code >= 0 && code <= 15) ? DecimalText(code) : fallback;
}

}  // namespace

ItemOutcome MapItemPreviousPaceDeviation(std::optional<std::string_view> previous,
                                         const std::array<FactorTable, 3>* surfaceTables, const ItemContext* context) {
    return PreviousDeviation(previous, surfaceTables, context, false);
}

ItemOutcome MapItemPreviousClosingDeviation(std::optional<std::string_view> previous,
                                            const std::array<FactorTable, 3>* surfaceTables,
                                            const ItemContext* context) {
    return PreviousDeviation(previous, surfaceTables, context, true);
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
    if (t >= "-005" && t <= "-009") return "0005";
    if (t >= "-010" && t <= "-998") return "0006";
    if (t == "+000") return kArrivalOrder(p) == "02" ? "+" + std::string(kMarginCode(p)) : "0007";
    if (t >= "+001" && t <= "+028") {
        const long long n = Int(FieldValue(t.substr(1)));
        return "00" + RightCut(std::to_string(100 + n + 7), 0, 2);
    }
    if (t == "+029") return "0036";
    if (t >= "+030" && t <= "+050") return "00" + DecimalText(Int(FieldValue(t.substr(2))) + 7);
    return none;
}

}  // namespace gf
