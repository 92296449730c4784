// Reads that fail: each read of a file gives the file and the system's reason (a missing file,
// a folder, an open or a read that fails), its value reached only through a look at the failure;
// the test hook makes a named file's open or read fail while the others read as they are.
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/Problems.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::Spit;
using test::TempDir;

// The readers of a whole file, each giving its failure (code 0 after a read) and what it read.
struct Reader {
    const char* name;
    std::function<ReadError(const fs::path& file, std::string& read)> run;
};

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"ReadFileBytes",
         [](const fs::path& file, std::string& read) {
             const auto bytes = ReadFileBytes(file);
             if (bytes) read = *bytes;
             return bytes.Error();
         }},
        {"ReadFileInto",
         [](const fs::path& file, std::string& read) {
             std::string buffer;
             const auto bytes = ReadFileInto(file, buffer);
             if (bytes) read = *bytes;
             return bytes.Error();
         }},
        {"ReadItemFile",
         [](const fs::path& file, std::string& read) {
             const auto items = ReadItemFile(file);
             if (items)
                 for (const std::string& item : *items) read += item + ",";
             return items.Error();
         }},
        {"FileLines",
         [](const fs::path& file, std::string& read) {
             FileLines lines(4);
             if (const auto opened = lines.Open(file); !opened) return opened.Error();
             while (const auto line = lines.Next()) (read += *line) += "\n";
             return lines.Status().Error();
         }},
        {"CopyFileInPieces",
         [](const fs::path& file, std::string& read) {
             const fs::path copy = file.parent_path() / "copy.out";
             Spit(copy, "old copy");
             const auto copied = CopyFileInPieces(file, copy);
             read = Slurp(copy);
             if (!copied) {
                 EXPECT_EQ(read, "old copy");  // the old copy stays
             }
             return copied.Error();
         }},
    };
    return readers;
}

TEST(FileReads, AReadThatFailsGivesTheFileAndTheSystemsReason) {
    TempDir dir;
    const fs::path file = dir / "f.dat", other = dir / "other.dat";
    const std::string content = "\"a\",\"b\"\r\n\"c\"\r\n";
    const std::string readOther[] = {content, content, "a,b,c,", "\"a\",\"b\"\r\n\"c\"\r\n", content};
    // A hook that fails `call` of the file, as the system would with EIO; others read as they are.
    const auto failing = [&](std::string_view failed) {
        SetFileFaultHook([&file, failed](std::string_view call, const fs::path& at) {
            return call == failed && at == file ? EIO : 0;
        });
    };
    const struct {
        const char* name;
        std::function<void()> make;  // the file as the case has it
        int error;
    } cases[] = {
        {"missing", [&] { fs::remove_all(file); }, ENOENT},
        {"folder", [&] { fs::remove_all(file), fs::create_directories(file); }, EISDIR},
        {"open fails", [&] { fs::remove_all(file), Spit(file, content), failing("open-to-read"); }, EIO},
        {"read fails", [&] { fs::remove_all(file), Spit(file, content), failing("read"); }, EIO},
    };
    for (std::size_t r = 0; r < Readers().size(); ++r) {
        const Reader& reader = Readers()[r];
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            Spit(other, content);
            c.make();
            std::string read;
            const ReadError error = reader.run(file, read);
            EXPECT_EQ(error.file, file);
            EXPECT_EQ(error.code, c.error);
            EXPECT_EQ(error.Missing(), c.error == ENOENT);
            EXPECT_EQ(error.Message(), CannotRead(file, c.error));
            std::string readFromOther;
            EXPECT_EQ(reader.run(other, readFromOther).code, 0);
            EXPECT_EQ(readFromOther, readOther[r]);
            SetFileFaultHook(nullptr);
        }
    }
}

// A hook that looks only at the calls' names sees the writing calls alone.
TEST(FileReads, AHookOfCallNamesSeesNoRead) {
    TempDir dir;
    Spit(dir / "f.dat", "bytes");
    std::vector<std::string> seen;
    SetFileFaultHook([&](std::string_view call) {
        seen.emplace_back(call);
        return EIO;
    });
    const auto bytes = ReadFileBytes(dir / "f.dat");
    EXPECT_THROW(WriteFileBytes(dir / "f.dat", "new"), std::system_error);
    SetFileFaultHook({});
    EXPECT_EQ(bytes, "bytes");
    EXPECT_EQ(seen, std::vector<std::string>{"open"});
    EXPECT_EQ(Slurp(dir / "f.dat"), "bytes");
}

// The bytes come only through a look at the failure: `*` throws it; a missing file is empty
// only when asked for, any other failure then throws or is added to the problems.
TEST(FileReads, TheValueIsReachedOnlyThroughTheFailure) {
    TempDir dir;
    Spit(dir / "f.dat", "bytes");
    fs::create_directories(dir / "folder.dat");
    const fs::path missing = dir / "none.dat", folder = dir / "folder.dat";

    const auto read = ReadFileBytes(dir / "f.dat");
    EXPECT_EQ(*read, "bytes");
    EXPECT_EQ(ReadFileBytes(dir / "f.dat").OrEmptyWhenMissing(), "bytes");
    EXPECT_FALSE(read.Unreadable());

    const auto none = ReadFileBytes(missing);
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.Unreadable());
    EXPECT_NE(none, "");
    try {
        (void)*none;
        ADD_FAILURE() << "a missing file read as bytes";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
        EXPECT_EQ(std::string(e.what()), CannotRead(missing, ENOENT));
    }
    EXPECT_EQ(ReadFileBytes(missing).OrEmptyWhenMissing(), "");
    ProblemReport problems;
    EXPECT_EQ(ReadFileBytes(missing).OrEmptyWhenMissing(problems), "");
    EXPECT_FALSE(problems.Any());

    EXPECT_TRUE(ReadFileBytes(folder).Unreadable());
    try {
        (void)ReadFileBytes(folder).OrEmptyWhenMissing();
        ADD_FAILURE() << "a folder read as an empty file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), CannotRead(folder, EISDIR));
    }
    EXPECT_EQ(ReadFileBytes(folder).OrEmptyWhenMissing(problems), "");
    EXPECT_EQ(problems.count, 1u);
    EXPECT_EQ(problems.First(), CannotRead(folder, EISDIR));
}

}  // namespace
}  // namespace gf
