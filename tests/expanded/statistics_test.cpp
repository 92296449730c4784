/*
 * Tests fixed-width statistics records and the number and date texts derived from them. The
 * statistics tests write small files into a temporary folder of their own and read them back
 * through a lookup that scans the file, a table loaded once, or the writer of the weekly working
 * copy. The form tests need no files: they compare results with literal values or with the same
 * rule spelled out in a lambda. Large input sets come from hand-picked edges plus a repeatable
 * number sequence, so a failure shows up again on the next run.
 */
#include "common/AppFolder.h"
#include "common/Numbers.h"
#include "expanded/ItemForms.h"
#include "expanded/StatisticsFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Slurp;
using test::Spit;
using test::TempDir;

// A HorseStatRecord with its key and the value column at offset 10.
std::string HorseStat(std::string_view key, std::string_view value10) {
    // Starting from the blank record keeps the columns not set here as they are in the layout, so
    // records made this way have equal length and can be joined into a file without separators.
    std::string r = HorseStatRecordLayout().Blank();
    HorseStatRecordLayout().Set(r, "PedigreeNumber", key);
    HorseStatRecordLayout().Set(r, "Values", value10, 0);
    return r;
}

using Lookup = std::function<std::optional<std::string>(const AppFolder&, StatisticsFile, std::string_view)>;

// The scanning lookup and the table read once must give the same first match.
const std::pair<const char*, Lookup> kLookups[] = {
    {"scan", [](const AppFolder& f, StatisticsFile s, std::string_view k) { return LookUpStatistics(f, s, k); }},
    {"table", [](const AppFolder& f, StatisticsFile s, std::string_view k) { return StatisticsTable::Load(f, s).Find(k); }},
};

// The key column is ten bytes wide and compared whole. The four records hold a duplicate key and a
// blank-padded short key, so both the choice of the first match and the exact width show in the
// results.
TEST(StatisticsLookup, FirstMatchInFileOrderAtTheKeysWholeWidth) {
    TempDir dir;
    AppFolder folder(dir.folder());
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat",
         HorseStat("2019100001", "  4000") + HorseStat("20191     ", "   111") +
             HorseStat("2019100001", "  8000") + HorseStat("2019100002", "    12"));
    for (const auto& [name, lookUp] : kLookups) {
        SCOPED_TRACE(name);
        auto first = lookUp(folder, StatisticsFile::RaceHorsesThisWeek, "2019100001");
        ASSERT_TRUE(first);
        EXPECT_EQ(StatValue(*first, 10, 6), 4000.0);  // the duplicate further down loses
        EXPECT_EQ(StatValue(*lookUp(folder, StatisticsFile::RaceHorsesThisWeek, "2019100002"), 10, 6), 12.0);
        // A short key never matches, not even a record whose key is blank-padded.
        EXPECT_FALSE(lookUp(folder, StatisticsFile::RaceHorsesThisWeek, "20191"));
        // The same five digits match once the caller pads them to the full ten bytes, which shows
        // that the lookup itself does no padding.
        EXPECT_TRUE(lookUp(folder, StatisticsFile::RaceHorsesThisWeek, "20191     "));
        EXPECT_FALSE(lookUp(folder, StatisticsFile::RaceHorsesThisWeek, "2019100003"));
        // Items 8 and 30 read the working copy, not the shipped file.
        EXPECT_FALSE(lookUp(folder, StatisticsFile::RaceHorses, "2019100001"));
    }
}

// Reading must have no side effect: a lookup in an absent file returns empty and creates neither
// the file nor its folder.
TEST(StatisticsLookup, MissingFileFindsNothingAndStaysMissing) {
    TempDir dir;
    AppFolder folder(dir.folder());
    for (const auto& [name, lookUp] : kLookups) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(lookUp(folder, StatisticsFile::Jockeys, "01234"));
        EXPECT_FALSE(std::filesystem::exists(dir / "OPTION1N/KISHUSEISEI.dat"));
        EXPECT_FALSE(std::filesystem::exists(dir / "OPTION1N"));
    }
}

