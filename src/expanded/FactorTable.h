#pragma once
// Factor tables: the shipped category lists and closing, pace and whole-race weights of one
// surface, their loading from the factor files in OPTION1N, the category lookups and the
// in-memory weight sums of items 17 and 29.
#include "common/AppFolder.h"
#include "common/TextMap.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

enum class Surface { Turf = 0, Dirt = 1, Jumps = 2 };

// The factor items of the model, numbered 1..30.
inline constexpr int FactorItemCount = 30;
inline constexpr int MaxCategoryCount = 6000;

// Width of item k's code in an expanded record, k = 1..30 ([0] is unused). Codes are compared
// at this full width, trailing blanks included.
inline constexpr std::array<std::size_t, FactorItemCount + 1> ItemCodeWidths = {
    0, 9, 11, 9, 4, 5, 6, 5, 4, 3, 3, 4, 3, 6, 6, 6, 4, 4, 6, 5, 10, 10, 5, 10, 6, 4, 4, 8, 6, 6, 4};

// The word that stands for the surface in its file names: "Siba", "Dirt", "Shog".
std::string_view FactorFileWord(Surface surface);

// Relative names (under the installation folder) of a surface's factor files. Jumps have no
// closing or pace file: their three weight names are all the whole-race file.
struct FactorFileNames {
    std::string Count;          // QA1<S>TotalData201401N2018.dat
    std::string Category;       // <S>ItemCategory201401N2018.dat
    std::string ClosingWeight;  // QA1<S>AgariWeightData201401N2018.dat
    std::string PaceWeight;     // QA1<S>PaceWeightData201401N2018.dat
    std::string OverallWeight;  // QA1<S>SohaWeightData201401N2018.dat
    std::string SampleCount;    // <S>ItemCategoryCount201401N2018.dat
};
FactorFileNames FactorFilesOf(Surface surface);

class FactorCodeIndex;

// One surface's set in memory. Items k = 1..30; categories j = 1..CategoryCount[k]; entry
// (k, 0) is the "not found" entry with an empty code, zero weights and zero count.
struct FactorTable {
    std::array<int, FactorItemCount + 1> CategoryCount{};
    std::array<std::vector<std::string>, FactorItemCount + 1> CategoryCode;
    std::array<std::vector<float>, FactorItemCount + 1> CategoryClosingWeight;
    std::array<std::vector<float>, FactorItemCount + 1> CategoryPaceWeight;
    std::array<std::vector<float>, FactorItemCount + 1> CategoryOverallWeight;
    std::array<std::vector<int32_t>, FactorItemCount + 1> CategorySampleCount;

    // The category codes by hash, made by BuildCodeIndex() (LoadFactorTable and
    // LoadFactorCategories call it): the lookups below then find a code without a scan, with
    // the same answer. SetCategoryCount drops it; codes changed directly in CategoryCode need
    // BuildCodeIndex() again (or none at all). A copy of the table shares it.
    std::shared_ptr<const FactorCodeIndex> CodeIndex;

    FactorTable();
    // Sets item k to `count` categories, all empty (entry 0 included), and drops the code index.
    void SetCategoryCount(int k, int count);
    // Indexes the present codes.
    void BuildCodeIndex();
};

// The first category of each code per item, and for item 2 the first category of each
// five-character head, as FindCategoryIndex scans for them.
class FactorCodeIndex {
public:
    explicit FactorCodeIndex(const FactorTable& table);
    // 0 when the item holds no such code.
    int16_t Exact(int k, std::string_view code) const;
    int16_t ItemTwoHead(std::string_view head) const;

private:
    std::array<TextMap<int16_t>, FactorItemCount + 1> exact_;  // [1..30]
    TextMap<int16_t> itemTwoHeads_;
};

enum class FactorLoadFailure { Missing, Unreadable, CountOutOfRange, TooFewValues, NotANumber };

// The reason in the program's words ("値が足りません").
std::string_view FactorLoadFailureText(FactorLoadFailure reason);

