/*
 * Fills fixed-layout records for races, runners, payouts, horses and jockeys from the model of a
 * week. Each function starts a Builder from the blank layout, writes defaults first and then
 * overwrites them with what is known at the stage given by the category character, and finally
 * takes the bytes out. Values the model lacks are derived from indices or hashes instead of drawn
 * at random, so records that mention the same horse, owner or ancestor agree with each other.
 */
#include "synthweek/Records.h"

#include "common/Cp932.h"
#include "common/JvRecords.h"
#include "synthweek/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace gf::synth {

namespace {

// Negative values become 0. The width is a minimum only: 57 in four places gives "0057", but 12345
// keeps its five digits, so callers must pass values that fit.
std::string Digits(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value < 0 ? 0 : value);
    return text;
}

// A record of a layout being filled.
class Builder {
public:
    explicit Builder(const RecordLayout& layout) : layout_(layout), record_(layout.Blank()) {
        Set("RecordSpec", RecordSpecOf(layout));
    }
    Builder& Set(std::string_view field, std::string_view value, std::size_t index = 0) {
        layout_.Set(record_, field, value, index);
        return *this;
    }
    Builder& Set(std::string_view field, char value, std::size_t index = 0) {
        return Set(field, std::string_view(&value, 1), index);
    }
    Builder& Num(std::string_view field, long long value, std::size_t index = 0) {
        // The number of digits comes from the layout, so callers need not know field widths.
        return Set(field, Digits(value, static_cast<int>(layout_.Find(field).width)), index);
    }
    // Every occurrence of the field as zeros.
    Builder& Zero(std::string_view field) {
        const FieldDef& f = layout_.Find(field);
        // Covers all repeats of the field; Set and Num on their own write just one, by default the
        // first.
        for (std::size_t i = 0; i < f.repeat; ++i) Set(field, std::string(f.width, '0'), i);
        return *this;
    }
    // The race identification at bytes 11-26.
    Builder& RaceId(const Race& race) {
        Set("RaceYear", race.date.Text().substr(0, 4));
        Set("RaceMonthDay", race.date.MonthDay());
        Set("VenueCode", race.venue);
        Num("MeetingNumber", race.meeting);
        Num("DayNumber", race.day);
        return Num("RaceNumber", race.number);
    }
    std::string Take() { return std::move(record_); }

private:
    const RecordLayout& layout_;
    std::string record_;
};

// Entries are dated five days before the week's creation date and cards on that date; the
// remaining categories, such as results and cancellations, carry the day of the race.
Date CreationDate(const Week& week, const Race& race, char category) {
    if (category == '1') return week.created.Plus(-5);
    if (category == '2') return week.created;
    return race.date;
}

// Run time as minutes (1 digit), seconds and tenths (3 digits).
std::string TimeText(int tenths) { return Digits(tenths / 600, 1) + Digits(tenths % 600, 3); }

// Main prize of the places, in hundreds of yen, by class.
long long FirstPrize(const Race& race) {
    if (race.conditionCode == "701" || race.conditionCode == "703") return 5500;
    if (race.conditionCode == "005") return 7800;
    if (race.conditionCode == "010") return 10200;
    if (race.conditionCode == "016") return 15400;
    // Reached only for condition codes not listed above, so the grade matters for those alone.
    return race.grade == 'C' ? 41000 : 24000;
}
// Percent of the first prize for places 1 to 5: with 7800 for the winner, second place gets 7800 *
// 40 / 100 = 3120.
constexpr int kPrizeShare[5] = {100, 40, 25, 15, 10};

// In a dead heat for first this is the one listed first among the runners. Without a finisher in
// first place it returns nullptr, and the caller then leaves out times and corners.
const Run* Winner(const Race& race) {
    for (const auto& r : race.runners)
        if (r.finalOrder == 1) return &r;
    return nullptr;
}

