// The line reader over any bytes and any piece size (the input's first byte): it gives exactly the
// lines the whole file split at LF gives, and the file written in pieces through the replacing
// writer, and its copy in pieces, hold the same bytes. With one of the file's reads failing, each
// reader gives the failure and never a part of the file as the whole.
#include "common/FileIo.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A folder of the run's own for the one file, removed when the run ends.
class RunFolder {
public:
    RunFolder() {
        char pattern[] = "/tmp/gf-fuzz-file-lines-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& Folder() {
    static const RunFolder folder;
    return folder.Path();
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteSeed(dir, "feed", std::string(1, '\x07') + SeedFeed().front().bytes.substr(0, 6000));
    WriteSeed(dir, "short-pieces", std::string(1, '\x01') + "a\r\n\r\nbc\nlast");
    WriteSeed(dir, "long-line", std::string(1, '\x02') + std::string(100, 'x') + "\n\n");
    WriteSeed(dir, "third-read-fails", std::string(1, '\xC3') + "ab\ncd\r\nef\ngh\n\nlast");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    if (size == 0) return 0;
    const std::size_t piece = 1 + static_cast<unsigned char>(data[0]) % 64;
    const std::string_view content = fuzz::Bytes(data + 1, size - 1);
    const std::filesystem::path file = Folder() / "lines.dat";

    // Written through the replacing writer in pieces of the same size.
    {
        ReplacingFile out(file, piece);
        for (std::size_t at = 0; at < content.size(); at += piece) out.Write(content.substr(at, piece));
        out.Commit();
    }
    const auto back = ReadFileBytes(file);
    GF_FUZZ_CHECK(back && *back == content, "the replacing writer leaves the bytes written");
    GF_FUZZ_CHECK(CopyFileInPieces(file, Folder() / "copy.dat"), "the file copies");
    const auto copy = ReadFileBytes(Folder() / "copy.dat");
    GF_FUZZ_CHECK(copy && *copy == content, "the copy holds the same bytes");

    std::vector<std::string_view> expected;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t lf = std::min(content.find('\n', at), content.size());
        expected.push_back(content.substr(at, lf - at));
        at = lf + 1;
    }
    FileLines lines(piece);
    GF_FUZZ_CHECK(lines.Open(file), "the file opens");
    std::size_t n = 0;
    while (const auto line = lines.Next()) {
        GF_FUZZ_CHECK(n < expected.size(), "no more lines than the file holds");
        GF_FUZZ_CHECK(*line == expected[n], "line " + std::to_string(n) + " as the whole file gives it");
        ++n;
    }
    GF_FUZZ_CHECK(lines.Status() && n == expected.size(), "every line, then the end");

    // The n-th read of the file failing (the input's first byte's top bits: 1 to 3): each reader
    // gives the failure, or every byte when it needed fewer reads, never a part taken for the whole.
    const int failAt = static_cast<unsigned char>(data[0]) >> 6;
    if (failAt == 0) return 0;
    int reads = 0;
    SetFileFaultHook([&](std::string_view call, const std::filesystem::path& at) {
        return call == "read" && at == file && ++reads == failAt ? EIO : 0;
    });
    const auto failed = ReadFileBytes(file);
    GF_FUZZ_CHECK(failed ? *failed == content : failed.Error().code == EIO, "a whole-file read");
    reads = 0;
    WriteFileBytes(Folder() / "copy.dat", "old copy");
    const auto copied = CopyFileInPieces(file, Folder() / "copy.dat");
    GF_FUZZ_CHECK(ReadFileBytes(Folder() / "copy.dat") == (copied ? content : std::string_view("old copy")) &&
                      (copied || copied.Error().code == EIO),
                  "a copy");
    reads = 0;
    GF_FUZZ_CHECK(lines.Open(file), "the file opens");
    n = 0;
    while (const auto line = lines.Next()) {
        GF_FUZZ_CHECK(n < expected.size() && *line == expected[n], "a line before the failure as the whole file gives it");
        ++n;
    }
    GF_FUZZ_CHECK(lines.Status() ? n == expected.size() : lines.Status().Error().code == EIO && n <= expected.size(),
                  "every line, or the failure");
    SetFileFaultHook(nullptr);
    return 0;
}
