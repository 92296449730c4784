#include "intake/StructureProcessing.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StagedFiles.h"
#include "common/StepNotes.h"
#include "common/Settings.h"
#include "intake/FileJvLink.h"
#include "intake/StartUp.h"
#include "intake/WeeklyDownload.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"
#include "support/Wording.h"
#include "synthweek/Feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::BuildRecord;
using test::Slurp;
using test::Spit;
using test::TempDir;

// ---- The sort and the survivor of equal keys ----------------------------------------------

struct SortCase {
    std::vector<std::string> keys;       // delivery order, records 1..n
    std::vector<long> indexAfterSort;    // positions 1..n
    std::vector<long> survivors;         // in output order
};

class SortKeysWithIndexTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortKeysWithIndexTest, ExchangesDecideWhichEqualKeySurvives) {
    const SortCase& c = GetParam();
    std::vector<std::string> keys{""};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    std::vector<long> index(keys.size());
    for (std::size_t p = 0; p < index.size(); ++p) index[p] = static_cast<long>(p);

    auto sorted = keys;
    SortKeysWithIndex(sorted, index, 1, static_cast<long>(c.keys.size()));
    EXPECT_EQ(std::vector<long>(index.begin() + 1, index.end()), c.indexAfterSort);
    EXPECT_TRUE(std::is_sorted(sorted.begin() + 1, sorted.end()));

    auto again = keys;
    EXPECT_EQ(SortAndKeepLast(again), c.survivors);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, SortKeysWithIndexTest,
    ::testing::Values(SortCase{{"A", "A"}, {2, 1}, {1}},                       // the first delivery survives
                      SortCase{{"A", "A", "A"}, {3, 2, 1}, {1}},
                      SortCase{{"A", "A", "A", "A"}, {3, 4, 1, 2}, {2}},
                      SortCase{{"A", "A", "A", "A", "A"}, {4, 5, 3, 1, 2}, {2}},
                      SortCase{{"B", "A", "B", "A"}, {4, 2, 1, 3}, {2, 3}},
                      SortCase{{"A", "B", "A"}, {3, 1, 2}, {1, 2}},
                      SortCase{{"C", "A", "B", "A", "C"}, {2, 4, 3, 5, 1}, {4, 3, 1}},
                      SortCase{{"A"}, {1}, {1}}));

TEST(SortKeysWithIndex, ComparesBytesOrdinally) {
    // Bytes above 0x7F sort after ASCII (as unsigned bytes), blanks before digits.
    std::vector<std::string> keys{"", "\x82\xa0", "1", " ", "a"};
    std::vector<long> index{0, 1, 2, 3, 4};
    SortKeysWithIndex(keys, index, 1, 4);
    EXPECT_EQ(index, (std::vector<long>{0, 3, 2, 4, 1}));
}

TEST(SortAndKeepLast, NoRecordsKeepNothing) {
    std::vector<std::string> keys{""};
    EXPECT_TRUE(SortAndKeepLast(keys).empty());
}

// ---- Placing runs in a horse's run file ---------------------------------------------------

std::string RunRecord(std::string_view created, std::string_view raceDay, std::string_view race, std::string_view horse,
                std::string_view pedigree, std::string_view category = "7", std::string_view venue = "05") {
    return BuildRecord(HorseRunRecordLayout(), {{"DataCategory", category},
                                                {"CreationDate", created},
                                                {"RaceYear", raceDay.substr(0, 4)},
                                                {"RaceMonthDay", raceDay.substr(4, 4)},
                                                {"VenueCode", venue},
                                                {"MeetingNumber", "02"},
                                                {"DayNumber", "03"},
                                                {"RaceNumber", race},
                                                {"HorseNumber", horse},
                                                {"PedigreeNumber", pedigree}});
}

