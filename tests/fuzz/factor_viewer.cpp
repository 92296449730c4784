// The factor-weight viewer's load of a jumps or a turf set in which one file (chosen by the
// first byte) holds the input: it loads or fails with a FactorFileError naming one of the set's
// files. A loaded table has whole counts of 0..6000 exactly as the count file writes them, and
// its grids and charts have their fixed shapes. The turf set has three weight files read in step.
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "factorview/AgeCharts.h"
#include "factorview/FactorGrids.h"
#include "factorview/FactorViewer.h"
#include "fuzz/support/FuzzSupport.h"
#include "synthweek/FactorSet.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// The four files of the jumps set and the six of the turf set, in the order the first input
// byte chooses them; the count file of each set comes first.
constexpr std::size_t kJumpsFiles = 4;
std::array<std::string, 10> SetFiles() {
    const gf::FactorFileNames j = gf::FactorFilesOf(gf::Surface::Jumps);
    const gf::FactorFileNames t = gf::FactorFilesOf(gf::Surface::Turf);
    return {j.Count,         j.Category,    j.SampleCount,    j.OverallWeight, t.Count,
            t.Category,      t.SampleCount, t.OverallWeight,  t.ClosingWeight, t.PaceWeight};
}

// A generated factor set in a folder of its own, with the original bytes of the files above.
struct Folder {
    fs::path root;
    std::array<std::string, 10> original;
    Folder() {
        root = fs::temp_directory_path() / ("gf-fuzz-factorview-" + std::to_string(::getpid()));
        gf::synth::WriteFactorFiles(root, 1);
        const auto files = SetFiles();
        for (std::size_t i = 0; i < files.size(); ++i) original[i] = *gf::ReadFileBytes(root / files[i]);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    const fs::path tmp = fs::temp_directory_path() / ("gf-fuzz-factorview-seeds-" + std::to_string(::getpid()));
    synth::WriteFactorFiles(tmp, 1);
    const auto files = SetFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string bytes = *ReadFileBytes(tmp / files[i]);
        if (bytes.size() > 65536) bytes.resize(65536);
        WriteSeed(dir, "file" + std::to_string(i), std::string(1, static_cast<char>(i)) + bytes);
    }
    std::error_code ec;
    fs::remove_all(tmp, ec);
    WriteSeed(dir, "half-count", std::string(1, '\0') + "2.5,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n");
    WriteSeed(dir, "big-count", std::string(1, '\0') + "6001\r\n");
    WriteSeed(dir, "quoted", std::string(1, '\1') + "\"a\",\"b\r\n\"c\",,\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    static Folder folder;
    if (size == 0) return 0;
    const auto files = SetFiles();
    const std::size_t chosen = data[0] % files.size();
    const std::string_view content = fuzz::Bytes(data + 1, size - 1);
    // Only the file the last input replaced needs its own bytes back.
    static std::size_t last = 0;
    if (last != chosen) WriteFileBytes(folder.root / files[last], folder.original[last]);
    WriteFileBytes(folder.root / files[chosen], content);
    last = chosen;

    const bool jumps = chosen < kJumpsFiles;
    const Surface surface = jumps ? Surface::Jumps : Surface::Turf;
    const std::size_t first = jumps ? 0 : kJumpsFiles, past = jumps ? kJumpsFiles : files.size();
    FactorTable table;
    try {
        table = LoadViewerTable(AppFolder(folder.root.string()), surface);
    } catch (const FactorFileError& e) {
        bool known = false;
        for (std::size_t f = first; f < past; ++f) known = known || e.File() == folder.root / files[f];
        GF_FUZZ_CHECK(known, "a failure names a file of the set");
        return 0;
    }
    const std::vector<std::string> counts = ReadItems(*ReadFileBytes(folder.root / files[first]), true);
    GF_FUZZ_CHECK(counts.size() >= 30, "a loaded set has 30 counts");
    for (int k = 1; k <= FactorItemCount; ++k) {
        const int n = table.CategoryCount[k];
        GF_FUZZ_CHECK(n >= 0 && n <= MaxCategoryCount, "counts of 0..6000");
        GF_FUZZ_CHECK(std::strtod(counts[k - 1].c_str(), nullptr) == n, "the count as the file writes it");
        GF_FUZZ_CHECK(table.CategoryCode[k].size() == static_cast<std::size_t>(n) + 1, "one code per category");
    }
    const GridData grid = FactorGrid(table, surface, 12);
    GF_FUZZ_CHECK(grid.Rows == table.CategoryCount[12] + 1 && grid.Cols == 6, "item 12's grid shape");
    for (const AgeChartModel& chart : {MaleAgeChart(table, surface), FemaleAgeChart(table, surface)}) {
        const auto rows = static_cast<std::size_t>(AgeChartRows(surface));  // 20 for jumps, 33 for turf
        GF_FUZZ_CHECK(chart.labels.size() == rows, "a row per age");
        for (const auto& series : chart.values) {
            GF_FUZZ_CHECK(series.size() == rows, "a point per row in each series");
            for (double v : series) GF_FUZZ_CHECK(std::isfinite(v), "finite points");
        }
    }
    return 0;
}
