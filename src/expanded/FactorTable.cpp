/*
 * Loads a surface's factor tables from data files and looks item codes up in them. LoadTable reads
 * the category counts first, because they fix how many values the code, weight and sample files
 * must supply; a missing, short or malformed file ends in a FactorFileError. The lookups turn a
 * record's item codes into category indexes, with 0 for no match, and SumInMemory adds the weights
 * at those indexes. Entry 0 of an item has an empty code and zero weights, so an unmatched item
 * adds nothing. The in-memory lookups match exactly, while FindCategoryIndex gives item 2 a second
 * try.
 */
#include "expanded/FactorTable.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "common/TrackCodes.h"
#include "expanded/ExpandedRunRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace gf {

std::string_view FactorFileWord(Surface surface) {
    switch (surface) {
        case Surface::Turf: return "Siba";
        case Surface::Dirt: return "Dirt";
        case Surface::Jumps: return "Shog";
    }
    // Reached for a value outside the enumerators, so that the function has a result even then.
    return "Siba";
}

FactorFileNames FactorFilesOf(Surface surface) {
    const std::string s(FactorFileWord(surface));
    const std::string dir = "OPTION1N/";
    FactorFileNames n;
    n.Count = dir + "QA1" + s + "TotalData201401N2018.dat";
    n.Category = dir + s + "ItemCategory201401N2018.dat";
    n.OverallWeight = dir + "QA1" + s + "SohaWeightData201401N2018.dat";
    // Jumps have a single weight file standing under all three names. LoadTable compares the names
    // to notice this and reads the file once, so they must stay identical.
    if (surface == Surface::Jumps) {
        n.ClosingWeight = n.OverallWeight;
        n.PaceWeight = n.OverallWeight;
    } else {
        n.ClosingWeight = dir + "QA1" + s + "AgariWeightData201401N2018.dat";
        n.PaceWeight = dir + "QA1" + s + "PaceWeightData201401N2018.dat";
    }
    n.SampleCount = dir + s + "ItemCategoryCount201401N2018.dat";
    return n;
}

// Gives each item its entry 0. LoadTable relies on this when it appends codes, which would
// otherwise start at 0 instead of 1.
FactorTable::FactorTable() {
    for (int k = 0; k <= FactorItemCount; ++k) SetCategoryCount(k, 0);
}

// Categories are numbered from 1, so a count of 3 needs four slots, 0 to 3. Earlier contents of
// the item are wiped, and the code index is dropped because its answers would refer to the codes
// erased here.
void FactorTable::SetCategoryCount(int k, int count) {
    CodeIndex.reset();
    const auto size = static_cast<std::size_t>(count) + 1;
    CategoryCount[k] = count;
    CategoryCode[k].assign(size, std::string());
    CategoryClosingWeight[k].assign(size, 0.0f);
    CategoryPaceWeight[k].assign(size, 0.0f);
    CategoryOverallWeight[k].assign(size, 0.0f);
    CategorySampleCount[k].assign(size, 0);
}

// Call this once the codes are filled in: the index reflects them as they are now. Changing
// CategoryCode directly afterwards leaves the old answers in use, while SetCategoryCount discards
// the index.
void FactorTable::BuildCodeIndex() { CodeIndex = std::make_shared<const FactorCodeIndex>(*this); }

FactorCodeIndex::FactorCodeIndex(const FactorTable& table) {
    // The first category wins (emplace keeps it): a later one with the same code is never
    // found by the scan.
    for (int k = 1; k <= FactorItemCount; ++k)
        for (int j = 1; j <= table.CategoryCount[k]; ++j)
            exact_[static_cast<std::size_t>(k)].emplace(table.CategoryCode[k][j], static_cast<int16_t>(j));
    // Prepares the second try of FindCategoryIndex. Item 2 categories with the same first five
    // characters share one key, which keeps the lowest index, the one a scan from 1 would meet
    // first.
    for (int c = 1; c <= table.CategoryCount[2]; ++c)
        itemTwoHeads_.emplace(Cp932Left(table.CategoryCode[2][c], 5), static_cast<int16_t>(c));
}

int16_t FactorCodeIndex::Exact(int k, std::string_view code) const {
    // k is used as a subscript, so it is checked first. The 0 for "not found" cannot be mistaken
    // for a category, as these start at 1.
    if (k < 1 || k > FactorItemCount) return 0;
    const auto& codes = exact_[static_cast<std::size_t>(k)];
    const auto it = codes.find(code);
    return it == codes.end() ? int16_t{0} : it->second;
}

