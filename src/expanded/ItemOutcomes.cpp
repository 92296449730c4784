#include "expanded/ItemOutcomes.h"

#include "common/Numbers.h"
#include "expanded/ItemForms.h"
#include "expanded/Speeds.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace gf {

namespace {

const ExpandedFieldRef kWeekdayCode("WeekdayCode");
const ExpandedFieldRef kTrackCode("TrackCode");
const ExpandedFieldRef kMainPrize("MainPrize");
const ExpandedFieldRef kJockeyCode("JockeyCode");
const ExpandedFieldRef kTrainerCode("TrainerCode");
const ExpandedFieldRef kPedigreeNumber("PedigreeNumber");
const ExpandedFieldRef kSireBreedingNumber("Sire.BreedingNumber");
const ExpandedFieldRef kWeightCarried("WeightCarried");
const ExpandedFieldRef kBodyWeight("BodyWeight");
const ExpandedFieldRef kBirthDate("BirthDate");
const ExpandedFieldRef kWinOdds("WinOdds");
const ExpandedFieldRef kJockeyBirthDate("JockeyBirthDate");
const ExpandedFieldRef kRaceYear("RaceYear");
const ExpandedFieldRef kLast3FTime("Last3FTime");
const ExpandedFieldRef kRunTime("RunTime");
const ExpandedFieldRef kDistance("Distance");

bool Between(int t, int low, int high) { return t >= low && t <= high; }

// The column of a person's rating: turf, dirt (up to `dirtEnd`) and other tracks.
std::size_t PersonColumn(int t, int dirtEnd) { return Between(t, 0, 22) ? 29 : Between(t, 23, dirtEnd) ? 35 : 41; }

// Whether the mapper of item k (1..20) falls back to its default for want of a convertible
// input: the conversions each rule makes, in the cases where it makes them.
bool Items1to20Fail(int k, const ItemContext& context) {
    const auto records = context.records;
    const std::string_view current = records.back();
    std::optional<std::string_view> previous;
    if (std::size_t p = PreviousValidRunNumber(records)) previous = records[p - 1];
    auto lookUp = [&](StatisticsFile file, std::string_view key) -> std::optional<std::string> {
        if (!context.statistics) return std::nullopt;
        return context.statistics->Find(file, key);
    };
    const auto t = TrackNumber(current);

    switch (k) {
        case 2: return !ToWhole16(kWeekdayCode(current)) || !t;
        case 5: {
            std::int64_t sum = 0;
            for (std::size_t n = 0; n + 1 < records.size(); ++n) {
                auto prize = ToWhole32(kMainPrize(records[n]));
                if (!prize) return true;
                sum += *prize;
                if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
                    return true;
            }
            return sum < 0;  // no logarithm
        }
        case 6: return !t;
        case 7: {
            auto jockey = lookUp(StatisticsFile::Jockeys, kJockeyCode(current));
            return jockey && (!t || StatValue(*jockey, PersonColumn(*t, 29), 6) < 0.0);
        }
        case 8: return !t && lookUp(StatisticsFile::RaceHorsesThisWeek, kPedigreeNumber(current));
        case 10: {
            const std::string_view carried = kWeightCarried(current), body = kBodyWeight(current);
            return Val(carried) > 0.0 && Val(body) > 0.0 && (!ToWhole(carried) || !ToWhole(body));
        }
        case 11: {
            const std::string_view body = kBodyWeight(current);
            return Val(body) != 0.0 && !ToWhole(body);
        }
        case 12: return !CalendarDay(kBirthDate(current)) || !RaceDay(current) || !t;
        case 13: {
            auto sire = lookUp(StatisticsFile::Sires, kSireBreedingNumber(current));
            return sire && StatValue(*sire, 64, 9) < 0.0;
        }
        case 14: {
            const std::size_t n = records.size();
            auto bad = [&](std::size_t r) { return !RaceDay(records[r - 1]); };
            if (n == 2) return bad(1) || bad(2);
            if (n == 3) return bad(1) || bad(2) || bad(3);
            if (n >= 4) return bad(n) || bad(PreviousValidRunNumber(records)) || bad(n - 2) || bad(n - 3);
            return false;
        }
        case 15: {
            if (!previous) return false;
            const std::string_view odds = kWinOdds(*previous);
            return odds != "0000" && odds != "    " && !(Val(odds) > 0.0);
        }
        case 16: return !t && lookUp(StatisticsFile::Sires, kSireBreedingNumber(current));
        case 17: {
            if (!previous || !context.surfaceTables) return false;
            if (!TrackNumber(*previous)) return true;
            std::string pace;
            try {
                pace = ComputeActualPaceSpeed(RunTimesOf(*previous));
            } catch (const std::overflow_error&) {
                return true;
            }
            return !ToWhole16(std::string_view(pace).substr(0, 2));
        }
        case 18: {
            const std::string_view birthYear = Slice(kJockeyBirthDate(current), 0, 4);
            return birthYear != "    " && (!ToWhole16(kRaceYear(current)) || !ToWhole16(birthYear));
        }
        case 19: {
            auto trainer = lookUp(StatisticsFile::Trainers, kTrainerCode(current));
            return trainer && (!t || StatValue(*trainer, PersonColumn(*t, 49), 6) < 0.0);
        }
        case 20: {
            auto sire = lookUp(StatisticsFile::Sires, kSireBreedingNumber(current));
            if (!sire) return false;
            if (!t) return true;
            const bool flat = Between(*t, 0, 29);
            const double den = StatValue(*sire, flat ? 34 : 40, 6);
            const double num = StatValue(*sire, flat ? 46 : 55, 9);
            return den != 0.0 && num / den < 0.0;
        }
        default: return false;
    }
}

}  // namespace

ItemOutcome MapFactorItemOutcome(int k, const ItemContext& context) {
    if (k >= 21) return MapFactorItemOutcome21to30(k, context);
    std::string code = MapFactorItem(k, context);  // checks k and the record list
    return {std::move(code), Items1to20Fail(k, context)};
}

ActualSpeeds ComputeActualSpeeds(std::string_view record) {
    const RunTimes run = RunTimesOf(record);
    const std::string sevenBlanks(kMissingSpeedText);
    ActualSpeeds speeds;

    // Closing and pace: seven blanks are the answer for a missing closing time only.
    const bool noClosingTime = kLast3FTime(record) == "   ";
    auto closingOrPace = [&](std::size_t n, std::string (*compute)(const RunTimes&)) {
        try {
            speeds.texts[n] = compute(run);
        } catch (const std::overflow_error&) {
            speeds.texts[n] = sevenBlanks;
        }
        speeds.failed[n] = speeds.texts[n] == sevenBlanks && !noClosingTime;
    };
    closingOrPace(0, &ComputeActualClosingSpeed);
    closingOrPace(1, &ComputeActualPaceSpeed);

    // Whole race: "0000000" is also the answer for no time and a time of 0.
    const std::string_view runTime = kRunTime(record);
    bool failed = false;
    if (runTime != "    ") {
        auto value = ToWhole(runTime);
        failed = !value || (*value != 0 && (!ToWhole(Slice(runTime, 0, 1)) || !ToWhole(Slice(runTime, 1, 3)) ||
                                            !ToWhole(kDistance(record))));
    }
    try {
        speeds.texts[2] = ComputeActualOverallSpeed(run);
    } catch (const std::overflow_error&) {
        failed = true;
    }
    if (failed) speeds.texts[2] = "0000000";
    speeds.failed[2] = failed;
    return speeds;
}

}  // namespace gf
