// The real-time race-data download (meeting dates, requests, appended records) and scratch
// processing: cancelled races and scratched runners leave the NEW files and the run files.
#include "intake/ScratchProcessing.h"

#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StepNotes.h"
#include "intake/FileJvLink.h"
#include "intake/RealtimeResultsDownload.h"
#include "intake/StructureProcessing.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "support/WriteFault.h"
#include "synthweek/Feed.h"
#include "synthweek/Realtime.h"
#include "synthweek/Records.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::BuildRecord;
using test::ScriptedJvLink;
using test::Slurp;
using test::Spit;
using test::TempDir;
namespace fs = std::filesystem;

// RaceId of race `race` at venue 05, meeting 02, day 01.
std::string Id(std::string_view date, int race, std::string_view venue = "05") {
    return std::string(date) + std::string(venue) + "0201" + (race < 10 ? "0" : "") + std::to_string(race);
}

std::string Ra(const std::string& raceId, char category, std::string_view note = "") {
    return BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", std::string(1, category)},
                                                  {"RaceId", raceId},
                                                  {"RaceName", note}});
}

std::string Se(const std::string& raceId, char category, std::string_view horse, std::string_view pedigree,
               std::string_view created = "20240530") {
    return BuildRecord(HorseRunRecordLayout(), {{"DataCategory", std::string(1, category)},
                                                {"CreationDate", created},
                                                {"RaceId", raceId},
                                                {"HorseNumber", horse},
                                                {"PedigreeNumber", pedigree}});
}

std::string Join(const std::vector<std::string>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    return bytes;
}

std::vector<std::string> Records(const fs::path& path, std::size_t length) {
    const std::string bytes = Slurp(path);
    std::vector<std::string> out;
    for (std::size_t p = 0; p + length <= bytes.size(); p += length) out.push_back(bytes.substr(p, length));
    return out;
}

Settings Ids() {
    Settings s;
    s.softwareId = "1/2/GF/ver.20240101";
    return s;
}

// ---- Meeting dates ------------------------------------------------------------------------

struct DatesCase {
    const char* name;
    std::vector<std::pair<std::string, int>> runs;  // date, records of that date (sorted file)
    std::vector<std::string> expected;               // positions 1..3
};

class MeetingDatesTest : public ::testing::TestWithParam<DatesCase> {};

