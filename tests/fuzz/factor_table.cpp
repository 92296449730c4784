// The factor-table load of ③ called directly (LoadFactorTable, LoadFactorCategories,
// LoadSurfaceFactorTables) over a factor set whose files are damaged. Whatever they hold: each
// surface loads or fails with a FactorFileError naming one of its files; the set loads exactly
// when every surface does, with the same tables; the categories alone give the same counts and
// codes; every code is found at its first category; and no file is written.
#include "common/AppFolder.h"
#include "expanded/FactorTable.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"

#include <cstring>
#include <optional>
#include <unordered_map>

namespace {

using gf::fuzz::Files;
// The order matters: index s pairs a surface here with the same slot of the array
// LoadSurfaceFactorTables returns.
constexpr gf::Surface kSurfaces[] = {gf::Surface::Turf, gf::Surface::Dirt, gf::Surface::Jumps};

// The jumps set has no closing or pace weight file, so it has four names where turf and dirt have
// six. The names are relative and are joined to the folder where a full path is needed.
std::vector<std::string> SetOf(gf::Surface surface) {
    const gf::FactorFileNames f = gf::FactorFilesOf(surface);
    if (surface == gf::Surface::Jumps) return {f.Count, f.Category, f.OverallWeight, f.SampleCount};
    return {f.Count, f.Category, f.ClosingWeight, f.PaceWeight, f.OverallWeight, f.SampleCount};
}

// Built on first use and kept, so all runs share one list of names and one set of undamaged bytes.
const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = [] {
        std::vector<std::string> names;
        for (gf::Surface s : kSurfaces)
            for (std::string& name : SetOf(s)) names.push_back(std::move(name));
        return gf::fuzz::TargetFilesOf(gf::fuzz::Road::Structured, std::move(names));
    }();
    return files;
}

// Compares bits, not values: a NaN equals the same NaN, while 0 and -0 differ. The empty test
// keeps a null data() out of memcmp.
bool Same(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Items count from 1, so slot 0 of the outer arrays is not compared.
bool SameTables(const gf::FactorTable& a, const gf::FactorTable& b) {
    for (int k = 1; k <= gf::FactorItemCount; ++k)
        if (a.CategoryCount[k] != b.CategoryCount[k] || a.CategoryCode[k] != b.CategoryCode[k] ||
            !Same(a.CategoryClosingWeight[k], b.CategoryClosingWeight[k]) || !Same(a.CategoryPaceWeight[k], b.CategoryPaceWeight[k]) ||
            !Same(a.CategoryOverallWeight[k], b.CategoryOverallWeight[k]) || a.CategorySampleCount[k] != b.CategorySampleCount[k])
            return false;
    return true;
}

// Loads one surface; a failure must name a file of its set.
template <class Load>
std::optional<gf::FactorTable> Loaded(const std::filesystem::path& app, gf::Surface surface, Load load) {
    // Only FactorFileError counts as a refusal. Any other exception passes through and ends the
    // run as a finding.
    try {
        return load(gf::AppFolder(app.string()), surface);
    } catch (const gf::FactorFileError& e) {
        bool known = false;
        // Full paths are compared, so an error from a turf load that names a file only the dirt
        // set has fails the check.
        for (const std::string& name : SetOf(surface)) known = known || e.File() == app / name;
        GF_FUZZ_CHECK(known, "a failure names a file of the set: " + e.File().string());
        return std::nullopt;
    }
}

void CheckTable(const gf::FactorTable& table) {
    for (int k = 1; k <= gf::FactorItemCount; ++k) {
        const int n = table.CategoryCount[k];
        GF_FUZZ_CHECK(n >= 0 && n <= gf::MaxCategoryCount, "counts of 0..6000");
        // Categories are numbered from 1 and entry 0 is extra: a count of 3 needs 4 entries, a
        // count of 0 needs one.
        const auto size = static_cast<std::size_t>(n) + 1;
        GF_FUZZ_CHECK(table.CategoryCode[k].size() == size && table.CategoryOverallWeight[k].size() == size &&
                          table.CategorySampleCount[k].size() == size,
                      "one entry per category");
        // try_emplace keeps the earlier index when a code repeats: codes A, B, A give A=1 and B=2,
        // so a lookup of A must give 1, not 3.
        std::unordered_map<std::string, int> first;
        for (int j = 1; j <= n; ++j) first.try_emplace(table.CategoryCode[k][static_cast<std::size_t>(j)], j);
        for (const auto& [code, j] : first)
            GF_FUZZ_CHECK(gf::FindCategoryIndex(table, k, code) == j, "a code is found at its first category");
    }
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteDamageSeeds(dir, Target());
    // One more than the highest count CheckTable accepts, 6000.
    WriteSeed(dir, "big-count", std::string(1, '\0') + "6001\r\n");
    // A first count that is not whole, in a row of otherwise whole counts.
    WriteSeed(dir, "half-count", std::string(1, '\0') + "2.5,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    // Taken after the damage is in place, so the comparison at the end shows only what the loads
    // changed.
    const Files before = folder.Now();
    const std::filesystem::path& app = folder.App();

    // A surface none of whose files the input damaged loads as the seed week's set does.
    static const std::array<FactorTable, 3> pristine = [] {
        // A second folder with the undamaged bytes, needed just for this one load; the tables are
        // returned by value and outlive it.
        const fuzz::InputFolder whole(Target().inputs);
        return LoadSurfaceFactorTables(AppFolder(whole.App().string()));
    }();
    // Stays true unless a damaged surface fails to load.
    bool all = true;
    std::array<std::optional<FactorTable>, 3> tables;
    for (std::size_t s = 0; s < 3; ++s) {
        const std::vector<std::string> set = SetOf(kSurfaces[s]);
        bool damaged = false;
        // Decided by the bytes: an input that leaves a file as it was does not count as damage.
        for (const std::string& name : set) damaged = damaged || before.at(name) != Target().inputs.at(name);
        if (!damaged) {
            // Skips the separate load, but the set's table for this surface is still compared with
            // this one below.
            tables[s] = pristine[s];
            continue;
        }
        tables[s] = Loaded(app, kSurfaces[s], [](const gf::AppFolder& f, gf::Surface u) { return LoadFactorTable(f, u); });
        all = all && tables[s].has_value();
        // Loaded even when the full load failed, since its own failure must also name a file of
        // the set. The results are compared only if the full load succeeded.
        const auto categories = Loaded(app, kSurfaces[s], LoadFactorCategories);
        if (tables[s]) {
            CheckTable(*tables[s]);
            GF_FUZZ_CHECK(categories && categories->CategoryCount == tables[s]->CategoryCount &&
                              categories->CategoryCode == tables[s]->CategoryCode,
                          "the categories alone load alike");
        }
    }
    try {
        const std::array<FactorTable, 3> set = LoadSurfaceFactorTables(AppFolder(app.string()));
        GF_FUZZ_CHECK(all, "the set loads only when every surface does");
        // Reading *tables[s] relies on the check above: with all true, each slot holds a table.
        for (std::size_t s = 0; s < 3; ++s) GF_FUZZ_CHECK(SameTables(set[s], *tables[s]), "the set's tables are the surfaces'");
    } catch (const FactorFileError&) {
        GF_FUZZ_CHECK(!all, "the set fails only when a surface does");
    }
    GF_FUZZ_CHECK(folder.Now() == before, "no file is written");
    folder.CheckNothingOutside();
    return 0;
}
