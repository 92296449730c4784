/*
 * Matches a race's tickets against the winning combinations of a payout record and checks what
 * comes of each match. A race is filled into a RunState, and the payout record is then built from
 * chosen entries of its ticket lists, so a test knows which ticket must match. WriteLineupHitLines
 * writes an AT line for a bought match and leaves the hit records and day counters in the same
 * RunState. Tickets are counted from 1. The last test runs the matching alone, through
 * ForEachTicketMatch and a callback.
 */
#include "lineup/HitCheck.h"

#include "common/ItemText.h"
#include "lineup/Combinations.h"
#include "run/RunState.h"

#include "LineupTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;

// A race of `runners` runners, horse h predicted h-th, so every ticket lists its horses in
// ascending order and ticket k of each list is known from the scores alone.
RunState RaceWith(const test::TempDir& dir, int runners) {
    RunState s{AppFolder(dir.folder())};
    test::RaceSetup setup;
    setup.resultsFinal = 1;
    setup.runners = test::Runners(runners);
    test::FillRace(s, setup);
    return s;
}

// Splits the output into lines and each line into its items without quotes: AT, hit number, code,
// hit text, combination, payout. Indexes start at 0, so the hit text is [3].
std::vector<std::vector<std::string>> AtLines(const std::string& out) {
    std::vector<std::vector<std::string>> lines;
    for (std::string_view l : SplitLines(out)) lines.push_back(ReadItems(l));
    return lines;
}

// One winning combination and what must follow from it. The combination is a function of the
// ticket lists because the table is built before any race exists.
struct PositionCase {
    const char* name;
    std::string block;  // payout table
    // The winning combination, from the race's ticket lists.
    std::function<std::string(const TicketLists&)> combination;
    std::optional<std::string> hitText;  // item 4 of the AT line; nullopt: no AT line
    std::string code;                    // item 3
    HitKind record;
    std::string label;
    std::string position;                // T, the first part of the record's popularity
    BetGroup group;
    std::optional<std::size_t> line;     // the line whose HitCount and PayoutSum grow
};

std::string Swap(const std::string& pair) { return pair.substr(2, 2) + pair.substr(0, 2); }

