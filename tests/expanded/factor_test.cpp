#include "common/AppFolder.h"
#include "common/Numbers.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorItems.h"
#include "expanded/FactorTable.h"
#include "support/TempDir.h"
#include "support/Wording.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Week.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace gf {
namespace {

using test::Spit;
using test::TempDir;

struct Cat {
    std::string code;  // unpadded; written padded to the item's width unless `raw`
    float closing, pace, overall;
    int samples;
    bool raw = false;
};
using CatSet = std::array<std::vector<Cat>, 31>;

std::string Padded(const Cat& c, int k) {
    std::string code = c.code;
    if (!c.raw && code.size() < ItemCodeWidths[k]) code.resize(ItemCodeWidths[k], ' ');
    return code;
}

// Writes one surface's factor files; comma-separated items on one line, or one item a line.
void WriteSet(const std::filesystem::path& root, Surface s, const CatSet& set, bool commas) {
    const FactorFileNames n = FactorFilesOf(s);
    const std::string sep = commas ? "," : "\r\n";
    auto join = [&](const std::function<std::string(const Cat&, int)>& item) {
        std::string out;
        bool first = true;
        for (int k = 1; k <= 30; ++k)
            for (const Cat& c : set[k]) {
                if (!first) out += sep;
                out += item(c, k);
                first = false;
            }
        return out + "\r\n";
    };
    std::string counts;
    for (int k = 1; k <= 30; ++k) counts += (k > 1 ? sep : "") + std::to_string(set[k].size());
    Spit(root / n.Count, counts + "\r\n");
    Spit(root / n.Category, join([](const Cat& c, int k) { return "\"" + Padded(c, k) + "\""; }));
    Spit(root / n.OverallWeight, join([](const Cat& c, int) { return FormatSingle(c.overall); }));
    if (s != Surface::Jumps) {
        Spit(root / n.ClosingWeight, join([](const Cat& c, int) { return FormatSingle(c.closing); }));
        Spit(root / n.PaceWeight, join([](const Cat& c, int) { return FormatSingle(c.pace); }));
    }
    Spit(root / n.SampleCount, join([](const Cat& c, int) { return std::to_string(c.samples); }));
}

// A small set: every item has one category "1" except those set here.
CatSet SmallSet() {
    CatSet set;
    for (int k = 1; k <= 30; ++k) set[k] = {{"1", 0.25f, -0.5f, 0.125f, 10}};
    set[1] = {{"2024", 62.0f, 60.0f, 60.5f, 500}, {"2023", 61.0f, 59.0f, 59.5f, 0}};
    // Item 2: a duplicate code, a code that exists only without its padding, a venue-6 row.
    set[2] = {{"523", 0.1f, 0.2f, 0.3f, 1},
              {"523", 9.0f, 9.0f, 9.0f, 1},
              {"110", 0.4f, 0.4f, 0.4f, 1, true},
              {"62310", 0.7f, 0.8f, 0.9f, 7}};
    set[12] = {};  // count 0
    return set;
}

std::string Code(int k, std::string_view code) {
    std::string c(code);
    c.resize(ItemCodeWidths[k], ' ');
    return c;
}

TEST(FactorTable, LoadsBothSeparatorStylesAlike) {
    for (bool commas : {true, false}) {
        SCOPED_TRACE(commas ? "commas" : "lines");
        TempDir dir;
        WriteSet(dir.path(), Surface::Turf, SmallSet(), commas);
        FactorTable t = LoadFactorTable(AppFolder(dir.folder()), Surface::Turf);
        EXPECT_EQ(t.CategoryCount[1], 2);
        EXPECT_EQ(t.CategoryCount[2], 4);
        EXPECT_EQ(t.CategoryCount[12], 0);
        EXPECT_EQ(t.CategoryCode[1][2], Code(1, "2023"));  // blanks inside quotes kept
        EXPECT_EQ(t.CategoryCode[2][3], "110");
        EXPECT_EQ(t.CategoryClosingWeight[2][4], 0.7f);
        EXPECT_EQ(t.CategoryPaceWeight[1][1], 60.0f);
        EXPECT_EQ(t.CategoryOverallWeight[30][1], 0.125f);
        EXPECT_EQ(t.CategorySampleCount[2][4], 7);
        // Entry 0 is the empty "not found" entry.
        EXPECT_EQ(t.CategoryCode[5][0], "");
        EXPECT_EQ(t.CategoryClosingWeight[5][0], 0.0f);
    }
}

TEST(FactorTable, ReaderSkipsBlankLinesTrimsBareItemsAndIgnoresExtraValues) {
    TempDir dir;
    WriteSet(dir.path(), Surface::Dirt, SmallSet(), false);
    const FactorFileNames n = FactorFilesOf(Surface::Dirt);
    std::string counts = "\r\n 2 ,4\r\n\r\n";
    for (int k = 3; k <= 30; ++k) counts += (k == 12 ? "0" : "1") + std::string(k < 30 ? "," : "");
    Spit(dir / n.Count, counts + ",77,88\r\n\r\n");
    const std::string closing = test::Slurp(dir / n.ClosingWeight);
    Spit(dir / n.ClosingWeight, "0.5\r\n\r\n" + closing.substr(closing.find("\r\n") + 2) + "1,2,3\r\n");
    FactorTable t = LoadFactorTable(AppFolder(dir.folder()), Surface::Dirt);
    EXPECT_EQ(t.CategoryCount[2], 4);
    EXPECT_EQ(t.CategoryCount[13], 1);
    EXPECT_EQ(t.CategoryClosingWeight[1][1], 0.5f);
    EXPECT_EQ(t.CategoryClosingWeight[1][2], 61.0f);
    // Weights are held in single precision, so 0.7 sits just below 0.7.
    EXPECT_LT(static_cast<double>(t.CategoryClosingWeight[2][4]), 0.7);
}

TEST(FactorTable, JumpsReadTheWholeRaceFileIntoAllThreeWeights) {
    TempDir dir;
    WriteSet(dir.path(), Surface::Jumps, SmallSet(), true);
    EXPECT_FALSE(std::filesystem::exists(dir / "OPTION1N/QA1ShogAgariWeightData201401N2018.dat"));
    FactorTable t = LoadFactorTable(AppFolder(dir.folder()), Surface::Jumps);
    for (int k = 1; k <= 30; ++k)
        for (int j = 1; j <= t.CategoryCount[k]; ++j) {
            EXPECT_EQ(t.CategoryClosingWeight[k][j], t.CategoryOverallWeight[k][j]);
            EXPECT_EQ(t.CategoryPaceWeight[k][j], t.CategoryOverallWeight[k][j]);
        }
    EXPECT_EQ(t.CategoryPaceWeight[1][1], 60.5f);
}

TEST(FactorTable, FileNamesAreSpelledExactly) {
    const FactorFileNames d = FactorFilesOf(Surface::Dirt);
    EXPECT_EQ(d.Count, "OPTION1N/QA1DirtTotalData201401N2018.dat");
    EXPECT_EQ(d.Category, "OPTION1N/DirtItemCategory201401N2018.dat");
    EXPECT_EQ(d.ClosingWeight, "OPTION1N/QA1DirtAgariWeightData201401N2018.dat");
    EXPECT_EQ(d.PaceWeight, "OPTION1N/QA1DirtPaceWeightData201401N2018.dat");
    EXPECT_EQ(d.OverallWeight, "OPTION1N/QA1DirtSohaWeightData201401N2018.dat");
    EXPECT_EQ(d.SampleCount, "OPTION1N/DirtItemCategoryCount201401N2018.dat");
    const FactorFileNames j = FactorFilesOf(Surface::Jumps);
    EXPECT_EQ(j.Count, "OPTION1N/QA1ShogTotalData201401N2018.dat");
    EXPECT_EQ(j.ClosingWeight, "OPTION1N/QA1ShogSohaWeightData201401N2018.dat");
    EXPECT_EQ(FactorFileWord(Surface::Turf), "Siba");
}

TEST(FactorTable, MalformedFilesFailNamingFileAndReason) {
    const FactorFileNames n = FactorFilesOf(Surface::Turf);
    struct Case {
        const char* name;
        std::string file;
        // New content from the old; "\x01" removes the file, "\x02" puts a folder in its place.
        std::function<std::string(const std::string&)> damage;
        FactorLoadFailure reason;
    };
    const std::vector<Case> cases = {
        {"missing weight file", n.PaceWeight, [](const std::string&) { return std::string("\x01"); },
         FactorLoadFailure::Missing},
        {"a folder for a weight file", n.PaceWeight, [](const std::string&) { return std::string("\x02"); },
         FactorLoadFailure::Unreadable},
        {"count 6001", n.Count, [](const std::string& s) { return "6001" + s.substr(1); },
         FactorLoadFailure::CountOutOfRange},
        {"negative count", n.Count, [](const std::string& s) { return "-1" + s.substr(1); },
         FactorLoadFailure::CountOutOfRange},
        {"short count file", n.Count, [](const std::string&) { return std::string("2,4,1\r\n"); },
         FactorLoadFailure::TooFewValues},
        {"short weight file", n.ClosingWeight, [](const std::string& s) { return s.substr(0, s.rfind(',')) + "\r\n"; },
         FactorLoadFailure::TooFewValues},
        {"short category file", n.Category, [](const std::string& s) { return s.substr(0, s.rfind(',')) + "\r\n"; },
         FactorLoadFailure::TooFewValues},
        {"abc in a weight file", n.OverallWeight, [](const std::string& s) { return "abc" + s.substr(s.find(',')); },
         FactorLoadFailure::NotANumber},
        {"inf in a weight file", n.OverallWeight, [](const std::string& s) { return "inf" + s.substr(s.find(',')); },
         FactorLoadFailure::NotANumber},
        {"empty sample count", n.SampleCount, [](const std::string& s) { return s.substr(s.find(',')); },
         FactorLoadFailure::NotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteSet(dir.path(), Surface::Turf, SmallSet(), true);
        std::string damaged = c.damage(test::Slurp(dir / c.file));
        if (damaged == "\x01" || damaged == "\x02")
            std::filesystem::remove(dir / c.file);
        if (damaged == "\x02")
            std::filesystem::create_directory(dir / c.file);
        else if (damaged != "\x01")
            Spit(dir / c.file, damaged);
        try {
            LoadFactorTable(AppFolder(dir.folder()), Surface::Turf);
            ADD_FAILURE() << "loaded";
        } catch (const FactorFileError& e) {
            EXPECT_EQ(e.Reason(), c.reason) << e.what();
            EXPECT_EQ(e.File(), dir / c.file);
            EXPECT_NE(std::string(e.what()).find(std::filesystem::path(c.file).filename().string()), std::string::npos);
            // In the program's words, but for the system's reason for an unreadable file and the
            // value at fault as the file has it (quoted).
            std::string own = e.Detail();
            if (e.Reason() != FactorLoadFailure::Unreadable) {
                const std::size_t open = own.find('"');
                own = open == std::string::npos ? "" : own.substr(open, own.rfind('"') - open + 1);
            }
            EXPECT_EQ(test::EnglishIn(e.what(), own), "") << e.what();
        }
        // The index pass reads only the counts and the codes.
        if (c.file != n.Count && c.file != n.Category) {
            const FactorTable codesOnly = LoadFactorCategories(AppFolder(dir.folder()), Surface::Turf);
            EXPECT_EQ(codesOnly.CategoryCode[2][4], Code(2, "62310"));
            EXPECT_EQ(codesOnly.CategoryClosingWeight[2][4], 0.0f);
        }
    }
}

TEST(FactorTable, OfWeightFilesFailingTheFirstFailureReadInStepIsNamed) {
    // The three weight files are read value by value in step (closing, pace, overall): the
    // failure met first in that order is the one named, with its value number.
    const FactorFileNames n = FactorFilesOf(Surface::Turf);
    // Replaces value i (0-based) of a weight file, or cuts the file before it ("").
    auto damage = [](const std::string& s, std::size_t i, const std::string& value) {
        std::vector<std::string> items;
        std::size_t b = 0;
        for (std::size_t e; (e = s.find_first_of(",\r", b)) != std::string::npos; b = s[e] == '\r' ? e + 2 : e + 1)
            items.push_back(s.substr(b, e - b));
        if (value.empty()) items.resize(i);
        else items[i] = value;
        std::string out;
        for (std::size_t j = 0; j < items.size(); ++j) out += (j ? "," : "") + items[j];
        return out + "\r\n";
    };
    struct Damage {
        std::string file;
        std::size_t value;
        std::string text;  // "" cuts the file before the value
    };
    struct Case {
        const char* name;
        std::vector<Damage> damages;
        std::string named;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"pace earlier", {{n.ClosingWeight, 20, "x"}, {n.PaceWeight, 5, "y"}}, n.PaceWeight, "（数値でない値があります: 6 番目の値 \"y\"）"},
        {"same value", {{n.OverallWeight, 7, "z"}, {n.ClosingWeight, 7, "x"}}, n.ClosingWeight, "（数値でない値があります: 8 番目の値 \"x\"）"},
        {"overall before pace", {{n.PaceWeight, 31, "y"}, {n.OverallWeight, 30, "1e39"}}, n.OverallWeight,
         "（数値でない値があります: 31 番目の値が単精度の範囲を超えています）"},
        {"short before bad", {{n.ClosingWeight, 12, ""}, {n.PaceWeight, 12, "y"}}, n.ClosingWeight,
         "（値が足りません: 12 個しかなく、13 番目がありません）"},
        {"late in a long item", {{n.PaceWeight, 32, "-"}}, n.PaceWeight, "（数値でない値があります: 33 番目の値 \"-\"）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteSet(dir.path(), Surface::Turf, SmallSet(), true);
        for (const Damage& d : c.damages) Spit(dir / d.file, damage(test::Slurp(dir / d.file), d.value, d.text));
        try {
            LoadFactorTable(AppFolder(dir.folder()), Surface::Turf);
            ADD_FAILURE() << "loaded";
        } catch (const FactorFileError& e) {
            EXPECT_EQ(e.File(), dir / c.named) << e.what();
            EXPECT_TRUE(std::string(e.what()).ends_with(c.detail)) << e.what();
        }
    }
}

TEST(FactorTable, FindCategoryIndexMatchesFullWidthFirstPositionAndRetriesItem2AtVenue6) {
    TempDir dir;
    WriteSet(dir.path(), Surface::Turf, SmallSet(), true);
    const FactorTable t = LoadFactorTable(AppFolder(dir.folder()), Surface::Turf);
    struct Case {
        int k;
        std::string code;
        int calculation, inMemory;
    };
    const std::vector<Case> cases = {
        {1, Code(1, "2023"), 2, 2},
        {1, "2023", 0, 0},             // unpadded: trailing blanks count
        {1, Code(1, "2019"), 0, 0},    // not in the list
        {2, Code(2, "523"), 1, 1},     // duplicate: the first position wins
        {2, Code(2, "110"), 0, 0},     // the category lacks its padding; its venue-6 form is absent too
        {2, Code(2, "52310"), 4, 0},   // "62310" found by the second try only
        {2, Code(2, "A2310"), 4, 0},
        {2, Code(2, "52311"), 0, 0},
        {12, Code(12, "1"), 0, 0},     // an item with no categories
        {30, Code(30, "1"), 1, 1},
    };
    // The loaded table finds codes through its index; without it, by a scan: the same answers.
    ASSERT_TRUE(t.CodeIndex);
    FactorTable scanned = t;
    scanned.CodeIndex.reset();
    for (const FactorTable* table : {&t, static_cast<const FactorTable*>(&scanned)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.k) + " \"" + c.code + "\"" + (table->CodeIndex ? " index" : " scan"));
            EXPECT_EQ(FindCategoryIndex(*table, c.k, c.code), c.calculation);
            EXPECT_EQ(FindCategoryIndexInMemory(*table, c.k, c.code), c.inMemory);
        }
    // Codes set by hand after SetCategoryCount are scanned until indexed again.
    FactorTable hand;
    hand.SetCategoryCount(3, 2);
    hand.CategoryCode[3][1] = "x";
    hand.CategoryCode[3][2] = "x";
    EXPECT_EQ(FindCategoryIndex(hand, 3, "x"), 1);
    hand.BuildCodeIndex();
    EXPECT_EQ(FindCategoryIndex(hand, 3, "x"), 1);
    EXPECT_EQ(FindCategoryIndex(hand, 3, "y"), 0);
    EXPECT_EQ(FindCategoryIndex(hand, 31, "x"), 0);
}

// A record whose item codes all name category "1", year 2024 and course "523".
std::string RecordWithCodes(std::string_view track) {
    std::string r = ZeroExpandedRecord();
    for (std::size_t k = 1; k <= 30; ++k) SetItemCode(r, k, "1");
    SetItemCode(r, 1, "2024");
    SetItemCode(r, 2, "523");
    r.replace(1145, 2, track);  // TrackCode
    return r;
}

TEST(FactorTable, LookUpItemCategoriesReadsTheRecordsCodes) {
    TempDir dir;
    WriteSet(dir.path(), Surface::Turf, SmallSet(), true);
    const FactorTable t = LoadFactorTable(AppFolder(dir.folder()), Surface::Turf);
    std::string r = RecordWithCodes("10");
    SetItemCode(r, 7, "9");
    const CategoryIndexArray idx = LookUpItemCategories(t, r);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(idx[2], 1);
    EXPECT_EQ(idx[7], 0);
    EXPECT_EQ(idx[12], 0);
    EXPECT_EQ(idx[30], 1);
}

TEST(FactorTable, InMemorySumsFillOnlyTheSurfaceOfTheirOwnBands) {
    TempDir dir;
    for (Surface s : {Surface::Turf, Surface::Dirt, Surface::Jumps}) WriteSet(dir.path(), s, SmallSet(), true);
    const auto tables = LoadSurfaceFactorTables(AppFolder(dir.folder()));

    EXPECT_EQ(InMemorySurface("22"), Surface::Turf);
    EXPECT_EQ(InMemorySurface("00"), Surface::Turf);
    EXPECT_EQ(InMemorySurface("23"), Surface::Dirt);
    EXPECT_EQ(InMemorySurface("24"), Surface::Dirt);
    EXPECT_EQ(InMemorySurface("25"), Surface::Jumps);
    EXPECT_EQ(InMemorySurface("54"), Surface::Jumps);

    // Items 20, 21 and 26 take the sire, the dam sire and the blinker in place of their codes:
    // here none of them matches, and the dam sire's blanks would match only a 10-blank code.
    std::string r = RecordWithCodes("25");
    r.replace(334, 10, "1234567890");
    r.replace(508, 10, std::string(10, ' '));
    const CategoryIndexArray idx = LookUpItemCategoriesInMemory(tables, r);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(idx[2], 1);
    EXPECT_EQ(idx[19], 1);
    EXPECT_EQ(idx[20], 0);
    EXPECT_EQ(idx[21], 0);
    EXPECT_EQ(idx[26], 0);

    float closing = 0.0f, pace = 0.0f;
    const FactorTable& j = tables[2];
    for (int k = 1; k <= 30; ++k) {
        closing = closing + j.CategoryClosingWeight[k][idx[k]];
        pace = pace + j.CategoryPaceWeight[k][idx[k]];
    }
    const auto cs = SumClosingWeightsInMemory(tables, "25", idx);
    const auto ps = SumPaceWeightsInMemory(tables, "25", idx);
    EXPECT_EQ(cs[0], 0.0f);
    EXPECT_EQ(cs[1], 0.0f);
    EXPECT_EQ(cs[2], closing);
    EXPECT_EQ(ps[2], pace);
    EXPECT_EQ(cs[2], ps[2]);  // jumps weights are all the whole-race weight

    // On turf: a weight above 20 (item 1) is not skipped here, and an index past the count adds 0.
    CategoryIndexArray turfIdx = idx;
    turfIdx[12] = 5;
    const auto ts = SumClosingWeightsInMemory(tables, "10", turfIdx);
    EXPECT_EQ(ts[1], 0.0f);
    EXPECT_EQ(ts[2], 0.0f);
    float expect = 0.0f;
    for (int k = 1; k <= 30; ++k) expect = expect + (k == 12 ? 0.0f : tables[0].CategoryClosingWeight[k][idx[k]]);
    EXPECT_EQ(ts[0], expect);
    EXPECT_GT(ts[0], 62.0f);
}

// Items 17 and 29 share the categories of the previous run, worked out once per context: they
// must be what the lookup on the record gives, for runs whose codes are still zero bytes too.
TEST(FactorTable, InMemoryCategoriesOfAContextGiveTheLookupsAnswer) {
    TempDir dir;
    CatSet turf = SmallSet();
    turf[30] = {{std::string(4, '\0'), 1.0f, 1.0f, 1.0f, 1, true}};  // a code of zero bytes
    turf[20] = {{"9", 0, 0, 0, 1}, {"1234567890", 0, 0, 0, 1}};
    WriteSet(dir.path(), Surface::Turf, turf, true);
    WriteSet(dir.path(), Surface::Dirt, SmallSet(), true);
    WriteSet(dir.path(), Surface::Jumps, SmallSet(), true);
    const auto tables = LoadSurfaceFactorTables(AppFolder(dir.folder()));

    auto blank = [](std::string_view track, std::string_view sire) {
        std::string r = ZeroExpandedRecord();
        r.replace(1145, 2, track);
        r.replace(334, 10, sire);
        return r;
    };
    const std::vector<std::string> runs = {blank("10", "1234567890"), blank("54", "1234567890"),
                                           blank("10", "1         "), RecordWithCodes("10"),
                                           blank("23", "1         "), blank("10", "1234567890")};
    ASSERT_EQ(LookUpItemCategoriesInMemory(tables, runs[0])[30], 1);  // the zero-byte code is found on turf
    ASSERT_EQ(LookUpItemCategoriesInMemory(tables, runs[0])[20], 2);
    ASSERT_EQ(LookUpItemCategoriesInMemory(tables, runs[1])[30], 0);

    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ItemContext context{std::span<const std::string>(runs.data(), i + 1), nullptr, &tables};
        const CategoryIndexArray want = LookUpItemCategoriesInMemory(tables, runs[i]);
        EXPECT_EQ(context.InMemoryCategories(runs[i]), want) << i;
        EXPECT_EQ(context.InMemoryCategories(runs[i]), want) << i << " again";
    }
}