TEST(PlaceHorseRun, NewerVersionReplacesOlderOnlyWithinTheFirst200) {
    const std::string h = "2019100001";
    std::vector<std::string> runs;
    for (int i = 0; i < 201; ++i) {
        char day[9];
        std::snprintf(day, sizeof day, "2023%02d%02d", 1 + i / 28, 1 + i % 28);
        ASSERT_EQ(PlaceHorseRun(runs, RunRecord("20230101", day, "01", "01", h)), static_cast<std::size_t>(i + 1));
    }
    // A newer version of run 200 replaces it; of run 201 (past the window) it is appended.
    const std::string newer200 = RunRecord("20240101", "20230804", "01", "01", h);
    EXPECT_EQ(PlaceHorseRun(runs, newer200), 200u);
    EXPECT_EQ(runs[199], newer200);
    EXPECT_EQ(PlaceHorseRun(runs, RunRecord("20240101", "20230805", "01", "01", h)), 202u);
    // Same date counts as not later; an older version is appended; venue and category are not
    // part of the identity.
    EXPECT_EQ(PlaceHorseRun(runs, RunRecord("20240101", "20230101", "01", "01", h, "9", "09")), 1u);
    EXPECT_EQ(PlaceHorseRun(runs, RunRecord("20221231", "20230102", "01", "01", h)), 203u);
    // Another horse number is another run.
    EXPECT_EQ(PlaceHorseRun(runs, RunRecord("20240101", "20230102", "01", "02", h)), 204u);
}

// ---- The whole job on files ----------------------------------------------------------------

std::string Race(std::string_view category, std::string_view created, std::string_view raceDay, std::string_view race) {
    return BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", category},
                                                  {"CreationDate", created},
                                                  {"RaceYear", raceDay.substr(0, 4)},
                                                  {"RaceMonthDay", raceDay.substr(4, 4)},
                                                  {"VenueCode", "05"},
                                                  {"MeetingNumber", "02"},
                                                  {"DayNumber", "03"},
                                                  {"RaceNumber", race}});
}

std::string Master(std::string_view pedigree, std::string_view dam, std::string_view created = "20240530") {
    return BuildRecord(HorseMasterRecordLayout(), {{"DataCategory", "1"},
                                                   {"CreationDate", created},
                                                   {"PedigreeNumber", pedigree},
                                                   {"Pedigree.BreedingNumber[1]", dam}});
}

std::string Cat(std::initializer_list<std::string> records) {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    return bytes;
}

// Texts of the job are UTF-8; these compare them.
std::string U(std::string_view s) { return std::string(s); }

const char* const kOutputs[] = {"RATHISWEEKNNEW.dat", "RATHISWEEKNNEWd.dat", "SETHISWEEKN.dat",
                                "SETHISWEEKNNEW.dat", "SETHISWEEKNNEWd.dat", "UMTHISWEEKNNEW.dat",
                                "KETTONUMTHISWEEKN.dat", "HAHAHANNUMTHISWEEKN.dat"};

// The weekly files the job reads, empty where a test gives none.
void WeeklyInputs(const std::filesystem::path& dir) {
    for (const char* name : {"RATHISWEEKN.dat", "SETHISWEEKN.dat", "UMTHISWEEKN.dat"})
        if (!std::filesystem::exists(dir / name)) Spit(dir / name, "");
}

struct WeekFixture {
    TempDir dir;
    AppFolder folder{dir.folder()};
    const std::string H1 = "2019100001", H2 = "2019100002", H3 = "2019100003", D1 = "2010100001";

    // Races: r1 and r2 share a key (same race, same category); entry "1", result "7", cancel "9".
    const std::string r1 = Race("2", "20240530", "20240601", "01"), r2 = Race("2", "20240531", "20240601", "01"),
                      r3 = Race("7", "20240603", "20240601", "01"), r4 = Race("1", "20240527", "20240601", "02"),
                      r5 = Race("9", "20240531", "20240601", "02");
    // Runs: s2 an entry-list run; s3 card and s4 result of one run; s6 result and s5 an older
    // cancellation of one past run of H2; H3 has none.
    const std::string s1 = RunRecord("20240415", "20240414", "11", "03", H1),
                      s2 = RunRecord("20240527", "20240601", "01", "05", H1, "1"),
                      s3 = RunRecord("20240530", "20240601", "01", "05", H1, "2"),
                      s4 = RunRecord("20240603", "20240601", "01", "05", H1, "7"),
                      s5 = RunRecord("20240223", "20240224", "05", "07", H2, "9"),
                      s6 = RunRecord("20240226", "20240224", "05", "07", H2, "7"),
                      s7 = RunRecord("20240530", "20240601", "01", "06", H2, "2");
    // Masters: H1 twice, H1 and H2 share a dam, H3 has a blank dam.
    const std::string u1 = Master(H2, D1), u2 = Master(H1, D1), u3 = Master(H3, ""), u4 = Master(H1, D1, "20240531");

