/*
 * Checks the state that a run hands from race to race: which arrays keep old values, how large the
 * per-race lists are, what a new day clears, how the race writers are called and when a row lookup
 * throws. RunRace stands in for one race: it resets the per-race members to the runner count, then
 * fills them from horse 1. Runners and rows count from 1, so the per-race arrays have one entry
 * more than there are runners.
 */
#include "run/RunState.h"
#include "support/HeldRace.h"
#include "RaceLoopFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

// Fills the members of one race of `n` runners the way the race loop does.
void RunRace(RunState& s, int n, const std::string& tag) {
    s.race.RunnerCount = n;
    // Reset comes before the fill, since it sizes the per-race arrays to n + 1 entries and the
    // loop writes up to index n. `fixed` gets no reset, which lets values of a larger earlier race
    // stay.
    s.horses.Reset(n);
    s.tickets.Reset(n);
    for (int h = 1; h <= n; ++h) {
        s.horses.HorseName[h] = tag + std::to_string(h);
        s.horses.PredictedOrder[h] = tag + std::to_string(h);
        s.fixed.PredictedRank[h] = tag + std::to_string(h);
        s.fixed.HorseFinishOrder[h] = tag + std::to_string(h);
    }
}

TEST(RunState, FixedArraysKeepEarlierRacesAbovePerRaceArraysStartEmpty) {
    RunState s(AppFolder("/tmp/x"));
    RunRace(s, 5, "a");
    s.tickets.TrioLineSlots[7] = "010203";
    RunRace(s, 3, "b");

    // Three runners after five: slots 1 to 3 hold race "b", slots 4 and 5 still race "a".
    EXPECT_EQ(s.fixed.PredictedRank[3], "b3");
    EXPECT_EQ(s.fixed.PredictedRank[4], "a4");
    EXPECT_EQ(s.fixed.PredictedRank[5], "a5");
    EXPECT_EQ(s.fixed.HorseFinishOrder[5], "a5");
    // Indexes 0 to 18, whatever the runner count.
    EXPECT_EQ(s.fixed.PredictedRank.size(), 19u);

    EXPECT_EQ(s.horses.PredictedOrder.size(), 4u);
    EXPECT_EQ(s.horses.HorseName.size(), 4u);
    EXPECT_EQ(s.horses.ConfidenceLetters.size(), 4u);
    EXPECT_EQ(s.horses.RunnerScore.size(), 4u);
    EXPECT_EQ(s.horses.HorseName[3], "b3");
    // The trio slots of the race card are handed from race to race.
    EXPECT_EQ(s.tickets.TrioLineSlots[7], "010203");
}

TEST(RunState, TicketListsAreSizedForEveryOrderedCombination) {
    // Ordered combinations plus index 0: n(n-1) + 1 pairs and n(n-1)(n-2) + 1 trios. Four runners
    // give 12 + 1 and 24 + 1, eighteen give 306 + 1 and 4896 + 1; with too few runners index 0
    // alone is left.
    const struct {
        int runners;
        std::size_t pairs, trios;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 3, 1}, {4, 13, 25}, {18, 307, 4897}};
    for (const auto& c : cases) {
        TicketLists t;
        // A count left over from an earlier race, which Reset has to bring back to 0.
        t.PairTicketCount = 99;
        t.Reset(c.runners);
        EXPECT_EQ(t.PairTicketList.size(), c.pairs) << c.runners;
        EXPECT_EQ(t.PairScore.size(), c.pairs) << c.runners;
        EXPECT_EQ(t.TrioTicketListAscending.size(), c.trios) << c.runners;
        EXPECT_EQ(t.TrioAdjustmentSum.size(), c.trios) << c.runners;
        EXPECT_EQ(t.PairTicketCount, 0);
    }
}

