// The two day files of the web writers: the block-markup file and the printable day page.
#include "web/WebPages.h"
#include "WebFixture.h"
#include "support/DayFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Count;
using test::PageLines;
using test::RaceSetup;
using test::SetRace;
using test::Slurp;

// The tests put one race at a time into a RunState with SetRace, hand it to a day-file writer,
// call FlushDayFiles, and compare the file in the temporary folder with the text expected. The
// RunState is what ties the races of a day together: races appended through the same state add to
// the day's file, while a new state starts it again. The block-markup tests spell out the expected
// lines, and the main printable-page test builds them from the prediction page of the same race.
// SetRace resets the horses and tickets, so each race must be appended before the next is set.
RaceSetup Race(const std::string& raceId, int runners = 2) {
    RaceSetup r;
    r.raceId = raceId;
    r.horses = test::Field(runners);
    return r;
}

// The reverse of PageLines: the last line gets its CR LF too, so a file that lacks the final line
// end does not compare equal.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\r\n";
    return all;
}

// ---------------------------------------------------------------------------------------
// Block markup

TEST(BlockMarkup, ATwoRaceDayComparedAsText) {
    test::TempDir dir;
    const fs::path file = dir / "hoshi_garnet_wp/20240601-nakayama.txt";
    // A leftover of an earlier run; the full comparison at the end fails if the first append adds
    // to it instead of replacing it.
    test::Spit(file, "left from an earlier run\r\n");
    RunState s{AppFolder(dir.folder())};

    RaceSetup first;
    first.raceId = "2024060106030401";
    first.post = "0950";
    first.track = "ダ";
    first.distance = "1200";
    first.horses = {{"1", "アイウエオカキクケコサシ", "牡", "03", "55.0", "ルメール", "国枝栄", " 2"},
                    {"2", "ニシノ", "牝", "10", "54.0", "武豊", "矢作芳人", " 1"}};
    // Kept in the order given, not sorted: "0201" must show as 2-1. The five ticket places left
    // over show as a lone dash.
    first.pairs = {"0201"};
    auto held = SetRace(s, first, 1);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);

    // Copied from the first race, so the horses stay the same and only the ranks, tickets and
    // header values differ between the two blocks.
    RaceSetup second = first;
    second.raceId = "2024060106030402";
    second.post = "1025";
    second.track = "芝";
    second.distance = "1600";
    second.horses[0].rank = " 1";
    second.horses[1].rank = " 2";
    second.pairs = {"0102"};
    // Index 0 is not one of the seven slots shown, so the eighth entry is slot 7 and must come out
    // last in the line, after six "--".
    second.trios = {"", "", "", "", "", "", "", "010203"};
    held = SetRace(s, second, 2);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);

    // Builds the lines of one race: a heading block, a table of tickets and a table of runners.
    // That is 19 fixed lines, one per runner and 4 closing lines, so 25 for the two runners here.
    auto block = [](const std::string& heading, const std::string& pairs, const std::string& trios,
                    const std::vector<std::string>& rows) {
        std::vector<std::string> lines = {"<!-- wp:heading -->",
                                          "<h2><strong>" + heading + "</strong></h2>",
                                          "<!-- /wp:heading -->",
                                          "<!-- wp:table -->",
                                          "<figure class=\"wp-block-Table\">",
                                          "<table class=\"\">",
                                          "<tbody>",
                                          "<tr><th>単勝・複勝</th><td>出馬表の予想順位を参考にして下さい</td></tr>",
                                          "<tr><th>馬連・馬単</th><td>" + pairs + "</td></tr>",
                                          "<tr><th>3連複・3連単</th><td>" + trios + "</td></tr>",
                                          "</tbody>",
                                          "</table>",
                                          "</figure>",
                                          "<!-- /wp:table -->",
                                          "<!-- wp:table -->",
                                          "<figure class=\"wp-block-Table\">",
                                          "<table class=\"\">",
                                          "<tbody>",
                                          "<tr><th>枠</th><th>馬番</th><th>予想</th><th>馬名</th><th>性齢</th><th>負担重量</th>"
                                          "<th>騎手</th><th>調教師</th></tr>"};
        lines.insert(lines.end(), rows.begin(), rows.end());
        lines.insert(lines.end(), {"</tbody>", "</table>", "</figure>", "<!-- /wp:table -->"});
        return lines;
    };
    const std::string row1 = "<tr><td><strong>1</strong></td><td>1</td><td>";
    // Names are cut to nine characters, not bytes: twelve kana lose the last three. Jockey and
    // trainer are cut to four characters, which leaves one of the padding blanks after 国枝栄. The
    // age loses its leading zero, "03" giving 3.
    const std::string rest1 = "</td><td>アイウエオカキクケ</td><td>牡3</td><td>55.0kg</td><td>ルメール</td><td>国枝栄 </td></tr>";
    const std::string row2 = "<tr><td><strong>2</strong></td><td>2</td><td>";
    // The padding counts towards the cut: ニシノ keeps six blanks to make nine characters, and 武豊 two
    // to make four. Age "10" stays whole.
    const std::string rest2 = "</td><td>ニシノ      </td><td>牝10</td><td>54.0kg</td><td>武豊  </td><td>矢作芳人</td></tr>";
    std::vector<std::string> expected =
        block("1R ダ 1200m 発走 09：50", "2-1・-・-・-・-・-", "--・--・--・--・--・--・--",
              {row1 + "2" + rest1, row2 + "1" + rest2});
    const auto more = block("2R 芝 1600m 発走 10：25", "1-2・-・-・-・-・-", "--・--・--・--・--・--・1-2-3",
                            {row1 + "1" + rest1, row2 + "2" + rest2});
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(Slurp(file), Joined(expected));
    // The state must still know the file after the flush, since a later race of the same day has
    // to be added to it.
    EXPECT_TRUE(s.DayFiles.Holds(file));
}

