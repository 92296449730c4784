// This week's odds download, the odds set and the real-time odds download, and the odds of the
// generated week read back through the file-backed JV-Link.
#include "intake/OddsDownload.h"
#include "intake/OddsSet.h"
#include "intake/RealtimeOdds.h"

#include "common/ItemText.h"
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/StepNotes.h"
#include "intake/FileJvLink.h"
#include "intake/OddsSource.h"
#include "intake/StartUp.h"
#include "support/CommitFault.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "synthweek/Odds.h"
#include "synthweek/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace gf {
namespace {

using test::BuildOddsRecord;
using test::BuildRecord;
using test::OddsValue;
using test::ScriptedJvLink;
using test::Slurp;
using test::Spit;
using test::TempDir;

namespace fs = std::filesystem;

// The matrix files are named by a shortened form of such an id: date, venue and race number
// without the four digits between them. 2024062905030111 gives 202406290511, and kRace2 gives
// 202406290512.
const char* const kRace1 = "2024062905030111";
const char* const kRace2 = "2024062905030112";

// An odds record of a race; the O1 record without odds.
std::string Odds(const RecordLayout& layout, const char* raceId, const std::map<std::string, OddsValue>& entries = {}) {
    // The layout is recognised by its address, so OddsO1Layout() has to return the same object on
    // each call. Entries passed for an O1 record are dropped without notice.
    if (&layout == &OddsO1Layout()) return BuildRecord(layout, {{"DataCategory", "1"}, {"RaceId", raceId}});
    return BuildOddsRecord(layout, {{"DataCategory", "1"}, {"RaceId", raceId}}, entries);
}

// The lines of a matrix file.
std::vector<std::string> Lines(const fs::path& path) {
    // The loop works on views into this text, so it stays in a named string until each line has
    // been copied out.
    const std::string content = Slurp(path);
    std::vector<std::string> out;
    for (std::string_view l : SplitLines(content)) out.emplace_back(l);
    return out;
}

// --- This week's odds download -------------------------------------------------------------

struct OddsRun {
    // One click of an odds button against a scripted JV-Link and a fresh folder. The members
    // double as the download's in and out values, so a test sets them before Go and reads them
    // afterwards.
    TempDir dir;
    ScriptedJvLink jv;
    RecordingHost host;
    Settings settings;
    std::int32_t downloadCount = -7;
    std::int16_t dialogResult = 5;
    int dialogs = 0;
    bool cancelInDialog = false;

    std::string o1 = Odds(OddsO1Layout(), kRace1);
    // Odds are given in tenths: 000123 for the pair 1-2 stands for 12.3.
    std::string o2a = Odds(OddsO2Layout(), kRace1, {{"0102", {"000123", "001"}}});
    std::string o2b = Odds(OddsO2Layout(), kRace2);
    std::string o4 = Odds(OddsO4Layout(), kRace1);
    std::string o5 = Odds(OddsO5Layout(), kRace2);
    std::string o6a = Odds(OddsO6Layout(), kRace1);
    std::string o6b = Odds(OddsO6Layout(), kRace2);

