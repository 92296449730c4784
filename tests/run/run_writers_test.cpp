#include "run/RunWriters.h"

#include "common/ItemText.h"
#include "run/RaceLoop.h"
#include "run/RunState.h"
#include "support/HeldRace.h"
#include "support/TempDir.h"

#include "RaceLoopFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;
using test::Slurp;

const char* const kWriterNames[] = {
    "WriteRaceCardFile",     "WriteLineupFile",        "WriteLineupPcFile",       "WriteTwiFile",
    "WriteWinPlaceCsvRank1", "WriteWinPlaceCsvRank2",  "WriteWinBetCsv",          "AppendRaceBlockMarkup",
    "WriteRacePredictionPage", "AppendPrintableRacePage", "AppendDailySpeedCsv",
};

// A writer set whose every writer logs its name; `act` lets one writer do more (or throw).
RaceWriterSet Recording(std::vector<std::string>& log,
                        std::function<void(const std::string&, RunState&)> act = {}) {
    RaceWriterSet w;
    RaceWriter* slots[] = {&w.WriteRaceCardFile,       &w.WriteLineupFile,        &w.WriteLineupPcFile,
                           &w.WriteTwiFile,            &w.WriteWinPlaceCsvRank1,  &w.WriteWinPlaceCsvRank2,
                           &w.WriteWinBetCsv,          &w.AppendRaceBlockMarkup,  &w.WriteRacePredictionPage,
                           &w.AppendPrintableRacePage, &w.AppendDailySpeedCsv};
    for (std::size_t i = 0; i < std::size(slots); ++i) {
        const std::string name = kWriterNames[i];
        *slots[i] = [&log, act, name](RunState& s, const RaceInHand&) {
            log.push_back(name);
            if (act) act(name, s);
        };
    }
    return w;
}

// A state listing race `raceId` (16 digits) in row 1, and the race in hand with a runner of it.
struct RaceAndState {
    RunState s;
    test::HeldRace held;
};
RaceAndState RaceState(const test::TempDir& dir, const std::string& raceId, int16_t resultsFinal) {
    RaceAndState r{test::StateFor(dir, {raceId.substr(0, 8) + raceId.substr(8, 2) + raceId.substr(14, 2)}), {}};
    r.s.race.ResultsFinal = resultsFinal;
    r.s.race.CurrentRaceRow = 1;
    r.held = test::HoldRace(r.s, test::RunnerRecord({{{"RaceId", raceId}, {"HorseNumber", "05"}}}));
    return r;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += Sj(l) + "\r\n";
    return all;
}

TEST(RunWriters, CallsTheElevenWritersInOrderAndAThrowingOneAbandonsOnlyItself) {
    test::TempDir dir;
    auto [s, held] = RaceState(dir, "2024060105030812", 0);
    std::vector<std::string> log;
    const RaceWriterSet writers = Recording(log, [](const std::string& name, RunState&) {
        if (name == "WriteLineupPcFile") throw std::runtime_error("disk full");
    });
    RaceWritersReport report;
    FinishRace(s, held, writers, report);

    EXPECT_EQ(log, std::vector<std::string>(std::begin(kWriterNames), std::end(kWriterNames)));
    EXPECT_EQ(report.races, 1u);
    EXPECT_EQ(report.problems.Of(RaceWritersReport::kWriterFailure), 1u);
    EXPECT_EQ(report.problems.First(), "disk full（レース 202406010512 のフォーメーションの買い目と的中のファイル）");
    // Card mode: no rates, no tables.
    EXPECT_FALSE(std::filesystem::exists(dir / "TEKICHU"));
    EXPECT_FALSE(s.day.PcHitColumns[0].HitRate.has_value());
}

// The day's counters as the hit checks would leave them after race 12 of a day, and rates of an
// earlier day that a zero divisor must not keep.
void FillDay(RunState& s) {
    for (auto& group : s.day.DayRates)
        for (auto& line : group) line = {99.9, 99.9};
    for (auto& c : s.day.PcHitColumns) c.HitRate = c.ReturnRate = 99.9;
    DayCounterSet& d = s.day.DayCounters;
    d.Quinella = {{3, 1, 0}, 99, {4560, 980, 0}};  // ResultCount is overwritten with Races
    d.Wide = {{12, 0, 0}, 30, {9000, 0, 0}};
    d.Trio = {{1, 0, 0}, 0, {1000, 0, 0}};  // no trio result counted: divisor 0
    // 3,000,000 yen x 1000 does not fit in 32 bits.
    d.Trifecta = {{1, 0, 1}, 10, {25000, 0, 3000000}};
    PcHitColumn& win1 = s.day.Pc(PcColumn::Win1);
    win1.HitCount = 3;
    win1.PayoutTotal = 760;
    PcHitColumn& qf = s.day.Pc(PcColumn::QuinellaF);
    qf.HitCount = 2;
    qf.PayoutTotal = 3000;
    qf.TicketTotal = 72;
    s.day.Pc(PcColumn::QuinellaB).PayoutTotal = 500;  // no tickets counted: divisor 0
}

