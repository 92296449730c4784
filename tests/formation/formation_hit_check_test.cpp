/*
 * Runs CheckLineupPcHits over made-up races and checks which ticket columns of the day it marks as
 * hit, with what text, payout and totals. Each test fills a FormationRaceSetup with a predicted
 * order and finishing codes, adds payout entries, lets FormationState turn it into a RunState and
 * the race in hand, and then reads s.day. The finishing codes and the payout record are set
 * separately, so the two have to agree for an ordinary hit. Earlier totals or texts must be put
 * into s.day between FormationState and the check.
 */
#include "formation/FormationPlans.h"

#include "support/TempDir.h"

#include "FormationRace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::FormationRaceSetup;
using test::FormationState;
using test::Two;

using C = PcColumn;

// Payout entries that follow the finishing codes: win on the "01" horse, place on "01".."03",
// and the first entry of quinella, exacta, trio and trifecta on the first three.
std::vector<std::pair<std::string, std::string>> PayoutsOf(const std::map<int, std::string>& finish) {
    // Zero means that no horse has the code, which cannot clash with a runner because horse
    // numbers start at 1. The map runs in ascending horse number and the first match is kept, so
    // with {2, "02"} and {3, "02"} second becomes 2 and horse 3 gets no payout entry here.
    int first = 0, second = 0, third = 0;
    for (const auto& [h, code] : finish) {
        if (code == "01" && !first) first = h;
        if (code == "02" && !second) second = h;
        if (code == "03" && !third) third = h;
    }
    std::vector<std::pair<std::string, std::string>> p;
    p.push_back({"WinPayouts.Combination[0]", Two(first)});
    p.push_back({"WinPayouts.Payout[0]", "000000250"});
    int place = 0;
    // All three entries are written even when a place is empty: with 1 first, 6 second and nobody
    // third, the third combination is "00". The last digit of the payout is the entry index,
    // giving 110, 111 and 112, so an expected amount tells which entry was read.
    for (int h : {first, second, third}) {
        p.push_back({"PlacePayouts.Combination[" + std::to_string(place) + "]", Two(h)});
        p.push_back({"PlacePayouts.Payout[" + std::to_string(place) + "]", "00000011" + std::to_string(place)});
        ++place;
    }
    // Quinella and trio combinations list the horses in ascending number, exacta and trifecta in
    // finishing order. For 5, 12, 3 the record gets "0512" for quinella and exacta, "030512" for
    // the trio and "051203" for the trifecta.
    const int lo = std::min(first, second), hi = std::max(first, second);
    p.push_back({"QuinellaPayouts.Combination[0]", Two(lo) + Two(hi)});
    p.push_back({"QuinellaPayouts.Payout[0]", "000001230"});
    p.push_back({"ExactaPayouts.Combination[0]", Two(first) + Two(second)});
    p.push_back({"ExactaPayouts.Payout[0]", "000002340"});
    std::vector<int> trio = {first, second, third};
    std::sort(trio.begin(), trio.end());
    p.push_back({"TrioPayouts.Combination[0]", Two(trio[0]) + Two(trio[1]) + Two(trio[2])});
    p.push_back({"TrioPayouts.Payout[0]", "000003450"});
    p.push_back({"TrifectaPayouts.Combination[0]", Two(first) + Two(second) + Two(third)});
    p.push_back({"TrifectaPayouts.Payout[0]", "000045600"});
    return p;
}

// One row of the hit table. The last two members have defaults, and since rows are filled by
// position, a row that needs another sd must also spell out registered.
struct HitCase {
    const char* name;
    std::vector<int> order;
    std::map<int, std::string> finish;
    // The complete set of columns expected to hit; a column left out is checked to be a miss.
    std::set<C> hits;
    const char* registered = "";
    // Differs from the "30" that FormationRaceSetup starts with, so rows without an sd of their
    // own run at 31.
    const char* sd = "31";
};

// Horses 1..n predicted in horse order (rank k is horse k).
std::vector<int> InOrder(int n) {
    std::vector<int> v;
    for (int h = 1; h <= n; ++h) v.push_back(h);
    return v;
}

