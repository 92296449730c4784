/*
 * Runs WriteLineupPcFile on test races and checks the day's line-up file, its hit summary and the
 * day totals. FillRace puts a race into the run state and returns the held records, the writer
 * takes both, and FlushDayFiles has to run before a file is read back. The run state lives on from
 * race to race within a test, which is how appending, the once-only headers and the totals are
 * checked. A race enters the hit summary only in results mode and only with a payout record of its
 * own.
 */
#include "formation/LineupPcFile.h"

#include "common/ItemText.h"
#include "lineup/LineupItemCounts.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"

#include "lineup/LineupTestKit.h"
#include "support/DayFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::FillRace;
using test::Lines;
using test::Sj;
using test::Slurp;

// The code table supplies names such as the venue in the PL line, so it is loaded before any race
// is filled. Callers declare the TempDir ahead of the run, which means the run is destroyed first.
RunState NewRun(const test::TempDir& dir) {
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    return s;
}

// The first list is taken by value and extended, so the caller's head lines and the shared
// formation list stay as they are.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fifteen formation lines of the five-runner race (predicted order 3, 1, 5, 2, 4).
const std::vector<std::string> kFiveRunnerFormations = {
    "\"TF1\",\" 3\"",
    "\"TF2\",\" 1\"",
    "\"UF1\",\" 3\",\" 1\",\" 5\"",
    "\"UF2\",\" 3\",\" 1\",\" 5\",\" 2\",\" 4\"",
    "\"UBX\",\" 3\",\" 1\",\" 5\",\" 2\",\" 4\"",
    "\"S11\",\" 3\"",
    "\"S12\",\" 1\"",
    "\"S1A\",\" 5\",\" 2\",\" 4\"",
    "\"S21\",\" 1\"",
    "\"S22\",\" 5\"",
    "\"S2A\",\" 2\",\" 4\"",
    "\"S31\",\" 3\"",
    "\"S32\",\" 5\"",
    "\"S3A\",\" 2\",\" 4\"",
    "\"SBX\",\" 3\",\" 1\",\" 5\",\" 2\",\" 4\"",
};

TEST(LineupPcFile, PredictionModeGolden) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(0);
    race.payout = test::FiveRunnerPayout();  // not used before the results
    auto held = FillRace(s, race);
    WriteLineupPcFile(s, held);
    test::FlushDayFiles(s);

    // The name is the first fourteen digits of the race id: date 20240601, venue 05, meeting 03,
    // day 08. The race number is not part of it, so all races of a meeting day share one file.
    EXPECT_TRUE(s.DayFiles.Holds(dir / "TEKICHU/20240601050308lupPC.txt"));
    // Neither the hit summary nor the results-mode line-up may appear while the race is only
    // predicted.
    EXPECT_FALSE(fs::exists(dir / "TEKICHU/20240601050308tekichuPC.txt"));
    EXPECT_FALSE(fs::exists(dir / "TEKICHU/20240601050308lupRCMPC.txt"));
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).TicketTotal, 0) << "no check before the results";
    const std::vector<std::string> head = {
        "\"DY\",\"1\",\"20240601\"",
        "\"PL\",\"1\",\"3\",\"東京\",\"8\",\"11\"",
        "\"RC\",\"11\",\"1540\",\"11\",\"テストステークス\",\"３歳以上\",\"オープン\",\"G3\",\"ダ\",\"1600\",\"23\",\"晴良\"",
        "\"RR\",\"n\",\"w\",\"馬\",\"予\",\"性\",\"齢\",\"馬名　　　　　　　\",\"負担\",\"騎手名　\",\"推定タイム\"",
        "\"HS\",\"1\",\"2\",\" 3\",\" 1\",\"牡\",\" 3\",\"サクラ　　　　　　\",\"55.0\",\"JOCK\",\"1.34.56\"",
        "\"HS\",\"2\",\"1\",\" 1\",\" 2\",\"牡\",\" 3\",\"アイウエオカキクケ\",\"55.0\",\"騎手太郎\",\"1.34.56\"",
        "\"HS\",\"3\",\"3\",\" 5\",\" 3\",\"牡\",\" 3\",\"HORSE05\",\"55.0\",\"JOCK\",\"1.34.56\"",
        "\"HS\",\"4\",\"1\",\" 2\",\" 4\",\"牡\",\"10\",\"ABCDEFGHI\",\"55.0\",\"JOCK\",\"1.34.56\"",
        "\"HS\",\"5\",\"2\",\" 4\",\" 5\",\"牡\",\"  \",\"HORSE04\",\"55.0\",\"JOCK\",\"1.34.56\"",
    };
    // The whole file is compared, so an extra, missing or misplaced line fails as well. Horses run
    // in predicted order, and the formation lines come last.
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308lupPC.txt"), Lines(Concat(head, kFiveRunnerFormations)));
}

