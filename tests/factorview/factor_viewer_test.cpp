// Factor-weight viewers: the weight format, the load of each surface's factor files (failures,
// reload, nothing left of an earlier load), the grids, the month-age charts with the jumps
// female start, the legend, and the tab and text tables.
#include "factorview/AgeCharts.h"
#include "factorview/FactorGrids.h"
#include "factorview/FactorTabs.h"
#include "factorview/FactorViewer.h"

#include "common/Host.h"
#include "support/TempDir.h"
#include "synthweek/FactorSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Spit;
using test::TempDir;

// The order follows the enum values, which the tab test also uses as index into its table of
// expected rows.
constexpr Surface kSurfaces[] = {Surface::Turf, Surface::Dirt, Surface::Jumps};

// One category as its items stand in the files (codes are written quoted, the rest bare).
struct Cat {
    // All members are text, so a test can write values such as -0 or abc that a number would lose
    // or could not hold.
    std::string code, closing, pace, overall, samples;
};
using CatSet = std::array<std::vector<Cat>, 31>;

// The items of a surface's six files, ready to be damaged by a test before they are written.
struct FileItems {
    // Apart from counts, the lists run parallel: the same index is the same category in each.
    // Which item a category belongs to follows from the counts alone.
    std::vector<std::string> counts, codes, closing, pace, overall, samples;
};

// Index 0 of the set stays unused so that items keep their numbers 1 to 30. The categories of all
// items are strung together in item order, and an item with none adds a count of 0 and nothing
// else.
FileItems ItemsOf(const CatSet& set) {
    FileItems f;
    for (int k = 1; k <= 30; ++k) {
        f.counts.push_back(std::to_string(set[k].size()));
        for (const Cat& c : set[k]) {
            // The quotes are what preserves blanks at the end of a code, such as the two in the
            // second code of item 5.
            f.codes.push_back("\"" + c.code + "\"");
            f.closing.push_back(c.closing);
            f.pace.push_back(c.pace);
            f.overall.push_back(c.overall);
            f.samples.push_back(c.samples);
        }
    }
    return f;
}

// Seven items a line, separated by commas, CR LF at every line end.
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += items[i];
        // The seventh item of a line and the very last item are followed by a line end, so a last
        // line with fewer items is closed too. An empty list gives an empty file.
        out += (i % 7 == 6 || i + 1 == items.size()) ? "\r\n" : ",";
    }
    return out;
}

// Jumps get the whole-race file only.
void WriteItems(const TempDir& dir, Surface s, const FileItems& f) {
    const FactorFileNames n = FactorFilesOf(s);
    Spit(dir / n.Count, Join(f.counts));
    Spit(dir / n.Category, Join(f.codes));
    Spit(dir / n.SampleCount, Join(f.samples));
    Spit(dir / n.OverallWeight, Join(f.overall));
    // For jumps the names of the closing and pace files are the same as that of the whole-race
    // file. Writing those lists as well would replace the weights just written.
    if (s != Surface::Jumps) {
        Spit(dir / n.ClosingWeight, Join(f.closing));
        Spit(dir / n.PaceWeight, Join(f.pace));
    }
}

std::string Num(double v) {
    char b[32];
    // Four decimals hold every hundredth and fiftieth used here exactly as text, and the fixed
    // format keeps out exponents.
    std::snprintf(b, sizeof b, "%.4f", v);
    return b;
}

// Item 12 of a surface in ascending code order: turf and dirt the classes 27..59 of males and
// females (66), jumps 40..59 of males, females and geldings (60). Category j has the weights
// j/100, -j/100 and j/50 (jumps: j/50 in all three, from the one file).
std::vector<Cat> AgeItem(Surface s, int limit = 1000) {
    std::vector<Cat> out;
    const bool jumps = s == Surface::Jumps;
    for (char sex : std::string(jumps ? "123" : "12"))
        for (int m = jumps ? 40 : 27; m <= 59; ++m) {
            // The position is taken before the category is appended, so it counts from 1. On turf,
            // male 27 is position 1 and female 27 is position 34, with the weights 0.34, -0.34 and
            // 0.68 and 340 runs.
            const int j = static_cast<int>(out.size()) + 1;
            // The limit cuts the list in mid-sequence. With 40 on turf it keeps the 33 males and
            // the first 7 females.
            if (j > limit) return out;
            out.push_back({std::string{sex} + std::to_string(m), Num(j / 100.0), Num(-j / 100.0), Num(j / 50.0),
                           std::to_string(j * 10)});
        }
    return out;
}

// The weight-format cases as file texts, on item 5; codes with trailing blanks and a duplicate.
const std::vector<std::string> kFormatCases = {"0.1239", "-0.1231", "1.5",  "0",      "0.0004", "-0.0004", "2.4999",
                                               "0.7",    "0.3",     "-0.3", "-0.001", "-0",     "-0.7",    "-0.123"};

// Every item first gets one plain category, then single items are replaced by the cases under
// test. The tests count on the resulting sizes: items 1 to 4 have 2, 3, 0 and 1 categories.
CatSet ViewerSet(Surface s) {
    CatSet set;
    for (int k = 1; k <= 30; ++k) set[k] = {{"1", "0.25", "-0.5", "0.125", "10"}};
    set[1] = {{"2024", "62", "60", "60.5", "500"}, {"2023", "61", "59", "59.5", "0"}};
    set[2] = {{"1110", "0.1", "0.2", "0.3", "1"}, {"6231", "0.4", "0.5", "0.6", "2"}, {"6232", "0", "0", "0", "3"}};
    // An item without categories shows that a count of 0 takes no value from the other files, so
    // item 4 still gets its own.
    set[3] = {};
    set[5].clear();
    for (std::size_t i = 0; i < kFormatCases.size(); ++i)
        set[5].push_back({std::to_string(i), kFormatCases[i], kFormatCases[i], kFormatCases[i], std::to_string(i)});
    // These two changes must follow the loop, which sets the codes to the row index. The second
    // category gets trailing blanks, and the third repeats the code 0 of the first.
    set[5][1].code = "12  ";
    set[5][2].code = set[5][0].code;
    set[12] = AgeItem(s);
    return set;
}

