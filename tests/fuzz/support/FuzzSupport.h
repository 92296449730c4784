#pragma once
// What every libFuzzer target of tests/fuzz shares. A target is one .cpp file in tests/fuzz
// that defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//   void gf::fuzz::WriteSeeds(const std::filesystem::path& dir);
// The first feeds one input to the reader under test and checks properties with GF_FUZZ_CHECK
// (a failed check aborts, so libFuzzer keeps the input); the second writes the target's seed
// corpus, made from the generated week of SeedWeek(). A target run with the environment
// variable GF_FUZZ_WRITE_SEEDS=<dir> writes its seeds there and exits (scripts/fuzz does so).
#include "synthweek/Feed.h"
#include "synthweek/Week.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gf::fuzz {

// Defined by each target.
void WriteSeeds(const std::filesystem::path& dir);

// Reports a failed property and aborts.
[[noreturn]] void Fail(const char* condition, const std::string& what, const char* file, int line);

// The input as bytes.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The generated week the seeds come from (tiny, results phase, seed 1), and its feed files:
// stored data, odds and real-time data.
const synth::Week& SeedWeek();
const std::vector<synth::FeedFile>& SeedFeed();
// The records of a feed file, CR LF included.
std::vector<std::string> RecordsOf(std::string_view bytes);
// Records 1..Count() of a record file as one-at-a-time record reads give them.
std::vector<std::string> RecordReads(const std::filesystem::path& path, std::size_t length);
// One seed file in `dir`.
void WriteSeed(const std::filesystem::path& dir, const std::string& name, std::string_view bytes);

}  // namespace gf::fuzz

#define GF_FUZZ_CHECK(condition, what)                                            \
    do {                                                                          \
        if (!(condition)) ::gf::fuzz::Fail(#condition, (what), __FILE__, __LINE__); \
    } while (0)
