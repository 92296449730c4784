// The HTML writer's escaping and the check of the site settings.
#include "web/Html.h"
#include "web/SiteSettings.h"
#include "web/WebPages.h"
#include "WebFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace gf {
namespace {

// Each call on the writer escapes for the place its text lands in: page text, an address, a
// record's text or a string inside a script. The one expected text below covers them together, so
// a changed line end or indent fails as well.
TEST(HtmlLines, EveryTextIsEscapedForWhereItStands) {
    HtmlLines h;
    // Text turns both kinds of quote into entities, because the same call is used inside an
    // attribute value, and it drops control characters: "<&>\r\nx\t" comes out as
    // "&lt;&amp;&gt;x".
    h.Line(2).Mark("<p title=\"").Text("a\"b'c").Mark("\">").Text("<&>\r\nx\t").Mark("</p>");
    h.EmptyLine();
    // An address that is refused leaves an empty href, while the element and its text stay.
    h.Line().Mark("<a href=\"").Address("javascript:alert(1)").Mark("\">").RecordText(test::Sj("馬<")).Mark("</a>");
    h.Line().Mark("<a href=\"").Address("https://x.example/a?b=1&c=2").Mark("\">");
    // ScriptText removes characters instead of escaping them, as entities are not decoded inside a
    // script. Quotes, brackets, "!", backslash and percent go, while "+", "/" and "-" stay, which
    // leaves "a+alert1+/script--".
    h.Line().Mark("x = \"").ScriptText("a\"+alert(1)+\"</script><!--\\%'").Mark("\";");
    EXPECT_EQ(h.Content(),
              "  <p title=\"a&quot;b&#39;c\">&lt;&amp;&gt;x</p>\r\n"
              "\r\n"
              "<a href=\"\">馬&lt;</a>\r\n"
              "<a href=\"https://x.example/a?b=1&amp;c=2\">\r\n"
              "x = \"a+alert1+/script--\";\r\n");
}

TEST(HtmlLines, OnlyHttpAndHttpsAddressesPass) {
    for (const char* ok : {"https://a.example", "http://a.example/x/y.js", "https://a.example:8080/p?q=1#f"})
        EXPECT_TRUE(IsSafeAddress(ok)) << ok;
    for (const char* bad : {"", "javascript:alert(1)", "data:text/html,x", "//evil.example", "/path", "https://",
                            "https://a.example/\"onload=x", "https://a.example/ x", "https://a.example/<", "HTTPS://a",
                            "https://a.example/'", "https://a.example\\x", "https://a.example/(x)"})
        EXPECT_FALSE(IsSafeAddress(bad)) << bad;
}

TEST(SiteSettings, ValuesThatCannotBeMadeSafeAreRefusedByName) {
    // The member pointer lets one loop set and read back whichever field a row names. The name in
    // `setting` has to be spelled as the check reports it, since it is looked up in the refusals
    // and in the message.
    const struct {
        const char* setting;
        std::string WebSiteSettings::*field;
        std::vector<std::string> good, bad;
    } cases[] = {
        {"SiteAddress", &WebSiteSettings::SiteAddress, {"https://site.example", "http://site.example"},
         {"javascript:alert(1)", "site.example", "https://site.example\"><script>"}},
        {"SiteNameSectionPath", &WebSiteSettings::SiteNameSectionPath, {"/hoshi", "/site_2-x"},
         {"//evil.example", "/a/b", "hoshi", "/Hoshi", "/\"x"}},
        {"ContactMailAddress", &WebSiteSettings::ContactMailAddress, {"info@site.example", "a.b+c@x-y.example"},
         {"info", "@x", "a@", "a@b\"c", "a b@c", "a@b?subject=x"}},
        {"AdClientId", &WebSiteSettings::AdClientId, {"ca-pub-0123", "A_b"}, {"x\";alert(1);\"", "a b", "a.b"}},
        {"SideAdSlotId", &WebSiteSettings::SideAdSlotId, {"1111"}, {"1\\"}},
        {"TopAdSlotId", &WebSiteSettings::TopAdSlotId, {"2222"}, {"</script>"}},
        {"AnalyticsAccountId", &WebSiteSettings::AnalyticsAccountId, {"UA-0000-1"}, {"UA'1"}},
        {"AdScriptAddress", &WebSiteSettings::AdScriptAddress, {"https://ads.example/show_ads.js"},
         {"http://ads.example/show_ads.js", "javascript:x", "https://ads.example/\""}},
        {"AnalyticsSecurePrefix", &WebSiteSettings::AnalyticsSecurePrefix, {"https://ssl.", "https://"},
         {"http://ssl.", "https://x/%3C", "https://a'"}},
        {"AnalyticsPlainPrefix", &WebSiteSettings::AnalyticsPlainPrefix, {"http://www.", "https://www."},
         {"javascript:", "http://a\"", "http://%27"}},
        {"AnalyticsScriptLocation", &WebSiteSettings::AnalyticsScriptLocation, {"analytics.example/ga.js"},
         {"a%3Cscript%3E", "a'b", "a\"b", "a b", "a?x=<"}},
    };
    for (const auto& c : cases) {
        for (const std::string& value : c.good) {
            // Everything but the field under test keeps its default here, so this also shows that
            // settings left unset are not counted as refused.
            WebSiteSettings given;
            given.*c.field = value;
            const CheckedSiteSettings checked = CheckSiteSettings(given);
            EXPECT_FALSE(checked.refused.Any()) << c.setting << " " << value;
            EXPECT_EQ(checked.usable.*c.field, value) << c.setting;
        }
        for (const std::string& value : c.bad) {
            // The other fields start from the marker site, which passes whole (last line of this
            // test). A count of exactly 1 therefore belongs to the changed field alone.
            WebSiteSettings given = test::MarkerSite();
            given.*c.field = value;
            const CheckedSiteSettings checked = CheckSiteSettings(given);
            EXPECT_EQ(checked.refused.count, 1u) << c.setting << " " << value;
            EXPECT_EQ(checked.refused.Of(c.setting), 1u) << c.setting << " " << value;
            // A refused value is replaced by an empty one; no repaired remainder of it is kept.
            EXPECT_EQ(checked.usable.*c.field, "") << c.setting << " " << value;
            EXPECT_NE(RefusedSiteSettingsMessage(checked.refused).find(c.setting), std::string::npos);
        }
    }
    // The texts that only stand as page text are taken as they are (the page escapes them).
    WebSiteSettings texts;
    texts.SiteNameJapanese = "<b>サイト</b>";
    texts.FooterNoticeLine = "(C) <a href=\"/\">x</a>";
    EXPECT_FALSE(CheckSiteSettings(texts).refused.Any());
    EXPECT_EQ(RefusedSiteSettingsMessage(CheckSiteSettings(texts).refused), "");
    EXPECT_FALSE(CheckSiteSettings(test::MarkerSite()).refused.Any());
}

// The three-runner race's prediction page as the writers AddWebWriters fills with `site` write
// it; the race stays in `s` and `held`.
std::string PageWrittenWith(const test::TempDir& dir, RunState& s, test::HeldRace& held, const WebSiteSettings& site) {
    // `s` has to be built on the folder of `dir`, because the page is read back from there. `held`
    // is filled for the caller, who can then form the same race's page again for comparison.
    test::RaceSetup r;
    r.horses = test::ThreeHorses();
    held = test::SetRace(s, r);
    RaceWriterSet writers;
    AddWebWriters(writers, site);
    EXPECT_TRUE(writers.WriteRacePredictionPage && writers.AppendRaceBlockMarkup && writers.AppendPrintableRacePage);
    // AddWebWriters sets the three web writers and leaves the race card writer unset.
    EXPECT_FALSE(writers.WriteRaceCardFile);
    writers.WriteRacePredictionPage(s, held);
    return test::Slurp(dir / "hoshi_garnet_yosou/20240601_nakayama_r5.txt");
}

TEST(SiteSettings, ASiteAddressEndingInSlashGivesLinksWithOneSlash) {
    const struct {
        const char* given;
        const char* usable;
    } cases[] = {
        {"https://site.example/", "https://site.example"},
        {"https://site.example/top//", "https://site.example/top"},
        {"https://site.example", "https://site.example"},
        {"https:///", ""},  // no host is left: refused
    };
    for (const auto& c : cases) {
        WebSiteSettings given;
        given.SiteAddress = c.given;
        const CheckedSiteSettings checked = CheckSiteSettings(given);
        EXPECT_EQ(checked.usable.SiteAddress, c.usable) << c.given;
        // Refused and empty go together here: a row expects a refusal exactly when its usable
        // address is empty.
        EXPECT_EQ(checked.refused.Any(), std::string(c.usable).empty()) << c.given;
    }
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    WebSiteSettings site = test::MarkerSite();
    site.SiteAddress = "https://site.example/";
    test::HeldRace held;
    const std::string page = PageWrittenWith(dir, s, held, site);
    EXPECT_EQ(page.find("site.example//"), std::string::npos);
    // The address with the slash must give the same page, byte for byte, as the marker site's own
    // address.
    EXPECT_EQ(page, PredictionPageContent(s, held, test::MarkerSite()));
}

TEST(SiteSettings, TheWritersLeaveARefusedSettingOut) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    WebSiteSettings site = test::MarkerSite();
    // This value would close the script's string and add a call of its own if it were written as
    // given.
    site.AdClientId = "x\";alert(1);//";
    site.SiteAddress = "javascript:alert(1)";
    test::HeldRace held;
    const std::string page = PageWrittenWith(dir, s, held, site);
    // The refused client id leaves an empty string in the script, and the slot id beside it keeps
    // its value: one refusal does not blank the other settings.
    EXPECT_NE(page.find("\r\n    google_ad_client = \"\";\r\n"), std::string::npos);
    EXPECT_NE(page.find("\r\n    google_ad_slot = \"1111\";\r\n"), std::string::npos);
    EXPECT_EQ(page.find("alert"), std::string::npos);
    // With the site address emptied, the race links begin at "/expectation/" and so stay on
    // whichever host serves the page.
    EXPECT_NE(page.find("<a href=\"/expectation/20240601_nakayama_r1.html\""), std::string::npos);
}

}  // namespace
}  // namespace gf
