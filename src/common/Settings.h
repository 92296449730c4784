#pragma once
// The program's settings, read by the app from settings.ini in the installation folder and
// handed to the jobs. No secret, key or identifier lives in the source.
#include <string>
#include <vector>

namespace gf {

// The web pages' site settings, the [Web] keys of the same names. Empty by default: a page
// written with empty site settings is still whole. The web writers check them before use.
struct WebSiteSettings {
    std::string SiteAddress;              // scheme and host, no trailing "/"
    std::string SiteNameJapanese;         // the site's name in Japanese (fifth navigation item)
    std::string SiteNameSectionPath;      // "/" and one lower-case word
    std::string ContactMailAddress;       // the footer's mail link
    std::string FooterNoticeLine;         // the footer's copyright notice
    std::string AdClientId;               // advertising account
    std::string SideAdSlotId;             // 160 x 600 side banner
    std::string TopAdSlotId;              // 728 x 90 banner
    std::string AdScriptAddress;          // the banner script
    std::string AnalyticsSecurePrefix;    // scheme and leading part of the analytics script, https pages
    std::string AnalyticsPlainPrefix;     // the same for plain http pages
    std::string AnalyticsScriptLocation;  // the rest of the analytics script's address
    std::string AnalyticsAccountId;       // analytics account
};

struct Settings {
    // JV-Link software identifiers: registration number "/" registration number "/" product
    // word "/" "ver." date; the odds download appends "THISWEEKN" to the product word.
    std::string softwareId;
    std::string oddsSoftwareId;
    // The two web addresses opened in the browser.
    std::string hitRateBlogUrl;
    std::string factorWeightSiteUrl;
    // The web pages' account identifier.
    std::string siteAccount;
    // The web pages' site settings ([Web] section).
    WebSiteSettings site;
    // Folder of recorded JV-Data served by the file-backed JV-Link stand-in.
    std::string jvFeedFolder;
    // Folder where the stand-in keeps the files it has "downloaded".
    std::string jvSaveFolder;
    // When set, every feed file counts as already downloaded.
    bool jvAllLocal = false;
    // The factor-weight installer under the installation folder, started by ① when the set
    // is missing (only when the file exists).
    std::string installerProgram = "NEWSFX.EXE";
    // What settings.ini held that the program does not use (unreadable lines, refused values),
    // each named once at start-up.
    std::vector<std::string> notices;
};

}  // namespace gf
