// settings.ini read as written and changed one line at a time, and the installation folder's
// lock.
#include "common/FolderLock.h"
#include "common/IniText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace gf {
namespace {

namespace fs = std::filesystem;

TEST(IniText, AValueIsTheRestOfItsLineAsWritten) {
    struct Case {
        const char* line;
        const char* value;
    };
    // Quotes and escapes are undone only if the whole value is one quoted text with known escapes.
    // A backslash in an unquoted path therefore stays, while \x30db inside quotes becomes the
    // character with that code point.
    const Case cases[] = {
        {"FooterNoticeLine=Copyright \"Hoshi Garnet\" 2027; all rights reserved",
         "Copyright \"Hoshi Garnet\" 2027; all rights reserved"},
        {"FooterNoticeLine=2027 \"Hoshi Garnet", "2027 \"Hoshi Garnet"},
        {"FooterNoticeLine=ホシガーネット,競馬", "ホシガーネット,競馬"},
        {"  FooterNoticeLine =\t a = b # c \t\r", "a = b # c"},
        {"FooterNoticeLine=", ""},
        {"FooterNoticeLine=C:\\JV\\x41", "C:\\JV\\x41"},
        // The quoted form earlier versions wrote for commas, ";", "=" and outer blanks.
        {"FooterNoticeLine=\"a, b; c=d\"", "a, b; c=d"},
        {"FooterNoticeLine=\" lead\"", " lead"},
        {"FooterNoticeLine=\"say \\\"hi\\\" \\\\ \\x30db\"", "say \"hi\" \\ ホ"},
        // Not that form: taken as written.
        {"FooterNoticeLine=\"a\" and \"b\"", "\"a\" and \"b\""},
        {"FooterNoticeLine=\"a\\qb\"", "\"a\\qb\""},
        {"FooterNoticeLine=\"", "\""},
    };
    for (const Case& c : cases) {
        // The tested line stands between a section header and another key, so a value that
        // swallowed its line end or the next line would show up in AdClientId.
        const std::string text = std::string("[Web]\n") + c.line + "\nAdClientId=ca-pub-123\n";
        const IniText ini = ParseIni(text);
        EXPECT_TRUE(ini.unreadableLines.empty()) << c.line;
        // Find returns a null pointer for a missing key, so this must stop the test before the
        // value is dereferenced.
        ASSERT_NE(ini.Find("Web", "FooterNoticeLine"), nullptr) << c.line;
        EXPECT_EQ(*ini.Find("Web", "FooterNoticeLine"), c.value) << c.line;
        ASSERT_NE(ini.Find("Web", "AdClientId"), nullptr) << c.line;
        EXPECT_EQ(*ini.Find("Web", "AdClientId"), "ca-pub-123") << c.line;
    }
}

TEST(IniText, SectionsCommentsAndUnreadableLinesByNumber) {
    // The text opens with a UTF-8 byte order mark, which must not keep the first line from being
    // seen as a comment.
    const IniText ini = ParseIni(
        "\xEF\xBB\xBF; comment = not a value\r\n"  // 1
        "[JVLink]\r\n"                             // 2
        "FeedFolder=JVFEED\r\n"                    // 3
        "# FeedFolder=elsewhere\r\n"               // 4
        "no equals sign\r\n"                       // 5
        "=no key\r\n"                              // 6
        "[Web\r\n"                                 // 7
        "\r\n"                                     // 8
        "[ Web ]\n"                                // 9
        "SiteNameJapanese=\x83\x7A\x83\x56\n"      // 10: CP932, not UTF-8
        "FeedFolder=web's own\n"                   // 11
        "Bell=\x07\n"                              // 12
        "FeedFolder=later\n");                     // 13
    // Lines count from 1, with comments and blank lines included. Listed are a line without an
    // equals sign, an empty key, an unclosed header, bytes that are not UTF-8 and a control
    // character.
    EXPECT_EQ(ini.unreadableLines, (std::vector<int>{5, 6, 7, 10, 12}));
    ASSERT_EQ(ini.values.size(), 3u);
    EXPECT_EQ(*ini.Find("JVLink", "FeedFolder"), "JVFEED");
    EXPECT_EQ(ini.values[0].line, 3);
    EXPECT_EQ(*ini.Find("Web", "FeedFolder"), "web's own");  // the first of a key counts
    EXPECT_EQ(ini.Find("Web", "SiteNameJapanese"), nullptr);
    // Keys are matched with their case.
    EXPECT_EQ(ini.Find("JVLink", "feedfolder"), nullptr);
}

TEST(IniText, ChangingAValueKeepsEveryOtherByte) {
    struct Case {
        const char* before;
        const char* value;
        const char* after;
    };
    // Added lines take the line ending the text already uses, and LF if it has none. A last line
    // without an ending is completed first, so a lone CR at the end becomes CR LF and is not
    // doubled.
    const Case cases[] = {
        // Replaced in place: comments, order, blanks and line endings kept.
        {"; mine\r\n[JVLink]\r\nFeedFolder = /old/feed  \r\nSaveFolder=JVSAVE\r\n[Web]\r\nFooterNoticeLine=a, \"b\"\r\n",
         "JVFEED",
         "; mine\r\n[JVLink]\r\nFeedFolder = JVFEED  \r\nSaveFolder=JVSAVE\r\n[Web]\r\nFooterNoticeLine=a, \"b\"\r\n"},
        {"[JVLink]\nFeedFolder=\n", "/data/jv feed", "[JVLink]\nFeedFolder=/data/jv feed\n"},
        // Added after the section's last value, before its trailing comment and blank line.
        {"[JVLink]\nSaveFolder=JVSAVE\n; end\n\n[Web]\nFeedFolder=not this\n", "JVFEED",
         "[JVLink]\nSaveFolder=JVSAVE\nFeedFolder=JVFEED\n; end\n\n[Web]\nFeedFolder=not this\n"},
        {"[JVLink]", "JVFEED", "[JVLink]\nFeedFolder=JVFEED\n"},
        // The section added at the end.
        {"[Web]\r\nSiteAccount=gf", "JVFEED", "[Web]\r\nSiteAccount=gf\r\n\r\n[JVLink]\r\nFeedFolder=JVFEED\r\n"},
        {"", "JVFEED", "[JVLink]\nFeedFolder=JVFEED\n"},
        {"[Web]\r\nA=1\r", "JVFEED", "[Web]\r\nA=1\r\n\r\n[JVLink]\r\nFeedFolder=JVFEED\r\n"},
        // A value the reader would trim or unquote is written quoted.
        {"[JVLink]\nFeedFolder=x\n", " lead", "[JVLink]\nFeedFolder=\" lead\"\n"},
        {"[JVLink]\nFeedFolder=x\n", "\"q\"", "[JVLink]\nFeedFolder=\"\\\"q\\\"\"\n"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> after = WithIniValue(c.before, "JVLink", "FeedFolder", c.value);
        ASSERT_TRUE(after) << c.before;
        EXPECT_EQ(*after, c.after) << c.before;
        // Whatever was written, quoted or not, must read back as the value that was given.
        EXPECT_EQ(*ParseIni(*after).Find("JVLink", "FeedFolder"), c.value) << c.before;
    }
    // Nothing is returned for a value that one line cannot hold: a line break would start a new
    // line, and 0xFF never occurs in UTF-8.
    EXPECT_FALSE(WithIniValue("", "JVLink", "FeedFolder", "a\nb"));
    EXPECT_FALSE(WithIniValue("", "JVLink", "FeedFolder", "\xFF"));
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Sorted by path, so two snapshots compare equal whatever order the directory is listed in.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? test::Slurp(e.path()) : "<folder>";
    return files;
}

TEST(FolderLock, ASecondStartIsRefusedNamingTheHolderAndChangesNoFile) {
    test::TempDir dir;
    test::Spit(dir / "settings.ini", "[JVLink]\n");
    // Lets the parent wait until the child has tried to take the lock; without it the parent could
    // get there first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child keeps the lock in scope while it pauses. It leaves through _exit, or by the
    // signal, so it never runs the destructor of its copy of dir or the rest of the tests.
    if (holder == 0) {
        FolderLockRefusal refusal;
        const std::optional<FolderLock> lock = FolderLock::Take(dir.path(), refusal);
        // Sent on failure too, so the parent's read does not wait forever.
        const char ok = lock ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    // Taken once the holder has its lock, so any difference found later comes from the refused
    // attempt.
    const auto before = Contents(dir.path());

    FolderLockRefusal refusal;
    EXPECT_FALSE(FolderLock::Take(dir.path(), refusal));
    EXPECT_TRUE(refusal.inUse);
    EXPECT_EQ(refusal.holder, std::to_string(holder));
    EXPECT_FALSE(refusal.notRegularFile);
    EXPECT_NE(refusal.text.find(dir.path().string()), std::string::npos) << refusal.text;
    EXPECT_NE(refusal.text.find(std::to_string(holder)), std::string::npos) << refusal.text;
    EXPECT_EQ(Contents(dir.path()), before);

    // Killed, the holder leaves no stale lock.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // waitpid has returned, so the child has ended and the system has closed its descriptors.
    // Trying right after kill could still find the lock held.
    EXPECT_TRUE(FolderLock::Take(dir.path(), refusal));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, TheLockIsHeldUntilItsObjectEnds) {
    test::TempDir dir;
    FolderLockRefusal refusal;
    {
        std::optional<FolderLock> first = FolderLock::Take(dir.path(), refusal);
        ASSERT_TRUE(first);
        EXPECT_EQ(test::Slurp(dir / std::string(kFolderLockName)), std::to_string(::getpid()) + "\n");
        // The lock passes to the new object. Resetting the emptied one must not release it, which
        // the next attempt checks.
        std::optional<FolderLock> moved = std::move(first);
        first.reset();
        // Refused within the same process too, so a lock that only keeps out other processes would
        // fail here.
        EXPECT_FALSE(FolderLock::Take(dir.path(), refusal));
    }
    EXPECT_TRUE(FolderLock::Take(dir.path(), refusal));
}

// A folder at the lock file's name: the refusal names it with the system's reason and says to
// move it away, in the program's language.
TEST(FolderLock, AFolderAtTheLocksNameIsNamedWithWhatToDo) {
    test::TempDir dir;
    const fs::path file = dir / std::string(kFolderLockName);
    fs::create_directories(file);
    FolderLockRefusal refusal;
    EXPECT_FALSE(FolderLock::Take(dir.path(), refusal));
    // Tells a lock file that cannot be opened from a lock held by someone else.
    EXPECT_FALSE(refusal.inUse);
    // The whole message is compared; the reason comes from strerror, so it follows the system's
    // wording for EISDIR.
    EXPECT_EQ(refusal.text, "ロックファイル " + file.string() + " を開けません: " + std::strerror(EISDIR) +
                                "（この名前にあるものを別の場所に移してから、やり直してください）");
}

// A lock file that is a FIFO locks as well but holds no process id: the refusal says so.
TEST(FolderLock, AFifoLockFileIsSaidToNameNoHolder) {
    test::TempDir dir;
    const fs::path file = dir / std::string(kFolderLockName);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    FolderLockRefusal refusal;
    // Opening one end of a FIFO normally waits for the other end. Take has to return here although
    // nothing else has the file open.
    const std::optional<FolderLock> first = FolderLock::Take(dir.path(), refusal);
    ASSERT_TRUE(first) << refusal.text;
    EXPECT_FALSE(FolderLock::Take(dir.path(), refusal));
    EXPECT_TRUE(refusal.inUse);
    // The lock is still recognised as held, but no number can be read, so the holder stays empty
    // and is not guessed.
    EXPECT_EQ(refusal.holder, "");
    EXPECT_TRUE(refusal.notRegularFile);
    EXPECT_NE(refusal.text.find("ロックファイル " + file.string() + " は FIFO であるため、使用中のプロセスの番号が書かれていません"),
              std::string::npos)
        << refusal.text;
    // Neither attempt may replace the FIFO with a regular file.
    EXPECT_TRUE(fs::is_fifo(file));
}

}  // namespace
}  // namespace gf