// Leader's time of every 200 m, summing to the winner's time, the closing 600 m the winner's.
std::vector<int> LapTimes(const Race& race, const Run& winner) {
    // Rounds up, so a distance that is no multiple of 200 has a short first lap: 1700 m gives 9
    // laps, the first of 100 m.
    int laps = (race.distance + 199) / 200;
    std::vector<int> lap(static_cast<std::size_t>(laps), 0);
    // Up to 600 m nothing lies before the closing part, and the division by restDistance below
    // would fail or make no sense. The laps are then all 0.
    if (laps < 4) return lap;
    int closing = winner.last3f;
    // Splits the closing time over the last three laps and hands the remainder to the earlier
    // ones: 344 becomes 115, 115 and 114.
    for (int k = 0; k < 3; ++k) lap[laps - 3 + k] = closing / 3 + (k < closing % 3 ? 1 : 0);
    int rest = winner.timeTenths - closing;
    int first = race.distance % 200 ? (race.distance % 200) : 200;
    int restDistance = race.distance - 600;
    int used = 0;
    for (int k = 0; k < laps - 3; ++k) {
        int metres = k == 0 ? first : 200;
        // Shares the remaining time by distance, with a standing start that costs 5 tenths and a
        // second lap that wins them back. For 1600 m in 954 with a closing 344, rest is 610 over
        // 1000 m, so the laps are 127, 117, 122, 122 and 122.
        lap[k] = rest * metres / restDistance + (k == 0 ? 5 : 0) - (k == 1 ? 5 : 0);
        used += lap[k];
    }
    // Integer division drops tenths, and a single lap before the closing part has no second lap to
    // offset its 5. The last of these laps takes the difference, which keeps the sum equal to the
    // winner's time.
    lap[laps - 4] += rest - used;
    return lap;
}

std::string Margin(int gapTenths, bool deadHeat) {
    // Must be tested first, because a dead heat has a gap of 0 and would otherwise get the code of
    // the next line.
    if (deadHeat) return "D  ";
    if (gapTenths <= 0) return "H  ";
    if (gapTenths == 1) return "K  ";
    if (gapTenths == 2) return "Z12";
    // The remaining steps group the gaps: 3 and 4 tenths, 5 and 6, 7 to 9, then everything from 10
    // up. All codes are three characters long.
    if (gapTenths <= 4) return "1  ";
    if (gapTenths <= 6) return "2  ";
    if (gapTenths <= 9) return "3  ";
    return "5  ";
}

// A runner's number and name as an opponent; runners not delivered get a number of their own.
std::pair<std::string, std::string> OpponentOf(const Week& week, const Race& race, const Run& r) {
    // A negative horse index marks a runner without an entry in week.horses. Its number is built
    // from the race year less 3, a "9" and five hashed digits; for a race in 2024 it starts with
    // "20219". The hash uses the race and horse number, so each mention of this runner gets the
    // same number.
    if (r.horse >= 0) return {week.horses[r.horse].pedigreeNumber, week.horses[r.horse].name};
    std::string id = race.RaceId();
    return {Digits(race.date.Year() - 3, 4) + "9" + Digits(static_cast<long long>(Mix(std::strtoull(id.c_str(), nullptr, 10), r.horseNumber) % 100000), 5),
            ""};
}

}  // namespace

