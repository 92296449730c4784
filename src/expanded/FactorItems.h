#pragma once
// The 30-item model: each factor item's mapper turns a horse's expanded run record, and for some
// items its previous valid run, its earlier records, a statistics record or the in-memory factor
// tables, into the item's code (the category key under which the factor files hold its weights).
//
// Every mapper takes its inputs explicitly, so it can be used and tested alone; kModelItems holds
// the 30 items in order with the mapper that gathers those inputs from a horse's records, and
// MapFactorItemOutcome() maps item k through it. No failure leaves a mapper: a field that cannot
// be converted, an overflow or a logarithm of a value <= 0 gives the item's default code (the
// blank code where the item has none), and the outcome tells such a fallback from a default the
// rule itself gives.
#include "common/AppFolder.h"
#include "common/Layout.h"
#include "common/TrackCodes.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorTable.h"
#include "expanded/StatisticsFiles.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace gf {

// The blank code: stored as blanks, it is in no category list (index 0, weight 0).
inline constexpr std::string_view kBlankItemCode = "";

// An item's code and whether its rule met an input it could not convert (a text that is not a
// number, a logarithm of a value <= 0, a sum or prediction out of range); the code is then the
// item's default. A bare code converts to a success.
struct ItemOutcome {
    ItemOutcome(std::string code = {}, bool failed = false) : code(std::move(code)), failed(failed) {}
    ItemOutcome(const char* code) : code(code) {}
    std::string code;
    bool failed = false;
};

// The default `code` of an item whose rule met an input it could not convert.
inline ItemOutcome ItemFailure(std::string code) { return {std::move(code), true}; }

// A field of the expanded run record by name, its place looked up once.
class ExpandedFieldRef {
public:
    explicit ExpandedFieldRef(std::string_view name);
    // The field's bytes (occurrence `index` of a repeated field); shorter or empty when the
    // record ends first.
    std::string_view operator()(std::string_view record, std::size_t index = 0) const {
        return Slice(record, field_->OffsetOf(index), field_->width);
    }

private:
    const FieldDef* field_;
};

// A statistics lookup: the file and the field of the record in hand that holds its key.
struct StatisticsKey {
    StatisticsFile file;
    const ExpandedFieldRef& field;
};

// ---- Shared rules -------------------------------------------------------------------------

// The previous valid run of the last of `records` (records 1..k, oldest first), as a record
// number from 1; 0 when there is none (k = 1). k = 2: record 1 whatever it holds; k >= 3:
// record k - 1 when its AbnormalityCategory is exactly "0", otherwise record k - 2.
std::size_t PreviousValidRunNumber(std::span<const std::string> records);

// The whole number of the record's TrackCode; none when it is not a number.
std::optional<int> TrackNumber(std::string_view record);

// low <= v <= high.
inline bool Between(long long v, long long low, long long high) { return v >= low && v <= high; }

// The surface whose value column an item reads, by the track number: turf races, the flat races
// off the turf as dirt, any other as jumps.
inline Surface ColumnSurface(int t) {
    return kTurfRaces.HasNumber(t) ? Surface::Turf : kDirtRaces.HasNumber(t) ? Surface::Dirt : Surface::Jumps;
}

// The record's race date (RaceYear, RaceMonthDay) as a day number; none when it is not a
// calendar date.
std::optional<long long> RaceDay(std::string_view record);

// The statistics records the mappers read. Each file is read once, on its first lookup, and
// then searched in memory with the same result as a scan in file order (the first match).
// Make one per calculation: the files must not change while it is in use.
class ItemStatistics {
public:
    explicit ItemStatistics(AppFolder folder);
    // The first record of `file` whose key equals `key` at full width. No lookup is made for a
    // key of all "0" or all blanks; a missing file finds nothing, as does one there that cannot
    // be read (Unread() then names it). The record is a view that stays valid while this object
    // lives.
    std::optional<std::string_view> Find(StatisticsFile file, std::string_view key);
    // The first file there that could not be read, as CannotRead words it; "" when none.
    const std::string& Unread() const { return unread_; }

private:
    AppFolder folder_;
    std::array<std::optional<StatisticsTable>, 8> tables_;
    std::string unread_;
};