    WeekFixture() {
        Spit(dir / "RATHISWEEKN.dat", Cat({r1, r2, r3, r4, r5}));
        Spit(dir / "SETHISWEEKN.dat", Cat({s1, s2, s3, s5, s7, s6, s4}));
        Spit(dir / "UMTHISWEEKN.dat", Cat({u1, u2, u3, u4}));
        Spit(dir / "TEMPORARY", std::string(3000, 'x'));  // left over, longer than what is written
        Spit(dir / "UMAGOTOTHISWEEKN/2019100003.dat", s1);  // a stale file of a listed horse
        Spit(dir / "UMAGOTOTHISWEEKN/2019100009.dat", s1);  // a horse not in this week's list
        Spit(dir / "OPTION1N/KYOSOBA.dat", "x");
    }
};

TEST(StructureProcessing, BuildsTheSortedFilesListsAndRunFiles) {
    WeekFixture w;
    RecordingHost host;
    // Earlier runs cut off: its normal end clears its own note and those of scratch processing
    // and ④, whose files it makes anew, and leaves that of ⑥.
    for (RoadStep step : {RoadStep::Structure, RoadStep::Scratch, RoadStep::DayBeforeFix, RoadStep::Prediction})
        NoteStepUnderWay(w.dir.path(), step);
    StructureResult result = RunStructureProcessing(host, w.folder);

    // Races: every category kept, "1" before "2" before "7" before "9"; of r1 and r2 the first
    // delivered survives.
    EXPECT_EQ(Slurp(w.dir / "RATHISWEEKNNEW.dat"), Cat({w.r4, w.r1, w.r3, w.r5}));
    EXPECT_EQ(Slurp(w.dir / "RATHISWEEKNNEWd.dat"), Slurp(w.dir / "RATHISWEEKNNEW.dat"));
    EXPECT_EQ(Slurp(w.dir / "RATHISWEEKN.dat"), Cat({w.r1, w.r2, w.r3, w.r4, w.r5}));

    // Runs: the entry-list run leaves the weekly file itself; the rest sorted by key.
    EXPECT_EQ(Slurp(w.dir / "SETHISWEEKN.dat"), Cat({w.s1, w.s3, w.s5, w.s7, w.s6, w.s4}));
    EXPECT_EQ(Slurp(w.dir / "SETHISWEEKNNEW.dat"), Cat({w.s6, w.s5, w.s1, w.s3, w.s7, w.s4}));
    EXPECT_EQ(Slurp(w.dir / "SETHISWEEKNNEWd.dat"), Slurp(w.dir / "SETHISWEEKNNEW.dat"));
    EXPECT_FALSE(std::filesystem::exists(w.dir / "TEMPORARY"));

    // Masters: one per horse (the first delivered H1 survives), the lists ascending.
    EXPECT_EQ(Slurp(w.dir / "UMTHISWEEKNNEW.dat"), Cat({w.u2, w.u1, w.u3}));
    EXPECT_EQ(Slurp(w.dir / "KETTONUMTHISWEEKN.dat"), "\"2019100001\"\r\n\"2019100002\"\r\n\"2019100003\"\r\n");
    EXPECT_EQ(Slurp(w.dir / "HAHAHANNUMTHISWEEKN.dat"), "\"          \"\r\n\"2010100001\"\r\n");

    // Run files: H1's result at its card's place; H2's older cancellation after the result.
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2019100001.dat"), Cat({w.s1, w.s4}));
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2019100002.dat"), Cat({w.s6, w.s5, w.s7}));
    EXPECT_TRUE(std::filesystem::exists(w.dir / "UMAGOTOTHISWEEKN/2019100003.dat"));
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2019100003.dat"), "");
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2019100009.dat"), w.s1);

    // Texts: the end text counts UMTHISWEEKN.dat's records, repeats included.
    EXPECT_EQ(host.Texts(kMainText4),
              (std::vector<std::string>{U(kStructureStartText), "構造体処理終了  4"}));
    EXPECT_EQ(host.LastText(kKouzouText1), U(kStructureText1));
    EXPECT_EQ(host.LastText("VKQF1THISWEEKNZ.Label1").rfind("予想因子ウエイトは展開されています。作成日は ", 0), 0u);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(host.PumpCount(), 1 + 6);  // after the start text, then once per run of SETHISWEEKNNEW.dat
    EXPECT_EQ(result.failures.count, 0u) << result.failures.First();
    EXPECT_EQ(result.horseRunFiles, 3u);

    // A second run from the same weekly files gives the same files.
    std::vector<std::string> first;
    for (const char* name : kOutputs) first.push_back(Slurp(w.dir / name));
    RecordingHost again;
    RunStructureProcessing(again, w.folder);
    for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
        EXPECT_EQ(Slurp(w.dir / kOutputs[i]), first[i]) << kOutputs[i];
    }
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2019100002.dat"), Cat({w.s6, w.s5, w.s7}));
    EXPECT_EQ(CutOffSteps(w.dir.path()), std::vector<RoadStep>{RoadStep::Prediction});
}