// Holds the folder, the host and the viewer together for one load. The host collects the messages,
// so a test can check that a good load reports nothing.
struct Loaded {
    TempDir dir;
    RecordingHost host;
    FactorViewer viewer;
    explicit Loaded(Surface s, const CatSet& set) : viewer(s) {
        WriteItems(dir, s, ItemsOf(set));
        loaded = viewer.Load(AppFolder(dir.folder()), host);
    }
    // This initial value is set before the constructor body runs, so it does not overwrite the
    // result of the load.
    bool loaded = false;
};

TEST(FactorWeightFormat, CutsToThreeDecimalsDownwardsFromTheSingle) {
    struct Case {
        float weight;
        const char* shown;
    };
    const Case cases[] = {
        {0.1239f, "0.123"}, {-0.1231f, "-0.124"}, {1.5f, "1.5"},     {0.0f, "0"},      {0.0004f, "0"},
        {-0.0004f, "-0.001"}, {2.4999f, "2.499"}, {0.7f, "0.699"},   {0.3f, "0.3"},    {-0.7f, "-0.7"},
        // The single nearest to -0.3, -0.123 and -0.001 lies just below it.
        {-0.3f, "-0.301"},  {-0.123f, "-0.124"},  {-0.001f, "-0.002"}, {-0.0f, "0"},  {60.5f, "60.5"},
        {-2.5f, "-2.5"},    {12345.678f, "12345.68"},
    };
    // The last case shows a limit on length: 12345.678 cut to 12345.677 appears as 12345.68, seven
    // significant digits. Negative zero loses its sign.
    for (const Case& c : cases) EXPECT_EQ(FormatFactorWeight(c.weight), c.shown) << c.weight;
}

// A surface is loaded with its own files alone in the folder, so a viewer that needed another
// surface's files would fail here.
TEST(FactorViewer, EachSurfaceLoadsAloneAndFillsItsGrids) {
    for (Surface s : kSurfaces) {
        SCOPED_TRACE(static_cast<int>(s));
        Loaded f(s, ViewerSet(s));
        ASSERT_TRUE(f.loaded) << (f.host.Messages().empty() ? "" : f.host.Messages()[0]);
        EXPECT_TRUE(f.viewer.Loaded());
        EXPECT_TRUE(f.host.Messages().empty());

        for (int k = 1; k <= 30; ++k) {
            const GridData g = f.viewer.Grid(k);
            // One heading row is added to the categories. A mismatch ends the test, since the
            // checks that follow read cells by position.
            ASSERT_EQ(g.Rows, f.viewer.Table().CategoryCount[k] + 1) << k;
            ASSERT_EQ(g.Cols, 6);
            EXPECT_EQ(g.FixedRows, 1);
            // In one item per surface the code column scrolls with the rest: item 20 for jumps,
            // item 6 for turf and dirt.
            const bool noFixedColumn = s == Surface::Jumps ? k == 20 : k == 6;
            EXPECT_EQ(g.FixedCols, noFixedColumn ? 0 : 1) << k;
            // Only item 2 sets a width for the code column; for the others the grid holds no width
            // at all, which differs from a width of 0.
            EXPECT_EQ(g.ColWidth(0), k == 2 ? std::optional<int>(1200) : std::nullopt) << k;
            const char* headings[] = {"コード番号", "上がり速度", "ペース速度", "走破速度", "延出走数", "参照番地"};
            for (int c = 0; c < 6; ++c) EXPECT_EQ(g.Text(0, c), headings[c]);
        }
        EXPECT_EQ(f.viewer.Grid(3).Rows, 1);  // no categories: headings alone

        const GridData g5 = f.viewer.Grid(5);
        // Row 0 holds the headings, so category i stands in row i + 1. The last column repeats
        // that number, the position of the category within its item.
        for (std::size_t i = 0; i < kFormatCases.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            EXPECT_EQ(g5.Text(r, 4), std::to_string(i));
            EXPECT_EQ(g5.Text(r, 5), std::to_string(r));
        }
        EXPECT_EQ(g5.Text(2, 0), "12  ");  // quoted code, blanks kept
        EXPECT_EQ(g5.Text(1, 0), "0");     // the duplicate code, both rows in file order
        EXPECT_EQ(g5.Text(3, 0), "0");
        EXPECT_EQ(g5.Text(1, 4), "0");     // no runs
        // The texts follow the order of the format cases. Here the weights come from file text, so
        // the test covers reading and formatting together.
        const char* shown[] = {"0.123", "-0.124", "1.5",   "0",     "0", "-0.001", "2.499",
                               "0.699", "0.3",    "-0.301", "-0.002", "0", "-0.7", "-0.124"};
        // The three weight columns agree because item 5 has the same text in every weight list,
        // which also holds for jumps with their single weight file.
        for (int r = 1; r <= 14; ++r)
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(g5.Text(r, c), shown[r - 1]) << kFormatCases[r - 1];

        // The last row gives the number of categories as position: 66 on turf and dirt, 60 on
        // jumps.
        const GridData g12 = f.viewer.Grid(12);
        EXPECT_EQ(g12.Text(g12.Rows - 1, 5), std::to_string(g12.Rows - 1));
        // Jumps read the whole-race file for all three weights. The singles of 0.01 and 0.02
        // lie just below them, that of -0.01 just above.
        EXPECT_EQ(g12.Text(1, 1), s == Surface::Jumps ? "0.019" : "0.009");
        EXPECT_EQ(g12.Text(1, 2), s == Surface::Jumps ? "0.019" : "-0.01");
        EXPECT_EQ(g12.Text(1, 3), "0.019");
    }
}