std::string RaceDetailRecord(const Week& week, const Race& race, char category) {
    // Only category '7' carries results. A cancellation '9' is filled like a card: all runners
    // count as starters, and finishers, laps and corners stay empty.
    const bool results = category == '7';
    Builder b(RaceDetailRecordLayout());
    b.Set("DataCategory", category).Set("CreationDate", CreationDate(week, race, category).Text()).RaceId(race);
    // Race 11 gets 1000 + 11 * 37 = 1407 if it is a named race; other races get 0.
    b.Set("WeekdayCode", race.weekdayCode).Num("SpecialRaceNumber", race.special ? 1000 + race.number * 37 : 0);
    if (!race.name.empty()) {
        b.Set("RaceName", race.name);
        b.Set("RaceShortName10", Cp932Left(race.name, 10));
        b.Set("RaceShortName6", Cp932Left(race.name, 6));
        b.Set("RaceShortName3", Cp932Left(race.name, 3));
    }
    b.Set("RaceNameCategory", '0').Num("GradedRaceCount", race.grade == 'C' ? 30 + race.number : 0);
    b.Set("RaceGrade", race.grade).Set("RaceGradeBeforeChange", ' ');
    b.Set("RaceConditionType", race.conditionType).Set("RaceConditionSymbol", "000").Set("RaceWeightType", '3');
    b.Zero("RaceAgeConditions");
    // The condition code goes into the slots of the ages that may run: type "11" fills slot 0,
    // "12" slot 1, "13" slots 1 to 3 and "14" slots 2 and 3. Slot 4 is filled for all types, and
    // the untouched slots keep their zeros.
    if (race.conditionType == "11") b.Set("RaceAgeConditions", race.conditionCode, 0);
    if (race.conditionType == "12" || race.conditionType == "13") b.Set("RaceAgeConditions", race.conditionCode, 1);
    if (race.conditionType == "13" || race.conditionType == "14") {
        b.Set("RaceAgeConditions", race.conditionCode, 2);
        b.Set("RaceAgeConditions", race.conditionCode, 3);
    }
    b.Set("RaceAgeConditions", race.conditionCode, 4);
    b.Num("Distance", race.distance).Zero("DistanceBeforeChange");
    b.Set("TrackCode", race.trackCode).Zero("TrackCodeBeforeChange");
    b.Set("CourseCategory", std::string(1, race.courseCategory)).Set("CourseCategoryBeforeChange", "  ");
    b.Zero("MainPrizes").Zero("MainPrizesBeforeChange").Zero("AddedPrizes").Zero("AddedPrizesBeforeChange");
    for (int k = 0; k < 5; ++k) b.Num("MainPrizes", FirstPrize(race) * kPrizeShare[k] / 100, static_cast<std::size_t>(k));
    b.Num("PostTime", race.postTime).Zero("PostTimeBeforeChange");
    const int field = static_cast<int>(race.runners.size());
    b.Num("RegisteredCount", field);
    // Entries have no starters yet, a card counts the whole field, and results leave out the
    // scratched runners.
    b.Num("StarterCount", category == '1' ? 0 : results ? race.Starters() : field);
    b.Num("FinisherCount", results ? race.Starters() : 0);
    b.Set("WeatherCode", category == '1' ? '0' : race.weather);
    // Only the going of the surface in use is given, the other stays '0'. Jump races count with
    // turf here, as only Dirt selects the dirt field.
    b.Set("TurfGoingCode", category == '1' || race.surface == Surface::Dirt ? '0' : race.turfGoing);
    b.Set("DirtGoingCode", category == '1' || race.surface != Surface::Dirt ? '0' : race.dirtGoing);
    b.Zero("LapTimes").Zero("HurdleMileTime").Zero("First3FLapTotal").Zero("First4FLapTotal");
    b.Zero("Last3FLapTotal").Zero("Last4FLapTotal");
    const Run* winner = results ? Winner(race) : nullptr;
    if (winner) {
        if (race.surface == Surface::Jumps) {
            // Scales the winner's time to 1600 m: 2000 tenths over 3000 m give 1066, written as
            // "1466" for 1:46.6. Jump races have no laps, so their closing times come straight
            // from the winner.
            b.Set("HurdleMileTime", TimeText(winner->timeTenths * 1600 / race.distance));
            b.Num("Last3FLapTotal", winner->last3f).Num("Last4FLapTotal", winner->last4f);
        } else {
            auto lap = LapTimes(race, *winner);
            int n = static_cast<int>(lap.size());
            for (int k = 0; k < n && k < 25; ++k) b.Num("LapTimes", lap[k], static_cast<std::size_t>(k));
            // With fewer than four laps the sums below would read outside the vector.
            if (n >= 4) {
                b.Num("First3FLapTotal", lap[0] + lap[1] + lap[2]).Num("First4FLapTotal", lap[0] + lap[1] + lap[2] + lap[3]);
                b.Num("Last3FLapTotal", lap[n - 1] + lap[n - 2] + lap[n - 3]);
                b.Num("Last4FLapTotal", lap[n - 1] + lap[n - 2] + lap[n - 3] + lap[n - 4]);
            }
        }
        for (int corner = 1; corner <= 4; ++corner) {
            std::vector<const Run*> at;
            for (const auto& r : race.runners)
                if (r.corners[corner - 1] > 0) at.push_back(&r);
            if (at.empty()) continue;
            // The stable sort keeps runners with equal positions in their listed order, so the
            // text is the same on each run, for instance "5,3,12".
            std::stable_sort(at.begin(), at.end(), [&](const Run* x, const Run* y) {
                return x->corners[corner - 1] < y->corners[corner - 1];
            });
            std::string order;
            for (const Run* r : at) order += (order.empty() ? "" : ",") + std::to_string(r->horseNumber);
            std::size_t i = static_cast<std::size_t>(corner - 1);
            b.Num("CornerPassings.Corner", corner, i).Num("CornerPassings.LapCount", 1, i);
            b.Set("CornerPassings.PassingOrder", order, i);
        }
    }
    b.Set("RecordUpdateCategory", '0');
    return b.Take();
}

