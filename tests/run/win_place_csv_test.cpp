#include "common/JvRecords.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "run/WinPlaceCsvs.h"
#include "support/RecordBuilder.h"
#include "support/DayFiles.h"
#include "support/HeldRace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Slurp;
using test::Sj;
using test::Spit;

const char* const kDay1 = "20240601050301";  // MeetingId: 2024-06-01, Tokyo, meeting 3, day 1

// A runner of the fixture race, by horse number.
struct Runner {
    int rank = 0;  // 0: no rank given
    std::string finish = " 5";
    std::string popularity = " 7";
    std::string name = "ダミー";
    std::string jockey = "騎手";
    std::string trainer = "調教師";
};

// The state of one race as the run leaves it for the writers: header row 1, the per-horse members
// of `runners` (horse numbers 1..n); returns the race in hand.
test::HeldRace SetRace(RunState& s, const std::string& raceId, const std::vector<Runner>& runners) {
    std::string runner = RaceRunnerRecordLayout().Blank();
    RaceRunnerRecordLayout().Set(runner, "RaceId", raceId);
    s.race.CurrentRaceRow = 1;
    s.race.RaceHeaderTable.assign(2, RaceHeaderRow{});
    RaceHeaderRow& row = s.race.RaceHeaderTable[1];
    row[HeaderPostTime] = "1540";
    row[HeaderRaceNumber] = raceId.substr(14, 2);
    row[HeaderRaceName] = Sj("東京優駿");
    row[HeaderRaceType] = Sj("サラ系３歳");
    row[HeaderAgeCondition] = Sj("３歳");
    row[HeaderGrade] = Sj("Ｇ１");
    row[HeaderTrackLetter] = Sj("芝");
    row[HeaderDistance] = "2400";
    const int n = static_cast<int>(runners.size());
    s.race.RunnerCount = n;
    s.horses.Reset(n);
    for (int h = 1; h <= n; ++h) {
        const Runner& r = runners[static_cast<std::size_t>(h - 1)];
        s.horses.HorseBracket[h] = std::to_string((h + 1) / 2);
        s.horses.HorseName[h] = Sj(r.name);
        s.horses.HorseJockey[h] = Sj(r.jockey);
        s.horses.HorseTrainer[h] = Sj(r.trainer);
        s.horses.HorseSex[h] = Sj("牡");
        s.horses.HorseAge[h] = "03";
        if (static_cast<std::size_t>(h) >= FixedHorseCount) continue;  // the fixed arrays end at 18
        s.fixed.PredictedRank[h] = r.rank ? (r.rank < 10 ? " " : "") + std::to_string(r.rank) : "18";
        s.fixed.HorseFinishOrder[h] = r.finish;
        s.fixed.HorsePopularity[h] = r.popularity;
    }
    return test::HoldRace(s, runner);
}

// A payout record of a race: win and place entries as (horse, payout).
using Entries = std::vector<std::pair<std::string, std::string>>;
std::string PayoutRecord(std::string_view raceId, const Entries& win, const Entries& place) {
    test::RecordBuilder b(PayoutRecordLayout());
    b.Set("RaceId", raceId);
    for (std::size_t i = 0; i < win.size(); ++i)
        b.Set("WinPayouts.Combination", i, win[i].first).Set("WinPayouts.Payout", i, win[i].second);
    for (std::size_t i = 0; i < place.size(); ++i)
        b.Set("PlacePayouts.Combination", i, place[i].first).Set("PlacePayouts.Payout", i, place[i].second);
    return b.str();
}

CodeTable TokyoTable() {
    CodeTable t;
    t.LoadContent(Sj("2001,05,x,x,東京,x,tokyo,x\r\n"));
    return t;
}

// Race 11 of day 1: horse 2 ranked first, horse 4 second; horse 2 won, horse 4 came 3rd.
std::vector<Runner> Race11() {
    std::vector<Runner> r(4);
    r[1] = {1, " 1", " 2", "アイウエオカキクケコ", "武豊    ", "藤沢和雄"};
    r[3] = {2, " 3", "11", "サクラ", "横山典弘", "国枝栄  "};
    return r;
}

const char* const kResultsHeader1 =
    "\"単勝・複勝 数量化1位 2024年06月01日 第3回 東京 第1日\"\r\n"
    "\"発走時刻\",\"R番号\",\"枠番\",\"馬番\",\"人気\",\"入線\",\"馬名\",\"単勝配当\",\"複勝配当\",\"騎手名\",\"調教師名\"\r\n";

