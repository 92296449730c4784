#include "intake/WeeklyDownload.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/StepNotes.h"
#include "intake/FileJvLink.h"
#include "common/StagedFiles.h"
#include "intake/StartUp.h"
#include "support/CommitFault.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "support/Wording.h"
#include "synthweek/Feed.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::BuildRecord;
using test::ScriptedJvLink;
using test::Slurp;
using test::TempDir;

const std::string kStartText = "今週開催取得開始しました。しばらくお待ち下さい。。。。。";
const std::string kEndText = "今週開催取得終了";

std::string Ra(const char* category, const char* raceId) {
    return BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", category}, {"RaceId", raceId}});
}
std::string Se(const char* category, const char* raceId, const char* pedigree) {
    return BuildRecord(HorseRunRecordLayout(),
                       {{"DataCategory", category}, {"RaceId", raceId}, {"PedigreeNumber", pedigree}});
}
std::string Um(const char* category, const char* pedigree) {
    return BuildRecord(HorseMasterRecordLayout(), {{"DataCategory", category}, {"PedigreeNumber", pedigree}});
}
std::string Hr(const char* category, const char* raceId) {
    return BuildRecord(PayoutRecordLayout(), {{"DataCategory", category}, {"RaceId", raceId}});
}

// A small week over three downloaded files.
struct Week {
    std::string ra2 = Ra("2", "2024062905030111");
    std::string ra7 = Ra("7", "2024062905030111");
    std::string ra9 = Ra("9", "2024062905030112");
    std::string se1 = Se("1", "2024062905030111", "2019100001");
    std::string se2 = Se("2", "2024062905030111", "2019100002");
    std::string um1 = Um("1", "2019100001");
    std::string um9 = Um("9", "2019100002");
    std::string ks = BuildRecord(JockeyMasterDeliveredLayout(),
                                 {{"DataCategory", "1"},
                                  {"JockeyCode", "01234"},
                                  {"YearResults.FlatMainPrizeTotal[0]", "1234567890"},
                                  {"YearResults.HurdleAddedPrizeTotal[2]", "9876543210"}});
    std::string hr = Hr("2", "2024062905030111");
    std::string o2 = "O21" + std::string(100, ' ') + "\r\n";

    std::vector<ScriptedJvLink::File> Files() const {
        return {{"RACE1.txt", {ra2, se1, se2, o2}},
                {"RACE2.txt", {ra7, ra9, um1, um9, um1}},
                {"TCVN1.txt", {ks, hr}}};
    }
};

struct DownloadRun {
    TempDir dir;
    ScriptedJvLink jv;
    RecordingHost host;
    Settings settings;
    std::int32_t downloadCount = -7;
    std::int16_t dialogResult = 5;
    int dialogs = 0;
    int dialogResultAtShow = 99;
    bool cancelInDialog = false;

    DownloadRun() {
        settings.softwareId = "1/2/GF/ver.20240101";
        test::Spit(dir / "OPTION1N/STALLION.dat", "set");
    }
    WeeklyDownloadResult Go() {
        WeeklyDownloadMembers members{downloadCount, dialogResult, [this] {
                                          ++dialogs;
                                          dialogResultAtShow = dialogResult;
                                          if (cancelInDialog) {
                                              jv.Cancel();
                                              dialogResult = -1;
                                          }
                                      }};
        return WeeklyDownload(jv, host, AppFolder(dir.folder()), settings, members);
    }
    std::string File(const char* name) const { return Slurp(dir / name); }
    bool Exists(const char* name) const { return std::filesystem::exists(dir / name); }
};