// A person record has 121 bytes, so half is 60.5. A tail of 61 bytes passes and one of 60 does
// not, which pins the limit from both sides.
TEST(StatisticsLookup, TrailingPartCountsWhenItIsAtLeastHalfARecord) {
    TempDir dir;
    AppFolder folder(dir.folder());
    std::string person = PersonStatRecordLayout().Blank();
    PersonStatRecordLayout().Set(person, "PersonCode", "01111");
    // Record 2 is cut after 61 of its 121 bytes (more than half): it counts, padded with blanks.
    std::string second = person;
    // The copy still carries code 01111, so it needs its own key; otherwise a lookup could not
    // tell the cut record from the complete one.
    PersonStatRecordLayout().Set(second, "PersonCode", "02222");
    // The value covers bytes 29 to 34 and so lies wholly before the cut at 61, which lets the test
    // read it back from the padded record.
    PersonStatRecordLayout().Set(second, "Values", "  9000", 4);  // offset 29
    Spit(dir / "OPTION1N/CHOKYOSEISEI.dat", person + second.substr(0, 61));
    // The same cut after 60 bytes (less than half) is not a record.
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", person + second.substr(0, 60));
    for (const auto& [name, lookUp] : kLookups) {
        SCOPED_TRACE(name);
        auto found = lookUp(folder, StatisticsFile::Trainers, "02222");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->size(), kPersonStatLength);
        EXPECT_EQ(StatValue(*found, 29, 6), 9000.0);
        // Bytes 61 to 120 are all blanks, 60 of them, including the place where the line end would
        // stand.
        EXPECT_EQ(found->substr(61), std::string(60, ' '));
        EXPECT_FALSE(lookUp(folder, StatisticsFile::Jockeys, "02222"));
    }
    // The lookup result alone could hide a counted but unreachable record, so the counts are
    // checked too: 2 with the 61-byte tail, 1 with the 60-byte tail.
    EXPECT_EQ(StatisticsTable::Load(folder, StatisticsFile::Trainers).Count(), 2u);
    EXPECT_EQ(StatisticsTable::Load(folder, StatisticsFile::Jockeys).Count(), 1u);
}

TEST(StatisticsRecords, LayoutsPlaceTheColumnsTheItemsRead) {
    // (layout, field, occurrence, offset the items address it by)
    const struct { const RecordLayout& layout; const char* field; std::size_t index, offset, width; } cases[] = {
        {PersonStatRecordLayout(), "Values", 4, 29, 6},      {PersonStatRecordLayout(), "Values", 6, 41, 6},
        {PersonStatRecordLayout(), "Values9", 1, 98, 9},     {PersonStatRecordLayout(), "ValuesTail", 1, 113, 6},
        {BreedingStatRecordLayout(), "Values", 5, 40, 6},    {BreedingStatRecordLayout(), "Values9", 2, 64, 9},
        {BreedingStatRecordLayout(), "ValuesTail", 6, 118, 6}, {BreedingStatRecordLayout(), "ValuesTail", 24, 226, 6},
        {BreedingStatRecordLayout(), "ValuesTail", 52, 394, 6}, {HorseStatRecordLayout(), "Values", 3, 28, 6},
        {HorseStatRecordLayout(), "Values9", 1, 43, 9},      {HorseStatRecordLayout(), "ValuesTail", 6, 106, 6},
        {HorseStatRecordLayout(), "ValuesTail", 25, 220, 6}, {FoalLinkRecordLayout(), "PedigreeNumber", 0, 10, 10},
    };
    // Occurrences count from 0. For the horse layout, Values starts at 10 with width 6, so
    // occurrence 3 lies at 10 + 3 * 6 = 28.
    for (const auto& c : cases) {
        const FieldDef& f = c.layout.Find(c.field);
        EXPECT_EQ(f.OffsetOf(c.index), c.offset) << c.layout.Name() << "." << c.field;
        EXPECT_EQ(f.width, c.width) << c.layout.Name() << "." << c.field;
    }
    // The line end follows the last column directly. In the horse layout ValuesTail 25 starts at
    // 220 and is 6 wide, which gives 226.
    EXPECT_EQ(PersonStatRecordLayout().Find("LineEnd").offset, 119u);
    EXPECT_EQ(BreedingStatRecordLayout().Find("LineEnd").offset, 400u);
    EXPECT_EQ(HorseStatRecordLayout().Find("LineEnd").offset, 226u);
    EXPECT_EQ(FoalLinkRecordLayout().Find("LineEnd").offset, 20u);

    // The number is read from the front of the column and stops at the first character that cannot
    // belong to it; a column of blanks reads as 0.
    EXPECT_EQ(StatValue("  4000xx", 0, 6), 4000.0);
    EXPECT_EQ(StatValue("      ", 0, 6), 0.0);
    EXPECT_EQ(StatValue("  -12 ", 0, 6), -12.0);
    // An offset past the end of the text gives 0 and does not throw, as a plain substr would.
    EXPECT_EQ(StatValue("abc", 10, 6), 0.0);
}