// Each case damages one thing in otherwise good files. It must yield one message with the full
// path of the file at fault and the reason, and leave the viewer without any categories.
TEST(FactorViewer, FailedLoadNamesTheFileAndLeavesNothingLoaded) {
    using Damage = std::function<void(FileItems&)>;
    struct Case {
        const char* what;
        Surface surface;
        Damage damage;
        // Picks the file from the names of the surface under test, so the expected path comes from
        // the same names that were used for writing.
        std::function<std::string(const FactorFileNames&)> file;
        const char* reason;
    };
    const auto count = [](const FactorFileNames& n) { return n.Count; };
    const auto codes = [](const FactorFileNames& n) { return n.Category; };
    const auto pace = [](const FactorFileNames& n) { return n.PaceWeight; };
    const auto soha = [](const FactorFileNames& n) { return n.OverallWeight; };
    const auto samples = [](const FactorFileNames& n) { return n.SampleCount; };
    // 6001 categories in item 4, with 6001 values in every file.
    const Damage tooMany = [](FileItems& f) {
        // Item 4 has one category, and 6000 more are inserted into each list. The files are then
        // long enough, so the count itself is the only thing to reject.
        f.counts[3] = "6001";
        for (auto* v : {&f.codes, &f.closing, &f.pace, &f.overall, &f.samples})
            v->insert(v->begin() + 10, 6000, v == &f.codes ? "\"x\"" : "1");
    };
    // Losing the last value hits item 30, so the loader must notice a shortage at the very end.
    // The count -0.4 would become 0 if it were rounded or cut before the range check. The weight
    // at index 5 is that of item 4, after 2 + 3 + 0 earlier categories.
    const Case cases[] = {
        {"pace file one value short", Surface::Turf, [](FileItems& f) { f.pace.pop_back(); }, pace,
         "ファイルの終わりより先の値を読もうとしました"},
        {"jumps whole-race file one value short", Surface::Jumps, [](FileItems& f) { f.overall.pop_back(); }, soha,
         "ファイルの終わりより先の値を読もうとしました"},
        {"category file one value short", Surface::Dirt, [](FileItems& f) { f.codes.pop_back(); }, codes,
         "ファイルの終わりより先の値を読もうとしました"},
        {"29 counts", Surface::Turf, [](FileItems& f) { f.counts.pop_back(); }, count,
         "ファイルの終わりより先の値を読もうとしました"},
        {"a count of 6001", Surface::Turf, tooMany, count, "項目数が0から6000の整数ではありません"},
        {"a negative count", Surface::Dirt, [](FileItems& f) { f.counts[29] = "-1"; }, count,
         "項目数が0から6000の整数ではありません"},
        {"a count just below zero", Surface::Dirt, [](FileItems& f) { f.counts[3] = "-0.4"; }, count,
         "項目数が0から6000の整数ではありません"},
        {"a count that is not whole", Surface::Jumps, [](FileItems& f) { f.counts[0] = "2.5"; }, count,
         "項目数が0から6000の整数ではありません"},
        {"a weight that is no number", Surface::Turf, [](FileItems& f) { f.overall[5] = "abc"; }, soha,
         "数値でない値があります"},
        {"a run count that is no number", Surface::Jumps, [](FileItems& f) { f.samples[0] = "\"\""; }, samples,
         "数値でない値があります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FileItems items = ItemsOf(ViewerSet(c.surface));
        // The damage is done to the lists in memory, before they are written, so the file format
        // around it stays intact.
        c.damage(items);
        WriteItems(dir, c.surface, items);
        RecordingHost host;
        FactorViewer viewer(c.surface);
        EXPECT_FALSE(viewer.Load(AppFolder(dir.folder()), host));
        EXPECT_FALSE(viewer.Loaded());
        // The counts must be zero for every item, including those read before the failure, because
        // grids and charts rely on them to know how many categories there are.
        for (int k = 1; k <= 30; ++k) EXPECT_EQ(viewer.Table().CategoryCount[k], 0);
        // The message is read by index next, so a wrong number of messages has to stop this case
        // first.
        ASSERT_EQ(host.Messages().size(), 1u);
        const std::string file = (dir / c.file(FactorFilesOf(c.surface))).string();
        EXPECT_EQ(host.Messages()[0], "予想因子ファイル " + file + " を読み込めません（" + c.reason + "）。");
    }
}

TEST(FactorViewer, EveryMissingOrUnreadableFileFailsNamingIt) {
    for (Surface s : kSurfaces) {
        const FactorFileNames n = FactorFilesOf(s);
        // The set merges equal names. Jumps name one file for all three weights, which leaves four
        // files and keeps the loop from testing the same file repeatedly.
        std::set<std::string> files = {n.Count, n.Category, n.ClosingWeight, n.PaceWeight, n.OverallWeight,
                                       n.SampleCount};
        EXPECT_EQ(files.size(), s == Surface::Jumps ? 4u : 6u);
        for (const std::string& missing : files) {
            SCOPED_TRACE(missing);
            TempDir dir;
            WriteItems(dir, s, ItemsOf(ViewerSet(s)));
            std::filesystem::remove(dir / missing);
            RecordingHost host;
            FactorViewer viewer(s);
            EXPECT_FALSE(viewer.Load(AppFolder(dir.folder()), host));
            ASSERT_EQ(host.Messages().size(), 1u);
            EXPECT_EQ(host.Messages()[0],
                      "予想因子ファイル " + (dir / missing).string() + " を読み込めません（ファイルがありません）。");
            // A folder in its place is there but cannot be read: the message gives the system's reason.
            std::filesystem::create_directory(dir / missing);
            // The same viewer and host are used again, so this also shows that a failed load does
            // not block the next one. Its message is added after the first.
            EXPECT_FALSE(viewer.Load(AppFolder(dir.folder()), host));
            ASSERT_EQ(host.Messages().size(), 2u);
            // The reason at the end is the operating system's own wording, here that of a POSIX
            // system.
            EXPECT_EQ(host.Messages()[1], "予想因子ファイル " + (dir / missing).string() +
                                              " を読み込めません（ファイルを読めません: Is a directory）。");
        }
    }
}

// The first 30 counts decide how much is read. Anything behind that in any of the six files is
// neither an error nor part of the table.
TEST(FactorViewer, ValuesBeyondTheCountsAreIgnored) {
    TempDir dir;
    FileItems items = ItemsOf(ViewerSet(Surface::Dirt));
    for (int i = 0; i < 5; ++i) items.counts.push_back("7");
    // One surplus value in each list would show up as a second category of item 30 if the loader
    // read on to the end of the file.
    for (auto* v : {&items.closing, &items.pace, &items.overall, &items.samples}) v->push_back("9");
    items.codes.push_back("\"tail\"");
    WriteItems(dir, Surface::Dirt, items);
    RecordingHost host;
    FactorViewer viewer(Surface::Dirt);
    ASSERT_TRUE(viewer.Load(AppFolder(dir.folder()), host));
    EXPECT_EQ(viewer.Table().CategoryCount[30], 1);
    EXPECT_EQ(viewer.Table().CategoryCount[12], 66);
    // Counts written as whole decimals are whole numbers.
    items.counts[0] = "2.0";
    // Both texts equal the true sizes of items 1 and 2, which are 2 and 3, so the categories of
    // the later items keep their places.
    items.counts[1] = "3e0";
    WriteItems(dir, Surface::Dirt, items);
    EXPECT_TRUE(viewer.Load(AppFolder(dir.folder()), host));
    EXPECT_TRUE(host.Messages().empty());
}

// Goes through three states with one viewer: a full load, a reload with fewer categories, and a
// failed load. Each must replace the earlier contents completely.
TEST(FactorViewer, ReloadReadsTheFilesAnewAndKeepsNothingOfTheEarlierLoad) {
    TempDir dir;
    RecordingHost host;
    FactorViewer viewer(Surface::Turf);
    CatSet set = ViewerSet(Surface::Turf);
    WriteItems(dir, Surface::Turf, ItemsOf(set));
    ASSERT_TRUE(viewer.Load(AppFolder(dir.folder()), host));
    // Series 2 holds the whole-race weights. Row index 32 of the female chart is position 34 + 32
    // = 66, and 66 / 50 is 1.32.
    EXPECT_DOUBLE_EQ(viewer.FemaleChart().values[2][32], 1.32);  // position 66

    // New files with a shorter item 12: the charts show 0 beyond it, not the old weights.
    set[12] = AgeItem(Surface::Turf, 40);
    WriteItems(dir, Surface::Turf, ItemsOf(set));
    // The new files are already on disk at this point, so what the next load shows can come only
    // from them.
    viewer.Unload();
    ASSERT_TRUE(viewer.Load(AppFolder(dir.folder()), host));
    const AgeChartModel female = viewer.FemaleChart();
    // Row index 6 is position 34 + 6 = 40, the last one in the shorter list, with the weight 40 /
    // 50 = 0.8.
    EXPECT_DOUBLE_EQ(female.values[2][6], 0.8);  // position 40
    // Row 8 is position 41, the first beyond the list. Position 41 had the weight 0.82 in the
    // first load, so a leftover would be seen.
    for (int r = 8; r <= 33; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(female.values[c][r - 1], 0.0) << r;
    EXPECT_EQ(viewer.Grid(12).Rows, 41);

    // A failed load after a good one leaves the viewer unloaded and empty.
    std::filesystem::remove(dir / FactorFilesOf(Surface::Turf).SampleCount);
    // There is no unload before this call: the load itself has to drop the old contents, even when
    // it then fails.
    EXPECT_FALSE(viewer.Load(AppFolder(dir.folder()), host));
    EXPECT_FALSE(viewer.Loaded());
    EXPECT_EQ(viewer.Table().CategoryCount[12], 0);
    EXPECT_EQ(viewer.Grid(12).Rows, 1);
    // The two good loads reported nothing, so the only message is that of the failure.
    EXPECT_EQ(host.Messages().size(), 1u);
}

// The charts read fixed positions of item 12: 1 to 33 for males and 34 to 66 for females. The
// order of the categories in the file therefore decides what is drawn.
TEST(AgeCharts, TurfAndDirtTakeCategoriesOneAndThirtyFourByPosition) {
    for (Surface s : {Surface::Turf, Surface::Dirt}) {
        CatSet set = ViewerSet(s);
        set[12][0].closing = "3.0";     // above the axis: kept, the axis clips it
        set[12][1].closing = "0.1239";  // plotted as it stands, shown cut in the grid
        // Codes are not looked at: a reversed female half still charts by position.
        std::reverse(set[12].begin() + 33, set[12].end());
        // The changes to item 12 have to be complete here, because the constructor writes the
        // files and loads them at once.
        Loaded f(s, set);
        ASSERT_TRUE(f.loaded);
        const AgeChartModel male = f.viewer.MaleChart();
        const AgeChartModel female = f.viewer.FemaleChart();
        // The rows are read by index further down, so a wrong number of labels ends the test. The
        // classes 27 to 59 make 33.
        ASSERT_EQ(male.labels.size(), 33u);
        EXPECT_EQ(male.labels.front(), "27");
        EXPECT_EQ(male.labels.back(), "59");
        EXPECT_EQ(female.labels, male.labels);
        EXPECT_EQ(male.first, 1);
        EXPECT_EQ(female.first, 34);
        EXPECT_EQ(male.values[0][0], 3.0);
        // The comparison is exact, so the value must not pass through single precision on its way
        // to the chart.
        EXPECT_EQ(male.values[0][1], 0.1239);
        EXPECT_EQ(f.viewer.Grid(12).Text(2, 1), "0.123");
        // Row index 32 is position 33, the last male class, whose pace weight is -33 / 100. The
        // whole-race weight checked next is 33 / 50.
        EXPECT_DOUBLE_EQ(male.values[1][32], -0.33);
        EXPECT_DOUBLE_EQ(male.values[2][32], 0.66);
        // The reversed half: row 1 shows position 34, which now holds the class 59 written 66th.
        EXPECT_DOUBLE_EQ(female.values[2][0], 1.32);
        // After the reversal, position 66 holds the category written as the 34th, with the closing
        // weight 34 / 100.
        EXPECT_DOUBLE_EQ(female.values[0][32], 0.34);
        for (const auto& series : female.values) EXPECT_EQ(series.size(), 33u);
    }
}

// Here the start of the female chart is searched for by the code 240, and 21 is used when no such
// code exists. Without the search, a list in another order would show the wrong sex.
TEST(AgeCharts, JumpsFemaleChartStartsAtTheFemaleClassForty) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Cat>&)> arrange;
        int start;
        bool femaleClasses;  // the chart shows the codes "240".."259"
    };
    // The plain list has males at 1 to 20, females at 21 to 40 and geldings from 41. Rotating it
    // by 40 puts the females at 41 to 60. In the last two cases no code 240 is left, so the start
    // falls back to 21.
    const Case cases[] = {
        {"ascending list", [](std::vector<Cat>&) {}, 21, true},
        {"geldings first", [](std::vector<Cat>& v) { std::rotate(v.begin(), v.begin() + 40, v.end()); }, 41, true},
        {"no female class 40", [](std::vector<Cat>& v) { v[20].code = "299"; }, 21, false},
        {"only the males", [](std::vector<Cat>& v) { v.resize(20); }, 21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatSet set = ViewerSet(Surface::Jumps);
        // Only item 12 is rearranged, and only in the files; the viewer has to find the start from
        // what it loads.
        c.arrange(set[12]);
        Loaded f(Surface::Jumps, set);
        ASSERT_TRUE(f.loaded);
        const AgeChartModel male = f.viewer.MaleChart();
        const AgeChartModel female = f.viewer.FemaleChart();
        EXPECT_EQ(female.first, c.start);
        ASSERT_EQ(female.labels.size(), 20u);
        EXPECT_EQ(female.labels.front(), "40");
        EXPECT_EQ(female.labels.back(), "59");
        const FactorTable& t = f.viewer.Table();
        for (int r = 1; r <= 20; ++r) {
            // Chart rows and positions both count from 1, so row 1 is the start position itself.
            const int j = c.start + r - 1;
            // With only the males, the start 21 already lies beyond the 20 categories, and the
            // whole female chart must be 0.
            const double expect = j <= t.CategoryCount[12] ? t.CategoryOverallWeight[12][j] : 0.0;
            // Three coinciding series.
            for (int s = 0; s < 3; ++s) EXPECT_NEAR(female.values[s][r - 1], expect, 1e-6) << r;
            // The male chart has no search and begins at position 1 in every case. With the
            // geldings first, it therefore shows their weights.
            EXPECT_NEAR(male.values[0][r - 1], t.CategoryOverallWeight[12][r], 1e-6);
        }
        if (c.femaleClasses) {
            // Row 1 must be the code 240 and row 20 the code 259, which proves that the whole
            // range is female and not just its start.
            for (int r = 1; r <= 20; ++r) EXPECT_EQ(t.CategoryCode[12][c.start + r - 1], "2" + std::to_string(39 + r));
        }
    }
}