// Race 12 of the day: sixteen runners at SD 30, nothing placed among the predicted horses.
test::RaceSetup SixteenRunnerRace() {
    test::RaceSetup race = test::FiveRunnerRace(1, "2024060105030812");
    // With 16 runners and SD 30 the long formations apply, which gives the ticket counts 15, 15,
    // 18, 20, 42, 36, 36.
    race.runners = test::Runners(16);
    race.header[HeaderSpread] = "30";
    // The payout record carries the race's own id, so the race is checked; its winner, horse 17,
    // is not among the sixteen runners.
    race.payout = test::PayoutRecord("2024060105030812", {{"WinPayouts.Combination[0]", "17"},
                                                          {"WinPayouts.Payout[0]", "000000990"}});
    return race;
}

TEST(LineupPcFile, ResultsModeGoldenWithTheFormationHitSummary) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    // Race 10 holds another race's payouts: written, not checked.
    test::RaceSetup other = test::FiveRunnerRace(1, "2024060105030810");
    // Without an argument the payout record belongs to race 11, so it does not match race 10.
    other.payout = test::FiveRunnerPayout();
    auto held = FillRace(s, other);
    WriteLineupPcFile(s, held);
    test::FlushDayFiles(s);
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).TicketTotal, 0);

    test::RaceSetup race = test::FiveRunnerRace(1);
    race.header[HeaderRaceName] = "";  // written as it stands: one empty item, no join
    race.payout = test::FiveRunnerPayout();
    held = FillRace(s, race);
    WriteLineupPcFile(s, held);
    test::FlushDayFiles(s);

    held = FillRace(s, SixteenRunnerRace());
    WriteLineupPcFile(s, held);
    test::FlushDayFiles(s);

    const std::string lineup = Slurp(dir / "TEKICHU/20240601050308lupRCMPC.txt");
    const std::vector<std::string> race11 = {
        "\"RC\",\"11\",\"1540\",\"11\",\"\",\"３歳以上\",\"オープン\",\"G3\",\"ダ\",\"1600\",\"23\",\"晴良\",\"\"",
        "\"RR\",\"n\",\"w\",\"馬\",\"予\",\"人\",\"入\",\"性\",\"齢\",\"馬名　　　　　　　\",\"負担\",\"騎手名　\",\"推定タイム\","
        "\"実タイム\"",
        "\"HS\",\"1\",\"2\",\" 3\",\" 1\",\" 1\",\" 2\",\"牡\",\" 3\",\"サクラ　　　　　　\",\"55.0\",\"JOCK\",\"1.34.56\","
        "\"1.35.0 \"",
        "\"HS\",\"2\",\"1\",\" 1\",\" 2\",\" 2\",\" 3\",\"牡\",\" 3\",\"アイウエオカキクケ\",\"55.0\",\"騎手太郎\",\"1.34.56\","
        "\"1.35.0 \"",
        "\"HS\",\"3\",\"3\",\" 5\",\" 3\",\" 3\",\" 1\",\"牡\",\" 3\",\"HORSE05\",\"55.0\",\"JOCK\",\"1.34.56\",\"1.35.0 \"",
        "\"HS\",\"4\",\"1\",\" 2\",\" 4\",\" 4\",\" 4\",\"牡\",\"10\",\"ABCDEFGHI\",\"55.0\",\"JOCK\",\"1.34.56\",\"1.35.0 \"",
        "\"HS\",\"5\",\"2\",\" 4\",\" 5\",\" 5\",\"  \",\"牡\",\"  \",\"HORSE04\",\"55.0\",\"JOCK\",\"1.34.56\",\"    \"",
    };
    const std::string race11Text = Lines(Concat(race11, kFiveRunnerFormations));
    // Race 11 is searched for as one block, which also proves that no other line got in between
    // its runners and its formations.
    const std::size_t at = lineup.find(race11Text);
    ASSERT_NE(at, std::string::npos);
    // DY, PL and race 10 before, race 12 after: the day's header once, at the top.
    EXPECT_EQ(lineup.substr(0, at).rfind(Sj("\"DY\",\"1\",\"20240601\"\r\n\"PL\",\"1\",\"3\",\"東京\",\"8\",\"11\"\r\n"),
                                         0),
              0u);
    // Searching from offset 1 skips the header at the top and finds any second one.
    EXPECT_EQ(lineup.find("\"DY\"", 1), std::string::npos);
    EXPECT_NE(lineup.find("\"RC\",\"12\"", at), std::string::npos);

    // The hit summary: race 11 with its hits, race 12 checked without a hit, race 10 not at all.
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308tekichuPC.txt"),
              Lines({
                  "\"2024年\",\"06月\",\"01日\",\"3回\",\"東京\",\"8日目\"",
                  "\" R番号\",\"単勝1\",\"複勝1\",\"単勝2\",\"複勝2\",\"馬連F\",\"馬連B\",\"馬単F\",\"  3連複B\",\"  3連単12\","
                  "\"  3連単23\",\"  3連単13\"",
                  "\"11R点数  \",\"1\",\"1\",\"1\",\"1\",9,10,12,10,18,12,12",
                  "\"  的中目\",\"\",\"03\",\"\",\"01\",\" 3- 5\",\" 3- 5\",\" 5→ 3\",\" 1- 3- 5\",\" 5→ 3→ 1\",\"\",\"\"",
                  "\"  配当\",\"\",\"120\",\"\",\"150\",\"1230\",\"1230\",\"2500\",\"3000\",\"20000\",\"\",\"\"",
                  "\"12R点数  \",\"1\",\"1\",\"1\",\"1\",15,15,18,20,42,36,36",
                  "\"  的中目\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
                  "\"  配当\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
              }));
    // The day totals of the two checked races.
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).TicketTotal, 9 + 15);
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).HitCount, 1);
    EXPECT_EQ(s.day.Pc(PcColumn::Trifecta12).PayoutTotal, 20000);
    EXPECT_EQ(s.day.Pc(PcColumn::Place2).PayoutTotal, 150);
}