std::string HorseRunRecord(const Week& week, const Race& race, const Run& run, char category) {
    const bool results = category == '7';
    const bool entry = category == '1';
    // The run must have a horse of the week: a negative index, which OpponentOf accepts, is not
    // allowed here.
    const Horse& h = week.horses[run.horse];
    const Jockey& j = week.jockeys[run.jockey];
    const Trainer& t = week.trainers[h.trainer];
    Builder b(HorseRunRecordLayout());
    b.Set("DataCategory", category).Set("CreationDate", CreationDate(week, race, category).Text()).RaceId(race);
    // Bracket, horse number and jockey are not settled at the entry stage, so category '1' writes
    // zeros and omits the jockey's name.
    b.Num("BracketNumber", entry ? 0 : run.bracket).Num("HorseNumber", entry ? 0 : run.horseNumber);
    b.Set("PedigreeNumber", h.pedigreeNumber).Set("HorseName", h.name).Set("HorseSymbolCode", "00");
    b.Set("SexCode", h.sex).Set("BreedCode", '1').Set("CoatColourCode", "03").Num("AgeAtRace", run.age);
    b.Set("EastWestCode", t.eastWest).Set("TrainerCode", t.code).Set("TrainerShortName", t.shortName);
    // Derived from the trainer with the same formula as in HorseMasterRecord, so both records name
    // the same owner. Change the two together.
    b.Num("OwnerCode", 100000 + h.trainer * 17);
    b.Num("WeightCarried", run.weightCarried).Zero("WeightCarriedBeforeChange").Set("BlinkerCategory", '0');
    b.Set("Reserved1", '0');
    b.Set("JockeyCode", entry ? std::string("00000") : j.code).Zero("JockeyCodeBeforeChange");
    if (!entry) b.Set("JockeyShortName", j.shortName);
    b.Set("ApprenticeCategory", entry ? '0' : j.apprentice).Set("ApprenticeCategoryBeforeChange", '0');
    b.Zero("BodyWeight").Set("WeightChangeSign", ' ').Zero("WeightChange");
    // Set only in results. A scratched runner delivered with category '9' keeps '0' here.
    b.Set("AbnormalityCategory", results && run.scratched ? '1' : '0');
    b.Zero("ArrivalOrder").Zero("FinalOrder").Set("DeadHeatCategory", '0').Set("DeadHeatCount", '0');
    b.Zero("RunTime").Zero("Corner1Order").Zero("Corner2Order").Zero("Corner3Order").Zero("Corner4Order");
    b.Zero("WinOdds").Zero("WinPopularity").Zero("MainPrize").Zero("AddedPrize");
    b.Zero("Reserved2").Zero("Reserved3").Zero("Last4FTime").Zero("Last3FTime").Zero("TimeDifference");
    b.Set("RecordUpdateCategory", '0').Set("MiningCategory", '0').Zero("MiningTime").Zero("MiningErrorPlus");
    b.Zero("MiningErrorMinus").Zero("MiningOrder").Set("RunningStyleCode", '0');
    // Replaces the zeros written above. A scratched runner skips this block and keeps them, as
    // does a runner on a card.
    if (results && !run.scratched) {
        b.Num("BodyWeight", run.bodyWeight);
        b.Set("WeightChangeSign", run.weightChange > 0 ? '+' : run.weightChange < 0 ? '-' : ' ');
        b.Num("WeightChange", std::abs(run.weightChange));
        b.Num("ArrivalOrder", run.arrival).Num("FinalOrder", run.finalOrder);
        if (run.deadHeat) b.Set("DeadHeatCategory", '1').Set("DeadHeatCount", '1');
        // 954 tenths are written as "1354": one minute, then 35.4 seconds.
        b.Set("RunTime", TimeText(run.timeTenths));
        for (int c = 0; c < 4; ++c) b.Num(c == 0 ? "Corner1Order" : c == 1 ? "Corner2Order" : c == 2 ? "Corner3Order" : "Corner4Order", run.corners[c]);
        b.Num("WinOdds", run.winOddsTenths).Num("WinPopularity", run.popularity);
        // The index relies on a final order of at least 1 for each runner that was not scratched.
        // Places beyond the fifth keep the zero prize.
        if (run.finalOrder <= 5) b.Num("MainPrize", FirstPrize(race) * kPrizeShare[run.finalOrder - 1] / 100);
        b.Num("Last4FTime", run.last4f).Num("Last3FTime", run.last3f);

        // The horse ahead (for the margin), the winner or the runner-up (as opponent).
        const Run* ahead = nullptr;
        const Run* winner = nullptr;
        const Run* second = nullptr;
        for (const auto& r : race.runners) {
            if (r.scratched) continue;
            // Compares arrival, not finalOrder, so a dead-heated runner can still find the horse
            // it shares its place with and receive the dead heat margin below.
            if (r.arrival == run.arrival - 1) ahead = &r;
            if (r.arrival == 1) winner = &r;
            if (r.arrival == 2) second = &r;
        }
        // The winner names the runner-up as its opponent, the others name the winner. A lone
        // starter has no runner-up, so its opponent stays unset.
        const Run* other = &run == winner ? second : winner;
        if (other) {
            auto [number, name] = OpponentOf(week, race, *other);
            b.Set("Opponents.PedigreeNumber", number, 0).Set("Opponents.HorseName", name, 0);
        }
        if (ahead) b.Set("MarginCode", Margin(run.timeTenths - ahead->timeTenths, run.deadHeat && run.finalOrder == ahead->finalOrder));
        // The winner's lead over the second is negative, the others' gap to the winner positive: a
        // win by 3 tenths gives "-003" and the second gets "+003". A lone starter falls through to
        // the next line and gets "+000".
        if (&run == winner && second) b.Set("TimeDifference", "-" + Digits(second->timeTenths - run.timeTenths, 3));
        else if (winner) b.Set("TimeDifference", "+" + Digits(run.timeTenths - winner->timeTenths, 3));
        b.Set("RunningStyleCode", static_cast<char>('0' + std::clamp(h.style, 1, 4)));
    }
    return b.Take();
}