TEST(RunWriters, ResultsModeWritesBothRateTablesOfTheDay) {
    test::TempDir dir;
    auto [s, held] = RaceState(dir, "2024060105030812", 1);
    std::vector<std::string> log;
    // The day's counters come from the hit check of the line-up writer, before the rates.
    const RaceWriterSet writers = Recording(log, [](const std::string& name, RunState& st) {
        if (name == "WriteLineupFile") FillDay(st);
    });
    RaceWritersReport report;
    FinishRace(s, held, writers, report);
    EXPECT_EQ(report.problems.First(), "");
    EXPECT_EQ(s.day.DayCounters.Races(), 12);
    EXPECT_EQ(s.day.DayCounters.Quinella.ResultCount, 12);

    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308kaiteki.txt"),
              Lines({
                  "\"2024年\",\"06月\",\"01日\",\"3回\",\"東京\",\"8日目\"",
                  "\"　　\",\"回収率\",\"％\",\"　　\",\"的中率\",\"％\",\"　　\"",
                  "\"券種\",\"本線\",\"準本線\",\"伏兵\",\"本線\",\"準本線\",\"伏兵\"",
                  "\"馬連\",63.3,13.6,0,25,8.3,0",
                  "\"馬単表\",0,0,0,0,0,0",
                  "\"馬単裏\",0,0,0,0,0,0",
                  "\"３連複\",0,0,0,0,0,0",
                  "\"３連単\",59.5,0,7142.8,10,0,10",
                  "\"ワイド\",125,0,0,100,0,0",
              }));
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308kaitekiPC.txt"),
              Lines({
                  "\"2024年\",\"06月\",\"01日\",\"3回\",\"東京\",\"8日目\"",
                  "\"券種\",\"単勝1\",\"複勝1\",\"単勝2\",\"複勝2\",\"馬連F\",\"馬連B\",\"馬単F\",\"  3連複B\","
                  "\"  3連単12\",\"  3連単23\",\"  3連単13\"",
                  "\"予想R数\",12,12,12,12,12,12,12,12,12,12,12",
                  "\"的中R数\",3,0,0,0,2,0,0,0,0,0,0",
                  "\"的中率\",25,0,0,0,16.6,0,0,0,0,0,0",
                  "\"購入点数\",12,12,12,12,72,0,0,0,0,0,0",
                  "\"回収金額\",760,0,0,0,3000,500,0,0,0,0,0",
                  "\"回収率\",63.3,0,0,0,41.6,0,0,0,0,0,0",
              }));
}

TEST(RunWriters, RaceNumberZeroGivesZeroRatesAndAMissingVenueAnEmptyItem) {
    test::TempDir dir;
    // Venue 01 has no row in the code table; race number "00" makes Races 0.
    auto [s, held] = RaceState(dir, "2024060101030800", 1);
    FillDay(s);
    ComputeDayRates(s, held);
    EXPECT_EQ(s.day.DayCounters.Races(), 0);
    EXPECT_EQ(s.day.DayRates[0][0].Hit, 0.0);
    EXPECT_EQ(s.day.Pc(PcColumn::Win1).ReturnRate, 0.0);
    // Trio and trifecta divide by their own result counts, not by Races.
    EXPECT_EQ(s.day.DayRates[static_cast<std::size_t>(BetGroup::Trifecta)][0].Return, 59.5);
    WriteRateTables(s, held.Race().Meeting());
    const std::string table = Slurp(dir / "TEKICHU/20240601010308kaiteki.txt");
    EXPECT_EQ(table.substr(0, table.find("\r\n")), Sj("\"2024年\",\"06月\",\"01日\",\"3回\",,\"8日目\""));
}