// What a mapper may read for the last of `records`.
struct ItemContext {
    // Records 1..k of the horse, oldest first; the last is the record in hand. Lower records
    // as the calculation left them (their stored item codes are what items 17 and 29 weigh).
    std::span<const std::string> records;
    // Statistics lookups; nullptr: every lookup finds nothing.
    ItemStatistics* statistics = nullptr;
    // SurfaceFactorTables (turf, dirt, jumps) for the in-memory predictions of items 17 and
    // 29; nullptr: those items take their default.
    const std::array<FactorTable, 3>* surfaceTables = nullptr;

    // LookUpItemCategoriesInMemory of a lower record on surfaceTables, worked out once for the
    // items that weigh the same run (17 and 29). The lower records must not change while the
    // context is in use.
    const CategoryIndexArray& InMemoryCategories(std::string_view record) const;
    // Its memo (not for callers).
    mutable const char* memoRecord_ = nullptr;
    mutable CategoryIndexArray memo_{};
};

// What every item starts from: the record in hand, its previous valid run and the statistics
// lookups of the context.
struct ItemInputs {
    explicit ItemInputs(const ItemContext& context);
    // The first match of the record's key in a statistics file; nothing without statistics.
    std::optional<std::string_view> LookUp(const StatisticsKey& key) const;

    const ItemContext& context;
    std::string_view current;
    std::optional<std::string_view> previous;
};

// ---- The items ----------------------------------------------------------------------------
// `current` is the record in hand; `previous` the previous valid run (none for a first run);
// a statistics record is the one found for the item's key (none: not found or not looked up).
// The mappers are grouped by what they describe, each group in its own file.

// The race (RaceItems.cpp).
// 1: RaceYear.
std::string MapItemRaceYear(std::string_view current);
// 2: venue character, day class, draw and track code; blank when WeekdayCode or TrackCode is
// not a number.
ItemOutcome MapItemCourseAndDraw(std::string_view current);
// 6: the first two characters of RaceConditionSymbol, "N2" -> "N0" on tracks 23 and 24.
ItemOutcome MapItemRaceSymbol(std::string_view current);
// 21: RaceNumber & RaceGrade on tracks 0..24, RaceGrade alone on other tracks; blank when
// TrackCode is not a number.
ItemOutcome MapItemGradeAndRaceNumber(std::string_view current);
// 22: the Distance text on tracks 0..29; over jumps the distance class "2800", "2900", "3500"
// or "4000". Blank when TrackCode, or Distance over jumps, is not a number.
ItemOutcome MapItemDistanceClass(std::string_view current);
// 24: HorseNumber & "1" on tracks 0..24; otherwise HorseNumber up to "14". Blank when a
// number it needs is not one.
ItemOutcome MapItemHorseNumber(std::string_view current);
// 27: MeetingNumber & DayNumber.
std::string MapItemMeetingDay(std::string_view current);
// 28: RegisteredCount, "08" at the least, and at most "14" over jumps (text comparisons).
std::string MapItemFieldSize(std::string_view current);

// The horse (HorseItems.cpp).
// 4: WeightCarried.
std::string MapItemWeightCarried(std::string_view current);
// 10: weight carried against body weight, even values 96..114 (+200 unless SexCode "1"/"3",
// 300 -> 100); blank when a weight with a positive leading number is not a number.
ItemOutcome MapItemWeightRatio(std::string_view current);
// 11: body weight class "50", "52".."70"; blank when a weight is not a number.
ItemOutcome MapItemBodyWeight(std::string_view current);
// 12: age in months at the race with a sex prefix; blank when a date is not valid.
ItemOutcome MapItemAgeAndSex(std::string_view current);
// 25: HorseSymbolCode, or the birth month & "1" for symbol "00".
std::string MapItemHorseSymbol(std::string_view current);