// A horse's run file that is a link is not written through: the file it names stays, the
// failure is named, and the other horses' files are made.
TEST(StructureProcessing, ARunFileThatIsALinkIsNotWrittenThrough) {
    WeekFixture w;
    Spit(w.dir / "outside.dat", "keep");
    std::filesystem::create_symlink(w.dir / "outside.dat", w.dir / "UMAGOTOTHISWEEKN/2019100002.dat");
    RecordingHost host;
    StructureResult result = RunStructureProcessing(host, w.folder);

    EXPECT_EQ(Slurp(w.dir / "outside.dat"), "keep");
    EXPECT_EQ(result.failures.count, 1u);
    EXPECT_NE(result.failures.First().find("UMAGOTOTHISWEEKN/2019100002.dat"), std::string::npos) << result.failures.First();
    EXPECT_EQ(result.horseRunFiles, 2u);
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2019100001.dat"), Cat({w.s1, w.s4}));
}

TEST(StructureProcessing, EmptyInputsGiveEmptyOutputs) {
    TempDir dir;
    WeeklyInputs(dir.path());
    RecordingHost host;
    StructureResult result = RunStructureProcessing(host, AppFolder(dir.folder()));
    for (const char* name : kOutputs) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
        EXPECT_EQ(Slurp(dir / name), "") << name;
    }
    for (const char* name : {"RATHISWEEKN.dat", "UMTHISWEEKN.dat"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    EXPECT_EQ(host.LastText(kMainText4), "構造体処理終了  0");
    EXPECT_EQ(result.failures.count, 0u) << result.failures.First();
}

// Store files longer than the pieces of memory the job reads them into (1 MiB) give the records
// of a whole read: every race, run and master, each delivered twice far apart, comes out once in
// key order, and each horse's runs reach its run file.
TEST(StructureProcessing, StoreFilesOfManyPiecesGiveEveryRecordOnce) {
    TempDir dir;
    constexpr int kRaces = 1000, kRuns = 2400, kHorses = 700;
    auto day = [](int d) {
        char text[32];  // room for any two ints the format is given
        std::snprintf(text, sizeof text, "2024%02d%02d", 1 + d / 28, 1 + d % 28);
        return std::string(text);
    };
    auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
    auto pedigree = [](int h) { return "2019" + std::to_string(100000 + h); };
    // Generated in key order: the day, then the race, then the horse number.
    std::string races, runs, masters;
    for (int i = 0; i < kRaces; ++i) races += Race("7", "20240603", day(i / 12), two(1 + i % 12));
    for (int i = 0; i < kRuns; ++i)
        runs += RunRecord("20240603", day(i / 240), two(1 + i / 20 % 12), two(1 + i % 20), pedigree(i % kHorses));
    for (int h = 0; h < kHorses; ++h) masters += Master(pedigree(h), "");
    for (const std::string* file : {&races, &runs, &masters}) ASSERT_GT(file->size(), 1u << 20);
    Spit(dir / "RATHISWEEKN.dat", races + races);
    Spit(dir / "SETHISWEEKN.dat", runs + runs);
    Spit(dir / "UMTHISWEEKN.dat", masters + masters);
    RecordingHost host;
    const StructureResult result = RunStructureProcessing(host, AppFolder(dir.folder()));

    EXPECT_EQ(result.failures.count, 0u) << result.failures.First();
    EXPECT_TRUE(Slurp(dir / "RATHISWEEKNNEW.dat") == races);
    EXPECT_TRUE(Slurp(dir / "SETHISWEEKN.dat") == runs + runs);
    EXPECT_TRUE(Slurp(dir / "SETHISWEEKNNEW.dat") == runs);
    EXPECT_TRUE(Slurp(dir / "UMTHISWEEKNNEW.dat") == masters);
    EXPECT_EQ(result.horseRunFiles, static_cast<std::size_t>(kHorses));
    for (int h : {0, 1, kHorses - 1}) {
        std::string own;
        for (int i = h; i < kRuns; i += kHorses)
            own += runs.substr(static_cast<std::size_t>(i) * HorseRunRecordLength, HorseRunRecordLength);
        EXPECT_TRUE(Slurp(dir / ("UMAGOTOTHISWEEKN/" + pedigree(h) + ".dat")) == own) << pedigree(h);
    }
}

TEST(StructureProcessing, PedigreeNumberOfAnotherFormNeverBecomesAPath) {
    TempDir dir;
    Spit(dir / "evil.dat", "keep");
    const std::string app = (dir / "app").string();
    const std::string evil = "../../evil";  // app/UMAGOTOTHISWEEKN/../../evil.dat
    const std::string good = "2019100001";
    Spit(dir / "app/UMTHISWEEKN.dat", Cat({Master(evil, ""), Master("20191 0002", ""), Master(good, "")}));
    Spit(dir / "app/SETHISWEEKN.dat",
         Cat({RunRecord("20240603", "20240601", "01", "01", evil), RunRecord("20240603", "20240601", "01", "02", good)}));
    WeeklyInputs(dir / "app");
    RecordingHost host;
    StructureResult result = RunStructureProcessing(host, AppFolder(app));

    EXPECT_EQ(Slurp(dir / "evil.dat"), "keep");
    EXPECT_EQ(result.skippedHorses.count, 2u);
    EXPECT_EQ(result.horseRunFiles, 1u);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "app/UMAGOTOTHISWEEKN")) {
        EXPECT_EQ(e.path().filename(), good + ".dat");
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(RecordFile(dir / "app/UMAGOTOTHISWEEKN/2019100001.dat", 555).Count(), 1u);
    // The list keeps every horse; the end text says what was skipped.
    EXPECT_EQ(RecordFile(dir / "app/UMTHISWEEKNNEW.dat", 1609).Count(), 3u);
    EXPECT_EQ(host.LastText(kMainText4).rfind("構造体処理終了  3  ", 0), 0u);
}