int16_t FactorCodeIndex::ItemTwoHead(std::string_view head) const {
    const auto it = itemTwoHeads_.find(head);
    return it == itemTwoHeads_.end() ? int16_t{0} : it->second;
}

std::string_view FactorLoadFailureText(FactorLoadFailure reason) {
    switch (reason) {
        case FactorLoadFailure::Missing: return "ファイルがありません";
        case FactorLoadFailure::Unreadable: return "ファイルを読めません";
        // The limits are spelled out in this text, while LoadTable checks against
        // MaxCategoryCount; a change of that constant has to be carried over here.
        case FactorLoadFailure::CountOutOfRange: return "項目数が0から6000の範囲にありません";
        case FactorLoadFailure::TooFewValues: return "値が足りません";
        case FactorLoadFailure::NotANumber: return "数値でない値があります";
    }
    return "読み込めません";
}

// The base class is initialised before the members, so the message is built while `file` still
// holds its path; only then is the path moved into file_. An empty detail also drops the ": "
// before it.
FactorFileError::FactorFileError(std::filesystem::path file, FactorLoadFailure reason, const std::string& detail)
    : std::runtime_error("予想因子ファイル " + file.string() + " を読み込めません（" +
                         std::string(FactorLoadFailureText(reason)) + (detail.empty() ? "" : ": " + detail) + "）"),
      file_(std::move(file)),
      reason_(reason),
      detail_(detail) {}

namespace {

// The items of one factor file, read in order as views into its bytes; every failure names
// the file.
class FactorFileReader {
public:
    // The file is read into `buffer`, which the reader uses until it is gone.
    FactorFileReader(std::filesystem::path path, std::string& buffer)
        : path_(std::move(path)), bytes_(ReadWhole(path_, buffer)), reader_(bytes_, true) {}
    FactorFileReader(const FactorFileReader&) = delete;
    FactorFileReader& operator=(const FactorFileReader&) = delete;

    // The next item (valid as long as the reader).
    std::string_view NextText() {
        if (!reader_.Next(item_)) FailTooFewValues();
        // Counted after a successful read, so next_ is the 1-based position of item_ in later
        // messages. When a read fails it is still the number of items found: after 40 items the
        // message reports 40 and names the 41st as absent.
        ++next_;
        return item_;
    }

    // A decimal number: optional sign, digits with an optional "." and digits, an optional
    // exponent; anything else (blank, "abc", "inf", hexadecimal) is not a number.
    double NextNumber() {
        double v = 0;
        // A value that parses but is not finite is refused too, so the rounding and the conversion
        // to single precision start from a finite number.
        if (!DecimalValue(NextText(), v) || !std::isfinite(v)) FailNotANumber();
        return v;
    }

    float NextSingle() {
        // "1e39" is finite as a double but beyond single precision. Letting it through would put
        // an infinite weight in the table and ruin every sum that includes it.
        const float f = static_cast<float>(NextNumber());
        if (!std::isfinite(f)) FailSingleRange();
        return f;
    }

    // A whole number, rounded half to even as the system's integer reads do.
    long long NextWhole(long long low, long long high, FactorLoadFailure outOfRange) {
        long long whole = 0;
        // The caller names the failure: a bad category count is reported as CountOutOfRange, a bad
        // sample count as NotANumber. item_ still holds the text just read, so the message can
        // quote it.
        if (RoundedInRange(NextNumber(), low, high, whole)) return whole;
        throw FactorFileError(path_, outOfRange,
                              std::to_string(next_) + " 番目の値が \"" + Cp932ToUtf8Lossy(item_) + "\" です");
    }

private:
    // v rounded half to even, as the system's integer reads round, into `whole`: true when
    // that lies in low..high.
    static bool RoundedInRange(double v, long long low, long long high, long long& whole) {
        // This first test is half a unit wider than the range and keeps far-off values away from
        // the rounding; the second decides the edges. With a high of 6000, 6000.5 rounds to 6000
        // and is accepted; with a high of 5999, 5999.5 also rounds to 6000 and is refused.
        if (v < static_cast<double>(low) - 0.5 || v > static_cast<double>(high) + 0.5) return false;
        whole = RoundHalfEven(v);
        return whole >= low && whole <= high;
    }

