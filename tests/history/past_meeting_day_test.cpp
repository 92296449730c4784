/*
 * Writes the files of one past meeting day into a temporary folder, shows the day with
 * ShowPastMeetingDay and checks the texts, colours and sizes of the grids in the view. The
 * expected row and column numbers follow from the order of lines and items in the builder
 * functions, so a line added to a builder moves the expectations. The fixture keeps one view for a
 * whole test, and showing a second day in it is how the clearing of old content is checked. Text
 * enters the files through Sj and is expected back as the plain literals.
 */
#include "history/PastMeetingDay.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;
using test::Spit;
using test::TempDir;

std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + Sj(items[i]) + "\"";
    return line + "\r\n";
}
std::vector<std::string> Row(const std::string& label, std::vector<std::string> cells) {
    // The label takes column 0, and the resize fills the row with empty items up to the eight
    // columns of the hit summary. Cells past the seventh would be cut off.
    cells.insert(cells.begin(), label);
    cells.resize(8);
    return cells;
}

const std::string kDay = "20241014050405";
// The id has to be the last 14 characters of the list item, since the day to show is taken from
// there. The text before the blanks comes back at the head of the race descriptions.
const std::string kItem = "2024年10月14日4回東京5日目" + std::string(18, ' ') + kDay;

std::string DateLine() { return Quoted({"2024年", "10月", "14日", "4回", "東京", "5日目"}); }

// Two heading lines take rows 0 and 1 and a race takes four, so races 01, 02 and 03 begin at rows
// 2, 6 and 10. The ticket numbers stand in a race's fourth line, but the colours they choose are
// expected in its first.
std::string HitSummary() {
    std::string s = DateLine() + Quoted({"R番号", "馬連", "馬単", "3連複", "3連単", "ワイド1", "ワイド2", "ワイド3"});
    auto race = [&](const std::string& n, std::vector<std::string> tickets) {
        s += Quoted(Row(n + "R 的中", {"準本線1点目", "", "", "伏兵1第1順目"}));
        s += Quoted(Row("    当目", {" 3- 5"}));
        s += Quoted(Row("    配当", {"1230"}));
        s += Quoted(Row("    予人", tickets));
    };
    race("01", {"7 2", "", "", "126 40", "19 5", "", ""});
    race("02", {"", "3 12", "", "127 3", "", "", ""});
    race("03", {"", "", "", "", "", "", ""});
    return s;
}

// Row 3 is the first with rates: columns 1 to 3 hold return rates, 4 to 6 hit rates. The pairs 100
// and 100.1, 30 and 30.1 lie at and just above the limit for a colour.
std::string RateTable() {
    std::string s = DateLine() + Quoted({"", "回収率", "", "", "的中率", "", ""}) +
                    Quoted({"", "本線", "準本線", "伏兵", "本線", "準本線", "伏兵"});
    s += Quoted({"馬連", "100", "100.1", "", "30", "30.1", ""});
    for (int i = 0; i < 5; ++i) s += Quoted({"ワイド", "0", "0", "0", "0", "0", "0"});
    return s;
}

std::string PcHits() {
    std::string s = DateLine() + Quoted({" R番号", "単勝1", "複勝1", "単勝2", "複勝2", "馬連F", "馬連B", "馬単F",
                                         "  3連複B", "  3連単12", "  3連単23", "  3連単13"});
    s += Sj("\"01R点数  \",\"1\",\"1\",\"1\",\"1\",4,4,8,10,12,12,12\r\n");
    s += Quoted({"  的中目", "05", "05", "", "", "", "", "", "", "", "", ""});
    s += Quoted({"  配当", "10000", "10010", "", "", "", "", "", "", "", "", ""});
    return s;
}

