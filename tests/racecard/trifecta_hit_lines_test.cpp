/*
 * Checks the text that WriteRaceCardTrifectaHitLines appends to a card and the flag it returns, by
 * putting chosen tickets at chosen positions of a full trio list and pairing that list with a
 * payout record. One RunState serves all cases of a test, so the ticket list and its count are
 * replaced together before each call. Expected texts are written in UTF-8 and pass through Sj
 * before the comparison, which is exact down to the blanks.
 */
#include "racecard/RaceCard.h"

#include "common/ItemText.h"
#include "racecard/RaceCardFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;
using test::Two;

// Every trio of horses 1..n in ascending order, then each ticket of `at` put at its position:
// the entry holding the same three horses moves to where the ticket was.
std::vector<std::string> TrioList(int n, const std::map<int, std::string>& at) {
    // The empty entry 0 makes the list 1-based, so an index is a ticket's number. Seven runners
    // give 35 trios in 36 elements.
    std::vector<std::string> list(1, "");
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c) list.push_back(Two(a) + Two(b) + Two(c));
    // Sorting the three two-digit numbers makes "050103" and "010305" compare equal, whatever
    // order a ticket names its horses in.
    auto horses = [](const std::string& t) {
        std::vector<std::string> h = {t.substr(0, 2), t.substr(2, 2), t.substr(4, 2)};
        std::sort(h.begin(), h.end());
        return h;
    };
    // Moving the displaced entry keeps each trio in the list once. With seven runners and "050103"
    // for position 2, entry 7 (010305) receives 010204 before entry 2 is overwritten. A ticket
    // with horses above n, such as "121011", matches no entry and just replaces what stood there.
    for (const auto& [pos, ticket] : at) {
        const auto p = static_cast<std::size_t>(pos);
        for (std::size_t j = 1; j < list.size(); ++j)
            if (horses(list[j]) == horses(ticket)) list[j] = list[p];
        list[p] = ticket;
    }
    return list;
}

struct Case {
    const char* what;
    int runners;
    std::map<int, std::string> tickets;
    std::vector<std::pair<std::string, std::string>> trifecta;  // (combination, payout) from entry 1
    std::vector<std::string> lines;                             // third items, UTF-8
    // The expected return value, which does not follow from the lines: ticket 25 hits without a
    // line, and a race without a hit still gets its result line.
    bool hit;
};

// The order number tells how the result permutes the ticket ABC: 1 ABC, 2 ACB, 3 BAC, 4 BCA, 5
// CAB, 6 CBA. Ticket 05-01-03 with result 01-05-03 is BAC, hence order 3. Ticket 9 reads as number
// 2 of the second line and ticket 16 as number 2 of the outsider line, so each line spans seven
// tickets.
TEST(RaceCardTrifecta, HitLinesByLineOrderAndEntry) {
    const Case cases[] = {
        {"main line, order 3", 7, {{2, "050103"}}, {{"010503", "000000950"}}, {"本線2第3順的中 1- 5- 3 950円"}, true},
        {"second line, order 3", 7, {{9, "050103"}}, {{"010503", "000000950"}}, {"準本線2第3順 的中 1- 5- 3 950円"}, true},
        {"main line, order 1", 7, {{2, "050103"}}, {{"050103", "000000950"}}, {"本線2第1順的中 5- 1- 3 950円"}, true},
        {"outsider line, order 1: two blanks", 7, {{16, "050103"}}, {{"050103", "000000950"}},
         {"伏兵2第1順的中  5- 1- 3 950円"}, true},
        {"outsider line, order 2", 7, {{16, "050103"}}, {{"050301", "000000950"}}, {"伏兵2第2順的中 5- 3- 1 950円"}, true},
        {"outsider line, order 4", 7, {{16, "050103"}}, {{"010305", "000000950"}}, {"伏兵2第4順 的中 1- 3- 5 950円"}, true},
        {"outsider line, order 5", 7, {{16, "050103"}}, {{"030501", "000000950"}}, {"伏兵2第5順 的中 3- 5- 1 950円"}, true},
        {"outsider line, order 6", 7, {{21, "050103"}}, {{"030105", "000000950"}}, {"伏兵7第6順 的中 3- 1- 5 950円"}, true},
        {"dead heat: ticket by ticket, then entry by entry", 7, {{2, "070105"}, {3, "050103"}},
         {{"010503", "000000950"}, {"010507", "000001200"}},
         {"本線2第4順的中 1- 5- 7 1200円", "本線3第3順的中 1- 5- 3 950円"}, true},
        {"an entry after 000000 is ignored", 7, {{2, "050103"}, {3, "070105"}},
         {{"010503", "000000950"}, {"000000", "000000000"}, {"010507", "000001200"}}, {"本線2第3順的中 1- 5- 3 950円"},
         true},
        {"000000 first: nothing", 7, {{2, "050103"}}, {{"000000", "000000000"}, {"010503", "000000950"}}, {}, false},
        {"hit only by ticket 25: counted, not written", 7, {{25, "050103"}}, {{"010503", "000000950"}}, {}, true},
        {"no ticket hits: the result", 7, {}, {{"080102", "000003000"}}, {" 8- 1- 2 3000円"}, false},
        {"blank first entry: the result is empty", 7, {}, {{"      ", "         "}}, {" 円"}, false},
        {"horses of 10 and more", 7, {{1, "121011"}}, {{"101112", "000003450"}}, {"本線1第4順的中10-11-12 3450円"}, true},
        {"five runners", 5, {}, {{"050403", "000000780"}}, {"準本線3第6順 的中 5- 4- 3 780円"}, true},
        {"no runners: the result", 0, {}, {{"010203", "000000500"}}, {" 1- 2- 3 500円"}, false},
    };
    test::TempDir dir;
    RunState s = test::NewState(dir, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.tickets.TrioTicketList = TrioList(c.runners, c.tickets);
        // The count leaves out the empty entry 0, so a race without runners has count 0.
        s.tickets.TrioTicketCount = static_cast<int32_t>(s.tickets.TrioTicketList.size() - 1);
        const std::string payout = test::PayoutRecord(test::kRaceId, {{"TrifectaPayouts", c.trifecta}});
        // Text already on the card must survive, as the lines are appended.
        std::string card = "before\r\n";
        EXPECT_EQ(WriteRaceCardTrifectaHitLines(card, s, payout), c.hit);
        std::string expected = "before\r\n";
        for (const std::string& text : c.lines) expected += "\"CM\",\"1\",\"" + Sj(text) + "\"\r\n";
        EXPECT_EQ(card, expected);
    }
}

// Ticket 2 hits the first payout and its line is written; ticket 3 then hits the second, whose
// amount holds an X after valid digits. The exception must not take back the line already
// appended.
TEST(RaceCardTrifecta, APayoutThatIsNoNumberStopsAfterTheLinesBeforeIt) {
    test::TempDir dir;
    RunState s = test::NewState(dir, true);
    s.tickets.TrioTicketList = TrioList(7, {{2, "050103"}, {3, "070105"}});
    s.tickets.TrioTicketCount = 35;
    const std::string payout =
        test::PayoutRecord(test::kRaceId, {{"TrifectaPayouts", {{"010503", "000000950"}, {"010507", "00000X200"}}}});
    std::string card;
    EXPECT_THROW(WriteRaceCardTrifectaHitLines(card, s, payout), std::invalid_argument);
    EXPECT_EQ(card, Sj("\"CM\",\"1\",\"本線2第3順的中 1- 5- 3 950円\"\r\n"));
}

}  // namespace
}  // namespace gf
