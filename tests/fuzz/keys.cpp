// Key validation on any text: a key that passes never holds "/", "\", "." or NUL, has its
// fixed length, and a name let into a file name is never a path of its own.
#include "common/Keys.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

template <class K>
void Check(std::string_view text, std::size_t length) {
    auto key = K::From(text);
    if (!key) return;
    GF_FUZZ_CHECK(key->str() == text && text.size() == length, key->str());
    GF_FUZZ_CHECK(text.find_first_of(std::string("/\\.\0", 4)) == std::string_view::npos, key->str());
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    const std::string id = SeedWeek().races.at(0).RaceId();
    WriteSeed(dir, "race-id", id);
    WriteSeed(dir, "race-key", id.substr(0, 10) + id.substr(14, 2));
    WriteSeed(dir, "pedigree", SeedWeek().horses.at(0).pedigreeNumber);
    WriteSeed(dir, "dots", "2024062../030111");
    WriteSeed(dir, "name", "\x93\x8C\x8B\x9E");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view text = gf::fuzz::Bytes(data, size);
    Check<RaceKey>(text, 12);
    Check<RaceId>(text, 16);
    Check<MeetingId>(text, 14);
    Check<PedigreeNumber>(text, 10);
    Check<BreedingNumber>(text, 10);
    Check<DateKey>(text, 8);
    if (IsSafeFileNamePart(text)) {
        GF_FUZZ_CHECK(!text.empty() && text != "." && text.find("..") == std::string_view::npos, std::string(text));
        for (unsigned char c : text) GF_FUZZ_CHECK(c >= 0x20 && c != 0x7F && c != '/' && c != '\\', std::string(text));
    }
    return 0;
}