TEST(WorkingCopy, CopiesListedRecordsInShippedOrderAndKeepsTheStaleTail) {
    TempDir dir;
    AppFolder folder(dir.folder());
    Spit(dir / "OPTION1N/KYOSOBA.dat", HorseStat("A000000001", "     1") + HorseStat("B000000002", "     2") +
                                          HorseStat("C000000003", "     3") + HorseStat("A000000001", "     4"));
    // An earlier week wrote six records, one of them for a horse missing from KYOSOBA.dat.
    std::string stale;
    // Six old records against four new ones leave two of the old ones behind the newly written
    // part.
    for (int i = 0; i < 5; ++i) stale += HorseStat("Z000000009", "    99");
    stale += HorseStat("D000000004", "    77");
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", stale);

    // C is listed twice and D is absent from the shipped file. The walk goes through the shipped
    // records: A once, B skipped, C twice for its two listings, then the second A, which makes 4
    // written records.
    const std::vector<std::string> week = {"C000000003", "A000000001", "D000000004", "C000000003"};
    EXPECT_EQ(WriteWorkingCopy(folder, StatisticsFile::RaceHorses, StatisticsFile::RaceHorsesThisWeek, week), 4u);

    StatisticsTable copy = StatisticsTable::Load(folder, StatisticsFile::RaceHorsesThisWeek);
    ASSERT_EQ(copy.Count(), 6u);
    // Positions 1 to 4 are the new records and 5 and 6 the old ones, since writing starts at the
    // front and does not shorten the file.
    const char* keys[] = {"A000000001", "C000000003", "C000000003", "A000000001", "Z000000009", "D000000004"};
    const double values[] = {1, 3, 3, 4, 99, 77};
    for (std::size_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(copy.Record(n).substr(0, 10), keys[n - 1]) << n;
        EXPECT_EQ(StatValue(copy.Record(n), 10, 6), values[n - 1]) << n;
    }
    // Record numbers start at 1, and the first of the two A records wins.
    EXPECT_EQ(copy.FindNumber("A000000001"), 1u);
    EXPECT_EQ(copy.FindNumber("D000000004"), 6u);  // found in the stale part
    // A horse record is 228 bytes with its line end, so this compares the first written record
    // byte for byte.
    EXPECT_EQ(Slurp(dir / "OPTION1N/KYOSOBATHISWEEK.dat").substr(0, 228), HorseStat("A000000001", "     1"));

    // A missing shipped file copies nothing and creates nothing.
    EXPECT_EQ(WriteWorkingCopy(folder, StatisticsFile::Broodmares, StatisticsFile::BroodmaresThisWeek, week), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "OPTION1N/HAHAUMATHISWEEK.dat"));
}

TEST(ItemForms, LogScaleUsesNaturalLogarithms) {
    // The wanted values agree with ten times ln(x) / ln(10), rounded down. For 1000 the quotient
    // in doubles falls just below 3, so the result is 29 and not 30; 0.5 gives -3.01 and so -4.
    const struct { double x; long long want; } cases[] = {
        {1000, 29}, {1000000, 59}, {5000000, 66}, {10, 10}, {100, 20}, {10000, 40}, {1, 0},
        {1.1, 0},   {2, 3},        {100000, 50},  {0.5, -4}, {123, 20}, {9999, 39},
    };
    for (const auto& c : cases) EXPECT_EQ(LogScale(c.x), c.want) << c.x;
    // Zero, negative and infinite inputs have no result, which is distinct from the valid result 0
    // that 1 gives.
    EXPECT_FALSE(LogScale(0));
    EXPECT_FALSE(LogScale(-3));
    EXPECT_FALSE(LogScale(std::numeric_limits<double>::infinity()));
}