TEST(HitCheck, HitPositionTable) {
    // An unbought match keeps a blank label: eleven spaces for the exacta in ticket order, ten for
    // its reverse and for the quinella.
    const std::string blank10(10, ' '), blank11(11, ' ');
    auto pairAsc = [](int k) { return [k](const TicketLists& t) { return t.PairTicketListAscending[k]; }; };
    auto trioAsc = [](int k) { return [k](const TicketLists& t) { return t.TrioTicketListAscending[k]; }; };
    // Positions follow from the ticket number. Pair tickets start the second line at 7 and the
    // outsider line at 13, so ticket 8 is the second of its line. Trio and trifecta tickets start
    // them at 8 and 15, so ticket 9 is also a second. Exacta ticket k takes positions 2k - 1 and
    // 2k: ticket 3 gives 5 forward and 6 reversed. Trifecta ticket k in order n takes 6 * (k - 1)
    // + n: ticket 9 in order 3 gives 48 + 3 = 51.
    const PositionCase cases[] = {
        {"quinella, main line", "QuinellaPayouts", pairAsc(2), "本線2点目 的中", "1", HitKind::Quinella, "本線2点目", "2",
         BetGroup::Quinella, 0},
        {"quinella, second line", "QuinellaPayouts", pairAsc(8), "準本線2点目 的中", "1", HitKind::Quinella,
         "準本2点目", "8", BetGroup::Quinella, 1},
        {"quinella, not bought", "QuinellaPayouts", pairAsc(25), std::nullopt, "", HitKind::Quinella, blank10, "25",
         BetGroup::Quinella, std::nullopt},
        {"wide, outsider line", "WidePayouts", pairAsc(13), "伏兵1点目 的中", "2", HitKind::Wide1, "伏兵1点目", "13",
         BetGroup::Wide, 2},
        {"exacta forward", "ExactaPayouts", [](const TicketLists& t) { return t.PairTicketList[3]; },
         "本線3正順 的中", "5", HitKind::Exacta, "本線3点目表", "5", BetGroup::ExactaFront, 0},
        {"exacta reverse", "ExactaPayouts", [&](const TicketLists& t) { return Swap(t.PairTicketList[3]); },
         "本線3逆順 的中", "5", HitKind::Exacta, "本線3点目裏", "6", BetGroup::ExactaBack, 0},
        {"exacta forward, not bought", "ExactaPayouts", [](const TicketLists& t) { return t.PairTicketList[20]; },
         std::nullopt, "", HitKind::Exacta, blank11, "39", BetGroup::ExactaFront, std::nullopt},
        {"exacta reverse, not bought", "ExactaPayouts", [&](const TicketLists& t) { return Swap(t.PairTicketList[20]); },
         std::nullopt, "", HitKind::Exacta, blank10, "40", BetGroup::ExactaBack, std::nullopt},
        {"trio, outsider line", "TrioPayouts", trioAsc(15), "伏兵1点目 的中", "6", HitKind::Trio, "伏兵1点目", "15",
         BetGroup::Trio, 2},
        {"trifecta ticket 9 BAC", "TrifectaPayouts",
         [](const TicketLists& t) { return TrifectaOrderTicket(t.TrioTicketList[9], 3); }, "準本線2第3順 的中", "7",
         HitKind::Trifecta, "準本2第3順目", "51", BetGroup::Trifecta, 1},
        {"trifecta ticket 2 CAB", "TrifectaPayouts",
         [](const TicketLists& t) { return TrifectaOrderTicket(t.TrioTicketList[2], 5); }, "本線2第5順的中 ", "7",
         HitKind::Trifecta, "本線2第5順目", "11", BetGroup::Trifecta, 0},
    };
    test::TempDir dir;
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each row, as the counters add up and would carry over. Eight runners
        // make 28 pairs and 56 trios, enough for tickets 20 and 25, which are listed but not
        // bought.
        RunState s = RaceWith(dir, 8);
        const bool trifecta = c.block == "TrifectaPayouts";
        const std::string payout = test::PayoutRecord(
            "2024060105030811", {{c.block + ".Combination[0]", c.combination(s.tickets)},
                                 {c.block + ".Payout[0]", "000001230"},
                                 {c.block + ".Popularity[0]", trifecta ? "0003" : "003"}});
        std::string out;
        WriteLineupHitLines(s, payout, out);

        const auto lines = AtLines(out);
        if (c.hitText) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], (std::vector<std::string>{"AT", "1", c.code, Sj(*c.hitText), lines[0][4], "1230"}));
        } else {
            EXPECT_TRUE(lines.empty());
        }
        // The record is filled for an unbought match too; its blank label is what tells it apart.
        const HitRecord& r = s.day.Hit(c.record);
        EXPECT_EQ(r.Label, Sj(c.label));
        EXPECT_EQ(r.Payout, "1230");
        // The ticket position comes first, then the popularity without its leading zeros, as in
        // "51 3".
        EXPECT_EQ(r.Popularity, c.position + " 3");
        EXPECT_FALSE(r.Combination.empty());

        // ResultCount grows with a match, bought or not. HitCount and PayoutSum grow just in the
        // ticket's line, and so stay at zero when it was not bought.
        CounterGroup expected;
        expected.ResultCount = 1;
        if (c.line) {
            expected.HitCount[*c.line] = 1;
            expected.PayoutSum[*c.line] = 1230;
        }
        const CounterGroup& got = s.day.DayCounters[c.group];
        EXPECT_EQ(got.HitCount, expected.HitCount);
        EXPECT_EQ(got.ResultCount, expected.ResultCount);
        EXPECT_EQ(got.PayoutSum, expected.PayoutSum);
        // Nothing else counted.
        for (std::size_t g = 0; g < BetGroupCount; ++g)
            if (static_cast<BetGroup>(g) != c.group) {
                // The two exacta directions are separate groups, so a forward hit must leave the
                // reverse group at zero as well.
                EXPECT_EQ(s.day.DayCounters[static_cast<BetGroup>(g)].ResultCount, 0) << g;
            }
    }
}