TEST(WinPlaceCsv, ResultsModeWritesTitleColumnsAndOneRowPerRaceWithPayoutsByHorse) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    s.race.CodeTable = TokyoTable();
    s.race.ResultsFinal = 1;
    // Another race's record first, the race's record last, so the lookup scans past both.
    Spit(dir / "HRTHISWEEKN.dat",
         PayoutRecord("2024060105030110", {{"02", "000009990"}}, {{"02", "000001110"}}) +
             PayoutRecord("2024060105030111", {{"02", "000000350"}},
                          {{"02", "000000140"}, {"04", "000000480"}, {"07", "000000210"}}));
    // The payouts come from the file, not from the race's payout record.
    auto held = SetRace(s, "2024060105030111", Race11());
    held.payout = "race record";
    WriteWinPlaceCsvRank1(s, held);
    test::FlushDayFiles(s);
    WriteWinPlaceCsvRank2(s, held);
    test::FlushDayFiles(s);
    // Race 12 of the same day: horse 1 ranked first finished 4th; nobody ranked second.
    std::vector<Runner> race12(1);
    race12[0] = {1, " 4", " 1", "ハルウララ", "武豊", "宗石大"};
    held = SetRace(s, "2024060105030112", race12);
    WriteWinPlaceCsvRank1(s, held);
    test::FlushDayFiles(s);
    WriteWinPlaceCsvRank2(s, held);
    test::FlushDayFiles(s);

    EXPECT_EQ(Slurp(dir / "TANFUKU/20240601050301tnfkRCM.csv"),
              Sj(std::string(kResultsHeader1) +
                 "\"1540\",\"第11R\",\"1\",\" 2\",\" 2\",\" 1\",\"アイウエオカキクケ\",\"000000350\",\"000000140\","
                 "\"武豊  \",\"藤沢和雄\",\"牡\",\" 3歳\",\"東京優駿\",\"サラ系３歳\",\"３歳\",\"Ｇ１\",\"芝\",\"2400ｍ\"\r\n"
                 "\"1540\",\"第12R\",\"1\",\" 1\",\" 1\",\" 4\",\"ハルウララ\",\"\",\"\","
                 "\"武豊\",\"宗石大\",\"牡\",\" 3歳\",\"東京優駿\",\"サラ系３歳\",\"３歳\",\"Ｇ１\",\"芝\",\"2400ｍ\"\r\n"));
    // Rank 2: came 3rd, its place payout is found by its number (the third place entry
    // belongs to another horse); race 12 has no runner ranked second and adds no row.
    EXPECT_EQ(Slurp(dir / "TANFUKU2/20240601050301tnfkRCM2.csv"),
              Sj("\"単勝・複勝 数量化2位 2024年06月01日 第3回 東京 第1日\"\r\n"
                 "\"発走時刻\",\"R番号\",\"枠番\",\"馬番\",\"人気\",\"入線\",\"馬名\",\"単勝配当\",\"複勝配当\",\"騎手名\","
                 "\"調教師名\"\r\n"
                 "\"1540\",\"第11R\",\"2\",\" 4\",\"11\",\" 3\",\"サクラ\",\"\",\"000000480\","
                 "\"横山典弘\",\"国枝栄 \",\"牡\",\" 3歳\",\"東京優駿\",\"サラ系３歳\",\"３歳\",\"Ｇ１\",\"芝\",\"2400ｍ\"\r\n"));
    EXPECT_TRUE(s.DayFiles.Holds(dir / ("TANFUKU/" + std::string(kDay1) + "tnfkRCM.csv")));
    EXPECT_TRUE(s.DayFiles.Holds(dir / ("TANFUKU2/" + std::string(kDay1) + "tnfkRCM2.csv")));
}

