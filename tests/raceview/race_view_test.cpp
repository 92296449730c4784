// A click in the results window's race list: header, payout source by stage of the week, how
// often the grids are filled, the race key list, and the files the view leaves alone.
#include "RaceViewFixture.h"

#include "raceview/RaceView.h"
#include "raceview/ViewText.h"
#include "common/FileIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::HrRecord;
using test::RaRecord;
using test::Slurp;
using test::Spit;
using test::TempDir;

const std::string kId11 = "2024060105030811", kId12 = "2024060105030812", kId13 = "2024060105030813";
const std::string kKey11 = "202406010511";

std::set<std::string> FilesUnder(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

// Race 11 with three runners, its run files and its odds; RA records of the given categories.
struct Week {
    TempDir dir;
    RunState run = test::ListedRaces(dir, {kId11, kId12});
    RaceViewState view;

    explicit Week(const std::string& raRecords) {
        Spit(dir / "RATHISWEEKNNEW.dat", raRecords);
        test::WriteBets(dir, kKey11, "UMARENSORT", {"0102", "0103", "0203"});
        test::WriteBets(dir, kKey11, "UMATANSORT", {"0102", "0301", "0203"});
        test::WriteBets(dir, kKey11, "SANRENSORT", {"010203"});
        test::WriteBets(dir, kKey11, "SANRENTANSORT", {"010203"});
        test::WriteOdds(dir, kKey11, "UMARENODDS", 361, {{19 * 1 + 2, 3.4f}});
        test::WriteSort(dir, kKey11, {" 2", " 1", " 3"});
        test::WriteRunners(dir, kKey11,
                           {{{{"RaceId", kId11}, {"HorseNumber", "01"}, {"BracketNumber", "1"}, {"WinPopularity", "01"}}},
                            {{{"RaceId", kId11}, {"HorseNumber", "02"}, {"BracketNumber", "2"}, {"WinPopularity", "02"}}},
                            {{{"RaceId", kId11}, {"HorseNumber", "03"}, {"BracketNumber", "3"}, {"WinPopularity", "03"}}}});
    }
    RaceViewReport Click(int index) { return List1_Click(run, view, index); }
};

TEST(RaceView, ResultsWeekShowsEveryPayoutRecordOfTheRaceAndTheLastOneStands) {
    Week w(RaRecord(kId11, "7") + RaRecord(kId12, "7"));
    Spit(w.dir / "RACETHISWEEKN.dat", "\"202406010511\"\r\n");
    Spit(w.dir / "HRTHISWEEKN.dat",
         HrRecord(kId12, {{"WinPayouts.Combination[0]", "05"}}) +
             HrRecord(kId11, {{"WinPayouts.Combination[0]", "01"}, {"WinPayouts.Combination[1]", "03"},
                              {"QuinellaPayouts.Combination[0]", "0103"}, {"QuinellaPayouts.Payout[0]", "000000500"}}) +
             HrRecord(kId11, {{"WinPayouts.Combination[0]", "02"}, {"WinPayouts.Payout[0]", "000000270"},
                              {"QuinellaPayouts.Combination[0]", "0102"}, {"QuinellaPayouts.Payout[0]", "000000600"}}));
    const std::set<std::string> before = FilesUnder(w.dir.path());

    const RaceViewReport r = w.Click(0);
    EXPECT_EQ(r.raceKey, kKey11);
    EXPECT_FALSE(r.problems.Any()) << r.problems.First();
    EXPECT_EQ(r.payoutGridCalls, 2);
    EXPECT_EQ(r.betGridCalls, 2);
    EXPECT_EQ(w.view.Text1,
              "2024年06月01日05東京03回08日11R         202406010511東京優駿サラ系３歳G1芝2400m SD=12 晴良");
    EXPECT_EQ(w.view.Text1Back, kViewGreen);
    EXPECT_EQ(w.view.CardStageRaceCount, 0);

    // The second record: its win entry and nothing left of the first record's dead heat.
    const GridData& p = w.view.HAITOGrid1;
    EXPECT_EQ(p.Text(0, 0), "券種");
    EXPECT_EQ(p.Text(0, 14), "配当(円)");
    EXPECT_EQ(p.Text(0, 16), "");
    EXPECT_EQ(p.Text(8, 0), "３連単");
    EXPECT_EQ(p.ColWidth(1), 1200);
    EXPECT_EQ(p.Text(1, 1), "02");
    EXPECT_EQ(p.Text(1, 2), "270");
    EXPECT_EQ(p.Text(1, 4), "");
    EXPECT_EQ(p.Text(4, 1), "01-02");

    EXPECT_EQ(w.view.UMARENGrid1.Text(1, 2), "3.4");
    EXPECT_EQ(w.view.UMARENGrid1.Back(1, 1), kViewGreen);
    EXPECT_EQ(w.view.UMARENGrid1.Back(2, 1), kViewWhite);
    EXPECT_EQ(w.view.BetGridRunnerCount, 16);

    // Ranks from SORT.dat, runners from the race file.
    EXPECT_EQ(w.view.Race.PredictedRank[2], " 1");
    EXPECT_EQ(w.view.Race.RunnerCount, 3);
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(2, 2), "01");
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(0, 0), kKey11);

    // A week without card-stage records leaves the race key list empty; nothing else is created.
    EXPECT_EQ(Slurp(w.dir / "RACETHISWEEKN.dat"), "");
    EXPECT_EQ(FilesUnder(w.dir.path()), before);
}