TEST(StructureProcessing, SkippedPedigreeNumberIsShownDecoded) {
    TempDir dir;
    Spit(dir / "UMTHISWEEKN.dat", Master("\x82\x60\x82\x61\x82\x62\x82\x63\x82\x64", ""));  // ＡＢＣＤＥ in CP932
    WeeklyInputs(dir.path());
    RecordingHost host;
    RunStructureProcessing(host, AppFolder(dir.folder()));
    EXPECT_EQ(host.LastText(kMainText4), "構造体処理終了  1  血統番号不正 1 件（ＡＢＣＤＥ）");
}

TEST(StructureProcessing, WeeklyRunsStayWhenTheirCopyCannotBeMade) {
    TempDir dir;
    const std::string runs = Cat({RunRecord("20240527", "20240601", "01", "05", "2019100001", "1"),
                                  RunRecord("20240603", "20240601", "01", "05", "2019100001")});
    Spit(dir / "SETHISWEEKN.dat", runs);
    Spit(dir / "SETHISWEEKN.dat.part/in-the-way", "x");  // the new file cannot be written beside it
    WeeklyInputs(dir.path());
    RecordingHost host;
    StructureResult result = RunStructureProcessing(host, AppFolder(dir.folder()));

    EXPECT_EQ(Slurp(dir / "SETHISWEEKN.dat"), runs);
    EXPECT_EQ(result.failures.count, 1u);
    EXPECT_EQ(result.failures.First().rfind("SETHISWEEKN.dat: ", 0), 0u) << result.failures.First();
    // The later steps still run, and the end text does not report a clean finish.
    EXPECT_EQ(RecordFile(dir / "SETHISWEEKNNEW.dat", 555).Count(), 2u);
    EXPECT_EQ(host.LastText(kMainText4).rfind("構造体処理終了  0  失敗 1 件（SETHISWEEKN.dat: ", 0), 0u);
    EXPECT_EQ(CutOffSteps(dir.path()), std::vector<RoadStep>{RoadStep::Structure}) << "a failure keeps the note";
}

