// The payout grid and the four bet grids of the race view, filled from records and files of a
// fixture race; readers of the per-race files.
#include "RaceViewFixture.h"

#include "raceview/RaceFiles.h"
#include "raceview/RaceView.h"
#include "raceview/ViewText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace gf {
namespace {

using test::HrRecord;
using test::TempDir;

const std::string kRaceId = "2024060105030811";
// The key is the first ten digits of the race id followed by its last two: 2024060105 and 11.
const std::string kKey = "202406010511";

// Columns 1..21 of a row joined by "|", trailing empty cells dropped.
std::string Row(const GridData& g, int r, int last = 21) {
    // Only trailing bars are dropped. Leading ones stay and show the position: "|||3-5|1230|5"
    // starts in column 4, the second entry.
    std::string out;
    for (int c = 1; c <= last; ++c) out += g.Text(r, c) + (c < last ? "|" : "");
    while (!out.empty() && out.back() == '|') out.pop_back();
    return out;
}

struct PayoutCase {
    const char* name;
    std::map<std::string, std::string> fields;
    int row;
    std::string expected;
};

// Entry k, counted from 0, owns columns 3k+1 to 3k+3 for combination, payout and popularity, and
// does not move up when earlier entries are empty. Whether an entry shows depends on the row: a
// win entry with combination 00 is hidden despite its payout of 990, a place entry with a blank
// payout shows 0, and a quinella entry with a zero payout is hidden despite its combination.
TEST(PayoutGrid, EntriesKeepTheirPlacesAndShowByTheirRowsTest) {
    const PayoutCase cases[] = {
        {"win dead heat",
         {{"WinPayouts.Combination[0]", "07"}, {"WinPayouts.Payout[0]", "000000350"}, {"WinPayouts.Popularity[0]", "02"},
          {"WinPayouts.Combination[1]", "03"}, {"WinPayouts.Payout[1]", "000000420"}, {"WinPayouts.Popularity[1]", "03"},
          {"WinPayouts.Combination[2]", "00"}, {"WinPayouts.Payout[2]", "000000990"}},
         1, "07|350|2|03|420|3"},
        {"place: blank payout shows 0, entries 3 to 5 blank or 00",
         {{"PlacePayouts.Combination[0]", "07"}, {"PlacePayouts.Payout[0]", "000000150"},
          {"PlacePayouts.Popularity[0]", "01"}, {"PlacePayouts.Combination[1]", "03"},
          {"PlacePayouts.Combination[2]", "00"}, {"PlacePayouts.Payout[2]", "000000110"}},
         2, "07|150|1|03|0|0"},
        {"bracket quinella", {{"BracketQuinellaPayouts.Combination[1]", "35"}, {"BracketQuinellaPayouts.Payout[1]", "000001230"},
                              {"BracketQuinellaPayouts.Popularity[1]", "05"}},
         3, "|||3-5|1230|5"},
        {"quinella with a zero payout beside a combination",
         {{"QuinellaPayouts.Combination[0]", "0311"}, {"QuinellaPayouts.Payout[0]", "000000000"},
          {"QuinellaPayouts.Combination[2]", "0311"}, {"QuinellaPayouts.Payout[2]", "000002450"},
          {"QuinellaPayouts.Popularity[2]", "012"}},
         4, "||||||03-11|2450|12"},
        {"wide entry 7", {{"WidePayouts.Combination[6]", "0711"}, {"WidePayouts.Payout[6]", "000000880"},
                          {"WidePayouts.Popularity[6]", "  9"}},
         5, "||||||||||||||||||07-11|880|9"},
        {"exacta entry 6", {{"ExactaPayouts.Combination[5]", "1103"}, {"ExactaPayouts.Payout[5]", "000012340"},
                            {"ExactaPayouts.Popularity[5]", "040"}},
         6, "|||||||||||||||11→03|12340|40"},
        {"trio", {{"TrioPayouts.Combination[0]", "030711"}, {"TrioPayouts.Payout[0]", "000045600"},
                  {"TrioPayouts.Popularity[0]", "123"}},
         7, "03-07-11|45600|123"},
        {"trifecta entry 6, unused entries 000000",
         {{"TrifectaPayouts.Combination[0]", "000000"}, {"TrifectaPayouts.Combination[5]", "070311"},
          {"TrifectaPayouts.Payout[5]", "001234560"}, {"TrifectaPayouts.Popularity[5]", "1234"}},
         8, "|||||||||||||||07→03→11|1234560|1234"},
    };
    // The cells are filled with "old" first, so that a cell the call cleared can be told from one
    // it never touched.
    for (const PayoutCase& c : cases) {
        GridData g;
        g.Resize(10, 22);
        for (int r = 1; r <= 8; ++r)
            for (int col = 1; col <= 21; ++col) g.SetText(r, col, "old");
        ShowPayoutGrid(g, HrRecord(kRaceId, c.fields));
        // Every entry cell is rewritten; cells past a row's entries are left to the caller.
        constexpr int kEntries[] = {0, 3, 5, 3, 3, 7, 6, 3, 6};
        // Only the columns the row's entries own are compared, for example 9 for the three win
        // entries; the cells beyond still read "old".
        EXPECT_EQ(Row(g, c.row, 3 * kEntries[c.row]), c.expected) << c.name;
        // The record has no entries for the other bet types, so their cells must have been
        // emptied.
        for (int r = 1; r <= 8; ++r) {
            if (r != c.row) {
                EXPECT_EQ(Row(g, r, 3 * kEntries[r]), "") << c.name << " row " << r;
            }
            // Column 21 belongs to a seventh entry, which only the wide row has.
            if (kEntries[r] < 7) {
                EXPECT_EQ(g.Text(r, 21), "old") << c.name << " row " << r;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bet grids.

struct BetRace {
    // The per-race files of one race together with the view they are shown in. The view outlives a
    // single Show, so a test can plant leftovers in it or call Show twice and see what is cleared.
    TempDir dir;
    RaceKey key = *RaceKey::From(kKey);
    RaceViewState view;
    ProblemReport problems;

    // Tickets are written in lexicographic order, so a ticket's row follows from its rank. The
    // UMATAN file turns each pair round ("0102" becomes "0201"), which makes its straight order
    // differ from the UMAREN one. No odds files are written; a test that needs them adds them
    // before Show.
    explicit BetRace(int runners) {
        test::WriteBets(dir, kKey, "UMARENSORT", test::AllPairs(runners));
        std::vector<std::string> reversed;
        for (const std::string& t : test::AllPairs(runners)) reversed.push_back(t.substr(2) + t.substr(0, 2));
        test::WriteBets(dir, kKey, "UMATANSORT", reversed);
        test::WriteBets(dir, kKey, "SANRENSORT", test::AllTrios(runners));
        test::WriteBets(dir, kKey, "SANRENTANSORT", test::AllTrios(runners));
    }
    void Show(const std::string& payout) {
        ShowBetGridsWithOdds(view, AppFolder(dir.folder()), key, payout, problems);
    }
    // Compares the whole text of column 1 below the heading row. A hit can put a prefix before the
    // ticket, so such a row is found only by its marked text; -1 means no row matches.
    int RowOf(const GridData& g, const std::string& text) const {
        for (int r = 1; r < g.Rows; ++r)
            if (g.Text(r, 1) == text) return r;
        return -1;
    }
};

// Sixteen runners give 120 pairs and 560 trios. Rows 150 and 800 lie beyond those, so only
// clearing the rest of the grid removes the planted text and colour.
TEST(BetGrids, SixteenRunnersFillTheirRowsAndClearTheRestWithLabelsAndFooters) {
    BetRace race(16);
    // Leftovers of a larger race below the tickets.
    race.view.UMARENGrid1.SetText(150, 1, "old");
    race.view.SANTANGrid4.SetText(800, 7, "old");
    race.view.SANTANGrid4.SetBack(800, 7, kViewGreen);
    race.Show("");
    const GridData& u = race.view.UMARENGrid1;
    EXPECT_EQ(u.Text(0, 0), "馬連");
    EXPECT_EQ(u.Text(0, 2), "実オッズ");
    EXPECT_EQ(u.ColWidth(0), 1200);
    EXPECT_EQ(u.Text(120, 1), "15-16");
    EXPECT_EQ(u.Text(121, 1), "");
    EXPECT_EQ(u.Text(150, 1), "");
    EXPECT_EQ(u.Back(150, 1), kViewWhite);
    // On the pair grid the second line starts at row 7 and the outsider line's sixth ticket is row
    // 18, six tickets to a line. The trio grids use seven, so there row 21 is the outsider line's
    // seventh.
    EXPECT_EQ(u.Text(1, 0), "本線　1 点目");
    EXPECT_EQ(u.Text(7, 0), "準本線 1 点目");
    EXPECT_EQ(u.Text(18, 0), "伏兵　6 点目");
    EXPECT_EQ(u.Text(21, 0), "るには本線の");
    EXPECT_EQ(u.Text(22, 0), "みです。");
    // Fifteen pairs start with 01, so row 16 is 02-03 and row 22 is 02-09.
    EXPECT_EQ(u.Text(22, 1), "02-09");  // the footer overwrites column 0 only

    const GridData& t = race.view.SANTANGrid4;
    EXPECT_EQ(t.Text(0, 7), "第6順Odds");
    EXPECT_EQ(t.ColWidth(1), 1500);
    EXPECT_EQ(t.Text(560, 1), "14→15→16");
    EXPECT_EQ(t.Text(561, 1), "");
    EXPECT_EQ(t.Text(800, 7), "");
    EXPECT_EQ(t.Back(800, 7), kViewWhite);
    EXPECT_EQ(t.Text(21, 0), "伏兵　7 点目");
    EXPECT_EQ(t.Text(24, 0), "るのは本線の");
    EXPECT_EQ(race.view.SANRENGrid3.Text(560, 1), "14-15-16");
    EXPECT_EQ(race.view.UMATANGrid2.Text(1, 1), "02→01");
    // No odds files: every odds cell reads 0.
    EXPECT_EQ(t.Text(1, 2), "0");
    EXPECT_EQ(race.view.UMATANGrid2.Text(1, 3), "0");
    // Missing odds files count as odds of 0, not as a problem.
    EXPECT_FALSE(race.problems.Any());
}

// Labels and footers do not depend on the number of tickets: five runners give ten pairs and ten
// trios, yet the text in column 0 goes on to row 25.
TEST(BetGrids, FiveRunnersKeepEveryLabelBesideEmptyCells) {
    BetRace race(5);
    race.Show("");
    EXPECT_EQ(race.view.UMARENGrid1.Text(10, 1), "04-05");
    EXPECT_EQ(race.view.UMARENGrid1.Text(11, 1), "");
    EXPECT_EQ(race.view.UMARENGrid1.Text(18, 0), "伏兵　6 点目");
    EXPECT_EQ(race.view.SANRENGrid3.Text(10, 1), "03-04-05");
    EXPECT_EQ(race.view.SANRENGrid3.Text(21, 0), "伏兵　7 点目");
    EXPECT_EQ(race.view.SANRENGrid3.Text(25, 0), "みです。");
}

// Each horse number takes a base of 19, so 0 to 18 fit: 361 cells for two horses and 6859 for
// three. Quinella 01-02 reads cell 19*1+2 = 21. Exacta ticket 02→01 reads cell 39 for its own
// order in column 2 and cell 21 for the reversed order in column 3.
TEST(BetGrids, OddsComeFromTheMatrixCellsOfEachOrder) {
    BetRace race(5);
    test::WriteOdds(race.dir, kKey, "UMARENODDS", 361, {{19 * 1 + 2, 12.3f}, {19 * 4 + 5, 4.0f}});
    test::WriteOdds(race.dir, kKey, "UMATANODDS", 361, {{19 * 2 + 1, 7.5f}, {19 * 1 + 2, 9.1f}});
    // Trifecta 01-02-03: ABC, ACB, BAC, BCA, CAB, CBA get 1..6.
    test::WriteOdds(race.dir, kKey, "SANRENTANODDS", 6859,
                    {{361 * 1 + 19 * 2 + 3, 1}, {361 * 1 + 19 * 3 + 2, 2}, {361 * 2 + 19 * 1 + 3, 3},
                     {361 * 2 + 19 * 3 + 1, 4}, {361 * 3 + 19 * 1 + 2, 5}, {361 * 3 + 19 * 2 + 1, 6}});
    // The trio file is missing: its odds read 0.
    race.Show("");
    EXPECT_EQ(race.view.UMARENGrid1.Text(1, 2), "12.3");
    EXPECT_EQ(race.view.UMARENGrid1.Text(10, 2), "4");
    EXPECT_EQ(race.view.UMARENGrid1.Text(2, 2), "0");
    EXPECT_EQ(Row(race.view.UMATANGrid2, 1, 3), "02→01|7.5|9.1");
    EXPECT_EQ(Row(race.view.SANTANGrid4, 1, 7), "01→02→03|1|2|3|4|5|6");
    EXPECT_EQ(race.view.SANRENGrid3.Text(1, 2), "0");
}

// With 19 as the second horse the index 19*1+19 = 38 would still lie inside the matrix, but on the
// cell of 02 and 00. The odds cell therefore stays empty, while the next ticket, 01-02, gets its
// normal 0.
TEST(BetGrids, AHorseNumberAboveEighteenShowsTheTicketWithoutOdds) {
    BetRace race(3);
    // Replaces the pair file written by the constructor; this works because Show reads the files
    // when it is called.
    test::WriteBets(race.dir, kKey, "UMARENSORT", {"0119", "0102"});
    race.Show(HrRecord(kRaceId, {{"QuinellaPayouts.Combination[0]", "0119"}, {"QuinellaPayouts.Payout[0]", "000000100"}}));
    EXPECT_EQ(Row(race.view.UMARENGrid1, 1, 2), "01-19");
    EXPECT_EQ(race.view.UMARENGrid1.Back(1, 1), kViewGreen);  // the hit test still runs on its text
    EXPECT_EQ(race.view.UMARENGrid1.Text(2, 2), "0");
}

TEST(BetGrids, HitsAreMarkedByTicketTypeAndOrder) {
    BetRace race(5);
    // Quinella 02-04; wide 02-04, 01-02, 01-04. Exacta: 04 beat 02, and a dead heat won both ways
    // by 01 and 03. Trifecta 02→01→03, the third order of ticket 01-02-03.
    race.Show(HrRecord(kRaceId, {{"QuinellaPayouts.Combination[0]", "0204"}, {"QuinellaPayouts.Payout[0]", "000001000"},
                                 {"WidePayouts.Combination[0]", "0204"}, {"WidePayouts.Combination[1]", "0102"},
                                 {"WidePayouts.Combination[2]", "0104"}, {"ExactaPayouts.Combination[0]", "0402"},
                                 {"ExactaPayouts.Combination[1]", "0301"}, {"ExactaPayouts.Combination[2]", "0103"},
                                 {"TrioPayouts.Combination[0]", "010203"},
                                 {"TrifectaPayouts.Combination[0]", "020103"}}));
    const GridData& u = race.view.UMARENGrid1;
    const int q = race.RowOf(u, "02-04"), w1 = race.RowOf(u, "01-02"), w2 = race.RowOf(u, "01-04");
    // 02-04 is both the quinella and a wide hit, and the quinella's green wins over yellow.
    EXPECT_EQ(u.Back(q, 1), kViewGreen);
    EXPECT_EQ(u.Back(q, 2), kViewGreen);
    EXPECT_EQ(u.Back(w1, 2), kViewYellow);
    EXPECT_EQ(u.Back(w2, 1), kViewYellow);
    EXPECT_EQ(u.Back(race.RowOf(u, "03-04"), 1), kViewWhite);

    // UMATAN tickets are the pairs turned round: 04→02 won straight, 03→01 ... ticket "0301" is 03→01.
    const GridData& e = race.view.UMATANGrid2;
    // The hit changes the ticket's text, so the row is looked up with the prefix for the straight
    // order. Column 2 holds the straight odds and is coloured; column 3 holds the reversed odds
    // and stays white.
    const int straight = race.RowOf(e, "　　正順　　04→02");
    ASSERT_GT(straight, 0);
    EXPECT_EQ(e.Back(straight, 1), kViewGreen);
    EXPECT_EQ(e.Back(straight, 2), kViewGreen);
    EXPECT_EQ(e.Back(straight, 3), kViewWhite);
    // Ticket 03→01 wins straight (entry 2), then reversed (entry 3): the reversed text and colour stay
    // in column 1, green stays in column 2.
    const int both = race.RowOf(e, "　　逆順　　03→01");
    ASSERT_GT(both, 0);
    EXPECT_EQ(e.Back(both, 1), kViewMagenta);
    EXPECT_EQ(e.Back(both, 2), kViewGreen);
    EXPECT_EQ(e.Back(both, 3), kViewMagenta);

    EXPECT_EQ(race.view.SANRENGrid3.Back(1, 1), kViewGreen);
    EXPECT_EQ(race.view.SANRENGrid3.Back(1, 2), kViewGreen);
    const GridData& t = race.view.SANTANGrid4;
    // Result 02→01→03 is BAC for ticket 01→02→03, the third order. The odds of order n stand in
    // column n+1, so column 4 is coloured along with the ticket itself.
    EXPECT_EQ(t.Text(1, 1), " 第3順01→02→03");
    EXPECT_EQ(t.Back(1, 1), kViewMagenta);
    EXPECT_EQ(t.Back(1, 4), kViewMagenta);
    EXPECT_EQ(t.Back(1, 2), kViewWhite);
    // A ticket that does not hit keeps its plain text.
    EXPECT_EQ(t.Text(2, 1), "01→02→04");
}

// The second record differs only in the race number, 12 instead of 11, and holds the same winning
// pair. Row 1 must turn white again, as the marks are reset on each call and a record counts only
// for its own race.
TEST(BetGrids, ARecordOfAnotherRaceMarksNothingAndTheNextCallClearsOldMarks) {
    BetRace race(5);
    race.Show(HrRecord(kRaceId, {{"QuinellaPayouts.Combination[0]", "0102"}}));
    EXPECT_EQ(race.view.UMARENGrid1.Back(1, 1), kViewGreen);
    race.Show(HrRecord("2024060105030812", {{"QuinellaPayouts.Combination[0]", "0102"}}));
    EXPECT_EQ(race.view.UMARENGrid1.Back(1, 1), kViewWhite);
    EXPECT_EQ(race.view.UMARENGrid1.Text(1, 1), "01-02");
}

// The readers take items by position in a running sequence: the third of every four for bets, the
// fourth of every fifteen for ranks. A group cut off before the wanted item yields nothing, as the
// last bet line with two items shows.
TEST(RaceFiles, ReadersTakeTheirItemsAcrossLineEndsAndNeverFail) {
    EXPECT_EQ(ReadSortedBetTickets("\"k\",\"t\",\"0102\",9.5\r\n\"k\",\"t\",\"0103\",9\r\n\"k\",\"t\""),
              (std::vector<std::string>{"0102", "0103"}));
    EXPECT_TRUE(ReadSortedBetTickets("").empty());

    // Items fill the cells from index 0, and cells without an item stay 0. "abc" and the
    // hexadecimal "0x1p3" are both bad items: each leaves its cell at 0 and is counted, and
    // reading goes on with the next cell.
    const OddsMatrixCells m = ReadOddsMatrix("0\r\n12.3\r\nabc\r\n4\r\n0x1p3\r\n", 361);
    ASSERT_EQ(m.cells.size(), 361u);
    EXPECT_EQ(m.cells[1], 12.3f);
    EXPECT_EQ(m.cells[2], 0.0f);
    EXPECT_EQ(m.cells[3], 4.0f);
    EXPECT_EQ(m.cells[4], 0.0f);
    EXPECT_EQ(m.badItems, 2u);
    // Items beyond the requested number of cells are ignored.
    EXPECT_EQ(ReadOddsMatrix("1\r\n2\r\n3\r\n", 2).cells, (std::vector<float>{1, 2}));

    std::string sort;
    // Twenty lines are offered but only 18 ranks are kept. The rank is taken as written, so the
    // blank in " 1" remains.
    for (int h = 1; h <= 20; ++h) sort += "1,\"1\",\"01\",\"" + std::string(h < 10 ? " " : "") + std::to_string(h) + "\",a,b,c,d,e,f,g,h,i,j,k\r\n";
    const auto ranks = ReadPredictedRanks(sort);
    ASSERT_EQ(ranks.size(), 18u);
    EXPECT_EQ(ranks[0], " 1");
    EXPECT_EQ(ranks[17], "18");
    EXPECT_EQ(ReadPredictedRanks("1,\"1\",\"01\""), std::vector<std::string>{});
}

}  // namespace
}  // namespace gf
