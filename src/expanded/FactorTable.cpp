#include "expanded/FactorTable.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "expanded/ExpandedRunRecord.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace gf {

std::string_view FactorFileWord(Surface surface) {
    switch (surface) {
        case Surface::Turf: return "Siba";
        case Surface::Dirt: return "Dirt";
        case Surface::Jumps: return "Shog";
    }
    return "Siba";
}

FactorFileNames FactorFilesOf(Surface surface) {
    const std::string s(FactorFileWord(surface));
    const std::string dir = "OPTION1N/";
    FactorFileNames n;
    n.Count = dir + "QA1" + s + "TotalData201401N2018.dat";
    n.Category = dir + s + "ItemCategory201401N2018.dat";
    n.OverallWeight = dir + "QA1" + s + "SohaWeightData201401N2018.dat";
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

FactorTable::FactorTable() {
    for (int k = 0; k <= FactorItemCount; ++k) SetCategoryCount(k, 0);
}

void FactorTable::SetCategoryCount(int k, int count) {
    const auto size = static_cast<std::size_t>(count) + 1;
    CategoryCount[k] = count;
    CategoryCode[k].assign(size, std::string());
    CategoryClosingWeight[k].assign(size, 0.0f);
    CategoryPaceWeight[k].assign(size, 0.0f);
    CategoryOverallWeight[k].assign(size, 0.0f);
    CategorySampleCount[k].assign(size, 0);
}

namespace {

const char* ReasonText(FactorLoadFailure reason) {
    switch (reason) {
        case FactorLoadFailure::Missing: return "missing";
        case FactorLoadFailure::CountOutOfRange: return "count outside 0..6000";
        case FactorLoadFailure::TooFewValues: return "too few values";
        case FactorLoadFailure::NotANumber: return "not a number";
    }
    return "";
}

}  // namespace

FactorFileError::FactorFileError(std::filesystem::path file, FactorLoadFailure reason, const std::string& detail)
    : std::runtime_error("factor file " + file.string() + ": " + ReasonText(reason) +
                         (detail.empty() ? "" : " (" + detail + ")")),
      file_(std::move(file)),
      reason_(reason) {}

namespace {

// The items of one factor file, read in order; every failure names the file.
class FactorFileReader {
public:
    explicit FactorFileReader(std::filesystem::path path) : path_(std::move(path)) {
        auto bytes = ReadFileBytes(path_);
        if (!bytes) throw FactorFileError(path_, FactorLoadFailure::Missing, "");
        items_ = ReadItems(*bytes, true);
    }

    const std::string& NextText() {
        if (next_ >= items_.size())
            throw FactorFileError(path_, FactorLoadFailure::TooFewValues,
                                  std::to_string(items_.size()) + " values, value " + std::to_string(next_ + 1) +
                                      " needed");
        return items_[next_++];
    }

    // A decimal number: optional sign, digits with an optional "." and digits, an optional
    // exponent; anything else (blank, "abc", "inf", hexadecimal) is not a number.
    double NextNumber() {
        const std::string& t = NextText();
        if (!IsDecimal(t) || !std::isfinite(std::strtod(t.c_str(), nullptr)))
            throw FactorFileError(path_, FactorLoadFailure::NotANumber,
                                  "value " + std::to_string(next_) + " \"" + Cp932ToUtf8Lossy(t) + "\"");
        return std::strtod(t.c_str(), nullptr);
    }

    float NextSingle() {
        double v = NextNumber();
        float f = static_cast<float>(v);
        if (!std::isfinite(f))
            throw FactorFileError(path_, FactorLoadFailure::NotANumber,
                                  "value " + std::to_string(next_) + " out of single-precision range");
        return f;
    }

    // A whole number, rounded half to even as the system's integer reads do.
    long long NextWhole(long long low, long long high, FactorLoadFailure outOfRange) {
        double v = NextNumber();
        if (!(v >= static_cast<double>(low) - 0.5 && v <= static_cast<double>(high) + 0.5) ||
            RoundHalfEven(v) < low || RoundHalfEven(v) > high)
            throw FactorFileError(path_, outOfRange, "value " + std::to_string(next_) + " is " + items_[next_ - 1]);
        return RoundHalfEven(v);
    }

    const std::filesystem::path& Path() const { return path_; }

private:
    static bool IsDecimal(std::string_view t) {
        std::size_t i = 0, n = t.size();
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t digits = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
        if (i < n && t[i] == '.') {
            ++i;
            while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
        }
        if (digits == 0) return false;
        if (i < n && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
            std::size_t exp = 0;
            while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
            if (exp == 0) return false;
        }
        return i == n;
    }

    std::filesystem::path path_;
    std::vector<std::string> items_;
    std::size_t next_ = 0;
};

FactorTable LoadTable(const AppFolder& folder, Surface surface, bool whole) {
    const FactorFileNames names = FactorFilesOf(surface);
    FactorTable table;

    // The counts size everything else, so they are bounded before anything is allocated.
    {
        FactorFileReader counts(folder / names.Count);
        for (int k = 1; k <= FactorItemCount; ++k)
            table.SetCategoryCount(
                k, static_cast<int>(counts.NextWhole(0, MaxCategoryCount, FactorLoadFailure::CountOutOfRange)));
    }
    {
        FactorFileReader codes(folder / names.Category);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j) table.CategoryCode[k][j] = codes.NextText();
    }
    if (!whole) return table;

    {
        // Each weight file is read from its start, also when jumps read one file three times.
        FactorFileReader closing(folder / names.ClosingWeight);
        FactorFileReader pace(folder / names.PaceWeight);
        FactorFileReader overall(folder / names.OverallWeight);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j) {
                table.CategoryClosingWeight[k][j] = closing.NextSingle();
                table.CategoryPaceWeight[k][j] = pace.NextSingle();
                table.CategoryOverallWeight[k][j] = overall.NextSingle();
            }
    }
    {
        FactorFileReader samples(folder / names.SampleCount);
        for (int k = 1; k <= FactorItemCount; ++k)
            for (int j = 1; j <= table.CategoryCount[k]; ++j)
                table.CategorySampleCount[k][j] = static_cast<int32_t>(
                    samples.NextWhole(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                      FactorLoadFailure::NotANumber));
    }
    return table;
}