TEST(WeeklyDownload, StoresTheFiveKindsInDeliveryOrder) {
    DownloadRun r;
    Week w;
    r.jv.files = w.Files();
    WeeklyDownloadResult res = r.Go();

    EXPECT_EQ(res.end, StoredDownloadEnd::Completed);
    EXPECT_EQ(r.File("RATHISWEEKN.dat"), w.ra2 + w.ra7 + w.ra9);  // "9" race details are kept
    EXPECT_EQ(r.File("SETHISWEEKN.dat"), w.se1 + w.se2);
    EXPECT_EQ(r.File("UMTHISWEEKN.dat"), w.um1 + w.um1);  // UM "9" dropped, duplicates kept
    EXPECT_EQ(r.File("HRTHISWEEKN.dat"), w.hr);
    std::string ks = r.File("KSTHISWEEKN.dat");
    ASSERT_EQ(ks.size(), 4161u);
    RecordView stored(JockeyMasterRecordLayout(), ks);
    EXPECT_EQ(stored("JockeyCode"), "01234");
    EXPECT_EQ(stored("YearResults.FlatMainPrizeTotal", 0), "123456789");
    EXPECT_EQ(stored("YearResults.HurdleAddedPrizeTotal", 2), "987654321");
    EXPECT_EQ(ks.substr(4159), "\r\n");

    EXPECT_EQ(res.RaRecordCount, 3);
    EXPECT_EQ(res.SeRecordCount, 2);
    EXPECT_EQ(res.UmRecordCount, 2);
    EXPECT_EQ(res.KsRecordCount, 1);
    EXPECT_EQ(res.HrRecordCount, 1);
    EXPECT_EQ(res.skipped, 2);  // the O2 record and the UM "9"

    EXPECT_EQ(r.jv.calls.front(), "Init 1/2/GF/ver.20240101");
    EXPECT_EQ(r.jv.calls[1], "Open TOKURACETCVNRCVN 00000000000000 2");
    EXPECT_EQ(r.jv.calls.back(), "Close");
    EXPECT_EQ(r.jv.closeCount, 1);
    EXPECT_EQ(r.dialogs, 0);  // every file already local
    EXPECT_EQ(r.downloadCount, 0);
    EXPECT_TRUE(r.host.Messages().empty());
    EXPECT_EQ(r.host.Texts(kText1), (std::vector<std::string>{kStartText, kEndText}));
    // One pass of the event pump, right after the start text.
    ASSERT_EQ(r.host.PumpCount(), 1);
    EXPECT_EQ(r.host.events[1].kind, "pump");
}

