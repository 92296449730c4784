/*
 * Turns the last of a horse's expanded run records into the code of one factor item, chosen by its
 * number. ItemInputs wraps the caller's context and picks out the current run and the previous
 * valid one; the table row for the item then passes these, with a statistics record where its rule
 * needs one, to the mapper. Statistics tables are loaded on first lookup and shared by later
 * items, and a one-slot memo in the context spares a second category lookup of the same run.
 * Inputs hold views and a reference, not copies, so records and context must outlive them.
 */
#include "expanded/FactorItems.h"

#include "common/Numbers.h"
#include "expanded/ItemFields.h"
#include "expanded/ItemForms.h"

#include <algorithm>
#include <stdexcept>

namespace gf {

using namespace item_fields;

ExpandedFieldRef::ExpandedFieldRef(std::string_view name) : field_(&ExpandedRunRecordLayout().Find(name)) {}

namespace {

// True for an empty text as well, so Find also skips the lookup for an empty key, as when a record
// ends before its key field.
bool AllOf(std::string_view s, char c) {
    return std::all_of(s.begin(), s.end(), [c](char x) { return x == c; });
}

}  // namespace

// With k = 5, record 4 is at index 3: category "0" gives 4, anything else gives 3. Record 3 is
// taken without a look at its own category, so the search goes back one step at most.
std::size_t PreviousValidRunNumber(std::span<const std::string> records) {
    const std::size_t k = records.size();
    if (k <= 1) return 0;
    if (k == 2) return 1;
    return kAbnormalityCategory(records[k - 2]) == "0" ? k - 1 : k - 2;
}

std::optional<int> TrackNumber(std::string_view record) {
    if (auto t = ToWhole16(kTrackCode(record))) return *t;
    return std::nullopt;
}

std::optional<long long> RaceDay(std::string_view record) {
    const std::string_view monthDay = kRaceMonthDay(record);
    // A record that ends early gives a shorter field, and substr(2, 2) throws when fewer than two
    // characters are there. "0512" splits into "05" and "12".
    if (monthDay.size() != 4) return std::nullopt;
    return CalendarDay(kRaceYear(record), monthDay.substr(0, 2), monthDay.substr(2, 2));
}

ItemStatistics::ItemStatistics(AppFolder folder) : folder_(std::move(folder)) {}

std::optional<std::string_view> ItemStatistics::Find(StatisticsFile file, std::string_view key) {
    // Tested before the table is touched, so a blank key does not cause the file to be read.
    if (AllOf(key, '0') || AllOf(key, ' ')) return std::nullopt;
    // The enum value is the index, so the values of StatisticsFile must stay below the array's 8
    // slots.
    auto& table = tables_[static_cast<std::size_t>(file)];
    if (!table) {
        try {
            table = StatisticsTable::Load(folder_, file);
        } catch (const std::runtime_error& e) {
            // Read once: its lookups find nothing, and the first such file is kept for the report.
            table = StatisticsTable();
            if (unread_.empty()) unread_ = e.what();
        }
    }
    // A filled slot is not replaced later, which keeps the views handed out earlier valid.
    return table->FindView(key);
}

const CategoryIndexArray& ItemContext::InMemoryCategories(std::string_view record) const {
    // The memo is keyed by the address of the record's bytes, not their content: a record changed
    // in place would still get its old categories. The null test forces the first computation even
    // for a view without data. Another record overwrites the single slot, and with it what an
    // earlier returned reference shows. surfaceTables must be set, as it is dereferenced here.
    if (memoRecord_ != record.data() || !memoRecord_) {
        memo_ = LookUpItemCategoriesInMemory(*surfaceTables, record);
        memoRecord_ = record.data();
    }
    return memo_;
}

ItemInputs::ItemInputs(const ItemContext& c) : context(c) {
    if (c.records.empty()) throw std::invalid_argument("factor item without a record in hand");
    current = c.records.back();
    // The run number counts from 1, hence p - 1; 0 means a first run and leaves `previous` empty.
    if (std::size_t p = PreviousValidRunNumber(c.records)) previous = c.records[p - 1];
}

std::optional<std::string_view> ItemInputs::LookUp(const StatisticsKey& key) const {
    if (!context.statistics) return std::nullopt;
    return context.statistics->Find(key.file, key.field(current));
}

// ---- The model ----------------------------------------------------------------------------

constexpr std::array<ModelItem, FactorItemCount> kModelItems = {{
    {1, "ItemRaceYear", [](const ItemInputs& in) -> ItemOutcome { return MapItemRaceYear(in.current); }},
    {2, "ItemCourseAndDraw", [](const ItemInputs& in) { return MapItemCourseAndDraw(in.current); }},
    {3, "ItemDistanceChange",
     [](const ItemInputs& in) -> ItemOutcome { return MapItemDistanceChange(in.current, in.previous); }},
    {4, "ItemWeightCarried", [](const ItemInputs& in) -> ItemOutcome { return MapItemWeightCarried(in.current); }},
    {5, "ItemCareerPrize",
     [](const ItemInputs& in) { return MapItemCareerPrize(in.context.records.first(in.context.records.size() - 1)); }},
    {6, "ItemRaceSymbol", [](const ItemInputs& in) { return MapItemRaceSymbol(in.current); }},
    {7, "ItemJockeyRating",
     [](const ItemInputs& in) { return MapItemJockeyRating(in.current, in.LookUp(kJockeyStatistics)); }},
    {8, "ItemHorseRating",
     [](const ItemInputs& in) { return MapItemHorseRating(in.current, in.LookUp(kHorseStatistics)); }},
    {9, "ItemCareerRunNumber",
     [](const ItemInputs& in) -> ItemOutcome { return MapItemCareerRunNumber(in.context.records.size()); }},
    {10, "ItemWeightRatio", [](const ItemInputs& in) { return MapItemWeightRatio(in.current); }},
    {11, "ItemBodyWeight", [](const ItemInputs& in) { return MapItemBodyWeight(in.current); }},
    {12, "ItemAgeAndSex", [](const ItemInputs& in) { return MapItemAgeAndSex(in.current); }},
    {13, "ItemSireRating", [](const ItemInputs& in) { return MapItemSireRating(in.LookUp(kSireStatistics)); }},
    {14, "ItemIntervalAndVenue", [](const ItemInputs& in) { return MapItemIntervalAndVenue(in.context.records); }},
    {15, "ItemPreviousOdds", [](const ItemInputs& in) { return MapItemPreviousOdds(in.previous); }},
    {16, "ItemSireGoingRating",
     [](const ItemInputs& in) { return MapItemSireGoingRating(in.current, in.LookUp(kSireStatistics)); }},
    {17, "ItemPreviousPaceDeviation",
     [](const ItemInputs& in) {
         return MapItemPreviousPaceDeviation(in.previous, in.context.surfaceTables, &in.context);
     }},
    {18, "ItemJockeyAge", [](const ItemInputs& in) { return MapItemJockeyAge(in.current); }},
    {19, "ItemTrainerRating",
     [](const ItemInputs& in) { return MapItemTrainerRating(in.current, in.LookUp(kTrainerStatistics)); }},
    {20, "ItemSireSurfaceRating",
     [](const ItemInputs& in) { return MapItemSireSurfaceRating(in.current, in.LookUp(kSireStatistics)); }},
    {21, "ItemGradeAndRaceNumber", [](const ItemInputs& in) { return MapItemGradeAndRaceNumber(in.current); }},
    {22, "ItemDistanceClass", [](const ItemInputs& in) { return MapItemDistanceClass(in.current); }},
    {23, "ItemSireDistanceRating",
     [](const ItemInputs& in) { return MapItemSireDistanceRating(in.current, in.LookUp(kSireStatistics)); }},
    {24, "ItemHorseNumber", [](const ItemInputs& in) { return MapItemHorseNumber(in.current); }},
    {25, "ItemHorseSymbol", [](const ItemInputs& in) -> ItemOutcome { return MapItemHorseSymbol(in.current); }},
    {26, "ItemPreviousTimeDifference",
     [](const ItemInputs& in) -> ItemOutcome { return MapItemPreviousTimeDifference(in.previous); }},
    {27, "ItemMeetingDay", [](const ItemInputs& in) -> ItemOutcome { return MapItemMeetingDay(in.current); }},
    {28, "ItemFieldSize", [](const ItemInputs& in) -> ItemOutcome { return MapItemFieldSize(in.current); }},
    {29, "ItemPreviousClosingDeviation",
     [](const ItemInputs& in) {
         return MapItemPreviousClosingDeviation(in.previous, in.context.surfaceTables, &in.context);
     }},
    {30, "ItemHorseStatistics",
     [](const ItemInputs& in) {
         // The number of records is also the 1-based number of the record in hand, the k this item
         // may fall back on.
         return MapItemHorseStatistics(in.current, in.context.records.size(), in.LookUp(kHorseStatistics));
     }},
}};

// MapFactorItemOutcome picks a row by position without comparing its number, so a row out of order
// would silently give another item's code. This stops the build instead; a row left out fails too,
// since the array's unfilled last element has number 0.
static_assert([] {
    for (std::size_t i = 0; i < kModelItems.size(); ++i)
        if (kModelItems[i].number != static_cast<int>(i) + 1) return false;
    return true;
}(), "item k at index k - 1");

// The temporary inputs live until the call returns, and the outcome owns its string, so nothing
// dangles. They are built first: an empty record list throws before k is checked.
ItemOutcome MapFactorItemOutcome(int k, const ItemContext& context) { return MapFactorItemOutcome(k, ItemInputs(context)); }

ItemOutcome MapFactorItemOutcome(int k, const ItemInputs& inputs) {
    // Checked while k is still signed: 0 would wrap to a huge index after the cast below. Item 30
    // is at index 29.
    if (k < 1 || k > static_cast<int>(kModelItems.size()))
        throw std::invalid_argument("no mapper for factor item " + std::to_string(k));
    return kModelItems[static_cast<std::size_t>(k) - 1].map(inputs);
}

}  // namespace gf