TEST(ItemForms, RatingDecimalTextAndWholeNumbers) {
    // The values fit a division by 4000 rounded down: 39999 gives 9.99 and so 9, and -1 gives -1
    // rather than 0.
    const struct { double v; const char* want; } ratings[] = {
        {0, "0"}, {39999, "9"}, {40000, "10"}, {44000, "11"}, {-1, "-1"}, {999999, "249"},
    };
    for (const auto& c : ratings) EXPECT_EQ(Rating(c.v), c.want) << c.v;
    EXPECT_EQ(DecimalText(-3), "-3");

    EXPECT_EQ(ToWhole32(" 2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(ToWhole32("-2147483648 "), -2147483647 - 1);
    EXPECT_FALSE(ToWhole32("2147483648"));
    EXPECT_FALSE(ToWhole32("        "));
    EXPECT_FALSE(ToWhole32("12 4"));
    // The length 3 keeps the zero byte in the string; without it the text would end after 12 and
    // be a valid number.
    EXPECT_FALSE(ToWhole32(std::string("12\0", 3)));
}

// Fields of blanks and digits are read without Val; every field must still read as Val reads it.
TEST(ItemForms, FieldValueIsValOfTheField) {
    // The zero byte is appended separately because the constructor from a literal stops at the
    // first one. The alphabet has 12 characters, which makes 22620 fields of one to four
    // characters.
    const std::string alphabet = std::string(" \t0159-+.eA") + '\0';
    std::vector<std::string> fields = {"", "      ", "  4000", "012345", "999999999999999", "9999999999999999",
                                       "  123456789012345", "1234567890123456789012", " 12 ", "12.5", "-000"};
    // Every field of up to four characters over the alphabet.
    std::vector<std::string> level = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> next;
        for (const std::string& f : level)
            for (char c : alphabet) next.push_back(f + c);
        // The level is copied into the fields before it is moved on to serve as the base of the
        // next length.
        fields.insert(fields.end(), next.begin(), next.end());
        level = std::move(next);
    }
    // Blanks then up to 20 digits, from a fixed sequence.
    unsigned long long x = 88172645463325252ULL;
    for (int n = 0; n < 20000; ++n) {
        // Shifts and exclusive-ors step the sequence. It needs a nonzero start, because zero would
        // reproduce itself forever.
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        std::string f(x % 4, ' ');
        for (unsigned long long d = x >> 8, len = 1 + (x >> 2) % 20; len > 0; --len, d /= 7) f += char('0' + d % 10);
        fields.push_back(f);
    }
    for (const std::string& f : fields) {
        const double want = Val(f), got = FieldValue(f);
        // 0.0 and -0.0 compare equal, so the sign bit is compared as well.
        ASSERT_TRUE(got == want && std::signbit(got) == std::signbit(want)) << "[" << f << "]";
    }
}

// The number texts against their definitions by std::to_string, around every edge.
TEST(ItemForms, NumberTextsAreCutFromTheDecimalText) {
    // The offset supplies leading zeros and the last seven characters are kept. 100.0 becomes
    // 10000000 + 10000000 = 20000000 and shows as 0000000, so the hundreds are lost.
    auto speedText = [](float v) {
        const std::string t = std::to_string(Int(static_cast<double>(v) * 100000.0) + 10000000LL);
        return t.size() > 7 ? t.substr(t.size() - 7) : t;
    };
    // This one cuts from the second character instead. For -100.0 the sum is 0, a single
    // character, and the text is empty.
    auto predictedText = [](float x) {
        const std::string t = std::to_string(Int(static_cast<double>(x) * 1000000.0) + 100000000LL);
        return t.size() > 1 ? t.substr(1, 7) : std::string();
    };
    // A count of 1 gives 10000001 and so 0000001; -10000001 gives -1, whose second character
    // leaves just 1.
    auto sampleText = [](long long c) {
        const std::string t = std::to_string(c + 10000000LL);
        return t.size() > 1 ? t.substr(1, 7) : std::string();
    };
    std::vector<float> speeds = {0.0f, -0.0f, 0.5f, -0.5f, 62.608696f, 99.99999f, 100.0f, 100.5f, -100.0f, -1000.5f,
                                 1e6f, -1e6f, 8.9e12f, -8.9e12f, 9.9999e-6f, 1e-7f};
    std::vector<long long> counts = {0, 1, -1, 9, 10, 9999999, 10000000, -9999999, -10000000, -10000001,
                                     2147483647LL, -2147483648LL, 99999999999LL};
    unsigned long long x = 0x2545F4914F6CDD1DULL;
    for (int n = 0; n < 20000; ++n) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // These speeds run from -2000 to 1999.999 and the counts below from -20000000 to 19999999,
        // so both cross the points where the sum changes sign or length.
        speeds.push_back(static_cast<float>(static_cast<double>(x % 4000000) / 1000.0 - 2000.0));
        counts.push_back(static_cast<long long>(x % 40000000) - 20000000);
    }
    for (float v : speeds) {
        ASSERT_EQ(SpeedText(v), speedText(v)) << v;
        ASSERT_EQ(PredictedSpeedText(v), predictedText(v)) << v;
    }
    for (long long c : counts) {
        ASSERT_EQ(SampleCountText(c), sampleText(c)) << c;
        ASSERT_EQ(DecimalText(c), std::to_string(c)) << c;
    }
    // 1e14 * 100000 is 1e19, beyond a signed 64-bit integer, and must throw. The listed 8.9e12
    // times 1000000 still fits.
    EXPECT_THROW(SpeedText(1e14f), std::overflow_error);
    EXPECT_THROW(PredictedSpeedText(-1e13f), std::overflow_error);
}