TEST(RunState, NewDayResetsCountersAndTotalsOnly) {
    DayStatistics d;
    d.DayCounters[BetGroup::Trifecta].PayoutSum[2] = 12000;
    d.DayCounters.Races() = 5;
    d.Pc(PcColumn::Trifecta13).TicketTotal = 42;
    d.Pc(PcColumn::Trifecta13).TicketCount = 6;
    d.Pc(PcColumn::Win1).HitCount = 3;
    d.Pc(PcColumn::Win1).PayoutTotal = 450;
    d.Pc(PcColumn::Win1).HitCombo = "03";
    d.Pc(PcColumn::Win1).HitRate = 25.0;
    d.DayRates[2][1].Return = 63.3;

    d.ResetForNewDay();
    EXPECT_EQ(d.DayCounters.Trifecta.PayoutSum[2], 0);
    // Was 5 before the reset, set through Races().
    EXPECT_EQ(d.DayCounters.Quinella.ResultCount, 0);
    EXPECT_EQ(d.Pc(PcColumn::Trifecta13).TicketTotal, 0);
    EXPECT_EQ(d.Pc(PcColumn::Win1).HitCount, 0);
    EXPECT_EQ(d.Pc(PcColumn::Win1).PayoutTotal, 0);
    // Per-race values and rates are not totals: they stay.
    EXPECT_EQ(d.Pc(PcColumn::Trifecta13).TicketCount, 6);
    EXPECT_EQ(d.Pc(PcColumn::Win1).HitCombo, "03");
    EXPECT_EQ(d.Pc(PcColumn::Win1).HitRate, 25.0);
    EXPECT_EQ(d.DayRates[2][1].Return, 63.3);

    // Races is the Quinella group's ResultCount.
    d.DayCounters.Quinella.ResultCount = 7;
    EXPECT_EQ(d.DayCounters.Races(), 7);
    // Equal addresses: the index operator gives the named member itself, so a count written
    // through one is seen through the other.
    EXPECT_EQ(&d.DayCounters[BetGroup::ExactaBack], &d.DayCounters.ExactaBack);
}

TEST(RunState, WritersRunInTheirOrderAndAFailureAbandonsOnlyThatWriter) {
    RunState s(AppFolder("/tmp/x"));
    std::vector<std::string> calls;
    // The inner lambda copies `name`, because the parameter is gone when the writer runs, and
    // refers to `calls` so that all writers log into one list.
    auto writer = [&](const char* name) {
        return [&calls, name](RunState&, const RaceInHand&) { calls.push_back(name); };
    };
    RaceWriterSet w;
    w.WriteRaceCardFile = writer("card");
    // Logs before it throws, so the list proves the call and the failure is checked separately.
    w.WriteLineupFile = [&](RunState&, const RaceInHand&) {
        calls.push_back("lineup");
        throw std::runtime_error("disk full");
    };
    w.WriteLineupPcFile = writer("lineupPc");
    // WriteTwiFile unset: skipped.
    w.WriteWinPlaceCsvRank1 = writer("wp1");
    w.WriteWinPlaceCsvRank2 = writer("wp2");
    w.WriteWinBetCsv = writer("winBet");
    w.AppendRaceBlockMarkup = writer("block");
    w.WriteRacePredictionPage = writer("page");
    w.AppendPrintableRacePage = writer("printable");
    w.AppendDailySpeedCsv = writer("speed");

    const test::HeldRace race = test::HoldRace(s, test::RunnerRecord({{{"RaceId", "2024060105030811"}}}));
    const auto failures = CallRaceWriters(s, race, w);
    // Ten names: the unset writer is missing, and those after "lineup" still ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"card", "lineup", "lineupPc", "wp1", "wp2", "winBet", "block", "page",
                                               "printable", "speed"}));
    ASSERT_EQ(failures.size(), 1u);
    // The failure carries the member name of the writer, not the word logged here.
    EXPECT_EQ(failures[0].writer, "WriteLineupFile");
    EXPECT_EQ(failures[0].what, "disk full");
}

TEST(RunState, CurrentRowOutsideTheTableIsAnError) {
    RunState s(AppFolder("/tmp/x"));
    s.race.RaceKeyList = {"", "202406010501"};
    s.race.RaceHeaderTable.resize(2);
    s.race.CurrentRaceRow = 1;
    // Writes through the returned reference, which must be the table row itself and not a copy.
    s.CurrentHeaderRow()[HeaderSpread] = "12";
    EXPECT_EQ(s.race.RaceHeaderTable[1][HeaderSpread], "12");
    EXPECT_EQ(s.CurrentRaceKey(), "202406010501");
    // Index 0 exists in both lists and is refused all the same; 2 is one past the last row.
    for (int row : {0, 2}) {
        s.race.CurrentRaceRow = row;
        EXPECT_THROW(s.CurrentHeaderRow(), std::out_of_range) << row;
        EXPECT_THROW(s.CurrentRaceKey(), std::out_of_range) << row;
    }
}

}  // namespace
}  // namespace gf