// Every way the download ends early: the message, the last good week kept byte for byte (with
// its counters), nothing left beside it, and JV-Link closed once with the end text.
TEST(WeeklyDownload, EarlyEndsKeepTheLastGoodWeek) {
    const std::string kept = std::string(kKeptWeekNote);
    struct Case {
        const char* what;
        int openCode;
        int readCount;
        bool cancel;
        int failAtRead;
        bool noRecords;
        std::string message;
        StoredDownloadEnd end;
    };
    const Case cases[] = {
        {"open error", -111, -1, false, 0, false, "JVOpenエラー。RC=-111\n" + kept, StoredDownloadEnd::OpenError},
        {"nothing to read", 0, 0, false, 0, false, "該当するデータがありません。\n" + kept, StoredDownloadEnd::NoData},
        {"cancelled", 0, -1, true, 0, false, kept, StoredDownloadEnd::Cancelled},
        {"read error", 0, -1, false, 3, false, "JVReadエラー。 RC=-999\nJV-Data ファイル RACE1.txt\n" + kept,
         StoredDownloadEnd::ReadError},
        {"no record at all", 0, -1, false, 0, true, "今週開催取得でレコードを1件も受信できませんでした。\n" + kept,
         StoredDownloadEnd::Completed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadRun r;
        Week w;
        // Last week: two race details, one of each other kind.
        const std::string lastWeek[5] = {w.ra2 + w.ra9, w.se1, w.um1, std::string(4161, 'k'), w.hr};
        for (int i = 0; i < 5; ++i) test::Spit(r.dir / kWeeklyFiles[i].name, lastWeek[i]);
        r.jv.files = w.Files();
        if (c.noRecords)
            for (auto& f : r.jv.files) f.records.clear();
        r.jv.openCode = c.openCode;
        r.jv.readCount = c.readCount;
        r.jv.downloadCount = 2;
        r.cancelInDialog = c.cancel;
        r.jv.failAtRead = c.failAtRead;
        r.jv.failCode = -999;
        WeeklyDownloadResult res = r.Go();

        EXPECT_EQ(r.host.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(res.end, c.end);
        EXPECT_FALSE(res.replaced);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.File(kWeeklyFiles[i].name), lastWeek[i]) << kWeeklyFiles[i].name;
        for (const auto& e : std::filesystem::directory_iterator(r.dir.path()))
            EXPECT_TRUE(e.is_directory() || e.path().extension() == ".dat") << "left behind: " << e.path();
        EXPECT_EQ(res.RaRecordCount, 2);
        EXPECT_EQ(res.KsRecordCount, 1);
        EXPECT_EQ(r.jv.cancelCount, c.cancel ? 1 : 0);
        EXPECT_EQ(r.jv.closeCount, 1);
        EXPECT_EQ(r.jv.calls.back(), "Close");
        EXPECT_EQ(r.host.LastText(kText1), kEndText);
    }

    // With no earlier week there is nothing to keep and nothing is said of it.
    DownloadRun r;
    Week w;
    r.jv.files = w.Files();
    r.jv.openCode = -111;
    r.Go();
    EXPECT_EQ(r.host.Messages(), std::vector<std::string>{"JVOpenエラー。RC=-111"});
    for (const auto& f : kWeeklyFiles) EXPECT_FALSE(r.Exists(f.name)) << f.name;
}

TEST(WeeklyDownload, AReadErrorTellsWhatTheControlFound) {
    DownloadRun r;
    Week w;
    test::Spit(r.dir / "RATHISWEEKN.dat", w.ra9);
    r.jv.files = w.Files();
    r.jv.failAtRead = 2;
    r.jv.failCode = -502;
    r.jv.errorDetail = "保存フォルダ /srv/JVSAVE/RACE を作れません: Permission denied";
    r.Go();
    EXPECT_EQ(r.host.Messages(),
              std::vector<std::string>{"JVReadエラー。 RC=-502\n保存フォルダ /srv/JVSAVE/RACE を作れません: "
                                       "Permission denied\n" + std::string(kKeptWeekNote)});
    EXPECT_EQ(r.File("RATHISWEEKN.dat"), w.ra9);
}

TEST(WeeklyDownload, AFolderThatCannotBeWrittenKeepsTheLastWeekAndIsNamed) {
    DownloadRun r;
    Week w;
    test::Spit(r.dir / "RATHISWEEKN.dat", w.ra9);
    test::Spit(r.dir / "SETHISWEEKN.dat.new" / "x", "");  // a folder where the new file goes
    r.jv.files = w.Files();
    WeeklyDownloadResult res = r.Go();
    EXPECT_FALSE(res.replaced);
    EXPECT_EQ(r.File("RATHISWEEKN.dat"), w.ra9);
    EXPECT_FALSE(r.Exists("HRTHISWEEKN.dat"));
    ASSERT_EQ(r.host.Messages().size(), 1u);
    const std::string message = r.host.Messages()[0];
    EXPECT_TRUE(message.starts_with("今週開催取得で保存できなかったレコードがあります。件数=")) << message;
    EXPECT_NE(message.find((r.dir / "SETHISWEEKN.dat.new").string() + " を書き込み用に開けません: "), std::string::npos)
        << message;
    EXPECT_TRUE(message.ends_with(kKeptWeekNote)) << message;
    EXPECT_FALSE(r.Exists("RATHISWEEKN.dat.new"));
}

// A success replaces the whole week: files of the last week that this week does not refill
// come back empty, and nothing is left beside them.
TEST(WeeklyDownload, ASuccessReplacesAllFiveFiles) {
    DownloadRun r;
    Week w;
    for (const auto& f : kWeeklyFiles) test::Spit(r.dir / f.name, "last week");
    test::Spit(r.dir / "UMTHISWEEKN.dat.new", "left by an interrupted run");
    r.jv.files = {{"RACE1.txt", {w.ra2}}};
    WeeklyDownloadResult res = r.Go();
    EXPECT_TRUE(res.replaced);
    EXPECT_TRUE(r.host.Messages().empty());
    EXPECT_EQ(r.File("RATHISWEEKN.dat"), w.ra2);
    for (const char* name : {"SETHISWEEKN.dat", "UMTHISWEEKN.dat", "KSTHISWEEKN.dat", "HRTHISWEEKN.dat"})
        EXPECT_EQ(r.File(name), "") << name;
    // Beside them only the road's note, with the new store's number.
    EXPECT_EQ(r.File(kStepNoteName.data()), "store 1\n");
    for (const auto& e : std::filesystem::directory_iterator(r.dir.path()))
        EXPECT_TRUE(e.is_directory() || e.path().extension() == ".dat" || e.path().filename() == kStepNoteName)
            << "left behind: " << e.path();
}

TEST(WeeklyDownload, InitErrorIsReportedAndTheDownloadGoesOn) {
    DownloadRun r;
    Week w;
    r.jv.files = w.Files();
    r.jv.initCode = -101;
    r.Go();
    EXPECT_EQ(r.host.Messages(), std::vector<std::string>{"JVInitエラー。RC=-101"});
    EXPECT_EQ(r.File("HRTHISWEEKN.dat"), w.hr);
}

TEST(WeeklyDownload, ProgressDialogOnlyWhileFilesAreToCome) {
    DownloadRun r;
    Week w;
    r.jv.files = w.Files();
    r.jv.downloadCount = 3;
    r.Go();
    EXPECT_EQ(r.dialogs, 1);
    EXPECT_EQ(r.dialogResultAtShow, 0);
    EXPECT_EQ(r.downloadCount, 3);
    EXPECT_EQ(r.File("HRTHISWEEKN.dat"), w.hr);
}

TEST(WeeklyDownload, DamagedFileIsFetchedAgainAndReadingGoesOn) {
    for (int code : {-402, -403}) {
        SCOPED_TRACE(code);
        DownloadRun r;
        Week w;
        r.jv.files = w.Files();
        r.jv.files[1].damagedCode = code;
        r.jv.downloadCount = 1;
        WeeklyDownloadResult res = r.Go();
        EXPECT_EQ(res.end, StoredDownloadEnd::Completed);
        EXPECT_TRUE(r.host.Messages().empty());
        EXPECT_EQ(r.jv.deletedFiles, std::vector<std::string>{"RACE2.txt"});
        EXPECT_EQ(r.jv.CountCalls("Open "), 2);
        EXPECT_EQ(r.dialogs, 1);  // no dialog after the re-open
        EXPECT_EQ(r.File("RATHISWEEKN.dat"), w.ra2 + w.ra7 + w.ra9);
        EXPECT_EQ(r.File("UMTHISWEEKN.dat"), w.um1 + w.um1);
        EXPECT_EQ(r.File("HRTHISWEEKN.dat"), w.hr);
        EXPECT_EQ(r.jv.calls.back(), "Close");
    }
}

TEST(WeeklyDownload, MissingSetStartsTheInstallerOnlyWhenItExists) {
    for (bool installerPresent : {false, true}) {
        SCOPED_TRACE(installerPresent);
        DownloadRun r;
        Week w;
        std::filesystem::remove(r.dir / "OPTION1N/STALLION.dat");
        if (installerPresent) test::Spit(r.dir / "NEWSFX.EXE", "MZ");
        r.jv.files = w.Files();
        r.Go();
        const auto& e = r.host.events;
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e[0].kind, "message");
        EXPECT_EQ(e[1].target, kLabel1);
        // The self-extracting installer's texts only when there is one; else where the set belongs.
        if (installerPresent) {
            EXPECT_EQ(e[0].value, r.dir.folder() + "に参照場所(展開フォルダ）に合わせてOKをクリックして初回予想因子パラメータをセットして下さい。");
            EXPECT_EQ(e[1].value, "まだ、予想因子ウエイトが展開されていません。タスクバーにある展開先の指定をクリックして自己解凍EXEを起動させて下さい。");
        } else {
            EXPECT_EQ(e[0].value, r.dir.folder() + std::string(kNoFactorWeightMessage));
            EXPECT_EQ(e[1].value, kNoFactorWeightCaption);
        }
        std::size_t next = 2;
        if (installerPresent) {
            EXPECT_EQ(e[2].kind, "start");
            EXPECT_EQ(e[2].value, (r.dir / "NEWSFX.EXE").string());
            ++next;
        }
        EXPECT_EQ(e[next].target, kText1);
        EXPECT_EQ(e[next].value, kStartText);
        EXPECT_EQ(r.File("HRTHISWEEKN.dat"), w.hr);  // the download still runs
    }
}