// The Finish line depends on two things, race number 12 and a file this run has already begun, and
// not on runners. Race 12 alone gives one block and no Finish; race 12 without runners after race
// 11 adds no block but still ends the file with Finish.
TEST(BlockMarkup, FinishFollowsRaceTwelveOnlyWhenAppended) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> races;  // RaceId, runners
        std::size_t blocks;
        bool finish;
    } cases[] = {
        {"races 11 and 12", {{"2024060106030411", 3}, {"2024060106030412", 3}}, 2, true},
        {"race 12 starts the file", {{"2024060106030412", 3}}, 1, false},
        {"races 10 and 11", {{"2024060106030410", 3}, {"2024060106030411", 3}}, 2, false},
        {"no runners: an empty file", {{"2024060106030401", 0}}, 0, false},
        {"no runners in race 12, appended", {{"2024060106030411", 3}, {"2024060106030412", 0}}, 1, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        int row = 1;
        for (const auto& [id, runners] : c.races) {
            // Each race takes a header row of its own, as in a run over a whole day; SetRace grows
            // the table to hold it.
            auto held = SetRace(s, Race(id, runners), row++);
            AppendRaceBlockMarkup(s, held);
            test::FlushDayFiles(s);
        }
        const fs::path file = dir / "hoshi_garnet_wp/20240601-nakayama.txt";
        // Checked before reading because a race without runners must still create its file, if an
        // empty one.
        ASSERT_TRUE(fs::exists(file)) << c.what;
        const std::string text = Slurp(file);
        EXPECT_EQ(Count(text, "<!-- wp:heading -->"), c.blocks) << c.what;
        EXPECT_EQ(Count(text, "Finish"), c.finish ? 1u : 0u) << c.what;
        if (c.finish) {
            // Eight bytes: the six letters and CR LF, so nothing may follow the line.
            EXPECT_EQ(text.substr(text.size() - 8), "Finish\r\n") << c.what;
        }
    }
}

TEST(BlockMarkup, ADayMetAgainLaterKeepsItsEarlierRaces) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    auto held = SetRace(s, Race("2024060106030401"), 1);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);
    // The two digits after the date are the venue, here 09, so this race goes to the hanshin file
    // and comes between the two nakayama races.
    held = SetRace(s, Race("2024060109030401"), 2);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);
    held = SetRace(s, Race("2024060106030402"), 3);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);
    const std::string nakayama = Slurp(dir / "hoshi_garnet_wp/20240601-nakayama.txt");
    EXPECT_EQ(Count(nakayama, "<!-- wp:heading -->"), 2u);
    EXPECT_NE(nakayama.find("<h2><strong>1R"), std::string::npos);
    EXPECT_NE(nakayama.find("<h2><strong>2R"), std::string::npos);
    EXPECT_EQ(Count(Slurp(dir / "hoshi_garnet_wp/20240601-hanshin.txt"), "<!-- wp:heading -->"), 1u);

    // The next run starts the day's file again.
    RunState next{AppFolder(dir.folder())};
    held = SetRace(next, Race("2024060106030403"), 1);
    AppendRaceBlockMarkup(next, held);
    test::FlushDayFiles(next);
    // Only race 3 is left; the two blocks the earlier state wrote are gone.
    EXPECT_EQ(Count(Slurp(dir / "hoshi_garnet_wp/20240601-nakayama.txt"), "<!-- wp:heading -->"), 1u);
}

