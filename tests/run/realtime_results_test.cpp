// Real-time results into the race files: slot 0 of each runner takes the finishing order, times,
// win odds and popularity of the real-time horse runs, then the win odds of the O1 lines; every
// other byte stays; races and runners without a race-file record are never created.
#include "run/RealtimeResults.h"

#include "common/JvRecords.h"
#include "common/Keys.h"
#include "intake/FileJvLink.h"
#include "run/RaceRunnerFile.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "synthweek/Odds.h"
#include "synthweek/Realtime.h"
#include "synthweek/Records.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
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

// The generated-day test at the end loops over these; there an O1 entry, when the horse has one,
// supplies the expected WinOdds and WinPopularity.
const char* const kSlotFields[] = {"ArrivalOrder", "WinPopularity", "WinOdds", "RunTime", "Last3FTime"};

// A runner record with a recognisable byte pattern everywhere and its horse in slot 0.
std::string Runner(const std::string& raceId, int horse) {
    std::string rec(RaceRunnerRecordLength, '\0');
    // Byte i holds (7i + horse) mod 251: horse 1 starts 1, 8, 15, and byte 36 wraps from 253 to 2.
    // The same offset differs from one horse to the next, so a write to the wrong offset or the
    // wrong runner shows when the files are compared.
    for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(horse)) % 251);
    const RecordLayout& l = RaceRunnerRecordLayout();
    // The ids go in after the pattern, which covers the whole record and would overwrite them.
    l.Set(rec, "RaceId", raceId, 0);
    // Horse 7 gets "2020100007": the added zero keeps the id at ten characters for one-digit and
    // two-digit numbers alike.
    l.Set(rec, "PedigreeNumber", "20201000" + std::string(horse < 10 ? "0" : "") + std::to_string(horse), 0);
    return rec;
}

// Records follow one another without a separator, so horse h starts at (h - 1) *
// RaceRunnerRecordLength. The tests rely on this position, because the real-time records they
// build name a horse by number and set no pedigree number.
std::string RaceFile(const std::string& raceId, int runners) {
    std::string bytes;
    for (int h = 1; h <= runners; ++h) bytes += Runner(raceId, h);
    return bytes;
}

// Race-file key from a 16-digit race id: the first ten digits and the last two, so
// "2024060105020103" gives "202406010503".
std::string Key(const std::string& raceId) { return raceId.substr(0, 10) + raceId.substr(14, 2); }

// Slot-0 values as the passes set them.
std::string WithSlot(std::string rec, std::vector<std::pair<std::string_view, std::string_view>> values) {
    // `rec` is a copy, and the fields not named keep their pattern bytes, so comparing the result
    // with a file checks the whole record.
    for (auto [field, value] : values) RaceRunnerRecordLayout().Set(rec, field, value, 0);
    return rec;
}

std::string Se(const std::string& raceId, std::string_view horse, std::string_view arrival, std::string_view pop,
               std::string_view odds, std::string_view time, std::string_view last3f) {
    return BuildRecord(HorseRunRecordLayout(), {{"DataCategory", "7"}, {"RaceId", raceId}, {"HorseNumber", horse},
                                                {"ArrivalOrder", arrival}, {"WinPopularity", pop}, {"WinOdds", odds},
                                                {"RunTime", time}, {"Last3FTime", last3f}});
}

