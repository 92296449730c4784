// The pages opened in a real browser (headless Chromium): the DOM it builds shows the race's
// runners as text and no element that a record or setting text brought in.
#include "web/WebPages.h"
#include "WebFixture.h"
#include "support/DayFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Count;
using test::Slurp;

// The browser's command, or "" when none is installed.
std::string Chromium() {
    for (const char* name : {"chromium", "chromium-browser"})
        if (std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0) return name;
    return {};
}

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

class Browser : public testing::Test {
protected:
    void SetUp() override {
        browser_ = Chromium();
        if (browser_.empty()) {
            if (InCi()) FAIL() << "chromium is not installed: the page tests need it in CI";
            GTEST_SKIP() << "chromium is not installed; the browser checks are skipped outside CI";
        }
    }

    // A race at venue 98, whose name in the code table is "<i>中&山'</i>", with names that
    // hold markup, and settings texts that do too.
    test::HeldRace HostileRace(RunState& s, const std::string& raceId) {
        test::RaceSetup r;
        r.raceId = raceId;
        r.horses = test::Field(4);
        r.horses[0].name = "<i>x</i>";
        r.horses[1].name = "A&B\"<C>";
        r.horses[2].jockey = "<b>";
        r.horses[3].trainer = "<u>";
        r.pairs = {"0102", "0103"};
        r.trios = {"", "010203"};
        return test::SetRace(s, r, std::stoi(raceId.substr(14, 2)));
    }

    WebSiteSettings Site() {
        WebSiteSettings site;  // no addresses: the browser fetches nothing
        site.SiteNameJapanese = "<img src=x onerror=\"document.title='x'\">";
        site.FooterNoticeLine = "(C) <script>document.title='x'</script>";
        return site;
    }

    // Checks the runners of HostileRace in the DOM and that no markup of theirs became an element.
    void ExpectRunnersAsText(const std::string& dom, std::size_t races) {
        ASSERT_FALSE(dom.empty());
        EXPECT_EQ(Count(dom, "<td>&lt;i&gt;x&lt;/i&gt;"), races);
        EXPECT_EQ(Count(dom, "<td>A&amp;B\"&lt;C&gt;"), races);
        EXPECT_EQ(Count(dom, "<td>&lt;b&gt;"), races);
        EXPECT_EQ(Count(dom, "<td>&lt;u&gt;"), races);
        EXPECT_EQ(Count(dom, "<td>ウマ3"), races);
        for (const char* element : {"<i>", "<u>", "<b> ", "<img src=\"x\"", "<img src=x"})
            EXPECT_EQ(dom.find(element), std::string::npos) << element;
        // An injected handler or script would have run and set the title.
        EXPECT_EQ(dom.find("<title>x</title>"), std::string::npos);
        EXPECT_EQ(dom.find("document.title='x'</script>"), std::string::npos);
    }

    // The DOM of the page after the browser loaded it (its scripts run); "" when the browser
    // could not open it, which fails the test in CI and skips it elsewhere.
    void Dom(const fs::path& page, const test::TempDir& dir, std::string& dom) {
        const fs::path html = dir / (page.stem().string() + ".html");
        fs::copy_file(page, html, fs::copy_options::overwrite_existing);
        const fs::path out = dir / "dom.txt";
        const std::string command = "timeout 120 " + browser_ + " --headless --no-sandbox --disable-gpu --dump-dom 'file://" +
                                    html.string() + "' > '" + out.string() + "' 2>/dev/null";
        const int rc = std::system(command.c_str());
        dom = Slurp(out);
        if (rc == 0 && !dom.empty()) return;
        dom.clear();
        const std::string why = "chromium could not open the page (" + command + " gave " + std::to_string(rc) + ")";
        if (InCi()) FAIL() << why;
        GTEST_SKIP() << why << "; skipped outside CI";
    }

    std::string browser_;
};

TEST_F(Browser, ThePredictionPageShowsItsRunnersAndNothingInjected) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    const test::HeldRace held = HostileRace(s, "2024060198030405");
    WriteRacePredictionPage(s, held, Site());
    std::string dom;
    Dom(dir / "hoshi_garnet_yosou/20240601_bad-98_x_r5.txt", dir, dom);
    if (dom.empty()) return;
    ExpectRunnersAsText(dom, 1);
    EXPECT_NE(dom.find("<title>無料競馬予想｜&lt;i&gt;中&amp;山'&lt;/i&gt;｜3回"), std::string::npos);
    // The page's own scripts and the one the analytics loader writes, nothing else.
    EXPECT_EQ(Count(dom, "<script"), 7u);
    EXPECT_NE(dom.find("<td>1-2-3&nbsp;・"), std::string::npos);
}

TEST_F(Browser, ThePrintablePageShowsEveryRaceOfTheDay) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    for (const char* id : {"2024060198030411", "2024060198030412"}) {
        const test::HeldRace held = HostileRace(s, id);
        AppendPrintableRacePage(s, held, Site());
        test::FlushDayFiles(s);
    }
    std::string dom;
    Dom(dir / "hoshi_garnet_wp/20240601_bad-98_x_pdf.txt", dir, dom);
    if (dom.empty()) return;
    ExpectRunnersAsText(dom, 2);
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_EQ(Count(dom, "<table class=\"raceDetail\">"), 2u);
}

}  // namespace
}  // namespace gf
