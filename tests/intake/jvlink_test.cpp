// The JV-Link stand-ins: the read sequence every download loop relies on, refused opens,
// real-time keys, damaged files, background fetching and cancel.
#include "intake/FileJvLink.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

namespace gf {
namespace {

using test::Slurp;
using test::Spit;
using test::TempDir;

// A record of the layout's kind whose creation date carries a tag, so records differ.
std::string Rec(const RecordLayout& layout, int tag) {
    std::string r = layout.Blank();
    layout.Set(r, "RecordSpec", RecordSpecOf(layout));
    layout.Set(r, "DataCategory", "1");
    // Tag 3 gives 20240003, which is no real date; it only has to keep eight digits and differ
    // from record to record.
    layout.Set(r, "CreationDate", std::to_string(20240000 + tag));
    return r;
}

// What one read gave: a positive code is the length of the delivered record, -1 ends a file, 0
// ends the data and other negative codes are failures.
struct Step {
    int code;
    std::string buffer;  // the buffer after the read
    std::string file;
};

// Reads until 0 (or `limit` reads), recording every code and the buffer after it.
std::vector<Step> ReadAll(JvLink& link, int limit = 200) {
    std::vector<Step> steps;
    // One buffer serves the whole loop, so after a read that delivers nothing a step still shows
    // the record before it. The tests use this to see that the buffer was left alone.
    std::string buffer(JvLink::kBufferSize, '\0');
    std::string file;
    // The limit keeps a link that never gives 0 from hanging the test. Failures such as -402 or
    // -502 do not end the loop, so the reads that follow them are recorded too.
    for (int i = 0; i < limit; ++i) {
        int size = JvLink::kBufferSize;
        int code = link.Read(buffer, size, file);
        EXPECT_EQ(size, JvLink::kBufferSize);
        steps.push_back({code, buffer, file});
        if (code == 0 || code == jvcode::kNotOpen) break;
    }
    return steps;
}

std::vector<int> Codes(const std::vector<Step>& steps) {
    std::vector<int> codes;
    for (const auto& s : steps) codes.push_back(s.code);
    return codes;
}

// The weekly loop: read to the end; on a damaged file delete it, close and open again.
// Gives the records delivered and the codes that ended files or the loop.
struct Delivery {
    std::vector<std::string> records;
    std::vector<int> codes;  // every non-positive code
    int reopens = 0;
};
// After a reopen the loop keeps adding to the same record list and skips nothing itself. If the
// link began again at the first file, its records would show up twice in the result. Any code
// other than a record, -1, -402 or -403 ends the loop, and the guard bounds it when a file stays
// damaged.
Delivery WeeklyLoop(JvLink& link, std::string_view dataSpec) {
    Delivery d;
    int readCount = 0, downloadCount = 0;
    std::string stamp, buffer(JvLink::kBufferSize, '\0'), file;
    EXPECT_EQ(link.Open(dataSpec, "00000000000000", 2, readCount, downloadCount, stamp), 0);
    for (int guard = 0; guard < 1000; ++guard) {
        int size = JvLink::kBufferSize;
        int code = link.Read(buffer, size, file);
        if (code > 0) {
            d.records.push_back(buffer);
            continue;
        }
        d.codes.push_back(code);
        if (code == -1) continue;
        // Close has to come before Open, because a second Open on an open link is refused with
        // -202. The result of this Open is not looked at: if it fails, the next read gives -203,
        // which is recorded and ends the loop.
        if (code == -402 || code == -403) {
            link.DeleteFile(file);
            link.Close();
            link.Open(dataSpec, "00000000000000", 2, readCount, downloadCount, stamp);
            ++d.reopens;
            continue;
        }
        break;
    }
    link.Close();
    return d;
}

// A small feed with one folder per data id, and a save folder for local copies. The six records
// are of different kinds and lengths (UM 1609, RA 1272, SE 555, HR 719, KS 4173 and O6 83285
// bytes), so a list of read codes alone tells which records came and in which order.
class FileJvLinkTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path feed = dir / "JVFEED";
    std::filesystem::path save = dir / "JVSAVE";
    std::string um = Rec(HorseMasterRecordLayout(), 1);
    std::string ra = Rec(RaceDetailRecordLayout(), 2);
    std::string se = Rec(HorseRunRecordLayout(), 3);
    std::string hr = Rec(PayoutRecordLayout(), 4);
    std::string ks = Rec(JockeyMasterDeliveredLayout(), 5);
    std::string o6 = Rec(OddsO6Layout(), 6);