TEST(RaceView, CardStageWeekShowsTheRaceRecordsThenEveryRealtimePayoutRecord) {
    // Race 11 delivered twice at the card stage; race 13 also still at the card stage.
    Week w(RaRecord(kId11, "2", "03") + RaRecord(kId12, "7") + RaRecord(kId11, "2", "03") + RaRecord(kId13, "2"));
    // The week's payout file is not the source while some race is at the card stage.
    Spit(w.dir / "HRTHISWEEKN.dat", HrRecord(kId11, {{"WinPayouts.Combination[0]", "03"}}));
    Spit(w.dir / "HRRIALTIME.dat",
         HrRecord(kId11, {{"QuinellaPayouts.Combination[0]", "0103"}, {"QuinellaPayouts.Payout[0]", "000000500"}}, "03") +
             HrRecord(kId12, {}) +
             HrRecord(kId11, {{"WinPayouts.Combination[0]", "01"},
                              {"QuinellaPayouts.Combination[0]", "0102"}, {"QuinellaPayouts.Payout[0]", "000000500"}},
                      "03"));

    RaceViewReport r = w.Click(0);
    EXPECT_EQ(w.view.CardStageRaceCount, 3);
    EXPECT_EQ(Slurp(w.dir / "RACETHISWEEKN.dat"), "\"202406010511\"\r\n\"202406010511\"\r\n\"202406010513\"\r\n");
    EXPECT_EQ(r.betGridCalls, 4);  // two race records, two real-time payout records
    EXPECT_EQ(r.payoutGridCalls, 2);
    EXPECT_EQ(w.view.Text1Back, kViewYellow);
    EXPECT_EQ(w.view.HAITOGrid1.Text(1, 1), "01");
    EXPECT_EQ(w.view.UMARENGrid1.Back(1, 1), kViewGreen);
    EXPECT_EQ(w.view.UMARENGrid1.Back(2, 1), kViewWhite);
    EXPECT_EQ(w.view.BetGridRunnerCount, 3);

    // Without real-time payouts: the race records' calls only, unmarked although the payout
    // buffer still holds this race's record; the payout grid shows its headings only.
    fs::remove(w.dir / "HRRIALTIME.dat");
    r = w.Click(0);
    EXPECT_EQ(r.betGridCalls, 2);
    EXPECT_EQ(r.payoutGridCalls, 0);
    EXPECT_EQ(w.view.Text1Back, kViewGreen);
    EXPECT_EQ(w.view.HAITOGrid1.Text(1, 1), "");
    EXPECT_EQ(w.view.HAITOGrid1.Text(1, 0), "単勝");
    EXPECT_EQ(w.view.UMARENGrid1.Text(1, 1), "01-02");
    EXPECT_EQ(w.view.UMARENGrid1.Back(1, 1), kViewWhite);
    EXPECT_FALSE(fs::exists(w.dir / "HRRIALTIME.dat"));

    // Once no race is at the card stage any more, the count starts again from 0 and the week's
    // payout file is read.
    Spit(w.dir / "RATHISWEEKNNEW.dat", RaRecord(kId11, "7") + RaRecord(kId12, "7"));
    r = w.Click(0);
    EXPECT_EQ(w.view.CardStageRaceCount, 0);
    EXPECT_EQ(r.payoutGridCalls, 1);
    EXPECT_EQ(w.view.HAITOGrid1.Text(1, 1), "03");
}