    // Static because it runs in the constructor's initialiser list, before the object is complete.
    // The returned view depends on `buffer`, which must not be refilled while the reader is in
    // use.
    static std::string_view ReadWhole(const std::filesystem::path& path, std::string& buffer) {
        const auto bytes = ReadFileInto(path, buffer);
        // An absent file gets its own reason; other read errors share Unreadable and add the text
        // for their error code.
        if (!bytes && bytes.Error().Missing()) throw FactorFileError(path, FactorLoadFailure::Missing, "");
        if (!bytes) throw FactorFileError(path, FactorLoadFailure::Unreadable, ReasonFor(bytes.Error().code));
        return *bytes;
    }

    // The three Fail functions never return, so their callers need no code after them, and the
    // attributes keep the message building out of the reading loops.
    [[noreturn, gnu::cold, gnu::noinline]] void FailTooFewValues() const {
        throw FactorFileError(path_, FactorLoadFailure::TooFewValues,
                              std::to_string(next_) + " 個しかなく、" + std::to_string(next_ + 1) + " 番目がありません");
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailNotANumber() const {
        throw FactorFileError(path_, FactorLoadFailure::NotANumber,
                              std::to_string(next_) + " 番目の値 \"" + Cp932ToUtf8Lossy(item_) + "\"");
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailSingleRange() const {
        throw FactorFileError(path_, FactorLoadFailure::NotANumber,
                              std::to_string(next_) + " 番目の値が単精度の範囲を超えています");
    }

    // Members are initialised in the order declared here, and the constructor needs it: bytes_ is
    // read from path_, and reader_ works on bytes_.
    std::filesystem::path path_;
    std::string_view bytes_;
    ItemReader reader_;
    std::string_view item_;
    std::size_t next_ = 0;  // items read
};

// Buffers for the files of a load (up to three are read at once), kept from file to file and
// from one surface to the next so that each is allocated once.
using FactorFileBuffers = std::array<std::string, 3>;

// With `whole` false the load stops after the codes, leaving weights and sample counts sized but
// zero. Each block ends its reader before the next one refills buffers[0]; the codes outlast that
// because the table stores its own strings.
FactorTable LoadTable(const AppFolder& folder, Surface surface, bool whole, FactorFileBuffers& buffers) {
    const FactorFileNames names = FactorFilesOf(surface);
    FactorTable table;

    // The counts size everything else, so they are bounded before anything is allocated.
    {
        FactorFileReader counts(folder / names.Count, buffers[0]);
        for (int k = 1; k <= FactorItemCount; ++k) {
            // The upper limit also matters later, when category numbers are cast to int16_t.
            const auto count = static_cast<int>(counts.NextWhole(0, MaxCategoryCount, FactorLoadFailure::CountOutOfRange));
            const auto size = static_cast<std::size_t>(count) + 1;
            table.CategoryCount[k] = count;
            // The codes are made in place after the empty entry 0.
            table.CategoryCode[k].reserve(size);
            // Extends the single entry 0 with zeros, so each array has as many slots as the item
            // will have codes.
            table.CategoryClosingWeight[k].resize(size);
            table.CategoryPaceWeight[k].resize(size);
            table.CategoryOverallWeight[k].resize(size);
            table.CategorySampleCount[k].resize(size);
        }
    }
    {
        // The values carry no item number; their position alone assigns them. With counts 2 and 3
        // for items 1 and 2, the first two codes belong to item 1 and the next three to item 2.
        // The weight and sample files follow the same order.
        FactorFileReader codes(folder / names.Category, buffers[0]);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j) table.CategoryCode[k].emplace_back(codes.NextText());
    }
    if (!whole) return table;

    // The three weight files are read in step, value by value: where one fails, the first
    // failure met is the one named.
    if (names.PaceWeight == names.ClosingWeight && names.OverallWeight == names.ClosingWeight) {
        // One file serves all three weights (jumps): read once, it gives the values and the
        // failures that reading it three times in step would.
        FactorFileReader weights(folder / names.ClosingWeight, buffers[0]);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j)
                table.CategoryClosingWeight[k][j] = table.CategoryPaceWeight[k][j] =
                    table.CategoryOverallWeight[k][j] = weights.NextSingle();
    } else {
        // All three readers are alive at once, so each needs a buffer of its own; a shared one
        // would be overwritten beneath the others.
        FactorFileReader closing(folder / names.ClosingWeight, buffers[0]);
        FactorFileReader pace(folder / names.PaceWeight, buffers[1]);
        FactorFileReader overall(folder / names.OverallWeight, buffers[2]);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j) {
                table.CategoryClosingWeight[k][j] = closing.NextSingle();
                table.CategoryPaceWeight[k][j] = pace.NextSingle();
                table.CategoryOverallWeight[k][j] = overall.NextSingle();
            }
    }
    {
        // The bounds are those of the stored type, so the cast below cannot change a value.
        constexpr auto low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
        FactorFileReader samples(folder / names.SampleCount, buffers[0]);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j)
                table.CategorySampleCount[k][j] = static_cast<int32_t>(samples.NextWhole(low, high, FactorLoadFailure::NotANumber));
    }
    return table;
}

