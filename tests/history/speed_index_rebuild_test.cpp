/*
 * Gives RebuildSpeedIndex a meeting index and results line-up files in a temporary folder and
 * checks the race ids, daily speed lines and status texts that come out. The index names the days,
 * and a day's line-up file gives its races. A race becomes one line of SOKUDO/RACEID.txt and,
 * where speeds can be worked out, one line in the daily file of its date, which meetings of the
 * same date share. The fixture's host and problem report gather their entries over a whole test,
 * so a count taken late includes earlier passes.
 */
#include "history/SpeedIndexRebuild.h"

#include "common/Host.h"
#include "history/MeetingScan.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;
using test::Slurp;
using test::Spit;
using test::TempDir;

// Items are joined as given, so callers pass Japanese text through Sj themselves, and a comma or
// line end inside an item stays as it is between the quotes.
std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + items[i] + "\"";
    return line + "\r\n";
}

struct Runner {
    std::string horse, rank, time;
};

// One race of a results line-up file as its writer lays it out: RC, RR, one HS per runner,
// the ticket lines from Q1 on, a hit line and a payout line.
std::string Race(const std::string& number, const std::string& distance, const std::vector<Runner>& runners,
                 bool withQ1 = true) {
    std::string out = Quoted({"RC", "1", "1010", number, "", Sj("レース"), Sj("３歳"), "G1", Sj("芝"), distance, " 5",
                              Sj("晴良")});
    std::vector<std::string> rr{"RR"};
    for (int i = 0; i < 16; ++i) rr.push_back(Sj("見出し"));
    out += Quoted(rr);
    int place = 0;
    // The runner's own time is followed by a second one that is the same for all runners; reading
    // the wrong item would give other speeds.
    for (const Runner& r : runners)
        out += Quoted({"HS", std::to_string(++place), "1", r.horse, r.rank, " 1", " 1", Sj("牡"), " 3", Sj("ウマ"),
                       "57", Sj("騎手"), Sj("調教師"), r.time, "1.35.00", "34.5", "34.6"});
    if (withQ1) out += Quoted({"Q1", " 1", " 2"});
    out += Quoted({"MUH1", "1", " 1- 2"});
    out += Quoted({"AT", "1", "1", Sj("本線1点目 的中"), " 1- 2", "1230"});
    out += Quoted({"KK", "1", "01", "230", "", ""});
    return out;
}

std::string Head() { return Quoted({"DY", "2024", "10", "14"}) + Quoted({"PL", "4", Sj("東京"), "5"}); }

class SpeedIndexRebuildTest : public ::testing::Test {
protected:
    void Index(const std::string& lines) { Spit(dir / "TEKICHU/RACEIDYMDLKN.txt", lines); }
    void Lineup(const std::string& id, const std::string& content) {
        Spit(dir / ("TEKICHU/" + id + "lupRCM.txt"), content);
    }
    std::string Daily(const std::string& date) { return Slurp(dir / ("SOKUDO/HR" + date + ".csv")); }
    void Rebuild() { RebuildSpeedIndex(app, host, problems); }

    TempDir dir;
    AppFolder app{dir.folder()};
    RecordingHost host;
    ProblemReport problems;
};

