// The race prediction page: the whole page of one race as text, the display values, the page
// key, escaping of every record, code-table and setting text, and empty site settings.
#include "web/PageValues.h"
#include "web/WebPages.h"
#include "StrictHtml.h"
#include "WebFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Count;
using test::PageLines;
using test::RaceSetup;
using test::SetRace;
using test::Slurp;

// The expected page is found relative to this source file through __FILE__, so the path the
// compiler was given must still lead to the source tree when the test runs.
fs::path Golden(const char* name) { return fs::path(__FILE__).parent_path() / "golden" / name; }

// A pair ticket is two horse numbers of two digits each, a trio ticket three. The trio list has
// eight entries, of which slot 0 is not printed and slots 1 to 7 hold the tickets.
RaceSetup ThreeRunnerRace() {
    RaceSetup r;
    r.horses = test::ThreeHorses();
    r.pairs = {"0201", "0205", "0105"};
    r.trios = {"", "020105", "", "", "", "", "", ""};
    return r;
}

TEST(PredictionPage, OneRaceComparedAsText) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    auto held = SetRace(s, ThreeRunnerRace());
    WriteRacePredictionPage(s, held, test::MarkerSite());
    const fs::path page = dir / "hoshi_garnet_yosou/20240601_nakayama_r5.txt";
    ASSERT_TRUE(fs::exists(page));
    EXPECT_EQ(Slurp(page), Slurp(Golden("prediction_page_r5.txt")));
    // The key joins date, venue and race number: 20240601, 06 and 05. The meeting and day digits
    // of the race id, 03 and 04, are not in it.
    EXPECT_EQ(s.keys.PredictionPageKey, "202406010605");
}

TEST(PredictionPage, LinesAre188AndTenPerRunner) {
    // The count has a fixed part and ten lines for each runner, so an empty field still gives 188
    // lines and 18 runners give 368. Adding or removing a line in the page template changes the
    // 188 here and in the test of empty settings.
    for (int n : {0, 1, 7, 18}) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        RaceSetup r;
        r.horses = test::Field(n);
        auto held = SetRace(s, r);
        const std::string page = PredictionPageContent(s, held, test::MarkerSite());
        EXPECT_EQ(PageLines(page).size(), 188u + 10u * static_cast<unsigned>(n)) << n << " runners";
        EXPECT_EQ(Count(page, "<tr>\r\n   <td class=\"bg"), static_cast<std::size_t>(n)) << n << " runners";
        // The last 9 characters are "</html>" and its line end, so nothing may follow the closing
        // tag.
        EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
        EXPECT_EQ(test::StrictHtmlFault(page), "") << n << " runners";
    }
}

