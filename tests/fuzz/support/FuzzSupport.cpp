/*
 * Gives the fuzz targets their failure report, the generated seed material and the seed-writing
 * mode. Week and feed are built on first use, the feed from the week, and kept in function-local
 * statics, so callers share one copy by reference. LLVMFuzzerInitialize passes control to the
 * target's WriteSeeds when the environment asks for it, and the process then ends before any input
 * is run.
 */
#include "fuzz/support/FuzzSupport.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/RecordFile.h"
#include "synthweek/Odds.h"
#include "synthweek/Realtime.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace gf::fuzz {

void Fail(const char* condition, const std::string& what, const char* file, int line) {
    // stderr is unbuffered by default, so the message is out before abort(), which need not flush
    // streams.
    std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, condition, what.c_str());
    std::abort();
}

const synth::Week& SeedWeek() {
    static const synth::Week week = synth::MakeWeek({synth::Size::Tiny, synth::Phase::Results, 1});
    return week;
}

const std::vector<synth::FeedFile>& SeedFeed() {
    static const std::vector<synth::FeedFile> feed = [] {
        std::vector<synth::FeedFile> all = synth::MakeFeed(SeedWeek());
        for (auto& f : synth::MakeOddsFeed(SeedWeek())) all.push_back(std::move(f));
        for (auto& f : synth::MakeRealtimeFeed(SeedWeek())) all.push_back(std::move(f));
        return all;
    }();
    return feed;
}

std::vector<std::string> RecordReads(const std::filesystem::path& path, std::size_t length) {
    RecordFile file(path, length);
    std::vector<std::string> records;
    // Record numbers start at 1; a count of zero gives an empty vector.
    for (std::size_t n = 1, count = file.Count(); n <= count; ++n) records.push_back(file.Read(n));
    return records;
}

std::vector<std::string> RecordsOf(std::string_view bytes) {
    std::vector<std::string> records;
    for (std::string_view line : SplitLines(bytes)) records.push_back(std::string(line) + "\r\n");
    return records;
}

void WriteSeed(const std::filesystem::path& dir, const std::string& name, std::string_view bytes) {
    WriteFileBytes(dir / name, bytes);
}

}  // namespace gf::fuzz

// libFuzzer calls this once before fuzzing: with GF_FUZZ_WRITE_SEEDS set the target writes its
// seed corpus and ends instead.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* dir = std::getenv("GF_FUZZ_WRITE_SEEDS");
    // An empty value counts as unset, and fuzzing goes ahead.
    if (!dir || !*dir) return 0;
    try {
        std::filesystem::create_directories(dir);
        gf::fuzz::WriteSeeds(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the seeds: %s\n", e.what());
        std::exit(1);
    }
    std::exit(0);
}