// Puts the file's modification time a minute back: a rewrite after it is told apart by its time.
void Age(const fs::path& path) { fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(1)); }

TEST(RaceView, TheWeeksRaceRecordsAreReadAgainOnlyWhenTheirFileChangesAndTheKeyListFollowsThem) {
    Week w(RaRecord(kId11, "7") + RaRecord(kId12, "7"));
    const fs::path races = w.dir / "RATHISWEEKNNEW.dat", keyList = w.dir / "RACETHISWEEKN.dat";
    Spit(keyList, "\"202406010599\"\r\n");  // left by another job: the first click writes it
    Age(races);
    w.Click(0);
    EXPECT_TRUE(w.view.weekRaces.ReadLastTime());
    EXPECT_EQ(w.view.CardStageRaceCount, 0);
    EXPECT_EQ(Slurp(keyList), "");

    // Unchanged: neither file is touched.
    Age(keyList);
    const auto keyListTime = fs::last_write_time(keyList);
    w.Click(1);
    EXPECT_FALSE(w.view.weekRaces.ReadLastTime());
    EXPECT_EQ(fs::last_write_time(keyList), keyListTime);

    // Rewritten in place at the same size (a later ② with race 11 back at the card stage): the
    // click shows the new record and the key list names the race.
    Spit(races, RaRecord(kId11, "2", "03") + RaRecord(kId12, "7"));
    RaceViewReport r = w.Click(0);
    EXPECT_TRUE(w.view.weekRaces.ReadLastTime());
    EXPECT_EQ(w.view.CardStageRaceCount, 1);
    EXPECT_EQ(r.betGridCalls, 1);
    EXPECT_EQ(w.view.BetGridRunnerCount, 3);
    EXPECT_EQ(Slurp(keyList), "\"202406010511\"\r\n");

    // Replaced by another file with the same bytes and time; then the key list changed by another
    // job while the race file stays: it is written back.
    Age(races);
    w.Click(0);
    w.Click(0);
    ASSERT_FALSE(w.view.weekRaces.ReadLastTime());
    const fs::path replacement = w.dir / "replacement";
    Spit(replacement, Slurp(races));
    fs::last_write_time(replacement, fs::last_write_time(races));
    fs::rename(replacement, races);
    Spit(keyList, "");
    w.Click(0);
    EXPECT_TRUE(w.view.weekRaces.ReadLastTime());
    EXPECT_EQ(Slurp(keyList), "\"202406010511\"\r\n");

    // Removed: no race records, an empty key list.
    fs::remove(races);
    r = w.Click(0);
    EXPECT_TRUE(w.view.weekRaces.ReadLastTime());
    EXPECT_EQ(w.view.CardStageRaceCount, 0);
    EXPECT_EQ(r.payoutGridCalls, 0);
    EXPECT_EQ(Slurp(keyList), "");
}