// The legend depends on the surface alone and needs no loaded files. Turf and dirt share one
// layout, while jumps have other texts, widths and fixed cells.
TEST(FactorLegend, TurfAndDirtNameTheThreeWeightsJumpsTheWholeRaceOneThreeTimes) {
    for (Surface s : {Surface::Turf, Surface::Dirt}) {
        const GridData g = FactorLegendGrid(s);
        ASSERT_EQ(g.Rows, 1);
        ASSERT_EQ(g.Cols, 4);
        // The sum is 0 only if there is neither a fixed row nor a fixed column, given that neither
        // count is negative.
        EXPECT_EQ(g.FixedRows + g.FixedCols, 0);
        const char* texts[] = {"上がり(ゴール前3F）影響速度", "ペース(スタートから3F地点）影響速度",
                               "走破(スタートからゴール）影響速度", "縦軸の単位はKm/hr(時速)"};
        const int widths[] = {2500, 3000, 3000, 2500};
        // An empty entry means that the cell has no colour set, which is not the same as the
        // colour 0. Likewise only the third cell sets a text colour.
        const std::optional<std::uint32_t> backs[] = {0xFF0000, 0x00FF00, 0x0000FF, std::nullopt};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(g.Text(0, c), texts[c]);
            EXPECT_EQ(g.ColWidth(c), widths[c]);
            EXPECT_EQ(g.Back(0, c), backs[c]);
            EXPECT_EQ(g.Fore(0, c), c == 2 ? std::optional<std::uint32_t>(0xFFFFFF) : std::nullopt);
        }
    }
    const GridData j = FactorLegendGrid(Surface::Jumps);
    // The jumps legend has a second row because its first row is fixed; that second row stays
    // empty in all four columns.
    ASSERT_EQ(j.Rows, 2);
    ASSERT_EQ(j.Cols, 4);
    EXPECT_EQ(j.FixedRows, 1);
    EXPECT_EQ(j.FixedCols, 1);
    const int widths[] = {2000, 2000, 2000, 6000};
    const std::optional<std::uint32_t> backs[] = {0xFF0000, 0x00FF00, 0x0000FF, std::nullopt};
    for (int c = 0; c < 4; ++c) {
        // The first three columns carry the same text, as all three series on jumps come from the
        // same weights.
        EXPECT_EQ(j.Text(0, c), c < 3 ? "走破（１F平均）影響速度" : "単位はKm/hr(時速)、3つにしているのは計算精度チェックの為");
        EXPECT_EQ(j.ColWidth(c), widths[c]);
        EXPECT_EQ(j.Back(0, c), backs[c]);
        EXPECT_EQ(j.Fore(0, c), c == 2 ? std::optional<std::uint32_t>(0xFFFFFF) : std::nullopt);
        EXPECT_EQ(j.Text(1, c), "");
    }
}

