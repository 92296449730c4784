/*
 * Maps items 1 to 10 and supplies what the rules of items 11 to 20 also rely on: field references,
 * track number, race day, the choice of the previous valid run and the cached look-ups. A call of
 * MapFactorItem derives ItemInputs from the context, switches on the item number and passes
 * numbers it does not handle to MapFactorItemOutcome11to20. ItemStatistics loads a table on first
 * need and remembers its last answer, and ItemContext remembers the categories of its last record.
 * Both change while being read and take no lock, and the inputs are views, so the records must
 * stay in place while a context is in use.
 */
#include "expanded/FactorItems.h"

#include "common/Cp932.h"
#include "common/Numbers.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/ItemForms.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace gf {

// Searches the layout by name once and keeps a pointer to the field, so reading a record needs no
// further search. The layout has to outlive the reference.
ExpandedFieldRef::ExpandedFieldRef(std::string_view name) : field_(&ExpandedRunRecordLayout().Find(name)) {}

namespace {

const ExpandedFieldRef kVenueCode("VenueCode");
const ExpandedFieldRef kWeekdayCode("WeekdayCode");
const ExpandedFieldRef kHorseNumber("HorseNumber");
const ExpandedFieldRef kBracketNumber("BracketNumber");
const ExpandedFieldRef kTrackCode("TrackCode");
const ExpandedFieldRef kRaceYear("RaceYear");
const ExpandedFieldRef kRaceMonthDay("RaceMonthDay");
const ExpandedFieldRef kAbnormalityCategory("AbnormalityCategory");
const ExpandedFieldRef kRaceAgeConditions("RaceAgeConditions");
const ExpandedFieldRef kDistance("Distance");
const ExpandedFieldRef kRaceGrade("RaceGrade");
const ExpandedFieldRef kDataCategory("DataCategory");
const ExpandedFieldRef kWeightCarried("WeightCarried");
const ExpandedFieldRef kMainPrize("MainPrize");
const ExpandedFieldRef kRaceConditionSymbol("RaceConditionSymbol");
const ExpandedFieldRef kJockeyCode("JockeyCode");
const ExpandedFieldRef kPedigreeNumber("PedigreeNumber");
const ExpandedFieldRef kBodyWeight("BodyWeight");
const ExpandedFieldRef kSexCode("SexCode");
const ExpandedFieldRef kTrainerCode("TrainerCode");
const ExpandedFieldRef kSireBreedingNumber("Sire.BreedingNumber");

// True for an empty text as well, so ItemStatistics::Find treats an empty key like a blank one.
bool AllOf(std::string_view s, char c) {
    return std::all_of(s.begin(), s.end(), [c](char x) { return x == c; });
}

}  // namespace

// Counts runs from 1, so 0 can mean that there is none and callers subtract 1 to index. With five
// records the answer is 4 if the fourth has abnormality category 0, otherwise 3. It steps back
// only once: the run it lands on is not tested, nor is the single earlier run when there are two
// records.
std::size_t PreviousValidRunNumber(std::span<const std::string> records) {
    const std::size_t k = records.size();
    if (k <= 1) return 0;
    if (k == 2) return 1;
    return kAbnormalityCategory(records[k - 2]) == "0" ? k - 1 : k - 2;
}

std::optional<int> TrackNumber(std::string_view record) {
    const std::string_view code = kTrackCode(record);
    // Two digits, as nearly every track code is, read directly (many items read it per record).
    if (code.size() == 2 && code[0] >= '0' && code[0] <= '9' && code[1] >= '0' && code[1] <= '9')
        return (code[0] - '0') * 10 + (code[1] - '0');
    auto t = ToWhole16(code);
    if (!t) return std::nullopt;
    return *t;
}

std::optional<long long> RaceDay(std::string_view record) {
    const std::string_view monthDay = kRaceMonthDay(record);
    // The length is tested first because substr throws when its start lies beyond the end of the
    // text.
    if (monthDay.size() != 4) return std::nullopt;
    return CalendarDay(kRaceYear(record), monthDay.substr(0, 2), monthDay.substr(2, 2));
}

ItemStatistics::ItemStatistics(AppFolder folder) : folder_(std::move(folder)) {}

