// One feed file through the file-backed JV-Link as the weekly download reads it: open, read,
// on a damaged file delete it, close and open again. Whatever the file holds, the loop ends,
// a good file after it is delivered exactly once, every record delivered is whole (CR LF at its
// end, a published kind at its published length), and a file without fault comes back byte
// for byte.
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "fuzz/support/FuzzSupport.h"
#include "intake/FileJvLink.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root, feed, save;
    std::string good;  // the record of the good file read after the fuzzed one
    Folders() {
        root = fs::temp_directory_path() / ("gf-fuzz-jvlink-" + std::to_string(::getpid()));
        feed = root / "feed";
        save = root / "save";
        fs::create_directories(feed / "RACE");
        good = gf::RaceDetailRecordLayout().Blank();
        good.replace(0, 2, "RA");
        gf::WriteFileBytes(feed / "RACE" / "B.txt", good);
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& file : SeedFeed()) {
        // Whole records, at most about 64 KB of them, so the fuzzer keeps its inputs small.
        std::string bytes;
        for (const std::string& record : RecordsOf(file.bytes)) {
            if (!bytes.empty() && bytes.size() + record.size() > 65536) break;
            bytes += record;
        }
        WriteSeed(dir, "feed" + std::to_string(++n), bytes);
    }
    WriteSeed(dir, "cut", "RA1");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    static Folders folders;
    const std::string_view content = gf::fuzz::Bytes(data, size);
    WriteFileBytes(folders.feed / "RACE" / "A.txt", content);
    std::error_code ec;
    fs::remove_all(folders.save, ec);

    FileJvLink link({folders.feed, folders.save, false});
    link.Init("fuzz");
    int readCount = 0, downloadCount = 0;
    std::string stamp, buffer(JvLink::kBufferSize, '\0'), file;
    GF_FUZZ_CHECK(link.Open("RACE", "00000000000000", 2, readCount, downloadCount, stamp) == 0, link.ErrorDetail());
    GF_FUZZ_CHECK(readCount == 2 && downloadCount == 2, "two files to fetch");

    std::string fromA;
    int goodDelivered = 0, reopens = 0, reads = 0, code = 0;
    bool damaged = false;
    for (;; ++reads) {
        GF_FUZZ_CHECK(reads < 100000, "the read loop ends");
        int bufferSize = JvLink::kBufferSize;
        code = link.Read(buffer, bufferSize, file);
        if (code > 0) {
            GF_FUZZ_CHECK(static_cast<std::size_t>(code) == buffer.size(), "the code is the record's length");
            GF_FUZZ_CHECK(buffer.ends_with("\r\n"), "a record ends with CR LF");
            if (auto length = PublishedRecordLength(std::string_view(buffer).substr(0, 2)))
                GF_FUZZ_CHECK(*length == buffer.size(), "a published kind has its length");
            if (file == "A.txt") fromA += buffer;
            if (file == "B.txt") ++goodDelivered;
            continue;
        }
        if (code == jvcode::kEndOfFile) continue;
        if (code == jvcode::kDamagedFile) {
            damaged = true;
            GF_FUZZ_CHECK(file == "A.txt" && !link.ErrorDetail().empty(), "the damaged file is named");
            GF_FUZZ_CHECK(++reopens <= 1, "a damaged file is fetched anew once");
            link.DeleteFile(file);
            link.Close();
            GF_FUZZ_CHECK(link.Open("RACE", "00000000000000", 2, readCount, downloadCount, stamp) == 0, "re-open");
            continue;
        }
        break;
    }
    link.Close();
    if (damaged) {
        GF_FUZZ_CHECK(fromA.empty(), "nothing of a damaged file is delivered");
    } else {
        GF_FUZZ_CHECK(code == 0, std::to_string(code));
        GF_FUZZ_CHECK(fromA == content, "a sound file comes back byte for byte");
        GF_FUZZ_CHECK(goodDelivered == 1, "the file after it is delivered once");
    }
    return 0;
}
