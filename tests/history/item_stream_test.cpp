#include "history/ItemStream.h"

#include "support/ItemRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gf {
namespace {

// Every item of a stream with the view it gives and whether the stream was at its end after it.
struct Read {
    std::vector<std::string_view> items;
    std::vector<bool> atEnd;
};

Read ReadAll(std::string_view content, bool quotedRuns) {
    ItemStream stream(content, quotedRuns);
    Read read;
    while (!stream.AtEnd()) {
        read.items.push_back(stream.Next());
        read.atEnd.push_back(stream.AtEnd());
    }
    return read;
}

// Quoted texts read ahead in runs give the items, the same views of the content, that reading
// every item through ItemReader gives, and both are the items of the plain rules: on day-file
// lines, at every end a quoted text can have (short texts near the end of the content, a comma
// with a blank or a line end after it, a lone CR, an unclosed quote), and on random texts.
TEST(ItemStream, QuotedRunsGiveTheItemsThatReadingOneByOneGives) {
    std::vector<std::string> contents = {
        "",
        "\"2025年\",\"10月\",\"05日\",\"4回\",\"東京\",\"2日目\"\r\n\"R番号\",\"馬連\"\r\n1,2,\"3\"\r\n",
        "\"a\"",
        "\"a\",\"b\"",
        "\"abcdefgh\",\"b\"\r\n",
        "\"a\", \"b\"\r\n",
        "\"a\",\r\n\"b\"\r\n",
        "\"a\"\r\"b\"\n\"c\"\r\n\r\n\"d\"",
        "\"a\"x,\"b\"\r\n",
        "\"unclosed,\"b\"",
        "\"\",\"\",\"\"\r\n",
        std::string(70, ',') + "\r\n",
    };
    std::string many;
    for (int i = 0; i < 100; ++i) many += "\"" + std::string(static_cast<std::size_t>(i % 13), 'x') + "\",";
    contents.push_back(many + "\r\n");
    std::uint32_t x = 2463534242u;
    auto next = [&](std::uint32_t n) { return (x ^= x << 13, x ^= x >> 17, x ^= x << 5) % n; };
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        for (std::uint32_t k = next(60); k > 0; --k) t += "\"\",, \r\nab\x82"[next(10)];
        contents.push_back(t);
    }
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        const Read runs = ReadAll(content, true), single = ReadAll(content, false);
        ASSERT_EQ(runs.items, single.items);
        ASSERT_EQ(runs.atEnd, single.atEnd);
        for (std::size_t i = 0; i < runs.items.size(); ++i) ASSERT_EQ(runs.items[i].data(), single.items[i].data()) << i;
        const std::vector<std::string> rules = test::ItemsByRules(content, false);
        ASSERT_EQ(std::vector<std::string>(runs.items.begin(), runs.items.end()), rules);
    }
    // Past the end: empty items.
    ItemStream stream("\"a\",\"b\"\r\n");
    stream.Skip(5);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(stream.Next(), "");
}

}  // namespace
}  // namespace gf