// A store that is not one whole week is refused by name, and nothing is made from it.
struct RefusedStoreCase {
    const char* name;
    const char* file;   // the weekly file spoiled
    int cutBytes;       // -1: the file is missing; else bytes cut from its end
    const char* named;  // what the message names
};

class RefusedStoreTest : public ::testing::TestWithParam<RefusedStoreCase> {};

TEST_P(RefusedStoreTest, NamesTheFileAndMakesNothing) {
    const auto& c = GetParam();
    WeekFixture w;
    Spit(w.dir / "RATHISWEEKNNEW.dat", "earlier");
    if (c.cutBytes < 0)
        std::filesystem::remove(w.dir / c.file);
    else if (c.cutBytes > 0)
        std::filesystem::resize_file(w.dir / c.file, std::filesystem::file_size(w.dir / c.file) - c.cutBytes);
    else
        Spit(w.dir / c.file, "switch of a file set\n");  // the commit record of a cut-off switch
    const std::string before = Slurp(w.dir / "SETHISWEEKN.dat");
    RecordingHost host;
    StructureResult result = RunStructureProcessing(host, w.folder);

    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find(c.named), std::string::npos) << host.Messages()[0];
    EXPECT_EQ(result.failures.count, 1u);
    EXPECT_NE(host.LastText(kMainText4).find(c.named), std::string::npos) << host.LastText(kMainText4);
    EXPECT_EQ(Slurp(w.dir / "RATHISWEEKNNEW.dat"), "earlier");
    EXPECT_EQ(Slurp(w.dir / "SETHISWEEKN.dat"), before);
    EXPECT_FALSE(std::filesystem::exists(w.dir / "SETHISWEEKNNEW.dat"));
    EXPECT_EQ(std::filesystem::exists(w.dir / "RATHISWEEKN.dat"), std::string(c.file) != "RATHISWEEKN.dat");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedStoreTest,
                         ::testing::Values(RefusedStoreCase{"RaceDetailsMissing", "RATHISWEEKN.dat", -1, "RATHISWEEKN.dat"},
                                           RefusedStoreCase{"MastersMissing", "UMTHISWEEKN.dat", -1, "UMTHISWEEKN.dat"},
                                           RefusedStoreCase{"RunsCutInARecord", "SETHISWEEKN.dat", 100, "SETHISWEEKN.dat"},
                                           RefusedStoreCase{"SwitchUnfinished", "gf-switch-record.txt", 0,
                                                            "gf-switch-record.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run cut off at any step of the rewrite of the weekly runs leaves the old file or the new
// one, never a mix; the next run then gives what an uninterrupted one gives.
TEST(StructureProcessing, ACutOffRewriteOfTheWeeklyRunsLeavesNoTrace) {
    WeekFixture clean;
    RecordingHost cleanHost;
    RunStructureProcessing(cleanHost, clean.folder);
    struct Killed {};
    for (int k = 0;; ++k) {
        WeekFixture w;
        const std::string before = Slurp(w.dir / "SETHISWEEKN.dat");
        int steps = 0;
        SetSwitchStepHook([&](std::string_view) {
            if (steps++ == k) throw Killed{};
        });
        RecordingHost host;
        bool killed = false;
        try {
            RunStructureProcessing(host, w.folder);
        } catch (const Killed&) {
            killed = true;
        }
        SetSwitchStepHook({});
        if (!killed) {
            EXPECT_GE(k, 2) << "the rewrite flushes and renames";
            break;
        }
        const std::string left = Slurp(w.dir / "SETHISWEEKN.dat");
        EXPECT_TRUE(left == before || left == Slurp(clean.dir / "SETHISWEEKN.dat")) << "cut before step " << k;
        RecordingHost again;
        RunStructureProcessing(again, w.folder);
        for (const char* name : kOutputs) EXPECT_EQ(Slurp(w.dir / name), Slurp(clean.dir / name)) << name << ", step " << k;
        EXPECT_FALSE(std::filesystem::exists(w.dir / "SETHISWEEKN.dat.part"));
    }
}

// A disk that fills at any call of the job that writes, cuts, flushes, renames or closes a file:
// the failure is counted and shown, naming the full disk.
TEST(StructureProcessing, AFullDiskAtAnyWriteIsReportedWithItsCause) {
    const std::string full = std::strerror(ENOSPC);
    int k = 0;
    for (;; ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k));
        WeekFixture w;
        int calls = 0;
        SetFileFaultHook([&](std::string_view) { return calls++ == k ? ENOSPC : 0; });
        RecordingHost host;
        const StructureResult result = RunStructureProcessing(host, w.folder);
        SetFileFaultHook({});
        if (calls <= k) {
            EXPECT_FALSE(result.failures.Any());
            break;
        }
        ASSERT_TRUE(result.failures.Any());
        EXPECT_NE(result.failures.First().find(full), std::string::npos) << result.failures.First();
        EXPECT_NE(host.LastText(kMainText4).find(full), std::string::npos) << host.LastText(kMainText4);
        for (const auto& message : host.Messages()) EXPECT_NE(message.find(full), std::string::npos) << message;
        // In Japanese but for the files' names and the system's reason.
        for (const std::string& text : host.Messages()) EXPECT_EQ(test::EnglishIn(text, full), "") << text;
        EXPECT_EQ(test::EnglishIn(host.LastText(kMainText4), full), "") << host.LastText(kMainText4);
    }
    EXPECT_GT(k, 20);
}