// Names, jockey, trainer and track carry comment marks of their own. Were one written unescaped,
// it would open or close a comment in the middle of a line, which the whole-line check below
// catches.
TEST(BlockMarkup, BlockCommentsStayBalancedWhateverTheNames) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    RaceSetup r = Race("2024060106030401", 18);
    r.horses[0].name = "--><!--";
    r.horses[1].name = "<!-- /wp";
    r.horses[2].jockey = "-->";
    r.horses[3].trainer = "<!--";
    r.track = ">";
    auto held = SetRace(s, r, 1);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);
    held = SetRace(s, Race("2024060106030402", 18), 2);
    AppendRaceBlockMarkup(s, held);
    test::FlushDayFiles(s);
    const std::string text = Slurp(dir / "hoshi_garnet_wp/20240601-nakayama.txt");

    // Every comment is a whole line that opens or closes a block, and they nest.
    std::vector<std::string> open;
    std::size_t comments = 0;
    for (const std::string& line : PageLines(text)) {
        const std::size_t starts = Count(line, "<!--"), ends = Count(line, "-->");
        if (starts == 0 && ends == 0) continue;
        ++comments;
        ASSERT_TRUE(line.starts_with("<!-- ") && line.ends_with(" -->") && starts == 1 && ends == 1) << line;
        // Takes off the 5 characters of "<!-- " and the 4 of " -->": the 17 characters of "<!--
        // wp:table -->" leave the 8 of "wp:table".
        const std::string name = line.substr(5, line.size() - 9);
        if (name.starts_with("/")) {
            ASSERT_FALSE(open.empty()) << line;
            EXPECT_EQ(open.back(), name.substr(1)) << line;
            open.pop_back();
        } else {
            // Blocks follow one another and are not nested, so the stack holds one name at most.
            EXPECT_TRUE(open.empty()) << "blocks do not nest: " << line;
            open.push_back(name);
        }
    }
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(comments, 12u);  // three blocks per race, two comments each
    // One row for each of 18 runners in two races; the heading row has th cells and is not
    // counted.
    EXPECT_EQ(Count(text, "<tr><td><strong>"), 36u);
    // The escaped name is still filled to nine characters, counted before escaping: seven of its
    // own and two blanks.
    EXPECT_NE(text.find("<td>--&gt;&lt;!--  </td>"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Printable day page

fs::path PrintablePage(const test::TempDir& dir) { return dir / "hoshi_garnet_wp/20240601_nakayama_pdf.txt"; }

// Lines first..last (1-based) of text lines.
std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t first, std::size_t last) {
    // Both ends are included: 1 to 5 gives indexes 0 to 4. The bounds are not checked, so the
    // caller must keep last within the size.
    return {lines.begin() + static_cast<std::ptrdiff_t>(first - 1), lines.begin() + static_cast<std::ptrdiff_t>(last)};
}

TEST(PrintablePage, ItIsMadeOfThePredictionPagesLines) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    // Every setting is filled, so the parts looked for as absent below cannot be missing merely
    // because a setting was empty.
    const WebSiteSettings site = test::MarkerSite();
    const int n = 3;
    std::string expected;
    // Starting at race 3 shows that the page heading takes the first race written, not race 1.
    for (int race = 3; race <= 12; ++race) {
        const std::string id = "20240601060304" + std::string(race < 10 ? "0" : "") + std::to_string(race);
        auto held = SetRace(s, Race(id, n), race);
        AppendPrintableRacePage(s, held, site);
        test::FlushDayFiles(s);
        // The prediction page of the same race, by its lines with the empty lines counted: the
        // head is page lines 1-5, 9 and 11-55; a section 56 to 106 + 10n (its runner table's
        // end); the foot "<!--// maincol-->" and its empty line, the 12 lines from
        // "</div><!--// container-->", then "</body>" and "</html>".
        const auto page = PageLines(PredictionPageContent(s, held, site));
        if (race == 3) {
            std::vector<std::string> head = Slice(page, 1, 5);
            head.push_back(page[8]);
            const auto rest = Slice(page, 11, 55);
            head.insert(head.end(), rest.begin(), rest.end());
            // The one styling difference from the prediction page: the printable head drops the
            // grey background class, so the copied lines are changed before comparing.
            for (auto& line : head)
                if (line.find("class=\"fS11 bggray\"") != std::string::npos)
                    line.replace(line.find("fS11 bggray"), 11, "fS11");
            expected += Joined(head);
        }
        expected += Joined(Slice(page, 56, 106 + 10 * n));
        if (race == 12) {
            const std::size_t maincol = 106 + 10 * n + 18;
            ASSERT_EQ(page[maincol - 1], "<!--// maincol--></div>");
            std::vector<std::string> foot = Slice(page, maincol, maincol + 1);
            const std::size_t container = maincol + 39;
            ASSERT_EQ(page[container - 1], "        </div><!--// container-->");
            const auto mid = Slice(page, container, container + 11);
            foot.insert(foot.end(), mid.begin(), mid.end());
            foot.insert(foot.end(), {"</body>", "</html>"});
            expected += Joined(foot);
        }
    }
    const std::string text = Slurp(PrintablePage(dir));
    EXPECT_EQ(text, expected);
    // 51 head lines, ten sections of 81 and 16 foot lines make 877.
    EXPECT_EQ(PageLines(text).size(), 51u + 10u * (51u + 10u * n) + 16u);
    EXPECT_NE(text.find("<h1>無料競馬予想｜中山｜3回中山4日｜3R</h1>"), std::string::npos);
    for (const char* absent : {"<title>", "Keywords", "Description", "favicon", "subnav", "google", "gaJsHost"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_TRUE(s.DayFiles.Holds(PrintablePage(dir)));
}

// Unlike Finish in the block markup, the foot does not wait for race 12: every case must end with
// it, even a day without runners, which has a head and a foot and no section between them.
TEST(PrintablePage, HeadSectionsAndFoot) {
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> races;  // race number, runners
        std::size_t sections;
        bool foot;
    } cases[] = {
        {"races 1 to 12", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}},
         12, true},
        {"only race 12", {{12, 2}}, 1, true},
        {"races 1 to 3", {{1, 2}, {2, 2}, {3, 2}}, 3, true},
        {"race 12 without runners, appended", {{11, 2}, {12, 0}}, 1, true},
        {"a day without runners: the head and the foot", {{1, 0}}, 0, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        for (const auto& [race, runners] : c.races) {
            const std::string id = "20240601060304" + std::string(race < 10 ? "0" : "") + std::to_string(race);
            auto held = SetRace(s, Race(id, runners), race);
            AppendPrintableRacePage(s, held, {});
            test::FlushDayFiles(s);
        }
        const std::string text = Slurp(PrintablePage(dir));
        EXPECT_EQ(Count(text, "<!DOCTYPE html>"), 1u) << c.what;
        EXPECT_EQ(Count(text, "<table class=\"raceList\">"), c.sections) << c.what;
        // The day files are flushed after every race, so a count of one also shows that no earlier
        // foot stays between the sections.
        EXPECT_EQ(Count(text, "</html>"), c.foot ? 1u : 0u) << c.what;
        EXPECT_TRUE(text.ends_with("</body>\r\n</html>\r\n")) << c.what;
        // The heading names the first race appended and is not rewritten by later ones: races 11
        // and 12 give 11R.
        const std::string h1 = "日｜" + std::to_string(c.races.front().first) + "R</h1>";
        EXPECT_NE(text.find(h1), std::string::npos) << c.what;
    }
}