// These names and sizes are compared literally. The captions differ in more than the surface: turf
// has an ordinary space before the version, dirt and jumps a full-width one.
TEST(FactorViewer, WindowParameters) {
    struct Case {
        Surface s;
        const char *window, *caption, *legend, *male, *female;
        int width, height;
    };
    const Case cases[] = {
        {Surface::Turf, "FactorTURF", "芝予想因子 Ver.2020.7.21", "TurfBonreiFG", "MaleAgeChart", "FemaleAgeChart",
         14340, 12510},
        {Surface::Dirt, "FactorDIRT", "ダート予想因子　Ver.2020.7.21", "DirtBonreiFG", "MaleAgeChart",
         "FemaleAgeChart", 14115, 12330},
        {Surface::Jumps, "FactorHURD", "障害予想因子　Ver.2020.7.21", "shogBonreiFG", "MaleAgeShogChart",
         "FemaleAgeShogChart", 14115, 12330},
    };
    for (const Case& c : cases) {
        // The parameters are looked up by surface without a viewer, so they are available before
        // anything is loaded.
        const FactorViewerParams& p = FactorViewerParamsOf(c.s);
        EXPECT_EQ(p.window, c.window);
        EXPECT_EQ(p.caption, c.caption);
        EXPECT_EQ(p.legendGrid, c.legend);
        EXPECT_EQ(p.maleChart, c.male);
        EXPECT_EQ(p.femaleChart, c.female);
        EXPECT_EQ(p.clientWidth, c.width);
        EXPECT_EQ(p.clientHeight, c.height);
    }
    EXPECT_EQ(FactorFilesOf(Surface::Dirt).Category, "OPTION1N/DirtItemCategory201401N2018.dat");
}

