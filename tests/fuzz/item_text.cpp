// Item text files: ReadItems on any bytes, and the item writer's round trip: whatever items a
// file gave, written back with ItemLine they read back as the same items.
#include "common/Cp932.h"
#include "common/ItemText.h"
#include "fuzz/support/FuzzSupport.h"
#include "synthweek/CodeTable.h"

#include <cstring>

namespace {

// What the writer makes of a text: '"' becomes the full-width quote, CR and LF are dropped.
std::string Written(std::string_view text) {
    static const std::string fullWidthQuote = gf::Utf8ToCp932("＂");
    std::string out;
    for (char c : text) {
        if (c == '"') out += fullWidthQuote;
        else if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteSeed(dir, "codetable", synth::CodeTableContent().substr(0, 4000));
    WriteSeed(dir, "line", ItemLine().Text("A B ").Empty().Integer(-4).Single(61.25f).Text("say \"hi\"").Line());
    WriteSeed(dir, "blank-lines", "a\r\n\r\n\r\n \"b\" ,c,\r\n\r\n");
    WriteSeed(dir, "open-quote", "\"a,b\r\nc");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view content = gf::fuzz::Bytes(data, size);
    const std::vector<std::string> items = ReadItems(content);
    const std::vector<std::string> nonBlank = ReadItems(content, true);
    GF_FUZZ_CHECK(nonBlank.size() <= items.size(), "skipping blank lines never adds items");
    for (const auto& item : items) GF_FUZZ_CHECK(item.size() <= size, "an item is part of the input");

    // Round trip through the writer: one line of quoted texts.
    ItemLine line;
    std::vector<std::string> expected;
    for (const auto& item : items) {
        line.Text(item);
        expected.push_back(Written(item));
    }
    const std::string written = line.Line();
    if (!items.empty()) GF_FUZZ_CHECK(ReadItems(written) == expected, written);
    GF_FUZZ_CHECK(SplitLines(written).size() == 1, "one line");

    // Numbers written bare read back as their text.
    if (size >= 8) {
        long long v;
        std::memcpy(&v, data, sizeof v);
        const std::string numbers = ItemLine().Integer(v).Bare("x").Line();
        GF_FUZZ_CHECK(ReadItems(numbers) == (std::vector<std::string>{std::to_string(v), "x"}), numbers);
    }
    return 0;
}
