/*
 * Checks the text that WriteTwiFile writes for a race and, called directly, the hit lines of
 * WriteTwiHitLines. As with the other day files, a race is filled into the run state, written and
 * flushed before its file is read. Prediction and results modes go to different files. In results
 * mode a payout record of the same race adds AT lines for the hits and KK and KS lines for the
 * payouts, and resets the day's hit records; a record of another race does none of this.
 */
#include "formation/TwiFile.h"

#include "common/ItemText.h"
#include "lineup/LineupFile.h"
#include "lineup/LineupItemCounts.h"
#include "run/RunState.h"

#include "lineup/LineupTestKit.h"
#include "support/DayFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::FillRace;
using test::Lines;
using test::Sj;
using test::Slurp;

// Each test takes a new run on its own folder, so hit records and counters start fresh and no file
// of another test is met.
RunState NewRun(const test::TempDir& dir) {
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    return s;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TwiFile, PredictionModeGolden) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(0);
    race.payout = test::FiveRunnerPayout();  // not used before the results
    auto held = FillRace(s, race);
    WriteTwiFile(s, held);
    test::FlushDayFiles(s);

    EXPECT_TRUE(s.DayFiles.Holds(dir / "TEKICHU/20240601050308twi.txt"));
    EXPECT_FALSE(fs::exists(dir / "TEKICHU/20240601050308twiRCM.txt"));
    // The RC line joins race type and condition into one item here, and the file ends with the
    // last runner.
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308twi.txt"),
              Lines({
                  "\"DY\",\"1\",\"20240601\"",
                  "\"PL\",\"1\",\"3\",\"東京\",\"8\",\"11\"",
                  "\"RC\",\"11\",\"1540\",\"11\",\"\",\"テストステークス\",\"３歳以上オープン\",\"G3\",\"ダ\",\"1600\",\"23\","
                  "\"晴良\"",
                  "\"RR\",\"連番\",\"枠番\",\"馬番\",\"予順\",\"性\",\"齢\",\"馬名　　　　　　　\",\"負担\",\"騎手名　\",\"調教師名\","
                  "\"推定タイム\",\"推定上3F\"",
                  "\"HS\",\"1\",\"2\",\" 3\",\" 1\",\"牡\",\" 3\",\"サクラ　　　　　　\",\"55.0\",\"JOCK\",\"TRA\",\"1.34.56\","
                  "\"34.56\"",
                  "\"HS\",\"2\",\"1\",\" 1\",\" 2\",\"牡\",\" 3\",\"アイウエオカキクケ\",\"55.0\",\"騎手太郎\",\"調教師\","
                  "\"1.34.56\",\"34.56\"",
                  "\"HS\",\"3\",\"3\",\" 5\",\" 3\",\"牡\",\" 3\",\"HORSE05\",\"55.0\",\"JOCK\",\"TRA\",\"1.34.56\",\"34.56\"",
                  "\"HS\",\"4\",\"1\",\" 2\",\" 4\",\"牡\",\"10\",\"ABCDEFGHI\",\"55.0\",\"JOCK\",\"TRA\",\"1.34.56\",\"34.56\"",
                  "\"HS\",\"5\",\"2\",\" 4\",\" 5\",\"牡\",\"  \",\"HORSE04\",\"55.0\",\"JOCK\",\"TRA\",\"1.34.56\",\"0.\"",
              }));
}