TEST(FormationHitCheck, PlansHitByTheFinishingCodesOfThePredictedHorses) {
    // Some rows come in pairs with the same order and finish and only sd changed, such as the
    // second predicted 7th or the partner 9th, to pin the rank where the reach of a plan ends.
    // Finish maps may name a horse outside the order, such as 9 in a field of 8; it then fills a
    // place that no predicted horse holds.
    const HitCase cases[] = {
        {"1st and 2nd predicted finish 1-2, 3rd predicted 3rd",
         InOrder(8), {{1, "01"}, {2, "02"}, {3, "03"}},
         {C::Win1, C::Place1, C::Place2, C::QuinellaF, C::QuinellaB, C::ExactaF, C::TrioB, C::Trifecta12}},
        {"1st and 2nd predicted finish 2-1",
         InOrder(8), {{1, "02"}, {2, "01"}, {7, "03"}},
         {C::Win2, C::Place1, C::Place2, C::QuinellaF, C::QuinellaB, C::ExactaF, C::Trifecta12}},
        {"winner predicted 4th: the quinella formation reaches it, the exacta needs a winner in 1-3",
         InOrder(8), {{4, "01"}, {1, "02"}, {9, "03"}},
         {C::Place1, C::QuinellaF, C::QuinellaB}},
        {"second predicted 6th: the formations reaching rank 6, and trifecta 23 on keys 1st and 3rd",
         InOrder(10), {{2, "01"}, {6, "02"}, {3, "03"}},
         {C::Win2, C::Place2, C::QuinellaF, C::ExactaF, C::Trifecta23}},
        {"second predicted 7th at SD 30: the wide plans reach it",
         InOrder(10), {{2, "01"}, {7, "02"}, {3, "03"}},
         {C::Win2, C::Place2, C::QuinellaF, C::ExactaF, C::Trifecta23}, "", "30"},
        {"second predicted 7th at SD 31: only the trifecta partners reach it",
         InOrder(10), {{2, "01"}, {7, "02"}, {3, "03"}},
         {C::Win2, C::Place2, C::Trifecta23}},
        {"field of 6: the quinella's second leg reaches 6, the exacta's stops at 5",
         InOrder(6), {{1, "01"}, {6, "02"}},
         {C::Win1, C::Place1, C::QuinellaF}},
        {"dead heat: two 02 horses among the first three push c past the hit",
         InOrder(8), {{1, "01"}, {2, "02"}, {3, "02"}},
         {C::Win1, C::Place1, C::Place2, C::TrioB}},
        {"trifecta keys 1-3 with a partner 2nd",
         InOrder(8), {{1, "01"}, {3, "03"}, {5, "02"}},
         {C::Win1, C::Place1, C::QuinellaF, C::QuinellaB, C::ExactaF, C::TrioB, C::Trifecta13}},
        {"two partners share the place left: c = 4",
         InOrder(8), {{1, "01"}, {3, "03"}, {5, "02"}, {6, "02"}},
         {C::Win1, C::Place1, C::QuinellaB, C::TrioB}},
        {"trifecta keys 2-3 in either order, partner 1st",
         InOrder(9), {{3, "02"}, {2, "03"}, {9, "01"}},
         {C::Place2, C::Trifecta23}, "", "30"},
        {"partner 9th at SD 31 is outside the partners",
         InOrder(9), {{3, "02"}, {2, "03"}, {9, "01"}},
         {C::Place2}},
        {"no plan hits",
         InOrder(8), {{8, "01"}, {7, "02"}, {6, "03"}},
         {}},
        {"three runners: positions beyond the order count as **",
         {3, 1, 2}, {{3, "01"}, {1, "02"}, {2, "03"}},
         {C::Win1, C::Place1, C::Place2, C::QuinellaF, C::QuinellaB, C::ExactaF, C::TrioB, C::Trifecta12}},
        {"blank registered count with 16 runners takes the SD choice",
         InOrder(16), {{1, "01"}, {9, "02"}, {2, "03"}},
         {C::Win1, C::Place1, C::Place2, C::Trifecta12}, "  ", "30"},
    };
    test::TempDir dir;
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FormationRaceSetup setup;
        setup.order = c.order;
        setup.finish = c.finish;
        // An empty string makes PutRace write the runner count, "08" for eight horses. The two
        // blanks of the last row are not empty, so they reach RegisteredCount unchanged.
        setup.registered = c.registered;
        setup.sd = c.sd;
        // Payouts are filled for the rows with misses too, so a column stays empty because of the
        // finishing codes and not for want of a payout entry.
        setup.payouts = PayoutsOf(c.finish);
        // Each row gets a new state, so no count carries over and HitCount can be compared with
        // exactly 0 or 1.
        auto [s, held] = FormationState(dir, setup);
        CheckLineupPcHits(s, held);
        for (std::size_t i = 0; i < PcColumnCount; ++i) {
            // Relies on the enumerator values of PcColumn being the indexes into PcHitColumns.
            const auto column = static_cast<C>(i);
            const PcHitColumn& col = s.day.PcHitColumns[i];
            const bool hit = c.hits.contains(column);
            EXPECT_EQ(col.HitCount, hit ? 1 : 0) << "column " << i;
            EXPECT_EQ(col.HitCombo.empty(), !hit) << "column " << i;
            EXPECT_EQ(col.Payout.empty(), !hit) << "column " << i;
        }
    }
}