int16_t FindExact(const FactorTable& table, int k, std::string_view code) {
    if (k < 1 || k > FactorItemCount) return 0;
    for (int j = 1; j <= table.CategoryCount[k]; ++j)
        if (table.CategoryCode[k][j] == code) return static_cast<int16_t>(j);
    return 0;
}

std::array<float, 3> SumInMemory(const std::array<FactorTable, 3>& tables, std::string_view trackCode,
                                 const CategoryIndexArray& indexes, bool closing) {
    std::array<float, 3> sums{0.0f, 0.0f, 0.0f};
    const auto s = static_cast<std::size_t>(InMemorySurface(trackCode));
    const FactorTable& t = tables[s];
    float sum = 0.0f;
    for (int k = 1; k <= FactorItemCount; ++k) {
        int i = indexes[k];
        if (i < 0 || i > t.CategoryCount[k]) i = 0;
        sum = sum + (closing ? t.CategoryClosingWeight[k][i] : t.CategoryPaceWeight[k][i]);
    }
    sums[s] = sum;
    return sums;
}

}  // namespace

FactorTable LoadFactorTable(const AppFolder& folder, Surface surface) { return LoadTable(folder, surface, true); }

FactorTable LoadFactorCategories(const AppFolder& folder, Surface surface) {
    return LoadTable(folder, surface, false);
}

std::array<FactorTable, 3> LoadSurfaceFactorTables(const AppFolder& folder) {
    return {LoadFactorTable(folder, Surface::Turf), LoadFactorTable(folder, Surface::Dirt),
            LoadFactorTable(folder, Surface::Jumps)};
}

int16_t FindCategoryIndex(const FactorTable& table, int k, std::string_view code) {
    int16_t j = FindExact(table, k, code);
    if (j != 0 || k != 2) return j;
    // Second try for item 2: the same course and draw at venue "6".
    std::string_view head = Cp932Left(code, 5);
    std::string key = "6" + std::string(head.substr(Cp932Left(head, 1).size()));
    for (int c = 1; c <= table.CategoryCount[2]; ++c)
        if (Cp932Left(table.CategoryCode[2][c], 5) == key) return static_cast<int16_t>(c);
    return 0;
}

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

Surface InMemorySurface(std::string_view trackCode) {
    auto t = ToWhole(trackCode);
    if (t && *t >= 0 && *t <= 22) return Surface::Turf;
    if (t && (*t == 23 || *t == 24)) return Surface::Dirt;
    return Surface::Jumps;
}

int16_t FindCategoryIndexInMemory(const FactorTable& table, int k, std::string_view code) {
    return FindExact(table, k, code);
}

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

CategoryIndexArray LookUpItemCategoriesInMemory(const std::array<FactorTable, 3>& tables, std::string_view record) {
    ItemCodeArray codes = ItemCodesOf(record);
    codes[20] = ExpandedField(record, "Sire.BreedingNumber");
    codes[21] = ExpandedField(record, "DamSire.BreedingNumber");
    codes[26] = ExpandedField(record, "BlinkerCategory");
    return LookUpItemCategoriesInMemory(tables, ExpandedField(record, "TrackCode"), codes);
}

}  // namespace gf