TEST(PredictionPage, DisplayValues) {
    // A race id reads as date (8 digits), venue, meeting, day and race (2 each). 2024060206030512
    // is 2 June, venue 06, meeting 03, day 05, race 12. The display texts drop leading zeros, and
    // the rows go through all seven weekdays.
    const struct {
        const char* what;
        std::string raceId;
        const char* weekday;
        const char* month;
        const char* day;
        const char* race;
        const char* meetingDay;
    } cases[] = {
        {"Saturday", "2024060106030405", "土", "6", "1", "5", "4"},
        {"Sunday", "2024060206030512", "日", "6", "2", "12", "5"},
        {"Monday", "2024060306030601", "月", "6", "3", "1", "6"},
        {"Tuesday", "2024060406030701", "火", "6", "4", "1", "7"},
        {"Wednesday", "2024122506051001", "水", "12", "25", "1", "10"},
        {"Thursday", "2024122606051101", "木", "12", "26", "1", "11"},
        {"Friday", "2024122706051201", "金", "12", "27", "1", "12"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        RaceSetup r = ThreeRunnerRace();
        r.raceId = c.raceId;
        auto held = SetRace(s, r);
        const PageDisplayValues v = FormPageDisplayValues(s, held);
        EXPECT_EQ(v.PageWeekdayText, c.weekday) << c.what;
        EXPECT_EQ(v.PageMonthText, c.month) << c.what;
        EXPECT_EQ(v.PageDayText, c.day) << c.what;
        EXPECT_EQ(v.PageRaceNumberText, c.race) << c.what;
        EXPECT_EQ(v.PageMeetingDayText, c.meetingDay) << c.what;
        const int raceNumber = std::stoi(c.race);
        // Cells are counted from 1 like the races, and only the cell of the page's own race takes
        // the green class.
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(v.RaceListCellClass[static_cast<std::size_t>(k)], k == raceNumber ? "bgnabygreen" : "bgnabyblue")
                << c.what << " cell " << k;
    }
}

TEST(PredictionPage, BetsMissingTicketsAndEmptySlotsKeepTheirSeparators) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    RaceSetup r;
    r.horses = test::Field(12);
    r.pairs = {"0703", "1210", "0112", "0102", "0304", "1105"};
    // The entries cover an empty slot, one of blanks and one with letters. "0102ab" is dropped
    // whole: its two readable numbers are not printed either.
    r.trios = {"", "070312", "101112", "", "      ", "0102ab", "010203", ""};
    auto held = SetRace(s, r);
    const PageDisplayValues v = FormPageDisplayValues(s, held);
    // Both indexes count from 1, first the ticket and then the horse within it, so "0703" gives
    // "7" at [1][1] and "3" at [1][2].
    EXPECT_EQ(v.PairTicketHorseText[1][1], "7");
    EXPECT_EQ(v.PairTicketHorseText[1][2], "3");
    EXPECT_EQ(v.PairTicketHorseText[2][1], "12");
    EXPECT_EQ(v.TrioTicketHorseText[1][3], "12");
    const std::string page = PredictionPageContent(s, held, {});
    EXPECT_NE(page.find("        <td>7-3&nbsp;・&nbsp;12-10&nbsp;・&nbsp;1-12&nbsp;・&nbsp;1-2&nbsp;・&nbsp;3-4&nbsp;・&nbsp;"
                        "11-5</td>\r\n"),
              std::string::npos);
    // Slots 3 (empty), 4 (blanks), 5 (not digits) and 7 (empty) print as nothing between their
    // separators; the page is still written.
    EXPECT_NE(page.find("        <td>7-3-12&nbsp;・&nbsp;10-11-12&nbsp;・&nbsp;--&nbsp;・&nbsp;--&nbsp;・&nbsp;--"
                        "&nbsp;・&nbsp;1-2-3&nbsp;・&nbsp;--</td>\r\n"),
              std::string::npos);

    // A field of three has three pair tickets: the other three print as "-".
    held = SetRace(s, ThreeRunnerRace());
    // The row has six places whatever the number of tickets. A missing pair leaves its one inner
    // "-", as a missing trio leaves "--".
    EXPECT_NE(PredictionPageContent(s, held, {}).find("<td>2-1&nbsp;・&nbsp;2-5&nbsp;・&nbsp;1-5&nbsp;・&nbsp;-&nbsp;・&nbsp;-"
                                                "&nbsp;・&nbsp;-</td>"),
              std::string::npos);
}

TEST(PredictionPage, PostLineFileNameAndRaceTen) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    RaceSetup r = ThreeRunnerRace();
    r.raceId = "2024060109051010";  // 阪神, meeting 05, day 10, race 10
    // The post time is split after two digits and keeps its leading zero, unlike the month, day
    // and race number: "0950" prints as 09：50.
    r.post = "0950";
    r.track = "ダ";
    r.distance = "1200";
    auto held = SetRace(s, r);
    WriteRacePredictionPage(s, held, {});
    // The file name takes the romanised venue and the race number without padding, so race 10 must
    // keep its own zero and give "r10".
    const std::string page = Slurp(dir / "hoshi_garnet_yosou/20240601_hanshin_r10.txt");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<title>無料競馬予想｜阪神｜5回阪神10日｜10R</title>"), std::string::npos);
    EXPECT_NE(page.find("&nbsp;&nbsp;&nbsp;ダ&nbsp;&nbsp;&nbsp;1200m&nbsp;&nbsp;&nbsp;発走&nbsp;09：50<br /><br />"),
              std::string::npos);
    EXPECT_NE(page.find("<td class=\"bgnabygreen\"><a href=\"/expectation/20240601_hanshin_r10.html\" title=\"10R\">10R"),
              std::string::npos);
    EXPECT_EQ(Count(page, "bgnabygreen"), 2u);  // the race list twice
}