// The horse's earlier runs (PastRunItems.cpp).
// 3: first run: age condition 5 & "0" & distance class; else the previous run's grade, its
// surface (or data category "A"/"B") and the distance change.
std::string MapItemDistanceChange(std::string_view current, std::optional<std::string_view> previous);
// 5: log scale of the MainPrize sum of all earlier records; "00" for a first run, a sum of 0,
// a prize that is not a whole number or a sum beyond 32 bits.
ItemOutcome MapItemCareerPrize(std::span<const std::string> earlierRecords);
// 9: the career run number k - 1 in three digits, "001" for k = 1, at most "060".
std::string MapItemCareerRunNumber(std::size_t k);
// 14: weeks since the previous run, refined by the two intervals before it, with a
// same-venue flag; `records` are records 1..k. Blank when a date is not valid.
ItemOutcome MapItemIntervalAndVenue(std::span<const std::string> records);
// 15: log scale of the previous valid run's WinOdds; default "10".
ItemOutcome MapItemPreviousOdds(std::optional<std::string_view> previous);
// 17 and 29: the previous valid run's actual pace (closing) speed against the one the surface
// tables predict from its stored item codes; default "10" (also without tables). `context`,
// when given, holds surfaceTables and works out the run's categories once for both items.
ItemOutcome MapItemPreviousPaceDeviation(std::optional<std::string_view> previous,
                                         const std::array<FactorTable, 3>* surfaceTables,
                                         const ItemContext* context = nullptr);
ItemOutcome MapItemPreviousClosingDeviation(std::optional<std::string_view> previous,
                                            const std::array<FactorTable, 3>* surfaceTables,
                                            const ItemContext* context = nullptr);
// 26: the previous valid run's TimeDifference by table; "0099" for a first run.
std::string MapItemPreviousTimeDifference(std::optional<std::string_view> previous);

// The jockey, the trainer, the sire and the horse in the statistics files (RatingItems.cpp).
// 7: "1" & jockey rating from KISHUSEISEI.dat, capped at "19"; default "11".
ItemOutcome MapItemJockeyRating(std::string_view current, std::optional<std::string_view> jockey);
// 8: horse rating from KYOSOBATHISWEEK.dat, no prefix, no cap; default "10".
ItemOutcome MapItemHorseRating(std::string_view current, std::optional<std::string_view> horse);
// 13: log scale of the sire's value at 64 in STALLION.dat; default "00".
ItemOutcome MapItemSireRating(std::optional<std::string_view> sire);
// 16: going class & the sire's rating on that going; default "10".
ItemOutcome MapItemSireGoingRating(std::string_view current, std::optional<std::string_view> sire);
// 18: "0" & jockey age class & ApprenticeCategory; blank when a year is not a number.
ItemOutcome MapItemJockeyAge(std::string_view current);
// 19: "1" & trainer rating from CHOKYOSEISEI.dat, capped at "110"; default "10".
ItemOutcome MapItemTrainerRating(std::string_view current, std::optional<std::string_view> trainer);
// 20: log scale of the sire's prize ratio on the race's surface class; default "0".
ItemOutcome MapItemSireSurfaceRating(std::string_view current, std::optional<std::string_view> sire);
// 23: distance class & the sire's rating at that distance from STALLION.dat, collapsed to
// "10", "19", "29" or "39" for small ratings; default "10".
ItemOutcome MapItemSireDistanceRating(std::string_view current, std::optional<std::string_view> sire);
// 30: log scale of the horse's prize ratio from KYOSOBATHISWEEK.dat; a ratio of 1 (or none)
// gives the record number k (at most "19"); over jumps within "3".."53". Default "10".
ItemOutcome MapItemHorseStatistics(std::string_view current, std::size_t k, std::optional<std::string_view> horse);

// ---- The model ---------------------------------------------------------------------------

// One item of the model: its number, its name (that of its code's field in the expanded run
// record) and the mapper that gathers its inputs.
struct ModelItem {
    int number;
    std::string_view name;
    ItemOutcome (*map)(const ItemInputs&);
};

// The 30 items in order: item k at index k - 1.
extern const std::array<ModelItem, FactorItemCount> kModelItems;

// The code of item k (1..30) for the last record of `context.records`, and whether its mapper
// fell back to the default for want of a convertible input. Throws std::invalid_argument for
// another k or an empty record list.
ItemOutcome MapFactorItemOutcome(int k, const ItemContext& context);
// The same on inputs gathered once for all the items of a record (the record in hand may take
// each code as it comes: the inputs are views into the records).
ItemOutcome MapFactorItemOutcome(int k, const ItemInputs& inputs);

}  // namespace gf
