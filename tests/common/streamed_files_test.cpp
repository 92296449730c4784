// Files written and read in bounded pieces: the replacing writer, the line reader and the copy.
#include "common/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <vector>

namespace gf {
namespace {

using test::Slurp;
using test::Spit;
using test::TempDir;

// The writes, one after another, leave exactly their joined bytes whatever the buffer's size; the
// old file stays as it was until the commit, and no temporary is left.
TEST(ReplacingFile, LeavesTheJoinedWritesAndTheOldFileUntilTheCommit) {
    const std::string big(100000, 'b');
    const struct {
        std::size_t bufferSize;
        std::vector<std::string> writes;
    } cases[] = {
        {1, {"ab", "", "c\r\n", "d"}},
        {3, {"a", "bc", "defg", "h", "ij"}},
        {8, {big, "tail"}},
        {64 * 1024, {"x", big, "y", big}},
        {16, {}},  // nothing written: an empty file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bufferSize);
        TempDir dir;
        const auto path = dir / "list.txt";
        Spit(path, "old content, longer than some of the new ones");
        std::string joined;
        ReplacingFile file(path, c.bufferSize);
        for (const std::string& w : c.writes) {
            file.Write(w);
            joined += w;
        }
        EXPECT_EQ(Slurp(path), "old content, longer than some of the new ones");
        file.Commit();
        EXPECT_EQ(Slurp(path), joined);
        EXPECT_FALSE(std::filesystem::exists(dir / "list.txt.part"));
    }
}

// A temporary left by a writer that was stopped is written over and cut; a writer dropped without
// a commit removes its temporary and leaves the old file.
TEST(ReplacingFile, ALeftTemporaryIsWrittenOverAndAnUncommittedOneRemoved) {
    TempDir dir;
    const auto path = dir / "index.txt";
    Spit(dir / "index.txt.part", "a long temporary a stopped writer left");
    {
        ReplacingFile file(path, 4);
        file.Write("new\r\n");
        file.Commit();
    }
    EXPECT_EQ(Slurp(path), "new\r\n");
    {
        ReplacingFile file(path, 4);
        file.Write("never put in place");
    }
    EXPECT_EQ(Slurp(path), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "index.txt.part"));
}

// Whichever call fails (open, write, cut, close, rename, as a full disk makes them), the commit
// throws once naming the file and the system's reason, later writes are dropped, the old file
// stays whole and the temporary goes.
TEST(ReplacingFile, AFailingCallIsNamedAndLeavesTheOldFile) {
    TempDir dir;
    const auto path = dir / "list.txt";
    int failing = 0;
    for (;; ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing));
        Spit(path, "old bytes");
        const std::string left = "a longer temporary left behind";  // so that it is cut
        Spit(dir / "list.txt.part", left);
        int calls = 0;
        SetFileFaultHook([&](std::string_view) { return calls++ == failing ? ENOSPC : 0; });
        std::string what;
        {
            ReplacingFile file(path, 4);
            try {
                for (const char* w : {"new ", "bytes ", "in pieces"}) file.Write(w);
                file.Commit();
            } catch (const std::system_error& e) {
                what = e.what();
            }
        }
        SetFileFaultHook({});
        if (calls <= failing) {
            EXPECT_EQ(what, "");
            EXPECT_EQ(Slurp(path), "new bytes in pieces");
            break;
        }
        EXPECT_NE(what.find(path.string()), std::string::npos) << what;
        EXPECT_NE(what.find(std::string(": ") + std::strerror(ENOSPC)), std::string::npos) << what;
        EXPECT_EQ(Slurp(path), "old bytes");
        // Removed once written to; one that could not be opened is left as it was.
        if (std::filesystem::exists(dir / "list.txt.part")) {
            EXPECT_EQ(Slurp(dir / "list.txt.part"), left);
        }
    }
    EXPECT_GE(failing, 5);  // open, writes, cut, close, rename

    // A folder where the temporary goes: named, the old file kept.
    std::filesystem::remove(dir / "list.txt.part");
    std::filesystem::create_directories(dir / "list.txt.part");
    Spit(path, "old bytes");
    ReplacingFile file(path);
    file.Write("new");
    try {
        file.Commit();
        ADD_FAILURE() << "committed";
    } catch (const std::system_error& e) {
        EXPECT_EQ(std::string(e.what()), FileFailure(dir / "list.txt.part", " を書き込み用に開けません", EISDIR));
    }
    EXPECT_EQ(Slurp(path), "old bytes");
}