TEST(TwiFile, ResultsModeGoldenWithHitAndPayoutLines) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(1);
    // The expected lines go with this code: the headings and runner items show 平1F figures, where
    // the prediction test has 推定上3F.
    race.trackCode = "52";             // jumps
    race.header[HeaderRaceName] = "";  // no race name: type and condition twice
    race.payout = test::FiveRunnerPayout();
    auto held = FillRace(s, race);
    // Hit records as the line-up writer leaves them: this writer resets them.
    for (HitRecord& r : s.day.HitRecords) r = {"label", "combo", "100", "1 1"};
    // This is a copy, not a reference, so the values from before the call are still there to
    // compare with.
    const DayCounterSet counters = s.day.DayCounters;
    WriteTwiFile(s, held);
    test::FlushDayFiles(s);

    const std::vector<std::string> head = {
        "\"DY\",\"1\",\"20240601\"",
        "\"PL\",\"1\",\"3\",\"東京\",\"8\",\"11\"",
        "\"RC\",\"11\",\"1540\",\"11\",\"\",\"３歳以上オープン\",\"３歳以上オープン\",\"G3\",\"ダ\",\"1600\",\"23\",\"晴良\"",
        "\"RR\",\"連番\",\"枠番\",\"馬番\",\"予順\",\"人気\",\"入線\",\"性\",\"齢\",\"馬名　　　　　　　\",\"負担\",\"騎手名　\","
        "\"調教師名\",\"推定タイム\",\"実タイム\",\"推定平1F\",\"実平1F\"",
        "\"HS\",\"1\",\"2\",\" 3\",\" 1\",\" 1\",\" 2\",\"牡\",\" 3\",\"サクラ　　　　　　\",\"55.0\",\"JOCK\",\"TRAI\","
        "\"1.34.56\",\"1.35.0 \",\"34.56\",\"35.0 \"",
        "\"HS\",\"2\",\"1\",\" 1\",\" 2\",\" 2\",\" 3\",\"牡\",\" 3\",\"アイウエオカキクケ\",\"55.0\",\"騎手太郎\",\"調教師五\","
        "\"1.34.56\",\"1.35.0 \",\"34.56\",\"35.0 \"",
        "\"HS\",\"3\",\"3\",\" 5\",\" 3\",\" 3\",\" 1\",\"牡\",\" 3\",\"HORSE05\",\"55.0\",\"JOCK\",\"TRAI\",\"1.34.56\","
        "\"1.35.0 \",\"34.56\",\"35.0 \"",
        "\"HS\",\"4\",\"1\",\" 2\",\" 4\",\" 4\",\" 4\",\"牡\",\"10\",\"ABCDEFGHI\",\"55.0\",\"JOCK\",\"TRAI\",\"1.34.56\","
        "\"1.35.0 \",\"34.56\",\"35.0 \"",
        "\"HS\",\"5\",\"2\",\" 4\",\" 5\",\" 5\",\"  \",\"牡\",\"  \",\"HORSE04\",\"55.0\",\"JOCK\",\"TRAI\",\"1.34.56\","
        "\"    \",\"0.\",\"\"",
    };
    // The AT lines are numbered through all bet types and follow the order of the tickets, not of
    // the payout record: the wide hits come as 1-3, 3-5, 1-5, while KK 5 keeps 3-5, 1-5, 1-3.
    // Unused payout slots are written as pairs of empty items.
    const std::vector<std::string> tail = {
        "\"AT\",\"1\",\"馬連\",\"本線2点目 的中\",\" 3- 5\",\"1230\"",
        "\"AT\",\"2\",\"ワイド\",\"本線1点目 的中\",\" 1- 3\",\"300\"",
        "\"AT\",\"3\",\"ワイド\",\"本線2点目 的中\",\" 3- 5\",\"500\"",
        "\"AT\",\"4\",\"ワイド\",\"本線3点目 的中\",\" 1- 5\",\"900\"",
        "\"AT\",\"5\",\"馬単\",\"本線2逆順 的中\",\" 5→ 3\",\"2500\"",
        "\"AT\",\"6\",\"3連複\",\"本線1点目 的中\",\" 1- 3- 5\",\"3000\"",
        "\"AT\",\"7\",\"3連単\",\"本線1第5順的中 \",\" 5→ 3→ 1\",\"20000\"",
        "\"KK\",\"1\",\" 5\",\"480\",\"\",\"\"",
        "\"KK\",\"2\",\" 5\",\"180\",\" 3\",\"120\",\" 1\",\"150\",\"\",\"\"",
        "\"KK\",\"3\",\"2-3\",\"800\",\"\",\"\"",
        "\"KK\",\"4\",\" 3- 5\",\"1230\",\"\",\"\"",
        "\"KK\",\"5\",\" 3- 5\",\"500\",\" 1- 5\",\"900\",\" 1- 3\",\"300\",\"\",\"\",\"\",\"\"",
        "\"KS\",\"1\",\" 5→ 3\",\"2500\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
        "\"KS\",\"2\",\" 1- 3- 5\",\"3000\",\"\",\"\",\"\",\"\"",
        "\"KS\",\"3\",\" 5→ 3→ 1\",\"20000\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
    };
    // With the predicted order 3, 1, 5, 2, 4, the pair 3-5 is ranks 1 and 3, the second pair
    // ticket after ranks 1 and 2, and 5→3 is that ticket reversed. The trifecta 5→3→1 is ranks 3,
    // 1, 2, the fifth of the six orders of the first three ranks.
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308twiRCM.txt"), Lines(Concat(head, tail)));
    EXPECT_FALSE(fs::exists(dir / "TEKICHU/20240601050308twi.txt"));
    for (const HitRecord& r : s.day.HitRecords) {
        // A reset label is ten blanks, while the other texts become empty.
        EXPECT_EQ(r.Label, std::string(10, ' '));
        EXPECT_EQ(r.Combination, "");
        EXPECT_EQ(r.Payout, "");
        // The popularity must hold an empty text; an optional without a value would not compare
        // equal.
        EXPECT_EQ(r.Popularity, std::optional<std::string>(""));
    }
    // No counter is touched.
    EXPECT_EQ(s.day.DayCounters.Quinella.HitCount, counters.Quinella.HitCount);
    EXPECT_EQ(s.day.DayCounters.Wide.ResultCount, counters.Wide.ResultCount);
}

