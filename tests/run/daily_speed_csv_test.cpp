/*
 * Drives AppendDailySpeedCsv with races built in memory and compares the bytes left in a temporary
 * folder. SetRace puts scores and ranks into the RunState and hands back the race in hand, whose
 * id opens the line and whose date names the file. Lines are gathered in the run's DayFiles, so
 * FlushDayFiles has to come before a file is read. Whether a file is started or continued depends
 * on the RunState, so a new run needs a new state.
 */
#include "run/DailySpeedCsv.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/DayFiles.h"
#include "support/HeldRace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gf {
namespace {

using test::Slurp;

// One race: per horse its score and its rank text; returns the race in hand.
test::HeldRace SetRace(RunState& s, const std::string& raceId,
                       const std::vector<std::pair<float, std::string>>& runners) {
    std::string runner = RaceRunnerRecordLayout().Blank();
    RaceRunnerRecordLayout().Set(runner, "RaceId", raceId);
    const int n = static_cast<int>(runners.size());
    s.race.RunnerCount = n;
    // Sizes the per-horse lists before the loop fills them; horses count from 1, the runners
    // argument from 0.
    s.horses.Reset(n);
    for (int h = 1; h <= n; ++h) {
        s.horses.RunnerScore[h] = runners[static_cast<std::size_t>(h - 1)].first;
        // A horse number past the end of the fixed array gets a score but no rank, so the
        // 19-runner case can be built without writing out of bounds.
        if (static_cast<std::size_t>(h) < FixedHorseCount)
            s.fixed.PredictedRank[h] = runners[static_cast<std::size_t>(h - 1)].second;
    }
    return test::HoldRace(s, runner);
}

// A score is written times 1000 and the blank of a rank becomes 0: 60.5 and " 1" give 60500,01. A
// score of 0 is a bare 0, and its horse keeps its place in the line.
TEST(DailySpeedCsv, OneLinePerRaceWithSpeedAndRankOfEveryHorse) {
    const struct {
        const char* what;
        std::vector<std::pair<float, std::string>> runners;
        const char* line;
    } cases[] = {
        {"one runner", {{60.5f, " 1"}}, "2024060105030411,60500,01\r\n"},
        {"three runners, score 0",
         {{57.25f, " 2"}, {0.0f, " 3"}, {61.0f, " 1"}},
         "2024060105030411,57250,02,0,03,61000,01\r\n"},
        // The product is single precision: 55.001f x 1000 rounds up to 55001 (55000.9994 in double).
        {"single-precision product", {{55.001f, "10"}}, "2024060105030411,55001,10\r\n"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        auto held = SetRace(s, "2024060105030411", c.runners);
        AppendDailySpeedCsv(s, held);
        test::FlushDayFiles(s);
        EXPECT_EQ(Slurp(dir / "SOKUDO/HR20240601.csv"), c.line) << c.what;
        EXPECT_TRUE(s.DayFiles.Holds(dir / "SOKUDO/HR20240601.csv")) << c.what;
    }
}

TEST(DailySpeedCsv, AFileStartsOncePerRunAndADateMetAgainKeepsItsLines) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    test::Spit(dir / "SOKUDO/HR20240601.csv", "left from an earlier run\r\n");

    auto held = SetRace(s, "2024060105030401", {{50.0f, " 1"}});
    AppendDailySpeedCsv(s, held);
    test::FlushDayFiles(s);
    // The first line is already on disk here, so this append has to continue a flushed file.
    held = SetRace(s, "2024060105030402", {{51.0f, " 1"}});
    AppendDailySpeedCsv(s, held);
    test::FlushDayFiles(s);
    held = SetRace(s, "2024060206030401", {{52.0f, " 1"}});
    AppendDailySpeedCsv(s, held);
    test::FlushDayFiles(s);
    EXPECT_TRUE(s.DayFiles.Holds(dir / "SOKUDO/HR20240602.csv"));
    // A race with no runners writes nothing, not even its RaceId.
    held = SetRace(s, "2024060105030403", {});
    AppendDailySpeedCsv(s, held);
    test::FlushDayFiles(s);
    // Back to the first date after another date's file was opened: the line belongs below the two
    // earlier ones.
    held = SetRace(s, "2024060105030404", {{53.0f, " 1"}});
    AppendDailySpeedCsv(s, held);
    test::FlushDayFiles(s);

    EXPECT_EQ(Slurp(dir / "SOKUDO/HR20240601.csv"),
              "2024060105030401,50000,01\r\n2024060105030402,51000,01\r\n2024060105030404,53000,01\r\n");
    EXPECT_EQ(Slurp(dir / "SOKUDO/HR20240602.csv"), "2024060206030401,52000,01\r\n");

    // A new run starts the file again.
    RunState next{AppFolder(dir.folder())};
    held = SetRace(next, "2024060105030405", {{54.0f, " 1"}});
    AppendDailySpeedCsv(next, held);
    test::FlushDayFiles(next);
    EXPECT_EQ(Slurp(dir / "SOKUDO/HR20240601.csv"), "2024060105030405,54000,01\r\n");
}

TEST(DailySpeedCsv, AnAbandonedRaceWritesNothing) {
    const struct {
        const char* what;
        std::string raceId;
        std::vector<std::pair<float, std::string>> runners;
    } cases[] = {
        {"RaceId not digits", "2024060../030411", {{50.0f, " 1"}}},
        {"rank not a number", "2024060105030411", {{50.0f, " 1"}, {51.0f, "  "}}},
        {"horse number above 18", "2024060105030411", std::vector<std::pair<float, std::string>>(19, {50.0f, " 1"})},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        auto held = SetRace(s, c.raceId, c.runners);
        EXPECT_ANY_THROW(AppendDailySpeedCsv(s, held)) << c.what;
        // Flushed after the throw so that a line gathered in part would reach the disk and be
        // seen. In the rank case the first horse is good and only the second fails.
        test::FlushDayFiles(s);
        EXPECT_FALSE(std::filesystem::exists(dir / "SOKUDO")) << c.what;
    }
}

}  // namespace
}  // namespace gf