struct FactorWeightCase {
    const char* name;
    bool marker;
    bool installer;
};

class FactorWeightCheckTest : public ::testing::TestWithParam<FactorWeightCase> {};

TEST_P(FactorWeightCheckTest, LabelOrMessageAndInstaller) {
    const auto& c = GetParam();
    TempDir dir;
    if (c.marker) Spit(dir / "OPTION1N/KYOSOBA.dat", "x");
    if (c.installer) Spit(dir / "NEWSFX.EXE", "x");
    WeeklyInputs(dir.path());
    RecordingHost host;
    RunStructureProcessing(host, AppFolder(dir.folder()));

    std::vector<std::string> starts;
    for (const auto& e : host.events)
        if (e.kind == "start") starts.push_back(e.value);
    if (c.marker) {
        EXPECT_TRUE(host.Messages().empty());
        EXPECT_EQ(host.LastText("VKQF1THISWEEKNZ.Label1").find("新しい日付のバージョン"), std::string::npos);
        EXPECT_NE(host.LastText("VKQF1THISWEEKNZ.Label1").find("無ければそのまま続行して下さい。"), std::string::npos);
        EXPECT_TRUE(starts.empty());
    } else {
        const std::string message =
            c.installer ? "に参照場所(展開フォルダ）に合わせてOKをクリックして初回予想因子パラメータをセットして下さい。"
                        : std::string(kNoFactorWeightMessage);
        EXPECT_EQ(host.Messages(), (std::vector<std::string>{dir.folder() + message}));
        EXPECT_EQ(host.LastText("VKQF1THISWEEKNZ.Label1"), "");
        EXPECT_EQ(starts, c.installer ? std::vector<std::string>{(dir / "NEWSFX.EXE").string()}
                                      : std::vector<std::string>{});
    }
    // The processing goes on in every case.
    EXPECT_EQ(host.LastText(kMainText4), "構造体処理終了  0");
}

