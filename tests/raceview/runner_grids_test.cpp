// The two runner grids and the top-six odds box of the race view.
#include "RaceViewFixture.h"

#include "common/RecordFile.h"
#include "raceview/RaceView.h"
#include "raceview/ViewText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

using test::RunnerFields;
using test::Sj;
using test::TempDir;

// The key is the id without its four middle digits: 2024060105 0308 11 becomes 2024060105 11.
// Runner records carry the id, while the file name and the grids use the key, so the two constants
// must name the same race.
const std::string kKey = "202406010511";
const std::string kId = "2024060105030811";

// Holds one view state that outlives a call of Show. A second call draws over the grids of the
// first, which the last test depends on.
struct Race {
    TempDir dir;
    RaceViewState view;
    ProblemReport problems;

    // The runners in horse-number order with their predicted ranks ("" for none).
    void Show(const std::vector<RunnerFields>& runners, const std::vector<std::string>& ranks) {
        // The runner file has to be written before RecordFile opens it below, because the runner
        // count is taken from its number of records.
        test::WriteRunners(dir, kKey, runners);
        ViewedRace& race = view.Race;
        // Replaces the whole race, so ranks and letters of an earlier Show are dropped. The grids
        // belong to the view and keep their content until they are drawn again.
        race = ViewedRace{kKey, RaceKey::From(kKey), 0, {}, {}};
        // Ranks are indexed by horse number from 1, so ranks[0] goes to horse 1. A list shorter
        // than the field leaves the remaining horses without a rank.
        for (std::size_t h = 1; h <= ranks.size(); ++h) race.PredictedRank[h] = ranks[h - 1];
        RecordFile file(dir / ("RACE/" + kKey + ".dat"), RaceRunnerRecordLength);
        race.RunnerCount = static_cast<std::int32_t>(file.Count());
        // One element more than there are runners, because the index is the horse number and
        // element 0 stays unused. Five runners need six elements for horse 5 to be in range.
        race.ConfidenceLetters.assign(static_cast<std::size_t>(race.RunnerCount) + 1, {});
        view.TopSixPredictedOddsSum = view.TopSixPopularOddsSum = view.TopSixOddsRatio = 0.0f;
        ShowRunnerGrids(view, file, problems);
    }
    const GridData& G1() const { return view.RACEDETAILGrid1; }
    const GridData& G2() const { return view.RACEDETAILGrid2; }
};

// A runner of race kId with horse number h and the given slot-0 fields.
RunnerFields Horse(int h, std::vector<std::pair<std::string, std::string>> fields = {}) {
    RunnerFields r;
    // Adding 100 and dropping the first digit pads to two digits: 5 gives "105", then "05". This
    // holds for 0 to 99.
    r.text = {{"RaceId", kId}, {"HorseNumber", std::to_string(100 + h).substr(1)}, {"BracketNumber", "1"}};
    // The caller's fields come after the defaults, so a repeated name overrides: a BracketNumber
    // of "3" replaces the "1" above.
    r.text.insert(r.text.end(), fields.begin(), fields.end());
    return r;
}