std::string PayoutRecord(const Week& week, const Race& race) {
    Builder b(PayoutRecordLayout());
    b.Set("DataCategory", '2').Set("CreationDate", race.date.Text()).RaceId(race);
    b.Num("RegisteredCount", static_cast<long long>(race.runners.size())).Num("StarterCount", race.Starters());
    b.Zero("NotEstablishedFlags").Zero("SpecialPayoutFlags").Zero("RefundFlags").Zero("RefundedHorseFlags");
    b.Zero("RefundedBracketFlags").Zero("RefundedSameBracketFlags");
    bool refunds = false;
    for (const auto& r : race.runners)
        if (r.scratched) {
            // The flags are indexed by horse number less 1, so numbers must start at 1.
            b.Set("RefundedHorseFlags", '1', static_cast<std::size_t>(r.horseNumber - 1));
            refunds = true;
        }
    // One scratched runner is enough to set the refund flags 0 to 8, apart from index 5, which
    // stays '0'.
    if (refunds)
        for (std::size_t i = 0; i < 9; ++i)
            if (i != 5) b.Set("RefundFlags", '1', i);
    // Writes the payout lines of one pool to consecutive entries in their given order. Entries
    // past the last line keep the blank of the layout, so a pool without lines is blank
    // throughout.
    auto table = [&](std::string_view block, const std::vector<PayoutLine>& lines) {
        std::string c = std::string(block) + ".Combination", p = std::string(block) + ".Payout",
                    q = std::string(block) + ".Popularity";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            b.Set(c, lines[i].combination, i).Num(p, lines[i].payout, i).Num(q, lines[i].popularity, i);
        }
    };
    const Payouts& pay = race.payouts;
    table("WinPayouts", pay.win);
    table("PlacePayouts", pay.place);
    table("BracketQuinellaPayouts", pay.bracketQuinella);
    table("QuinellaPayouts", pay.quinella);
    table("WidePayouts", pay.wide);
    table("ExactaPayouts", pay.exacta);
    table("TrioPayouts", pay.trio);
    table("TrifectaPayouts", pay.trifecta);
    (void)week;
    return b.Take();
}