    OddsRun() {
        settings.oddsSoftwareId = "1/2/GFTHISWEEKN/ver.20240101";
        // Seven records over two files, each file mixing kinds that belong to different buttons.
        // O2 and O6 have a record in both files, which lets a test see the delivery order and
        // whether anything is kept twice.
        jv.files = {{"TCOV1.txt", {o1, o2a, o4, o6a}}, {"RCOV1.txt", {o2b, o5, o6b}}};
    }
    OddsDownloadResult Go(OddsDownloadKind kind) {
        // The callback stands in for the download dialog. It changes dialogResult while the
        // download is running, and -1 written there has to reach the download as a cancel, so the
        // members must refer to this struct's values and not to copies.
        OddsDownloadMembers members{downloadCount, dialogResult, [this] {
                                        ++dialogs;
                                        if (cancelInDialog) dialogResult = -1;
                                    }};
        return OddsDownload(kind, jv, host, AppFolder(dir.folder()), settings, members);
    }
    std::string File(const char* name) const { return Slurp(dir / name); }
};

TEST(OddsDownload, EachButtonKeepsItsKindsAsDeliveredAndSetsTheFlag) {
    OddsRun r;
    Spit(r.dir / "O2THISWEEKN.dat", "last week\r\n");
    Spit(r.dir / "O6THISWEEKN.dat", "last week\r\n");
    // Starts at the other value, so that the 0 expected below can only come from the download.
    OddsSourceFlag = 1;
    OddsDownloadResult res = r.Go(OddsDownloadKind::Odds);

    EXPECT_EQ(res.end, StoredDownloadEnd::Completed);
    EXPECT_EQ(OddsSourceFlag, 0);
    EXPECT_EQ(r.File("O2THISWEEKN.dat"), r.o2a + r.o2b);  // one record per line, no blank line
    EXPECT_EQ(r.File("O4THISWEEKN.dat"), r.o4);
    EXPECT_EQ(r.File("O5THISWEEKN.dat"), r.o5);
    EXPECT_EQ(r.File("O6THISWEEKN.dat"), "last week\r\n");  // the other button's file is untouched
    // O2 twice, O4 and O5 make four kept; together with the three skipped records that accounts
    // for all seven delivered.
    EXPECT_EQ(res.kept, 4);
    EXPECT_EQ(res.skipped, 3);  // O1 and the two O6
    EXPECT_EQ(r.jv.calls[0], "Init 1/2/GFTHISWEEKN/ver.20240101");
    EXPECT_EQ(r.jv.calls[1], "Open TOKURACETCOVRCOV 00000000000000 2");
    EXPECT_EQ(r.jv.calls.back(), "Close");
    EXPECT_TRUE(r.host.Messages().empty());
    EXPECT_EQ(r.host.Texts(kOddsWindowText1), std::vector<std::string>{"オッズ取得完了"});

    // The trifecta button: its own identifier, only O6; a second click keeps only its records.
    r.jv.calls.clear();
    // This first click stores both O6 records. The next one is given only o6b, so a file holding
    // just o6b shows that a click replaces the file and does not append to it.
    r.Go(OddsDownloadKind::Trifecta);
    r.jv.files = {{"TCOV2.txt", {r.o6b}}};
    r.Go(OddsDownloadKind::Trifecta);
    // The call list was cleared before both clicks, so this is the first trifecta click. It does
    // not take over the oddsSoftwareId that the settings hold.
    EXPECT_EQ(r.jv.calls[0], "Init UNKNOWN");
    EXPECT_EQ(r.File("O6THISWEEKN.dat"), r.o6b);
    EXPECT_EQ(r.File("O2THISWEEKN.dat"), r.o2a + r.o2b);
    EXPECT_EQ(r.host.LastText(kOddsWindowText1), "3連単オッズ取得完了");
}

// Every way a click ends early: the message, the old files kept byte for byte, JV-Link closed
// once and the end text. Unlike the weekly download only -403 is a damaged file; -402 is a
// read error.
TEST(OddsDownload, EarlyEndsKeepTheOldFilesAndDamagedFilesAreFetchedAgain) {
    const std::string kept = std::string(kKeptOddsNote);
    // One row is one way to end. Codes of 0 and a readCount of -1 leave that part of the script
    // undisturbed, so each row has a single cause for its outcome.
    struct Case {
        const char* what;
        int openCode;
        int readCount;
        bool cancel;
        int damagedCode;
        bool noRecords;
        std::vector<std::string> messages;
        bool replaced;
    };
    const Case cases[] = {
        {"open error", -111, -1, false, 0, false, {"JVOpenエラー。RC=-111\n" + kept}, false},
        {"nothing to read", 0, 0, false, 0, false, {"該当するデータがありません。\n" + kept}, false},
        {"cancelled", 0, -1, true, 0, false, {kept}, false},
        {"-402 is an error", 0, -1, false, -402, false, {"JVReadエラー。 RC=-402\nJV-Data ファイル RCOV1.txt\n" + kept}, false},
        {"no record at all", 0, -1, false, 0, true, {"オッズ取得でレコードを1件も受信できませんでした。\n" + kept}, false},
        {"-403 is damaged", 0, -1, false, -403, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OddsRun r;
        for (const char* f : {"O2THISWEEKN.dat", "O4THISWEEKN.dat", "O5THISWEEKN.dat"}) Spit(r.dir / f, "old\r\n");
        r.jv.openCode = c.openCode;
        r.jv.readCount = c.readCount;
        r.jv.downloadCount = 2;
        r.cancelInDialog = c.cancel;
        // The damage sits in the second file, so records of the first one, among them an O2, have
        // been read by then. The old files must still survive -402, and after -403 the repeated
        // fetch must not store those earlier records twice.
        r.jv.files[1].damagedCode = c.damagedCode;
        if (c.noRecords)
            for (auto& f : r.jv.files) f.records.clear();
        OddsDownloadResult res = r.Go(OddsDownloadKind::Odds);

        EXPECT_EQ(r.host.Messages(), c.messages);
        EXPECT_EQ(res.replaced, c.replaced);
        // For -403 the full o2a + o2b is expected, the same content as after an undisturbed click.
        EXPECT_EQ(r.File("O2THISWEEKN.dat"), c.replaced ? r.o2a + r.o2b : "old\r\n");
        EXPECT_EQ(r.File("O4THISWEEKN.dat"), c.replaced ? r.o4 : "old\r\n");
        EXPECT_EQ(r.File("O5THISWEEKN.dat"), c.replaced ? r.o5 : "old\r\n");
        // A half-written new file or an old one set aside would have another extension and show up
        // here.
        for (const auto& e : fs::directory_iterator(r.dir.path()))
            EXPECT_EQ(e.path().extension(), ".dat") << "left behind: " << e.path();
        // Only the damaged file is deleted, once, before it is fetched again; a read error leaves
        // JV-Link's files alone.
        EXPECT_EQ(r.jv.CountCalls("DeleteFile"), c.damagedCode == -403 ? 1 : 0);
        // The dialog comes after a successful open that has something to read, so an open error
        // and an empty result end before it is shown.
        EXPECT_EQ(r.dialogs, c.openCode < 0 || c.readCount == 0 ? 0 : 1);
        EXPECT_EQ(r.jv.calls.back(), "Close");
        EXPECT_EQ(r.host.LastText(kOddsWindowText1), "オッズ取得完了");
    }
}

TEST(OddsDownload, AFileThatCannotBeWrittenKeepsTheOldOddsAndIsNamed) {
    OddsRun r;
    Spit(r.dir / "O6THISWEEKN.dat", "old\r\n");
    // Opening a folder for writing fails, which brings about the error without any fault hook.
    Spit(r.dir / "O6THISWEEKN.dat.new" / "x", "");  // a folder in the new file's place
    OddsDownloadResult res = r.Go(OddsDownloadKind::Trifecta);
    EXPECT_FALSE(res.replaced);
    EXPECT_EQ(r.File("O6THISWEEKN.dat"), "old\r\n");
    ASSERT_EQ(r.host.Messages().size(), 1u);
    const std::string message = r.host.Messages()[0];
    // The check stops at the colon because the reason that follows is worded by the system.
    EXPECT_NE(message.find((r.dir / "O6THISWEEKN.dat.new").string() + " を書き込み用に開けません: "), std::string::npos)
        << message;
    EXPECT_TRUE(message.ends_with(kKeptOddsNote)) << message;
}

// A commit that fails (EIO) before the switch, after the new odds are in place, or in its undo:
// the message says which odds the files hold, and the next start finishes what is left.
TEST(OddsDownload, AFailedCommitSaysWhichOddsAreThere) {
    const std::string switched = "新しく取得したオッズデータへの切り替えを済ませました。";
    struct Case {
        const char* what;
        // The commit renames each of the three files twice: renames 1 to 3 set the old ones aside,
        // 4 to 6 put the new ones in place. Rename 5 is therefore the second file going into
        // place, and a range up to 99 takes in every undo after it. 0, 0 lets all renames through.
        int failRenamesFrom, failRenamesTo;  // the renames that fail, counted from 1
        int failFlushAfterRenames;           // the flush that fails after so many renames, or -1
        bool replaced;
        std::string messageStart;
        std::string failed;     // the step that failed, as the message names it
        std::string_view note;  // the message's end
        std::string startUp;    // what the next start says after its first sentence, "" for nothing
    };
    const Case cases[] = {
        {"setting the first file aside", 1, 1, -1, false, "オッズ取得で保存できなかったレコードがあります。件数=1 最初: ",
         " を置き換えられません: ", kKeptOddsNote, ""},
        {"the folder flush after the renames", 0, 0, 6, true,
         "新しく取得したオッズデータに切り替えましたが、切り替えの最後の手順に失敗しました。（",
         " をディスクに書き出せません: ", "残りの手順は次回の起動時に済ませます。", switched},
        {"the second file put in place, and every undo", 5, 99, -1, false,
         "オッズ取得で保存できなかったレコードがあります。件数=1 最初: ", " を所定の名前に置けません: ", kSwitchLeftNote,
         switched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OddsRun r;
        for (const char* f : {"O2THISWEEKN.dat", "O4THISWEEKN.dat", "O5THISWEEKN.dat"}) Spit(r.dir / f, "old\r\n");
        // The fault hook is global and stays until it is cleared. It is removed straight after the
        // click, since the recovery further down does renames of its own and would otherwise fail
        // as well.
        test::FailCommitSteps(c.failRenamesFrom, c.failRenamesTo, c.failFlushAfterRenames);
        const OddsDownloadResult res = r.Go(OddsDownloadKind::Odds);
        SetFileFaultHook({});
        EXPECT_EQ(res.replaced, c.replaced);
        ASSERT_EQ(r.host.Messages().size(), 1u);
        const std::string message = r.host.Messages()[0];
        EXPECT_TRUE(message.starts_with(c.messageStart + r.dir.path().string())) << message;
        EXPECT_NE(message.find(c.failed + std::strerror(EIO)), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with(c.note)) << message;
        // The sentence that the old odds were kept may appear only where it is true. In the other
        // two rows the files already hold new odds or are left in the middle of the switch.
        EXPECT_EQ(message.find(kKeptOddsNote) != std::string::npos, c.note == kKeptOddsNote) << message;

        RecordingHost start;
        RecoverStoreSwitch(AppFolder(r.dir.folder()), start);
        // With nothing left over the next start stays silent; otherwise it says one message, made
        // of a fixed first sentence and the outcome.
        EXPECT_EQ(start.Messages(), c.startUp.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"前回のオッズ取得はファイルの切り替えの途中で終了していました。" + c.startUp});
        // O5 is the last of the three files. In the third row it had not been put in place when
        // the commit failed, so finding the new odds here shows that recovery carries the switch
        // forward and does not go back to the old files.
        EXPECT_EQ(r.File("O5THISWEEKN.dat"), c.startUp.empty() ? "old\r\n" : r.o5);
        for (const auto& e : fs::directory_iterator(r.dir.path()))
            EXPECT_EQ(e.path().extension(), ".dat") << "left behind: " << e.path();
    }
}

// --- The odds set -------------------------------------------------------------------------------

struct SetRun {
    // An odds set over a fresh folder. The matrix outlives a single Go, so a test can look at its
    // cells after the run and a second Go works on the same object.
    TempDir dir;
    RecordingHost host;
    OddsMatrix matrix;
    SetRun() { fs::create_directories(dir / "KAIME"); }
    // Flag 0 reads the THISWEEKN files of the weekly buttons, flag 1 the RIALTIME files.
    OddsSetResult Go(std::int16_t flag) { return RunOddsSet(AppFolder(dir.folder()), flag, matrix, host); }
    std::vector<std::string> Matrix(const std::string& raceKey, const char* suffix) const {
        return Lines(dir / ("KAIME/" + raceKey + suffix));
    }
};

// The cell of horses a, b, c is a*361 + b*19 + c counted from 0, and that of a pair is a*19 + b.
// Each axis runs from 0 to 18, so horse numbers index directly and 0 stays unused. Line numbers
// count from 1, hence the "- 1" where a test names a line.
TEST(OddsSet, CellsLandOnTheirLinesAndFillersGiveZero) {
    SetRun r;
    Spit(r.dir / "O6THISWEEKN.dat", Odds(OddsO6Layout(), kRace1,
                                          {{"181716", {"0012345", "0001"}},
                                           {"010203", {"-------", "----"}},
                                           {"010204", {"*******", "****"}},
                                           {"010205", {"0000000", "0000"}},
                                           {"020106", {"0000009", "0002"}}}));
    Spit(r.dir / "O5THISWEEKN.dat", Odds(OddsO5Layout(), kRace1, {{"010203", {"000456", "001"}}}));
    Spit(r.dir / "O4THISWEEKN.dat", Odds(OddsO4Layout(), kRace1, {{"0201", {"001000", "001"}}}));
    Spit(r.dir / "O2THISWEEKN.dat", Odds(OddsO2Layout(), kRace1,
                                          {{"0102", {"000123", "001"}}, {"0103", {"      ", "   "}},
                                           {"0104", {"------", "---"}}, {"0105", {"******", "***"}}}));
    OddsSetResult res = r.Go(0);
    EXPECT_EQ(res.records, 4);
    EXPECT_TRUE(r.host.Messages().empty());

    const std::string key = "202406290511";  // year, month-day, venue, race number
    auto trifecta = r.Matrix(key, "SANRENTANODDS.dat");
    ASSERT_EQ(trifecta.size(), 6859u);
    EXPECT_EQ(trifecta[6838 - 1], "1234.5");
    EXPECT_EQ(trifecta[1 * 361 + 2 * 19 + 3], "0");
    EXPECT_EQ(trifecta[1 * 361 + 2 * 19 + 4], "0");
    EXPECT_EQ(trifecta[1 * 361 + 2 * 19 + 5], "0");
    EXPECT_EQ(trifecta[2 * 361 + 1 * 19 + 6], "0.9");
    auto trio = r.Matrix(key, "SANRENODDS.dat");
    // The trifecta filler had left 0 in this cell, so 45.6 can only come from the O5 record. The
    // trio pass therefore runs after the trifecta pass, over the same three-axis matrix.
    EXPECT_EQ(trio[1 * 361 + 2 * 19 + 3], "45.6");
    EXPECT_EQ(trio[1 * 361 + 2 * 19 + 6], "0");
    // Trio names no descending cell: the trifecta value of (2,1,6) stays in the shared matrix.
    EXPECT_EQ(trio[2 * 361 + 1 * 19 + 6], "0.9");
    auto quinella = r.Matrix(key, "UMARENODDS.dat");
    ASSERT_EQ(quinella.size(), 361u);
    EXPECT_EQ(quinella[22 - 1], "12.3");
    for (int k : {3, 4, 5}) EXPECT_EQ(quinella[19 + k], "0") << k;
    // The exacta value of (2,1) stays in the quinella file's lower triangle.
    EXPECT_EQ(r.Matrix(key, "UMATANODDS.dat")[2 * 19 + 1], "100");
    // This holds only because the exacta pass fills the two-axis matrix before the quinella pass
    // writes its file. Swapping the passes or clearing the matrix between them would change the
    // file's content.
    EXPECT_EQ(quinella[2 * 19 + 1], "100");
    // The file opens with cells (0,0) and (0,1), which no horse number reaches; each line ends in
    // CR LF.
    EXPECT_EQ(Slurp(r.dir / ("KAIME/" + key + "UMARENODDS.dat")).substr(0, 6), "0\r\n0\r\n");
}

TEST(OddsSet, FlagPicksTheFilesAndTheLaterRecordOfARaceWins) {
    SetRun r;
    Spit(r.dir / "O2THISWEEKN.dat", Odds(OddsO2Layout(), kRace1, {{"0102", {"000050", "001"}}}));
    // Two records of one race in one file. Both count as processed, and the second overwrites the
    // first one's cell, so 000080 ends up as 8.
    Spit(r.dir / "O2RIALTIME.dat", Odds(OddsO2Layout(), kRace1, {{"0102", {"000070", "001"}}}) +
                                       Odds(OddsO2Layout(), kRace1, {{"0102", {"000080", "001"}}}));
    OddsSetResult res = r.Go(1);
    // Only the O2 file exists. A missing file is counted but gives no message, and the remaining
    // pass still runs.
    EXPECT_EQ(res.missingFiles, 3);  // the other passes are skipped
    EXPECT_EQ(res.records, 2);
    EXPECT_EQ(r.Matrix("202406290511", "UMARENODDS.dat")[22 - 1], "8");
    EXPECT_TRUE(r.host.Messages().empty());

    // The same matrix file is written again, now from the weekly record: 000050 gives 5.
    r.Go(0);
    EXPECT_EQ(r.Matrix("202406290511", "UMARENODDS.dat")[22 - 1], "5");
}

// A broken line is skipped without touching the matrix; the lines around it are processed and
// the skip is reported once with its count and the first case.
TEST(OddsSet, BrokenLinesAreSkippedAndReported) {
    SetRun r;
    std::string good = Odds(OddsO2Layout(), kRace1, {{"0102", {"000123", "001"}}});
    std::string badNumber = Odds(OddsO2Layout(), kRace2, {{"0102", {"000999", "001"}}});
    // The entries start at offset 40 and take 13 characters each: 4 for the combination, 6 for the
    // odds, 3 for the popularity. The first entry stays valid, so the line has to be checked as a
    // whole before any of its cells is used.
    badNumber.replace(40 + 13, 4, "0X03");  // the second entry's combination
    std::string outOfRange = Odds(OddsO2Layout(), kRace2, {{"0102", {"000999", "001"}}});
    // Horse 19 is one past the axis. Unchecked, 1*19 + 19 = 38 would still lie inside the matrix,
    // but as cell (2,0).
    outOfRange.replace(40, 4, "0119");
    // The matrix file's name is built from the race id, so an id with dots and a slash in it must
    // not get as far as a file name.
    std::string badKey = Odds(OddsO2Layout(), "2024../..030111", {{"0102", {"000999", "001"}}});
    std::string shortLine = good.substr(0, 2000) + "\r\n";
    Spit(r.dir / "O2THISWEEKN.dat", shortLine + badNumber + outOfRange + badKey + good);
    OddsSetResult res = r.Go(0);

    EXPECT_EQ(res.records, 1);
    EXPECT_EQ(res.skippedLines.count, 4u);
    EXPECT_EQ(r.host.Messages(),
              std::vector<std::string>{"オッズセットで処理できなかった行があります。件数=4 最初: O2THISWEEKN.dat 1行目"});
    EXPECT_EQ(r.matrix.TwoAxis[1 * 19 + 2], 12.3f);
    // Two of the broken lines carry race 2's id. No file for that race shows that neither of them
    // was processed in part.
    EXPECT_FALSE(fs::exists(r.dir / "KAIME/202406290512UMARENODDS.dat"));
    EXPECT_EQ(std::distance(fs::directory_iterator(r.dir / "KAIME"), fs::directory_iterator()), 1);
}

// The odds set notes itself as a step: a file it could not write keeps its note naming it, a
// kill leaves it under way; start-up names either with its button, and a whole run ends it.
TEST(OddsSet, IsNotedAsAStepUntilEveryFileIsWritten) {
    // Thrown out of a file call to imitate the process dying there: nothing after that call in the
    // odds set gets to run normally.
    struct Killed {};
    SetRun r;
    Spit(r.dir / "O2THISWEEKN.dat", Odds(OddsO2Layout(), kRace1, {{"0102", {"000050", "001"}}}));
    const fs::path matrix = r.dir / "KAIME/202406290511UMARENODDS.dat";
    // A folder that is not empty takes the matrix file's name, so this one file cannot be written.
    fs::create_directories(matrix / "in-the-way");
    EXPECT_EQ(r.Go(0).writeFailures.count, 1u);
    RecordingHost started;
    RunStartUp(AppFolder(r.dir.folder()), started);
    std::string said;
    // Start-up may report several things, so its messages are joined and searched for the parts
    // that matter here.
    for (const std::string& m : started.Messages()) said += m;
    EXPECT_NE(said.find("前回のオッズセットは読み書きできないファイルがあって終了しました（最初: "), std::string::npos) << said;
    EXPECT_NE(said.find("202406290511UMARENODDS.dat"), std::string::npos) << said;
    EXPECT_NE(said.find("オッズ処理をやり直して下さい。"), std::string::npos) << said;

    // Killed at its first write of a matrix file (not of its note).
    fs::remove_all(matrix);
    bool note = false;
    // Tells the hook below whether a write belongs to the step note. The note has to reach the
    // disk first, because it is what the next start finds after a kill.
    SetStepNoteWriteHook([&](bool writing) { note = writing; });
    SetFileFaultHook([&](std::string_view call) -> int {
        if (call == "write" && !note) throw Killed{};
        return 0;
    });
    EXPECT_THROW(r.Go(0), Killed);
    // Both hooks refer to the local variable note and are global, so they are cleared before
    // anything else touches a file.
    SetFileFaultHook({});
    SetStepNoteWriteHook({});
    // The wording differs from the one for a file that could not be written: here no file is
    // named, since a kill leaves only the fact that the step was under way.
    EXPECT_EQ(CutOffStepsMessage(ReadStepNote(r.dir.path()).value()),
              "前回のオッズセットは途中で終了したため、そのファイルは書き換えの途中です。オッズ処理をやり直して下さい。");

    EXPECT_EQ(r.Go(0).writeFailures.count, 0u);
    EXPECT_FALSE(fs::exists(r.dir / kStepNoteName));
}

TEST(OddsSet, CellValues) {
    struct Case {
        const char* odds;
        float value;
    };
    const Case cases[] = {{"000123", 12.3f}, {"0000001", 0.1f}, {"999999", 99999.9f}, {"      ", 0},
                          {"------", 0},     {"******", 0},     {"0000000", 0},      {"0001-0", 0.1f}};
    // The comparison is exact, so the value has to be the float nearest to the tenths: 000123 must
    // give precisely 12.3f. Reading stops at the first character that does not fit a number, so
    // 0001-0 counts as 1 and gives 0.1.
    for (const Case& c : cases) EXPECT_EQ(OddsCellValue(c.odds), c.value) << c.odds;
    const float cells[] = {0, 12.3f, 1234.5f, 0.1f, 1234567.f, 100};
    // A whole number is written without a decimal part, and a tenth with exactly one digit after
    // the point.
    EXPECT_EQ(OddsMatrixText(cells, 6), "0\r\n12.3\r\n1234.5\r\n0.1\r\n1234567\r\n100\r\n");
}

// The line a matrix file holds for an odds text, and for cells no odds text of a file gives.
TEST(OddsSet, MatrixLinesOfEdgeOdds) {
    struct Case {
        const char* odds;
        const char* line;
    };
    // The large values test the limits of a float. Near 1,000,000 neighbouring floats lie 0.0625
    // apart, so 9999999 is stored as 999999.875 and still has to be written as 999999.9. The last
    // rows are read as plain numbers and then divided by ten: 12.5 gives 1.25.
    const Case cases[] = {
        {"000000", "0"},          {"000001", "0.1"},           {"000003", "0.3"},          {"000007", "0.7"},
        {"000099", "9.9"},        {"000100", "10"},            {"000101", "10.1"},         {"009999", "999.9"},
        {"010000", "1000"},       {"099999", "9999.9"},        {"999999", "99999.9"},      {"1000000", "100000"},
        {"1000001", "100000.1"},  {"1048575", "104857.5"},     {"8388609", "838860.9"},    {"9999999", "999999.9"},
        {"0001-0", "0.1"},        {"  12.5", "1.25"},          {"-00012", "-1.2"},
    };
    for (const Case& c : cases) {
        const float cell = OddsCellValue(c.odds);
        EXPECT_EQ(OddsMatrixText(&cell, 1), std::string(c.line) + "\r\n") << c.odds;
    }
    // Beyond seven digits of tenths, and values that are no whole tenths, as the general format.
    const float others[] = {12345678.9f, 1e30f, 0.05f, 2.25f, -0.1f, 1e-8f};
    for (const float cell : others) EXPECT_EQ(OddsMatrixText(&cell, 1), FormatSingle(cell) + "\r\n") << cell;
}

// Every odds in tenths that an odds text can hold is written as the general format writes its
// cell.
TEST(OddsSet, EveryTenthsOddsIsWrittenAsTheGeneralFormatWritesIt) {
    constexpr long kMost = 9'999'999;
    constexpr long kBlock = 100'000;
    std::vector<float> cells;
    std::string expected;
    // Working in blocks of 100,000 keeps both texts small. The last block starts at 9,900,001 and
    // is cut to end at 9,999,999.
    for (long first = 1; first <= kMost; first += kBlock) {
        const long last = std::min(first + kBlock - 1, kMost);
        cells.clear();
        expected.clear();
        for (long n = first; n <= last; ++n) {
            // Divided as a double and rounded to a float once, so the cell is the float nearest to
            // n tenths.
            cells.push_back(static_cast<float>(static_cast<double>(n) / 10.0));
            expected += FormatSingle(cells.back());
            expected += "\r\n";
        }
        const std::string text = OddsMatrixText(cells.data(), cells.size());
        if (text != expected) {
            // The place of the first difference is turned back into an odds value by counting the
            // line ends before it. Two line ends in the first block mean the third line, thus 1 +
            // 2 = 3 tenths.
            const std::size_t at = static_cast<std::size_t>(
                std::mismatch(text.begin(), text.end(), expected.begin(), expected.end()).first - text.begin());
            const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
            FAIL() << "tenths " << first + static_cast<long>(line) << ": " << text.substr(at, 12) << " for "
                   << expected.substr(at, 12);
        }
    }
}

// --- The real-time odds download ----------------------------------------------------------------

// Distinct race ids for n = 1..100.
std::string RaceId(int n) { return "20240" + std::to_string(600 + n / 100) + "05030" + std::to_string(100 + n % 100); }

// Meant for 0 to 99: 7 gives 07, the way the records hold their counts.
std::string TwoDigits(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

// A real-time download over a race list of the given length. With 0 races no list file is written
// at all, which is a case of its own.
struct RealtimeRun {
    TempDir dir;
    ScriptedJvLink jv;
    RecordingHost host;
    Settings settings;
    RealtimeRun(int races) {
        settings.softwareId = "1/2/GF/ver.20240101";
        std::string file;
        // The list runs from race 1 upwards, so the newest race stands last. RaceId(99) is
        // 2024060005030199 and RaceId(100) is 2024060105030100; both have the 16 digits of a race
        // id.
        for (int i = 1; i <= races; ++i) file += BuildRecord(RaceDetailRecordLayout(), {{"RaceId", RaceId(i)}});
        if (races > 0) Spit(dir / "RATHISWEEKNNEW.dat", file);
    }
    RealtimeOddsResult Go() { return RealtimeOddsDownload(jv, host, AppFolder(dir.folder()), settings); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        // Takes the data kind and race id of each real-time open, in call order, by cutting off
        // the 7 characters of the call's name and space.
        for (const auto& c : jv.calls)
            if (c.starts_with("RtOpen ")) keys.push_back(c.substr(7));
        return keys;
    }
};

TEST(RealtimeOdds, LastNinetySevenRacesNewestFirstWithSixReadsAtMost) {
    RealtimeRun r(100);
    for (const char* f : {"O2RIALTIME.dat", "O4RIALTIME.dat", "O5RIALTIME.dat", "O6RIALTIME.dat"})
        Spit(r.dir / f, "old\r\n");
    const std::string o1 = Odds(OddsO1Layout(), RaceId(100).c_str()), o2 = Odds(OddsO2Layout(), RaceId(100).c_str());
    const std::string o4 = Odds(OddsO4Layout(), RaceId(100).c_str()), o5 = Odds(OddsO5Layout(), RaceId(100).c_str());
    const std::string o6 = Odds(OddsO6Layout(), RaceId(100).c_str());
    // A kind the download does not store. As the sixth record it still uses up the last of this
    // race's six reads.
    const std::string other = BuildRecord(HorseRunRecordLayout(), {{"RaceId", RaceId(100)}});
    r.jv.realtime["0B30/" + RaceId(100)] = {{"a.txt", {o1, o2, o4, o5, o6, other}}};
    // Seven records and no -1: the seventh is never read.
    const std::string o2b = Odds(OddsO2Layout(), RaceId(99).c_str());
    r.jv.realtime["0B30/" + RaceId(99)] = {{"b.txt", {o2b, o2b, o2b, o2b, o2b, o2b, o2b}}};
    // One record, then -1 ends the race.
    const std::string o2c = Odds(OddsO2Layout(), RaceId(98).c_str());
    r.jv.realtime["0B30/" + RaceId(98)] = {{"c.txt", {o2c}}};
    OddsSourceFlag = 0;
    RealtimeOddsResult res = r.Go();

    EXPECT_TRUE(res.completed);
    EXPECT_EQ(OddsSourceFlag, 1);
    ASSERT_EQ(r.Keys().size(), 97u);
    EXPECT_EQ(r.Keys().front(), "0B30 " + RaceId(100));
    // 100 races less the oldest three: the run goes from 100 down to 4.
    EXPECT_EQ(r.Keys().back(), "0B30 " + RaceId(4));
    // Each race is a session of its own, with one init and one close.
    EXPECT_EQ(r.jv.CountCalls("Init 1/2/GF/ver.20240101"), 97);
    EXPECT_EQ(r.jv.closeCount, 97);
    // The old line is gone, and the records stand in the order the races were asked for: 100, then
    // six of 99, then 98.
    EXPECT_EQ(Slurp(r.dir / "O2RIALTIME.dat"), o2 + o2b + o2b + o2b + o2b + o2b + o2b + o2c);
    EXPECT_EQ(Slurp(r.dir / "O4RIALTIME.dat"), o4);
    EXPECT_EQ(Slurp(r.dir / "O5RIALTIME.dat"), o5);
    EXPECT_EQ(Slurp(r.dir / "O6RIALTIME.dat"), o6);
    EXPECT_FALSE(fs::exists(r.dir / "O1RIALTIME.dat"));
    // Race 100 gives four, as its O1 and the horse record are not stored; race 99 gives six and
    // race 98 one.
    EXPECT_EQ(res.records, 11);
    // Race 98: a record and -1; every other race six reads (a race without data reads 0).
    EXPECT_EQ(r.jv.readCalls, 2 + 96 * 6);
    EXPECT_EQ(r.host.Texts(kRealtimeText1),
              (std::vector<std::string>{"速報オッズ取得を開始します。。。。。。", "速報オッズ取得完了"}));
    EXPECT_EQ(r.host.PumpCount(), 1);
    EXPECT_TRUE(r.host.Messages().empty());
}

TEST(RealtimeOdds, FewerRecordsStopAtTheFirstAndInitFailuresGoOn) {
    for (int races : {0, 3}) {
        SCOPED_TRACE(races);
        RealtimeRun r(races);
        // Every init fails, yet each race is still opened, with one message per race, and the run
        // counts as completed.
        r.jv.initCode = -101;
        RealtimeOddsResult res = r.Go();
        EXPECT_TRUE(res.completed);
        EXPECT_EQ(res.races, races);
        std::vector<std::string> keys;
        for (int i = races; i >= 1; --i) keys.push_back("0B30 " + RaceId(i));
        EXPECT_EQ(r.Keys(), keys);
        EXPECT_EQ(r.host.Messages(), std::vector<std::string>(races, "JVInitエラー。RC=-101"));
        EXPECT_EQ(Slurp(r.dir / "O6RIALTIME.dat"), "");
        // The four files are made anew even when there is no race to ask for, so old odds do not
        // linger in them.
        EXPECT_TRUE(fs::exists(r.dir / "O6RIALTIME.dat"));
        if (races == 0) {
            // The download only reads the race list and must not create it when it is absent.
            EXPECT_FALSE(fs::exists(r.dir / "RATHISWEEKNNEW.dat"));
        }
        EXPECT_EQ(r.host.LastText(kRealtimeText1), "速報オッズ取得完了");
    }
}

TEST(RealtimeOdds, FileFailureEndsItWithoutTheEndText) {
    RealtimeRun r(2);
    // A folder under the name of an output file. The files are emptied before the first race is
    // opened, so the run stops with no race counted and no open call made.
    fs::create_directories(r.dir / "O4RIALTIME.dat");  // cannot be emptied
    RealtimeOddsResult res = r.Go();
    EXPECT_FALSE(res.completed);
    EXPECT_EQ(res.races, 0);
    ASSERT_EQ(r.host.Messages().size(), 1u);
    EXPECT_TRUE(r.host.Messages()[0].starts_with("速報オッズ取得を中止しました。")) << r.host.Messages()[0];
    EXPECT_EQ(r.host.LastText(kRealtimeText1), "速報オッズ取得を開始します。。。。。。");
    EXPECT_TRUE(r.Keys().empty());
}

TEST(RealtimeOdds, ResultsButtonTextsAroundTheWindow) {
    RecordingHost host;
    OddsSourceFlag = 0;
    // A value the flag does not take here, so a callback that never ran would be noticed.
    std::int16_t flagWhenShown = -1;
    ShowRealtimeResults(host, [&] { flagWhenShown = OddsSourceFlag; });
    EXPECT_EQ(flagWhenShown, 1);
    EXPECT_EQ(host.Texts(kRealtimeText1),
              (std::vector<std::string>{"速報払戻等取得を開始します。。。。。", "速報払戻等取得及び処理完了"}));
    // The pump follows directly on the first text, before the second one is set.
    EXPECT_EQ(host.events[1].kind, "pump");
}

// --- The generated week's odds ----------------------------------------------------------------

// The odds of a generated week are consistent with its runners, and go through the download,
// the real-time download and the odds set to matrix files that hold the records' odds.
TEST(SynthOdds, GeneratedOddsFlowIntoTheMatrices) {
    TempDir dir;
    synth::Week week = synth::WriteInstallation(dir.path(), {synth::Size::Week, synth::Phase::Results, 5},
                                                {synth::WriteFeedAndSettings, synth::WriteOddsFeed});
    // A race with a withdrawn runner.
    const synth::Race* race = nullptr;
    // Keeps the first race that has a withdrawn runner. The pointer leads into week.races, so that
    // list must not change while race is in use.
    for (const auto& r : week.races)
        for (const auto& run : r.runners)
            if (run.scratched && !race) race = &r;
    ASSERT_NE(race, nullptr);
    const auto records = synth::OddsRecords(week, *race);
    ASSERT_EQ(records.size(), 5u);
    const int field = static_cast<int>(race->runners.size());
    int withdrawn = 0;
    for (const auto& run : race->runners)
        if (run.scratched) withdrawn = run.horseNumber;
    for (const std::string& rec : records) {
        const RecordLayout& layout = *DeliveredLayoutOf(rec.substr(0, 2));
        ASSERT_EQ(rec.size(), layout.Length());
        EXPECT_EQ(RaceIdText(rec), race->RaceId());
        EXPECT_EQ(layout.Get(rec, "RegisteredCount"), TwoDigits(field));
        // This relies on the chosen race having exactly one withdrawn runner; withdrawn likewise
        // holds a single horse number.
        EXPECT_EQ(layout.Get(rec, "StarterCount"), TwoDigits(field - 1));
        const bool win = rec.starts_with("O1");
        int favourites = 0;
        for (const OddsEntry& e : OddsEntriesOf(layout, rec, win ? "WinOddsTable" : "OddsEntries")) {
            // An unused slot of the table is blank as a whole: no combination and no odds.
            if (Trim(e.Combination).empty()) {
                EXPECT_TRUE(Trim(e.Odds).empty());
                continue;
            }
            bool beyond = false, scratched = false;
            // A combination is two digits per horse, so 010203 is read as 1, 2 and 3. The same
            // loop serves single horses, pairs and triples.
            for (std::size_t k = 0; k < e.Combination.size(); k += 2) {
                int h = std::stoi(std::string(e.Combination.substr(k, 2)));
                beyond = beyond || h > field;
                scratched = scratched || h == withdrawn;
            }
            EXPECT_FALSE(beyond) << e.Combination;
            if (scratched) {
                EXPECT_EQ(e.Odds.find_first_not_of('*'), std::string_view::npos) << e.Combination;
            } else {
                // Ten tenths are odds of 1.0, the lowest allowed. Odds that are not a number
                // become 0 here and fail the check.
                EXPECT_TRUE(ToWhole(e.Odds).value_or(0) >= 10) << rec.substr(0, 2) << e.Combination << e.Odds;
                // Popularity fields differ in width, so first place is built to fit: 01, 001 or
                // 0001. Several entries may share it, hence at least one below.
                favourites += e.Popularity == std::string(e.Popularity.size() - 1, '0') + "1";
            }
        }
        EXPECT_GE(favourites, 1) << rec.substr(0, 2);
    }

    // The stored odds through the file-backed JV-Link and the odds set.
    fs::create_directories(dir / "KAIME");
    FileJvLink link({dir / "JVFEED", {}, true});
    RecordingHost host;
    Settings settings;
    std::int32_t count = 0;
    std::int16_t result = 0;
    for (auto kind : {OddsDownloadKind::Odds, OddsDownloadKind::Trifecta})
        EXPECT_EQ(OddsDownload(kind, link, host, AppFolder(dir.folder()), settings, {count, result, {}}).end,
                  StoredDownloadEnd::Completed);
    EXPECT_EQ(SplitLines(Slurp(dir / "O6THISWEEKN.dat")).size(), week.races.size());
    OddsMatrix matrix;
    OddsSetResult set = RunOddsSet(AppFolder(dir.folder()), 0, matrix, host);
    // Four kinds per race reach the matrices, O2, O4, O5 and O6; the O1 records are delivered but
    // not stored.
    EXPECT_EQ(set.records, static_cast<int>(week.races.size() * 4));
    EXPECT_TRUE(host.Messages().empty());

    const std::string key = RaceKeyText(records[4]);
    auto trifecta = Lines(dir / ("KAIME/" + key + "SANRENTANODDS.dat"));
    const auto& w = race->payouts.trifecta.front().combination;
    const int a = std::stoi(w.substr(0, 2)), b = std::stoi(w.substr(2, 2)), c = std::stoi(w.substr(4, 2));
    // A payout is per 100 yen, so dividing it by 100 gives the odds: 12340 would match a cell of
    // 123.4. The tolerance of 0.15 leaves room for rounding to tenths.
    EXPECT_NEAR(std::stod(trifecta[static_cast<std::size_t>(a * 361 + b * 19 + c)]),
                race->payouts.trifecta.front().payout / 100.0, 0.15);
    // The withdrawn horse's odds are stars in the record and become 0 in the matrix.
    EXPECT_EQ(trifecta[static_cast<std::size_t>(withdrawn * 361 + a * 19 + b)], "0");

    // The real-time odds of the week's races through Ⅱ.
    std::string ra;
    for (const auto& r : week.races) ra += synth::RaceDetailRecord(week, r, '2');
    Spit(dir / "RATHISWEEKNNEW.dat", ra);
    FileJvLink rt({dir / "JVFEED", {}, true});
    RealtimeOddsResult got = RealtimeOddsDownload(rt, host, AppFolder(dir.folder()), settings);
    EXPECT_TRUE(got.completed);
    // The count matches only if every race was asked for, so the generated week has to stay within
    // the 97 races one run covers.
    EXPECT_EQ(got.records, static_cast<int>(week.races.size() * 4));
    auto o2 = Lines(dir / "O2RIALTIME.dat");
    ASSERT_EQ(o2.size(), week.races.size());
    EXPECT_EQ(RaceIdText(o2.front()), week.races.back().RaceId());  // newest first
}

}  // namespace
}  // namespace gf