TEST(PredictionPage, RunnerRows) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    RaceSetup r;
    // Brackets 1..8 in turn; every other one in white.
    r.horses = test::Field(8);
    // Twelve characters of three bytes each in UTF-8. The cut to nine must count characters, since
    // nine bytes would leave only three of them.
    r.horses[0].name = "アイウエオカキクケコサシ";
    r.horses[0].jockey = "ルメールＣ";
    r.horses[0].age = "03";
    r.horses[1].age = "10";
    auto held = SetRace(s, r);
    const std::string page = PredictionPageContent(s, held, {});
    const char* classes[] = {"bgwhite", "bgblack2", "bgred", "bgblue", "bgyellow", "bggreen", "bgorange", "bgpink"};
    for (int b = 1; b <= 8; ++b) {
        // Brackets 2, 3, 4 and 6 print their number in white through a font element, which must be
        // opened and closed for these alone.
        const bool white = b == 2 || b == 3 || b == 4 || b == 6;
        const std::string cell = std::string("   <td class=\"") + classes[b - 1] + "\">" +
                                 (white ? "<font color=\"#ffffff\">" : "") + "<b>" + std::to_string(b) + "</b>" +
                                 (white ? "</font>" : "") + "</td>";
        EXPECT_NE(page.find(cell), std::string::npos) << cell;
    }
    // Name cut to 9 characters, jockey to 4, trainer padded names keep their blanks within 4;
    // ages without leading zero; rank without its blank.
    EXPECT_NE(page.find("   <td>1</td>\r\n   <td>8</td>\r\n   <td>アイウエオカキクケ</td>\r\n   <td>牡3</td>\r\n"
                        "   <td>56.0kg</td>\r\n   <td>ルメール</td>\r\n   <td>調教師 </td>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("   <td>牡10</td>"), std::string::npos);
}

TEST(PredictionPage, ASecondCallForTheSameRaceWritesNothing) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    auto held = SetRace(s, ThreeRunnerRace());
    WriteRacePredictionPage(s, held, {});
    const fs::path page = dir / "hoshi_garnet_yosou/20240601_nakayama_r5.txt";
    // The page is overwritten with a marker text, so a second write of the same race would show at
    // once.
    test::Spit(page, "kept");
    WriteRacePredictionPage(s, held, {});
    EXPECT_EQ(Slurp(page), "kept");

    // Another race, then the first again: written again.
    RaceSetup other = ThreeRunnerRace();
    // Only the race number differs, which is enough for a new key. One key is held at a time, so
    // going back to the first race counts as a new race and its file is written over.
    other.raceId = "2024060106030406";
    held = SetRace(s, other);
    WriteRacePredictionPage(s, held, {});
    held = SetRace(s, ThreeRunnerRace());
    WriteRacePredictionPage(s, held, {});
    EXPECT_NE(Slurp(page), "kept");
}

TEST(PredictionPage, EveryRecordCodeTableAndSettingTextIsEscaped) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    RaceSetup r = ThreeRunnerRace();
    r.raceId = "2024060198030405";  // venue 98: name "<i>中&山'</i>"
    // This name and the next are exactly nine characters long, the most a name cell takes, so they
    // reach the page uncut.
    r.horses[0].name = "<script>x";
    r.horses[1].name = "A\"B'C&D<>";
    r.horses[0].jockey = "<b>";
    // Five characters in a cell of four: the cut comes before the escaping and leaves "&lt;/td".
    // The other order could split an entity. The jockey "<b>" is padded with a blank in the same
    // way before it is escaped.
    r.horses[1].trainer = "</td>";
    r.horses[2].sex = "<";
    r.horses[2].weight = "5&.0";
    r.horses[2].bracket = "\"";
    r.track = "<";
    r.distance = "1&00";
    // The first two characters go before the colon and the last two after it, and each half is
    // escaped after the split.
    r.post = "<>'\"";
    auto held = SetRace(s, r);
    WebSiteSettings site = test::MarkerSite();
    site.SiteNameJapanese = "<img src=x onerror=alert(1)>";
    site.FooterNoticeLine = "(C) <a href=\"javascript:alert(1)\">x</a>";
    WriteRacePredictionPage(s, held, site);
    const std::string page = Slurp(dir / "hoshi_garnet_yosou/20240601_bad-98_x_r5.txt");
    ASSERT_FALSE(page.empty());

    for (const char* escaped :
         {"<td>&lt;script&gt;x</td>", "<td>A&quot;B&#39;C&amp;D&lt;&gt;</td>", "<td>&lt;b&gt; </td>", "<td>&lt;/td</td>",
          "<td>&lt;5</td>", "<td>5&amp;.0kg</td>", "<b>&quot;</b>", "｜&lt;i&gt;中&amp;山&#39;&lt;/i&gt;｜",
          "&nbsp;/&nbsp;&lt;i&gt;中&amp;山&#39;&lt;/i&gt;</div>", "&nbsp;&nbsp;&nbsp;&lt;&nbsp;&nbsp;&nbsp;1&amp;00m",
          "発走&nbsp;&lt;&gt;：&#39;&quot;<br />", "title=\"&lt;img src=x onerror=alert(1)&gt;\"",
          "<br /><a href=\"/\">(C) &lt;a href=&quot;javascript:alert(1)&quot;&gt;x&lt;/a&gt;</a></p>"})
        EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
    // These pieces are chosen so that the page's own markup does not match them. "<b> " carries a
    // blank because the bracket cells write a plain <b> themselves.
    for (const char* raw : {"<script>x", "<b> ", "<i>", "<img src=x", "\"javascript:", "<5", "<td></td"})
        EXPECT_EQ(page.find(raw), std::string::npos) << raw;
    // Only the page's own script elements: the two banners (two each) and the analytics pair.
    EXPECT_EQ(Count(page, "<script"), 6u);
}