TEST(RealtimeResultsIntoRaceFiles, HorseRunsThenOddsLinesFillSlotZeroAndNothingElse) {
    TempDir dir;
    AppFolder app(dir.folder());
    const std::string race1 = "2024060105020101", race2 = "2024060105020102", race3 = "2024060105020103";
    // Race 2 gets no file and race 3 gets no horse runs, which puts the missing-file case and the
    // odds-only case beside the ordinary race 1.
    Spit(dir / ("RACE/" + Key(race1) + ".dat"), RaceFile(race1, 3));
    Spit(dir / ("RACE/" + Key(race3) + ".dat"), RaceFile(race3, 2));

    Spit(dir / "SERIALTIME.dat",
         Se(race1, "01", "00", "00", "0000", "0000", "000") +  // the card, then the result: the last wins
         Se(race1, "02", "01", "01", "0021", "1345", "341") +
         Se(race1, "01", "03", "05", "0123", "1351", "352") +
         Se(race1, "04", "02", "02", "0040", "1347", "345") +  // no fourth runner in the file
         Se(race1, "  ", "02", "02", "0040", "1347", "345") +  // no horse number
         Se(race2, "01", "01", "01", "0021", "1345", "341"));  // no race file
    // O1 entries: horse 1 and 3 priced; "00" and blank name no horse.
    auto o1 = [](const std::string& raceId, std::vector<std::array<const char*, 3>> entries) {
        // Table index and horse number are independent: race 3 has horse 02 at index 0, so the
        // runner has to be found from the entry's HorseNumber, not from its index.
        test::RecordBuilder b(OddsO1Layout());
        b.Set("RaceId", raceId);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            b.Set("WinOddsTable.HorseNumber", i, entries[i][0]);
            b.Set("WinOddsTable.Odds", i, entries[i][1]);
            b.Set("WinOddsTable.Popularity", i, entries[i][2]);
        }
        return b.str();
    };
    Spit(dir / "O1RIALTIME.dat",
         o1(race1, {{"01", "0031", "02"}, {"00", "9999", "99"}, {"03", "0150", "07"}}) + o1(race3, {{"02", "0077", "04"}}));

    RealtimeResultsReport r = WriteRealtimeResultsIntoRaceFiles(app);

    // Horse 1 shows the order of the passes: its last run brings odds 0123 and popularity 05, then
    // the O1 entry replaces them with 0031 and 02. Horse 2 has no O1 entry and keeps 0021 and 01
    // from its run. Horse 3 has no run, so its order and times keep the pattern bytes.
    EXPECT_EQ(Slurp(dir / ("RACE/" + Key(race1) + ".dat")),
              WithSlot(Runner(race1, 1), {{"ArrivalOrder", "03"}, {"RunTime", "1351"}, {"Last3FTime", "352"},
                                          {"WinOdds", "0031"}, {"WinPopularity", "02"}}) +
                  WithSlot(Runner(race1, 2), {{"ArrivalOrder", "01"}, {"RunTime", "1345"}, {"Last3FTime", "341"},
                                              {"WinOdds", "0021"}, {"WinPopularity", "01"}}) +
                  WithSlot(Runner(race1, 3), {{"WinOdds", "0150"}, {"WinPopularity", "07"}}));
    // A race with odds but no horse runs yet gets only odds and popularity.
    EXPECT_EQ(Slurp(dir / ("RACE/" + Key(race3) + ".dat")),
              Runner(race3, 1) + WithSlot(Runner(race3, 2), {{"WinOdds", "0077"}, {"WinPopularity", "04"}}));
    EXPECT_FALSE(fs::exists(dir / ("RACE/" + Key(race2) + ".dat")));

    // The six horse-run records add up: 3 applied, with horse 1 counted twice, 1 outside the race
    // (horse 4), 1 without a race file (race 2) and 1 bad record (blank number). The odds count is
    // 2 runners in race 1 and 1 in race 3; the "00" entry raises no counter.
    EXPECT_EQ(r.runsApplied, 3u);
    EXPECT_EQ(r.oddsApplied, 3u);
    EXPECT_EQ(r.outsideRace, 1u);
    EXPECT_EQ(r.withoutRaceFile, 1u);
    EXPECT_EQ(r.badRecords.count, 1u);
    EXPECT_EQ(r.failures.count, 0u);
}