// The runner is the fifth of five, so the test also shows that the grid row is the horse number.
TEST(RunnerGrids, FactorGridRowOfARunner) {
    RunnerFields r = Horse(5, {{"BracketNumber", "3"}, {"ArrivalOrder", "02"}, {"WinPopularity", "07"}, {"WinOdds", "0123"},
                             {"HorseName", Sj("テストホース")}, {"PedigreeNumber", "2020100005"}, {"RunTime", "1345"},
                             {"Last3FTime", "345"}, {"Distance", "1600"}, {"JockeyShortName", Sj("騎手太郎")},
                             {"SireName", Sj("父馬の名")}, {"TrainerShortName", Sj("調教師Ａ")}});
    // These speeds give the times in columns 10 to 12, as metres / speed x 3.6. The last 600 m at
    // 63.5 take 34.0157 s, cut to 34.01; the first 1000 m at 50 take 72 s, shown as 1.12.00. The
    // full 1600 m at 60 come to 96 s on paper, but 1.35.99 is expected, as for a value just below
    // 96 that is cut, not rounded.
    r.speeds = {{{0, 3}, 63.5f}, {{0, 4}, 50.0f}, {{0, 6}, 60.0f}};
    // Entries 6, 23, 19 and 21 appear in columns 14, 17, 20 and 23. The values try the cut to
    // three decimals: -0.0005 goes down to -0.001 and not to zero, 59.123456 becomes 59.123, and
    // 1e8 takes exponent form.
    r.closing = {{6, 0.7f}, {23, -0.0005f}, {19, 59.123456f}, {21, 1e8f}};
    r.pace = {{6, 1.5f}};
    Race race;
    race.Show({Horse(1), Horse(2), Horse(3), Horse(4), r}, {" 5", " 4", " 3", " 1", " 2"});

    std::vector<std::string> row;
    for (int c = 0; c <= 24; ++c) row.push_back(race.G1().Text(5, c));
    EXPECT_EQ(row, (std::vector<std::string>{
                       "3    05", "02", "02", "07", "5", "12.3",
                       "テストホース            2020100005EX.dat",
                       "騎A・調A・父父A・母父A・生A", "1.34.50", "34.5", "1.35.99", "34.01", "1.12.00", "騎手太郎",
                       // Single precision throughout: 0.7f x 1000 is 700.
                       "0.7", "1.5", "父馬の名" + std::string(28, ' '), "-0.001", "0", "調教師Ａ", "59.123", "0", "", "1E+08", "0"}));
    EXPECT_EQ(race.G1().Text(0, 0), kKey);
    EXPECT_EQ(race.G1().Text(0, 12), "予ペ-スタイム");
    EXPECT_EQ(race.G1().Text(0, 24), "母父馬ペース時速");
    EXPECT_EQ(race.G1().RowHeight(0), 500);
    EXPECT_EQ(race.G1().ColWidth(1), 500);
    EXPECT_EQ(race.G1().ColWidth(5), 1700);
    EXPECT_EQ(race.G1().ColWidth(6), 2500);
    EXPECT_EQ(race.G1().ColWidth(7), 1000);
    EXPECT_EQ(race.G1().ColWidth(15), 1700);
    // An empty optional means that no width was set for the column.
    EXPECT_FALSE(race.G1().ColWidth(23).has_value());
    EXPECT_EQ(race.G1().Back(5, 4), kViewYellow);  // 7 - 2 = 5
    // Second place is cyan both as arrival and as predicted rank, whereas a popularity of 7 gets
    // no colour of its own.
    EXPECT_EQ(race.G1().Back(5, 1), kViewCyan);
    EXPECT_EQ(race.G1().Back(5, 2), kViewCyan);
    EXPECT_EQ(race.G1().Back(5, 3), kViewWhite);
    EXPECT_EQ(race.view.Race.ConfidenceLetters[5][0], "A");
}