    void SetUp() override {
        Spit(feed / "TOKU" / "UM1.txt", um);
        Spit(feed / "RACE" / "RA1.txt", ra + se + ks);
        Spit(feed / "RACE" / "HR1.txt", hr);  // "HR1" before "RA1": name order
        // Without the .txt extension this must not be counted or read.
        Spit(feed / "RACE" / "notes.dat", "not a feed file");
        std::filesystem::create_directories(feed / "RCVN");
        Spit(feed / "TCOV" / "O6.txt", o6);
    }

    // With allLocal the feed files count as present and there is nothing to download; without it
    // they are first copied into the save folder in the background.
    FileJvLink Link(bool allLocal = true) { return FileJvLink({feed, save, allLocal}); }
};

TEST_F(FileJvLinkTest, ReadSequenceDeliversEachFileThenMinusOneThenZero) {
    FileJvLink link = Link();
    ASSERT_EQ(link.Init("1/2/PRODUCT/ver.20240629"), 0);
    int readCount = -7, downloadCount = -7;
    std::string stamp;
    // The data specification is a run of four-letter ids, here TOKU, RACE, TCVN and RCVN. TCVN has
    // no folder and RCVN is empty, so the three files are UM1, HR1 and RA1.
    ASSERT_EQ(link.Open("TOKURACETCVNRCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    EXPECT_EQ(readCount, 3);
    EXPECT_EQ(downloadCount, 0);
    EXPECT_EQ(stamp.size(), 14u);

    auto steps = ReadAll(link);
    // Files come in the order of the ids and by name within a folder: UM1 with one record, HR1
    // with one, RA1 with three, a -1 after each file and 0 at the end.
    EXPECT_EQ(Codes(steps), (std::vector<int>{1609, -1, 719, -1, 1272, 555, 4173, -1, 0}));
    // The buffer is exactly the record after a positive code and untouched otherwise.
    std::vector<std::string> want = {um, um, hr, hr, ra, se, ks, ks, ks};
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].buffer, want[i]) << "read " << i;
    EXPECT_EQ(steps[0].file, "UM1.txt");
    EXPECT_EQ(steps[2].file, "HR1.txt");
    EXPECT_EQ(steps[4].file, "RA1.txt");

    int size = JvLink::kBufferSize;
    std::string buffer, file;
    EXPECT_EQ(link.Read(buffer, size, file), 0);  // 0 on every further read
    link.Close();
    EXPECT_EQ(link.Read(buffer, size, file), -203);
    EXPECT_TRUE(buffer.empty());

    // The odds data specification serves its own ids only; the largest record passes whole.
    ASSERT_EQ(link.Open("TOKURACETCOVRCOV", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    steps = ReadAll(link);
    EXPECT_EQ(Codes(steps), (std::vector<int>{1609, -1, 719, -1, 1272, 555, 4173, -1, 83285, -1, 0}));
    EXPECT_EQ(steps[8].buffer, o6);
}

TEST_F(FileJvLinkTest, RefusedOpensAndReadsWithoutOpenGiveMinus203) {
    std::string buffer = "untouched", file, stamp;
    int size = JvLink::kBufferSize, readCount = 0, downloadCount = 0;
    {
        FileJvLink link = Link();
        EXPECT_EQ(link.Read(buffer, size, file), -203);
        EXPECT_EQ(link.Open("TOKURACETCVNRCVN", "00000000000000", 2, readCount, downloadCount, stamp), -201);
        link.Init("x");
        // The last two are eight characters long and so would pass as two ids by length alone;
        // they have to be refused for the characters in them. A refused Open leaves the link
        // closed, which the -203 shows.
        for (std::string_view dataSpec : {"", "TOKURACE/../RCV", "TOKU../.", "RACE/..x"}) {
            EXPECT_EQ(link.Open(dataSpec, "00000000000000", 2, readCount, downloadCount, stamp), -111) << dataSpec;
            EXPECT_EQ(link.Read(buffer, size, file), -203);
        }
        ASSERT_EQ(link.Open("TCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
        EXPECT_EQ(readCount, 0);  // nothing to read
        // An open link refuses both kinds of open until Close, and the refusal does not disturb
        // what is open: the next read still gives 0.
        EXPECT_EQ(link.Open("TCVN", "00000000000000", 2, readCount, downloadCount, stamp), -202);
        EXPECT_EQ(link.RtOpen("0B12", "20240629"), -202);
        EXPECT_EQ(link.Read(buffer, size, file), 0);
        link.Close();
    }
    Spit(dir / "a file", "");
    for (const auto& [feedFolder, detail] : {std::pair{dir / "missing", " がありません"}, {dir / "a file", " はフォルダではありません"}}) {
        FileJvLink link({feedFolder, save, true});
        link.Init("x");
        EXPECT_EQ(link.Open("TOKURACETCVNRCVN", "00000000000000", 2, readCount, downloadCount, stamp), -211);
        EXPECT_EQ(link.ErrorDetail(), "JV-Data フォルダ " + feedFolder.string() + detail);
        EXPECT_EQ(link.Read(buffer, size, file), -203);
    }
    EXPECT_EQ(buffer, "untouched");
}

TEST_F(FileJvLinkTest, RealTimeKeysSelectOneRaceOrOneDate) {
    std::string o1 = Rec(OddsO1Layout(), 7), o2 = Rec(OddsO2Layout(), 8);
    // The key of 0B30 is a race of 16 digits, that of 0B12 a date of 8 digits which selects the
    // files whose names begin with it. For 20240629 these are a and then b, in name order although
    // b is written first, and the file of the 30th stays out.
    Spit(feed / "0B30" / "2024062905030111.txt", o1 + o2);
    Spit(feed / "0B12" / "20240629b.txt", ra);
    Spit(feed / "0B12" / "20240629a.txt", se + hr);
    Spit(feed / "0B12" / "20240630.txt", ra);
    FileJvLink link = Link();
    link.Init("UNKNOWN");

    struct Case {
        const char* dataSpec;
        const char* key;
        int open;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"0B30", "2024062905030111", 0, {962, 2042, -1, 0}},
        {"0B30", "2024062905030112", 0, {0}},  // no data for the race
        {"0B30", "", -114, {-203}},
        {"0B30", "../../etc/passwd", -114, {-203}},
        {"0B12", "20240629", 0, {555, 719, -1, 1272, -1, 0}},
        {"0B12", "", -114, {-203}},
        {"0B12", "2024062*", -114, {-203}},
        {"0B99", "20240629", -111, {-203}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(link.RtOpen(c.dataSpec, c.key), c.open) << c.dataSpec << " " << c.key;
        EXPECT_EQ(Codes(ReadAll(link)), c.codes) << c.dataSpec << " " << c.key;
        // Needed even after a case that opened with no data, since the next RtOpen would otherwise
        // give -202.
        link.Close();
    }
}

TEST_F(FileJvLinkTest, DamagedFileIsReportedOnceAndDeliveredAfterReopen) {
    Spit(feed / "RACE" / "SE2.txt", se + hr);
    // Damaged local copies: a record cut short, an unused kind of the wrong length, no final CR LF.
    const std::string damages[] = {ra.substr(0, 100) + "\r\n" + se, "O3" + se.substr(2), se.substr(0, 554)};
    // The first damage leaves an RA record of 102 bytes instead of 1272, the second puts 555 bytes
    // under a kind that has 2654, and the third ends in CR without its LF. The save folder is
    // emptied for each, so the first loop fetches every file anew.
    for (const auto& damage : damages) {
        std::filesystem::remove_all(save);
        FileJvLink link = Link(false);
        link.Init("x");
        Delivery first = WeeklyLoop(link, "TOKURACETCVNRCVN");  // fetches every file
        ASSERT_EQ(first.records.size(), 7u);
        // Only the local copy is damaged; the feed still holds the whole file, so deleting the
        // copy and opening again can repair it.
        Spit(save / "RACE" / "RA1.txt", damage);

        Delivery d = WeeklyLoop(link, "TOKURACETCVNRCVN");
        // UM1 and HR1 end normally, and RA1 gives -402 before any of its records. After the reopen
        // reading goes on at RA1, not at UM1: RA1 and SE2 end with -1, then comes 0.
        EXPECT_EQ(d.codes, (std::vector<int>{-1, -1, -402, -1, -1, 0}));
        EXPECT_EQ(d.reopens, 1);
        // Every record exactly once, in feed order: nothing before the damaged file twice.
        EXPECT_EQ(d.records, (std::vector<std::string>{um, hr, ra, se, ks, se, hr}));
        EXPECT_EQ(Slurp(save / "RACE" / "RA1.txt"), ra + se + ks);  // fetched anew
    }
}

TEST_F(FileJvLinkTest, DamagedFeedFileEndsWithDownloadFailureInsteadOfLooping) {
    // Here the source itself is cut short, so fetching it again brings the same damage. The second
    // failure has to be -502, which the weekly loop does not answer with another reopen; a second
    // -402 would keep it going round.
    Spit(feed / "RACE" / "HR1.txt", hr.substr(0, 300));
    FileJvLink link = Link();
    link.Init("x");
    Delivery d = WeeklyLoop(link, "TOKURACETCVNRCVN");
    EXPECT_EQ(d.codes, (std::vector<int>{-1, -402, -502}));
    EXPECT_EQ(d.reopens, 1);
    EXPECT_EQ(d.records, (std::vector<std::string>{um}));
    EXPECT_EQ(link.ErrorDetail(), "JV-Data ファイル " + (feed / "RACE" / "HR1.txt").string() +
                                      " が壊れています（取得し直しても同じです）: レコード 1 が CR LF で終わっていません");
}

// The stand-in is no stricter than the service: every kind is delivered whole, and a file is
// damaged only for a record without its CR LF or of a published kind and another length.
TEST_F(FileJvLinkTest, EveryKindIsDeliveredWholeAndOnlyBrokenRecordsDamageAFile) {
    // The length counts the two letters of the id and the closing CR LF, so kind("ZZ", 17) has 13
    // blanks between them.
    auto kind = [](const char* id, std::size_t length) {
        std::string r(length - 2, ' ');
        r.replace(0, 2, id);
        return r + "\r\n";
    };
    const std::string o3 = kind("O3", 2654), h1 = kind("H1", 28955), h6 = kind("H6", 102890), wc = kind("WC", 105);
    const std::string unknown = kind("ZZ", 17), lineEndOnly = "\r\n";
    const struct {
        const char* what;
        std::string content;
        std::vector<int> codes;  // of a plain read to the end, without re-opening
        std::string detail;
    } cases[] = {
        {"unused kinds of their lengths", o3 + ra + h1 + h6 + wc, {2654, 1272, 28955, 102890, 105, -1, 0}, ""},
        {"kinds without a published length", unknown + lineEndOnly + se, {17, 2, 555, -1, 0}, ""},
        {"an unused kind cut short", ra + kind("H1", 3000), {-402, 0}, "レコード 2（H1）の長さが 28955 バイトでなく 3000 バイトです"},
        {"a used kind too long", kind("SE", 556), {-402, 0}, "レコード 1（SE）の長さが 555 バイトでなく 556 バイトです"},
        {"no CR LF at the end", ra + unknown.substr(0, 16), {-402, 0}, "レコード 2 が CR LF で終わっていません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(feed);
        Spit(feed / "RACE" / "F.txt", c.content);
        FileJvLink link = Link();
        link.Init("x");
        int readCount = 0, downloadCount = 0;
        std::string stamp;
        ASSERT_EQ(link.Open("RACE", "00000000000000", 2, readCount, downloadCount, stamp), 0);
        std::vector<int> codes;
        std::string delivered, detail, buffer, file;
        // The code starts at 1 only to enter the loop. The detail is taken right at the failing
        // read, and -1 is left out because it is the normal end of a file. In the damaged cases a
        // good first record is not delivered either.
        for (int code = 1; code != 0 && codes.size() < 20;) {
            int size = JvLink::kBufferSize;
            code = link.Read(buffer, size, file);
            codes.push_back(code);
            if (code > 0) delivered += buffer;
            if (code < -1) detail = link.ErrorDetail();
        }
        EXPECT_EQ(codes, c.codes);
        if (c.detail.empty()) {
            EXPECT_EQ(delivered, c.content);
        } else {
            EXPECT_EQ(detail, "JV-Data ファイル " + (feed / "RACE" / "F.txt").string() + " が壊れています: " + c.detail);
        }
        link.Close();
    }
}

TEST_F(FileJvLinkTest, FilesNotLocalAreFetchedInTheBackground) {
    for (int i = 0; i < 40; ++i) Spit(feed / "RCVN" / ("F" + std::to_string(100 + i) + ".txt"), hr);
    FileJvLink link = Link(false);
    link.Init("x");
    int readCount = 0, downloadCount = 0;
    std::string stamp;
    ASSERT_EQ(link.Open("TOKURACETCVNRCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    EXPECT_EQ(readCount, 43);
    EXPECT_EQ(downloadCount, 43);
    int status = 0;
    for (int i = 0; i < 5000 && status != downloadCount; ++i) {
        status = static_cast<int16_t>(link.Status());
        ASSERT_GE(status, 0);
        ASSERT_LE(status, downloadCount);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(status, 43);
    EXPECT_EQ(Slurp(save / "RCVN" / "F139.txt"), hr);
    link.Close();

    // Everything is local now; a deleted copy is the only file to fetch, and reading does
    // not wait for Status: it waits for the file it needs.
    std::filesystem::remove(save / "RCVN" / "F120.txt");
    // Of the 40 files in RCVN only the deleted one has to be fetched. The 81 reads below are a
    // record and a -1 for each file and the final 0.
    ASSERT_EQ(link.Open("RCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    EXPECT_EQ(downloadCount, 1);
    auto steps = ReadAll(link, 1000);
    EXPECT_EQ(steps.size(), 81u);
    EXPECT_EQ(steps.back().code, 0);
    link.Close();
}

// A save that fails names the failing write's own error: a full disk, a file-size limit.
TEST_F(FileJvLinkTest, AFailingSaveNamesTheWritesOwnError) {
    struct Case {
        const char* name;
        bool fullDisk;  // else a file-size limit below the file's length
        const char* error;
    };
    // The full disk is simulated by the fault hook, which fails the write call with ENOSPC. The
    // size limit is a real one: half of the 1609 bytes of the record, so the file cannot be
    // written whole.
    for (const Case& c : {Case{"full disk", true, "No space left on device"}, Case{"size limit", false, "File too large"}}) {
        std::filesystem::remove_all(save);
        // With the folder already there, making it cannot be what fails, and the error has to come
        // from the write.
        std::filesystem::create_directories(save / "TOKU");
        if (c.fullDisk) SetFileFaultHook([](std::string_view call) { return call == "write" ? ENOSPC : 0; });
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        if (!c.fullDisk) {
            rlimit small = before;
            // Only the soft limit is lowered. The hard limit stays, so the old value can be set
            // again without special rights.
            small.rlim_cur = um.size() / 2;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        FileJvLink link = Link(false);
        link.Init("x");
        int readCount = 0, downloadCount = 0;
        std::string stamp;
        ASSERT_EQ(link.Open("TOKU", "00000000000000", 2, readCount, downloadCount, stamp), 0) << c.name;
        int status = 0;
        for (int i = 0; i < 5000 && status >= 0 && status < downloadCount; ++i) {
            status = link.Status();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Close comes first, while the fault is still in force. The size limit holds for the whole
        // process, so it is lifted before the expectations, which can themselves write output.
        link.Close();
        SetFileFaultHook({});
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
        EXPECT_EQ(status, jvcode::kDownloadFailed) << c.name;
        // The program's words, then the failed write naming its file, with the system's reason.
        const std::string detail = link.ErrorDetail();
        EXPECT_TRUE(detail.starts_with("JV-Data ファイル " + (feed / "TOKU" / "UM1.txt").string() + " を " +
                                       (save / "TOKU").string() + " に保存できません。" + (save / "TOKU").string()))
            << detail;
        EXPECT_NE(detail.find(std::string(" に書き込めません: ") + c.error), std::string::npos) << detail;
    }
}

TEST_F(FileJvLinkTest, CancelStopsFetchingAndLeavesTheRestToFetch) {
    // Three hundred large records, about 25 MB in all, make it likely that Cancel comes while
    // files are still being fetched. The test holds for any number fetched, from none to all.
    for (int i = 0; i < 300; ++i) Spit(feed / "RCVN" / ("F" + std::to_string(1000 + i) + ".txt"), o6);
    FileJvLink link = Link(false);
    link.Init("x");
    int readCount = 0, downloadCount = 0;
    std::string stamp;
    ASSERT_EQ(link.Open("RCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    ASSERT_EQ(downloadCount, 300);
    link.Cancel();
    int fetched = link.Status();
    link.Close();
    ASSERT_GE(fetched, 0);
    int local = 0;
    // If Cancel comes before the first file, the save folder may not exist. With an error code the
    // iterator is then simply at its end instead of throwing, and the count stays 0.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(save / "RCVN", ec))
        if (e.path().extension() == ".txt") ++local;
    EXPECT_EQ(local, fetched);
    ASSERT_EQ(link.Open("RCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    EXPECT_EQ(downloadCount, 300 - fetched);
    link.Close();
}

TEST_F(FileJvLinkTest, FailedFetchReportsNegativeStatusAndRead) {
    // A plain file at this path means the folder blocked/TOKU cannot be made. Open still gives 0,
    // as the fetching runs in the background, and the failure shows in Status and Read.
    Spit(dir / "blocked", "a file where the save folder should be");
    FileJvLink link({feed, dir / "blocked", false});
    link.Init("x");
    int readCount = 0, downloadCount = 0;
    std::string stamp;
    ASSERT_EQ(link.Open("TOKU", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    ASSERT_EQ(downloadCount, 1);
    int status = 0;
    for (int i = 0; i < 5000 && status == 0; ++i) {
        status = link.Status();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(status, -502);
    // The folder that could not be made is named.
    EXPECT_EQ(link.ErrorDetail().rfind("保存フォルダ " + (dir / "blocked" / "TOKU").string() + " を作れません: ", 0), 0u)
        << link.ErrorDetail();
    EXPECT_EQ(Codes(ReadAll(link)), (std::vector<int>{-502, 0}));
}

TEST_F(FileJvLinkTest, InstancesKeepTheirOwnState) {
    FileJvLink a = Link(), b = Link();
    a.Init("x");
    b.Init("x");
    int readCount = 0, downloadCount = 0;
    std::string stamp, buffer, file;
    int size = JvLink::kBufferSize;
    ASSERT_EQ(a.Open("TOKU", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    EXPECT_EQ(b.Read(buffer, size, file), -203);
    // There is no 0B30 folder in this feed, so b opens with nothing to read. Its reads give 0
    // while a, opened on TOKU, still goes through its own file.
    ASSERT_EQ(b.RtOpen("0B30", "2024062905030111"), 0);
    EXPECT_EQ(a.Read(buffer, size, file), 1609);
    EXPECT_EQ(b.Read(buffer, size, file), 0);
    EXPECT_EQ(a.Read(buffer, size, file), -1);
}

TEST_F(FileJvLinkTest, SettingsDialogGoesThroughTheHook) {
    FileJvLink plain = Link();
    EXPECT_EQ(plain.SettingsDialog(), 0);
    // The hook is handed the link itself and may change its configuration. Its return value
    // becomes the result of the dialog, and the change holds even with -1.
    FileJvLink hooked({feed, save, true}, [&](FileJvLink& self) {
        auto c = self.Config();
        c.feedFolder = dir / "other";
        self.SetConfig(c);
        return -1;
    });
    EXPECT_EQ(hooked.SettingsDialog(), -1);
    EXPECT_EQ(hooked.Config().feedFolder, dir / "other");
}

TEST(ScriptedJvLinkTest, FollowsTheScript) {
    test::ScriptedJvLink link;
    link.initCode = -101;
    // The codes are used up one per Open: the first call is refused with -1 and the weekly loop's
    // first Open gives 0. Its reopen after the -403 of file B goes beyond the list and succeeds as
    // well, which makes three calls.
    link.openCodes = {-1, 0};
    link.files = {{"A", {"a1", "a2"}}, {"B", {"b1"}, -403}, {"C", {"c1"}}};
    link.statusSequence = {0, 1, -201};
    EXPECT_EQ(link.Init("sid"), -101);
    int readCount = 0, downloadCount = 0;
    std::string stamp;
    EXPECT_EQ(link.Open("TOKURACETCVNRCVN", "00000000000000", 2, readCount, downloadCount, stamp), -1);
    EXPECT_EQ(Codes(ReadAll(link)), (std::vector<int>{-203}));
    Delivery d = WeeklyLoop(link, "TOKURACETCVNRCVN");
    EXPECT_EQ(d.records, (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
    EXPECT_EQ(d.codes, (std::vector<int>{-1, -403, -1, -1, 0}));
    EXPECT_EQ(link.deletedFiles, (std::vector<std::string>{"B"}));
    // Items in braces are evaluated from left to right, so these are four calls in order. Once the
    // sequence is used up, its last value repeats.
    EXPECT_EQ((std::vector<int>{link.Status(), link.Status(), link.Status(), link.Status()}),
              (std::vector<int>{0, 1, -201, -201}));
    link.Cancel();
    EXPECT_EQ(link.cancelCount, 1);
    EXPECT_EQ(link.CountCalls("Open "), 3);

    // The second read gives the failure code in place of its normal result and uses up nothing:
    // the -1 that ends the file still follows, then the 0.
    link.failAtRead = 2;
    link.failCode = -999;
    link.realtime["0B30/2024062905030111"] = {{"R", {"o1"}}};
    link.RtOpen("0B30", "2024062905030111");
    EXPECT_EQ(Codes(ReadAll(link)), (std::vector<int>{2, -999, -1, 0}));
}

}  // namespace
}  // namespace gf