std::string HorseMasterRecord(const Week& week, int horse, char category) {
    const Horse& h = week.horses[horse];
    const Trainer& t = week.trainers[h.trainer];
    Builder b(HorseMasterRecordLayout());
    b.Set("DataCategory", category).Set("CreationDate", week.created.Text());
    b.Set("PedigreeNumber", h.pedigreeNumber).Set("HorseDeletionCategory", '0');
    // A horse born in 2021 is registered on "20230301".
    b.Set("RegistrationDate", Digits(h.birthDate.Year() + 2, 4) + "0301").Zero("DeletionDate");
    b.Set("BirthDate", h.birthDate.Text()).Set("HorseName", h.name).Set("HorseNameKana", h.nameKana);
    b.Set("JraFacilityFlag", '0').Set("HorseSymbolCode", "00").Set("SexCode", h.sex).Set("BreedCode", '1');
    b.Set("CoatColourCode", "03");
    const Breeder& sire = week.sires[h.sire];
    const Breeder& dam = week.dams[h.dam];
    b.Set("Pedigree.BreedingNumber", sire.breedingNumber, 0).Set("Pedigree.AncestorName", sire.name, 0);
    b.Set("Pedigree.BreedingNumber", dam.breedingNumber, 1).Set("Pedigree.AncestorName", dam.name, 1);
    // Older generations follow from the parents, so siblings share them.
    for (std::size_t k = 2; k < 14; ++k) {
        // Of the 14 ancestors, 0 and 1 are the parents. Entries 2, 3 and 6 to 9 belong to the
        // sire's side, 4, 5 and 10 to 13 to the dam's side.
        const Breeder& parent = (k == 2 || k == 3 || (k >= 6 && k <= 9)) ? sire : dam;
        // Hashing the parent's number with the position makes the ancestor depend on nothing else,
        // so half-siblings agree on the side they share. The name is picked with the same hash
        // from the week's sires, which must not be empty.
        std::uint64_t x = Mix(std::strtoull(parent.breedingNumber.c_str(), nullptr, 10), k);
        b.Set("Pedigree.BreedingNumber", "13" + Digits(static_cast<long long>(x % 100000000), 8), k);
        b.Set("Pedigree.AncestorName", week.sires[x % week.sires.size()].name, k);
    }
    b.Set("EastWestCode", t.eastWest).Set("TrainerCode", t.code).Set("TrainerShortName", t.shortName);
    // Breeder code and birthplace both depend on the dam, so foals of one dam come from the same
    // place.
    b.Num("BreederCode", 300000 + h.dam).Set("BreederName", Utf8ToCp932("ひだか牧場"));
    static const char* const kPlaces[] = {"日高町", "新冠町", "浦河町", "安平町", "新ひだか町", "千歳市"};
    b.Set("Birthplace", Utf8ToCp932(kPlaces[h.dam % 6]));
    b.Num("OwnerCode", 100000 + h.trainer * 17);
    for (const char* f : {"FlatMainPrizeTotal", "HurdleMainPrizeTotal", "FlatAddedPrizeTotal", "HurdleAddedPrizeTotal",
                          "FlatEarnedPrizeTotal", "HurdleEarnedPrizeTotal", "OverallPlacings", "CentralPlacings",
                          "SurfacePlacings", "GoingPlacings", "DistancePlacings", "RunningStyleCounts"})
        b.Zero(f);
    int placings[6] = {0, 0, 0, 0, 0, 0};
    for (auto [race, slot] : week.pastRuns[static_cast<std::size_t>(horse)]) {
        int order = week.pastRaces[race].runners[slot].finalOrder;
        // The sixth counter takes everything outside places 1 to 5, including an order of 0. Past
        // orders 1, 3, 0 and 9 give 1, 0, 1, 0, 0, 2. Each past run is counted once, so the
        // counters add up to RegisteredRaceCount.
        placings[order >= 1 && order <= 5 ? order - 1 : 5]++;
    }
    for (std::size_t k = 0; k < 6; ++k) {
        b.Num("OverallPlacings", placings[k], k);
        b.Num("CentralPlacings", placings[k], k);
    }
    b.Num("RegisteredRaceCount", static_cast<long long>(week.pastRuns[static_cast<std::size_t>(horse)].size()));
    return b.Take();
}