TEST(HitCheck, DeadHeatsKeepTheLastMatchAndCountEveryWideHit) {
    test::TempDir dir;
    RunState s = RaceWith(dir, 8);
    const TicketLists& t = s.tickets;
    // Two quinella combinations: ticket 3 bought, ticket 20 not. Five wide combinations on
    // bought tickets 5, 1, 2, 3, 4 (in payout order) and one on ticket 25.
    const std::string payout = test::PayoutRecord(
        "2024060105030811",
        {{"QuinellaPayouts.Combination[0]", t.PairTicketListAscending[20]}, {"QuinellaPayouts.Payout[0]", "000000900"},
         {"QuinellaPayouts.Popularity[0]", "009"},
         {"QuinellaPayouts.Combination[1]", t.PairTicketListAscending[3]}, {"QuinellaPayouts.Payout[1]", "000000400"},
         {"QuinellaPayouts.Popularity[1]", "002"},
         {"WidePayouts.Combination[0]", t.PairTicketListAscending[5]}, {"WidePayouts.Payout[0]", "000000150"},
         {"WidePayouts.Popularity[0]", "001"},
         {"WidePayouts.Combination[1]", t.PairTicketListAscending[1]}, {"WidePayouts.Payout[1]", "000000110"},
         {"WidePayouts.Popularity[1]", "002"},
         {"WidePayouts.Combination[2]", t.PairTicketListAscending[2]}, {"WidePayouts.Payout[2]", "000000120"},
         {"WidePayouts.Popularity[2]", "003"},
         {"WidePayouts.Combination[3]", t.PairTicketListAscending[3]}, {"WidePayouts.Payout[3]", "000000130"},
         {"WidePayouts.Popularity[3]", "004"},
         {"WidePayouts.Combination[4]", t.PairTicketListAscending[4]}, {"WidePayouts.Payout[4]", "000000140"},
         {"WidePayouts.Popularity[4]", "005"},
         {"WidePayouts.Combination[5]", t.PairTicketListAscending[25]}, {"WidePayouts.Payout[5]", "000000990"},
         {"WidePayouts.Popularity[5]", "006"}});
    std::string out;
    WriteLineupHitLines(s, payout, out);

    const auto lines = AtLines(out);
    // One line for the bought quinella and five for the bought wides; tickets 20 and 25 are
    // counted but write none.
    ASSERT_EQ(lines.size(), 6u);
    // Tickets are met in list order: the bought quinella on ticket 3 first (its AT line), then the
    // unbought one on ticket 20, which the record keeps.
    EXPECT_EQ(lines[0][1], "1");
    EXPECT_EQ(lines[0][3], Sj("本線3点目 的中"));
    const HitRecord& q = s.day.Hit(HitKind::Quinella);
    EXPECT_EQ(q.Label, std::string(10, ' '));
    EXPECT_EQ(q.Popularity, "20 9");
    EXPECT_EQ(s.day.DayCounters.Quinella.HitCount, (std::array<int64_t, 3>{1, 0, 0}));
    EXPECT_EQ(s.day.DayCounters.Quinella.ResultCount, 2);

    // Wide: numbered in pair-list order (tickets 1..5), codes 2, 3, 4, then 8 for the fourth and
    // fifth; the hit number runs on from the two quinella matches.
    const char* codes[] = {"2", "3", "4", "8", "8"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i + 1][1], std::to_string(i + 3));
        EXPECT_EQ(lines[i + 1][2], codes[i]);
        EXPECT_EQ(lines[i + 1][3], Sj("本線" + std::to_string(i + 1) + "点目 的中"));
    }
    // The three wide records take the first three matches, and later ones leave them as they are.
    // Ticket 1 stood in the second payout entry, with popularity 2, hence "1 2".
    EXPECT_EQ(s.day.Hit(HitKind::Wide1).Popularity, "1 2");
    EXPECT_EQ(s.day.Hit(HitKind::Wide2).Popularity, "2 3");
    EXPECT_EQ(s.day.Hit(HitKind::Wide3).Popularity, "3 4");
    EXPECT_EQ(s.day.DayCounters.Wide.HitCount, (std::array<int64_t, 3>{5, 0, 0}));
    EXPECT_EQ(s.day.DayCounters.Wide.ResultCount, 6);
    // 110 + 120 + 130 + 140 + 150 = 650; the 990 of ticket 25 is left out, as it was not bought.
    EXPECT_EQ(s.day.DayCounters.Wide.PayoutSum, (std::array<int64_t, 3>{650, 0, 0}));
}

