// Every page the web writers make reads as well-formed markup: the demo's week written race by
// race as the run writes it, and the printable day page whole whatever its number of races.
#include "run/DayFile.h"
#include "synthweek/CodeTable.h"
#include "synthweek/Week.h"
#include "web/SiteSettings.h"
#include "web/WebPages.h"
#include "StrictHtml.h"
#include "WebFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Count;
using test::HtmlKind;
using test::SetRace;
using test::Slurp;
using test::StrictHtmlFault;

// The checker is tested first, because an empty result from it is what the page tests here rely
// on.
TEST(StrictHtml, FindsTheFaultsItIsThereFor) {
    const std::string head = "<!DOCTYPE html>\r\n\r\n<html>\r\n<head>\r\n<meta charset=\"UTF-8\">\r\n</head>\r\n<body>\r\n";
    const std::string foot = "</body>\r\n</html>\r\n";
    // Script text and comments are not read as markup, so a "<b>" within them is no fault. Outside
    // them an unclosed element, a wrong closing order or a bare "&" is one, also inside an
    // attribute value.
    const struct {
        const char* what;
        std::string body;
        bool fault;
    } cases[] = {
        {"a page", "<p class=\"a\">x&nbsp;<br />&amp;<img src=\"a&amp;b\"></p>", false},
        {"a script read raw", "<script type=\"text/javascript\"><!--\r\nx = \"<b>\" < 1;\r\n//-->\r\n</script>", false},
        {"a comment", "<!--// a <b> in a comment -->", false},
        {"a font left open", "<td><font color=\"#ffffff\"><b>2</b></td>", true},
        {"a link left open", "<div><a href=\"/\"><img src=\"x.png\"></div>", true},
        {"an end tag out of order", "<b><i>x</b></i>", true},
        {"a bare ampersand", "<p>a & b</p>", true},
        {"a bare ampersand in a value", "<a href=\"/?a=1&b=2\">x</a>", true},
        {"a tag not ended", "<p class=\"x\"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrictHtmlFault(head + c.body + foot).empty(), !c.fault) << c.what << ": " << StrictHtmlFault(head + c.body + foot);
    // A page needs one root that is closed, with nothing but white space after it.
    EXPECT_NE(StrictHtmlFault(head), "") << "a page without its foot";
    EXPECT_NE(StrictHtmlFault(head + foot + "<p></p>"), "") << "a second root";
    EXPECT_NE(StrictHtmlFault(head + foot + "x"), "") << "text after the root";
    // A fragment may have several elements side by side and loose text such as "Finish", but each
    // element must still be closed.
    EXPECT_EQ(StrictHtmlFault("<h2>a</h2>\r\n<p>b</p>\r\nFinish\r\n", HtmlKind::Fragment), "");
    EXPECT_NE(StrictHtmlFault("<h2>a</h2>\r\n<p>b\r\n", HtmlKind::Fragment), "");
}

// A race of the generated week as the run leaves it for the web writers; ranks and tickets in
// horse-number order (the markup does not depend on which horses they name).
test::RaceSetup SetupOf(const synth::Week& week, const synth::Race& race) {
    test::RaceSetup r;
    r.raceId = race.RaceId();
    // Adding 10000 and dropping the first digit pads the time to four places: 950 becomes 10950
    // and then "0950".
    r.post = std::to_string(10000 + race.postTime).substr(1);
    r.track = race.surface == synth::Surface::Turf ? "芝" : race.surface == synth::Surface::Dirt ? "ダ" : "障";
    r.distance = std::to_string(race.distance);
    const int n = static_cast<int>(race.runners.size());
    for (const synth::Run& run : race.runners) {
        const auto& horse = week.horses[static_cast<std::size_t>(run.horse)];
        const std::string rank = std::to_string(run.horseNumber);
        // The generated names are CP932 and the setup takes UTF-8. The carried weight is held in
        // tenths, so 565 becomes "56.5". The rank is padded with a blank to two places.
        r.horses.push_back({std::to_string(run.bracket), Cp932ToUtf8(horse.name),
                            horse.sex == '1' ? "牡" : horse.sex == '2' ? "牝" : "セ", test::TwoDigits(run.age),
                            std::to_string(run.weightCarried / 10) + "." + std::to_string(run.weightCarried % 10),
                            Cp932ToUtf8(week.jockeys[static_cast<std::size_t>(run.jockey)].shortName),
                            Cp932ToUtf8(week.trainers[static_cast<std::size_t>(horse.trainer)].shortName),
                            rank.size() == 1 ? " " + rank : rank});
    }
    // Neighbouring numbers make the pairs, six at most. A field of four gives 0102, 0203 and 0304.
    for (int a = 1; a < n && r.pairs.size() < 6; ++a) r.pairs.push_back(test::TwoDigits(a) + test::TwoDigits(a + 1));
    // Slot 0 stays empty, as the trio tickets count from 1. A field of four fills slots 1 and 2
    // with 010203 and 020304; a slot without three horses left is not set.
    for (int k = 1; k <= 7 && k + 2 <= n; ++k)
        r.trios[static_cast<std::size_t>(k)] = test::TwoDigits(k) + test::TwoDigits(k + 1) + test::TwoDigits(k + 2);
    return r;
}

// The demo's week (gf-synthweek --size week --seed 1) through the three web writers in the
// run's order, the day files written out now and then, as a long run does.
TEST(WellFormedPages, EveryPageOfTheDemoWeekReadsStrictly) {
    for (const synth::Phase phase : {synth::Phase::Card, synth::Phase::Results}) {
        // Each phase is written with empty settings and with the marker site, since either can
        // change the markup around a setting.
        for (const bool withSite : {false, true}) {
            SCOPED_TRACE(std::string(phase == synth::Phase::Card ? "card" : "results") + (withSite ? ", site set" : ""));
            const synth::Week week = synth::MakeWeek({synth::Size::Week, phase, 1});
            test::TempDir dir;
            RunState s{AppFolder(dir.folder())};
            // The table has to be loaded before the first race is written, as the venue names in
            // the pages and file names come from it.
            s.race.CodeTable.LoadContent(synth::CodeTableContent());
            RaceWriterSet writers;
            AddWebWriters(writers, withSite ? test::MarkerSite() : WebSiteSettings{});
            int row = 0;
            for (const synth::Race& race : week.races) {
                auto held = SetRace(s, SetupOf(week, race), ++row);
                writers.AppendRaceBlockMarkup(s, held);
                writers.WriteRacePredictionPage(s, held);
                writers.AppendPrintableRacePage(s, held);
                // Writing out after every seventh race means that later races may have to join a
                // day file whose beginning is already on disk.
                if (row % 7 == 0) {
                    EXPECT_TRUE(s.DayFiles.Flush().empty());
                }
            }
            // This writes whatever was added after the last seventh race; without it the files
            // read below could be short.
            EXPECT_TRUE(s.DayFiles.Flush().empty());

            std::size_t pages = 0, dayPages = 0, blockFiles = 0;
            for (const char* folder : {"hoshi_garnet_yosou", "hoshi_garnet_wp"}) {
                for (const auto& e : fs::directory_iterator(dir / folder)) {
                    const std::string name = e.path().filename().string();
                    const std::string text = Slurp(e.path());
                    // The block markup is a run of blocks for an editor, not a page.
                    const bool prediction = folder == std::string("hoshi_garnet_yosou");
                    // The second folder holds two kinds of file, told apart by name: "_pdf.txt" is
                    // the printable day page, and the rest are block files, checked as fragments.
                    const bool printable = name.ends_with("_pdf.txt");
                    EXPECT_EQ(StrictHtmlFault(text, prediction || printable ? HtmlKind::Page : HtmlKind::Fragment), "")
                        << name;
                    // A bool adds 0 or 1, so each file found counts in exactly one of the three
                    // totals.
                    pages += prediction;
                    dayPages += printable;
                    blockFiles += !prediction && !printable;
                    if (printable) {
                        EXPECT_TRUE(text.ends_with("</body>\r\n</html>\r\n")) << name;
                    }
                }
            }
            // One prediction page per race: two races sharing a file name would make this total
            // too small.
            EXPECT_EQ(pages, week.races.size());
            // One day page for each day and venue, which holds because every venue of the
            // generated week has races on each of its days.
            EXPECT_EQ(dayPages, week.days.size() * week.venues.size());
            EXPECT_EQ(blockFiles, dayPages);
        }
    }
}

// The printable page ends with its foot after every race, written once however the run cuts its
// writing out of the day files.
TEST(WellFormedPages, ADayPageIsWholeWhateverItsNumberOfRaces) {
    const WebSiteSettings site = test::MarkerSite();
    for (const int races : {1, 3, 11, 12}) {
        // 1 writes out after each race and 2 after every other one. 100 is never reached in the
        // loop, so the whole day goes out in the last flush.
        for (const int flushEvery : {1, 2, 100}) {
            SCOPED_TRACE(std::to_string(races) + " races, flush every " + std::to_string(flushEvery));
            test::TempDir dir;
            RunState s{AppFolder(dir.folder())};
            for (int race = 1; race <= races; ++race) {
                test::RaceSetup r;
                // Only the race number changes, so all races share date and venue and go into the
                // same day file.
                r.raceId = "20240601060304" + test::TwoDigits(race);
                r.horses = test::Field(4);
                auto held = SetRace(s, r, race);
                AppendPrintableRacePage(s, held, site);
                if (race % flushEvery == 0) {
                    EXPECT_TRUE(s.DayFiles.Flush().empty());
                }
            }
            EXPECT_TRUE(s.DayFiles.Flush().empty());
            const std::string text = Slurp(dir / "hoshi_garnet_wp/20240601_nakayama_pdf.txt");
            EXPECT_EQ(StrictHtmlFault(text), "");
            // One race table per race shows that no race is lost or doubled where one flush ends
            // and the next begins.
            EXPECT_EQ(Count(text, "<table class=\"raceList\">"), static_cast<std::size_t>(races));
            // With 3 races and a flush after every 2, race 3 arrives when the first two are
            // already on disk. The foot must still appear once, behind race 3, and not between the
            // races.
            EXPECT_EQ(Count(text, "<!--// maincol--></div>"), 1u);
            EXPECT_EQ(Count(text, "<div id=\"footer\">"), 1u);
            EXPECT_TRUE(text.ends_with("</div><!--// wraptop-->\r\n\r\n</body>\r\n</html>\r\n"));
        }
    }
}

}  // namespace
}  // namespace gf