// Index and scan give the same answer, the lowest matching category, so a table without an index
// works too, just more slowly. Entry 0 is not searched: an empty code matches only if a category
// from 1 up is empty.
int16_t FindExact(const FactorTable& table, int k, std::string_view code) {
    if (k < 1 || k > FactorItemCount) return 0;
    if (table.CodeIndex) return table.CodeIndex->Exact(k, code);
    for (int j = 1; j <= table.CategoryCount[k]; ++j)
        if (table.CategoryCode[k][j] == code) return static_cast<int16_t>(j);
    return 0;
}

// Only the element of the track's surface receives a sum; the other two stay 0. `closing` chooses
// between the closing and the pace weights.
std::array<float, 3> SumInMemory(const std::array<FactorTable, 3>& tables, std::string_view trackCode,
                                 const CategoryIndexArray& indexes, bool closing) {
    std::array<float, 3> sums{0.0f, 0.0f, 0.0f};
    const auto s = static_cast<std::size_t>(InMemorySurface(trackCode));
    const FactorTable& t = tables[s];
    float sum = 0.0f;
    for (int k = 1; k <= FactorItemCount; ++k) {
        int i = indexes[k];
        // An index that does not fit this table is treated as no match and picks the zero weight,
        // which avoids reading past the array.
        if (i < 0 || i > t.CategoryCount[k]) i = 0;
        // Added in single precision and in item order. Another order or type could change the last
        // bits, and item 29 floors the closing sum: 58.99999 and 59.0 would give different codes.
        sum = sum + (closing ? t.CategoryClosingWeight[k][i] : t.CategoryPaceWeight[k][i]);
    }
    sums[s] = sum;
    return sums;
}

}  // namespace

FactorTable LoadFactorTable(const AppFolder& folder, Surface surface, bool withCodeIndex) {
    FactorFileBuffers buffers;
    FactorTable table = LoadTable(folder, surface, true, buffers);
    if (withCodeIndex) table.BuildCodeIndex();
    return table;
}

// For callers that need indexes but no weights: the weight files are not opened, and sums over
// such a table would be 0.
FactorTable LoadFactorCategories(const AppFolder& folder, Surface surface) {
    FactorFileBuffers buffers;
    FactorTable table = LoadTable(folder, surface, false, buffers);
    table.BuildCodeIndex();
    return table;
}

// SumInMemory and the in-memory lookups use the numeric value of Surface as the position in this
// array, so the order must match the enumeration. No code index is built here, hence lookups in
// these tables scan.
std::array<FactorTable, 3> LoadSurfaceFactorTables(const AppFolder& folder) {
    FactorFileBuffers buffers;
    FactorTable turf = LoadTable(folder, Surface::Turf, true, buffers);
    FactorTable dirt = LoadTable(folder, Surface::Dirt, true, buffers);
    return {std::move(turf), std::move(dirt), LoadTable(folder, Surface::Jumps, true, buffers)};
}

int16_t FindCategoryIndex(const FactorTable& table, int k, std::string_view code) {
    // An exact match has priority; for items other than 2 its result is final, including 0.
    int16_t j = FindExact(table, k, code);
    if (j != 0 || k != 2) return j;
    // Second try for item 2: the same course and draw at venue "6".
    std::string_view head = Cp932Left(code, 5);
    // Swaps the first character for "6", whatever its length in bytes. If "31200B" has no
    // category, the key is "61200", which finds a category "61200A": what follows the first five
    // characters no longer counts.
    std::string key = "6" + std::string(head.substr(Cp932Left(head, 1).size()));
    if (table.CodeIndex) return table.CodeIndex->ItemTwoHead(key);
    for (int c = 1; c <= table.CategoryCount[2]; ++c)
        if (Cp932Left(table.CategoryCode[2][c], 5) == key) return static_cast<int16_t>(c);
    return 0;
}