std::optional<std::string_view> ItemStatistics::Find(StatisticsFile file, std::string_view key) {
    if (AllOf(key, '0') || AllOf(key, ' ')) return std::nullopt;
    // Several items of a record look up the same sire or horse: the last answer per file is kept.
    LastLookUp& last = last_[static_cast<std::size_t>(file)];
    // A key that was not found is remembered too; made tells that answer from an entry not yet
    // used.
    if (last.made && last.key == key) return last.found;
    auto& table = tables_[static_cast<std::size_t>(file)];
    // A table is loaded once and then kept, so views handed out earlier are not invalidated by a
    // reload.
    if (!table) table = StatisticsTable::Load(folder_, file);
    last.found = table->FindView(key);
    // The key is copied because the caller's view points into a record that may be gone by the
    // next call.
    last.key.assign(key);
    last.made = true;
    return last.found;
}

// ---- Items 1 to 10 ------------------------------------------------------------------------

namespace {

// Each item whose rule can meet an input it cannot convert has its outcome form here; the
// public mapper returns its code.

ItemOutcome CourseAndDraw(std::string_view current) {
    const std::string_view venue = kVenueCode(current);
    // Venue 01 to 09 becomes its last digit, 10 becomes A and anything else B, so the venue takes
    // one character.
    std::string v = "B";
    if (venue.size() == 2 && venue[0] == '0' && venue[1] >= '1' && venue[1] <= '9')
        v = std::string(1, venue[1]);
    else if (venue == "10")
        v = "A";

    const std::string_view weekday = kWeekdayCode(current);
    auto day = ToWhole16(weekday);
    auto t = TrackNumber(current);
    if (!day || !t) return ItemFailure(std::string(kBlankItemCode));
    // Weekday codes other than 1 and 2 are counted as 2, but one that is not a number fails the
    // item.
    const std::string w = (*day == 1 || *day == 2) ? std::string(weekday) : "2";

    const std::string track(kTrackCode(current));
    const std::string bracket(kBracketNumber(current));
    // The draw goes in at different precision by track: the horse number for track 10, the bracket
    // for the others up to 29 that are listed here, and no draw for the rest. Tracks 21 and 22
    // share the codes of 17 and 18: venue 05, weekday 1, bracket 3 on track 21 give 51317.
    switch (*t) {
        case 10: return v + w + std::string(kHorseNumber(current)) + track;
        case 11: case 12: case 17: case 18: return v + w + bracket + track;
        case 21: return v + w + bracket + "17";
        case 22: return v + w + bracket + "18";
        default:
            if (*t >= 23 && *t <= 29) return v + w + bracket;
            return v + track + w;
    }
}

ItemOutcome CareerPrize(std::span<const std::string> earlierRecords) {
    const std::string fallback = "00";
    std::int64_t sum = 0;
    for (const std::string& record : earlierRecords) {
        auto prize = ToWhole32(kMainPrize(record));
        if (!prize) return ItemFailure(fallback);
        sum += *prize;
        // Adding in 64 bits lets the 32-bit limit be tested after each record without the sum
        // itself overflowing. One amount that cannot be read, or a sum beyond the limit, fails the
        // whole item.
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

ItemOutcome RaceSymbol(std::string_view current) {
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(std::string(kBlankItemCode));
    std::string code(Cp932Left(kRaceConditionSymbol(current), 2));
    // On tracks 23 and 24 the symbol N2 is counted together with N0.
    if ((*t == 23 || *t == 24) && code == "N2") code = "N0";
    return code;
}

ItemOutcome JockeyRating(std::string_view current, std::optional<std::string_view> jockey) {
    const std::string fallback = "11";
    if (!jockey) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // Tracks from 30 up read column 41 here, unlike in TrainerRating, where 30 to 49 still read
    // column 35.
    const std::size_t column = (*t >= 0 && *t <= 22) ? 29 : (*t >= 23 && *t <= 29) ? 35 : 41;
    const std::string code = "1" + Rating(StatValue(*jockey, column, 6));
    auto n = ToWhole16(code);
    if (!n) return ItemFailure(fallback);  // a negative value gives "1-1" and the like
    // The number serves only as a check and the text is what goes out. A rating text of 10 would
    // make 110, which is above 19 and gives 19.
    return (*n >= 0 && *n <= 19) ? code : "19";
}

ItemOutcome HorseRating(std::string_view current, std::optional<std::string_view> horse) {
    const std::string fallback = "10";
    if (!horse) return fallback;
    auto t = TrackNumber(current);
    if (!t) return ItemFailure(fallback);
    // Only two groups of tracks are told apart here, and the rating goes out without a leading
    // class digit.
    const std::size_t column = (*t >= 0 && *t <= 49) ? 10 : 106;
    return Rating(StatValue(*horse, column, 6));
}

ItemOutcome WeightRatio(std::string_view current) {
    const std::string_view carried = kWeightCarried(current);
    const std::string_view body = kBodyWeight(current);
    // Stays at 100 when either weight is missing or zero, which makes the result 100 for every sex
    // code.
    long long b = 100;
    if (FieldValue(carried) > 0.0 && FieldValue(body) > 0.0) {
        // The weights are used as numbers from here on: text after the leading number fails.
        auto wc = ToWhole(carried);
        auto bw = ToWhole(body);
        if (!wc || !bw) return ItemFailure(std::string(kBlankItemCode));
        const double c = static_cast<double>(*wc) * 0.1;
        // Carried weight in thousandths of the total, with the carried field read in tenths. A
        // carried 550 and a body weight of 480 give 55000 / 535 + 0.5 = 103.3 and so 103.
        b = Int(c * 1000.0 / (static_cast<double>(*bw) + c) + 0.5);
        b = std::clamp(b, 96LL, 114LL);
    }
    // Rounds down to an even number, so 103 becomes 102. Both limits of the clamp are even and
    // stay as they are.
    b = 2 * Int(static_cast<double>(b) / 2.0);
    const std::string_view sex = kSexCode(current);
    // Sex codes other than 1 and 3 get a range of their own, 296 to 314, so 102 becomes 302. The
    // value 300 is folded back to 100 below, so that class is shared by all sexes.
    if (sex != "1" && sex != "3") b += 200;
    if (b == 300) b = 100;
    // The added 1000 keeps three digits: 96 gives 1096 and so 096.
    return RightCut(std::to_string(1000 + b), 0, 3);
}

}  // namespace

std::string MapItemRaceYear(std::string_view current) { return std::string(kRaceYear(current)); }

std::string MapItemCourseAndDraw(std::string_view current) { return CourseAndDraw(current).code; }

std::string MapItemDistanceChange(std::string_view current, std::optional<std::string_view> previous) {
    // Without a previous run the code is built from the current race alone, and the 0 stands where
    // the surface digit of the other form would be.
    if (!previous) {
        const std::string_view d = FieldValue(kDistance(current)) <= 5000.0 ? "1" : "2";
        return std::string(kRaceAgeConditions(current, 4)) + "0" + std::string(d);
    }
    const std::string_view p = *previous;
    const std::string_view track = kTrackCode(p);
    std::string s = (track >= "00" && track <= "22") ? "1" : (track == "23" || track == "24") ? "2" : "3";
    const std::string_view category = kDataCategory(p);
    // A data category of A or B on the previous run replaces the surface digit taken from its
    // track.
    if (category == "A" || category == "B") s = std::string(category);

    const std::string_view distance = kDistance(current);
    std::string c = "1";
    // Equality is tested on the text, the order on the numbers: D for the same distance, 2 for a
    // longer one, 1 for a shorter one. From 1600 on track 24 to 1800 the code is the previous
    // grade followed by 22.
    if (distance == kDistance(p))
        c = "D";
    else if (FieldValue(distance) > FieldValue(kDistance(p)))
        c = "2";
    return std::string(kRaceGrade(p)) + s + c;
}

std::string MapItemWeightCarried(std::string_view current) { return std::string(kWeightCarried(current)); }

std::string MapItemCareerPrize(std::span<const std::string> earlierRecords) {
    return CareerPrize(earlierRecords).code;
}

std::string MapItemRaceSymbol(std::string_view current) { return RaceSymbol(current).code; }

std::string MapItemJockeyRating(std::string_view current, const std::optional<std::string>& jockey) {
    return JockeyRating(current, jockey).code;
}

std::string MapItemHorseRating(std::string_view current, const std::optional<std::string>& horse) {
    return HorseRating(current, horse).code;
}

std::string MapItemCareerRunNumber(std::size_t k) {
    // Earlier runs are counted whether valid or not. A first and a second run both give 001, and
    // from the 61st on the code stays 060.
    const std::size_t n = k <= 1 ? 1 : std::min<std::size_t>(k - 1, 60);
    return RightCut(std::to_string(1000 + n), 0, 3);
}

std::string MapItemWeightRatio(std::string_view current) { return WeightRatio(current).code; }

// ---- Mapping by item number ---------------------------------------------------------------

namespace {

bool ItemCodesBlank(std::string_view record) {
    const std::string_view codes = Slice(record, kItemCodesOffset, kItemCodesWidth);
    // The width test is needed because a shorter slice, even an empty one, could pass the test for
    // zero bytes.
    return codes.size() == kItemCodesWidth && std::all_of(codes.begin(), codes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

const CategoryIndexArray& ItemContext::InMemoryCategories(std::string_view record) const {
    // The memo is keyed by the address of the record's text, not its content, so a buffer must not
    // be refilled with another record during the life of the context. A null address is never
    // taken as a match. The returned reference shows the next record's categories once another one
    // is asked for.
    if (memoRecord_ != record.data() || !memoRecord_) {
        // As LookUpItemCategoriesInMemory(*surfaceTables, record).
        const ItemCodeArray codes = InMemoryItemCodesOf(record);
        const std::string_view track = kTrackCode(record);
        if (blankCodeCategories && ItemCodesBlank(record)) {
            // Each item's category depends on its code and the surface's table alone.
            const Surface surface = InMemorySurface(track);
            auto& blank = (*blankCodeCategories)[static_cast<std::size_t>(surface)];
            if (!blank) blank = LookUpItemCategoriesInMemory(*surfaceTables, track, codes);
            // Copied before the change below, so that the array shared by records with blank codes
            // is not altered.
            memo_ = *blank;
            const FactorTable& table = (*surfaceTables)[static_cast<std::size_t>(surface)];
            // These three entries are looked up again with the codes of this record, since the
            // cached ones came from whichever blank record was first on the surface.
            for (int k : {20, 21, 26}) memo_[k] = FindCategoryIndexInMemory(table, k, codes[k]);
        } else {
            memo_ = LookUpItemCategoriesInMemory(*surfaceTables, track, codes);
        }
        memoRecord_ = record.data();
    }
    return memo_;
}

ItemInputs::ItemInputs(const ItemContext& c) : context(c) {
    // The rules rely on this check: the current record is the last one, and item 5 takes the
    // record count minus 1, which would wrap around for an empty list.
    if (c.records.empty()) throw std::invalid_argument("factor item without a record in hand");
    current = c.records.back();
    if (std::size_t p = PreviousValidRunNumber(c.records)) previous = c.records[p - 1];
}

std::optional<std::string_view> ItemInputs::LookUp(StatisticsFile file, std::string_view key) const {
    if (!context.statistics) return std::nullopt;
    return context.statistics->Find(file, key);
}

ItemOutcome MapFactorItemOutcome1to20(int k, const ItemContext& context) {
    return MapFactorItemOutcome1to20(k, ItemInputs(context));
}

ItemOutcome MapFactorItemOutcome1to20(int k, const ItemInputs& in) {
    const auto records = in.context.records;
    const std::string_view current = in.current;
    const std::optional<std::string_view> previous = in.previous;
    auto lookUp = [&in](StatisticsFile file, std::string_view key) { return in.LookUp(file, key); };

    switch (k) {
        case 1: return MapItemRaceYear(current);
        case 2: return CourseAndDraw(current);
        case 3: return MapItemDistanceChange(current, previous);
        case 4: return MapItemWeightCarried(current);
        // Leaves out the current run, so a horse's first run has nothing to add up and gets 00.
        case 5: return CareerPrize(records.first(records.size() - 1));
        case 6: return RaceSymbol(current);
        case 7: return JockeyRating(current, lookUp(StatisticsFile::Jockeys, kJockeyCode(current)));
        case 8: return HorseRating(current, lookUp(StatisticsFile::RaceHorsesThisWeek, kPedigreeNumber(current)));
        case 9: return MapItemCareerRunNumber(records.size());
        case 10: return WeightRatio(current);
        default: return MapFactorItemOutcome11to20(k, in);  // checks k
    }
}

// Derives the inputs anew on each call and drops the failure mark. Code that maps several items of
// one record can build ItemInputs once and use the overload that takes it.
std::string MapFactorItem(int k, const ItemContext& context) { return MapFactorItemOutcome1to20(k, context).code; }

}  // namespace gf