INSTANTIATE_TEST_SUITE_P(Cases, FactorWeightCheckTest,
                         ::testing::Values(FactorWeightCase{"Installed", true, false},
                                           FactorWeightCase{"MissingWithInstaller", false, true},
                                           FactorWeightCase{"MissingNoInstaller", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ① then ② on a generated week -------------------------------------------------------------

TEST(StructureProcessing, GeneratedTinyWeekAfterWeeklyDownload) {
    TempDir dir;
    const synth::Week week = synth::WriteInstallation(dir.path(), synth::Options{synth::Size::Tiny, synth::Phase::Results, 7});
    Spit(dir / "OPTION1N/STALLION.dat", "x");
    Spit(dir / "OPTION1N/KYOSOBA.dat", "x");
    const AppFolder folder(dir.folder());
    FileJvLink jv(FileJvLinkConfig{dir / "JVFEED", {}, true});
    RecordingHost host;
    Settings settings;
    settings.softwareId = "1/2/GF/ver.20240101";
    std::int32_t downloadCount = 0;
    std::int16_t dialogResult = 0;
    WeeklyDownload(jv, host, folder, settings, WeeklyDownloadMembers{downloadCount, dialogResult, [] {}});
    const StructureResult result = RunStructureProcessing(host, folder);
    ASSERT_EQ(result.failures.count, 0u) << result.failures.First();

    // The horse list and the dam list are the week's horses and their dams, ascending.
    std::vector<std::string> horses, dams;
    for (const auto& h : week.horses) {
        horses.push_back(h.pedigreeNumber);
        dams.push_back(week.dams[static_cast<std::size_t>(h.dam)].breedingNumber);
    }
    std::sort(horses.begin(), horses.end());
    std::sort(dams.begin(), dams.end());
    dams.erase(std::unique(dams.begin(), dams.end()), dams.end());
    auto lines = [](const std::vector<std::string>& keys) {
        std::string s;
        for (const auto& k : keys) s += "\"" + k + "\"\r\n";
        return s;
    };
    EXPECT_EQ(Slurp(dir / "KETTONUMTHISWEEKN.dat"), lines(horses));
    EXPECT_EQ(Slurp(dir / "HAHAHANNUMTHISWEEKN.dat"), lines(dams));

    // NEW files ascending with one record per key; no entry-list run left anywhere.
    const auto& se = HorseRunRecordLayout();
    RecordFile runsNew(dir / "SETHISWEEKNNEW.dat", 555);
    std::string previous;
    for (std::size_t r = 1; r <= runsNew.Count(); ++r) {
        const std::string run = runsNew.Read(r);
        std::string key = std::string(se.Get(run, "RaceYear")) + std::string(se.Get(run, "RaceMonthDay")) +
                          std::string(se.Get(run, "DataCategory")) + std::string(se.Get(run, "VenueCode")) +
                          std::string(se.Get(run, "RaceNumber")) + std::string(se.Get(run, "HorseNumber")) +
                          std::string(se.Get(run, "PedigreeNumber"));
        EXPECT_LT(previous, key);
        EXPECT_NE(se.Get(run, "DataCategory"), "1");
        previous = key;
    }
    RecordFile weekly(dir / "SETHISWEEKN.dat", 555);
    for (std::size_t r = 1; r <= weekly.Count(); ++r) {
        EXPECT_NE(se.Get(weekly.Read(r), "DataCategory"), "1");
    }

    // Each horse's run file: its past runs, then this week's run once, holding the result.
    for (std::size_t h = 0; h < week.horses.size(); ++h) {
        std::size_t thisWeek = 0;
        for (const auto& race : week.races)
            for (const auto& runner : race.runners) thisWeek += runner.horse == static_cast<int>(h);
        RecordFile file(dir / ("UMAGOTOTHISWEEKN/" + week.horses[h].pedigreeNumber + ".dat"), 555);
        ASSERT_EQ(file.Count(), week.pastRuns[h].size() + thisWeek) << week.horses[h].pedigreeNumber;
        if (thisWeek > 0) {
            EXPECT_EQ(se.Get(file.Read(file.Count()), "DataCategory"), "7");
        }
    }
    EXPECT_EQ(host.LastText(kMainText4), "構造体処理終了  " + std::to_string(week.horses.size()));
}

}  // namespace
}  // namespace gf
