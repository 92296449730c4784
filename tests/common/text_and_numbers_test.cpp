#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "support/ItemRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace gf {
namespace {

TEST(Cp932, RoundTripsCharactersThatShiftJisLacksOrMapsElsewhere) {
    // 髙 and 﨑 are IBM extensions, ① Ⅳ ㈱ NEC row 13, ～ differs from SHIFT_JIS.
    const struct { const char* utf8; const char* cp932; } cases[] = {
        {"髙", "\xFB\xFC"}, {"﨑", "\xFA\xB1"}, {"①", "\x87\x40"}, {"Ⅳ", "\x87\x57"},
        {"㈱", "\x87\x8A"}, {"～", "\x81\x60"}, {"ｱｲｳ", "\xB1\xB2\xB3"}, {"馬", "\x94\x6E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(Cp932, FailureNamesWhatFailed) {
    try {
        Utf8ToCp932("ab\xF0\x9F\x90\x8E");  // a horse emoji has no CP932 code
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("UTF-8 to CP932"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("byte 2"), std::string::npos);
    }
    EXPECT_THROW(Cp932ToUtf8("\x81"), ConversionError);
    EXPECT_EQ(Cp932ToUtf8Lossy("a\xA0" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(Cp932, AsciiIsTheSameBytesAloneAndAmongOtherCharacters) {
    // A text of ASCII alone is taken as it is; within other characters it goes through the
    // converter: both must give the same bytes, for every ASCII byte.
    const std::string kanjiUtf8 = "馬", kanjiCp932 = "\x94\x6E";
    for (int c = 0; c < 0x80; ++c) {
        const std::string ascii(1, static_cast<char>(c));
        EXPECT_EQ(Utf8ToCp932(ascii + kanjiUtf8), Utf8ToCp932(ascii) + kanjiCp932) << c;
        EXPECT_EQ(Cp932ToUtf8(ascii + kanjiCp932), Cp932ToUtf8(ascii) + kanjiUtf8) << c;
        EXPECT_EQ(Cp932ToUtf8Lossy(kanjiCp932 + ascii), kanjiUtf8 + Cp932ToUtf8Lossy(ascii)) << c;
        EXPECT_EQ(Cp932ToUtf8Lossy(ascii), ascii) << c;
    }
    // A fixed word converted again gives the same bytes.
    EXPECT_EQ(Cp("本線"), Utf8ToCp932("本線"));
    EXPECT_EQ(Cp("本線"), Utf8ToCp932("本線"));
}

TEST(Cp932, CountsAndCutsCharactersOnTheBytes) {
    std::string name = Utf8ToCp932("ｷﾀｻﾝ髙橋ABC");  // 4 half-width, 2 full-width, 3 ASCII
    EXPECT_EQ(Cp932CharCount(name), 9u);
    EXPECT_EQ(Cp932Left(name, 5), Utf8ToCp932("ｷﾀｻﾝ髙"));
    EXPECT_EQ(Cp932Left(name, 100), name);
    EXPECT_EQ(Cp932Left(name, 0), "");
    // A lone lead byte at the end counts as one character.
    EXPECT_EQ(Cp932CharCount("A\x88"), 2u);
}

TEST(Numbers, WritesSignificantDigitsInPlainDecimal) {
    EXPECT_EQ(FormatDouble(std::floor(4560000.0 / 7200) * 0.1), "63.3");
    EXPECT_EQ(FormatDouble(63.300000000000004), "63.3");
    EXPECT_EQ(FormatDouble(0.5), "0.5");
    EXPECT_EQ(FormatSingle(61.234567f), "61.23457");
    EXPECT_EQ(FormatDouble(-0.25), "-0.25");
    EXPECT_EQ(FormatDouble(1e-7), "0.0000001");
    EXPECT_EQ(FormatDouble(1234567.0), "1234567");
    EXPECT_EQ(FormatSingle(12345678.0f), "12345680");
    EXPECT_EQ(FormatSingle(0.1f), "0.1");
    EXPECT_EQ(FormatDouble(0.0), "0");
    EXPECT_EQ(FormatDouble(100.0), "100");
    EXPECT_EQ(FormatSingle(9.9999999f), "10");
}

TEST(Numbers, ValNeverFailsAndStrictConversionDoes) {
    EXPECT_EQ(Val(" 12ab"), 12);
    EXPECT_EQ(Val("   "), 0);
    EXPECT_EQ(Val("-3.5x"), -3.5);
    EXPECT_EQ(Val("--"), 0);
    EXPECT_EQ(Val("12 34"), 12);
    EXPECT_EQ(Val(std::string_view("\0" "5", 2)), 0);
    EXPECT_EQ(ToWhole(" 07 "), 7);
    EXPECT_EQ(ToWhole("-12"), -12);
    for (const char* bad : {"", "   ", "--", "**", "1a", "1.5", "+", "\0"})
        EXPECT_FALSE(ToWhole(std::string_view(bad, bad[0] ? std::strlen(bad) : 1))) << bad;
    EXPECT_FALSE(ToWhole16("40000"));
    EXPECT_EQ(ToWhole16("-32768"), -32768);
}

// The number form as printf lays it out: "%.*e", then the digits in plain decimal notation.
std::string SignificantByPrintf(double value, int digits) {
    if (!std::isfinite(value) || value == 0.0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t ePos = s.find('e');
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    std::string mantissa;
    for (std::size_t i = 0; i < ePos; ++i)
        if (s[i] != '.') mantissa += s[i];
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string out;
    if (exponent < 0)
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    else if (static_cast<std::size_t>(exponent) + 1 >= mantissa.size())
        out = mantissa + std::string(exponent + 1 - mantissa.size(), '0');
    else
        out = mantissa.substr(0, exponent + 1) + "." + mantissa.substr(exponent + 1);
    return negative ? "-" + out : out;
}

TEST(Numbers, SignificantDigitsAreThoseOfPrintf) {
    // Hand-picked values (halves, powers of ten, the ends of the ranges) and many random bit
    // patterns of both precisions, in the single and double forms of the item files.
    std::vector<double> values = {0.5, 1.5, 2.5, 0.05, 0.15, 1e-7, 9.9999995, 99999995.0, 1234567.5, 0.1f, 1e22,
                                  1e-300, 5e-324, std::numeric_limits<double>::max(), std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::denorm_min(), 123456789012345678.0, 0.000123456789};
    std::uint64_t x = 88172645463325252ULL;
    auto next = [&] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    for (int i = 0; i < 40000; ++i) {
        const auto bits32 = static_cast<std::uint32_t>(next());
        float f;
        std::memcpy(&f, &bits32, 4);
        values.push_back(f);
        const std::uint64_t bits64 = next();
        double d;
        std::memcpy(&d, &bits64, 8);
        values.push_back(d);
        values.push_back(static_cast<double>(static_cast<float>(next() % 20000000) / 1000.0f));
    }
    // Runs of consecutive single-precision values where the eighth digit is a 5 exactly: the
    // halves that round to the even seventh digit.
    for (float start : {4194304.0f, 12345000.0f, 99999000.0f, 0.0009999f}) {
        float f = start;
        for (int i = 0; i < 20000; ++i, f = std::nextafter(f, 2 * f)) values.push_back(f);
    }
    for (const double v : values)
        for (const double w : {v, -v})
            for (int digits : {7, 15}) ASSERT_EQ(FormatSignificant(w, digits), SignificantByPrintf(w, digits)) << w;
}

TEST(Numbers, AppendedSinglesAreTheWrittenForm) {
    // Seven significant digits of the float's exact binary value, halves to even: 123.45675f is
    // 123.456749.., 4194304.5f and 4194305.5f are exact halves, 1e-5f lies just below 0.00001.
    const struct {
        float value;
        const char* written;
    } cases[] = {
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.0f / 3, "0.3333333"},
        {61.234567f, "61.23457"},
        {123.45675f, "123.4567"},
        {62.103f, "62.103"},
        {-0.014f, "-0.014"},
        {1234.5f, "1234.5"},
        {4194304.5f, "4194304"},
        {4194305.5f, "4194306"},
        {9.9999999f, "10"},
        {100.0f, "100"},
        {12345678.0f, "12345680"},
        {16777215.0f, "16777220"},
        {1e-5f, "0.00001"},
        {2.5e-5f, "0.000025"},
        {0.0009999f, "0.0009999"},
        {std::numeric_limits<float>::max(), "340282300000000000000000000000000000000"},
        {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001401298"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const auto& c : cases) {
        std::string out = "ab,";
        AppendSingle(out, c.value);
        EXPECT_EQ(out, std::string("ab,") + c.written) << c.value;
    }
    std::string negative;
    AppendSingle(negative, -61.234567f);
    EXPECT_EQ(negative, "-61.23457");
}

TEST(Numbers, ValReadsTheLeadingNumberAsStrtodDoes) {
    // The number's characters handed to strtod, for texts whose rounding is delicate.
    const struct { std::string text, number; } cases[] = {
        {"0.1", "0.1"}, {"+2.5kg", "2.5"}, {".5", ".5"}, {"5.", "5."}, {"-.75", "-.75"}, {"-0", "-0"},
        {"1e5", "1"}, {"1.5.2", "1.5"}, {"9007199254740993", "9007199254740993"},
        {"0.30000000000000004441", "0.30000000000000004441"},
        {"123456789012345678901234567890.123", "123456789012345678901234567890.123"},
        {std::string(400, '9'), std::string(400, '9')},  // beyond double: what strtod gives
        {"0." + std::string(400, '0') + "1", "0." + std::string(400, '0') + "1"},
    };
    for (const auto& c : cases) {
        const double want = std::strtod(c.number.c_str(), nullptr);
        const double got = Val(c.text);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << c.text.substr(0, 40) << " " << got << " " << want;
    }
}

// The decimal form DecimalValue takes, and strtod's value of it.
bool DecimalByStrtod(const std::string& text, double& value) {
    static const std::regex form(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    if (!std::regex_match(text, form)) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

TEST(Numbers, DecimalValueIsStrtodsValueOfTheDecimalForm) {
    // Values that round (beyond 2^53, 19 digits, 10^22), halves, zeros, the ends of the range of
    // double, and texts outside the form (which the library's conversion alone would take).
    std::vector<std::string> texts = {
        "0", "-0", "+0", "-0.0", "0.1", "-0.014", "62.103", "5.", ".5", "-.75", "+.5", "007", "1e5", "1E-5", "2.5e+3",
        "9007199254740992", "9007199254740993", "-9007199254740992", "900719925474099.3", "0.9007199254740993",
        "1234567890123456789", "12345678901234567890", "0.1234567890123456789", "1e22", "1e23", "1e-22", "1e-23",
        "4.5e21", "123.456e-20", "0.30000000000000004441", "2.2250738585072014e-308", "4.9e-324", "2e-324",
        "1.7976931348623157e308", "1.8e308", "1e400", "-1e400", "1e-400", "0e999999999999", "1e-99999999999999",
        "0." + std::string(30, '0') + "1", std::string(30, '9'), std::string(400, '9'), "1" + std::string(22, '0'),
        "", "+", "-", ".", "-.", "e5", "1e", "1e+", "1.e", "inf", "-inf", "nan", "infinity", "0x10", " 1", "1 ",
        "1.2.3", "1,2", "1e5.5", "--1", "+-1", "1_000", "\"1\"", std::string("1\0", 2)};
    // Random texts: mostly the form (signs, leading zeros, up to 25 digits on either side of the
    // point, exponents), some with a byte changed.
    std::uint64_t x = 0x2545F4914F6CDD1DULL;
    auto next = [&] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    auto digits = [&](std::size_t count) {
        std::string d;
        for (std::size_t i = 0; i < count; ++i) d += static_cast<char>('0' + next() % 10);
        return d;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string t = std::string(next() % 4 == 0 ? "-" : next() % 8 == 0 ? "+" : "");
        const std::size_t whole = next() % 4 == 0 ? next() % 26 : next() % 4;
        t += digits(whole);
        if (next() % 4 != 0) t += "." + digits(next() % 4 == 0 ? next() % 26 : next() % 5);
        if (next() % 8 == 0) t += std::string(next() % 2 ? "e" : "E") + (next() % 2 ? "-" : "") + digits(1 + next() % 3);
        if (next() % 16 == 0 && !t.empty()) t[next() % t.size()] = "x .e+-,0"[next() % 8];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        double want = 0, got = 0;
        const bool form = DecimalByStrtod(t, want);
        ASSERT_EQ(DecimalValue(t, got), form) << t.substr(0, 60);
        if (form) {
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t.substr(0, 60) << " " << got << " " << want;
        }
    }
}

TEST(Numbers, IntFloorsAndWholeConversionRoundsHalvesToEven) {
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(-2.1), -3);
    EXPECT_EQ(Int(-3.0), -3);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);

    // Total: values beyond the 64-bit range are held at its ends and not-a-number gives 0.
    const long long most = std::numeric_limits<long long>::max(), least = std::numeric_limits<long long>::min();
    const struct {
        double x;
        long long whole;
    } edges[] = {
        {9223372036854775808.0, most}, {1e300, most},  {INFINITY, most}, {-9223372036854775808.0, least},
        {-1e300, least},               {-INFINITY, least}, {NAN, 0},     {Val(std::string(400, '9')), most},
        {9007199254740993.0, 9007199254740992LL},
    };
    for (const auto& e : edges) {
        EXPECT_EQ(Int(e.x), e.whole) << e.x;
        EXPECT_EQ(RoundHalfEven(e.x), e.whole) << e.x;
    }
}

TEST(Numbers, RightCutKeepsTheLastCharacters) {
    EXPECT_EQ(RightCut("123", 0, 2), "23");
    EXPECT_EQ(RightCut("0", 1, 4), " 0");
    EXPECT_EQ(RightCut("7", 3, 2), " 7");
}

TEST(ItemText, WritesQuotedTextsBareNumbersAndEmptyValues) {
    std::optional<std::string> missing;
    std::string line = ItemLine()
                           .Text("A B ")
                           .Value(missing)
                           .Text(std::string())
                           .Integer(-4)
                           .Single(61.234567f)
                           .Double(63.300000000000004)
                           .Text("say \"hi\"\r\n")
                           .Line();
    EXPECT_EQ(line, "\"A B \",,\"\",-4,61.23457,63.3,\"say \xFA\x57hi\xFA\x57\"\r\n");
}

TEST(ItemText, ReadsItemsAcrossLinesLikeTheWriterWrote) {
    std::string content = "\"  x y \", 12 ,,\"\"\r\n\"a,b\",3\r\nlast\r\n\r\n";
    std::vector<std::string> want = {"  x y ", "12", "", "", "a,b", "3", "last"};
    EXPECT_EQ(ReadItems(content), want);
    EXPECT_EQ(ReadItems("1,2,\r\n"), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_TRUE(ReadItems("").empty());
    // Blank lines give an empty item unless they are skipped; a comma ending a line, one more.
    EXPECT_EQ(ReadItems("a\r\n\r\n  b,\r\n\"c\"d ,e\r\n \r\n"),
              (std::vector<std::string>{"a", "", "b", "", "c", "e"}));
    EXPECT_EQ(ReadItems("a\r\n\r\n  b,\r\n\r\nc", true), (std::vector<std::string>{"a", "b", "", "c"}));
    ItemReader reader("x,\r\n");
    std::string item;
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item, "x");
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item, "");
    EXPECT_FALSE(reader.Next(item));
    EXPECT_FALSE(reader.Next(item));
    // CP932 texts pass through untouched, trail bytes included.
    std::string sj = Utf8ToCp932("ソ能表");
    EXPECT_EQ(ReadItems("\"" + sj + "\"\r\n"), std::vector<std::string>{sj});
}

TEST(ItemText, ViewsAndQuotedTextsAreReadAsTheRulesSay) {
    // Random texts of digits, signs, points, blanks, quotes, commas and line ends, and lines of
    // numbers as the factor files hold them: the items read as views and ReadItems both give
    // the items of the rules. The bulk read of quoted texts (lines of codes as the category
    // files hold them) gives the same items.
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    auto next = [&] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    std::vector<std::string> texts;
    const std::string alphabet = "0123456789-.,, \t\r\n\r\n\"ae";
    for (int i = 0; i < 30000; ++i) {
        std::string t;
        for (std::size_t n = next() % 40; n > 0; --n) t += alphabet[next() % alphabet.size()];
        texts.push_back(t);
    }
    for (int i = 0; i < 300; ++i) {
        std::string t;
        for (std::size_t n = next() % 60; n > 0; --n)
            t += (next() % 2 ? "-" : "") + std::to_string(next() % 100) + "." + std::to_string(next() % 1000) +
                 (next() % 8 == 0 ? "\r\n" : ",");
        texts.push_back(t);
    }
    for (int i = 0; i < 300; ++i) {
        std::string t;
        for (std::size_t n = next() % 60; n > 0; --n) {
            const std::string end = next() % 8 == 0 ? "\r\n" : ",";
            if (next() % 3 == 0) {
                t += std::to_string(next() % 100000) + end;
            } else {
                std::string code(next() % 13, ' ');
                for (char& c : code) c = "0123456789 ,ab"[next() % 14];
                t += "\"" + code + "\"" + end;
            }
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts)
        for (bool skip : {false, true}) {
            ASSERT_EQ(ReadItems(t, skip), test::ItemsByRules(t, skip)) << t;
            ASSERT_EQ(test::CheckItemViews(t, skip), "") << t;
            for (std::size_t n : {1000, 3}) ASSERT_EQ(test::CheckBulkReads(t, skip, n), "") << t;
        }
}

TEST(ItemText, AMillionEmptyLinesAreReadInLinearTime) {
    // Each empty line is an empty item unless only line ends follow; the time is linear in the
    // run (a quadratic scan took minutes here).
    const std::string lines(2'000'000, '\n');
    std::string content = "a" + std::string(1'000'000, '\n') + "b\r\n" + lines;
    std::vector<std::string> items = ReadItems(content);
    ASSERT_EQ(items.size(), 1'000'001u);
    EXPECT_EQ(items.front(), "a");
    EXPECT_EQ(items[999'999], "");
    EXPECT_EQ(items.back(), "b");
    EXPECT_EQ(ReadItems(content, true), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ReadItems(lines).empty());
}

TEST(ItemText, SplitsLinesAtCrLfOrLf) {
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string_view>{"a"}));
    EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace gf
