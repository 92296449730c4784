/*
 * Tests the work done at program start, and the smaller checks and buttons beside it, against a
 * temporary folder and a recording host that stands in for the window. Most tests lay out files
 * first, call the function with a fixed local time, then read back the returned outcome, the
 * folder and the host's recorded events. The order of those events is part of what is checked:
 * state and missing-set messages come before the caption, and the hint in the second text field
 * comes last. Each case gets its own folder or host, so that counts of messages and events belong
 * to one call only.
 */
#include "intake/StartUp.h"

#include "intake/WeeklyDownload.h"

#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

namespace gf {
namespace {

using std::chrono::system_clock;
using test::TempDir;

// Goes through mktime in the machine's own time zone, with tm_isdst at -1 so that the library
// decides on summer time. mktime also normalises values out of range, so a day of 0 or below
// counts back into earlier months; the age test depends on this.
system_clock::time_point LocalTime(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = hh;
    tm.tm_min = mm;
    tm.tm_sec = ss;
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm));
}

// Sets access and modification time to the same whole second, since the fraction is zeroed. A
// failed ASSERT here leaves only this helper, not the calling test, which would go on with the
// file's real time.
void SetModified(const std::filesystem::path& path, system_clock::time_point t) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = system_clock::to_time_t(t);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The part of the installed-set caption that follows the date. It is a std::string so that it can
// be joined to the literal in front of it.
const std::string kInstalledTail =
    " です。これより新しい日付の予想因子ウエイトがあれば展開して上書きして下さい。無ければそのまま続行して下さい。"
    "新しい日付のバージョンまたは最新因子ウエイトはサポートサイトよりダウンロードして下さい。";

TEST(StartUp, DateTimeTextHasNoLeadingZeroHour) {
    EXPECT_EQ(DateTimeText(LocalTime(2024, 6, 29, 9, 5, 3)), "2024/06/29 9:05:03");
    EXPECT_EQ(DateTimeText(LocalTime(2021, 12, 1, 23, 59, 0)), "2021/12/01 23:59:00");
}

// Two minutes across midnight count as one day, while nearly 24 hours inside one date count as
// none. The last pair fixes the length used by the age limit: 730 days to 3 October 2023 and 270
// more to 29 June 2024 make 1000.
TEST(StartUp, CalendarDaysCountDayBoundariesNotHours) {
    EXPECT_EQ(CalendarDaysBetween(LocalTime(2024, 6, 28, 23, 59), LocalTime(2024, 6, 29, 0, 1)), 1);
    EXPECT_EQ(CalendarDaysBetween(LocalTime(2024, 6, 29, 0, 1), LocalTime(2024, 6, 29, 23, 59)), 0);
    EXPECT_EQ(CalendarDaysBetween(LocalTime(2021, 10, 3), LocalTime(2024, 6, 29)), 1000);
}

TEST(StartUp, FirstStartMakesFoldersDeletesRealtimeFilesAndShowsInstalledSet) {
    TempDir dir;
    AppFolder app(dir.folder());
    for (const char* name : kRealtimeFiles) test::Spit(dir / name, "x");
    // This name resembles the real-time files but must survive, which shows that start-up deletes
    // by its list of names and not by a pattern.
    test::Spit(dir / "OTHERRIALTIME.dat", "kept");
    test::Spit(dir / "OPTION1N/KYOSOBA.dat", "set");
    auto made = LocalTime(2021, 10, 3, 8, 7, 6);
    SetModified(dir / "OPTION1N/KYOSOBA.dat", made);

    RecordingHost host;
    StartUpOutcome out = RunStartUp(app, host, LocalTime(2024, 6, 29, 7));

    EXPECT_EQ(out.foldersMade, 19);
    for (const char* name : kOutputFolders) EXPECT_TRUE(std::filesystem::is_directory(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "JRACODE"));
    EXPECT_EQ(out.realtimeFilesDeleted, 8);
    for (const char* name : kRealtimeFiles) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(dir / "OTHERRIALTIME.dat"));

    EXPECT_TRUE(out.factorWeightFound);
    EXPECT_EQ(out.factorWeightAgeDays, 1000);
    // An age of exactly 1000 days is still within the limit, so no message is expected here.
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(host.LastText(kLabel1), "予想因子ウエイトは展開されています。作成日は 2021/10/03 8:07:06" + kInstalledTail);
    // The first and last events are pinned as well as the texts: the label's colour is set before
    // its caption, and the hint closes the sequence.
    ASSERT_EQ(host.events.front().kind, "color");
    EXPECT_EQ(host.events.front().value, std::to_string(kLabelGreen));
    EXPECT_EQ(host.events.back().target, kText2);
    EXPECT_EQ(host.events.back().value, "今週の結果は必ず前に今週の予想の3つの操作を行って下さい。");

    // A second start finds every folder and nothing to delete, and reports nothing new.
    RecordingHost again;
    // Same folder and same time but a new host, so whatever is recorded comes from the second
    // start alone. The counts must fall to zero while the hint is still shown.
    StartUpOutcome second = RunStartUp(app, again, LocalTime(2024, 6, 29, 7));
    EXPECT_EQ(second.foldersMade, 0);
    EXPECT_EQ(second.realtimeFilesDeleted, 0);
    EXPECT_TRUE(again.Messages().empty());
    EXPECT_EQ(again.LastText(kText2), host.LastText(kText2));
}