TEST(PrintablePage, EighteenRunnersGive180RowLinesAndADayMetAgainKeepsItsRaces) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    auto held = SetRace(s, Race("2024060106030401", 18), 1);
    AppendPrintableRacePage(s, held, {});
    test::FlushDayFiles(s);
    held = SetRace(s, Race("2024060109030401", 2), 2);
    AppendPrintableRacePage(s, held, {});
    test::FlushDayFiles(s);
    held = SetRace(s, Race("2024060106030402", 18), 3);
    AppendPrintableRacePage(s, held, {});
    test::FlushDayFiles(s);
    const std::string text = Slurp(PrintablePage(dir));
    // 51 + 2 x 231 + 16 = 529 lines: the second nakayama race goes in ahead of the foot, although
    // a hanshin race was written in between.
    EXPECT_EQ(PageLines(text).size(), 51u + 2u * (51u + 180u) + 16u);  // head, two sections, foot
    EXPECT_EQ(Count(text, "<!DOCTYPE html>"), 1u);
    EXPECT_EQ(Count(text, "<table class=\"raceList\">"), 2u);
    EXPECT_EQ(Count(Slurp(dir / "hoshi_garnet_wp/20240601_hanshin_pdf.txt"), "<table class=\"raceList\">"), 1u);
}

}  // namespace
}  // namespace gf