TEST(RaceView, ARaceWithoutRecordsOrFilesShowsNoTicketsOfTheRaceBefore) {
    Week w(RaRecord(kId11, "7") + RaRecord(kId12, "7"));
    Spit(w.dir / "HRTHISWEEKN.dat", HrRecord(kId11, {{"WinPayouts.Combination[0]", "01"}}));
    w.Click(0);
    ASSERT_EQ(w.view.UMARENGrid1.Text(1, 1), "01-02");
    const std::set<std::string> before = FilesUnder(w.dir.path());

    const RaceViewReport r = w.Click(1);
    EXPECT_FALSE(r.problems.Any()) << r.problems.First();
    EXPECT_EQ(r.betGridCalls, 0);
    EXPECT_EQ(w.view.UMARENGrid1.Text(1, 1), "");
    EXPECT_EQ(w.view.SANTANGrid4.Text(1, 1), "");
    EXPECT_EQ(w.view.UMARENGrid1.Text(1, 0), "本線　1 点目");
    EXPECT_EQ(w.view.HAITOGrid1.Text(1, 1), "");
    // No runners: empty rows, and the headings of the race before stay.
    EXPECT_EQ(w.view.Race.RunnerCount, 0);
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(1, 0), "");
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(1, 6), "");
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(0, 1), "入線");
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(0, 0), "202406010512");
    EXPECT_EQ(w.view.Text2, "予想6オッズ＝0　人気6オッズ＝0　ゲーブルファーン指数＝0");
    EXPECT_EQ(w.view.Text2Back, kViewYellow);
    EXPECT_EQ(FilesUnder(w.dir.path()), before);  // no RACE, KAIME or store file made
}

// A payout or runner file that is there but cannot be read (here a folder in its place) shows
// as no records, and the view's problems name it with the system's reason; a missing one is
// simply empty (above).
TEST(RaceView, AFileThatCannotBeReadIsNamedNotShownAsEmpty) {
    const struct {
        const char* file;
        std::string raRecords;
    } cases[] = {
        {"HRTHISWEEKN.dat", RaRecord(kId11, "7") + RaRecord(kId12, "7")},
        {"HRRIALTIME.dat", RaRecord(kId11, "2") + RaRecord(kId12, "7")},
        {"RACE/202406010511.dat", RaRecord(kId11, "7")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Week w(c.raRecords);
        fs::remove(w.dir / c.file);
        fs::create_directories(w.dir / c.file);
        const RaceViewReport r = w.Click(0);
        ASSERT_TRUE(r.problems.Any());
        EXPECT_EQ(r.problems.First(), CannotRead(w.dir / c.file, EISDIR));
    }
}

// The key comes from the list's keys: a text whose end names another race does not move the view.
TEST(RaceView, TheRaceShownIsTheOneTheListKeysName) {
    Week w(RaRecord(kId11, "7"));
    w.run.race.List1[0].Text = test::ListItem(kId12);
    const RaceViewReport r = w.Click(0);
    EXPECT_EQ(r.raceKey, kKey11);
    EXPECT_EQ(w.view.Race.RunnerCount, 3);
    EXPECT_EQ(w.view.RACEDETAILGrid1.Text(0, 0), kKey11);
}

TEST(RaceView, AListItemThatDoesNotEndWithARaceKeyNamesNoFile) {
    Week w(RaRecord(kId11, "7"));
    w.run.race.List1.push_back({test::Sj("2024年06月01日05東京03回08日11R         ") + "../../../etc", "../../../etc"});
    w.run.race.RaceHeaderTable.emplace_back();
    // A payout record whose key matches the item's end: its payouts show, no file is named by it.
    Spit(w.dir / "HRTHISWEEKN.dat", HrRecord("../../../exxxxtc", {{"WinPayouts.Combination[0]", "01"}}));
    Spit(w.dir / "RACETHISWEEKN.dat", "");
    const std::set<std::string> before = FilesUnder(w.dir.path());
    const RaceViewReport r = w.Click(2);
    EXPECT_TRUE(r.problems.Any());
    EXPECT_EQ(r.payoutGridCalls, 1);
    EXPECT_EQ(r.betGridCalls, 0);
    EXPECT_EQ(w.view.UMARENGrid1.Text(1, 1), "");
    EXPECT_EQ(w.view.Race.RunnerCount, 0);
    EXPECT_EQ(FilesUnder(w.dir.path()), before);
    // An index outside the list does nothing.
    EXPECT_EQ(w.Click(7).raceKey, "");
}

}  // namespace
}  // namespace gf