TEST(FormationHitCheck, HitTextsPayoutsAndTheDayTotals) {
    test::TempDir dir;
    FormationRaceSetup setup;
    // The order differs from the horse numbers, so mixing up rank and number would show: rank 1 is
    // horse 5, rank 2 is 12 and rank 3 is 3.
    setup.order = {5, 12, 3, 1, 2, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};
    setup.finish = {{5, "01"}, {12, "02"}, {3, "03"}};
    setup.sd = "30";
    setup.payouts = PayoutsOf(setup.finish);
    auto [s, held] = FormationState(dir, setup);
    // Totals of earlier races of the day, and texts of the last checked race.
    s.day.Pc(C::Win1).HitCount = 2;
    s.day.Pc(C::Win1).PayoutTotal = 700;
    s.day.Pc(C::QuinellaF).TicketTotal = 30;
    s.day.Pc(C::Trifecta23).HitCombo = "old";
    s.day.Pc(C::Trifecta23).Payout = "999";

    CheckLineupPcHits(s, held);
    auto& d = s.day;
    EXPECT_EQ(d.PcHitColumns[0].HitCombo, "05");  // the predicted-order text, not formatted
    EXPECT_EQ(d.PcHitColumns[0].Payout, "250");
    // Count and total add to the values set above: 2 + 1 = 3 hits and 700 + 250 = 950. The text
    // and the payout belong to this race alone.
    EXPECT_EQ(d.PcHitColumns[0].HitCount, 3);
    EXPECT_EQ(d.PcHitColumns[0].PayoutTotal, 950);
    EXPECT_EQ(d.PcHitColumns[1].HitCombo, "05");
    EXPECT_EQ(d.PcHitColumns[1].Payout, "110");
    EXPECT_EQ(d.PcHitColumns[2].HitCombo, "");  // the 2nd predicted did not win
    EXPECT_EQ(d.PcHitColumns[3].HitCombo, "12");
    EXPECT_EQ(d.PcHitColumns[3].Payout, "111");
    // Formation texts show a leading zero as a blank and put a separator between horses, so "0512"
    // reads " 5-12", while the win and place columns keep "05".
    EXPECT_EQ(d.Pc(C::QuinellaF).HitCombo, " 5-12");
    EXPECT_EQ(d.Pc(C::QuinellaF).Payout, "1230");
    EXPECT_EQ(d.Pc(C::ExactaF).HitCombo, test::Sj(" 5→12"));
    // The trio is shown in ascending number, whereas the trifecta below keeps the finishing order
    // 5, 12, 3 of the same horses.
    EXPECT_EQ(d.Pc(C::TrioB).HitCombo, " 3- 5-12");
    EXPECT_EQ(d.Pc(C::Trifecta12).HitCombo, test::Sj(" 5→12→ 3"));
    EXPECT_EQ(d.Pc(C::Trifecta12).Payout, "45600");
    EXPECT_EQ(d.Pc(C::Trifecta12).PayoutTotal, 45600);
    EXPECT_EQ(d.Pc(C::Trifecta23).HitCombo, "");  // cleared
    EXPECT_EQ(d.Pc(C::Trifecta23).Payout, "");
    // Field of 16 at SD 30: the wide plans.
    const std::array<int64_t, 7> tickets = {15, 15, 18, 20, 42, 36, 36};
    // TicketCount is the number for this race, TicketTotal the sum over the day: the quinella
    // formation had 30 and adds 15, which makes 45.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(d.PcHitColumns[4 + i].TicketCount, tickets[i]) << i;
    EXPECT_EQ(d.Pc(C::QuinellaF).TicketTotal, 45);
    EXPECT_EQ(d.Pc(C::Trifecta13).TicketTotal, 36);
    // Win and place columns buy no counted tickets.
    EXPECT_EQ(d.Pc(C::Win1).TicketTotal, 0);
}