// A race whose runner records carry no race id (never written: zero bytes) is ranked but not
// handed to the writers: no writer runs, no table is written, and the loop names the race.
TEST(RunWriters, ARunnerRecordWithoutARaceIdReachesNoWriterAndNoTable) {
    test::TempDir dir;
    const std::string none(16, '\0');
    test::WriteRace(dir, "202406010512",
                    {{{{"RaceId", none}, {"HorseNumber", "01"}}, 60.0f},
                     {{{"RaceId", none}, {"HorseNumber", "02"}}, 61.0f}});
    RunState s = test::StateFor(dir, {"202406010512"});
    s.race.ResultsFinal = 1;
    std::vector<std::string> log;
    const RaceWriterSet writers = Recording(log);
    RaceWritersReport report;
    RecordingHost host;
    const RaceLoopReport loop =
        RunRaceLoop(s, host, [&](RunState& st, const RaceInHand& race) { FinishRace(st, race, writers, report); });
    EXPECT_EQ(loop.races, 1u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(report.races, 0u);
    EXPECT_EQ(loop.problems.Of(RaceLoopReport::kSkippedRace), 0u);
    EXPECT_EQ(loop.problems.Of(RaceLoopReport::kPartlyWritten), 1u);
    EXPECT_TRUE(loop.problems.First().starts_with("レース 202406010512（1 行目）は予想しましたが、出馬表・買い目・予想ページなど"))
        << loop.problems.First();
    EXPECT_NE(loop.problems.First().find("RaceId"), std::string::npos) << loop.problems.First();
    EXPECT_TRUE(std::filesystem::exists(dir / "KAIME/202406010512.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "TEKICHU"));
}

// A race whose runner records carry a meeting number that is not digits is handed to every
// writer: a writer that needs its meeting refuses it (no writer failure, no rate table), one
// that fails otherwise is still a failure, and the loop names the race once.
TEST(RunWriters, ARaceWithoutAMeetingDayReachesEveryWriterAndOnlyTheDayFilesRefuseIt) {
    test::TempDir dir;
    const std::string id = "2024060105X30812";
    test::WriteRace(dir, "202406010512",
                    {{{{"RaceId", id}, {"HorseNumber", "01"}}, 60.0f}, {{{"RaceId", id}, {"HorseNumber", "02"}}, 61.0f}});
    RunState s = test::StateFor(dir, {"202406010512"});
    s.race.ResultsFinal = 1;
    std::vector<std::string> log;
    const RaceInHand* inHand = nullptr;
    const RaceWriterSet writers = Recording(log, [&](const std::string& name, RunState&) {
        if (name == "WriteLineupFile") inHand->Meeting();
        if (name == "AppendDailySpeedCsv") inHand->Id();
        if (name == "WriteTwiFile") throw std::runtime_error("disk full");
    });
    RaceWritersReport report;
    RecordingHost host;
    const RaceLoopReport loop = RunRaceLoop(s, host, [&](RunState& st, const RaceInHand& race) {
        inHand = &race;
        EXPECT_EQ(race.Key().str(), "202406010512");
        FinishRace(st, race, writers, report);
    });
    EXPECT_EQ(report.races, 1u);
    EXPECT_EQ(log.size(), 11u);
    EXPECT_EQ(report.problems.Of(RaceWritersReport::kWriterFailure), 1u);
    EXPECT_EQ(report.problems.Of(RaceWritersReport::kRateTableFailure), 0u);
    EXPECT_EQ(report.problems.count, 1u);
    EXPECT_EQ(report.problems.First(), "disk full（レース 202406010512 の要約ファイル）");
    EXPECT_EQ(loop.problems.Of(RaceLoopReport::kSkippedRace), 0u);
    EXPECT_EQ(loop.problems.Of(RaceLoopReport::kPartlyWritten), 1u);
    EXPECT_EQ(loop.problems.First(), "レース 202406010512（1 行目）は予想しましたが、日別ファイル（出馬表・買い目・的中率表・"
                                     "単複CSV・速度CSV・ブログ用ページ）にこのレースを書き出していません: 出走レコードの RaceId \"" +
                                         id + "\" が16桁の数字ではありません");
    EXPECT_FALSE(std::filesystem::exists(dir / "TEKICHU"));
}

// Through the race loop: the counters restart with every meeting day, also a day whose race 1 is
// not in the list, and each day's tables hold that day's races only.
TEST(RunWriters, TheRaceLoopHandsEveryRaceOverAndEachDayCountsItsOwnRaces) {
    test::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> races = {
        {"202406010501", "2024060105030801"},
        {"202406010502", "2024060105030802"},
        {"202406010602", "2024060106020102"},  // race 01 of this day is missing
        {"202406010603", "2024060106020103"},  // no runners: no writers
    };
    std::vector<std::string> keys;
    for (const auto& [key, id] : races) {
        keys.push_back(key);
        if (key == "202406010603") continue;
        test::WriteRace(dir, key, {{{{"RaceId", id}, {"HorseNumber", "01"}}, 60.0f},
                                   {{{"RaceId", id}, {"HorseNumber", "02"}}, 61.0f}});
    }
    test::Spit(dir / "RACE/202406010603.dat", "");
    RunState s = test::StateFor(dir, keys);
    s.race.ResultsFinal = 1;
    std::vector<std::string> log;
    // Every race: one quinella main-line hit paying 1000 yen.
    const RaceWriterSet writers = Recording(log, [](const std::string& name, RunState& st) {
        if (name != "WriteLineupFile") return;
        ++st.day.DayCounters.Quinella.HitCount[0];
        st.day.DayCounters.Quinella.PayoutSum[0] += 1000;
    });
    RaceWritersReport report;
    RecordingHost host;
    RunRaceLoop(s, host, [&](RunState& st, const RaceInHand& race) { FinishRace(st, race, writers, report); });

    EXPECT_EQ(report.races, 3u);
    EXPECT_EQ(log.size(), 33u);
    auto quinellaLine = [&](const std::string& meeting) {
        const std::string t = Slurp(dir / ("TEKICHU/" + meeting + "kaiteki.txt"));
        return std::string(SplitLines(t).at(3));
    };
    // Day 1: 2 hits in 2 races. Day 2: 1 hit, and Races is the race number 2.
    EXPECT_EQ(quinellaLine("20240601050308"), Sj("\"馬連\",166.6,0,0,100,0,0"));
    EXPECT_EQ(quinellaLine("20240601060201"), Sj("\"馬連\",83.3,0,0,50,0,0"));
}

}  // namespace
}  // namespace gf