// The lines of a file as item lists.
std::vector<std::vector<std::string>> ItemLines(const std::string& content) {
    std::vector<std::vector<std::string>> out;
    // Each line is read on its own because ReadItems over several lines returns one flat list, and
    // the item count per line would be lost.
    for (std::string_view line : SplitLines(content)) out.push_back(ReadItems(std::string(line) + "\r\n"));
    return out;
}

TEST(LineupPcFile, EveryLineKindHasItsItemCountInBothModes) {
    for (int16_t results : {0, 1}) {
        SCOPED_TRACE(results ? "results" : "prediction");
        // Each mode gets a fresh folder and run, so no held file or day total carries over from
        // the first pass to the second.
        test::TempDir dir;
        RunState s = NewRun(dir);
        test::RaceSetup race = SixteenRunnerRace();
        // SixteenRunnerRace is built with results, so the mode is overwritten before FillRace uses
        // the setup.
        race.resultsFinal = results;
        race.header[HeaderRaceName] = "";
        auto held = FillRace(s, race);
        WriteLineupPcFile(s, held);
        test::FlushDayFiles(s);
        const fs::path file = dir / (std::string("TEKICHU/20240601050308") + (results ? "lupRCMPC.txt" : "lupPC.txt"));
        const auto lines = ItemLines(Slurp(file));
        // DY and PL, then RC and RR, sixteen HS lines and the formation lines.
        ASSERT_EQ(lines.size(), 2u + 2u + 16u + items::kLineupPcFormationLines);
        // The loop variable hides the namespace of the same name, yet items::kLineupPcDY still
        // compiles, since a name before :: is looked up only among namespaces and types. The sizes
        // include the tag. Formation lines get only an upper limit, as their length depends on the
        // race.
        for (const auto& items : lines) {
            const std::string& tag = items.at(0);
            if (tag == "DY") EXPECT_EQ(items.size(), items::kLineupPcDY);
            else if (tag == "PL") EXPECT_EQ(items.size(), items::kLineupPcPL);
            else if (tag == "RC") EXPECT_EQ(items.size(), results ? items::kLineupPcRCResults : items::kLineupPcRCPrediction);
            else if (tag == "RR") EXPECT_EQ(items.size(), results ? items::kLineupPcRRResults : items::kLineupPcRRPrediction);
            else if (tag == "HS") EXPECT_EQ(items.size(), results ? items::kLineupPcHSResults : items::kLineupPcHSPrediction);
            else EXPECT_LE(items.size(), items::kLineupPcFormationMax) << tag;
        }
        // The prediction pass ends here because it writes no hit summary.
        if (!results) continue;
        const auto summary = ItemLines(Slurp(dir / "TEKICHU/20240601050308tekichuPC.txt"));
        ASSERT_EQ(summary.size(), 2u + items::kHitSummaryPcRowsPerRace);
        EXPECT_EQ(summary[0].size(), items::kHitSummaryPcDate);
        EXPECT_EQ(summary[1].size(), items::kHitSummaryPcHeader);
        for (std::size_t i = 2; i < summary.size(); ++i) EXPECT_EQ(summary[i].size(), items::kHitSummaryPcRow);
    }
}