TEST(StartUp, AgeMessageOnlyBeyondOneThousandDays) {
    struct Case {
        int daysOld;
        bool message;
    };
    // The limit is exclusive: 1000 days stays silent and 1001 is the first age with a message.
    for (Case c : {Case{999, false}, Case{1000, false}, Case{1001, true}}) {
        TempDir dir;
        test::Spit(dir / "OPTION1N/KYOSOBA.dat", "set");
        // With now at 00:30 and the file at 23:50, a file of 1001 calendar days is only 1000 days
        // and 40 minutes old. Counting whole 24-hour periods would give 1000 and miss the message.
        // The file's day is 29 - 1001 = -972, which LocalTime turns into the right date.
        auto now = LocalTime(2024, 6, 29, 0, 30);
        // Late in the evening of the file's day: calendar days count, not 24-hour periods.
        auto made = LocalTime(2024, 6, 29 - c.daysOld, 23, 50);
        SetModified(dir / "OPTION1N/KYOSOBA.dat", made);
        RecordingHost host;
        StartUpOutcome out = RunStartUp(AppFolder(dir.folder()), host, now);
        EXPECT_EQ(out.factorWeightAgeDays, c.daysOld);
        if (c.message) {
            ASSERT_EQ(host.Messages().size(), 1u) << c.daysOld;
            EXPECT_EQ(host.Messages()[0],
                      dir.folder() +
                          "予想因子ウエイトが最新ではありません。さらに高精度の予想を望まれる場合、最新予想ウエイトを取得して下さい。");
        } else {
            EXPECT_TRUE(host.Messages().empty()) << c.daysOld;
        }
    }
}

// The road's state as start-up finds it: a step cut off, one that ended with a file it could
// not write (with its first failure), a note under the old name, and one that cannot be read.
TEST(StartUp, NamesTheStepsTheRoadsStateHoldsOpen) {
    struct Case {
        const char* file;
        const char* bytes;  // nullptr: a folder at the name
        std::string said;   // the first message
        std::vector<RoadStep> open;
    };
    // A step name alone on the first line means the step was cut off; a step name followed by
    // "failed" and a text means it ended with a file it could not handle, and that text is quoted
    // in the message. Both kinds come back in cutOffSteps.
    const Case cases[] = {
        {"gf-road-state.txt", "calculation\nstructure week 20240601 20240602\n",
         "前回の計算は途中で終了したため、そのファイルは書き換えの途中です。③拡大構造体展開の⑤計算をやり直して下さい。", {RoadStep::Calculation}},
        {"gf-road-state.txt", "prediction failed RACE/202406010511.dat: Is a directory\n",
         "前回の予想・結果は読み書きできないファイルがあって終了しました（最初: RACE/202406010511.dat: Is a directory）。"
         "⑥予想・結果をやり直して下さい。",
         {RoadStep::Prediction}},
        {"gf-step-under-way.txt", "structure\n",
         "前回の構造体処理は途中で終了したため、そのファイルは書き換えの途中です。②構造・中止処理をやり直して下さい。",
         {RoadStep::Structure}},
        {"gf-road-state.txt", nullptr, "", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.bytes)
            test::Spit(dir / c.file, c.bytes);
        else
            std::filesystem::create_directory(dir / c.file);
        RecordingHost host;
        const StartUpOutcome out = RunStartUp(AppFolder(dir.folder()), host, LocalTime(2024, 6, 29));
        // These folders hold no factor weight set, so the missing-set message follows as well.
        // That is why the test asks for at least one message and looks only at the first.
        ASSERT_FALSE(host.Messages().empty()) << c.file;
        EXPECT_EQ(out.cutOffSteps, c.open) << c.file;
        if (c.bytes) {
            EXPECT_EQ(host.Messages()[0], c.said);
        } else {
            // The text is checked in pieces, by its start, the record's name and its end, because
            // the part between them is not fixed here.
            EXPECT_EQ(host.Messages()[0].rfind("途中で終了した処理の記録を読めません。（", 0), 0u) << host.Messages()[0];
            EXPECT_NE(host.Messages()[0].find("gf-road-state.txt"), std::string::npos) << host.Messages()[0];
            EXPECT_TRUE(host.Messages()[0].ends_with("②構造・中止処理から順に行って下さい。記録は構造体処理で新しく書かれます。"))
                << host.Messages()[0];
        }
    }
}