TEST(HorseSpeedCellTest, SpeedFromTheTimeTextAndRankWithTwoDigits) {
    struct Case {
        long long distance;
        std::string rank, time;
        std::optional<std::string> cell;
    };
    // The speed is in metres per hour with the fraction dropped: 1.35.42 is 95.42 seconds, and
    // 1600 * 3600 / 95.42 = 60364.7 gives 60364. An empty, zero or unreadable time gives no cell,
    // nor does a rank that is not a number.
    const std::vector<Case> cases = {
        {1600, " 3", "1.35.42", "60364,03"}, {1600, " 1", "1.36.20", "59875,01"}, {1200, "12", "1.09.80", "61891,12"},
        {1600, " 3", "", std::nullopt},       {1600, " 3", "0.00.00", std::nullopt}, {1600, "**", "1.35.42", std::nullopt},
        {1600, " 3", "x.35.42", std::nullopt}, {1600, " 3", "1.3a.42", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HorseSpeedCell(c.distance, c.rank, c.time), c.cell) << c.time << c.rank;
}

TEST_F(SpeedIndexRebuildTest, RebuildsRaceIdsAndDailyLinesOfEveryListedDay) {
    std::filesystem::create_directories(dir / "SOKUDO");
    // This content must be replaced, since its date has races to write. The file of 20241013 must
    // survive, since no race is found for that date.
    Spit(dir / "SOKUDO/HR20241014.csv", "old\r\n");
    Spit(dir / "SOKUDO/HR20241013.csv", "kept\r\n");
    Index("20241014050405\r\n20241014060405\r\n20241013050404\r\n");
    Lineup("20241014050405",
           Head() + Race("01", "1600", {{" 1", " 3", "1.35.42"}, {" 2", " 1", "1.36.20"}}) +
               Race("02", "1200", {{" 1", " 1", "1.09.80"}}) +  // one horse
               Race("03", "1600", {{" 1", " 1", "1.35.42"}, {" 2", " 2", "1.35.42"}, {" 3", " 3", "1.35.42"},
                                   {" 4", " 4", ""}, {" 5", " 5", "1.35.42"}}));  // horse 4 without a time
    // Horse 2 is written before horse 1, but cells are ordered by horse number, so the cell with
    // rank 01 comes first.
    Lineup("20241014060405", Head() + Race("11", "2000", {{" 2", " 2", "2.00.00"}, {" 1", " 1", "2.00.00"}}));
    // 20241013050404 is listed but has no line-up file: nothing for it.

    Rebuild();
    EXPECT_EQ(Slurp(dir / "SOKUDO/RACEID.txt"),
              "2024101405040501\r\n2024101405040502\r\n2024101405040503\r\n2024101406040511\r\n");
    // The line of race 03 stops at horse 4, which has no time, and leaves out horse 5 as well: the
    // line holds no horse numbers, so only the position of a cell tells whose it is.
    EXPECT_EQ(Daily("20241014"), "2024101405040501,60364,03,59875,01\r\n"
                                 "2024101405040502,61891,01\r\n"
                                 "2024101405040503,60364,01,60364,02,60364,03\r\n"
                                 "2024101406040511,60000,01,60000,02\r\n");
    EXPECT_EQ(Daily("20241013"), "kept\r\n");
    const auto texts = host.Texts(kMeetingStatusBox);
    // One text for the start and one for each of the four races.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "DAVの外部指数作成開始");
    EXPECT_EQ(texts[1], "2024101405040501DAVの外部指数作成中");

    // A second pass gives the same files.
    const std::string ids = Slurp(dir / "SOKUDO/RACEID.txt"), daily = Daily("20241014");
    Rebuild();
    EXPECT_EQ(Slurp(dir / "SOKUDO/RACEID.txt"), ids);
    EXPECT_EQ(Daily("20241014"), daily);
}

TEST_F(SpeedIndexRebuildTest, ARaceWithoutQ1EndsItsRunnersAtTheNextRace) {
    std::filesystem::create_directories(dir / "SOKUDO");
    Index("20241014050405\r\n");
    // If race 01 read on past its own runners, its line would also hold the cells of race 02. The
    // distance of race 03 is spelt with letters O, so the race keeps its RaceId but gets no daily
    // line.
    Lineup("20241014050405", Head() + Race("01", "1600", {{" 1", " 1", "1.35.42"}}, false) +
                                 Race("02", "1200", {{" 1", " 2", "1.09.80"}, {" 2", " 1", "1.09.80"}}) +
                                 Race("03", "16OO", {{" 1", " 1", "1.35.42"}}));  // distance not a number
    Rebuild();
    EXPECT_EQ(Slurp(dir / "SOKUDO/RACEID.txt"), "2024101405040501\r\n2024101405040502\r\n2024101405040503\r\n");
    EXPECT_EQ(Daily("20241014"), "2024101405040501,60364,01\r\n2024101405040502,61891,02,61891,01\r\n");
}

TEST_F(SpeedIndexRebuildTest, ARaceNumberHoldingALineEndOrCommaKeepsOneRaceALineAndItsFields) {
    std::filesystem::create_directories(dir / "SOKUDO");
    Index("20241014050405\r\n");
    // Quoted items may hold line ends and commas; the RaceId takes the item without them.
    Lineup("20241014050405", Head() + Race("0\r\n1", "1600", {{" 1", " 3", "1.35.42"}}) +
                                 Race("\r\n", "1600", {{" 1", " 1", "1.36.20"}}) +
                                 Race("1,2", "1600", {{" 1", " 2", "1.35.42"}}));
    Rebuild();
    // A 0 and a 1 with a line end between them become race 01, a number of nothing but a line end
    // leaves the bare 14-digit meeting id, and 1,2 becomes 12.
    EXPECT_EQ(Slurp(dir / "SOKUDO/RACEID.txt"), "2024101405040501\r\n20241014050405\r\n2024101405040512\r\n");
    EXPECT_EQ(Daily("20241014"), "2024101405040501,60364,03\r\n20241014050405,59875,01\r\n2024101405040512,60364,02\r\n");
    const auto texts = host.Texts(kMeetingStatusBox);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "20241014050405DAVの外部指数作成中");
}

TEST_F(SpeedIndexRebuildTest, EmptyOrHostileIndexTouchesNoDailyFile) {
    std::filesystem::create_directories(dir / "SOKUDO");
    Index("");
    Rebuild();
    EXPECT_EQ(Slurp(dir / "SOKUDO/RACEID.txt"), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "SOKUDO") ||
                std::filesystem::directory_iterator(dir / "SOKUDO")->path().filename() == "RACEID.txt");

    // An index line that is not 14 digits names no file.
    Spit(dir / "x/../../evillupRCM.txt", Head() + Race("01", "1600", {{" 1", " 1", "1.35.42"}}));
    // The first line is not made of digits and the second has only 13 of them; two problems are
    // expected for the two lines.
    Index("../../evil\r\n2024101405040\r\n");
    Rebuild();
    EXPECT_EQ(Slurp(dir / "SOKUDO/RACEID.txt"), "");
    EXPECT_EQ(problems.count, 2u);
}

}  // namespace
}  // namespace gf
