#pragma once
// The program's settings, read by the app from settings.ini in the installation folder and
// handed to the jobs. No secret, key or identifier lives in the source.
#include <string>

namespace gf {

struct Settings {
    // JV-Link software identifiers: registration number "/" registration number "/" product
    // word "/" "ver." date; the odds download appends "THISWEEKN" to the product word.
    std::string softwareId;
    std::string oddsSoftwareId;
    // The two web addresses opened in the browser.
    std::string hitRateBlogUrl;
    std::string factorWeightSiteUrl;
    // The web pages' site address and account identifier.
    std::string siteAddress;
    std::string siteAccount;
    // Folder of recorded JV-Data served by the file-backed JV-Link stand-in.
    std::string jvFeedFolder;
    // Folder where the stand-in keeps the files it has "downloaded".
    std::string jvSaveFolder;
    // When set, every feed file counts as already downloaded.
    bool jvAllLocal = false;
    // The factor-weight installer under the installation folder, started by ① when the set
    // is missing (only when the file exists).
    std::string installerProgram = "NEWSFX.EXE";
};

}  // namespace gf