TEST(WinPlaceCsv, CardModeHasNoPayoutsAndCutsTheTrainerToThreeCharacters) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    s.race.CodeTable = TokyoTable();
    // A payout record of the race is present but cards never look it up.
    Spit(dir / "HRTHISWEEKN.dat", PayoutRecord("2024060105030111", {{"02", "000000350"}}, {{"02", "000000140"}}));
    auto held = SetRace(s, "2024060105030111", Race11());
    WriteWinPlaceCsvRank1(s, held);
    test::FlushDayFiles(s);

    EXPECT_EQ(Slurp(dir / "TANFUKU/20240601050301tnfk.csv"),
              Sj("\"単勝・複勝 数量化1位 2024年06月01日 第3回 東京 第1日\"\r\n"
                 "\"発走時刻\",\"R番号\",\"枠番\",\"馬番\",\"馬名\",\"単勝配当\",\"複勝配当\",\"騎手名\",\"調教師名\"\r\n"
                 "\"1540\",\"第11R\",\"1\",\" 2\",\"アイウエオカキクケ\",\"\",\"\","
                 "\"武豊  \",\"藤沢和\",\"牡\",\" 3歳\",\"東京優駿\",\"サラ系３歳\",\"３歳\",\"Ｇ１\",\"芝\",\"2400ｍ\"\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir / "TANFUKU/20240601050301tnfkRCM.csv"));
}

TEST(WinPlaceCsv, PayoutLookupMatchesTheHorseNumberNotTheArrivalPosition) {
    test::TempDir dir;
    const AppFolder app(dir.folder());
    const std::string race = "202406010511";
    // Dead heat for first between 03 and 05; 07 arrived first and was demoted out of the
    // places. A later record of the same race replaces the earlier one.
    Spit(dir / "HRTHISWEEKN.dat",
         PayoutRecord("2024060105030111", {{"07", "000009999"}}, {{"07", "000009999"}}) +
             PayoutRecord("2024060105030112", {{"01", "000000500"}}, {{"01", "000000200"}}) +
             PayoutRecord("2024060105030111", {{"03", "000000420"}, {"05", "000000380"}},
                          {{"03", "000000150"}, {"05", "000000130"}, {"09", "000000300"}}));
    const struct {
        int horse;
        std::string win, place;
    } cases[] = {
        {3, "000000420", "000000150"},  // dead heat: each horse its own entries
        {5, "000000380", "000000130"},
        {9, "", "000000300"},           // third
        {7, "", ""},                    // demoted: only the earlier record named it
        {1, "", ""},                    // placed in another race only
    };
    for (const auto& c : cases) {
        const WinPlacePayouts p = LookUpWinPlacePayouts(app, race, c.horse);
        EXPECT_EQ(p.win, c.win) << c.horse;
        EXPECT_EQ(p.place, c.place) << c.horse;
    }
    EXPECT_EQ(LookUpWinPlacePayouts(app, "202406010501", 3).win, "");
    std::filesystem::remove(dir / "HRTHISWEEKN.dat");
    EXPECT_EQ(LookUpWinPlacePayouts(app, race, 3).place, "");
}

TEST(WinPlaceCsv, DayFilesStartOncePerRunAndKeepRowsOfADayMetAgain) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    s.race.CodeTable = TokyoTable();
    const auto file1 = dir / "TANFUKU/20240601050301tnfk.csv";
    const auto file2 = dir / "TANFUKU/20240602050302tnfk.csv";
    Spit(file1, "left from an earlier run\r\n");

    // Day 1, day 2, day 1 again (cards of two days interleaved).
    for (const char* id : {"2024060105030101", "2024060205030201", "2024060105030102"}) {
        auto held = SetRace(s, id, Race11());
        WriteWinPlaceCsvRank1(s, held);
        test::FlushDayFiles(s);
    }
    const std::string day1 = Slurp(file1);
    EXPECT_EQ(day1.rfind(Sj("\"単勝・複勝"), 0), 0u);
    EXPECT_NE(day1.find(Sj("\"第01R\"")), std::string::npos);
    EXPECT_NE(day1.find(Sj("\"第02R\"")), std::string::npos);
    EXPECT_EQ(day1.find("earlier run"), std::string::npos);
    EXPECT_EQ(std::count(day1.begin(), day1.end(), '\n'), 4);
    EXPECT_NE(Slurp(file2).find(Sj("2024年06月02日 第3回 東京 第2日")), std::string::npos);
    EXPECT_TRUE(s.DayFiles.Holds(file1) && s.DayFiles.Holds(file2));

    // A new run starts every day file again.
    RunState next{AppFolder(dir.folder())};
    next.race.CodeTable = TokyoTable();
    auto held = SetRace(next, "2024060105030101", Race11());
    WriteWinPlaceCsvRank1(next, held);
    test::FlushDayFiles(next);
    const std::string again = Slurp(file1);
    EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 3);
}