TEST_P(MeetingDatesTest, NewestDateFirstThenTwoEarlierWithinTheLast97Records) {
    const DatesCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> races;
    for (const auto& [date, count] : c.runs)
        for (int k = 1; k <= count; ++k) races.push_back(Ra(Id(date, k % 12 + 1), '2'));
    Spit(dir / "RATHISWEEKNNEW.dat", Join(races));

    const MeetingDateList dates = ScanMeetingDates(dir / "RATHISWEEKNNEW.dat");
    MeetingDateList expected;
    for (std::size_t k = 0; k < c.expected.size(); ++k) expected[k + 1] = c.expected[k];
    EXPECT_EQ(dates, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, MeetingDatesTest,
    ::testing::Values(
        DatesCase{"ThreeDates", {{"20240601", 3}, {"20240602", 2}, {"20240608", 2}}, {"20240608", "20240602", "20240601"}},
        // The last race alone on its date: its date is still the first one requested.
        DatesCase{"LoneLastDate", {{"20240601", 2}, {"20240602", 2}, {"20240608", 1}}, {"20240608", "20240602", "20240601"}},
        DatesCase{"FourDatesStopAtThree", {{"20240525", 1}, {"20240601", 1}, {"20240602", 1}, {"20240608", 1}},
                  {"20240608", "20240602", "20240601"}},
        // Fewer records than the scan looks at: it stops at record 1.
        DatesCase{"OneRecord", {{"20240608", 1}}, {"20240608", "", ""}},
        DatesCase{"Empty", {}, {"", "", ""}},
        // Record n - 97 is compared (3 of 100), record n - 98 is not (2 of 100).
        DatesCase{"EarlierDateJustInside", {{"20240601", 3}, {"20240608", 97}}, {"20240608", "20240601", ""}},
        DatesCase{"EarlierDateJustOutside", {{"20240601", 2}, {"20240608", 98}}, {"20240608", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The race-data download ---------------------------------------------------------------

TEST(DownloadRealtimeRaceResults, RequestsEachMeetingDateAndAppendsEveryDeliveryAgain) {
    TempDir dir;
    AppFolder app(dir.folder());
    Spit(dir / "RATHISWEEKNNEW.dat", Join({Ra(Id("20240601", 1), '2'), Ra(Id("20240602", 1), '2')}));
    const std::string ra = Ra(Id("20240602", 1), '7');
    const std::string se1 = Se(Id("20240602", 1), '7', "01", "2020100001");
    const std::string se2 = Se(Id("20240602", 1), '7', "02", "2020100002");
    const std::string hr = BuildRecord(PayoutRecordLayout(), {{"DataCategory", "2"}, {"RaceId", Id("20240602", 1)}});
    const std::string other = BuildRecord(OddsO1Layout(), {{"RaceId", Id("20240602", 1)}});
    const std::string ra2 = Ra(Id("20240601", 1), '9');

    ScriptedJvLink jv;
    jv.initCode = -100;  // reported per date; the dates are still requested
    jv.realtime["0B12/20240602"] = {{"a.txt", {ra, se1, other}}, {"b.txt", {se2, hr}}};
    jv.realtime["0B12/20240601"] = {{"c.txt", {ra2}}};
    RecordingHost host;
    for (int pass = 1; pass <= 2; ++pass) {
        RealtimeDownloadResult r = DownloadRealtimeRaceResults(jv, host, app, Ids());
        EXPECT_TRUE(r.completed) << r.failure;
        EXPECT_EQ(r.requests, 2);
        EXPECT_EQ(r.raceDetails, 2);
        EXPECT_EQ(r.horseRuns, 2);
        EXPECT_EQ(r.payouts, 1);
    }
    // Newest date first; no request with an empty key.
    std::vector<std::string> opens;
    for (const auto& c : jv.calls)
        if (c.rfind("RtOpen", 0) == 0) opens.push_back(c);
    EXPECT_EQ(opens, (std::vector<std::string>{"RtOpen 0B12 20240602", "RtOpen 0B12 20240601",
                                               "RtOpen 0B12 20240602", "RtOpen 0B12 20240601"}));
    EXPECT_EQ(jv.closeCount, 4);
    EXPECT_EQ(host.Messages(), std::vector<std::string>(4, "JVInitエラー。RC=-100"));

    EXPECT_EQ(Slurp(dir / "RARIALTIME.dat"), ra + ra2 + ra + ra2);
    EXPECT_EQ(Slurp(dir / "SERIALTIME.dat"), se1 + se2 + se1 + se2);
    EXPECT_EQ(Slurp(dir / "HRRIALTIME.dat"), hr + hr);
}

TEST(DownloadRealtimeRaceResults, AReadErrorEndsItsDateOnly) {
    TempDir dir;
    AppFolder app(dir.folder());
    Spit(dir / "RATHISWEEKNNEW.dat", Join({Ra(Id("20240601", 1), '2'), Ra(Id("20240602", 1), '2')}));
    const std::string later = Ra(Id("20240602", 1), '9'), earlier = Ra(Id("20240601", 1), '9');
    ScriptedJvLink jv;
    jv.realtime["0B12/20240602"] = {{"a.txt", {later, later}}};
    jv.realtime["0B12/20240601"] = {{"b.txt", {earlier}}};
    jv.failAtRead = 2;
    jv.failCode = -502;
    RecordingHost host;
    RealtimeDownloadResult r = DownloadRealtimeRaceResults(jv, host, app, Ids());
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.readErrors, 1);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"JVReadエラー。 RC=-502"});
    EXPECT_EQ(Slurp(dir / "RARIALTIME.dat"), later + earlier);
}

// ---- Scratch processing on a small store --------------------------------------------------

// NEWd files as structure processing leaves them: race B delivered as entries "1" and card "2",
// races A and C as cards; horse P3 has a past run before its run in C.
struct Store {
    TempDir dir;
    AppFolder app{dir.folder()};
    std::string raceA = Id("20240601", 1), raceB = Id("20240601", 11), raceC = Id("20240601", 2);
    std::vector<std::string> races = {Ra(raceB, '1'), Ra(raceA, '2'), Ra(raceB, '2'), Ra(raceC, '2')};
    std::string past = Se(Id("20240518", 3), '7', "05", "2020100003", "20240519");
    std::vector<std::string> runs = {past, Se(raceA, '2', "01", "2020100001"), Se(raceC, '2', "01", "2020100002"),
                                     Se(raceC, '2', "02", "2020100003")};
    // The real-time data of the day: A and B cancelled (B's notice dated a day later: the race
    // date is not part of the match), C's horse 2 scratched, and a card of C that changes nothing.
    std::string cancelA = Ra(raceA, '9', "A"), cancelB = Ra(Id("20240602", 11), '9', "B");
    std::string scratch = Se(raceC, '9', "02", "2020100003", "20240601");
    ScriptedJvLink jv;
    RecordingHost host;

    Store() {
        for (const char* name : {"RATHISWEEKNNEW.dat", "RATHISWEEKNNEWd.dat"}) Spit(dir / name, Join(races));
        for (const char* name : {"SETHISWEEKNNEW.dat", "SETHISWEEKNNEWd.dat"}) Spit(dir / name, Join(runs));
        Spit(dir / "KETTONUMTHISWEEKN.dat", "\"2020100001\"\r\n\"2020100002\"\r\n\"2020100003\"\r\n\"../x\"\r\n");
        Spit(dir / "UMAGOTOTHISWEEKN/2020100003.dat", past + runs[3]);
        jv.realtime["0B12/20240601"] = {{"rt.txt", {Ra(raceC, '2'), cancelA, cancelB, scratch}}};
    }
    ScratchResult Run() { return RunScratchProcessing(jv, host, app, Ids()); }
};

TEST(ScratchProcessing, CancelledRacesAndScratchedRunnersLeaveTheNewFilesAndTheRunFiles) {
    Store s;
    ScratchResult r = s.Run();
    ASSERT_TRUE(r.completed) << r.failure;

    // Every version of a cancelled race is overwritten in place, so none stays in the NEW file.
    EXPECT_EQ(Records(s.dir / "RATHISWEEKNNEWd.dat", 1272),
              (std::vector<std::string>{s.cancelB, s.cancelA, s.cancelB, s.races[3]}));
    EXPECT_EQ(Slurp(s.dir / "RATHISWEEKNNEW.dat"), s.races[3]);
    EXPECT_EQ(Records(s.dir / "SETHISWEEKNNEWd.dat", 555),
              (std::vector<std::string>{s.runs[0], s.runs[1], s.runs[2], s.scratch}));
    EXPECT_EQ(Slurp(s.dir / "SETHISWEEKNNEW.dat"), s.runs[0] + s.runs[1] + s.runs[2]);

    // The scratched horse's file ends with its previous race.
    EXPECT_EQ(Slurp(s.dir / "UMAGOTOTHISWEEKN/2020100003.dat"), s.past);
    EXPECT_EQ(Slurp(s.dir / "UMAGOTOTHISWEEKN/2020100001.dat"), s.runs[1]);
    EXPECT_EQ(Slurp(s.dir / "UMAGOTOTHISWEEKN/2020100002.dat"), s.runs[2]);
    EXPECT_FALSE(fs::exists(s.dir / "x.dat"));

    EXPECT_EQ(r.cancellations, 2u);
    EXPECT_EQ(r.cancelledRecords, 3u);
    EXPECT_EQ(r.scratchedRecords, 1u);
    EXPECT_EQ(r.skippedHorses.count, 1u);
    EXPECT_EQ(s.host.PumpCount(), 3);
    EXPECT_EQ(s.host.Texts(kChusiText1), (std::vector<std::string>{std::string(kScratchStartText),
                                                                   std::string(kScratchEndText)}));
    ASSERT_EQ(s.host.Messages().size(), 1u);  // the horse number that cannot name a file
    EXPECT_NE(s.host.Messages()[0].find("../x"), std::string::npos);
    EXPECT_FALSE(fs::exists(s.dir / kStepNoteName));
}

struct FailureCase {
    const char* name;
    const char* obstacle;  // a folder where the job must write a file
    bool raceFileRebuilt;  // and then the job stays noted as cut off
};

class ScratchFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScratchFailureTest, EndsTheProcedureAndLeavesTheFilesNotYetRebuiltWhole) {
    Store s;
    Spit(s.dir / GetParam().obstacle / "in-the-way", "x");
    ScratchResult r = s.Run();
    EXPECT_FALSE(r.completed);
    ASSERT_EQ(s.host.Messages().size(), 1u);
    EXPECT_EQ(s.host.Messages()[0].rfind("中止処理を途中で終了しました。", 0), 0u);
    EXPECT_EQ(s.host.LastText(kChusiText1), kScratchEndText);

    EXPECT_EQ(Slurp(s.dir / "RATHISWEEKNNEW.dat"), GetParam().raceFileRebuilt ? s.races[3] : Join(s.races));
    EXPECT_EQ(Slurp(s.dir / "SETHISWEEKNNEW.dat"), Join(s.runs));
    EXPECT_EQ(Slurp(s.dir / "UMAGOTOTHISWEEKN/2020100003.dat"), s.past + s.runs[3]);
    EXPECT_EQ(CutOffSteps(s.dir.path()),
              GetParam().raceFileRebuilt ? std::vector<RoadStep>{RoadStep::Scratch} : std::vector<RoadStep>{});
}

INSTANTIATE_TEST_SUITE_P(Steps, ScratchFailureTest,
                         ::testing::Values(FailureCase{"Download", "RARIALTIME.dat", false},
                                           FailureCase{"RunFileRebuild", "SETHISWEEKNNEW.dat.part", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A real-time record that cannot be put on disk (a full disk at its one write) ends the download
// and the procedure, naming the file and the reason, before the store is changed: it is left as
// structure processing made it, with no note.
TEST(ScratchProcessing, ARealtimeRecordNotWrittenEndsItBeforeTheStoreIsChanged) {
    for (const char* file : {"RARIALTIME.dat", "SERIALTIME.dat"}) {
        Store s;
        test::FailWritesOf(file, "write", ENOSPC, true);
        ScratchResult r = s.Run();
        SetFileFaultHook({});
        EXPECT_FALSE(r.completed) << file;
        ASSERT_EQ(s.host.Messages().size(), 1u) << file;
        const std::string said = s.host.Messages()[0];
        EXPECT_EQ(said.rfind("中止処理を途中で終了しました。", 0), 0u) << said;
        EXPECT_NE(said.find(std::string(file) + " に書き込めません: " + std::strerror(ENOSPC)), std::string::npos) << said;
        EXPECT_EQ(Slurp(s.dir / "RATHISWEEKNNEWd.dat"), Join(s.races)) << file;
        EXPECT_EQ(Slurp(s.dir / "RATHISWEEKNNEW.dat"), Join(s.races)) << file;
        EXPECT_EQ(Slurp(s.dir / "SETHISWEEKNNEWd.dat"), Join(s.runs)) << file;
        EXPECT_EQ(CutOffSteps(s.dir.path()), std::vector<RoadStep>{}) << file;
    }
}

// A store that is not whole, left by a structure processing cut off, or made by one from
// another week than the weekly download's, is refused by name before anything is fetched, and
// left as it is.
TEST(ScratchProcessing, AStoreThatIsNotWholeIsRefusedBeforeAnythingIsFetched) {
    for (const char* spoiled : {"RATHISWEEKNNEWd.dat", "SETHISWEEKNNEWd.dat", "②構造・中止処理", "②構造・中止処理を行って"}) {
        Store s;
        if (fs::exists(s.dir / spoiled)) {
            fs::resize_file(s.dir / spoiled, 1000);
        } else if (std::string_view(spoiled).ends_with("行って")) {
            // The weekly download holds the races of s.races; ② recorded another week.
            Spit(s.dir / "RATHISWEEKN.dat", Join(s.races));
            Spit(s.dir / kStepNoteName, "structure week 20000101\n");
        } else {
            NoteStepUnderWay(s.dir.path(), RoadStep::Structure);
        }
        ScratchResult r = s.Run();
        EXPECT_FALSE(r.completed) << spoiled;
        ASSERT_EQ(s.host.Messages().size(), 1u) << spoiled;
        EXPECT_NE(s.host.Messages()[0].find(spoiled), std::string::npos) << s.host.Messages()[0];
        EXPECT_TRUE(s.jv.calls.empty()) << spoiled;
        EXPECT_EQ(Slurp(s.dir / "RATHISWEEKNNEW.dat"), Join(s.races)) << spoiled;
        EXPECT_EQ(Slurp(s.dir / "SETHISWEEKNNEW.dat"), Join(s.runs)) << spoiled;
    }
}

// ---- ② with the scratch option on a generated week ----------------------------------------

// The weekly files as the weekly download leaves them: every record of a kind in feed order.
void WriteWeeklyFiles(const std::vector<synth::FeedFile>& feed, const fs::path& dir) {
    std::map<std::string, std::string> byKind;
    for (const auto& f : feed) {
        if (f.path.rfind("TOKU/", 0) != 0 && f.path.rfind("RACE/", 0) != 0) continue;
        for (std::size_t p = 0; p < f.bytes.size();) {
            std::size_t end = f.bytes.find("\r\n", p) + 2;
            byKind[f.bytes.substr(p, 2)] += f.bytes.substr(p, end - p);
            p = end;
        }
    }
    Spit(dir / "RATHISWEEKN.dat", byKind["RA"]);
    Spit(dir / "SETHISWEEKN.dat", byKind["SE"]);
    Spit(dir / "UMTHISWEEKN.dat", byKind["UM"]);
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = Slurp(e.path());
    return files;
}

TEST(ScratchProcessing, GeneratedRaceDayCancellationAndScratchTwiceGiveTheSameFiles) {
    using namespace synth;
    TempDir dir;
    AppFolder app(dir.folder());
    Week week = MakeWeek({Size::Tiny, Phase::Card, 3});
    WriteWeeklyFiles(MakeFeed(week), dir.path());
    WriteFeed(MakeRealtimeFeed(week), dir / "feed");
    FileJvLink jv({dir / "feed", {}, true});
    RecordingHost host;

    auto second = [&] {
        RunStructureProcessing(host, app);
        return RunScratchProcessing(jv, host, app, Ids());
    };
    ScratchResult r = second();
    ASSERT_TRUE(r.completed) << r.failure;

    // The cancelled race's card is now "9" in NEWd and gone from NEW.
    const Race* cancelled = CancelledRace(week);
    ASSERT_TRUE(cancelled);
    const std::string key = RaceMatchKey(RaceDetailRecord(week, *cancelled, '2'));
    int inNewd = 0;
    for (const auto& rec : Records(dir / "RATHISWEEKNNEWd.dat", 1272))
        if (RaceMatchKey(rec) == key) {
            ++inNewd;
            EXPECT_EQ(rec[2], '9');
        }
    EXPECT_EQ(inNewd, 1);
    for (const auto& rec : Records(dir / "RATHISWEEKNNEW.dat", 1272)) EXPECT_NE(RaceMatchKey(rec), key);
    EXPECT_EQ(r.raceRecords, week.races.size() - 1 + week.pastRaces.size());

    // Its runners and the scratched runner have left the horse-run file and their run files.
    std::vector<std::string> gone;
    for (const auto& run : cancelled->runners) gone.push_back(week.horses[run.horse].pedigreeNumber);
    for (const Race& race : week.races)
        if (race.date == week.days.back()) {
            gone.push_back(week.horses[race.runners.back().horse].pedigreeNumber);
            break;
        }
    const auto newRuns = Records(dir / "SETHISWEEKNNEW.dat", 555);
    for (const std::string& horse : gone) {
        for (const auto& rec : newRuns)
            if (rec[2] != '7') {
                EXPECT_NE(HorseRunRecordLayout().Get(rec, "PedigreeNumber"), horse);
            }
        for (const auto& rec : Records(dir / ("UMAGOTOTHISWEEKN/" + horse + ".dat"), 555))
            EXPECT_EQ(rec[2], '7') << horse;  // past runs only
    }
    EXPECT_EQ(r.scratchedRecords, cancelled->runners.size() + 1);

    // ② again with no new cancellation: the same store.
    const auto first = Snapshot(dir.path());
    ASSERT_TRUE(second().completed);
    auto again = Snapshot(dir.path());
    for (const char* grown : {"RARIALTIME.dat", "SERIALTIME.dat"}) {
        ASSERT_TRUE(first.count(grown)) << grown;
        EXPECT_EQ(again[grown].size(), 2 * first.at(grown).size()) << grown;
        again[grown] = first.at(grown);
    }
    EXPECT_TRUE(again == first);
}

}  // namespace
}  // namespace gf
