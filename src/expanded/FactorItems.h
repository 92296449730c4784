#pragma once
// The factor-item mappers: each turns a horse's expanded run record, and for some items its
// previous valid run, its earlier records, a statistics record or the in-memory factor tables,
// into the item's code (the category key under which the factor files hold its weights).
//
// Every item has a small function with its inputs explicit, so it can be used and tested
// alone, and MapFactorItem() gathers those inputs for item k from a horse's records. No
// failure leaves a mapper: a field that cannot be converted, an overflow or a logarithm of a
// value <= 0 gives the item's default code (the blank code where the item has none), and
// MapFactorItemOutcome1to20() tells such a fallback from a default the rule itself gives.
#include "common/AppFolder.h"
#include "common/Layout.h"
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
    const FieldSpec* field_;
};

// ---- Shared rules -------------------------------------------------------------------------

// The previous valid run of the last of `records` (records 1..k, oldest first), as a record
// number from 1; 0 when there is none (k = 1). k = 2: record 1 whatever it holds; k >= 3:
// record k - 1 when its AbnormalityCategory is exactly "0", otherwise record k - 2.
std::size_t PreviousValidRunNumber(std::span<const std::string> records);

// The whole number of the record's TrackCode; none when it is not a number.
std::optional<int> TrackNumber(std::string_view record);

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
    // key of all "0" or all blanks; a missing file finds nothing. The record is a view that
    // stays valid while this object lives.
    std::optional<std::string_view> Find(StatisticsFile file, std::string_view key);

private:
    struct LastLookUp {
        bool made = false;
        std::string key;
        std::optional<std::string_view> found;
    };
    AppFolder folder_;
    std::array<std::optional<StatisticsTable>, 8> tables_;
    std::array<LastLookUp, 8> last_;
};

// ---- Items 1 to 10 ------------------------------------------------------------------------
// `current` is the record in hand; `previous` the previous valid run (none for a first run);
// a statistics record is the one found for the item's key (none: not found or not looked up).

// 1: RaceYear.
std::string MapItemRaceYear(std::string_view current);
// 2: venue character, day class, draw and track code; blank when WeekdayCode or TrackCode is
// not a number.
std::string MapItemCourseAndDraw(std::string_view current);
// 3: first run: age condition 5 & "0" & distance class; else the previous run's grade, its
// surface (or data category "A"/"B") and the distance change.
std::string MapItemDistanceChange(std::string_view current, std::optional<std::string_view> previous);
// 4: WeightCarried.
std::string MapItemWeightCarried(std::string_view current);
// 5: log scale of the MainPrize sum of all earlier records; "00" for a first run, a sum of 0,
// a prize that is not a whole number or a sum beyond 32 bits.
std::string MapItemCareerPrize(std::span<const std::string> earlierRecords);
// 6: the first two characters of RaceConditionSymbol, "N2" -> "N0" on tracks 23 and 24.
std::string MapItemRaceSymbol(std::string_view current);
// 7: "1" & jockey rating from KISHUSEISEI.dat, capped at "19"; default "11".
std::string MapItemJockeyRating(std::string_view current, const std::optional<std::string>& jockey);
// 8: horse rating from KYOSOBATHISWEEK.dat, no prefix, no cap; default "10".
std::string MapItemHorseRating(std::string_view current, const std::optional<std::string>& horse);
// 9: the career run number k - 1 in three digits, "001" for k = 1, at most "060".
std::string MapItemCareerRunNumber(std::size_t k);
// 10: weight carried against body weight, even values 96..114 (+200 unless SexCode "1"/"3",
// 300 -> 100); blank when a weight with a positive leading number is not a number.
std::string MapItemWeightRatio(std::string_view current);

// ---- Items 11 to 20 -----------------------------------------------------------------------