// A blank entry is passed over, while 000000 ends the search, so the winning ticket behind it in
// entry 4 is not met.
TEST(HitCheck, TrifectaStopsAtAZeroEntryButNotAtABlankOne) {
    test::TempDir dir;
    RunState s = RaceWith(dir, 6);
    const TicketLists& t = s.tickets;
    const std::string payout = test::PayoutRecord(
        "2024060105030811",
        {// Entry 1 blank, entry 2 ticket 1 in order ACB, entry 3 zeros, entry 4 ticket 2 in order ABC.
         {"TrifectaPayouts.Combination[1]", TrifectaOrderTicket(t.TrioTicketList[1], 2)},
         {"TrifectaPayouts.Payout[1]", "000005000"}, {"TrifectaPayouts.Popularity[1]", "0007"},
         {"TrifectaPayouts.Combination[2]", "000000"}, {"TrifectaPayouts.Payout[2]", "000000000"},
         {"TrifectaPayouts.Popularity[2]", "0000"},
         {"TrifectaPayouts.Combination[3]", t.TrioTicketList[2]}, {"TrifectaPayouts.Payout[3]", "000006000"},
         {"TrifectaPayouts.Popularity[3]", "0008"}});
    std::string out;
    WriteLineupHitLines(s, payout, out);
    const auto lines = AtLines(out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][3], Sj("本線1第2順 的中"));
    EXPECT_EQ(s.day.DayCounters.Trifecta.ResultCount, 1);
    // Ticket 1 in order 2 has position 6 * 0 + 2 = 2, and 7 is the popularity of entry 2.
    EXPECT_EQ(s.day.Hit(HitKind::Trifecta).Popularity, "2 7");
}

// Five runners make 10 pairs and 10 trios, fewer than the 13 and 15 at which the outsider lines
// start.
TEST(HitCheck, FiveRunnersHaveNoOutsiderLine) {
    test::TempDir dir;
    RunState s = RaceWith(dir, 5);
    ASSERT_EQ(s.tickets.PairTicketCount, 10);
    ASSERT_EQ(s.tickets.TrioTicketCount, 10);
    const std::string payout = test::PayoutRecord(
        "2024060105030811",
        {{"QuinellaPayouts.Combination[0]", s.tickets.PairTicketListAscending[10]},
         {"QuinellaPayouts.Payout[0]", "000000700"}, {"QuinellaPayouts.Popularity[0]", "004"},
         {"TrioPayouts.Combination[0]", s.tickets.TrioTicketListAscending[10]},
         {"TrioPayouts.Payout[0]", "000001700"}, {"TrioPayouts.Popularity[0]", "006"}});
    std::string out;
    WriteLineupHitLines(s, payout, out);
    const auto lines = AtLines(out);
    ASSERT_EQ(lines.size(), 2u);
    // Ticket 10 is number 10 - 6 = 4 of the second line among the pairs, but number 10 - 7 = 3
    // among the trios.
    EXPECT_EQ(lines[0][3], Sj("準本線4点目 的中"));
    EXPECT_EQ(lines[1][3], Sj("準本線3点目 的中"));
    EXPECT_EQ(s.day.DayCounters.Trio.HitCount, (std::array<int64_t, 3>{0, 1, 0}));
}