TEST(PredictionPage, AVenueNameThatCannotGoIntoAFileNameWritesNoPage) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    RaceSetup r = ThreeRunnerRace();
    r.raceId = "2024060197030405";  // romanised name "../x"
    auto held = SetRace(s, r);
    // The romanised name would lead out of the page folder, so the writer throws before a page is
    // written.
    EXPECT_THROW(WriteRacePredictionPage(s, held, {}), std::invalid_argument);
    EXPECT_FALSE(fs::exists(dir / "x"));
    // The test leaves open whether the folder is made before the throw; it may exist as long as it
    // is empty.
    EXPECT_TRUE(!fs::exists(dir / "hoshi_garnet_yosou") || fs::is_empty(dir / "hoshi_garnet_yosou"));
    // A failed page must not leave its key behind, or the race would count as already written.
    EXPECT_EQ(s.keys.PredictionPageKey, "");

    // A venue missing from the code table: empty name parts, as the file name shows.
    r.raceId = "2024060101030405";
    held = SetRace(s, r);
    WriteRacePredictionPage(s, held, {});
    const std::string page = Slurp(dir / "hoshi_garnet_yosou/20240601__r5.txt");
    EXPECT_NE(page.find("<title>無料競馬予想｜｜3回4日｜5R</title>"), std::string::npos);
    EXPECT_NE(page.find("href=\"/expectation/20240601__r1.html\""), std::string::npos);
}

TEST(PredictionPage, ARaceKeyOrDateThatIsNoKeyWritesNothing) {
    // The first id has the right length but "../" where digits belong. The second is all digits,
    // yet its date is 30 February. Both must be refused before the page folder is made.
    for (const char* id : {"2024060../030405", "2024023006030405"}) {
        test::TempDir dir;
        RunState s{AppFolder(dir.folder())};
        RaceSetup r = ThreeRunnerRace();
        r.raceId = id;
        auto held = SetRace(s, r);
        EXPECT_THROW(WriteRacePredictionPage(s, held, {}), std::invalid_argument) << id;
        EXPECT_FALSE(fs::exists(dir / "hoshi_garnet_yosou")) << id;
    }
}

TEST(PredictionPage, EmptySiteSettingsGiveAWholePage) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    auto held = SetRace(s, ThreeRunnerRace());
    const std::string page = PredictionPageContent(s, held, {});
    // Empty settings empty the text within a line but take no line away: 188 and ten for each of
    // the three runners.
    EXPECT_EQ(PageLines(page).size(), 188u + 30u);
    for (const char* line : {"    google_ad_client = \"\";", "    src=\"\">", "         <li><a href=\"\" class=\"fS11\" title=\"\"></a></li>",
                             "            <br /></p>", "var pageTracker = _gat._getTracker(\"\");"})
        EXPECT_NE(page.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
    // Every element the page opens it closes.
    EXPECT_EQ(Count(page, "<a "), Count(page, "</a>"));
    // Opening tags are counted as the name followed by ">" or a blank, so that "<br" is not taken
    // for "<b". This compares numbers only and says nothing about nesting.
    for (const char* tag : {"div", "ul", "li", "table", "tr", "td", "th", "p", "b", "font", "script", "head", "body", "html"})
        EXPECT_EQ(Count(page, std::string("<") + tag + ">") + Count(page, std::string("<") + tag + " "),
                  Count(page, std::string("</") + tag + ">"))
            << tag;
}

}  // namespace
}  // namespace gf
