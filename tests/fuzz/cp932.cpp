// CP932 conversion on any bytes: the lossy decode never fails and gives valid UTF-8; a strict
// decode that succeeds survives an encode and a second decode unchanged; character counting
// and cutting stay on character boundaries.
#include "common/Cp932.h"
#include "fuzz/support/FuzzSupport.h"
#include "synthweek/CodeTable.h"

namespace {

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteSeed(dir, "names", synth::CodeTableContent().substr(0, 3000));
    WriteSeed(dir, "horse", SeedWeek().horses.at(0).name + SeedWeek().horses.at(0).nameKana);
    WriteSeed(dir, "extensions", "\x87\x9B\xED\x40\xFA\x55\x81\x60");
    WriteSeed(dir, "broken", "\x81\x82\x83");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = gf::fuzz::Bytes(data, size);
    GF_FUZZ_CHECK(ValidUtf8(gf::Cp932ToUtf8Lossy(bytes)), "lossy decode gives UTF-8");

    try {
        const std::string utf8 = gf::Cp932ToUtf8(bytes);
        GF_FUZZ_CHECK(ValidUtf8(utf8), "decode gives UTF-8");
        const std::string again = gf::Utf8ToCp932(utf8);
        GF_FUZZ_CHECK(gf::Cp932ToUtf8(again) == utf8, "decode, encode, decode is stable");
        GF_FUZZ_CHECK(gf::Cp932CharCount(bytes) == gf::Cp932CharCount(again), "same characters");
    } catch (const gf::ConversionError&) {
        // Not CP932: refused, as it should be.
    }
    // UTF-8 input to the encoder: it converts or refuses, and never fails otherwise.
    try {
        (void)gf::Utf8ToCp932(bytes);
    } catch (const gf::ConversionError&) {
    }

    const std::size_t count = gf::Cp932CharCount(bytes);
    GF_FUZZ_CHECK(count <= size, "count");
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, count / 2, count, count + 1}) {
        const std::string_view left = gf::Cp932Left(bytes, n);
        GF_FUZZ_CHECK(bytes.substr(0, left.size()) == left, "a cut is a prefix");
        GF_FUZZ_CHECK(gf::Cp932CharCount(left) == std::min(n, count), "a cut of n characters holds n");
    }
    return 0;
}