// The generated set: loadable on all three surfaces, byte-identical for the same week, laid
// out as the viewers and the model expect, and rating the better horses higher.
TEST(FactorSet, GeneratedSetLoadsIsDeterministicAndRatesBetterHorsesHigher) {
    synth::Options options;
    options.size = synth::Size::Week;
    options.phase = synth::Phase::Results;
    options.seed = 11;
    const synth::Week week = synth::MakeWeek(options);
    TempDir a, b;
    synth::WriteFactorSet(a.path(), week);
    synth::WriteFactorSet(b.path(), week);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(a / "OPTION1N")) {
        ++files;
        EXPECT_EQ(test::Slurp(entry.path()), test::Slurp(b / "OPTION1N" / entry.path().filename()))
            << entry.path().filename();
    }
    EXPECT_EQ(files, 16 + 8);
    EXPECT_FALSE(test::Slurp(a / "OPTION1N/STALLION.dat").empty());

    const auto tables = LoadSurfaceFactorTables(AppFolder(a.folder()));
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const FactorTable& t = tables[static_cast<std::size_t>(s)];
        EXPECT_EQ(t.CategoryCode[1][1], Code(1, "2024"));
        EXPECT_GT(t.CategoryOverallWeight[1][1], 53.0f);
        for (int k = 1; k <= 30; ++k) {
            ASSERT_GE(t.CategoryCount[k], 1) << k;
            for (int j = 1; j <= t.CategoryCount[k]; ++j) {
                ASSERT_EQ(t.CategoryCode[k][j].size(), ItemCodeWidths[k]) << k << " " << j;
                ASSERT_GT(t.CategorySampleCount[k][j], 0);
                ASSERT_LT(t.CategorySampleCount[k][j], 10000000);
                if (k > 1) {
                    ASSERT_LE(std::fabs(t.CategoryClosingWeight[k][j]), 2.5f) << k << " " << j;
                    ASSERT_LE(std::fabs(t.CategoryOverallWeight[k][j]), 2.5f) << k << " " << j;
                }
            }
        }
        // Item 2 has the venue-6 row of every course and draw: the second try always lands.
        for (int j = 1; j <= t.CategoryCount[2]; ++j) {
            std::string code = t.CategoryCode[2][j];
            code[0] = '6';
            EXPECT_NE(FindCategoryIndexInMemory(t, 2, code), 0) << code;
        }
        // Item 12: male, then female, then the rest, by month.
        const bool jumps = s == 2;
        const int first = jumps ? 40 : 27, span = 60 - first;
        for (int m = first; m <= 59; ++m) {
            EXPECT_EQ(t.CategoryCode[12][m - first + 1], Code(12, "1" + std::to_string(m)));
            EXPECT_EQ(t.CategoryCode[12][span + m - first + 1], Code(12, "2" + std::to_string(m)));
        }
        EXPECT_EQ(t.CategoryCode[12][2 * span + 1], Code(12, jumps ? "340" : "334"));
    }

    // KYOSOBA's rating column: in this week's races the best-rated runner finishes well
    // ahead of an average runner.
    std::map<std::string, double> rating;
    const std::string horses = test::Slurp(a / "OPTION1N/KYOSOBA.dat");
    ASSERT_EQ(horses.size() % 228, 0u);
    for (std::size_t at = 0; at < horses.size(); at += 228)
        rating[horses.substr(at, 10)] = Val(horses.substr(at + 10, 6));
    double best = 0, average = 0;
    int races = 0;
    for (const synth::Race& race : week.races) {
        const synth::Run* top = nullptr;
        for (const synth::Run& run : race.runners)
            if (run.finalOrder > 0 &&
                (!top || rating[week.horses[run.horse].pedigreeNumber] > rating[week.horses[top->horse].pedigreeNumber]))
                top = &run;
        if (!top) continue;
        best += top->finalOrder;
        average += (race.Starters() + 1) / 2.0;
        ++races;
    }
    ASSERT_GT(races, 50);
    EXPECT_LT(best, 0.6 * average) << best / races << " against " << average / races;
}

}  // namespace
}  // namespace gf