TEST(LineupPcFile, MeetingDaysStartTheirFilesOnceAndAppendAfterwards) {
    test::TempDir dir;
    // Files of an earlier run: emptied when the run first meets their day.
    test::Spit(dir / "TEKICHU/20240601050308lupRCMPC.txt", "old\r\n");
    test::Spit(dir / "TEKICHU/20240601050308tekichuPC.txt", "old\r\n");
    RunState s = NewRun(dir);
    // Each call writes and flushes one complete race on the shared run. Without its own payout the
    // race gets the record of race 01 on the first day, which matches none of the races written
    // here.
    auto race = [&](const std::string& raceId, bool ownPayout) {
        test::RaceSetup r = test::FiveRunnerRace(1, raceId);
        r.payout = test::FiveRunnerPayout(ownPayout ? raceId : "2024060105030801");
        auto held = FillRace(s, r);
        WriteLineupPcFile(s, held);
        test::FlushDayFiles(s);
    };
    race("2024060105030811", true);
    race("2024060201030102", false);  // venue 01 has no code-table row; no own payout all day
    race("2024060105030812", true);   // the first day met again: appended, not started anew
    // The run must still hold the first day's file after the second day came in between; otherwise
    // the third race would empty it again.
    EXPECT_TRUE(s.DayFiles.Holds(dir / "TEKICHU/20240601050308lupRCMPC.txt"));

    const std::string day1 = Slurp(dir / "TEKICHU/20240601050308lupRCMPC.txt");
    // Called without a position, rfind returns the last match. A last match at 0 therefore means
    // that the header is there and occurs exactly once.
    EXPECT_EQ(day1.rfind(Sj("\"DY\",\"1\",\"20240601\"\r\n")), 0u);
    EXPECT_EQ(day1.find("old"), std::string::npos);
    EXPECT_NE(day1.find("\"RC\",\"11\""), std::string::npos);
    EXPECT_NE(day1.find("\"RC\",\"12\""), std::string::npos);
    const auto summary1 = ItemLines(Slurp(dir / "TEKICHU/20240601050308tekichuPC.txt"));
    ASSERT_EQ(summary1.size(), 2u + 2u * items::kHitSummaryPcRowsPerRace);
    // Two opening lines precede three rows per race, so race 11 starts at index 2 and race 12 at
    // index 5.
    EXPECT_EQ(summary1[2][0], Sj("11R点数  "));
    EXPECT_EQ(summary1[5][0], Sj("12R点数  "));

    const std::string day2 = Slurp(dir / "TEKICHU/20240602010301lupRCMPC.txt");
    // A venue without a table row leaves its item bare, not as a pair of quotes.
    EXPECT_EQ(SplitLines(day2)[1], "\"PL\",\"1\",\"3\",,\"1\",\"11\"");
    // Date line and heading only; the missing venue is nothing between the commas.
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240602010301tekichuPC.txt"),
              Lines({"\"2024年\",\"06月\",\"02日\",\"3回\",,\"1日目\"",
                     "\" R番号\",\"単勝1\",\"複勝1\",\"単勝2\",\"複勝2\",\"馬連F\",\"馬連B\",\"馬単F\",\"  3連複B\","
                     "\"  3連単12\",\"  3連単23\",\"  3連単13\""}));
}