std::string JockeyMasterRecord(const Week& week, int jockey) {
    const Jockey& j = week.jockeys[jockey];
    // Jockeys are spread over the trainers in turn: with 30 trainers, jockey 31 belongs to trainer
    // 1. The week needs at least one trainer.
    const Trainer& t = week.trainers[static_cast<std::size_t>(jockey) % week.trainers.size()];
    Builder b(JockeyMasterDeliveredLayout());
    b.Set("DataCategory", '1').Set("CreationDate", week.created.Text());
    b.Set("JockeyCode", j.code).Set("JockeyDeletionCategory", '0');
    b.Set("LicenceIssueDate", Digits(j.birthDate.Year() + 18, 4) + "0301").Zero("LicenceDeletionDate");
    b.Set("BirthDate", j.birthDate.Text()).Set("JockeyName", j.name).Set("JockeyNameKana", j.nameKana);
    b.Set("JockeyShortName", j.shortName).Set("SexCategory", j.sex).Set("RidingQualification", j.qualification);
    b.Set("ApprenticeCategory", j.apprentice).Set("EastWestCode", t.eastWest);
    b.Set("TrainerCode", t.code).Set("TrainerShortName", t.shortName);
    for (const char* f : {"YearResults.SetYear", "YearResults.FlatMainPrizeTotal", "YearResults.HurdleMainPrizeTotal",
                          "YearResults.FlatAddedPrizeTotal", "YearResults.HurdleAddedPrizeTotal",
                          "YearResults.FlatPlacings", "YearResults.HurdlePlacings", "YearResults.VenuePlacings",
                          "YearResults.DistancePlacings"})
        b.Zero(f);
    // Needs a week with at least one day.
    const int year = week.days[0].Year();
    for (std::size_t k = 0; k < 3; ++k) {
        b.Num("YearResults.SetYear", year - static_cast<int>(k), k);
        // An invented amount that differs between neighbouring jockeys and years: jockey 2 in the
        // previous year (k = 1) gets 1234567890 + 3 * 1111111 = 1237901223. The other totals and
        // placings of the three years stay zero.
        b.Num("YearResults.FlatMainPrizeTotal", 1234567890LL + 1111111 * static_cast<long long>(jockey + k), k);
    }
    return b.Take();
}

std::string UnusedKindRecord(const Week& week, const Race& race, std::string_view kind, char category) {
    const auto length = PublishedRecordLength(kind);
    if (!length) throw std::invalid_argument("no published length for record kind " + std::string(kind));
    // The published length includes the closing line break, so two bytes are held back for it.
    std::string r(*length - 2, ' ');
    std::string head = std::string(kind) + category + CreationDate(week, race, category).Text() + race.RaceId();
    // Overwrites the leading spaces without changing the length, provided the head fits into the
    // record.
    r.replace(0, head.size(), head);
    return r + "\r\n";
}

}  // namespace gf::synth
