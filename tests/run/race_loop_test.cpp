/*
 * Runs RunRaceLoop over small races written to a temporary folder and checks what it leaves in
 * RunState, in the ticket files and on the host. WriteRace stores the runner records of a race,
 * StateFor builds a state with the given race rows, and the optional hook is called for a race
 * with runners once its members are filled. After the loop the state still holds the last race,
 * which is what most checks read. Per-horse and ticket lists count from 1. The last test calls the
 * text helpers directly.
 */
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "run/RaceLoop.h"
#include "run/RunFiles.h"
#include "run/RunState.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include "RaceLoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Slurp;
using test::Sj;

// Both ends are included, and the list must reach index to. A range from 1 to 0 is empty, which
// suits a race without tickets.
std::vector<std::string> Entries(const std::vector<std::string>& list, int from, int to) {
    return std::vector<std::string>(list.begin() + from, list.begin() + to + 1);
}

std::size_t LineCount(const std::string& content) { return SplitLines(content).size(); }

// Horses 1 and 3 tie at 60.5 behind horse 2 at 62.25, with horse 4 last at 58. The tie comes out
// with horse 3 ahead of horse 1.
TEST(RaceLoop, FillsTheMembersOfAFourRunnerRaceWithATie) {
    test::TempDir dir;
    test::WriteRace(dir, test::kRaceKey, test::FourRunners());
    RunState s = test::StateFor(dir, {test::kRaceKey});
    // Values of an earlier race in the fixed arrays: a blank field must not leave them standing.
    for (auto* a : {&s.fixed.PredictedRank, &s.fixed.HorseFinishOrder, &s.fixed.HorsePopularity, &s.fixed.FinishCode})
        a->fill("XX");
    RecordingHost host;
    int hookCalls = 0;
    const RaceLoopReport report = RunRaceLoop(s, host, [&](RunState& st, const RaceInHand& race) {
        ++hookCalls;
        // The row number is already set when the hook runs, so writers can look up their race by
        // it.
        EXPECT_EQ(st.race.CurrentRaceRow, 1);
        // The race in hand: its four runners in file order, its id from them, its header row.
        ASSERT_EQ(race.Runners.size(), 4u);
        EXPECT_EQ(RaceRunnerRecordLayout().Get(race.Runners.back(), "HorseName"), "ZERO" + std::string(32, ' '));
        EXPECT_EQ(race.Key().str(), test::kRaceKey);
        // Compares addresses: the race refers to the state's own header row, not to a copy.
        EXPECT_EQ(&race.HeaderRow(), &st.CurrentHeaderRow());
    });
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(report.races, 1u);
    EXPECT_EQ(report.problems.Of(RaceLoopReport::kFileFailure), 0u);
    EXPECT_EQ(report.problems.First(), "");

    const HorseMembers& m = s.horses;
    using V = std::vector<std::string>;
    EXPECT_EQ(s.race.RunnerCount, 4);
    EXPECT_EQ(Entries(m.PredictedOrder, 1, 4), (V{"02", "03", "01", "04"}));
    // Reads one entry past the four runners. The fifth still says XX because the loop writes only
    // the horses of the race.
    EXPECT_EQ(V(s.fixed.PredictedRank.begin() + 1, s.fixed.PredictedRank.begin() + 6),
              (V{" 3", " 1", " 2", " 4", "XX"}));
    // Horses 3 and 4 have no finish order; blanks must replace the XX here, and ** in the finish
    // codes below.
    EXPECT_EQ(V(s.fixed.HorseFinishOrder.begin() + 1, s.fixed.HorseFinishOrder.begin() + 6),
              (V{" 2", " 1", "  ", "  ", "XX"}));
    EXPECT_EQ(V(s.fixed.FinishCode.begin() + 1, s.fixed.FinishCode.begin() + 6), (V{"02", "01", "**", "**", "XX"}));
    EXPECT_EQ(V(s.fixed.HorsePopularity.begin() + 1, s.fixed.HorsePopularity.begin() + 6),
              (V{" 1", " 3", "  ", "  ", "XX"}));
    // A horse without a time gets blanks of fixed width, while its last 3F in the next check is an
    // empty string.
    EXPECT_EQ(Entries(m.HorseActualTime, 1, 4), (V{"1.34.5 ", "    ", "1.35.0 ", "    "}));
    EXPECT_EQ(Entries(m.HorseActualLast3F, 1, 4), (V{"34.5 ", "", "35.2 ", ""}));
    EXPECT_EQ(Entries(m.HorseEstimatedLast3F, 1, 4), (V{"36.00", "37.50", "0.", "11.25"}));
    EXPECT_EQ(Entries(m.HorseSex, 1, 4), (V{Sj("牡"), Sj("牝"), Sj("牡"), ""}));
    EXPECT_EQ(Entries(m.HorseAge, 1, 4), (V{"03", "04", "10", "  "}));
    EXPECT_EQ(m.HorseActualSpeed[1], 59.75f);
    // Compares the whole vector, so its size of five and the unused zero at entry 0 are checked
    // too.
    EXPECT_EQ(m.RunnerScore, (std::vector<float>{0.0f, 60.5f, 62.25f, 60.5f, 58.0f}));
    // The ascending copies are the sorted lists before turning and reordering.
    EXPECT_EQ(Entries(s.tickets.PairTicketListAscending, 1, 6), (V{"0203", "0102", "0103", "0204", "0304", "0104"}));
    // Turning puts the better horse first: 0102 becomes 0201 because horse 2 scores more. In 0103
    // the scores are equal, so the lower number stays in front. Sorting is by the sum of the
    // scores; 0203 and 0102 share 122.75.
    EXPECT_EQ(Entries(s.tickets.PairTicketList, 1, 6), (V{"0203", "0201", "0103", "0204", "0304", "0104"}));
    EXPECT_EQ(Entries(s.tickets.TrioTicketListAscending, 1, 4), (V{"010203", "020304", "010204", "010304"}));
    // The same rule over three horses: 010203 becomes 020103, horse 2 leading and the tied 1 and 3
    // in number order.
    EXPECT_EQ(Entries(s.tickets.TrioTicketList, 1, 4), (V{"020103", "020304", "020104", "010304"}));
    // SD of the scores 1.514 km/h = 25 m/min.
    EXPECT_EQ(s.race.RaceHeaderTable[1][HeaderSpread], "25");
    EXPECT_EQ(s.race.RaceSpread, 25.0f);
    EXPECT_EQ(host.PumpCount(), 1);
    EXPECT_EQ(host.Texts(kRaceStatusBox), (V{"20240601東京11R予想中"}));
}