TEST(TwiFile, EveryBoughtWideHitGetsItsLineAndUnboughtHitsOnlyCount) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(1);
    // A dead heat: four wide combinations, all on bought pair tickets; the quinella on pair
    // ticket 10, the fourth of the second line (five runners make ten pairs).
    race.payout = test::PayoutRecord("2024060105030811", {
        {"QuinellaPayouts.Combination[0]", "0204"}, {"QuinellaPayouts.Payout[0]", "000009990"},
        {"WidePayouts.Combination[0]", "0305"}, {"WidePayouts.Payout[0]", "000000500"},
        {"WidePayouts.Combination[1]", "0105"}, {"WidePayouts.Payout[1]", "000000900"},
        {"WidePayouts.Combination[2]", "0103"}, {"WidePayouts.Payout[2]", "000000300"},
        {"WidePayouts.Combination[3]", "0203"}, {"WidePayouts.Payout[3]", "000000700"},
        {"TrifectaPayouts.Combination[0]", "000000"},
    });
    auto held = FillRace(s, race);
    std::string out;
    // The hit lines go straight into a string, so no file has to be written or flushed for this
    // test.
    WriteTwiHitLines(s, held.payout, out);
    EXPECT_EQ(out, Lines({
                       "\"AT\",\"1\",\"馬連\",\"準本線4点目 的中\",\" 2- 4\",\"9990\"",
                       "\"AT\",\"2\",\"ワイド\",\"本線1点目 的中\",\" 1- 3\",\"300\"",
                       "\"AT\",\"3\",\"ワイド\",\"本線2点目 的中\",\" 3- 5\",\"500\"",
                       "\"AT\",\"4\",\"ワイド\",\"本線3点目 的中\",\" 1- 5\",\"900\"",
                       "\"AT\",\"5\",\"ワイド\",\"本線4点目 的中\",\" 2- 3\",\"700\"",
                   }));
}

TEST(TwiFile, APayoutRecordOfAnotherRaceGivesNoHitOrPayoutLines) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(1);
    // The record names race 12 while the race itself is 11, and that difference alone decides the
    // outcome.
    race.payout = test::FiveRunnerPayout("2024060105030812");
    auto held = FillRace(s, race);
    for (HitRecord& r : s.day.HitRecords) r = {"label", "combo", "100", "1 1"};
    WriteTwiFile(s, held);
    test::FlushDayFiles(s);
    const std::string content = Slurp(dir / "TEKICHU/20240601050308twiRCM.txt");
    const auto lines = SplitLines(content);
    // DY, PL, RC, RR and five HS lines use up the count, which leaves no room for a KS line
    // either, although only AT and KK are looked for by tag.
    ASSERT_EQ(lines.size(), 2u + 2u + 5u);
    for (std::string_view line : lines) {
        const auto items = ReadItems(std::string(line) + "\r\n");
        const std::string& tag = items[0];
        EXPECT_NE(tag, "AT");
        EXPECT_NE(tag, "KK");
        // Only the RR line has an item count of its own here; RC and HS are held to the general
        // line-up counts.
        if (tag == "RR") {
            EXPECT_EQ(items.size(), items::kTwiRRResults);
        } else if (tag == "RC") {
            EXPECT_EQ(items.size(), items::kLineupRC);
        } else if (tag == "HS") {
            EXPECT_EQ(items.size(), items::kLineupHSResults);
        }
    }
    EXPECT_EQ(s.day.HitRecords[0].Label, "label");  // no hit lines: no reset
}

}  // namespace
}  // namespace gf
