// The web pages' site settings: read from settings.ini's [Web] section, and a value the pages
// cannot carry safely named at start-up.
#include "AppSettings.h"
#include "Program.h"

#include "common/ui/WindowState.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gf {
namespace {

// The tests write a settings.ini into a temporary folder and read it back through
// ReadSettingsFile, then build a Program from settings made in code and search the messages its
// RecordingHost kept. The first pins which [Web] key fills which field, the second that a value
// the pages cannot carry is reported by name.
TEST(WebSettings, TheSiteSettingsAreReadFromTheWebSection) {
    test::TempDir dir;
    test::Spit(dir / "settings.ini",
               "[Web]\nFactorWeightSiteUrl=https://example.org/f\nSiteAddress=https://site.example\n"
               "SiteNameJapanese=サイト名\nFooterNoticeLine=Copyright (C) 2024, サイト\nAdClientId=ca-pub-1\n"
               "AnalyticsScriptLocation=analytics.example/ga.js\n");
    const Settings s = ReadSettingsFile((dir / "settings.ini").string(), dir.folder());
    EXPECT_EQ(s.factorWeightSiteUrl, "https://example.org/f");
    EXPECT_EQ(s.site.SiteAddress, "https://site.example");
    EXPECT_EQ(s.site.SiteNameJapanese, "サイト名");
    EXPECT_EQ(s.site.FooterNoticeLine, "Copyright (C) 2024, サイト");
    EXPECT_EQ(s.site.AdClientId, "ca-pub-1");
    EXPECT_EQ(s.site.AnalyticsScriptLocation, "analytics.example/ga.js");
    // This key and the next are left out of the file above, so their fields must come back empty.
    EXPECT_EQ(s.site.ContactMailAddress, "");
    EXPECT_EQ(s.site.AnalyticsAccountId, "");
}

TEST(WebSettings, ARefusedSettingIsNamedAtStartUp) {
    for (bool unsafe : {false, true}) {
        test::TempDir dir;
        SetAppFolder(dir.folder());
        RecordingHost host;
        Settings settings;
        settings.site.SiteAddress = "https://site.example";
        // The quote would end a quoted string in the page, and the rest would run as script.
        if (unsafe) settings.site.AdClientId = "x\";alert(1);\"";
        Program program(host, settings, [] { return std::make_unique<test::ScriptedJvLink>(); });
        const auto messages = host.Messages();
        // Section and key must stand in the same message, and the run without the bad value must
        // not give one.
        const bool named = std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("[Web]") != std::string::npos && m.find("AdClientId") != std::string::npos;
        });
        EXPECT_EQ(named, unsafe);
    }
}

}  // namespace
}  // namespace gf