// Pins the order the sort gives to equal scores: in the tied cases the two halves come out
// swapped, so 01 02 03 04 becomes 03 04 01 02. A stable sort would keep number order and fail
// here. The third case has no ties and shows pairs led by the better horse.
TEST(RaceLoop, RanksTiesByTheSortAndTurnsTiedPairsLowerNumberFirst) {
    const struct {
        std::vector<float> scores;
        std::vector<std::string> order;
        std::vector<std::string> turnedPairs;
    } cases[] = {
        {{60, 60}, {"02", "01"}, {"0102"}},
        {{60, 60, 60, 60}, {"03", "04", "01", "02"}, {"0203", "0204", "0304", "0102", "0103", "0104"}},
        {{59, 61, 60}, {"02", "03", "01"}, {"0203", "0201", "0301"}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::vector<test::RunnerFields> runners;
        for (std::size_t h = 1; h <= c.scores.size(); ++h)
            runners.push_back(test::ScoreOnly(static_cast<int>(h), c.scores[h - 1]));
        test::WriteRace(dir, test::kRaceKey, runners);
        RunState s = test::StateFor(dir, {test::kRaceKey});
        RecordingHost host;
        RunRaceLoop(s, host);
        const int n = static_cast<int>(c.scores.size());
        EXPECT_EQ(Entries(s.horses.PredictedOrder, 1, n), c.order) << n;
        EXPECT_EQ(Entries(s.tickets.PairTicketList, 1, s.tickets.PairTicketCount), c.turnedPairs) << n;
    }
}

// Horse h scores 2^(18-h): every pair and trio sum differs, so the sorted lists are the
// lexicographic order of the tickets.
TEST(RaceLoop, RaceSizesGiveTheirTicketCountsFilesAndLines) {
    // Pairs are n(n-1)/2 and trios n(n-1)(n-2)/6, so 18 runners give 153 and 816. The last five
    // numbers are lines in the CSV files, which stop at 7 quinellas, 3 wides and 10 trios. Exacta
    // and trifecta list every finishing order of those, hence 2 x 7 = 14 and 6 x 10 = 60.
    const struct {
        int runners;
        int pairs, trios;
        std::size_t quinella, wide, exacta, trio, trifecta;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},       {1, 0, 0, 0, 0, 0, 0, 0},     {2, 1, 0, 1, 1, 2, 0, 0},
        {3, 3, 1, 3, 3, 6, 1, 6},       {18, 153, 816, 7, 3, 14, 10, 60},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::vector<test::RunnerFields> runners;
        // Powers of two up to 131072 add without rounding in a float, so no two sums can meet by
        // accident.
        for (int h = 1; h <= c.runners; ++h) runners.push_back(test::ScoreOnly(h, std::ldexp(1.0f, 18 - h)));
        test::WriteRace(dir, test::kRaceKey, runners);
        RunState s = test::StateFor(dir, {test::kRaceKey});
        RecordingHost host;
        int hookCalls = 0;
        RunRaceLoop(s, host, [&](RunState&, const RaceInHand&) { ++hookCalls; });

        // Checks that the file exists before counting, since a race without runners must still
        // leave its files, only empty.
        const auto kaime = [&](const char* suffix) {
            const auto path = dir / ("KAIME/" + test::kRaceKey + suffix + ".dat");
            EXPECT_TRUE(std::filesystem::exists(path)) << suffix;
            return LineCount(Slurp(path));
        };
        // These names use a two-digit year and the venue's name, unlike the KAIME files, which use
        // the race key.
        const auto csv = [&](const char* folder) {
            const auto path = dir / (std::string(folder) + "/" + "240601東京11R.csv");
            EXPECT_TRUE(std::filesystem::exists(path)) << folder;
            return LineCount(Slurp(path));
        };
        const auto runnersCount = static_cast<std::size_t>(c.runners);
        SCOPED_TRACE(c.runners);
        // A race without runners gets its files but never reaches the hook.
        EXPECT_EQ(hookCalls, c.runners > 0 ? 1 : 0);
        EXPECT_EQ(s.tickets.PairTicketCount, c.pairs);
        EXPECT_EQ(s.tickets.TrioTicketCount, c.trios);
        // The score file holds single horses, pairs and trios together: 3 + 3 + 1 = 7 lines for
        // three runners.
        EXPECT_EQ(kaime(""), runnersCount + c.pairs + c.trios);
        EXPECT_EQ(kaime("SORT"), runnersCount);
        EXPECT_EQ(kaime("LUPSORT"), runnersCount);
        EXPECT_EQ(kaime("UMARENSORT"), static_cast<std::size_t>(c.pairs));
        EXPECT_EQ(kaime("UMATANSORT"), static_cast<std::size_t>(c.pairs));
        EXPECT_EQ(kaime("SANRENSORT"), static_cast<std::size_t>(c.trios));
        EXPECT_EQ(kaime("SANRENTANSORT"), static_cast<std::size_t>(c.trios));
        EXPECT_EQ(csv("UMAREN"), c.quinella);
        EXPECT_EQ(csv("WIDE"), c.wide);
        EXPECT_EQ(csv("UMATAN"), c.exacta);
        EXPECT_EQ(csv("SANRENPUKU"), c.trio);
        EXPECT_EQ(csv("SANRENTAN"), c.trifecta);
        // With one runner or none there is no spread to measure, and the header shows " 0".
        if (c.runners <= 1) {
            EXPECT_EQ(s.race.RaceHeaderTable[1][HeaderSpread], " 0");
        }
        if (c.runners == 18) {
            using V = std::vector<std::string>;
            const auto& pairs = s.tickets.PairTicketList;
            EXPECT_EQ(Entries(pairs, 1, 6), (V{"0102", "0103", "0104", "0105", "0106", "0107"}));     // 本線
            EXPECT_EQ(Entries(pairs, 7, 12), (V{"0108", "0109", "0110", "0111", "0112", "0113"}));    // 準本線
            EXPECT_EQ(Entries(pairs, 13, 18), (V{"0114", "0115", "0116", "0117", "0118", "0203"}));   // 伏兵
            const auto& trios = s.tickets.TrioTicketList;
            EXPECT_EQ(Entries(trios, 1, 7), (V{"010203", "010204", "010205", "010206", "010207", "010208", "010209"}));
            EXPECT_EQ(Entries(trios, 8, 14),
                      (V{"010210", "010211", "010212", "010213", "010214", "010215", "010216"}));
            EXPECT_EQ(Entries(trios, 15, 21),
                      (V{"010217", "010218", "010304", "010305", "010306", "010307", "010308"}));
            EXPECT_EQ(s.fixed.PredictedRank[18], "18");
        }
    }
}