// The weekly download of the feed in an installation folder through the file-backed JV-Link,
// the dialog's part waiting until every file is in (or one could not be).
struct FeedDownload {
    RecordingHost host;
    std::int32_t downloadCount = 0;
    int dialogs = 0;
    WeeklyDownloadResult result;

    explicit FeedDownload(const TempDir& dir) {
        FileJvLink jv({dir / "JVFEED", dir / "JVSAVE", false});
        Settings settings;
        settings.softwareId = "1/2/GF/ver.20240101";
        std::int16_t dialogResult = 0;
        auto waitForFiles = [&] {
            ++dialogs;
            for (int i = 0, status = 0; i < 5000 && status >= 0 && status < downloadCount; ++i) {
                status = jv.Status();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        result = WeeklyDownload(jv, host, AppFolder(dir.folder()), settings, {downloadCount, dialogResult, waitForFiles});
    }
};

// A generated week through the file-backed JV-Link, fetched in the background: the five files
// hold exactly the fed records of their kinds, in feed order.
TEST(WeeklyDownload, GeneratedTinyWeekThroughTheFileJvLink) {
    TempDir dir;
    test::Spit(dir / "OPTION1N/STALLION.dat", "set");
    synth::Options options;
    options.size = synth::Size::Tiny;
    options.phase = synth::Phase::Results;
    synth::Week week = synth::WriteInstallation(dir.path(), options);

    // The records as fed, per kind, ids in the order of the data specification.
    std::map<std::string, std::string> expected;
    for (const char* id : {"TOKU", "RACE", "TCVN", "RCVN"}) {
        for (const auto& file : synth::MakeFeed(week)) {
            if (file.path.rfind(std::string(id) + "/", 0) != 0) continue;
            for (std::string_view line : SplitLines(file.bytes)) {
                std::string record = std::string(line) + "\r\n";
                std::string kind = record.substr(0, 2);
                if (kind == "UM" && record[2] == '9') continue;
                if (kind == "KS") {
                    ParsedRecord parsed;
                    ParseJockeyMaster(record, parsed);
                    StoreJockeyMaster(parsed, record);
                }
                expected[kind] += record;
            }
        }
    }
    ASSERT_FALSE(expected["RA"].empty());
    ASSERT_FALSE(expected["HR"].empty());
    ASSERT_FALSE(expected["KS"].empty());

    const FeedDownload download(dir);
    const WeeklyDownloadResult& res = download.result;

    EXPECT_EQ(res.end, StoredDownloadEnd::Completed);
    EXPECT_EQ(download.dialogs, 1);
    EXPECT_GT(download.downloadCount, 0);
    EXPECT_TRUE(download.host.Messages().empty());
    EXPECT_EQ(Slurp(dir / "RATHISWEEKN.dat"), expected["RA"]);
    EXPECT_EQ(Slurp(dir / "SETHISWEEKN.dat"), expected["SE"]);
    EXPECT_EQ(Slurp(dir / "UMTHISWEEKN.dat"), expected["UM"]);
    EXPECT_EQ(Slurp(dir / "KSTHISWEEKN.dat"), expected["KS"]);
    EXPECT_EQ(Slurp(dir / "HRTHISWEEKN.dat"), expected["HR"]);
    EXPECT_EQ(res.RaRecordCount * 1272u, expected["RA"].size());
}

// A disk that fills at any call of the download that writes, flushes, renames or closes a file
// (saving the JV-Data, writing the five files, the commit): the download fails and every message
// names the full disk.
TEST(WeeklyDownload, AFullDiskAtAnyWriteIsReportedWithItsCause) {
    TempDir generated;
    test::Spit(generated / "OPTION1N/STALLION.dat", "set");
    synth::Options options;
    options.size = synth::Size::Tiny;
    synth::WriteInstallation(generated.path(), options);
    const std::string full = std::strerror(ENOSPC);
    int k = 0;
    for (;; ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k));
        TempDir dir;
        std::filesystem::copy(generated.path(), dir.path(), std::filesystem::copy_options::recursive);
        std::atomic<int> calls = 0;  // the link saves the JV-Data on a thread of its own
        SetFileFaultHook([&](std::string_view) { return calls++ == k ? ENOSPC : 0; });
        const FeedDownload download(dir);
        SetFileFaultHook({});
        if (calls <= k) {
            EXPECT_TRUE(download.result.replaced);
            break;
        }
        ASSERT_FALSE(download.host.Messages().empty());
        for (const auto& message : download.host.Messages()) {
            EXPECT_NE(message.find(full), std::string::npos) << message;
            EXPECT_EQ(test::EnglishIn(message, full), "") << message;  // in Japanese but for names and the cause
        }
    }
    EXPECT_GT(k, 20);
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

// A switch left unfinished that cannot be carried out: the download is not made, and the kept
// copies stay where they are.
TEST(WeeklyDownload, AnUnfinishedSwitchThatCannotBeCarriedOutIsNotTouched) {
    DownloadRun r;
    Week w;
    test::Spit(r.dir / "RATHISWEEKN.dat.old", "last week");
    test::Spit(r.dir / "SETHISWEEKN.dat.new", "this week");
    test::Spit(r.dir / "gf-switch-record.txt", "switch of a file set\n1 RATHISWEEKN.dat\n1 SETHISWEEKN.dat\nend\n");
    r.jv.files = w.Files();
    EXPECT_FALSE(r.Go().replaced);
    ASSERT_EQ(r.host.Messages().size(), 1u);
    EXPECT_NE(r.host.Messages()[0].find("gf-switch-record.txt"), std::string::npos) << r.host.Messages()[0];
    EXPECT_TRUE(r.jv.calls.empty());
    EXPECT_EQ(r.File("RATHISWEEKN.dat.old"), "last week");
    EXPECT_EQ(r.File("SETHISWEEKN.dat.new"), "this week");
    EXPECT_EQ(r.host.Texts(kText1).back(), kEndText);
}

// A commit that fails (EIO) before the switch, after the new week is in place, or in its undo:
// the message says which week the files hold, and the next start finishes what is left.
TEST(WeeklyDownload, AFailedCommitSaysWhichWeekIsThere) {
    Week w;
    const std::string eio = std::strerror(EIO), switched = "新しく取得した今週開催データへの切り替えを済ませました。";
    struct Case {
        const char* what;
        int failRenamesFrom, failRenamesTo;  // the renames that fail, counted from 1
        int failFlushAfterRenames;           // the flush that fails after so many renames, or -1
        bool replaced;
        std::vector<std::string> inMessage;
        std::string_view note;  // the message's end
        std::string startUp;    // what the next start says after its first sentence, "" for nothing
    };
    // The first flush is of the road's note of the new store, before any rename (StepNotes.h).
    const Case cases[] = {
        {"the road's note of a new store", 0, 0, 0, false,
         {"今週開催取得で保存できなかったレコードがあります。件数=1 最初: ", "gf-road-state.txt をディスクに書き出せません: " + eio},
         kKeptWeekNote, ""},
        {"setting the first file aside", 1, 1, -1, false,
         {"今週開催取得で保存できなかったレコードがあります。件数=1 最初: ", " を置き換えられません: " + eio}, kKeptWeekNote, ""},
        {"the folder flush after the renames", 0, 0, 10, true,
         {"新しく取得した今週開催データに切り替えましたが、切り替えの最後の手順に失敗しました。（",
          " をディスクに書き出せません: " + eio + "）"},
         "残りの手順は次回の起動時に済ませます。", switched},
        {"the second file put in place, and every undo", 7, 99, -1, false,
         {"今週開催取得で保存できなかったレコードがあります。件数=1 最初: ", " を所定の名前に置けません: " + eio,
          "（この切り替えは次の起動で終えるか元に戻します）"},
         kSwitchLeftNote, switched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadRun r;
        for (const auto& f : kWeeklyFiles) test::Spit(r.dir / f.name, "last week");
        r.jv.files = w.Files();
        test::FailCommitSteps(c.failRenamesFrom, c.failRenamesTo, c.failFlushAfterRenames);
        const WeeklyDownloadResult res = r.Go();
        SetFileFaultHook({});
        EXPECT_EQ(res.replaced, c.replaced);
        if (c.replaced) {
            EXPECT_EQ(res.RaRecordCount, 3);  // the new week's
        }
        ASSERT_EQ(r.host.Messages().size(), 1u);
        const std::string message = r.host.Messages()[0];
        for (const auto& piece : c.inMessage) EXPECT_NE(message.find(piece), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with(c.note)) << message;
        EXPECT_EQ(message.find(kKeptWeekNote) != std::string::npos, c.note == kKeptWeekNote) << message;
        EXPECT_EQ(r.File("RATHISWEEKN.dat"), c.note == kKeptWeekNote ? "last week" : w.ra2 + w.ra7 + w.ra9);

        RecordingHost start;
        RecoverStoreSwitch(AppFolder(r.dir.folder()), start);
        EXPECT_EQ(start.Messages(), c.startUp.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"前回の今週開催取得はファイルの切り替えの途中で終了していました。" + c.startUp});
        EXPECT_EQ(r.File("SETHISWEEKN.dat"), c.startUp.empty() ? "last week" : w.se1 + w.se2);
        for (const auto& e : std::filesystem::directory_iterator(r.dir.path()))
            EXPECT_TRUE(e.is_directory() || e.path().extension() == ".dat" || e.path().filename() == kStepNoteName)
                << "left behind: " << e.path();
    }
}

// A kill at any step of the commit (each rename, flush and removal, and the writing of the
// commit record): the next start finishes or undoes the switch, so the five files are all last
// week's or all this week's, and says which in one message; a failing download afterwards keeps
// that week.
TEST(WeeklyDownload, ACommitCutOffAtAnyStepLeavesOneWholeWeekAfterTheNextStart) {
    Week w;
    std::map<std::string, std::string> thisWeek, lastWeek;
    {
        DownloadRun clean;
        clean.jv.files = w.Files();
        ASSERT_TRUE(clean.Go().replaced);
        for (const auto& f : kWeeklyFiles) thisWeek[f.name] = clean.File(f.name);
    }
    for (const auto& f : kWeeklyFiles) lastWeek[f.name] = std::string(f.name) + " of last week";
    auto store = [](const DownloadRun& r) {
        std::map<std::string, std::string> files;
        for (const auto& f : kWeeklyFiles)
            if (r.Exists(f.name)) files[f.name] = r.File(f.name);
        return files;
    };
    struct Killed {};
    int k = 0;
    for (;; ++k) {
        DownloadRun r;
        test::Spit(r.dir / "OPTION1N/KYOSOBA.dat", "set");
        for (const auto& [name, bytes] : lastWeek) test::Spit(r.dir / name, bytes);
        r.jv.files = w.Files();
        int steps = 0;
        SetSwitchStepHook([&](std::string_view) {
            if (steps++ == k) throw Killed{};
        });
        bool killed = false;
        try {
            r.Go();
        } catch (const Killed&) {
            killed = true;
        }
        SetSwitchStepHook({});
        if (!killed) break;

        const bool cutOff = r.Exists("gf-switch-record.txt");
        RecordingHost start;
        RunStartUp(AppFolder(r.dir.folder()), start);
        const auto kept = store(r);
        EXPECT_TRUE(kept == lastWeek || kept == thisWeek) << "cut before step " << k;
        EXPECT_FALSE(r.Exists("gf-switch-record.txt")) << k;
        for (const auto& f : kWeeklyFiles) EXPECT_FALSE(r.Exists((std::string(f.name) + ".old").c_str())) << k;
        // One message when a switch was under way, saying which week is kept.
        const auto messages = start.Messages();
        ASSERT_EQ(messages.size(), cutOff ? 1u : 0u) << k;
        if (cutOff && kept == thisWeek) {
            EXPECT_NE(messages.front().find("新しく取得した今週開催データ"), std::string::npos) << messages.front();
        } else if (cutOff) {
            EXPECT_TRUE(messages.front().ends_with(kKeptWeekNote)) << messages.front();
        }

        // The feed folder is missing: the download fails and the week stays.
        FileJvLink missing({r.dir / "JVFEED", r.dir / "JVSAVE", false});
        RecordingHost later;
        std::int32_t count = 0;
        std::int16_t result = 0;
        EXPECT_FALSE(WeeklyDownload(missing, later, AppFolder(r.dir.folder()), r.settings, {count, result, [] {}}).replaced);
        EXPECT_EQ(store(r), kept) << "cut before step " << k;
    }
    // Flushes of the five new files, the record, five renames aside and five in place, ...
    EXPECT_GT(k, 20);
}

}  // namespace
}  // namespace gf