TEST(RealtimeResultsIntoRaceFiles, ARaceFileWhoseLastRecordIsCutShortKeepsItsLength) {
    TempDir dir;
    const std::string race = "2024060105020101";
    // Seven runners, the seventh cut to three quarters: it still counts as a runner.
    const std::size_t cut = 6 * RaceRunnerRecordLength + RaceRunnerRecordLength * 3 / 4;
    const fs::path file = dir / ("RACE/" + Key(race) + ".dat");
    // Six whole records and a part of the seventh remain. Dividing the file size by the record
    // length and rounding down would give six runners and put horse 7 outside the race.
    Spit(file, RaceFile(race, 7).substr(0, cut));
    // Horse 7 comes before horse 1: the runs need not follow the order of the race file.
    Spit(dir / "SERIALTIME.dat", Se(race, "07", "01", "01", "0021", "1345", "341") + Se(race, "01", "02", "02", "0040", "1347", "345"));

    const RealtimeResultsReport r = WriteRealtimeResultsIntoRaceFiles(AppFolder(dir.folder()));

    EXPECT_EQ(r.runsApplied, 2u);
    EXPECT_EQ(r.failures.count, 0u);
    const std::string seventh = WithSlot(Runner(race, 7), {{"ArrivalOrder", "01"}, {"RunTime", "1345"}, {"Last3FTime", "341"},
                                                           {"WinOdds", "0021"}, {"WinPopularity", "01"}});
    const std::string first = WithSlot(Runner(race, 1), {{"ArrivalOrder", "02"}, {"RunTime", "1347"}, {"Last3FTime", "345"},
                                                         {"WinOdds", "0040"}, {"WinPopularity", "02"}});
    const std::string bytes = Slurp(file);
    // Writing the seventh record back at full length would make the file longer, which this
    // catches.
    ASSERT_EQ(bytes.size(), cut);
    // The expected bytes are joined from whole records and then cut, so the new values of runner 7
    // count as far as they lie before the cut. Runners 2 to 6 come from a fresh RaceFile and must
    // be unchanged.
    EXPECT_TRUE(bytes == (first + RaceFile(race, 7).substr(RaceRunnerRecordLength, 5 * RaceRunnerRecordLength) + seventh)
                            .substr(0, cut));
}

TEST(DownloadRealtimeWinOdds, LastRaceFirstOneLinePerO1RecordFileEmptiedFirst) {
    TempDir dir;
    AppFolder app(dir.folder());
    // Delivery order, fewer than 97 records: every race, the last record first.
    const std::vector<std::string> ids = {"2024060105020103", "2024060105020101", "2024060105020102"};
    std::string races;
    for (const auto& id : ids) races += BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", "2"}, {"RaceId", id}});
    Spit(dir / "RATHISWEEKN.dat", races);
    // Stale text: the exact comparison below fails if the download appends to it.
    Spit(dir / "O1RIALTIME.dat", "an earlier download\r\n");

    auto odds = [](const RecordLayout& layout, const std::string& id) { return BuildRecord(layout, {{"RaceId", id}}); };
    const std::string o1 = odds(OddsO1Layout(), ids[2]), o1b = odds(OddsO1Layout(), ids[0]);
    ScriptedJvLink jv;
    // A failing init does not stop the download: its code is reported once per race, and the
    // result still counts as completed.
    jv.initCode = -5;
    // One delivery carries records of five odds types for the race; of these, the O1 record alone
    // may reach the file.
    jv.realtime["0B30/" + ids[2]] = {{"a.txt", {o1, odds(OddsO2Layout(), ids[2]), odds(OddsO4Layout(), ids[2]),
                                                odds(OddsO5Layout(), ids[2]), odds(OddsO6Layout(), ids[2])}}};
    jv.realtime["0B30/" + ids[0]] = {{"b.txt", {o1b}}};
    jv.failAtRead = 2;  // a read without a record right after the first O1: nothing is kept twice
    jv.failCode = 0;
    RecordingHost host;
    RealtimeDownloadResult r = DownloadRealtimeWinOdds(jv, host, app, Settings{});

    EXPECT_TRUE(r.completed) << r.failure;
    EXPECT_EQ(Slurp(dir / "O1RIALTIME.dat"), o1 + o1b);
    std::vector<std::string> opens;
    // A match of rfind at position 0 has to begin there, so this keeps the calls that start with
    // RtOpen.
    for (const auto& c : jv.calls)
        if (c.rfind("RtOpen", 0) == 0) opens.push_back(c);
    // The order is the reverse of the delivery, not of the race number: 02, 01, 03. ids[1] has no
    // scripted answer and is requested all the same.
    EXPECT_EQ(opens, (std::vector<std::string>{"RtOpen 0B30 " + ids[2], "RtOpen 0B30 " + ids[1], "RtOpen 0B30 " + ids[0]}));
    // One close per open, the race without data included.
    EXPECT_EQ(jv.closeCount, 3);
    EXPECT_EQ(host.Messages(), std::vector<std::string>(3, "JVInitエラー。RC=-5"));
}