TEST(RaceLoop, AppendsTwoRowsOfOneRaceToItsScoreFileAndKeepsFixedArraysAboveASmallerRace) {
    test::TempDir dir;
    const std::string second = "202406010512";
    test::WriteRace(dir, test::kRaceKey, test::FourRunners());
    test::WriteRace(dir, second, {test::ScoreOnly(1, 50.0f), test::ScoreOnly(2, 55.0f)});
    // A stale score file from an earlier run is emptied first.
    test::Spit(dir / ("KAIME/" + test::kRaceKey + ".dat"), "old\r\n");
    // The same race stands in rows 1 and 3, with a smaller race between them.
    RunState s = test::StateFor(dir, {test::kRaceKey, second, test::kRaceKey});
    RecordingHost host;
    RunRaceLoop(s, host);
    EXPECT_EQ(s.race.RunnerCount, 4);  // the last row is the four-runner race again
    // Both rows of the one race appended to its score file.
    const std::string scores = Slurp(dir / ("KAIME/" + test::kRaceKey + ".dat"));
    // Each row adds 4 horses, 6 pairs and 4 trios. Getting 28 lines shows that the file is emptied
    // once for the run and not again at row 3, which would leave 14.
    EXPECT_EQ(LineCount(scores), 2u * (4 + 6 + 4));
    EXPECT_EQ(scores.find("old"), std::string::npos);

    // Now the two-runner race comes last. Fixed arrays keep the entries of horses 3 and 4 from the
    // race before, so a reader has to stop at RunnerCount, whereas the per-horse vectors are sized
    // anew: 3 is two horses and the unused entry 0.
    RunState t = test::StateFor(dir, {test::kRaceKey, second});
    RunRaceLoop(t, host);
    EXPECT_EQ(t.fixed.PredictedRank[1], " 2");
    EXPECT_EQ(t.fixed.PredictedRank[2], " 1");
    EXPECT_EQ(t.fixed.PredictedRank[3], " 2");  // horse 3 of the four-runner race
    EXPECT_EQ(t.fixed.HorseFinishOrder[1], "  ");
    EXPECT_EQ(t.fixed.PredictedRank[4], " 4");
    EXPECT_EQ(t.horses.HorseName.size(), 3u);
    // 2.5 x 1000 / 60 is 41.67 and shows as 41: the fraction is cut, not rounded.
    EXPECT_EQ(t.race.RaceHeaderTable[2][HeaderSpread], "41");  // SD 2.5 km/h
}