// The date line does not reach this grid: row 0 of the view is the heading line, which puts the
// hit rate in row 3 and the return rate in row 6.
std::string PcRates() {
    std::string s = DateLine() + Quoted({"", "単勝1", "複勝1", "単勝2", "複勝2", "馬連F", "馬連B", "馬単F", "3連複B",
                                         "3連単12", "3連単23", "3連単13"});
    for (const char* name : {"予想R数", "的中R数"}) s += Quoted({name, "12", "12", "12", "12", "12", "12", "12", "12", "12", "12", "12"});
    s += Quoted({"的中率", "30", "30.1", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    for (const char* name : {"購入点数", "回収金額"}) s += Quoted({name, "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
    s += Quoted({"回収率", "100", "100.1", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    return s;
}

// Lays out one race: RC with its description, the RR headings, an HS line per runner, Q1, an AT
// line per ticket and a closing KK. With an empty number the view is expected to leave the
// description out.
std::string Race(const std::string& number, const std::string& name, const std::vector<std::vector<std::string>>& hs,
                 const std::vector<std::vector<std::string>>& at) {
    std::string s = Quoted({"RC", "1", "1010", number, "", name, "３歳未勝利", "G1", "芝", "1600", " 5", "晴良"});
    s += Quoted({"RR", "順", "枠"});
    for (const auto& h : hs) {
        std::vector<std::string> items{"HS"};
        items.insert(items.end(), h.begin(), h.end());
        s += Quoted(items);
    }
    s += Quoted({"Q1", " 1"});
    for (const auto& a : at) {
        std::vector<std::string> items{"AT"};
        items.insert(items.end(), a.begin(), a.end());
        s += Quoted(items);
    }
    return s + Quoted({"KK", "1", "01", "230", "", ""});
}

// The place chooses the grid row. Bracket and horse number share column 0, and from the rank on an
// item lands two columns before its index here, so the last one, at index 15, is expected in
// column 13.
std::vector<std::string> Runner(const std::string& place, const std::string& bracket, const std::string& horse,
                                const std::string& rank, const std::string& pop, const std::string& finish) {
    return {place, bracket, horse, rank, pop, finish, "牡", " 3", "ウマ", "57", "騎手", "調教", "1.35.42", "1.35.50",
            "34.5", "34.6"};
}

class PastMeetingDayTest : public ::testing::Test {
protected:
    void Write(const std::string& suffix, const std::string& content) {
        Spit(dir / ("TEKICHU/" + kDay + suffix), content);
    }
    void WriteAll() {
        Write("tekichu.txt", HitSummary());
        Write("kaiteki.txt", RateTable());
        Write("tekichuPC.txt", PcHits());
        Write("kaitekiPC.txt", PcRates());
        // Race 01 has runners in places 1 and 6 only, so the rows between must stay empty. Its AT
        // codes 2 and 6 name grid rows, while code 8 has none and must be dropped.
        Write("lupRCM.txt", Quoted({"DY", "2024"}) +
                                Race("01", "秋華賞", {Runner("1", "3", " 5", " 1", " 4", " 7"), Runner("6", "1", " 1", " 6", " 2", " 0")},
                                     {{"1", "2", "本線1点目 的中", " 1- 5", "230"}, {"2", "8", "本線2点目 的中", " 1- 6", "330"},
                                      {"3", "6", "本線1点目 的中", " 1- 5- 6", "1230"}}) +
                                Race("", "", {}, {}) + Race("03", "３歳未勝利", {}, {}));  // no name: the type twice
    }

    TempDir dir;
    AppFolder app{dir.folder()};
    PastMeetingDayView view = EmptyPastMeetingDayView();
};

TEST(HitSummaryBandsTest, TicketNumbersFallIntoTheirLines) {
    struct Case {
        int column;
        std::string item;
        int line;
    };
    for (const Case& c : std::vector<Case>{{1, "7 2", 1},   {1, "19 5", -1},  {1, "", -1},    {1, " 3", -1},
                                           {2, "3 12", 0},  {2, "25 1", 2},   {3, "14 3", 1},  {3, "15 3", 2},
                                           {4, "126 40", 2}, {4, "127 3", -1}, {4, "42 1", 0},  {5, "18 9", 2}})
        EXPECT_EQ(HitSummaryLine(c.column, HitSummaryTicketNumber(c.item)), c.line) << c.column << " " << c.item;
}

TEST_F(PastMeetingDayTest, FillsTheHitRateAndFormationTabsWithTheirColours) {
    WriteAll();
    ShowPastMeetingDay(view, app, kItem);
    EXPECT_EQ(view.CurrentMeetingId, kDay);

    const GridData& hits = view.KakoSeiFG;
    EXPECT_EQ(hits.Text(0, 4), "東京");
    EXPECT_EQ(hits.Text(1, 1), "馬連");
    EXPECT_EQ(hits.Text(2, 0), "01R 的中");
    EXPECT_EQ(hits.Back(2, 1), kPastCyan);    // ticket 7 of 馬連
    EXPECT_EQ(hits.Back(2, 4), kPastRed);     // 126 of 3連単
    EXPECT_EQ(hits.Back(2, 5), kPastWhite);   // 19 of ワイド1
    EXPECT_EQ(hits.Back(6, 2), kPastYellow);  // 3 of 馬単
    EXPECT_EQ(hits.Back(6, 4), kPastWhite);   // 127
    EXPECT_EQ(hits.Back(10, 1), kPastWhite);
    EXPECT_EQ(hits.ColWidth(2), 1100);

    const GridData& rates = view.TekiKaiFG;
    EXPECT_EQ(rates.Text(3, 0), "馬連");
    // A rate is coloured only above its limit; at 100 or 30 the cell has no colour value, which is
    // not the same as a default colour.
    EXPECT_FALSE(rates.Fore(3, 1).has_value());  // 100
    EXPECT_EQ(rates.Fore(3, 2), kPastRed);       // 100.1
    EXPECT_FALSE(rates.Fore(3, 4).has_value());  // 30
    EXPECT_EQ(rates.Fore(3, 5), kPastNavy);      // 30.1
    EXPECT_EQ(view.Text1, kKakoSeisekiZText1);

    const GridData& pc = view.TanFukuFG;
    EXPECT_EQ(pc.Text(2, 0), "01R点数  ");
    EXPECT_EQ(pc.Text(2, 5), "4");
    // A hit horse in row 3 colours its column over the three rows of the race. Columns 1 and 2
    // hold 05 there, column 3 is empty.
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(pc.Back(r, 1), kPastYellow);
        EXPECT_EQ(pc.Back(r, 2), kPastYellow);
        EXPECT_FALSE(pc.Back(r, 3).has_value());
    }
    // The payout limit works the same way: 10000 itself stays plain and 10010 turns red.
    EXPECT_FALSE(pc.Fore(4, 1).has_value());  // 10000
    EXPECT_EQ(pc.Fore(4, 2), kPastRed);        // 10010
    EXPECT_EQ(pc.ColWidth(9), 950);

    const GridData& pcRates = view.TFTekiKaiFG;
    EXPECT_EQ(pcRates.Text(0, 1), "単勝1");
    EXPECT_EQ(pcRates.Text(3, 0), "的中率");
    EXPECT_EQ(pcRates.Fore(3, 2), kPastNavy);
    EXPECT_FALSE(pcRates.Fore(3, 1).has_value());
    EXPECT_EQ(pcRates.Fore(6, 2), kPastRed);
    EXPECT_FALSE(pcRates.Fore(6, 1).has_value());
}

TEST_F(PastMeetingDayTest, FillsTheRaceTabsFromTheLineupFile) {
    WriteAll();
    ShowPastMeetingDay(view, app, kItem);
    EXPECT_EQ(view.Text2[0], "2024年10月14日4回東京5日目  01R 秋華賞３歳未勝利G1芝1600m  SD= 5 晴良");
    EXPECT_EQ(view.Text2[1], "2024年10月14日4回東京5日目  ");  // empty race number: the description alone
    EXPECT_EQ(view.Text2[2], "2024年10月14日4回東京5日目  03R ３歳未勝利３歳未勝利G1芝1600m  SD= 5 晴良");
    EXPECT_EQ(view.Text2[3], "2024年10月14日4回東京5日目  ");

    const GridData& runners = view.RACEFG[0];
    EXPECT_EQ(runners.Text(0, 6), "馬名");
    EXPECT_EQ(runners.ColWidth(6), 1700);
    EXPECT_EQ(runners.RowHeight(0), 500);
    EXPECT_EQ(runners.Text(1, 0), "3  05");
    EXPECT_EQ(runners.Text(1, 1), "01");
    EXPECT_EQ(runners.Back(1, 1), kPastYellow);
    EXPECT_EQ(runners.Back(1, 2), kPastBlue);
    EXPECT_EQ(runners.Text(1, 3), "07");
    EXPECT_EQ(runners.Back(1, 3), kPastWhite);
    EXPECT_EQ(runners.Text(6, 3), "00");  // row from the runner's place in the order
    EXPECT_EQ(runners.Back(6, 3), kPastWhite);
    EXPECT_EQ(runners.Text(6, 13), "34.6");
    EXPECT_EQ(runners.Text(2, 0), "");

    const GridData& tk = view.TKFG[0];
    EXPECT_EQ(tk.Text(0, 3), "配当（円）");
    EXPECT_EQ(tk.Text(6, 0), "３連複");
    EXPECT_EQ(tk.Text(2, 1), "本線1点目 的中");  // ワイド1
    EXPECT_EQ(tk.Text(6, 3), "1230");
    EXPECT_EQ(tk.Text(1, 1), "");  // no quinella hit; code "8" has no row
    for (int r = 1; r <= 7; ++r)
        if (r != 2 && r != 6) {
            EXPECT_EQ(tk.Text(r, 2), "") << r;
        }
}

TEST_F(PastMeetingDayTest, ADayWithoutFilesClearsWhatTheDayBeforeShowed) {
    WriteAll();
    ShowPastMeetingDay(view, app, kItem);
    const std::string other = "2024年10月13日4回東京4日目" + std::string(18, ' ') + "20241013050404";
    ShowPastMeetingDay(view, app, other);
    EXPECT_EQ(view.CurrentMeetingId, "20241013050404");
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(view.KakoSeiFG.Text(r, c), "");
    // KakoSeiFG and RACEFG go back to white cells, while the rate and formation grids must lose
    // their colour value altogether.
    EXPECT_EQ(view.KakoSeiFG.Back(2, 1), kPastWhite);
    EXPECT_EQ(view.KakoSeiFG.Back(6, 2), kPastWhite);
    EXPECT_EQ(view.TekiKaiFG.Text(3, 0), "");
    EXPECT_FALSE(view.TekiKaiFG.Fore(3, 2).has_value());
    EXPECT_FALSE(view.TanFukuFG.Back(2, 1).has_value());
    EXPECT_FALSE(view.TanFukuFG.Fore(4, 2).has_value());
    EXPECT_FALSE(view.TFTekiKaiFG.Fore(6, 2).has_value());
    EXPECT_EQ(view.Text2[0], "2024年10月13日4回東京4日目  ");
    EXPECT_EQ(view.RACEFG[0].Text(1, 0), "");
    EXPECT_EQ(view.RACEFG[0].Back(1, 1), kPastWhite);
    EXPECT_EQ(view.TKFG[0].Text(6, 3), "");
    EXPECT_EQ(view.TKFG[0].Text(6, 0), "３連複");

    // A list item that does not end in a MeetingId reads no file.
    ShowPastMeetingDay(view, app, "../../../etc/passwd");
    EXPECT_EQ(view.KakoSeiFG.Text(0, 0), "");
}

TEST_F(PastMeetingDayTest, OnlyTheFirstTwelveRacesAreShown) {
    std::string lineup;
    for (int r = 1; r <= 13; ++r) {
        const std::string n = (r < 10 ? "0" : "") + std::to_string(r);
        // The number goes into both the name and the ticket text, so that index 11 shows whether
        // race 13 has taken the place of race 12.
        lineup += Race(n, "R" + n, {Runner("1", "1", " 1", " 1", " 1", " 1")}, {{"1", "1", "x" + n, "1-2", "100"}});
    }
    Write("lupRCM.txt", lineup);
    ShowPastMeetingDay(view, app, kItem);
    EXPECT_NE(view.Text2[11].find("12R R12"), std::string::npos);
    EXPECT_EQ(view.TKFG[11].Text(1, 1), "x12");
    EXPECT_EQ(view.RACEFG[11].Text(1, 0), "1  01");
}

}  // namespace
}  // namespace gf