// Every tab as "caption|grid|box:text" ("-" for no box), exactly as the windows show them.
const std::array<std::vector<std::string>, 3> kExpectedTabs = {{
    {
        "F1 開催年|YearTurfFG|Text11:1",
        "F2 場所TC距離仮柵回次|KijunSpeedFG|Text5:2",
        "F3 前走距離長短・格|ZensoKyoriCornerTurfFG|Text28:3",
        "F4 負担重量|FutanjuryouTurfFG|Text13:4",
        "F5 累計本賞金|RuikeiHonshokinTurfFG|Text12:5",
        "F6 馬競走記号|KyosokigoTurfFG|Text1:6",
        "F7 騎手複勝率|KishuFukushoTurfFG|Text24:7",
        "F8 競走馬複勝率|KyosobaFukushorituTurfFG|Text2:8",
        "F9 経験レース数|RaceSuuTurfFG|Text15:9",
        "F10 負担重量％|FutanJuuryorituTurfFG|Text14:10",
        "F11 馬体重|BataijuuTurfFG|Text29:11",
        "F12 馬齢（月齢）|BareiTurfFG|Text6:12",
        "F13 騎手アーニング|KishuArningTurfFG|Text30:13",
        "F14 移動競走間隔|RaceKankakuTurfFG|Text3:14",
        "F15 前前走オッズ|ZenzenOzzTurfFG|Text18:6",
        "F16 天候馬場状態|TenkoBabaTurfFG|Text19:15",
        "F17 調教師アーニング|ChoArningTurfFG|Text21:6",
        "F18 騎手年齢|KishuNenreiTurfFG|Text7:6",
        "F19 調教師複勝率|TrainerTurfFG|Text8:6",
        "F20 種牡馬アーニング|FatherTurfFG|Text9:6",
        "F21 レース番号|RaceNoTurfFG|Text10:6",
        "F22 前前走着差|ZenzensoChakusaTurfFG|Text23:0",
        "F23 父馬(種牡馬・距離）|FFatherTurfFG|Text22:6",
        "F24　馬番土日|UmabanTurfFG|Text31:16",
        "F25 馬記号誕生月|UmakigoTukiTurfFG|Text32:11",
        "F26 前走タイム差|ZensoTimediffTurfFG|Text33:11",
        "F27 日次|NichijiTurfFG|Text4:6",
        "F28 出走頭数|ShussoTosuTurfFG|Text25:17",
        "F29 前走3Fラップ比|LapTurfFG|Text26:18",
        "F30 馬主アーニング|BanusiArningTurfFG|Text27:19",
    },
    {
        "F1 開催年|YearDirtFG|Text11:1",
        "F2 場所TC距離回次|KijunSpeedDFG|Text5:20",
        "F3 前走距離長短・格|ZensoKyoriCornerDirtFG|Text28:3",
        "F4 負担重量|FutanjuryouDirtFG|Text13:4",
        "F5 累計本賞金|RuikeiHonshokinDirtFG|Text12:5",
        "F6 馬競走記号|KyosokigoDirtFG|Text1:6",
        "F7 騎手複勝率|KishuFukushoDirtFG|Text24:7",
        "F8 競走馬複勝率|KyosobaFukushorituDirtFG|Text2:8",
        "F9 経験レース数|RaceSuuDirtFG|Text15:9",
        "F10 負担重量%|FutanjuuryorituDirtFG|Text14:10",
        "F11 馬体重|BataijuuDirtFG|Text29:11",
        "F12 馬齢(月齢）|BareiDirtFG|Text6:12",
        "F13 騎手アーニング|KishuArningDirtFG|Text30:13",
        "F14 移動競走間隔|RaceKankakuDirtFG|Text3:14",
        "F15 前前走オッズ|ZenzenOzzDirtFG|Text18:6",
        "F16 天候馬場状態|TenkoBabaDirtFG|Text19:15",
        "F17　調教師アーニング|ChoArningDirtFG|Text21:6",
        "F18 騎手年齢|KishuNenreiDirtFG|Text7:6",
        "F19 調教師複勝率|TrainerDirtFG|Text8:6",
        "F20 種牡馬アーニング|FatherArningDirtFG|Text9:6",
        "F21 レース番号|RaceNoDirtFG|Text10:6",
        "F22 前前走着差|ZenzensoChakusaDirtFG|Text23:0",
        "F23 種牡馬複勝率|FatherFukushorituDirtFG|Text22:6",
        "F24　馬番土日|UmabanDirtFG|Text31:16",
        "F25 馬記号誕生月|UmakigoTukiDirtFG|Text32:11",
        "F26 前走タイム差|ZensoTimediffDirtFG|Text33:11",
        "F27 日次|NichijiDirtFG|Text4:6",
        "F28 出走頭数|ShussoTosuDirtFG|Text27:19",
        "F29 前走3Fタイム比|LapDirtFG|Text26:18",
        "F30 馬主アーニング|BanusiArningDirtFG|Text25:17",
    },
    {
        "F1 開催年度|YearHurdFG|Text1:6",
        "F2 場所距離TC|KijunSpeedHFG|Text6:12",
        "F3 前走距離乖離・格|ZensoKyoriCornerHurdFG|Text7:6",
        "F4　負担重量|FutanjuryouHurdFG|Text11:1",
        "F5 本賞金|RuikeiHonshokinHurdFG|Text3:14",
        "F6　馬競走記号|KyosokigoHurdFG|Text12:5",
        "F7　騎手複勝率|KishuFukushoHurdFG|Text13:4",
        "F8 競走馬複勝率|KyosobaFukushorituHurdFG|Text2:8",
        "F9 経験レース数|RaceSuuHurdFG|Text14:10",
        "F10 負担重量％|FutanjuuryorituHurdFG|Text15:9",
        "F11 馬体重|BataijuuHurdFG|Text17:0",
        "F12 馬齢（月齢）|BareiHurdFG|-",
        "F13 騎手アーニング|KishuArningHurdFG|Text18:6",
        "F14 移動競走間隔|RaceKankakuHurdFG|Text19:15",
        "F15 前前走オッズ|ZenzenOzzHurdFG|-",
        "F16 天候馬場状態|TenkoBabaHurdFG|Text20:0",
        "F17 調教師アーニング|ChoArningHurdFG|Text21:6",
        "F18 騎手年齢|KishuNenreiHurdFG|Text22:6",
        "F19 調教師複勝率|TrainerHurdFG|Text23:0",
        "F20　種牡馬アーニング|FatherArningHurdFG|Text10:6",
        "F21 レース番号|RaceNoHurdFG|-",
        "F22 前前走着差|ZenzensoChakusaHurdFG|Text24:7",
        "F23　種牡馬複勝率|FatherFukushorituHurdFG|Text9:6",
        "F24 馬番|UmabanHurdFG|Text5:20",
        "F25 馬記号誕生月|UmakigoTukiHurdFG|Text4:6",
        "F26 前走タイム差|ZensoTimediffHurdFG|Text25:17",
        "F27 回次日次|NichijiHurdFG|-",
        "F28　登録頭数|ShussoTosuHurdFG|Text26:18",
        "F29 前走Fタイム比|LapHurdFG|Text27:19",
        "F30 馬主アーニング|BanusiArningHurdFG|Text8:6",
    },
}};

