#include "common/AppFolder.h"
#include "common/FileIo.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "common/Layout.h"
#include "common/RecordFile.h"
#include "common/StagedFiles.h"
#include "common/StoreFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <functional>
#include <map>
#include <system_error>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gf {
namespace {

using test::Slurp;
using test::Spit;
using test::TempDir;

TEST(StagedFiles, ReplaceTheSetTogetherOrLeaveTheOldFiles) {
    TempDir dir;
    Spit(dir / "a.dat", "old a");
    Spit(dir / "b.dat", "old b");
    {
        StagedFiles staged({dir / "a.dat", dir / "b.dat", dir / "c.dat"});
        EXPECT_TRUE(staged.AnyTargetExists());
        Spit(staged.Temporary(0), "new a");
        Spit(staged.Temporary(1), "new b");
        EXPECT_THROW(staged.Commit(), std::runtime_error);  // c was never written
        EXPECT_EQ(Slurp(dir / "a.dat"), "old a");
        Spit(staged.Temporary(2), "new c");
        // A folder where b's old file is set aside makes the commit fail half way: undone.
        Spit(dir / "b.dat.old" / "x", "");
        EXPECT_THROW(staged.Commit(), std::runtime_error);
        EXPECT_EQ(Slurp(dir / "a.dat"), "old a");
        EXPECT_EQ(Slurp(dir / "b.dat"), "old b");
        EXPECT_FALSE(std::filesystem::exists(dir / "c.dat"));
        std::filesystem::remove_all(dir / "b.dat.old");
        staged.Commit();
    }
    EXPECT_EQ(Slurp(dir / "a.dat"), "new a");
    EXPECT_EQ(Slurp(dir / "b.dat"), "new b");
    EXPECT_EQ(Slurp(dir / "c.dat"), "new c");
    for (const char* left : {"a.dat.new", "a.dat.old", "b.dat.new", "c.dat.old"})
        EXPECT_FALSE(std::filesystem::exists(dir / left)) << left;

    // Not committed: the temporaries go. An old file set aside by an interrupted commit comes back.
    Spit(dir / "a.dat.old", "older a");
    std::filesystem::remove(dir / "a.dat");
    {
        StagedFiles staged({dir / "a.dat"});
        EXPECT_EQ(Slurp(dir / "a.dat"), "older a");
        Spit(staged.Temporary(0), "abandoned");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a.dat.new"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.dat.old"));

    // One that cannot be put back (a folder holds its place) is named with the reason, and stays.
    Spit(dir / "a.dat.old", "older a");
    std::filesystem::remove(dir / "a.dat");
    Spit(dir / "a.dat" / "x", "");
    try {
        StagedFiles staged({dir / "a.dat"});
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("a.dat.old を元の名前に戻せません: "), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(dir / "a.dat.old"), "older a");
}

// The files a cut-off switch of the set {a.dat, b.dat} (both with an old file) left: the
// recovery rolls forward when every new file is there, back when the old set is whole, and
// otherwise touches nothing.
struct RecoveryCase {
    const char* name;
    std::map<std::string, std::string> left;  // file -> bytes, besides the record
    const char* record;
    SwitchRecovery::Outcome outcome;
    std::map<std::string, std::string> after;  // every file of the folder but the record
};

class SwitchRecoveryTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(SwitchRecoveryTest, LeavesOneWholeSetOrNothingTouched) {
    const auto& c = GetParam();
    TempDir dir;
    for (const auto& [name, bytes] : c.left) Spit(dir / name, bytes);
    Spit(dir / "gf-switch-record.txt", c.record);
    const SwitchRecovery r = RecoverSwitch(dir.path(), {{"a.dat", "b.dat"}, {"c.dat"}});
    EXPECT_EQ(r.outcome, c.outcome) << r.problem;
    std::map<std::string, std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename() != "gf-switch-record.txt") after[e.path().filename().string()] = Slurp(e.path());
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(std::filesystem::exists(dir / "gf-switch-record.txt"), c.outcome == SwitchRecovery::Outcome::Failed);
}