TEST(StartUp, MissingSetGivesMessageThenPinkCaptionAndStillTheHint) {
    // The self-extracting installer's texts only when the set installer is in the folder.
    struct Case {
        const char* installerSetting;
        bool installerThere;
        bool installerTexts;
    };
    for (const Case c : {Case{"NEWSFX.EXE", true, true}, Case{"NEWSFX.EXE", false, false}, Case{"", false, false}}) {
        TempDir dir;
        if (c.installerThere) test::Spit(dir / c.installerSetting, "installer");
        RecordingHost host;
        StartUpOutcome out = RunStartUp(AppFolder(dir.folder()), host, LocalTime(2024, 6, 29), c.installerSetting);
        EXPECT_FALSE(out.factorWeightFound);
        // The age is also 0 when there is no set, so it means something only if factorWeightFound
        // is true.
        EXPECT_EQ(out.factorWeightAgeDays, 0);
        // Exactly three events, so each can be checked by its position: message, caption, hint. A
        // missing set does not stop start-up from reaching the hint.
        ASSERT_EQ(host.events.size(), 3u);
        EXPECT_EQ(host.events[0].kind, "message");
        EXPECT_EQ(host.events[0].value,
                  dir.folder() + (c.installerTexts
                                      ? "自己解凍EXEにある展開先の指定をクリックして予想因子パラメータをセットして下さい。"
                                      : std::string(kNoFactorWeightMessage)));
        EXPECT_EQ(host.events[1].target, kLabel1);
        EXPECT_EQ(host.events[1].value,
                  c.installerTexts
                      ? "まだ、予想因子ウエイトが展開されていません。自己解凍EXEにある展開先の指定をクリックして起動させて下さい。"
                      : std::string(kNoFactorWeightCaption));
        EXPECT_EQ(host.events[2].target, kText2);
    }
}

// Without the set the check returns false after one message and leaves the label alone; with it,
// the result is true and only the label's text is written.
TEST(StartUp, ExpansionCheckEndsTheProgramWithoutTheSet) {
    TempDir dir;
    AppFolder app(dir.folder());
    RecordingHost missing;
    EXPECT_FALSE(CheckFactorWeightForExpansion(app, missing));
    EXPECT_EQ(missing.Messages(),
              std::vector<std::string>{dir.folder() +
                                       "に参照場所(展開フォルダ）に初回予想因子ウエイトが有りませんので、ソフトを終了します。"});
    EXPECT_TRUE(missing.Texts(kLabel1).empty());

    test::Spit(dir / "OPTION1N/KYOSOBA.dat", "set");
    RecordingHost present;
    EXPECT_TRUE(CheckFactorWeightForExpansion(app, present));
    EXPECT_TRUE(present.Messages().empty());
    // Only the opening of the caption is compared, because the file was written just now and the
    // date that follows differs from run to run.
    EXPECT_EQ(present.LastText(kLabel1).substr(0, std::string("予想因子ウエイトは展開されています。").size()),
              "予想因子ウエイトは展開されています。");
}

// The scheme is matched without regard to case, something must follow the "//", and a blank inside
// the address is refused.
TEST(StartUp, WebButtonsOpenOnlyHttpAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    for (Case c : {Case{"https://example.org/blog", true}, Case{"HTTP://example.org", true},
                   Case{"file:///etc/passwd", false}, Case{"/usr/bin/xterm", false}, Case{"", false},
                   Case{"https://", false}, Case{"javascript:alert(1)", false},
                   Case{"http://example.org/a b", false}}) {
        RecordingHost host;
        EXPECT_EQ(OpenWebAddress(host, c.url), c.opened) << c.url;
        // A refused address leaves no event at all, so the user gets no message about it either.
        EXPECT_EQ(host.events.size(), c.opened ? 1u : 0u) << c.url;
    }
}