// A factor file that cannot be used: which file and why. The table being loaded is dropped.
// what(): "予想因子ファイル <file> を読み込めません（<reason>: <detail>）".
class FactorFileError : public std::runtime_error {
public:
    FactorFileError(std::filesystem::path file, FactorLoadFailure reason, const std::string& detail);
    const std::filesystem::path& File() const { return file_; }
    FactorLoadFailure Reason() const { return reason_; }
    // What more is known: the system's reason for an unreadable file, the value at fault.
    const std::string& Detail() const { return detail_; }

private:
    std::filesystem::path file_;
    FactorLoadFailure reason_;
    std::string detail_;
};

// Reads the surface's factor files (for jumps the whole-race file serves all three weights).
// Throws FactorFileError on a missing or unreadable file, a count outside 0..6000, too few values or a value
// that is not a number; nothing half-loaded is ever returned.
// `withCodeIndex` false leaves the table without its code index (lookups then go through the
// codes in order, with the same answers), for a reader that looks up only a few codes.
FactorTable LoadFactorTable(const AppFolder& folder, Surface surface, bool withCodeIndex = true);
// Counts and category codes only (what the index pass needs); weights and sample counts 0.
FactorTable LoadFactorCategories(const AppFolder& folder, Surface surface);
// Turf, dirt and jumps, in that order, without their code indexes: the window that loads
// them only needs them for its calculation, which makes them (BuildCodeIndex) when it starts.
std::array<FactorTable, 3> LoadSurfaceFactorTables(const AppFolder& folder);

// The 30 item codes of a run, [1..30], each at its full width; [0] is unused.
using ItemCodeArray = std::array<std::string_view, FactorItemCount + 1>;
// Category indexes of items 1..30; [0] is unused and stays 0.
using CategoryIndexArray = std::array<int16_t, FactorItemCount + 1>;

// The calculation's lookup: the first category of item k whose code equals `code` byte for
// byte at full length; 0 when none. For item 2 a miss is retried with the venue "6": the
// first category whose first five characters equal "6" & characters 2 to 5 of the code.
int16_t FindCategoryIndex(const FactorTable& table, int k, std::string_view code);
CategoryIndexArray LookUpItemCategories(const FactorTable& table, const ItemCodeArray& codes);
// The same for the ItemCodes of an expanded run record.
CategoryIndexArray LookUpItemCategories(const FactorTable& table, std::string_view record);
// The ItemCodes of an expanded run record, each at its full width (views into the record).
ItemCodeArray ItemCodesOf(std::string_view record);

// Surface of the in-memory lookups, on the integer value of the track code: 0 to 22 turf,
// 23 and 24 dirt, every other value jumps.
Surface InMemorySurface(std::string_view trackCode);
// The in-memory lookup: as FindCategoryIndex without the item-2 second try.
int16_t FindCategoryIndexInMemory(const FactorTable& table, int k, std::string_view code);
// Items 1..30 looked up in the table of the in-memory surface of `trackCode`. The caller
// passes item 20 as the sire's breeding number, item 21 as the dam sire's and item 26 as the
// blinker category, in place of those item codes.
CategoryIndexArray LookUpItemCategoriesInMemory(const std::array<FactorTable, 3>& tables,
                                                std::string_view trackCode, const ItemCodeArray& codes);
// The codes the in-memory lookup takes from an expanded run record: its ItemCodes, with
// Sire.BreedingNumber, DamSire.BreedingNumber and BlinkerCategory standing for items 20, 21 and 26.
ItemCodeArray InMemoryItemCodesOf(std::string_view record);
// The lookup for an expanded run record: its TrackCode and InMemoryItemCodesOf.
CategoryIndexArray LookUpItemCategoriesInMemory(const std::array<FactorTable, 3>& tables, std::string_view record);
// Sums per surface ([turf, dirt, jumps]): only the in-memory surface of `trackCode` is filled,
// the other two are 0. Weights are added in item order, in single precision, none skipped.
std::array<float, 3> SumClosingWeightsInMemory(const std::array<FactorTable, 3>& tables,
                                               std::string_view trackCode, const CategoryIndexArray& indexes);
std::array<float, 3> SumPaceWeightsInMemory(const std::array<FactorTable, 3>& tables,
                                            std::string_view trackCode, const CategoryIndexArray& indexes);

}  // namespace gf