const char* const kSetRecord = "switch of a file set\n1 a.dat\n1 b.dat\nend\n";
const std::map<std::string, std::string> kOldSet{{"a.dat", "old a"}, {"b.dat", "old b"}};
const std::map<std::string, std::string> kNewSet{{"a.dat", "new a"}, {"b.dat", "new b"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchRecoveryTest,
    ::testing::Values(
        RecoveryCase{"NothingMovedYet", {{"a.dat", "old a"}, {"a.dat.new", "new a"}, {"b.dat", "old b"}, {"b.dat.new", "new b"}},
                     kSetRecord, SwitchRecovery::Outcome::RolledForward, kNewSet},
        RecoveryCase{"OldSetAsidePartly", {{"a.dat.old", "old a"}, {"a.dat.new", "new a"}, {"b.dat", "old b"}, {"b.dat.new", "new b"}},
                     kSetRecord, SwitchRecovery::Outcome::RolledForward, kNewSet},
        RecoveryCase{"NewSetPartlyInPlace", {{"a.dat.old", "old a"}, {"a.dat", "new a"}, {"b.dat.old", "old b"}, {"b.dat.new", "new b"}},
                     kSetRecord, SwitchRecovery::Outcome::RolledForward, kNewSet},
        RecoveryCase{"OldFilesPartlyRemoved", {{"a.dat", "new a"}, {"b.dat.old", "old b"}, {"b.dat", "new b"}},
                     kSetRecord, SwitchRecovery::Outcome::RolledForward, kNewSet},
        RecoveryCase{"ANewFileLostRollsBack", {{"a.dat.old", "old a"}, {"b.dat.old", "old b"}, {"b.dat", "new b"}},
                     kSetRecord, SwitchRecovery::Outcome::RolledBack, kOldSet},
        RecoveryCase{"AFileThatWasNotThereGoesAgain", {{"a.dat.old", "old a"}, {"b.dat", "new b"}},
                     "switch of a file set\n1 a.dat\n0 b.dat\nend\n", SwitchRecovery::Outcome::RolledBack,
                     {{"a.dat", "old a"}}},
        RecoveryCase{"NeitherSetWhole", {{"a.dat.old", "old a"}, {"b.dat.new", "new b"}}, kSetRecord,
                     SwitchRecovery::Outcome::Failed, {{"a.dat.old", "old a"}, {"b.dat.new", "new b"}}},
        RecoveryCase{"RecordCutOff", {{"a.dat", "old a"}, {"b.dat", "old b"}}, "switch of a file set\n1 a.dat\n1 b",
                     SwitchRecovery::Outcome::NotStarted, kOldSet},
        RecoveryCase{"AnotherSet", {{"a.dat.old", "old a"}}, "switch of a file set\n1 a.dat\nend\n",
                     SwitchRecovery::Outcome::Failed, {{"a.dat.old", "old a"}}},
        RecoveryCase{"ANameWithAFolder", {{"a.dat.old", "old a"}}, "switch of a file set\n1 ../a.dat\n1 b.dat\nend\n",
                     SwitchRecovery::Outcome::Failed, {{"a.dat.old", "old a"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A set whose folder holds a switch of another set that cannot be finished is not touched: the
// kept copies stay, and the job learns why.
TEST(StagedFiles, AnUnfinishedSwitchOfAnotherSetIsRefusedAndKept) {
    TempDir dir;
    Spit(dir / "a.dat.old", "old a");
    Spit(dir / "a.dat.new", "new a");
    Spit(dir / "gf-switch-record.txt", "switch of a file set\n1 a.dat\nend\n");
    EXPECT_THROW(StagedFiles({dir / "b.dat"}), std::runtime_error);
    EXPECT_EQ(Slurp(dir / "a.dat.old"), "old a");
    EXPECT_EQ(Slurp(dir / "a.dat.new"), "new a");
    EXPECT_NE(UnfinishedSwitch(dir.path()), "");
    {
        StagedFiles own({dir / "a.dat"});  // its own set: finished first
        EXPECT_EQ(Slurp(dir / "a.dat"), "new a");
    }
    EXPECT_EQ(UnfinishedSwitch(dir.path()), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.dat.old"));
}

// An installation folder reached through a link is flushed like any other.
TEST(StagedFiles, CommitsInAFolderReachedThroughALink) {
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    Spit(dir / "real/a.dat", "old a");
    {
        StagedFiles staged({dir / "link/a.dat"});
        Spit(staged.Temporary(0), "new a");
        staged.Commit();
    }
    EXPECT_EQ(Slurp(dir / "real/a.dat"), "new a");
    EXPECT_FALSE(std::filesystem::exists(dir / "real/gf-switch-record.txt"));
}

TEST(ReplaceFileWhole, LeavesTheOldFileWhenTheNewOneCannotBeWritten) {
    TempDir dir;
    Spit(dir / "f.dat", "old");
    Spit(dir / "f.dat.part/x", "");  // a folder where the new file goes
    const std::string_view part = "new";
    EXPECT_THROW(ReplaceFileWhole(dir / "f.dat", {&part, 1}), std::runtime_error);
    EXPECT_EQ(Slurp(dir / "f.dat"), "old");
    std::filesystem::remove_all(dir / "f.dat.part");
    ReplaceFileWhole(dir / "f.dat", {&part, 1});
    EXPECT_EQ(Slurp(dir / "f.dat"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "f.dat.part"));
}

TEST(RecordFile, MissingFileReadsEmptyAndIsNotCreated) {
    TempDir dir;
    RecordFile f(dir / "none.dat", 5);
    EXPECT_EQ(f.Count(), 0u);
    EXPECT_EQ(f.Read(1), "     ");
    f.Finish();
    EXPECT_FALSE(std::filesystem::exists(dir / "none.dat"));
}

TEST(RecordFile, WritesAppendsAndReadsNumberedRecords) {
    TempDir dir;
    {
        RecordFile f(dir / "r.dat", 4);
        EXPECT_EQ(f.Append("ab\r\n"), 1u);
        EXPECT_EQ(f.Append("cdefgh"), 2u);  // cut to the record length
        f.Write(4, "x");                     // padded; record 3 is a gap
        EXPECT_EQ(f.Count(), 4u);
        EXPECT_EQ(f.Read(2), "cdef");
        EXPECT_EQ(f.Read(4), "x   ");
        f.Write(1, "zz\r\n");
        f.Finish();
    }
    std::string bytes = Slurp(dir / "r.dat");
    EXPECT_EQ(bytes.substr(0, 8), "zz\r\ncdef");
    EXPECT_EQ(bytes.size(), 16u);
}

TEST(RecordFile, PartialAndPastEndRecordsReadAsBlanks) {
    TempDir dir;
    Spit(dir / "p.dat", "abcdXY");
    RecordFile f(dir / "p.dat", 4);
    EXPECT_EQ(f.Count(), 2u);  // 1.5 rounds to 2
    EXPECT_EQ(f.Read(1), "abcd");
    EXPECT_EQ(f.Read(2), "XY  ");
    EXPECT_EQ(f.Read(9), "    ");  // never the previous buffer
    EXPECT_THROW(f.Read(0), std::invalid_argument);
}

// Runs `work` in a child process given `seconds` to finish; its text, or "hung" when the child
// had to be stopped. A read that waits for good fails the test instead of hanging it.
std::string InChildWithin(unsigned seconds, const std::function<std::string()>& work) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::alarm(seconds);  // its default action ends the child
        const std::string text = work();
        for (std::size_t put = 0; put < text.size();) {
            const ssize_t n = ::write(out[1], text.data() + put, text.size() - put);
            if (n <= 0) ::_exit(1);
            put += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? "hung" : text;
}

// Whatever is at a name the program reads, the read ends at once: a FIFO, a device or a folder
// is refused with the reason, a missing file reads as missing, a regular file (or a link to one)
// is read. A record file reads blanks for each but keeps the failure of all but a missing file.
TEST(WholeFile, NothingAtANameMakesAReadWaitOrNeverEnd) {
    TempDir dir;
    Spit(dir / "file.dat", "abcdefgh");
    std::filesystem::create_directories(dir / "folder.dat");
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0666), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.dat");
    std::filesystem::create_symlink(dir / "fifo.dat", dir / "to-fifo.dat");
    std::filesystem::create_symlink(dir / "file.dat", dir / "to-file.dat");
    const std::string notAFile = "通常のファイルではありません";
    const struct {
        const char* name;
        int error;              // ReadFileBytes's
        std::string reason;     // in the failure text ("" for none)
    } cases[] = {
        {"file.dat", 0, ""},
        {"to-file.dat", 0, ""},
        {"none.dat", ENOENT, ""},
        {"folder.dat", EISDIR, std::strerror(EISDIR)},
        {"fifo.dat", kNotARegularFile, notAFile},
        {"to-fifo.dat", kNotARegularFile, notAFile},
        {"zero.dat", kNotARegularFile, notAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        const std::string seen = InChildWithin(20, [&] {
            const auto bytes = ReadFileBytes(path);
            const int error = bytes ? 0 : bytes.Error().code;
            RecordFile records(path, 4);
            const std::size_t count = records.Count();
            const std::string first = records.Read(1);
            RecordFileImage image(4);
            image.Load(path);
            try {
                FlushToDisk(path);
            } catch (const std::exception&) {
            }
            return (bytes ? *bytes : "-") + "|" + std::to_string(error) + "|" + std::to_string(count) + "|" + first + "|" +
                   records.ReadFailure() + "|" + image.ReadFailure();
        });
        const bool read = c.error == 0;
        const std::string failure = c.reason.empty() ? "" : CannotRead(path, c.error);
        EXPECT_EQ(seen, std::string(read ? "abcdefgh" : "-") + "|" + std::to_string(c.error) + "|" + (read ? "2" : "0") +
                            "|" + (read ? "abcd" : "    ") + "|" + failure + "|" + failure);
        if (!c.reason.empty()) {
            EXPECT_NE(failure.find(path.string() + " を読み込めません: " + c.reason), std::string::npos) << failure;
            EXPECT_NE(failure.find("別の場所に移して"), std::string::npos) << failure;  // what to do
        }
    }
}

// A record file that cannot be read gives blanks and keeps its first failure; an append to it,
// whose place is unknown, is refused rather than written over its first record.
TEST(RecordFile, AFailedReadIsKeptAndAnAppendRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir / "r.dat");
    RecordFile f(dir / "r.dat", 4);
    EXPECT_EQ(f.Read(3), "    ");
    EXPECT_EQ(f.ReadFailure(), CannotRead(dir / "r.dat", EISDIR));
    ProblemReport problems;
    f.ReportReadFailure(problems);
    EXPECT_EQ(problems.First(), f.ReadFailure());
    // The job read blanks: even with a file of records now at the name, which could be written,
    // its append is refused with the read's failure and the file left as it is.
    std::filesystem::remove(dir / "r.dat");
    Spit(dir / "r.dat", "abcdefgh");
    try {
        f.Append("ijkl");
        ADD_FAILURE() << "appended after a failed read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), f.ReadFailure());
    }
    f.Finish();
    EXPECT_EQ(Slurp(dir / "r.dat"), "abcdefgh");
    // Past the end and missing: blanks, and nothing failed.
    Spit(dir / "s.dat", "abcd");
    RecordFile s(dir / "s.dat", 4), none(dir / "none.dat", 4);
    EXPECT_EQ(s.Read(2), "    ");
    EXPECT_EQ(none.Read(1), "    ");
    EXPECT_EQ(s.ReadFailure() + none.ReadFailure(), "");
}

TEST(WholeFile, WriteLeavesExactlyTheBytesOverALongerOrShorterFile) {
    TempDir dir;
    const auto path = dir / "w.txt";
    EXPECT_FALSE(ReadFileBytes(path));
    WriteFileBytes(path, "first, longer content\r\n");
    WriteFileBytes(path, "short\r\n");  // written over in place: the old tail must go
    EXPECT_EQ(Slurp(path), "short\r\n");
    WriteFileBytes(path, "a longer line than before\r\n");
    EXPECT_EQ(ReadFileBytes(path), "a longer line than before\r\n");
    WriteFileBytes(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
    // Larger than the first read attempt, and binary.
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteFileBytes(path, big);
    EXPECT_EQ(ReadFileBytes(path), big);
    AppendFileBytes(path, "z");
    EXPECT_EQ(ReadFileBytes(path)->size(), big.size() + 1);
    EXPECT_THROW(WriteFileBytes(dir / "no/such/folder.txt", "x"), std::runtime_error);
    EXPECT_FALSE(ReadFileBytes(dir.path()));  // a folder is no file
}

TEST(WholeFile, PartsAreWrittenAsTheirJoinedBytesWould) {
    TempDir dir;
    const auto path = dir / "p.dat";
    WriteFileBytes(path, std::string(5000, 'x'));
    // More parts than one system call takes, empty ones among them, over a longer file.
    std::vector<std::string> texts;
    for (int i = 0; i < 2600; ++i) texts.push_back(i % 5 == 0 ? std::string() : std::to_string(i) + "\r\n");
    const std::vector<std::string_view> parts(texts.begin(), texts.end());
    std::string joined;
    for (const std::string& t : texts) joined += t;
    WriteFileParts(path, parts);
    EXPECT_TRUE(ReadFileBytes(path) == joined);
    WriteFileParts(path, {});
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_THROW(WriteFileParts(dir / "no/such/folder.txt", parts), std::runtime_error);
    // Parts that lie one after another in memory, and parts that do not.
    const std::string_view all(joined);
    const std::string_view slices[] = {all.substr(0, 10), all.substr(10, 7), all.substr(40), all.substr(17, 23)};
    WriteFileParts(path, slices);
    EXPECT_TRUE(ReadFileBytes(path) == std::string(all.substr(0, 17)) + std::string(all.substr(40)) + std::string(all.substr(17, 23)));
}

// Only a regular file is written over: a link at the name is not followed, a pipe is not
// waited on, and every name that cannot be written fails, named.
TEST(WholeFile, WritesOnlyARegularFileAndNamesTheOneItCannotWrite) {
    TempDir dir;
    Spit(dir / "target.txt", "kept");
    std::filesystem::create_symlink(dir / "target.txt", dir / "link.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0666), 0);
    std::filesystem::create_directories(dir / "folder.txt");
    const struct {
        const char* name;
        std::string cause;
    } cases[] = {{"link.txt", "通常のファイルではありません"},
                 {"pipe.txt", "通常のファイルではありません"},
                 {"folder.txt", std::strerror(EISDIR)},
                 {"no/such.txt", std::strerror(ENOENT)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteFileBytes(dir / c.name, "new");
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with((dir / c.name).string() + " を書き込み用に開けません: " + c.cause))
                << e.what();
        }
    }
    EXPECT_EQ(Slurp(dir / "target.txt"), "kept");
}

// Every call of every writer that fails (open, write, cut, flush, rename, close, as a full disk
// makes them) throws naming the file and the system's reason; a missing file reads as missing,
// a folder as unreadable with its reason.
TEST(WholeFile, EveryFailingCallOfAWriterNamesTheFileAndTheSystemsReason) {
    TempDir dir;
    const auto file = dir / "f.dat";
    const struct {
        const char* name;
        std::function<void()> write;
    } writers[] = {
        {"whole", [&] { WriteFileBytes(file, "new"); }},  // over a longer file: cut as well
        {"append", [&] { AppendFileBytes(file, "more"); }},
        {"cut", [&] { CutFile(file, 4); }},
        {"cut end", [&] { CutFileEnd(file, "old bytes"); }},
        {"flush", [&] { FlushToDisk(file); }},
        {"replace", [&] { ReplaceFileWhole(file, std::vector<std::string_view>{"a", "b"}); }},
        {"records", [&] {
             RecordFile records(file, 4);
             records.Write(5, "rec");
             records.Finish();
         }},
        {"rename", [&] {
             if (const int error = RenameFile(file, dir / "g.dat"))
                 throw std::runtime_error(FileFailure(file, " の名前を変えられません", error));
         }},
    };
    for (const auto& w : writers) {
        int failing = 0;
        for (;; ++failing) {
            SCOPED_TRACE(std::string(w.name) + ", call " + std::to_string(failing));
            Spit(file, "some old bytes");
            int calls = 0;
            SetFileFaultHook([&](std::string_view) { return calls++ == failing ? ENOSPC : 0; });
            std::string what;
            try {
                w.write();
            } catch (const std::runtime_error& e) {
                what = e.what();
            }
            SetFileFaultHook({});
            if (calls <= failing) {
                EXPECT_EQ(what, "");
                break;
            }
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            // The system's reason, then what to do.
            EXPECT_TRUE(what.ends_with(std::string(": ") + std::strerror(ENOSPC) +
                                       "（このファイルのあるディスクの空きを増やしてから、やり直してください）"))
                << what;
        }
        EXPECT_GE(failing, 1) << w.name;
    }

    Spit(file, "some old bytes");
    const auto none = ReadFileBytes(dir / "none.dat");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Error().code, ENOENT);
    const auto folder = ReadFileBytes(dir.path());
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.Error().code, EISDIR);
    const auto read = ReadFileBytes(file);
    EXPECT_EQ(read, "some old bytes");
    EXPECT_EQ(read.Error().code, 0);
}

TEST(RecordFile, ImageGivesTheRecordsThatRecordReadsGive) {
    TempDir dir;
    // One image loaded file after file: nothing of a longer earlier file shows through.
    RecordFileImage image(4);
    for (const std::string& bytes : {std::string("abcdefghijklmn"), std::string(), std::string("ab"), std::string("abcdXY"),
                                     std::string("abcdX"), std::string("abcdefghij")}) {
        SCOPED_TRACE(bytes);
        Spit(dir / "s.dat", bytes);
        RecordFile file(dir / "s.dat", 4);
        EXPECT_TRUE(image.Load(dir / "s.dat"));
        ASSERT_EQ(image.Count(), file.Count());
        for (std::size_t n = 1; n <= file.Count() + 2; ++n) EXPECT_EQ(image.Read(n), file.Read(n)) << n;
        for (std::size_t n = 1; n <= file.Count(); ++n) EXPECT_EQ(image.View(n), file.Read(n)) << n;
        EXPECT_EQ(image.Bytes(), bytes);
    }
    EXPECT_FALSE(image.Load(dir / "missing.dat"));
    EXPECT_EQ(image.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.dat"));
}

// Records changed in an image are saved as record writes leave the file.
TEST(RecordFile, ImageSavesWhatRecordWritesLeave) {
    const struct {
        const char* bytes;
        std::size_t n;
        const char* record;
    } cases[] = {
        {"abcdXY", 1, "zz"},     // the short last record, not written, stays short
        {"abcdXY", 2, "zz"},     // written: padded with blanks
        {"abcdX", 3, "q"},       // past the end (1.25 records count 1), after zero bytes
        {"abcdXY", 4, "q"},      // the blanks a short last record reads with are not the file's
        {"", 2, "wxyz1"},        // cut to the record length
        {"abcdefgh", 1, "1234"},
    };
    TempDir dir;
    const auto path = dir / "w.dat";
    RecordFileImage image(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + " " + std::to_string(c.n));
        Spit(path, c.bytes);
        {
            RecordFile file(path, 4);
            file.Write(c.n, c.record);
            file.Finish();
        }
        const std::string written = Slurp(path);
        Spit(path, c.bytes);
        image.Load(path);
        EXPECT_FALSE(image.Changed());
        image.Write(c.n, c.record);
        EXPECT_TRUE(image.Changed());
        EXPECT_EQ(image.Count(), RecordFile::CountFor(written.size(), 4));
        image.Save();
        EXPECT_EQ(Slurp(path), written);
    }
    image.MakeEmpty(path);
    EXPECT_TRUE(image.Changed());
    image.Save();
    EXPECT_EQ(Slurp(path), "");
}

TEST(RecordFile, CountRoundsHalvesToEven) {
    const struct { std::uintmax_t bytes; std::size_t want; } cases[] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {6, 2}, {10, 2}, {14, 4}, {13, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordFile::CountFor(c.bytes, 4), c.want) << c.bytes;
}

// Gathered writes leave what writing each record at once leaves: the same records read and
// counted between the writes (gathered ones not yet on disk among them) and the same bytes,
// over runs of consecutive records past the gathering limit, gaps, rewrites and reopening.
TEST(RecordFile, GatheredWritesEqualWritesOneByOne) {
    TempDir dir;
    constexpr std::size_t kLength = 1000;  // 1,100 consecutive records pass the 1 MiB limit
    std::string start(2500, 'o');          // an old file of two and a half records
    Spit(dir / "gathered.dat", start);
    Spit(dir / "single.dat", start);
    RecordFile gathered(dir / "gathered.dat", kLength), single(dir / "single.dat", kLength);
    single.GatherWrites(false);
    std::uint32_t x = 2463534242u;
    auto next = [&](std::uint32_t n) { return (x ^= x << 13, x ^= x >> 17, x ^= x << 5) % n; };
    // A run past the limit, counted while gathered.
    for (std::size_t n = 2; n <= 1200; ++n) {
        const std::string record = "run " + std::to_string(n);
        gathered.Write(n, record);
        single.Write(n, record);
        if (n % 300 == 0) {
            ASSERT_EQ(gathered.Count(), single.Count()) << n;
        }
    }
    std::size_t at = 1;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const std::string record = std::to_string(step) + std::string(next(3) == 0 ? kLength + 5 : next(40), '#');
        switch (next(8)) {
            case 0: at = 1 + next(static_cast<std::uint32_t>(gathered.Count() + 3)); break;  // a jump
            case 1: {
                const std::size_t n = 1 + next(static_cast<std::uint32_t>(at + 2));
                ASSERT_EQ(gathered.Read(n), single.Read(n)) << n;
                break;
            }
            case 2: ASSERT_EQ(gathered.Count(), single.Count()); break;
            case 3: ASSERT_EQ(gathered.Append(record), single.Append(record)); break;
            case 4:
                if (next(20) == 0) {
                    gathered.Finish();
                    single.Finish();
                    ASSERT_TRUE(Slurp(dir / "gathered.dat") == Slurp(dir / "single.dat"));
                }
                break;
            default:
                gathered.Write(at, record);
                single.Write(at, record);
                ++at;
        }
    }
    gathered.Finish();
    single.Finish();
    EXPECT_TRUE(Slurp(dir / "gathered.dat") == Slurp(dir / "single.dat"));
    EXPECT_GT(Slurp(dir / "single.dat").size(), 1u << 20);
}

TEST(Keys, ValidateBeforeTheyBecomePaths) {
    EXPECT_TRUE(RaceKey::From("202406290511"));
    EXPECT_FALSE(RaceKey::From("2024062905 1"));
    EXPECT_FALSE(RaceKey::From("20240629051"));
    EXPECT_TRUE(RaceId::From("2024062905030411"));
    EXPECT_TRUE(MeetingId::From("20240629050304"));
    EXPECT_TRUE(PedigreeNumber::From("2019104567"));
    EXPECT_TRUE(PedigreeNumber::From("A019104567"));
    EXPECT_FALSE(PedigreeNumber::From("../../etc/"));
    EXPECT_FALSE(PedigreeNumber::From("2019 04567"));
    EXPECT_TRUE(IsSafeFileNamePart("東京"));
    for (const char* bad : {"", "..", "a/b", "a\\b", "x\ny", "..x"}) EXPECT_FALSE(IsSafeFileNamePart(bad)) << bad;
}

TEST(Keys, GiveTheirPartsByName) {
    const RaceId id = *RaceId::From("2024062905030411");
    EXPECT_EQ(id.date(), "20240629");
    EXPECT_EQ(id.year(), "2024");
    EXPECT_EQ(id.month(), "06");
    EXPECT_EQ(id.dayOfMonth(), "29");
    EXPECT_EQ(id.venue(), "05");
    EXPECT_EQ(id.meeting(), "03");
    EXPECT_EQ(id.day(), "04");
    EXPECT_EQ(id.race(), "11");
    const MeetingId meeting = *MeetingId::From("20240629050304");
    EXPECT_EQ(meeting.date(), "20240629");
    EXPECT_EQ(meeting.venue(), "05");
    EXPECT_EQ(meeting.meeting(), "03");
    EXPECT_EQ(meeting.day(), "04");
    const RaceKey key = *RaceKey::From("202406290512");
    EXPECT_EQ(key.date(), "20240629");
    EXPECT_EQ(key.venue(), "05");
    EXPECT_EQ(key.race(), "12");
    EXPECT_EQ(DateKey::From("20241231")->month(), "12");
}

TEST(AppFolder, JoinsRelativeNamesWithSlashesKeepingTheirCase) {
    AppFolder a("/opt/gf");
    EXPECT_EQ(a.str(), "/opt/gf/");
    EXPECT_EQ(AppFolder("/opt/gf/").str(), "/opt/gf/");
    EXPECT_EQ((a / "OPTION1N\\KYOSOBA.dat").string(), "/opt/gf/OPTION1N/KYOSOBA.dat");
    EXPECT_EQ((a / "hoshi_garnet_wp\\x.html").string(), "/opt/gf/hoshi_garnet_wp/x.html");
    // The folder itself is where its files lie, however it was given.
    for (const char* given : {"/opt/gf", "/opt/gf/", "\\opt\\gf\\", "gf", "/"}) {
        const AppFolder f(given);
        EXPECT_EQ(f.path(), (f / "RATHISWEEKN.dat").parent_path()) << given;
    }
    EXPECT_EQ(a.path().string(), "/opt/gf");
}

TEST(Layout, CutsAndSetsFieldsByBytes) {
    RecordLayout layout("T", 12, {{"Kind", 0, 2}, {"Name", 2, 4}, {"Pair", 6, 2, 2}, {"LineEnd", 10, 2}});
    std::string rec = layout.Blank();
    layout.Set(rec, "Kind", "TT");
    layout.Set(rec, "Name", test::Sj("髙橋X"));  // 5 bytes cut to 4
    layout.Set(rec, "Pair", "9", 1);
    EXPECT_EQ(rec, "TT" + test::Sj("髙橋") + "  9 \r\n");
    EXPECT_EQ(layout.Get(rec, "Pair", 1), "9 ");
    EXPECT_EQ(layout.Get("TT12", "Name"), "12");  // a short record gives what there is
    EXPECT_EQ(layout.Get("TT", "Name"), "");
    EXPECT_THROW(layout.Get(rec, "Nope"), std::out_of_range);
    EXPECT_THROW(RecordLayout("Bad", 4, {{"F", 3, 2}}), std::logic_error);
}

TEST(RecordingHost, RecordsWhatAJobShows) {
    RecordingHost host;
    host.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(host.Message("one", MessageButtons::OkCancel), MessageAnswer::Cancel);
    EXPECT_EQ(host.Message("two", MessageButtons::YesNo), MessageAnswer::Yes);
    host.SetText("W.Text1", "a");
    host.SetText("W.Text1", "b");
    int pumped = 0;
    host.onPump = [&] { ++pumped; };
    host.PumpEvents();
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(host.Texts("W.Text1"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(host.LastText("W.Text2"), "");
    EXPECT_EQ(pumped, 1);
    EXPECT_EQ(host.PumpCount(), 1);
}

// Every record file of the store names the layout its records have, at that layout's length.
TEST(StoreFiles, RecordLengthsAreTheirLayoutsLengths) {
    for (const StoreFile& f : {kWeekRaceDetails, kWeekHorseRuns, kWeekHorseMasters, kWeekJockeyMasters, kWeekPayouts,
                               kRaceDetails, kRaceDetailsAll, kHorseRuns, kHorseRunsAll, kHorseMasters,
                               kRealtimeRaceDetails, kRealtimeHorseRuns, kRealtimePayouts}) {
        ASSERT_NE(f.layout, nullptr) << f.name;
        EXPECT_EQ(f.recordLength, f.layout().Length()) << f.name;
    }
    for (const StoreFile& f : {kHorseList, kDamList, kRaceKeyList, kRaceHeaderList, kRealtimeWinOdds}) {
        EXPECT_EQ(f.recordLength, 0u) << f.name;
        EXPECT_EQ(f.layout, nullptr) << f.name;
    }
    EXPECT_EQ(kHorseRunFileRecordLength, HorseRunRecordLayout().Length());
    EXPECT_EQ(AppFolder("/x") / HorseRunFileName("2020100001"), "/x/UMAGOTOTHISWEEKN/2020100001.dat");
}

}  // namespace
}  // namespace gf