// The writers' counters as the hook sees them over a week of races in results mode.
TEST(RaceLoop, ResetsTheDayAtRaceOneAndWhereTheMeetingDayChanges) {
    test::TempDir dir;
    const std::vector<std::string> keys = {"202406010510", "202406010511", "202406010601", "202406010602",
                                           "202406020502", "202406020503"};
    std::string hr;
    for (const auto& k : keys) {
        // Year, month-day, venue and race number are set one by one because the 12-digit key has
        // no meeting or day to make a full RaceId from.
        test::RecordBuilder b(PayoutRecordLayout());
        b.Set({{"RaceYear", k.substr(0, 4)}, {"RaceMonthDay", k.substr(4, 4)}, {"VenueCode", k.substr(8, 2)},
               {"RaceNumber", k.substr(10, 2)}});
        hr += b.str();
        test::WriteRace(dir, k, {test::ScoreOnly(1, 60.0f)});
    }
    test::Spit(dir / "HRTHISWEEKN.dat", hr);
    // Replaces the runner file written for this race in the loop above.
    test::WriteRace(dir, keys[5], {});  // no runners: no writers
    RunState s = test::StateFor(dir, keys);
    s.race.ResultsFinal = 1;
    s.race.PayoutRecordOfRow = {0, 1, 2, 3, 4, 5, 6};
    // A count left from before; the first row has to clear it, or the hook would see 41.
    s.day.DayCounters.Quinella.HitCount[0] = 40;

    std::vector<long long> seen;
    std::vector<std::string> payoutRaces;
    RecordingHost host;
    const RaceLoopReport report = RunRaceLoop(s, host, [&](RunState& st, const RaceInHand& race) {
        payoutRaces.emplace_back(PayoutRecordLayout().Get(race.Payout, "RaceNumber"));
        // Counts up before the throw, so row 2 shows in the sequence although its writer fails.
        seen.push_back(++st.day.DayCounters.Quinella.HitCount[0]);
        if (st.race.CurrentRaceRow == 2) throw std::runtime_error("writer failed");
    });
    // Row 2 continues row 1; row 3 is race 01 and starts over. Row 5 starts over as well, though
    // it is race 02, because its date is new. Row 6 has no runners and adds nothing.
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 1, 2, 1}));
    EXPECT_EQ(payoutRaces, (std::vector<std::string>{"10", "11", "01", "02", "02"}));
    // The failure in row 2 is reported and the loop goes on: all six rows count, the one without
    // runners included.
    EXPECT_EQ(report.races, 6u);
    EXPECT_EQ(report.racesWithoutRunners, 1u);
    EXPECT_NE(report.problems.First().find("writer failed"), std::string::npos);
    // Messages are pumped and the status text is set for the race without runners too.
    EXPECT_EQ(host.PumpCount(), 6);
    EXPECT_EQ(host.LastText(kRaceStatusBox), "20240602東京03R予想中");
}