TEST(WinPlaceCsv, NoRunnerOfTheRankStillStartsTheDayFileWithItsHeader) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    s.race.ResultsFinal = 1;  // no code table, no payout file
    std::vector<Runner> runners(2);
    runners[0].rank = 1;
    auto held = SetRace(s, "2024060105030111", runners);
    WriteWinPlaceCsvRank2(s, held);
    test::FlushDayFiles(s);
    EXPECT_EQ(Slurp(dir / "TANFUKU2/20240601050301tnfkRCM2.csv"),
              Sj("\"単勝・複勝 数量化2位 2024年06月01日 第3回  第1日\"\r\n"
                 "\"発走時刻\",\"R番号\",\"枠番\",\"馬番\",\"人気\",\"入線\",\"馬名\",\"単勝配当\",\"複勝配当\",\"騎手名\","
                 "\"調教師名\"\r\n"));
}

TEST(WinPlaceCsv, AnAbandonedWriterWritesNothing) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::string raceId;
        std::string rank2;
        int runners;
    } cases[] = {
        {"rank not a number", "2024060105030111", "  ", 2},
        {"race identity not digits", "20240601/5030411", " 2", 2},
        {"horse number above 18", "2024060105030111", " 2", 19},
    };
    for (const auto& c : cases) {
        RunState s{AppFolder(dir.folder())};
        std::vector<Runner> runners(static_cast<std::size_t>(c.runners));
        runners[0].rank = 1;
        auto held = SetRace(s, c.raceId, runners);
        s.fixed.PredictedRank[2] = c.rank2;
        EXPECT_ANY_THROW(WriteWinPlaceCsvRank1(s, held)) << c.what;
        test::FlushDayFiles(s);
        EXPECT_ANY_THROW(WriteWinBetCsv(s, held)) << c.what;
        EXPECT_EQ(s.keys.WinBetRaceKey, "") << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "TANFUKU/20240601050301tnfk.csv"));
    EXPECT_TRUE(!std::filesystem::exists(dir / "TANSHO") || std::filesystem::is_empty(dir / "TANSHO"));
}

// ---------------------------------------------------------------------------------------
// Win-bet CSV.

TEST(WinBetCsv, WritesTheRankOneThenTheRankTwoLineOncePerRace) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    s.race.CodeTable = TokyoTable();
    std::vector<Runner> runners(12);
    runners[10].rank = 1;
    runners[2].rank = 2;
    auto held = SetRace(s, "2024060105030111", runners);
    WriteWinBetCsv(s, held);

    const auto file = dir / "TANSHO" / "240601東京11R.csv";
    EXPECT_EQ(Slurp(file), "20240601,05,11,01,11,100\r\n20240601,05,11,01,03,100\r\n");
    EXPECT_EQ(s.keys.WinBetRaceKey, "202406010511");

    // The same race again writes nothing, whatever the members say now.
    s.fixed.PredictedRank[5] = " 1";
    s.fixed.PredictedRank[11] = " 4";
    WriteWinBetCsv(s, held);
    EXPECT_EQ(Slurp(file), "20240601,05,11,01,11,100\r\n20240601,05,11,01,03,100\r\n");
}

TEST(WinBetCsv, AVenueNameThatIsMissingOrUnsafeIsLeftOutOfTheFileName) {
    const struct {
        const char* table;
        const char* name;
    } cases[] = {
        {"", "24060111R.csv"},
        {"2001,05,x,x,../..,x,x,x\r\n", "24060111R.csv"},
        {"2001,05,x,x,東/京,x,x,x\r\n", "24060111R.csv"},
        {"2001,05,x,x,ソ,x,x,x\r\n", "240601ソ11R.csv"},  // a trail byte 0x5C is no separator
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        s.race.CodeTable.LoadContent(Sj(c.table));
        std::vector<Runner> runners(2);
        runners[0].rank = 1;
        runners[1].rank = 2;
        auto held = SetRace(s, "2024060105030111", runners);
        WriteWinBetCsv(s, held);
        EXPECT_EQ(Slurp(dir / "TANSHO" / c.name), "20240601,05,11,01,01,100\r\n20240601,05,11,01,02,100\r\n")
            << c.table;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "TANSHO"),
                                std::filesystem::directory_iterator()),
                  1)
            << c.table;
    }
}

}  // namespace
}  // namespace gf