TEST(RealtimeResultsLoad, GeneratedRaceDayFillsTheRaceFiles) {
    using namespace synth;
    TempDir dir;
    AppFolder app(dir.folder());
    Week week = MakeWeek({Size::Tiny, Phase::Results, 7});
    WriteOddsFeed(week, dir.path());
    WriteRealtimeFeed(week, dir.path());

    // The store of the morning: the cards, and the race files of the prediction run.
    std::string cards;
    std::size_t runners = 0;
    for (const Race& race : week.races) {
        cards += RaceDetailRecord(week, race, '2');
        std::string file;
        for (const synth::Run& run : race.runners) {
            // Zero bytes apart from the two ids, so a result or odds value found later must come
            // from the load.
            std::string rec(RaceRunnerRecordLength, '\0');
            RaceRunnerRecordLayout().Set(rec, "RaceId", race.RaceId(), 0);
            RaceRunnerRecordLayout().Set(rec, "PedigreeNumber", week.horses[run.horse].pedigreeNumber, 0);
            file += rec;
            ++runners;
        }
        Spit(dir / ("RACE/" + Key(race.RaceId()) + ".dat"), file);
    }
    Spit(dir / "RATHISWEEKN.dat", cards);
    Spit(dir / "RATHISWEEKNNEW.dat", cards);

    FileJvLink jv({dir / "JVFEED", {}, true});
    RecordingHost host;
    RealtimeResultsLoad load = RunRealtimeResultsLoad(jv, host, app, Settings{});

    // The streamed Messages()[0] is evaluated only when the check fails, so an empty list is never
    // indexed.
    EXPECT_TRUE(host.Messages().empty()) << host.Messages()[0];
    // Win odds are requested race by race, race results by meeting day, hence the different
    // request counts.
    EXPECT_EQ(load.winOdds.requests, static_cast<int>(week.races.size()));
    EXPECT_EQ(load.winOdds.winOdds, static_cast<int>(week.races.size()));
    EXPECT_EQ(load.raceResults.requests, 1);  // one meeting day
    EXPECT_EQ(load.raceResults.horseRuns, static_cast<int>(runners));
    EXPECT_EQ(load.raceResults.payouts, static_cast<int>(week.races.size()));
    // Each runner has its record in a race file, so no horse run may be dropped.
    EXPECT_EQ(load.files.runsApplied, runners);

    const RecordLayout& l = RaceRunnerRecordLayout();
    for (const Race& race : week.races) {
        const std::string o1 = OddsRecords(week, race)[0];
        const auto file = Slurp(dir / ("RACE/" + Key(race.RaceId()) + ".dat"));
        // Asserted before the records are cut out: on a file that is too short, substr could throw
        // instead of the size being reported.
        ASSERT_EQ(file.size(), race.runners.size() * RaceRunnerRecordLength);
        for (std::size_t i = 0; i < race.runners.size(); ++i) {
            const std::string se = HorseRunRecord(week, race, race.runners[i], '7');
            const std::string_view rec = std::string_view(file).substr(i * RaceRunnerRecordLength, RaceRunnerRecordLength);
            for (const char* field : kSlotFields) {
                // The horse run gives the starting value; an O1 entry with the same horse number
                // then takes over for odds and popularity, as the second pass does in the files. A
                // runner without an entry keeps the value of its run.
                std::string_view want = HorseRunRecordLayout().Get(se, field);
                for (const OddsEntry& e : OddsEntriesOf(OddsO1Layout(), o1, "WinOddsTable"))
                    if (e.Combination == HorseRunRecordLayout().Get(se, "HorseNumber")) {
                        // `field` is a char pointer, so it is wrapped in a string_view to compare
                        // the text and not the address.
                        if (std::string_view(field) == "WinOdds") want = e.Odds;
                        if (std::string_view(field) == "WinPopularity") want = e.Popularity;
                    }
                EXPECT_EQ(l.Get(rec, field, 0), want) << race.RaceId() << " horse " << i + 1 << " " << field;
            }
            // The load must leave the horse at position i as it was.
            EXPECT_EQ(l.Get(rec, "PedigreeNumber", 0), week.horses[race.runners[i].horse].pedigreeNumber);
        }
    }
}

}  // namespace
}  // namespace gf
