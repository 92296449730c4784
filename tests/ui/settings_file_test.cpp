// settings.ini in the program: each line taken as written up to the page it changes, the
// settings the program does not use named at start-up, the feed folder's setting changed alone,
// and what a first start on this system is told.
#include "AppSettings.h"
#include "Program.h"

#include "common/ui/WindowState.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "web/PageTemplate.h"
#include "web/SiteSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

namespace gf {
namespace {

namespace fs = std::filesystem;

// The footer line of a page written with the settings.
std::string FooterOnPage(const Settings& s) {
    // Everything but the site settings is left empty, since the footer line depends on those
    // alone.
    const PageDisplayValues values;
    const RacePageTexts race;
    const std::vector<RunnerRow> rows;
    // The page gets only the settings that pass the check, so a rejected value would show up here
    // as a different footer.
    const WebSiteSettings site = CheckSiteSettings(s.site).usable;
    HtmlLines html;
    // First and last line are both 157, so just the footer line is written.
    WritePageLines(html, PageData{values, race, site, rows}, 157, 157);
    return html.Content();
}

TEST(SettingsFile, AWebLineReachesThePageAsWritten) {
    struct Case {
        const char* line;
        const char* value;
        const char* footer;
    };
    // A value is cut only at its outer edges. Quotes around the whole of it are removed, but
    // quotes inside, or one without a partner, stay; a comma does not end it; blanks around the
    // equals sign and at the end go. The page then escapes quotes and angle brackets, so <Hoshi>
    // becomes &lt;Hoshi&gt;.
    const Case cases[] = {
        {"FooterNoticeLine=Copyright \"Hoshi Garnet\" 2027; all rights reserved",
         "Copyright \"Hoshi Garnet\" 2027; all rights reserved",
         "Copyright &quot;Hoshi Garnet&quot; 2027; all rights reserved"},
        {"FooterNoticeLine=2027 \"Hoshi Garnet", "2027 \"Hoshi Garnet", "2027 &quot;Hoshi Garnet"},
        {"FooterNoticeLine=ホシガーネット,競馬", "ホシガーネット,競馬", "ホシガーネット,競馬"},
        {"FooterNoticeLine = (C) 2027 <Hoshi> ", "(C) 2027 <Hoshi>", "(C) 2027 &lt;Hoshi&gt;"},
        {"FooterNoticeLine=\"(C) 2027, Hoshi\"", "(C) 2027, Hoshi", "(C) 2027, Hoshi"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // Two ordinary settings follow the line under test. With the unpaired quote in the second
        // case, a reader that let a quoted value run on would swallow them.
        test::Spit(dir / "settings.ini", std::string("[Web]\r\n") + c.line +
                                             "\r\nAdClientId=ca-pub-123\r\nSideAdSlotId=12345\r\n");
        const Settings s = ReadSettingsFile((dir / "settings.ini").string(), dir.folder());
        EXPECT_EQ(s.site.FooterNoticeLine, c.value) << c.line;
        EXPECT_EQ(s.site.AdClientId, "ca-pub-123") << c.line;
        EXPECT_EQ(s.site.SideAdSlotId, "12345") << c.line;
        EXPECT_TRUE(s.notices.empty()) << c.line;
        EXPECT_EQ(FooterOnPage(s), std::string("            <br /><a href=\"/\">") + c.footer + "</a></p>\r\n")
            << c.line;
    }
}

TEST(SettingsFile, WhatTheProgramDoesNotUseIsNamedAtStartUp) {
    struct Case {
        const char* lines;
        const char* saveFolder;  // under the installation folder; "" when none is used
        const char* named;       // in the start-up message; "" when there is none
    };
    // The folder is judged by where it leads and then by how it is written. JVSAVE/../../jv ends
    // above the installation folder and is called outside, while JVSAVE/../JVSAVE2 stays inside
    // and is refused for its "..". In the last case SaveFolder is still used, and the unreadable
    // lines count from the top of the file: header 1, FeedFolder 2, SaveFolder 3, AllLocal 4, [Web
    // 5.
    const Case cases[] = {
        {"SaveFolder=JVSAVE\n", "JVSAVE", ""},
        {"SaveFolder=JVSAVE/week 2\n", "JVSAVE/week 2", ""},
        {"SaveFolder=/var/tmp/jv\n", "", "SaveFolder はインストールフォルダの外を指すため使いません：/var/tmp/jv"},
        {"SaveFolder=../jv\n", "", "SaveFolder はインストールフォルダの外を指すため使いません：../jv"},
        {"SaveFolder=JVSAVE/../../jv\n", "", "SaveFolder はインストールフォルダの外を指すため使いません：JVSAVE/../../jv"},
        // Inside, but not written as a relative path without "..", or not a folder of its own.
        {"SaveFolder=JVSAVE/../JVSAVE2\n", "", "SaveFolder は「..」を含むため使いません：JVSAVE/../JVSAVE2。"},
        {"SaveFolder={dir}/JVSAVE\n", "", "SaveFolder は絶対パスで書かれているため使いません：{dir}/JVSAVE。"},
        {"SaveFolder=.\n", "", "SaveFolder はインストールフォルダそのものを指し、JV-Data がそこに混ざるため使いません：."},
        {"SaveFolder={dir}\n", "", "SaveFolder はインストールフォルダそのものを指し"},
        {"SaveFolder=KAIME/\n", "", "SaveFolder は出力フォルダ KAIME を指し、JV-Data がその出力ファイルに混ざるため使いません：KAIME/"},
        {"SaveFolder=JVSAVE/../hoshi_garnet_wp\n", "", "SaveFolder は出力フォルダ hoshi_garnet_wp を指し"},
        {"SaveFolder=JVSAVE\nAllLocal\n[Web\n", "JVSAVE", "settings.ini の次の行は読めないため使いません：4 行目、5 行目"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The temporary folder's path is known only at run time, so {dir} marks its place. The
        // same replacement serves the settings text and the expected message, which keeps the two
        // in step.
        auto withDir = [&](std::string text) {
            if (const std::size_t at = text.find("{dir}"); at != std::string::npos) text.replace(at, 5, dir.path().string());
            return text;
        };
        test::Spit(dir / "settings.ini", "[JVLink]\nFeedFolder=/srv/jv\n" + withDir(c.lines));
        const Settings s = ReadSettingsFile((dir / "settings.ini").string(), dir.folder());
        EXPECT_EQ(s.jvFeedFolder, "/srv/jv") << c.lines;  // only read: it may lie anywhere
        EXPECT_EQ(s.jvSaveFolder, *c.saveFolder ? (dir / c.saveFolder).string() : "") << c.lines;

        // Must come before the Program is built, since its start-up already works in this folder.
        SetAppFolder(dir.folder());
        RecordingHost host;
        Program program(host, s, [] { return std::make_unique<test::ScriptedJvLink>(); });
        const auto messages = host.Messages();
        const bool named = std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            // An empty string is found in every message, so a case that expects none must not
            // reach find. The rest is a substring match, as the message can say more than the
            // table does.
            return *c.named && m.find(withDir(c.named)) != std::string::npos;
        });
        EXPECT_EQ(named, *c.named != 0) << c.lines;
        if (!*c.named) {
            EXPECT_TRUE(s.notices.empty()) << c.lines;
        }
    }
}

TEST(SettingsFile, ChoosingTheFeedFolderChangesOnlyItsLine) {
    test::TempDir dir;
    const fs::path ini = dir / "settings.ini";
    // Everything after the feed folder's value, with a comment, a blank line, a comma and quotes
    // in it. The file is compared byte for byte below, so rewriting it from parsed settings would
    // fail.
    const std::string rest =
        "\r\n; the demo week\r\nSaveFolder=JVSAVE\r\nAllLocal=false\r\n\r\n[Web]\r\n"
        "SiteNameJapanese=ホシガーネット,競馬\r\nFooterNoticeLine=Copyright \"Hoshi Garnet\" 2027; all\r\n";
    test::Spit(ini, "[JVLink]\r\nFeedFolder=/old/feed" + rest);
    struct stat before {};
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    fs::create_directories(dir / "weeks/0629");

    // Inside the installation folder: stored relative to it.
    ASSERT_EQ(SaveFeedFolder(ini.string(), dir.folder(), (dir / "weeks/0629").string()), "");
    EXPECT_EQ(test::Slurp(ini), "[JVLink]\r\nFeedFolder=weeks/0629" + rest);
    // Reading resolves the relative entry against the installation folder again, so the program
    // gets the same full path that was chosen.
    EXPECT_EQ(ReadSettingsFile(ini.string(), dir.folder()).jvFeedFolder, (dir / "weeks/0629").string());
    // Written beside and renamed into place: a new file, nothing left beside it.
    struct stat after {};
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    // The two entries are settings.ini and weeks; a leftover temporary file would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // Outside it: absolute.
    test::TempDir other;
    ASSERT_EQ(SaveFeedFolder(ini.string(), dir.folder(), other.path().string()), "");
    // The stored path has its symbolic links resolved, so the expected one is made canonical too,
    // in case the temporary folder is reached through a link.
    EXPECT_EQ(test::Slurp(ini), "[JVLink]\r\nFeedFolder=" + fs::canonical(other.path()).string() + rest);

    // No settings.ini yet: made with the one line.
    test::TempDir fresh;
    fs::create_directories(fresh / "JVFEED");
    ASSERT_EQ(SaveFeedFolder((fresh / "settings.ini").string(), fresh.folder(), (fresh / "JVFEED").string()), "");
    // A new file gets plain LF endings, whereas the existing one above kept its CRLF.
    EXPECT_EQ(test::Slurp(fresh / "settings.ini"), "[JVLink]\nFeedFolder=JVFEED\n");
}

TEST(SettingsFile, AFirstStartIsToldWhatToDoHere) {
    test::TempDir dir;
    const std::string ini = (dir / "settings.ini").string();
    // Reads the file anew at each call, so every step below sees what was just written.
    auto advice = [&] { return FirstStartAdvice(dir.folder(), ReadSettingsFile(ini, dir.folder())); };
    const std::string todo =
        "settings.ini の [JVLink] に FeedFolder=<JV-Data のフォルダ> と書くか、設定ボタンでフォルダを選んで下さい。"
        "gf-synthweek --out <新しいフォルダ> で、生成した一週間分のデータと settings.ini の入ったフォルダを作れます。";
    // The checks go from the file to the entry to the folder. Each step below mends one cause and
    // expects the next to be named, with the same closing advice.
    EXPECT_EQ(advice(), ini + " がありません。" + todo);
    test::Spit(ini, "[Web]\n");
    EXPECT_EQ(advice(), ini + " の [JVLink] に FeedFolder がありません。" + todo);
    test::Spit(ini, "[JVLink]\nFeedFolder=JVFEED\n");
    EXPECT_EQ(advice(), ini + " の [JVLink] FeedFolder のフォルダ " + (dir / "JVFEED").string() + " がありません。" + todo);
    // An ordinary file under the folder's name: the path exists but cannot serve as a feed folder,
    // so it gets a text of its own.
    test::Spit(dir / "JVFEED", "");
    EXPECT_EQ(advice(), ini + " の [JVLink] FeedFolder の " + (dir / "JVFEED").string() + " はフォルダではありません。" + todo);
    // The file has to go first, because a directory cannot be created over it.
    fs::remove(dir / "JVFEED");
    fs::create_directories(dir / "JVFEED");
    // With a usable folder there is nothing to advise, and the empty text says so.
    EXPECT_EQ(advice(), "");
}

}  // namespace
}  // namespace gf
