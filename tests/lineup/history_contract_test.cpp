// The line-up file and the hit summary as the past-performance window reads them back, item by
// item across line ends: every item lands where the window expects it.
#include "history/PastMeetingDay.h"
#include "lineup/LineupFile.h"
#include "run/RunState.h"
#include "support/DayFiles.h"

#include "LineupTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace gf {
namespace {

TEST(HistoryContract, ThePastMeetingDayReadsTheWrittenDay) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    // Race 11 with its own payouts, then race 12 whose payout record is another race's.
    test::RaceSetup race = test::FiveRunnerRace(1, "2024060105030811");
    race.payout = test::FiveRunnerPayout("2024060105030811");
    auto held = test::FillRace(s, race);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    race = test::FiveRunnerRace(1, "2024060105030812");
    race.row = 2;
    race.payout = test::FiveRunnerPayout("2024060105030801");
    held = test::FillRace(s, race);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);

    PastMeetingDayView v = EmptyPastMeetingDayView();
    ShowPastMeetingDay(v, AppFolder(dir.folder()), "2024/06/01 東京 20240601050308");

    // Hit summary: date, header, then four rows a race.
    EXPECT_EQ(v.KakoSeiFG.Text(0, 4), "東京");
    EXPECT_EQ(v.KakoSeiFG.Text(1, 7), "ワイド3");
    EXPECT_EQ(v.KakoSeiFG.Text(2, 0), "11R 的中");
    EXPECT_EQ(v.KakoSeiFG.Text(2, 1), "本線2点目");
    EXPECT_EQ(v.KakoSeiFG.Text(5, 1), "2 4");
    EXPECT_EQ(v.KakoSeiFG.Text(5, 7), "3 10");
    EXPECT_EQ(v.KakoSeiFG.Text(6, 0), "12R 的中");
    EXPECT_EQ(v.KakoSeiFG.Text(9, 0), "    予人");
    // Quinella ticket 2 and exacta ticket 4 (2k) are main-line hits: yellow.
    EXPECT_EQ(v.KakoSeiFG.Back(2, 1), kPastYellow);
    EXPECT_EQ(v.KakoSeiFG.Back(2, 2), kPastYellow);

    // Race tabs: the race line, the runners by predicted rank and the hits by kind code.
    EXPECT_NE(v.Text2[0].find("11R"), std::string::npos) << v.Text2[0];
    EXPECT_NE(v.Text2[1].find("12R"), std::string::npos) << v.Text2[1];
    EXPECT_EQ(v.RACEFG[0].Text(1, 4), "牡");
    EXPECT_EQ(v.RACEFG[0].Text(1, 6), "サクラ　　　　　　");
    EXPECT_EQ(v.RACEFG[0].Text(5, 6), "HORSE04");
    EXPECT_EQ(v.TKFG[0].Text(1, 1), "本線2点目 的中");
    EXPECT_EQ(v.TKFG[0].Text(7, 2), " 5→ 3→ 1");
    EXPECT_EQ(v.TKFG[0].Text(7, 3), "20000");
    EXPECT_EQ(v.TKFG[1].Text(1, 1), "");
}

}  // namespace
}  // namespace gf