// Text number n stands at index n - 1, because the number 0 in a tab means that its box has no
// explanation.
const char* const kExpectedTexts[20] = {
    "数値の単位は時速(Km/hr)です。所謂定数です。時速55Kmから58Km辺りの数字を示します。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸は馬番です。新潟直線1000ｍについてはトラックコードの代わりに馬番を使用しています。",
    "数値の単位は時速(Km/hr)です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸はハンデキャップ(kg)です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸は平均本賞金の対数(常用対数）です。なお、00は初出走から連続2回勝てなかった馬、03は3回、04は4回、05は5回連続で本賞金が無かった馬となります。",
    "数値の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど、能力、技量が高いと考えて下さい。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。全体としては前走のコーナー順位を表します。一桁目は3コーナー先行したか後方に控えたかを表し、2桁目は4コーナー（最終）を先行したか後方にいたかを表します。3桁目は入線順位が上位か中位か下位かを表します。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、雨が重複していますが、右端の雨は小雨を意味します。また雪なども有りますが例数が少ないため省略しました。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸はレース経験数（累積レース数）です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸は馬体重と負担重量の合計に対して負担重量の占める割合(%)です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、単位は月齢です。27は満2歳3ヶ月を意味します。43以上は3ヶ月を単位としています。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。上位2桁が実日数、下位二桁は季節です",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、連は連闘を意味します。02は中2週を、03は中3週を以下同様、27は中27週以上も含みます。スケールは天候馬場状態に合わせて有ります。また長期休養明けなども有りますが、例数が少ないため省略しました。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、ポイントは前走からの経過日数（レース間隔）で馬体重増減（Kg)を除したもので１日辺り333ｇが相当します。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、98はサンプルが一頭の為値の振れが大きくなっています。なお意味は９歳で第8子となります。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸は出走頭数xブリンカーです。頭数が多くなれば全体としては速度が速くなりますが、ペース速度と上がり速度は逆になります。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸は前走1着馬とのタイム差ですが、-（マイナス）の場合は2着馬とのタイム差となります。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸は生まれた月です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、中山ダート1200ｍが非常に特異なコースである事が分かると思います。",
};