// 11: body weight class "50", "52".."70"; blank when a weight is not a number.
std::string MapItemBodyWeight(std::string_view current);
// 12: age in months at the race with a sex prefix; blank when a date is not valid.
std::string MapItemAgeAndSex(std::string_view current);
// 13: log scale of the sire's value at 64 in STALLION.dat; default "00".
std::string MapItemSireRating(const std::optional<std::string>& sire);
// 14: weeks since the previous run, refined by the two intervals before it, with a
// same-venue flag; `records` are records 1..k. Blank when a date is not valid.
std::string MapItemIntervalAndVenue(std::span<const std::string> records);
// 15: log scale of the previous valid run's WinOdds; default "10".
std::string MapItemPreviousOdds(std::optional<std::string_view> previous);
// 16: going class & the sire's rating on that going; default "10".
std::string MapItemSireGoingRating(std::string_view current, const std::optional<std::string>& sire);
// 17: the previous valid run's actual pace speed against the pace speed the surface tables
// predict from its stored item codes; default "10" (also without tables).
std::string MapItemPreviousPaceDeviation(std::optional<std::string_view> previous,
                                         const std::array<FactorTable, 3>* surfaceTables);
// 18: "0" & jockey age class & ApprenticeCategory; blank when a year is not a number.
std::string MapItemJockeyAge(std::string_view current);
// 19: "1" & trainer rating from CHOKYOSEISEI.dat, capped at "110"; default "10".
std::string MapItemTrainerRating(std::string_view current, const std::optional<std::string>& trainer);
// 20: log scale of the sire's prize ratio on the race's surface class; default "0".
std::string MapItemSireSurfaceRating(std::string_view current, const std::optional<std::string>& sire);

// ---- Mapping by item number ---------------------------------------------------------------

// What a mapper may read for the last of `records`.
struct ItemContext {
    // Records 1..k of the horse, oldest first; the last is the record in hand. Lower records
    // as the calculation left them (their stored item codes are what item 17 weighs).
    std::span<const std::string> records;
    // Statistics lookups; nullptr: every lookup finds nothing.
    ItemStatistics* statistics = nullptr;
    // SurfaceFactorTables (turf, dirt, jumps) for the in-memory prediction of item 17;
    // nullptr: that item takes its default.
    const std::array<FactorTable, 3>* surfaceTables = nullptr;
    // Optional, for many contexts over the same surfaceTables: the in-memory categories of a
    // record whose item codes are all still zero bytes (a run the code pass left alone), by
    // surface, kept from one context to the next. Items 20, 21 and 26 are looked up anew.
    std::array<std::optional<CategoryIndexArray>, 3>* blankCodeCategories = nullptr;

    // LookUpItemCategoriesInMemory of a lower record on surfaceTables, worked out once for the
    // items that weigh the same run (17 and 29). The lower records must not change while the
    // context is in use.
    const CategoryIndexArray& InMemoryCategories(std::string_view record) const;
    // Its memo (not for callers).
    mutable const char* memoRecord_ = nullptr;
    mutable CategoryIndexArray memo_{};
};

// What every mapper by item number starts from: the record in hand, its previous valid run and
// the statistics lookup of the context.
struct ItemInputs {
    explicit ItemInputs(const ItemContext& context);
    // The first match of `key` in a statistics file; nothing without statistics.
    std::optional<std::string_view> LookUp(StatisticsFile file, std::string_view key) const;

    const ItemContext& context;
    std::string_view current;
    std::optional<std::string_view> previous;
};

// The highest item whose mapper is built.
inline constexpr int kMappedItemCount = 20;

// The code of item k (1..kMappedItemCount) for the last record of `context.records`, and
// whether its mapper fell back to the default for want of a convertible input.
// Throws std::invalid_argument for another k or an empty record list.
ItemOutcome MapFactorItemOutcome1to20(int k, const ItemContext& context);
// The same on inputs gathered once for all the items of a record.
ItemOutcome MapFactorItemOutcome1to20(int k, const ItemInputs& inputs);
// The same for k = 11..20 only.
ItemOutcome MapFactorItemOutcome11to20(int k, const ItemContext& context);
ItemOutcome MapFactorItemOutcome11to20(int k, const ItemInputs& inputs);
// The code alone.
std::string MapFactorItem(int k, const ItemContext& context);

}  // namespace gf