TEST(LineupPcFile, AMeetingIdOfOtherThanFourteenDigitsNamesNoFile) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    // The ids hold a slash and a dot, a NUL and blanks within the first fourteen characters, and
    // the last is empty. The NUL literal is split because \0 followed by 11 would be read as one
    // octal escape, and the length 16 is given because the text would otherwise end at the NUL.
    for (const std::string& id : {std::string("2024060105/.0811"), std::string("2024060105030\0" "11", 16),
                                 std::string("202406010503  11"), std::string()}) {
        test::RaceSetup race = test::FiveRunnerRace(1);
        race.payout = test::FiveRunnerPayout();
        auto held = FillRace(s, race);
        if (id.empty())
            held.runner.clear();  // a race without runners
        else
            RaceRunnerRecordLayout().Set(held.runner, "RaceId", id);
        EXPECT_THROW(WriteLineupPcFile(s, held), std::invalid_argument) << id;
        test::FlushDayFiles(s);
    }
    // The id is refused before anything is created: even the folder is missing, and nothing was
    // counted.
    EXPECT_FALSE(fs::exists(dir / "TEKICHU"));
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).TicketTotal, 0);
}

TEST(LineupPcFile, AFailureMidRaceKeepsTheLinesBeforeItAndTheNextRaceAppends) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(1);
    race.payout = test::FiveRunnerPayout();
    auto held = FillRace(s, race);
    // The bad rank goes in after FillRace. The FillRace call for the next race has to replace it,
    // since that race is expected to be written in full.
    s.fixed.PredictedRank[5] = "**";  // the runner lines fail
    EXPECT_THROW(WriteLineupPcFile(s, held), std::invalid_argument);
    test::FlushDayFiles(s);
    // The day's header lines stay; the race's lines are made whole before they are written.
    const auto lines = ItemLines(Slurp(dir / "TEKICHU/20240601050308lupRCMPC.txt"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back()[0], "PL");
    EXPECT_EQ(ItemLines(Slurp(dir / "TEKICHU/20240601050308tekichuPC.txt")).size(), 2u);  // not checked
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).TicketTotal, 0);

    test::RaceSetup next = test::FiveRunnerRace(1, "2024060105030812");
    next.payout = test::FiveRunnerPayout("2024060105030812");
    held = FillRace(s, next);
    WriteLineupPcFile(s, held);
    test::FlushDayFiles(s);
    const auto after = ItemLines(Slurp(dir / "TEKICHU/20240601050308lupRCMPC.txt"));
    // The second race adds RC, RR, five HS lines and its formations, but no further DY or PL: the
    // failed race had already started the day's file.
    EXPECT_EQ(after.size(), lines.size() + 2u + 5u + items::kLineupPcFormationLines);
    EXPECT_EQ(ItemLines(Slurp(dir / "TEKICHU/20240601050308tekichuPC.txt")).size(), 2u + 3u);
}

}  // namespace
}  // namespace gf