// A single runner is enough to have the headings written. The tables below pin both grids column
// by column, so a column inserted or moved in either one fails here.
TEST(RunnerGrids, EveryColumnKeepsItsHeadingAndWidth) {
    Race race;
    race.Show({Horse(1)}, {" 1"});
    const struct {
        const GridData& grid;
        std::vector<std::string> headings;  // columns 1..
        std::vector<std::optional<int>> widths;  // columns 0..
    } grids[] = {
        {race.G1(),
         {"入線", "予想順位", "単勝人気", "予想人気", "単勝オッズ", "馬名", "信頼度", "実タイム", "実上3Fタイム",
          "合成タイム", "予上3Fタイム", "予ペ-スタイム", "騎手", "騎手上がり時速", "騎手ペース時速", "父馬",
          "父馬上がり時速", "父馬ペース時速", "調教師", "調教師上がり時速", "調教師ペース時速", "母父馬",
          "母父馬上がり時速", "母父馬ペース時速"},
         {std::nullopt, 500, 500, 500, 500, 1700, 2500, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1700, 1000,
          1000, 1000, 1000, 1000, 1700, 1000, std::nullopt, std::nullopt}},
        {race.G2(),
         {"入線", "予想順位", "単勝人気", "人気-予想", "馬名", "推定時速", "推定タイム", "合成タイム",
          "実-合成(時速）", "残差平均（時速）", "前0残差", "前1残差"},
         {std::nullopt, 500, 500, 500, 1000, 1700, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
    };
    for (const auto& g : grids) {
        // Headings start at column 1, because cell (0, 0) holds the race key; widths start at
        // column 0. That is why only this loop adds 1.
        for (std::size_t c = 0; c < g.headings.size(); ++c)
            EXPECT_EQ(g.grid.Text(0, static_cast<int>(c) + 1), g.headings[c]) << c + 1;
        for (std::size_t c = 0; c < g.widths.size(); ++c)
            EXPECT_EQ(g.grid.ColWidth(static_cast<int>(c)), g.widths[c]) << c;
    }
    // From column 13 on, the second grid repeats one residual column per earlier run, all of the
    // same width.
    for (int c = 13; c < race.G2().Cols; ++c) EXPECT_EQ(race.G2().ColWidth(c), 1000) << c;
}

// The difference is popularity minus predicted rank. The markers "--" and "**" count as 0 in the
// first grid, so ranks 1 and 2 give -1 and -2, while the second grid shows the marker itself.
TEST(RunnerGrids, PopularityMarkersDifferencesAndColours) {
    Race race;
    race.Show({Horse(1, {{"WinPopularity", "--"}, {"ArrivalOrder", "01"}}),
               Horse(2, {{"WinPopularity", "**"}, {"ArrivalOrder", "02"}}),
               Horse(3, {{"WinPopularity", "07"}, {"ArrivalOrder", "03"}}),
               Horse(4, {{"WinPopularity", "07"}, {"ArrivalOrder", "04"}}),
               Horse(5, {{"WinPopularity", "01"}}), Horse(6, {{"WinPopularity", "01"}}),
               Horse(7, {{"WinPopularity", "05"}})},
              {" 1", " 2", " 3", " 4", " 7", " 8", ""});
    struct Expect {
        int h;
        const char* diff;
        std::optional<std::uint32_t> diffColour;
        const char* grid2Diff;
        std::uint32_t rankColour, arrivalColour;
    };
    // The pairs sit on both sides of the colour limits: 7 - 3 = 4 is yellow and 7 - 4 = 3 is not;
    // 1 - 8 = -7 is red and 1 - 7 = -6 is not.
    const Expect cases[] = {
        {1, "-1", kViewWhite, "--", kViewYellow, kViewYellow},
        {2, "-2", kViewWhite, "**", kViewCyan, kViewCyan},
        {3, "4", kViewYellow, "4", kViewGreen, kViewGreen},
        {4, "3", kViewWhite, "3", kViewBlue, kViewWhite},
        {5, "-6", kViewWhite, "-6", kViewWhite, kViewWhite},
        {6, "-7", kViewRed, "-7", kViewWhite, kViewWhite},
        // No rank: empty rank cell and an empty, uncoloured difference.
        {7, "", kViewWhite, "", kViewWhite, kViewWhite},
    };
    for (const Expect& e : cases) {
        EXPECT_EQ(race.G1().Text(e.h, 4), e.diff) << e.h;
        EXPECT_EQ(race.G1().Back(e.h, 4), e.diffColour) << e.h;
        EXPECT_EQ(race.G2().Text(e.h, 4), e.grid2Diff) << e.h;
        // The second grid shows the difference without colouring it, even where the first grid
        // does.
        EXPECT_EQ(race.G2().Back(e.h, 4), kViewWhite) << e.h;
        EXPECT_EQ(race.G1().Back(e.h, 2), e.rankColour) << e.h;
        EXPECT_EQ(race.G2().Back(e.h, 2), e.rankColour) << e.h;
        // Arrival colours stop at third place: horse 4 is blue for its predicted rank but white
        // for its arrival.
        EXPECT_EQ(race.G1().Back(e.h, 1), e.arrivalColour) << e.h;
    }
    EXPECT_EQ(race.G1().Text(7, 2), "");
    EXPECT_EQ(race.G1().Back(5, 3), kViewYellow);  // popularity "01"
    EXPECT_EQ(race.G1().Back(7, 3), kViewMagenta);
}

// Horse 1 is ranked 1 but seventh in popularity, so its odds enter only the predicted sum; horse 2
// is the reverse and enters only the popular sum. The ratio is then one odds value over the other:
// "0112" over "0100" is 11.2 / 10 = 1.12.
TEST(RunnerGrids, TopSixRatioIsFlooredAndGradedInSinglePrecision) {
    struct Case {
        const char* predictedOdds;  // WinOdds of the horse ranked 1 (popularity 7)
        const char* popularOdds;    // WinOdds of the horse most popular (rank 7)
        const char* secondPopularity;
        std::string text;
        std::uint32_t colour;
    };
    // The first four rows step over the grade limits: 1.12 is yellow, 1.13 and 2.99 are cyan, 3 is
    // red. In the last row popularity 8 leaves the popular sum at 0, and the ratio must then be 0
    // instead of a division by zero.
    const Case cases[] = {
        {"0112", "0100", "01", "予想6オッズ＝11.2　人気6オッズ＝10　ゲーブルファーン指数＝1.12", kViewYellow},
        {"0113", "0100", "01", "予想6オッズ＝11.3　人気6オッズ＝10　ゲーブルファーン指数＝1.13", kViewCyan},
        {"0299", "0100", "01", "予想6オッズ＝29.9　人気6オッズ＝10　ゲーブルファーン指数＝2.99", kViewCyan},
        {"0300", "0100", "01", "予想6オッズ＝30　人気6オッズ＝10　ゲーブルファーン指数＝3", kViewRed},
        {"0123", "0100", "08", "予想6オッズ＝12.3　人気6オッズ＝0　ゲーブルファーン指数＝0", kViewYellow},
    };
    for (const Case& c : cases) {
        Race race;
        race.Show({Horse(1, {{"WinPopularity", "07"}, {"WinOdds", c.predictedOdds}}),
                   Horse(2, {{"WinPopularity", c.secondPopularity}, {"WinOdds", c.popularOdds}}),
                   // Without a rank a horse takes no part in either sum.
                   Horse(3, {{"WinPopularity", "02"}, {"WinOdds", "0500"}})},
                  {" 1", " 7"});
        EXPECT_EQ(race.view.Text2, c.text);
        EXPECT_EQ(race.view.Text2Back, c.colour) << c.text;
    }
}

TEST(RunnerGrids, ResidualGridAndTheSurfaceColoursOfEveryRunSlot) {
    RunnerFields r = Horse(1, {{"Distance", "1600"}});
    // Position 7 of a slot is that run's residual, shown in column 11 + slot, so slot 3 lands in
    // column 14. Slot 0's residual appears in column 9 as well.
    r.speeds = {{{0, 6}, 60.0f}, {{0, 7}, 1.2345f}, {{3, 7}, -0.0005f}};
    // The adjustment is added to the predicted speed: 60 + 0.5 = 60.5 in column 6. Column 7 takes
    // its time from that sum, 1600 / 60.5 x 3.6 = 95.206 s or 1.35.20, while column 8 keeps the
    // unadjusted 60.
    r.adjustment = 0.5f;
    // The codes are the edges of each surface range: up to 22 green, 23 to 29 yellow, 30 to 59
    // cyan, 60 white. The last slot has a code from the green range but venue "30", and must stay
    // white because of the venue.
    const char* tracks[] = {"22", "23", "29", "30", "59", "60", "10"};
    for (std::size_t s = 0; s < 7; ++s) {
        r.text.push_back({"VenueCode[" + std::to_string(s) + "]", s == 6 ? "30" : "05"});
        r.text.push_back({"TrackCode[" + std::to_string(s) + "]", tracks[s]});
    }
    // A horse without predictions: no time from a zero speed.
    Race race;
    race.Show({r, Horse(2, {{"Distance", "1600"}})}, {" 1", " 2"});
    const GridData& g = race.G2();
    EXPECT_EQ(g.Text(0, 9), "実-合成(時速）");
    EXPECT_EQ(g.Text(0, 11), "前0残差");
    // Slot 64 is the last with a heading, which makes 65 residual columns, 11 to 75.
    EXPECT_EQ(g.Text(0, 75), "前64残差");
    EXPECT_EQ(g.Text(0, 76), "");
    EXPECT_EQ(g.ColWidth(5), 1700);
    EXPECT_EQ(g.ColWidth(4), 1000);
    EXPECT_EQ(g.ColWidth(3), 500);
    EXPECT_EQ(g.RowHeight(0), 500);
    EXPECT_EQ(g.Text(1, 5), race.G1().Text(1, 6));
    EXPECT_EQ(g.Text(1, 6), "60.5");
    EXPECT_EQ(g.Text(1, 7), "1.35.20");
    EXPECT_EQ(g.Text(1, 8), "1.35.99");
    EXPECT_EQ(g.Text(1, 9), "1.234");
    EXPECT_EQ(g.Text(1, 10), "0.5");
    EXPECT_EQ(g.Text(1, 11), "1.234");
    EXPECT_EQ(g.Text(1, 14), "-0.001");
    EXPECT_EQ(g.Text(1, 75), "0");
    const std::uint32_t colours[] = {kViewGreen, kViewYellow, kViewYellow, kViewCyan, kViewCyan, kViewWhite, kViewWhite};
    for (int s = 0; s < 7; ++s) EXPECT_EQ(g.Back(1, 11 + s), colours[s]) << s;
    EXPECT_EQ(g.Back(1, 18), kViewWhite);  // slot 7: no run, venue "\0\0"

    // Time cells stay empty for a zero speed, since the time divides by it; the speed cell itself
    // still shows "0".
    for (int c : {7, 8}) EXPECT_EQ(g.Text(2, c), "") << c;
    for (int c : {10, 11, 12}) EXPECT_EQ(race.G1().Text(2, c), "") << c;
    EXPECT_EQ(g.Text(2, 6), "0");
}

TEST(RunnerGrids, ARaceAfterALargerOneLeavesNoRowBehind) {
    Race race;
    race.Show({Horse(1, {{"ArrivalOrder", "01"}}), Horse(2), Horse(3, {{"ArrivalOrder", "01"}})}, {" 1", " 2", " 3"});
    // Makes sure that row 3 really had a colour to leave behind; without it the checks below could
    // pass on a grid that was never filled.
    ASSERT_EQ(race.G1().Back(3, 1), kViewYellow);
    race.Show({Horse(1)}, {" 1"});
    for (const GridData* g : {&race.G1(), &race.G2()})
        for (int r = 2; r <= 18; ++r)
            for (int c = 0; c < g->Cols; ++c) {
                EXPECT_EQ(g->Text(r, c), "") << r << "," << c;
                // Column 0 is checked for its text only, not for its colour.
                if (c > 0) {
                    EXPECT_EQ(g->Back(r, c), kViewWhite) << r << "," << c;
                }
            }
    // The same report went through both Show calls, so this covers the larger race too.
    EXPECT_FALSE(race.problems.Any());
}

}  // namespace
}  // namespace gf
