/*
 * Pins the byte layout of the 2603-byte expanded run record and the code that fills, reads and
 * stores it. Patterned source records go through FillExpandedRecord into a buffer the caller
 * supplies, and the result is compared at offsets written out as numbers, so a shifted field
 * fails. The fill leaves the computed blocks to separate setters, which are checked for their
 * stored bytes and bounds. ExpandedRecordFile then keeps such records in one file per horse.
 */
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/ItemForms.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace gf {
namespace {

using test::Sj;
using test::Slurp;
using test::TempDir;

// A source record whose every byte depends on its position and on the source, so a byte
// copied from the wrong offset or the wrong record shows. Lead bytes of CP932 double-byte
// characters are included: nothing may decode them.
std::string Pattern(std::size_t length, int seed) {
    // Values run from 0x21 to 0xFC, so a patterned byte is never a space or a zero byte and can't
    // pass for a blank or untouched one; seed 1 starts with 33 + 57 = 90. The line end overwrites
    // the last two bytes, so length must be at least 2.
    std::string r(length, ' ');
    for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<char>(0x21 + (i * 31 + seed * 57) % 220);
    r[length - 2] = '\r';
    r[length - 1] = '\n';
    return r;
}

struct Sources {
    std::string se = Pattern(555, 1), ra = Pattern(1272, 2), um = Pattern(1609, 3), ks = Pattern(4161, 4);
    ExpandedSourceRecords View() const { return {se, ra, um, ks, "07"}; }
};

TEST(ExpandedRunRecordLayout, FieldsCoverTheRecordWithoutGapOrOverlap) {
    const auto& sources = ExpandedRecordSources();
    std::size_t at = 0;
    for (const auto& f : sources) {
        EXPECT_EQ(f.offset, at) << f.field;
        at = f.offset + f.width;
    }
    EXPECT_EQ(at, kExpandedRecordLength);
    EXPECT_EQ(ExpandedRunRecordLayout().Length(), 2603u);

    // Every field of the layout lies inside one of the top-level fields.
    for (const auto& f : ExpandedRunRecordLayout().Fields()) {
        std::size_t end = f.OffsetOf(f.repeat - 1) + f.width;
        bool inside = false;
        for (const auto& s : sources) inside |= f.offset >= s.offset && end <= s.offset + s.width;
        EXPECT_TRUE(inside) << f.name;
    }
}

TEST(ExpandedRunRecordLayout, ItemCodeFieldsAndComputedBlocks) {
    // The widths add up to 176, which takes the codes from 1849 to 2025, where the category
    // indexes begin. Items count from 1, hence the k - 1 below and the refusal of 0 and 31.
    const std::size_t widths[FactorItemCount] = {9, 11, 9, 4, 5, 6, 5, 4, 3, 3, 4, 3, 6, 6, 6,
                                            4, 4, 6, 5, 10, 10, 5, 10, 6, 4, 4, 8, 6, 6, 4};
    std::size_t at = 1849;
    for (std::size_t k = 1; k <= FactorItemCount; ++k) {
        EXPECT_EQ(ItemCodeField(k).offset, at) << k;
        EXPECT_EQ(ItemCodeField(k).width, widths[k - 1]) << k;
        at += widths[k - 1];
    }
    EXPECT_EQ(at, 2025u);
    const auto& layout = ExpandedRunRecordLayout();
    EXPECT_EQ(layout.Find("ItemSireSurfaceRating").offset, 1952u);
    // Repetitions count from 0. Text 19 is the last, at seven bytes each: 1709 + 19 * 7 = 1842,
    // and it ends at 1849 where the item codes start.
    EXPECT_EQ(layout.Find("SpeedTexts").OffsetOf(19), 1709u + 133u);
    EXPECT_EQ(layout.Find("CategoryIndexes").OffsetOf(30), 2145u);
    EXPECT_EQ(layout.Find("ModelValues").OffsetOf(112), 2597u);
    EXPECT_EQ(layout.Find("CornerPassings.PassingOrder").OffsetOf(3), 1421u + 216u + 2u);
    EXPECT_THROW(ItemCodeField(0), std::out_of_range);
    EXPECT_THROW(ItemCodeField(31), std::out_of_range);
}

TEST(FillExpandedRecord, CopiesEveryFieldFromItsSourceOffset) {
    Sources src;
    std::string rec = ZeroExpandedRecord();
    FillExpandedRecord(rec, src.View());
    ASSERT_EQ(rec.size(), kExpandedRecordLength);

    // Contiguous runs copied unchanged: (expanded offset, source, source offset, width).
    struct Run { std::size_t at; const std::string* from; std::size_t src, width; };
    // With the two digits at 40, the space and zero ranges below and the line end, these runs
    // cover each of the 2603 bytes once. When a field moves, the ranges next to it must move too.
    const Run runs[] = {
        {0, &src.se, 0, 40},        {42, &src.ra, 27, 1},      {206, &src.um, 38, 8},
        {214, &src.um, 862, 20},    {234, &src.um, 882, 8},    {242, &src.um, 890, 72},
        {314, &src.um, 962, 20},    {334, &src.um, 204, 10},   {344, &src.um, 214, 36},
        {728, &src.um, 352, 36},    {788, &src.se, 40, 36},    {825, &src.se, 76, 6},
        {831, &src.se, 84, 20},     {915, &src.se, 168, 60},   {975, &src.se, 288, 13},
        {988, &src.ks, 33, 8},      {996, &src.ks, 227, 1},    {997, &src.ks, 231, 20},
        {1017, &src.ks, 228, 1},    {1018, &src.se, 301, 92},  {1110, &src.se, 531, 4},
        {1114, &src.ra, 614, 23},   {1137, &src.ra, 697, 572},
    };
    for (const auto& r : runs)
        EXPECT_EQ(rec.substr(r.at, r.width), r.from->substr(r.src, r.width)) << "at " << r.at;
    EXPECT_EQ(rec.substr(40, 2), "07");

    const std::pair<std::size_t, std::size_t> spaces[] = {
        {43, 205}, {380, 437}, {508, 517}, {554, 587}, {624, 657}, {694, 727}, {764, 787}};
    for (auto [from, to] : spaces)
        EXPECT_EQ(rec.substr(from, to - from + 1), std::string(to - from + 1, ' ')) << from;
    const std::pair<std::size_t, std::size_t> zeros[] = {
        {438, 507}, {518, 553}, {588, 623}, {658, 693}, {824, 824}, {851, 914}, {1709, 2600}};
    for (auto [from, to] : zeros)
        EXPECT_EQ(rec.substr(from, to - from + 1), std::string(to - from + 1, '\0')) << from;
    EXPECT_EQ(rec.substr(2601), "\r\n");
}

TEST(FillExpandedRecord, KeepsComputedBlocksAndZeroFieldsOfTheBuffer) {
    Sources src;
    // With 'Q' everywhere, a byte the fill skips stays visible, which a zeroed buffer couldn't
    // show. A caller that reuses a buffer must therefore clear the computed blocks itself.
    std::string rec(kExpandedRecordLength, 'Q');  // a buffer left over from earlier work
    FillExpandedRecord(rec, src.View());
    EXPECT_EQ(rec.substr(1709, 892), std::string(892, 'Q'));
    EXPECT_EQ(rec.substr(851, 64), std::string(64, 'Q'));
    ClearComputedBlocks(rec);
    EXPECT_EQ(rec.substr(1709, 892), std::string(892, '\0'));
    // The clearing stops at both edges: 1700 to 1708 still hold the end of the race data (697 +
    // 563 = 1260 in the source), and the line end stays.
    EXPECT_EQ(rec.substr(1700, 9), src.ra.substr(1260, 9));
    EXPECT_EQ(rec.substr(2601), "\r\n");
}

TEST(FillExpandedRecord, FullWidthNameAndMissingOrShortSources) {
    Sources src;
    // Nine full-width characters (two that do not survive a decode and re-encode) and nine
    // full-width blanks.
    const std::string name = Sj("髙﨑テストホース号") + Sj("　　　　　　　　　");
    ASSERT_EQ(name.size(), 36u);
    src.se.replace(40, 36, name);
    std::string rec = ZeroExpandedRecord();
    // The race was not found; the jockey record is cut short after its birth date.
    FillExpandedRecord(rec, {src.se, "", src.um, std::string_view(src.ks).substr(0, 38), "00"});
    EXPECT_EQ(rec.substr(788, 36), name);
    EXPECT_EQ(rec[824], '\0');
    EXPECT_EQ(rec.substr(825, 2), src.se.substr(76, 2));
    EXPECT_EQ(rec.substr(42, 1), " ");
    // An empty race record blanks all it would have supplied, here and at 42, instead of leaving
    // the zero bytes of the buffer.
    EXPECT_EQ(rec.substr(1114, 1709 - 1114), std::string(1709 - 1114, ' '));
    // The 38 bytes end inside the eight-byte date at 33: five bytes are there to copy and the
    // other three places become spaces. A field is thus filled as far as its source goes.
    EXPECT_EQ(rec.substr(988, 5), src.ks.substr(33, 5));
    EXPECT_EQ(rec.substr(993, 3), "   ");
    EXPECT_EQ(rec.substr(996, 22), std::string(22, ' '));
    EXPECT_EQ(ExpandedField(rec, "HorseName"), name);
    EXPECT_EQ(ExpandedField(rec, "DamFoalOrder"), "00");
}

TEST(ExpandedRunRecordAccessors, ComputedBlocksInTheirStoredForm) {
    std::string rec = ZeroExpandedRecord();
    SetModelValue(rec, 0, 1.0f);
    // Stored as a little-endian 32-bit float: 1.0 is 0x3F800000. The length 4 is given because the
    // text would otherwise end at its first zero byte.
    EXPECT_EQ(rec.substr(2149, 4), std::string("\x00\x00\x80\x3F", 4));
    SetModelValue(rec, 112, -2.5f);
    EXPECT_EQ(rec.substr(2597, 4), std::string("\x00\x00\x20\xC0", 4));
    SetModelValue(rec, CompositePredictedSpeed, 60.952381f);
    EXPECT_EQ(GetModelValue(rec, 99), 60.952381f);
    EXPECT_EQ(GetModelValue(rec, 98), 0.0f);
    EXPECT_TRUE(std::isnan(GetModelValue(std::string(kExpandedRecordLength, '\xFF'), 5)));

    SetItemCode(rec, 2, "A20710");
    SetItemCode(rec, 9, "00123");  // cut to its 3 places
    EXPECT_EQ(rec.substr(1858, 11), "A20710     ");
    // Item 9 begins at 1902 and is three wide. The fourth byte is the first of item 10 and must
    // still be zero, so the digits cut off didn't spill over.
    EXPECT_EQ(rec.substr(1902, 4), std::string("001\0", 4));
    EXPECT_EQ(GetItemCode(rec, 2), "A20710     ");

    SetCategoryIndex(rec, 1, 0);
    SetCategoryIndex(rec, 30, 12);
    EXPECT_EQ(rec.substr(2029, 4), "0   ");
    EXPECT_EQ(GetCategoryIndexText(rec, 30), "12  ");
    EXPECT_EQ(GetCategoryIndexText(rec, 2), std::string(4, '\0'));
    EXPECT_THROW(SetCategoryIndex(rec, 3, 12345), std::out_of_range);
    // Every index as its decimal text, left-aligned in four places, or refused when longer.
    for (long index = -1200; index <= 12000; ++index) {
        std::string want = std::to_string(index);
        // The sign takes a place too: -999 to 9999 fit, -1000 and 10000 don't.
        if (want.size() > 4) {
            EXPECT_THROW(SetCategoryIndex(rec, 5, index), std::out_of_range) << index;
            continue;
        }
        want.resize(4, ' ');
        SetCategoryIndex(rec, 5, index);
        ASSERT_EQ(GetCategoryIndexText(rec, 5), want) << index;
    }
    // All thirty at once, as one by one; [0] stays as it was.
    std::array<std::int16_t, 31> all{};
    std::string oneByOne = rec, atOnce = rec;
    for (std::size_t k = 0; k <= 30; ++k) all[k] = static_cast<std::int16_t>(k * 331);
    for (std::size_t k = 1; k <= 30; ++k) SetCategoryIndex(oneByOne, k, all[k]);
    SetCategoryIndexes(atOnce, all);
    EXPECT_EQ(atOnce, oneByOne);
    all[7] = 10000;
    EXPECT_THROW(SetCategoryIndexes(atOnce, all), std::out_of_range);

    SetSpeedText(rec, ActualPaceSpeedText, kMissingSpeedText);
    SetSpeedText(rec, 10, "0000123");
    EXPECT_EQ(rec.substr(1716, 7), "       ");
    EXPECT_EQ(GetSpeedText(rec, 10), "0000123");
    EXPECT_EQ(rec.substr(2601), std::string(2, '\0'));  // the line end is the build's

    EXPECT_THROW(GetModelValue(rec, 113), std::out_of_range);
    EXPECT_THROW(SetSpeedText(rec, 20, ""), std::out_of_range);
    EXPECT_THROW(GetCategoryIndexText(rec, 31), std::out_of_range);
    EXPECT_EQ(GetModelValue("", 3), 0.0f);  // a short record reads as zero
}

TEST(ExpandedRecordFile, NamedByHorseAndSizedInWholeRecords) {
    TempDir dir;
    AppFolder folder(dir.folder());
    auto horse = *PedigreeNumber::From("2019104321");
    ExpandedRecordFile file(folder, horse);
    EXPECT_EQ(file.Path(), dir.path() / "UMAGOTOEXTHISWEEKN" / "2019104321EX.dat");
    EXPECT_EQ(file.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file.Path()));

    file.CreateEmpty();
    EXPECT_EQ(std::filesystem::file_size(file.Path()), 0u);
    Sources src;
    for (int run = 1; run <= 12; ++run) {
        std::string rec = ZeroExpandedRecord();
        src.se[28] = static_cast<char>('0' + run % 10);
        FillExpandedRecord(rec, src.View());
        // The run number serves as a mark by which the record read back later is recognised.
        // Append returns the count after adding, so it equals the run number.
        SetModelValue(rec, 93, static_cast<float>(run));
        EXPECT_EQ(file.Append(rec), static_cast<std::size_t>(run));
    }
    file.Finish();
    EXPECT_EQ(Slurp(file.Path()).size(), 31236u);
    // Takes the number of records to keep, not bytes: 11 * 2603 = 28633. Read counts from 1, so
    // Read(11) is the last one left.
    file.Truncate(11);
    EXPECT_EQ(std::filesystem::file_size(file.Path()), 28633u);
    EXPECT_EQ(file.Count(), 11u);
    std::string last = file.Read(11);
    EXPECT_EQ(GetModelValue(last, 93), 11.0f);
    EXPECT_EQ(last.substr(2601), "\r\n");

    file.CreateEmpty();  // a new week starts the horse's file afresh
    EXPECT_EQ(file.Count(), 0u);
}

TEST(SpeedTexts, ActualAndPredictedFormsTakenLiterally) {
    // The worked example: 1600 m, RunTime 1345 (945 tenths), Last3FTime 345.
    const float closing = 21600.0f / 345.0f;
    const float overall = 1600.0f / 945.0f * 36.0f;
    // The two forms differ for the negative values: -0.5 gives the digits of 99.5 as actual text
    // and those of 9.5 as predicted text. The "0" and the empty text aren't filled up to seven
    // places.
    const struct { float v; const char* actual; const char* predicted; } cases[] = {
        {closing, "6260869", "6260869"},
        {overall, "6095238", "6095238"},
        {-0.5f, "9950000", "9500000"},
        {150.0f, "5000000", "5000000"},
        {-100.0f, "0", ""},  // the decimal text is "0": nothing to cut
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeedText(c.v), c.actual) << c.v;
        EXPECT_EQ(PredictedSpeedText(c.v), c.predicted) << c.v;
    }
    EXPECT_THROW(SpeedText(std::numeric_limits<float>::infinity()), std::overflow_error);
    EXPECT_THROW(PredictedSpeedText(std::nanf("")), std::overflow_error);
    EXPECT_THROW(SpeedText(1e30f), std::overflow_error);

    // Five of the seven digits stand after the point, so 6260869 is 62.60869, divided in double
    // and then narrowed to float.
    EXPECT_EQ(SpeedTextValue("6260869"), static_cast<float>(6260869 / 100000.0));
    // Missing and never-written texts both read as 0, so a caller can't tell them apart by value.
    EXPECT_EQ(SpeedTextValue(kMissingSpeedText), 0.0f);
    EXPECT_EQ(SpeedTextValue(std::string(7, '\0')), 0.0f);
}

}  // namespace
}  // namespace gf