// Days count from 1 January 1970. The text must be eight digits naming a day that exists: 2000 has
// a 29 February, 1900 has none.
TEST(ItemForms, DatesAreRealCalendarDates) {
    EXPECT_EQ(CalendarDay("19700101"), 0);
    EXPECT_EQ(*CalendarDay("20240601") - *CalendarDay("20210410"), 1148);
    EXPECT_EQ(*CalendarDay("20241222") - *CalendarDay("20200301"), 1757);
    EXPECT_EQ(*CalendarDay("2024", "03", "01") - *CalendarDay("2024", "02", "28"), 2);
    for (const char* valid : {"20240229", "20000229", "00011231", "99991231"})
        EXPECT_TRUE(CalendarDay(valid)) << valid;
    for (const char* invalid : {"20230229", "19000229", "20240431", "20241301", "20240001", "20240100",
                                "00000000", "        ", "2024 601", "2024061", "202406011", "2024-6-1"})
        EXPECT_FALSE(CalendarDay(invalid)) << invalid;

    // 10000 is added and the last four characters of the text are read as a number. -5 gives 9995,
    // but -10005 gives the text -5, which is short enough to keep its sign.
    const struct { long long days, want; } wraps[] = {
        {0, 0}, {1148, 1148}, {9999, 9999}, {10000, 0}, {10005, 5}, {-5, 9995}, {-10005, -5}, {-20000, 0},
    };
    for (const auto& c : wraps) EXPECT_EQ(FourDigitDays(c.days), c.want) << c.days;
    // Against its definition, the last four characters of the text, around every edge.
    auto byText = [](long long days) {
        std::string text = std::to_string(days + 10000);
        if (text.size() > 4) text.erase(0, text.size() - 4);
        return std::stoll(text);
    };
    for (long long days = -40000; days <= 40000; ++days) ASSERT_EQ(FourDigitDays(days), byText(days)) << days;
    // Adding 10000 to the largest of these still fits in 64 bits, so the definition itself does
    // not overflow.
    for (long long days : {1234567890123LL, -1234567890123LL, 9223372036854000000LL, -9223372036854000000LL})
        EXPECT_EQ(FourDigitDays(days), byText(days)) << days;
}

}  // namespace
}  // namespace gf