// The wide entry has a combination and a popularity, but its payout stays blank. The quinella pass
// comes before the wide pass, so its hit is complete by then.
TEST(HitCheck, AMatchedEntryWithoutAPayoutFailsAfterTheEarlierHits) {
    test::TempDir dir;
    RunState s = RaceWith(dir, 6);
    const std::string payout = test::PayoutRecord(
        "2024060105030811",
        {{"QuinellaPayouts.Combination[0]", s.tickets.PairTicketListAscending[1]},
         {"QuinellaPayouts.Payout[0]", "000000700"}, {"QuinellaPayouts.Popularity[0]", "004"},
         {"WidePayouts.Combination[0]", s.tickets.PairTicketListAscending[2]}, {"WidePayouts.Popularity[0]", "001"}});
    std::string out;
    EXPECT_THROW(WriteLineupHitLines(s, payout, out), std::invalid_argument);
    // Nothing is taken back on failure: a caller that catches the exception still holds the
    // quinella line and its count.
    EXPECT_EQ(AtLines(out).size(), 1u);
    EXPECT_EQ(s.day.DayCounters.Quinella.HitCount[0], 1);
    // The failure comes before the wide match is counted or its record filled.
    EXPECT_EQ(s.day.DayCounters.Wide.ResultCount, 0);
    EXPECT_EQ(s.day.Hit(HitKind::Wide1).Label, std::string(10, ' '));
}

TEST(HitCheck, ARaceWithoutPayoutsLeavesEveryRecordReset) {
    test::TempDir dir;
    RunState s = RaceWith(dir, 6);
    const std::string payout = test::PayoutRecord("2024060105030811", {});
    // Stale values in one record, to show that the call resets the records even when nothing
    // matches.
    s.day.Hit(HitKind::Trio) = {"x", "y", "z", std::nullopt};
    std::string out;
    WriteLineupHitLines(s, payout, out);
    EXPECT_EQ(out, "");
    for (const HitRecord& r : s.day.HitRecords) {
        EXPECT_EQ(r.Label, std::string(10, ' '));
        EXPECT_EQ(r.Combination, "");
        EXPECT_EQ(r.Payout, "");
        // Popularity is optional; after the reset it holds an empty text and is not nullopt.
        EXPECT_EQ(r.Popularity, std::optional<std::string>(""));
    }
}

// The engine alone, as the short summary uses it: every match in order, bought or not.
TEST(HitCheck, EngineReportsEveryMatchInPassOrder) {
    test::TempDir dir;
    RunState s = RaceWith(dir, 8);
    const TicketLists& t = s.tickets;
    // The trio stands first here, but matches are reported by kind: quinella, wide, then trio.
    const std::string payout = test::PayoutRecord(
        "2024060105030811",
        {{"TrioPayouts.Combination[0]", t.TrioTicketListAscending[30]}, {"TrioPayouts.Payout[0]", "000000100"},
         {"TrioPayouts.Popularity[0]", "001"},
         {"QuinellaPayouts.Combination[0]", t.PairTicketListAscending[25]}, {"QuinellaPayouts.Payout[0]", "000000100"},
         {"QuinellaPayouts.Popularity[0]", "001"},
         {"WidePayouts.Combination[0]", t.PairTicketListAscending[4]}, {"WidePayouts.Payout[0]", "000000100"},
         {"WidePayouts.Popularity[0]", "001"}});
    std::vector<std::string> seen;
    // HitLine is called for a bought ticket alone, and a dash stands for the rest. The code in the
    // line is the caller's to give, here X.
    ForEachTicketMatch(t, payout, [&](const TicketMatch& m) {
        seen.push_back(std::to_string(m.hitNumber) + ":" + std::to_string(m.ticket) + ":" +
                       (m.Bought() ? HitLine(m, "X") : std::string("-")));
    });
    ASSERT_EQ(seen.size(), 3u);
    // An unbought match also takes a hit number, which is why the wide match below is number 2.
    EXPECT_EQ(seen[0], "1:25:-");
    EXPECT_EQ(seen[1], "2:4:" + Sj("\"AT\",\"2\",\"X\",\"本線4点目 的中\",\"") + FormatPairCombo(t.PairTicketListAscending[4]) +
                           "\",\"100\"\r\n");
    EXPECT_EQ(seen[2], "3:30:-");
}

}  // namespace
}  // namespace gf