// Compares the tab tables with the rows above, then checks rules that span the tabs: no grid or
// box name is used twice within a surface, and the explanations in use are exactly the expected
// ones.
TEST(FactorTabs, CaptionsGridsBoxesAndTextsOfEverySurface) {
    for (Surface s : kSurfaces) {
        SCOPED_TRACE(static_cast<int>(s));
        const auto& tabs = FactorTabList(s);
        std::set<std::string> boxes, grids;
        std::set<int> texts;
        for (int k = 1; k <= 30; ++k) {
            const FactorTab& t = tabs[static_cast<std::size_t>(k - 1)];
            // Caption, grid, box and text number are joined into one string, so a single
            // comparison covers the tab and a failure prints the whole row.
            const std::string row = std::string(t.caption) + "|" + std::string(t.grid) + "|" +
                                    (t.box.empty() ? "-" : std::string(t.box) + ":" + std::to_string(t.text));
            EXPECT_EQ(row, kExpectedTabs[static_cast<std::size_t>(s)][static_cast<std::size_t>(k - 1)]);
            if (t.box.empty()) {
                // A tab without a box must not name a text either, since there would be no place
                // to show it.
                EXPECT_EQ(t.text, 0);
            } else {
                // The insertion reports false for a name that is already present, which turns a
                // repeated box into a failure. Grids are checked the same way.
                EXPECT_TRUE(boxes.insert(std::string(t.box)).second) << t.box;
            }
            EXPECT_TRUE(grids.insert(std::string(t.grid)).second) << t.grid;
            // A box may exist without a text, as in the turf row with Text23:0, so the number 0 is
            // left out of the texts in use.
            if (t.text) texts.insert(t.text);
        }
        // Texts each window shows.
        const std::set<int> missing = s == Surface::Turf   ? std::set<int>{20}
                                      : s == Surface::Dirt ? std::set<int>{2}
                                                           : std::set<int>{2, 3, 11, 13, 16};
        // Each number from 1 to 20 has to be either in use or in the list of absences, so a text
        // that newly appears fails just like one that is lost.
        for (int n = 1; n <= 20; ++n) EXPECT_EQ(texts.count(n), missing.count(n) ? 0u : 1u) << n;
    }
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(ExplanationText(n), kExpectedTexts[n - 1]) << n;
    // 21 is the first number past the end and must throw rather than return an empty text.
    EXPECT_THROW(ExplanationText(21), std::out_of_range);

    EXPECT_EQ(AgeSubTabsOf(Surface::Turf).control, "SSTab3");
    EXPECT_EQ(AgeSubTabsOf(Surface::Dirt).captions[2], "馬齢（月齢）数値");
    EXPECT_EQ(AgeSubTabsOf(Surface::Dirt).gridBox, "");
    // Jumps alone are checked for a box beside the age grid. Its text number is 0, so the box has
    // no explanation, and the caption differs from that of dirt.
    const AgeSubTabs& j = AgeSubTabsOf(Surface::Jumps);
    EXPECT_EQ(j.control, "SSTab5");
    EXPECT_EQ(j.captions[0], "牡馬");
    EXPECT_EQ(j.captions[1], "牝馬");
    EXPECT_EQ(j.captions[2], "F12　馬齢（月齢）数値");
    EXPECT_EQ(j.gridBox, "Text16");
    EXPECT_EQ(j.gridBoxText, 0);
}

// Runs the viewer on a complete generated set instead of the small hand-made one, as a check that
// generator and loader agree on names, format and the order of item 12.
TEST(FactorViewer, GeneratedFactorSetLoadsOnEverySurface) {
    TempDir dir;
    // The files of all three surfaces lie in one folder and are written once; the loop then reads
    // them with a new viewer and host for each surface.
    synth::WriteFactorFiles(dir.path(), 11);
    for (Surface s : kSurfaces) {
        SCOPED_TRACE(static_cast<int>(s));
        RecordingHost host;
        FactorViewer viewer(s);
        ASSERT_TRUE(viewer.Load(AppFolder(dir.folder()), host));
        // More than one row means at least one category besides the headings, so the generator
        // must leave no item empty.
        for (int k = 1; k <= 30; ++k) EXPECT_GT(viewer.Grid(k).Rows, 1) << k;
        const FactorTable& t = viewer.Table();
        const AgeChartModel female = viewer.FemaleChart();
        const int first = s == Surface::Jumps ? 40 : 27;
        for (int r = 1; r <= AgeChartRows(s); ++r) {
            // The female codes are checked from the start the chart reports and the male codes
            // from position 1. On turf, row 1 must therefore be 227 at position 34 and 127 at
            // position 1.
            EXPECT_EQ(t.CategoryCode[12][female.first + r - 1], "2" + std::to_string(first + r - 1));
            EXPECT_EQ(t.CategoryCode[12][r], "1" + std::to_string(first + r - 1));
        }
    }
}

}  // namespace
}  // namespace gf