TEST(RaceLoopTexts, MemberTextsFromRunnerFields) {
    const struct {
        float v;
        const char* track;
        const char* text;
    } closing[] = {{60.0f, "17", "36.00"}, {60.0f, "51", "12.00"}, {60.0f, "49", "36.00"},
                   {0.0f, "17", "0."},     {57.6f, "00", "37.50"}, {600.0f, "17", "36.0"}};
    // 600 m at 60 km/h takes 36.00 s, and 57.6 km/h gives 37.50. Track 49 still uses this, while
    // 51 gives a third of it. Speed 0 yields "0." rather than a division by zero.
    for (const auto& c : closing) EXPECT_EQ(EstimatedLast3FText(c.v, c.track), c.text) << c.v << " " << c.track;

    EXPECT_EQ(ActualTimesOf("1345", "345").time, "1.34.5 ");
    EXPECT_EQ(ActualTimesOf("1345", "345").last3F, "34.5 ");
    // A time of zeros or blanks means there is no time, and then the last 3F is absent even though
    // its own field is filled.
    for (const char* none : {"0000", "    "}) {
        EXPECT_EQ(ActualTimesOf(none, "345").time, "    ");
        EXPECT_FALSE(ActualTimesOf(none, "345").last3F.has_value());
    }

    const struct {
        std::string field;
        const char* number;
        const char* code;
    } orders[] = {{"03", " 3", "03"}, {"01", " 1", "01"}, {"05", " 5", "05"}, {"06", " 6", "**"},
                  {"00", " 0", "**"}, {"12", "12", "**"}, {"  ", "  ", "**"}, {"--", "  ", "**"},
                  {"**", "  ", "**"}, {std::string(2, '\0'), "  ", "**"}};
    // A leading zero becomes a blank, and a field that is not a number becomes two blanks. Finish
    // codes keep 01 to 05; everything else turns into **.
    for (const auto& c : orders) {
        EXPECT_EQ(TwoPlaceNumber(c.field), c.number) << c.field;
        EXPECT_EQ(FinishCodeOf(c.field), c.code) << c.field;
    }

    const struct {
        std::optional<double> sd;
        const char* text;
        float spread;
    } spreads[] = {{0.4, " 6", 6.0f}, {7.4, "23", 123.0f}, {std::nullopt, " 0", 0.0f}, {0.0, " 0", 0.0f}};
    for (const auto& c : spreads) {
        // Starts at a value no case expects, so an untouched output would show, even without an
        // SD. The text holds only the last two digits: 7.4 km/h is 123 m/min, written as "23"
        // while the float keeps 123.
        float spread = -1.0f;
        EXPECT_EQ(SpreadText(c.sd, spread), c.text);
        EXPECT_EQ(spread, c.spread);
    }
}

}  // namespace
}  // namespace gf