// The lines are those the whole file split at LF gives, whatever the piece's size: a line across
// a piece's end, longer than a piece, empty, or last without LF.
TEST(FileLines, GivesTheLinesOfTheWholeFileWhateverThePieceSize) {
    TempDir dir;
    const std::string longLine(300, 'x');
    const std::vector<std::string> contents = {
        "", "a", "a\n", "\n", "\n\n", "a\r\nbc\r\n", "a\r\nbc\r\nlast", "ab\n\ncd\n" + longLine + "\nz", longLine};
    for (std::size_t piece : {1u, 2u, 3u, 7u, 64u * 1024}) {
        for (const std::string& content : contents) {
            SCOPED_TRACE(std::to_string(piece) + ": " + content.substr(0, 20));
            Spit(dir / "f.dat", content);
            std::vector<std::string> expected;
            for (std::size_t at = 0; at < content.size();) {
                const std::size_t lf = std::min(content.find('\n', at), content.size());
                expected.push_back(content.substr(at, lf - at));
                at = lf + 1;
            }
            FileLines lines(piece);
            ASSERT_TRUE(lines.Open(dir / "f.dat"));
            std::vector<std::string> got;
            while (const auto line = lines.Next()) got.emplace_back(*line);
            EXPECT_EQ(got, expected);
            EXPECT_TRUE(lines.Status());
            EXPECT_FALSE(lines.Next());
        }
    }
}

// A file that cannot be opened gives the system's reason: a missing file, and a folder, which
// is refused at the open rather than failing at its first read.
TEST(FileLines, AFailedOpenOrReadGivesTheSystemsReason) {
    TempDir dir;
    FileLines lines;
    const auto none = lines.Open(dir / "none.dat");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Error().code, ENOENT);
    EXPECT_FALSE(lines.Next());
    EXPECT_EQ(lines.Status().Error().code, ENOENT);
    // Only a regular file is opened: a folder is refused at the open.
    const auto folder = lines.Open(dir.path());
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.Error().code, EISDIR);
    EXPECT_EQ(folder.Error().Message(), CannotRead(dir.path(), EISDIR));
    EXPECT_FALSE(lines.Next());
}

// A copy is the source's bytes whatever their length; a source that cannot be read gives the
// system's reason and a copy that cannot be written throws naming the file: the old file stays
// in both cases.
TEST(CopyFileInPieces, CopiesWholeOrLeavesTheOldFile) {
    TempDir dir;
    const auto to = dir / "copy.dat";
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13);
    for (const std::string& content : {std::string(), std::string("a\r\nb"), std::string(64 * 1024, 'x'), big}) {
        Spit(dir / "from.dat", content);
        EXPECT_TRUE(CopyFileInPieces(dir / "from.dat", to));
        EXPECT_EQ(Slurp(to), content);
    }
    Spit(to, "old");
    std::filesystem::create_directories(dir / "folder");
    const struct {
        const char* from;
        int error;
    } unreadable[] = {{"none.dat", ENOENT}, {"folder", EISDIR}};
    for (const auto& c : unreadable) {
        const auto copied = CopyFileInPieces(dir / c.from, to);
        EXPECT_FALSE(copied) << c.from;
        EXPECT_EQ(copied.Error().code, c.error) << c.from;
        EXPECT_EQ(Slurp(to), "old");
    }
    SetFileFaultHook([](std::string_view call) { return call == "write" ? ENOSPC : 0; });
    try {
        (void)CopyFileInPieces(dir / "from.dat", to);
        ADD_FAILURE() << "copied";
    } catch (const std::system_error& e) {
        EXPECT_EQ(std::string(e.what()), FileFailure(to, " に書き込めません", ENOSPC));
    }
    SetFileFaultHook({});
    EXPECT_EQ(Slurp(to), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.dat.part"));
}

}  // namespace
}  // namespace gf