// Element 0 stays 0, since items are numbered from 1. The indexes have meaning only in the table
// they were looked up in.
CategoryIndexArray LookUpItemCategories(const FactorTable& table, const ItemCodeArray& codes) {
    CategoryIndexArray indexes{};
    for (int k = 1; k <= FactorItemCount; ++k) indexes[k] = FindCategoryIndex(table, k, codes[k]);
    return indexes;
}

ItemCodeArray ItemCodesOf(std::string_view record) {
    ItemCodeArray codes{};
    for (int k = 1; k <= FactorItemCount; ++k) codes[k] = GetItemCode(record, static_cast<std::size_t>(k));
    return codes;
}

CategoryIndexArray LookUpItemCategories(const FactorTable& table, std::string_view record) {
    return LookUpItemCategories(table, ItemCodesOf(record));
}

// Turf is tested first, then plain dirt; the rest counts as jumps, and so does a track code that
// is not a number.
Surface InMemorySurface(std::string_view trackCode) {
    auto t = ToWhole(trackCode);
    if (t && kTurfRaces.HasNumber(*t)) return Surface::Turf;
    if (t && kPlainDirtCourses.HasNumber(*t)) return Surface::Dirt;
    return Surface::Jumps;
}

int16_t FindCategoryIndexInMemory(const FactorTable& table, int k, std::string_view code) {
    return FindExact(table, k, code);
}

// The track code selects the table, so the same code must go to SumClosingWeightsInMemory or
// SumPaceWeightsInMemory with these indexes; another surface would read the weights of unrelated
// categories.
CategoryIndexArray LookUpItemCategoriesInMemory(const std::array<FactorTable, 3>& tables, std::string_view trackCode,
                                                const ItemCodeArray& codes) {
    const FactorTable& t = tables[static_cast<std::size_t>(InMemorySurface(trackCode))];
    CategoryIndexArray indexes{};
    for (int k = 1; k <= FactorItemCount; ++k) indexes[k] = FindCategoryIndexInMemory(t, k, codes[k]);
    return indexes;
}

std::array<float, 3> SumClosingWeightsInMemory(const std::array<FactorTable, 3>& tables, std::string_view trackCode,
                                               const CategoryIndexArray& indexes) {
    return SumInMemory(tables, trackCode, indexes, true);
}

std::array<float, 3> SumPaceWeightsInMemory(const std::array<FactorTable, 3>& tables, std::string_view trackCode,
                                            const CategoryIndexArray& indexes) {
    return SumInMemory(tables, trackCode, indexes, false);
}

ItemCodeArray InMemoryItemCodesOf(std::string_view record) {
    // The fields are found once: the calculation asks for every run of every horse.
    static const FieldDef& sire = ExpandedRunRecordLayout().Find("Sire.BreedingNumber");
    static const FieldDef& damSire = ExpandedRunRecordLayout().Find("DamSire.BreedingNumber");
    static const FieldDef& blinker = ExpandedRunRecordLayout().Find("BlinkerCategory");
    ItemCodeArray codes = ItemCodesOf(record);
    // Items 20, 21 and 26 are looked up by the raw text of these fields instead of the codes
    // stored in the record. As the in-memory match is exact, any padding in a field counts.
    codes[20] = Slice(record, sire.offset, sire.width);
    codes[21] = Slice(record, damSire.offset, damSire.width);
    codes[26] = Slice(record, blinker.offset, blinker.width);
    return codes;
}

// Takes the surface from the record's own TrackCode, so a previous run is looked up in the table
// of the track it was run on, not that of the current race.
CategoryIndexArray LookUpItemCategoriesInMemory(const std::array<FactorTable, 3>& tables, std::string_view record) {
    static const FieldDef& track = ExpandedRunRecordLayout().Find("TrackCode");
    return LookUpItemCategoriesInMemory(tables, Slice(record, track.offset, track.width), InMemoryItemCodesOf(record));
}

}  // namespace gf