TEST(StartUp, SettingsButtonReportsOnlyMinusOne) {
    // -100 is in the list to show that other negative codes stay silent too. The dialog is called
    // once whatever it returns.
    for (int code : {-1, 0, 1, -100}) {
        test::ScriptedJvLink jv;
        jv.settingsCode = code;
        RecordingHost host;
        OpenJvLinkSettings(jv, host);
        EXPECT_EQ(jv.CountCalls("SettingsDialog"), 1);
        EXPECT_EQ(host.Messages().size(), code == -1 ? 1u : 0u) << code;
        if (code == -1) {
            EXPECT_EQ(host.Messages()[0], "エラーのためJV-Linkの設定に失敗しました。");
        }
    }
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

// A switch of the odds or the week's files cut off in an earlier run: the start finishes or undoes
// it and says which files it kept, also when the record was cut off before a byte of it was
// written; one it cannot carry out is named and left alone, the jobs refuse it, and the message
// says what to do.
TEST(StartUp, ACutOffSwitchIsFinishedOrUndoneAndNamed) {
    // A complete record: a heading, one line for each file of the set, and a closing "end" line.
    // This one lists the five weekly files.
    const char* const weekRecord = "switch of a file set\n1 RATHISWEEKN.dat\n1 SETHISWEEKN.dat\n1 UMTHISWEEKN.dat\n"
                                   "1 KSTHISWEEKN.dat\n1 HRTHISWEEKN.dat\nend\n";
    const char* const redo = "をやり直して下さい。削除したときは、やり直すまで他の処理を行わないで下さい。";
    const struct {
        const char* name;
        std::vector<const char*> left;  // files, each holding its own name
        bool weekNew;                   // and the week's five new files
        const char* record;
        const char* download;           // the download the message names
        std::string said;               // the end of the one message
        // Because each file holds its own name, the content tells which one ended up here. With
        // only the ".old" file left, start-up puts it back, so O6THISWEEKN.dat then reads
        // "O6THISWEEKN.dat.old"; with the new file in place it reads "O6THISWEEKN.dat".
        const char* o6;                 // O6THISWEEKN.dat afterwards; nullptr: not recovered, nothing touched
    } cases[] = {
        {"new file in place", {"O6THISWEEKN.dat", "O6THISWEEKN.dat.old"}, false,
         "switch of a file set\n1 O6THISWEEKN.dat\nend\n", "オッズ取得",
         "新しく取得したオッズデータへの切り替えを済ませました。", "O6THISWEEKN.dat"},
        {"new file lost", {"O6THISWEEKN.dat.old"}, false, "switch of a file set\n1 O6THISWEEKN.dat\nend\n", "オッズ取得",
         "前回取得したオッズデータはそのまま残しています。", "O6THISWEEKN.dat.old"},
        {"record made, not written: the new files name the week", {"O6THISWEEKN.dat"}, true, "", "今週開催取得",
         "前回取得した今週開催データはそのまま残しています。", "O6THISWEEKN.dat"},
        {"record made, not written: no set named", {"O6THISWEEKN.dat", "RATHISWEEKN.dat"}, false, "", "取得",
         "切り替えはまだ始まっていませんでした。前回取得した今週開催データはそのまま残しています。"
         "前回取得したオッズデータはそのまま残しています。",
         "O6THISWEEKN.dat"},
        {"a set of no download", {"O6THISWEEKN.dat.old"}, false, "switch of a file set\n1 O7THISWEEKN.dat\nend\n", "取得",
         std::string("①今週開催取得と今週オッズ取得") + redo, nullptr},
        {"the week's new files lost", {"RATHISWEEKN.dat.old"}, false, weekRecord, "今週開催取得",
         std::string("①今週開催取得") + redo, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The set must be there, or the missing-set message would come as a second one and break
        // the count of exactly one below.
        test::Spit(dir / "OPTION1N/KYOSOBA.dat", "set");
        for (const char* name : c.left) test::Spit(dir / name, name);
        if (c.weekNew)
            for (const auto& f : kWeeklyFiles) test::Spit(dir / (std::string(f.name) + ".new"), "new");
        // An empty text still creates the record file, and its presence alone is enough for
        // start-up to report an interrupted switch.
        test::Spit(dir / "gf-switch-record.txt", c.record);
        RecordingHost host;
        RunStartUp(AppFolder(dir.folder()), host);
        ASSERT_EQ(host.Messages().size(), 1u) << c.name;
        const std::string said = host.Messages()[0];
        EXPECT_TRUE(said.starts_with("前回の" + std::string(c.download) + "はファイルの切り替えの途中で終了していました。"))
            << said;
        EXPECT_TRUE(said.ends_with(c.said)) << c.name << ": " << said;
        // Nothing may remain open after a switch was finished or undone, while a refused one must
        // still be reported, since that is how later jobs learn of it.
        EXPECT_EQ(UnfinishedSwitch(dir.path()).empty(), c.o6 != nullptr) << c.name;
        if (c.o6) {
            EXPECT_EQ(test::Slurp(dir / "O6THISWEEKN.dat"), c.o6) << c.name;
        } else {
            // For a refused switch the message gives the record's full path, as the user has to
            // delete that file by hand. The files left behind must keep their content.
            EXPECT_NE(said.find((dir / "gf-switch-record.txt").string() + " を削除してから"), std::string::npos) << said;
            for (const char* name : c.left) EXPECT_EQ(test::Slurp(dir / name), name) << c.name;
        }
    }
}

}  // namespace
}  // namespace gf