TEST(FormationHitCheck, DeadHeatPlaysEveryEntryOfTheHorseAndTheFirstEntryOfAFormation) {
    test::TempDir dir;
    FormationRaceSetup setup;
    setup.order = InOrder(8);
    setup.finish = {{1, "01"}, {2, "01"}, {3, "03"}};
    // Horses 1 and 2 share the win: two win entries, two exacta combinations.
    setup.payouts = {{"WinPayouts.Combination[0]", "01"},        {"WinPayouts.Payout[0]", "000000180"},
                    {"WinPayouts.Combination[1]", "02"},        {"WinPayouts.Payout[1]", "000000240"},
                    {"QuinellaPayouts.Combination[0]", "0102"}, {"QuinellaPayouts.Payout[0]", "000000560"},
                    {"ExactaPayouts.Combination[0]", "0201"},   {"ExactaPayouts.Payout[0]", "000000610"},
                    {"ExactaPayouts.Combination[1]", "0102"},   {"ExactaPayouts.Payout[1]", "000000590"},
                    {"TrioPayouts.Combination[0]", "010203"},   {"TrioPayouts.Payout[0]", "000000900"}};
    auto [s, held] = FormationState(dir, setup);
    CheckLineupPcHits(s, held);
    // The two win columns have to find their entry by horse number, since 180 stands at index 0
    // and 240 at index 1.
    EXPECT_EQ(s.day.Pc(C::Win1).Payout, "180");
    EXPECT_EQ(s.day.Pc(C::Win2).Payout, "240");
    EXPECT_EQ(s.day.Pc(C::QuinellaB).HitCombo, " 1- 2");
    EXPECT_EQ(s.day.Pc(C::QuinellaB).PayoutTotal, 560);
    // Two winners among the first three: the exacta formation hits and books the first entry,
    // whichever combination its plan met.
    EXPECT_EQ(s.day.Pc(C::ExactaF).HitCombo, test::Sj(" 2→ 1"));
    EXPECT_EQ(s.day.Pc(C::ExactaF).Payout, "610");
    EXPECT_EQ(s.day.Pc(C::TrioB).Payout, "900");
    EXPECT_EQ(s.day.Pc(C::Trifecta12).HitCombo, "");  // keys "0101" leave no place
}

TEST(FormationHitCheck, AHitWithoutAPayoutFailsAndLeavesTheColumnsAsTheyWere) {
    test::TempDir dir;
    FormationRaceSetup setup;
    setup.order = InOrder(8);
    setup.finish = {{1, "01"}, {2, "02"}, {3, "03"}};
    setup.payouts = PayoutsOf(setup.finish);
    // The record is blanked in held after the state is built, so the finishing codes still make
    // the trio a hit and only its payout is gone.
    auto [s, held] = FormationState(dir, setup);
    // The trio is judged a hit, but its first entry is blank.
    PayoutRecordLayout().Set(held.payout, "TrioPayouts.Combination", "      ", 0);
    PayoutRecordLayout().Set(held.payout, "TrioPayouts.Payout", "         ", 0);
    // Values that the check would change if it wrote anything, because horse 1 wins and Win1 is a
    // hit in this race.
    s.day.Pc(C::Win1).HitCombo = "07";
    s.day.Pc(C::Win1).HitCount = 4;
    // A copy by value, taken after the values above are set; a reference would compare the columns
    // with themselves.
    const auto before = s.day.PcHitColumns;
    // Win, place and other formations hit here as well, with their payouts present, so the failure
    // of one column must keep the results of all the others from being booked.
    EXPECT_THROW(CheckLineupPcHits(s, held), std::invalid_argument);
    for (std::size_t i = 0; i < PcColumnCount; ++i) {
        EXPECT_EQ(s.day.PcHitColumns[i].HitCombo, before[i].HitCombo);
        EXPECT_EQ(s.day.PcHitColumns[i].HitCount, before[i].HitCount);
        EXPECT_EQ(s.day.PcHitColumns[i].PayoutTotal, before[i].PayoutTotal);
        EXPECT_EQ(s.day.PcHitColumns[i].TicketTotal, before[i].TicketTotal);
    }
}

}  // namespace
}  // namespace gf
