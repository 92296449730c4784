/*
 * Checks how fixed-length records are described, cut, stored and read back. A layout gives each
 * field a name, byte offset, width and repeat count; the tests compare these with literal numbers,
 * then build records from the same layouts through the support builder. A record is parsed into a
 * ParsedRecord, whose fields are read by name or written back by the store function of its kind.
 * All positions count bytes of CP932 text, not characters, so names with two-byte characters and
 * short or overlong input get the most attention. Later tests cover race keys, odds and payout
 * entries, and the builder itself.
 */
#include "common/Cp932.h"
#include "common/JvRecords.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <set>
#include <vector>

namespace gf {
namespace {

using test::BuildRecord;
using test::Sj;

// Bytes that do not survive a CP932 decode and re-encode: an NEC-selected IBM extension
// (row 0xED) and an NEC row-13 symbol that duplicates a JIS one.
const std::string kNecIbm = "\xED\x40";
const std::string kNecUnion = "\x87\x9B";

// Counts how many fields claim each byte of a record. Every count must end at exactly 1: a 0 is a
// gap between fields and a 2 is an overlap, and either would go unnoticed if only the total length
// were compared.
TEST(JvLayouts, TileTheirRecordsWithThePublishedLengthsAndStringCounts) {
    const struct {
        const RecordLayout& layout;
        std::string_view kind;
        std::size_t length;
        std::size_t strings;  // strings a record is cut into, dates as their parts
    } cases[] = {
        {RaceDetailRecordLayout(), "RA", 1272, 113},   {HorseRunRecordLayout(), "SE", 555, 76},
        {PayoutRecordLayout(), "HR", 719, 202},        {HorseMasterRecordLayout(), "UM", 1609, 236},
        {JockeyMasterDeliveredLayout(), "KS", 4173, 630}, {JockeyMasterRecordLayout(), "KS", 4161, 630},
        {OddsO1Layout(), "O1", 962, 329},              {OddsO2Layout(), "O2", 2042, 479},
        {OddsO4Layout(), "O4", 4031, 938},             {OddsO5Layout(), "O5", 12293, 2468},
        {OddsO6Layout(), "O6", 83285, 14708},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.Name());
        EXPECT_EQ(c.layout.Length(), c.length);
        EXPECT_EQ(RecordSpecOf(c.layout), c.kind);
        // One counter for each byte, indexed by the zero-based offsets that FieldDef uses.
        std::vector<int> cover(c.layout.Length(), 0);
        std::set<std::string_view> names;
        std::size_t strings = 0;
        for (const FieldDef& f : c.layout.Fields()) {
            // insert() reports false for a name already in the set. Fields are looked up by name,
            // so a repeated name would leave one of the two out of reach.
            EXPECT_TRUE(names.insert(f.name).second) << "twice: " << f.name;
            // A field repeated 3 times and made of 3 parts adds 9 strings, while for the byte
            // count below only its width matters.
            strings += f.repeat * f.parts;
            for (std::size_t i = 0; i < f.repeat; ++i)
                for (std::size_t b = 0; b < f.width; ++b) ++cover[f.OffsetOf(i) + b];
        }
        // ASSERT rather than EXPECT stops at the first wrong byte. One misplaced field would
        // otherwise report a failure for each byte after it, up to 83285 of them for O6.
        for (std::size_t b = 0; b < cover.size(); ++b) ASSERT_EQ(cover[b], 1) << "byte " << b;
        EXPECT_EQ(strings, c.strings);
        // The line end fills the last two bytes, so in the 1272-byte RA record it starts at offset
        // 1270.
        EXPECT_EQ(c.layout.Find("LineEnd").offset, c.length - 2);
    }
    // Compares addresses, so the lookup has to return the shared layout object and not an equal
    // copy. KS has two layouts of the same kind, and the one returned must be the delivered one of
    // 4173 bytes, not the stored one of 4161.
    EXPECT_EQ(DeliveredLayoutOf("KS"), &JockeyMasterDeliveredLayout());
    EXPECT_EQ(DeliveredLayoutOf("O6"), &OddsO6Layout());
    // A kind without a layout gives a null pointer, although its published length is known, as the
    // O3 check below shows.
    EXPECT_EQ(DeliveredLayoutOf("O3"), nullptr);
    // The published lengths cover every delivered layout and the kinds the system skips.
    for (std::string_view kind : {"RA", "SE", "HR", "UM", "KS", "O1", "O2", "O4", "O5", "O6"})
        EXPECT_EQ(PublishedRecordLength(kind), DeliveredLayoutOf(kind)->Length()) << kind;
    // Lengths given as literals, since O3 has no layout to compare with.
    EXPECT_EQ(PublishedRecordLength("O3"), 2654u);
    EXPECT_EQ(PublishedRecordLength("H6"), 102890u);
    EXPECT_EQ(PublishedRecordLength("WC"), 105u);
    // Unknown kinds and text too short to be a kind give an empty optional, not a length of 0.
    EXPECT_EQ(PublishedRecordLength("ZZ"), std::nullopt);
    EXPECT_EQ(PublishedRecordLength("R"), std::nullopt);
}

// Spot checks with literal offsets, counted from 0. The tiling test would still pass if two
// neighbouring fields of equal width were swapped; this one would not. For a field inside a
// repeated block the index steps by the size of the block, not by the field's width: the 4-byte
// YearResults.SetYear lies at 2063 for index 1 and at 3111 for index 2, 1048 bytes apart.
TEST(JvLayouts, PlaceFieldsAtThePublishedOffsets) {
    const struct {
        const RecordLayout& layout;
        std::string_view field;
        std::size_t index;
        std::size_t offset;
        std::size_t width;
    } cases[] = {
        {RaceDetailRecordLayout(), "RaceAgeConditions", 4, 634, 3},
        {RaceDetailRecordLayout(), "CornerPassings.PassingOrder", 3, 1199, 70},
        {HorseRunRecordLayout(), "PedigreeNumber", 0, 30, 10},
        {HorseRunRecordLayout(), "Opponents.HorseName", 2, 495, 36},
        {PayoutRecordLayout(), "TrifectaPayouts.Popularity", 5, 713, 4},
        {PayoutRecordLayout(), "WidePayouts.Combination", 6, 389, 4},
        {HorseMasterRecordLayout(), "Pedigree.BreedingNumber", 1, 250, 10},
        {HorseMasterRecordLayout(), "DistancePlacings", 5, 1574, 18},
        {JockeyMasterDeliveredLayout(), "YearResults.FlatPlacings", 0, 1059, 36},
        {JockeyMasterDeliveredLayout(), "YearResults.DistancePlacings", 2, 3955, 216},
        {JockeyMasterRecordLayout(), "YearResults.FlatMainPrizeTotal", 0, 1019, 9},
        {JockeyMasterRecordLayout(), "YearResults.FlatPlacings", 0, 1055, 36},
        {JockeyMasterRecordLayout(), "YearResults.SetYear", 1, 2063, 4},
        {JockeyMasterRecordLayout(), "YearResults.SetYear", 2, 3111, 4},
        {JockeyMasterRecordLayout(), "RecentGradedWins.HorseName", 2, 979, 36},
        {OddsO1Layout(), "WinOddsTable.Odds", 27, 261, 4},
        {OddsO1Layout(), "BracketQuinellaOddsTable.Odds", 35, 920, 5},
        {OddsO2Layout(), "OddsEntries.Combination", 152, 2016, 4},
        {OddsO2Layout(), "VoteTotal", 0, 2029, 11},
        {OddsO4Layout(), "VoteTotal", 0, 4018, 11},
        {OddsO5Layout(), "VoteTotal", 0, 12280, 11},
        {OddsO6Layout(), "OddsEntries.Combination", 4895, 83255, 6},
        {OddsO6Layout(), "OddsEntries.Popularity", 4895, 83268, 4},
    };
    for (const auto& c : cases) {
        // Find gives the definition of the whole repeated field; OffsetOf then turns the
        // zero-based index into the position of one occurrence.
        const FieldDef& f = c.layout.Find(c.field);
        EXPECT_EQ(f.OffsetOf(c.index), c.offset) << c.layout.Name() << "." << c.field << "[" << c.index << "]";
        EXPECT_EQ(f.width, c.width) << c.layout.Name() << "." << c.field;
    }
}

TEST(CutField, CutsBytesFromAOneBasedCursorAndNeverFails) {
    // Eight bytes in all: 2 for the kind, 4 for the two-byte characters and 2 digits.
    const std::string rec = "SE" + Sj("髙橋") + "12";
    std::size_t cursor = 1;
    EXPECT_EQ(CutField(rec, cursor, 2), "SE");
    EXPECT_EQ(CutField(rec, cursor, 4), Sj("髙橋"));  // 4 bytes, 2 characters
    // The cursor counts from 1, so after 2 + 4 bytes it stands at 7, on the first digit.
    EXPECT_EQ(cursor, 7u);
    EXPECT_EQ(CutField(rec, cursor, 5), "12");  // what remains
    EXPECT_EQ(CutField(rec, cursor, 3), "");   // past the end
    // The cursor moves by the width asked for, not by the bytes found: 7 + 5 + 3 = 15, although
    // the text ends at byte 8. The positions of later fields therefore do not depend on how much
    // of the record is there.
    EXPECT_EQ(cursor, 15u);
}

// One record of each stored kind with full-width names (non-round-tripping bytes included)
// and distinct values in every key field.
std::vector<std::pair<const RecordLayout*, std::string>> StoredKindFixtures() {
    // Sixteen digits whose pairs after the date (05, 03, 08, 11) all differ, so a key that picks
    // the wrong pair shows up.
    const std::string raceId = "2024051805030811";
    // The order matters: the round-trip test pairs these entries by index with its parse and store
    // functions, and other tests take entry 1 as the SE record.
    return {
        {&RaceDetailRecordLayout(),
         BuildRecord(RaceDetailRecordLayout(),
                     {{"DataCategory", "2"}, {"CreationDate", "20240515"}, {"RaceId", raceId},
                      {"RaceName", Sj("優駿牝馬") + kNecIbm + kNecUnion}, {"RaceShortName3", Sj("オクス")},
                      {"RaceAgeConditions[4]", "999"}, {"Distance", "2400"},
                      {"CornerPassings.PassingOrder[3]", "(*1,2)-3"}, {"RecordUpdateCategory", "0"}})},
        {&HorseRunRecordLayout(),
         BuildRecord(HorseRunRecordLayout(),
                     {{"RaceId", raceId}, {"BracketNumber", "7"}, {"HorseNumber", "13"},
                      {"PedigreeNumber", "2021105432"}, {"HorseName", Sj("ダイワ") + kNecIbm},
                      {"OwnerName", Sj("﨑山髙志") + kNecUnion}, {"JockeyShortName", Sj("髙田")},
                      {"Opponents.HorseName[2]", Sj("ラスト")}, {"RunningStyleCode", "3"}})},
        {&PayoutRecordLayout(),
         BuildRecord(PayoutRecordLayout(),
                     {{"RaceId", raceId}, {"StarterCount", "18"}, {"RefundedHorseFlags[27]", "1"},
                      {"WinPayouts.Payout[0]", "000000450"}, {"TrifectaPayouts.Combination[5]", "130207"},
                      {"TrifectaPayouts.Popularity[5]", "4896"}})},
        {&HorseMasterRecordLayout(),
         BuildRecord(HorseMasterRecordLayout(),
                     {{"PedigreeNumber", "2021105432"}, {"BirthDate", "20210322"},
                      {"HorseName", Sj("ダイワ") + kNecIbm}, {"HorseNameKana", "\xC0\xDE\xB2\xDC"},
                      {"Pedigree.BreedingNumber[0]", "1120001234"}, {"Pedigree.BreedingNumber[1]", "1220005678"},
                      {"Pedigree.AncestorName[3]", Sj("髙嶺")}, {"BreederName", Sj("﨑田牧場") + kNecUnion},
                      {"RegisteredRaceCount", "012"}})},
    };
}

// Stored bytes must equal the delivered ones for the four kinds whose stored layout is the
// delivered one. The names hold bytes that a conversion to UTF-8 and back would alter, so a store
// that went through decoded text would fail here.
TEST(StoredRecords, ParseAndStoreGiveBackTheDeliveredBytes) {
    ASSERT_NE(Utf8ToCp932(Cp932ToUtf8(kNecIbm + kNecUnion)), kNecIbm + kNecUnion)
        << "the fixture must hold bytes that a decode and re-encode changes";
    using Store = void (*)(const ParsedRecord&, std::string&);
    using Parse = void (*)(std::string_view, ParsedRecord&);
    // Same order as StoredKindFixtures, since both are indexed by k.
    const std::pair<Parse, Store> ops[] = {{ParseRaceDetail, StoreRaceDetail},
                                           {ParseHorseRun, StoreHorseRun},
                                           {ParsePayout, StorePayout},
                                           {ParseHorseMaster, StoreHorseMaster}};
    const auto fixtures = StoredKindFixtures();
    ParsedRecord parsed;  // one object for every kind, as a download uses it
    // Reused as well, so each store has to replace the old contents and not append to them.
    std::string stored;
    for (std::size_t k = 0; k < fixtures.size(); ++k) {
        const auto& [layout, record] = fixtures[k];
        SCOPED_TRACE(layout->Name());
        // Stops before parsing if the builder made a record of the wrong size, as the comparison
        // below would then say nothing about the store.
        ASSERT_EQ(record.size(), layout->Length());
        ops[k].first(record, parsed);
        ops[k].second(parsed, stored);
        EXPECT_EQ(stored, record);
        EXPECT_EQ(parsed.Get("LineEnd"), "\r\n");
    }
}

// Uses StoreFields, which works from any pair of layouts, as the reference for the store functions
// written for one kind. KS is the pair in which the two layouts differ.
TEST(StoredRecords, EachKindStoresWhatStoreFieldsMakes) {
    // Random bytes in every position, in whole and in short records: the stores copy field by
    // field exactly as the general copy between the two layouts does.
    using Store = void (*)(const ParsedRecord&, std::string&);
    using Parse = void (*)(std::string_view, ParsedRecord&);
    const struct {
        Parse parse;
        Store store;
        const RecordLayout& delivered;
        const RecordLayout& stored;
    } kinds[] = {{ParseRaceDetail, StoreRaceDetail, RaceDetailRecordLayout(), RaceDetailRecordLayout()},
                 {ParseHorseRun, StoreHorseRun, HorseRunRecordLayout(), HorseRunRecordLayout()},
                 {ParsePayout, StorePayout, PayoutRecordLayout(), PayoutRecordLayout()},
                 {ParseHorseMaster, StoreHorseMaster, HorseMasterRecordLayout(), HorseMasterRecordLayout()},
                 {ParseJockeyMaster, StoreJockeyMaster, JockeyMasterDeliveredLayout(), JockeyMasterRecordLayout()}};
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The state
    // carries on from one record to the next, which gives each a different content.
    std::uint32_t x = 12345;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.delivered.Name());
        // Half a record usually ends inside a field or a repeated block. For KS, 4173 / 2 = 2086
        // bytes end 19 bytes into the second year block, which starts at 1015 + 1052 = 2067.
        for (const std::size_t length : {kind.delivered.Length(), kind.delivered.Length() / 2}) {
            std::string record(length, ' ');
            // A linear congruential generator; the unsigned multiplication wraps at 32 bits by
            // definition. The shift takes bits 16 to 23, because the lowest bits of such a
            // generator repeat after a few steps.
            for (char& c : record) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
            ParsedRecord parsed;
            kind.parse(record, parsed);
            std::string fast, general;
            kind.store(parsed, fast);
            StoreFields(kind.delivered, parsed.Bytes(), kind.stored, general);
            // A plain truth check keeps thousands of random bytes out of the failure message,
            // which EXPECT_EQ would print.
            EXPECT_TRUE(fast == general) << length;
        }
    }
}

TEST(StoredRecords, FullWidthNamesDoNotShiftTheFieldsAfterThem) {
    // Nine full-width characters padded with full-width blanks: 36 bytes, 18 characters.
    const std::string name = Sj("ダイワメジャー髙﨑") + Sj("　　　　　　　　　");
    ASSERT_EQ(name.size(), 36u);
    const std::string rec = BuildRecord(HorseRunRecordLayout(), {{"HorseName", name}, {"HorseSymbolCode", "26"},
                                                                  {"OwnerName", Sj("㈱") + kNecUnion},
                                                                  {"Silks", Sj("黄，黒縦縞")}});
    ParsedRecord p;
    ParseHorseRun(rec, p);
    EXPECT_EQ(p("HorseName"), name);
    // The field is 36 bytes but 18 characters long. Cutting 36 characters instead of bytes would
    // run 18 characters into the fields that follow.
    EXPECT_EQ(Cp932CharCount(p("HorseName")), 18u);
    EXPECT_EQ(p("HorseSymbolCode"), "26");
    // The same code read at its raw offset: the name takes bytes 40 to 75, so the next field
    // starts at 76. This holds the builder to the right position too, not just the parser.
    EXPECT_EQ(rec.substr(76, 2), "26");
    // Fields come back at full width with the blanks the builder filled in, so shorter values are
    // trimmed before they are compared.
    EXPECT_EQ(TrimRight(p("OwnerName")), Sj("㈱") + kNecUnion);
    EXPECT_EQ(TrimRight(p("Silks")), Sj("黄，黒縦縞"));
}

// Storing yields 555 bytes whatever the input length: missing bytes become blanks and bytes beyond
// the layout are dropped.
TEST(StoredRecords, ShortEmptyAndLongRecordsStoreAtTheirKindsLength) {
    const std::string full = StoredKindFixtures()[1].second;  // SE, 555 bytes
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {full.substr(0, 300), full.substr(0, 300) + std::string(255, ' ')},  // LineEnd blank too
        {"", std::string(555, ' ')},
        {full + "EXTRA", full},
        {full.substr(0, 553), full.substr(0, 553) + "  "},  // a line read back without CR LF
    };
    // Shared by all cases, so the empty input follows a filled one and must not bring its bytes
    // back.
    ParsedRecord p;
    std::string stored;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.size());
        ParseHorseRun(c.input, p);
        StoreHorseRun(p, stored);
        EXPECT_EQ(stored, c.expected);
    }
    // The substring is a temporary that is gone when p is read on the next line, so ParsedRecord
    // has to keep its own copy of the bytes.
    ParseHorseRun(full.substr(0, 300), p);
    EXPECT_EQ(p("JockeyShortName"), "");  // 306-313 lies beyond the record
    // Offsets 306 to 309 are now present. The field reads as just those 4 bytes, neither dropped
    // nor padded to its width of 8; padding is added only when the record is stored.
    ParseHorseRun(full.substr(0, 310), p);
    EXPECT_EQ(p("JockeyShortName"), Sj("髙田").substr(0, 4));  // partly there
    EXPECT_EQ(p("BodyWeight"), "");
    EXPECT_EQ(p("Opponents.HorseName", 2), "");
}

TEST(StoredRecords, AReusedParsedRecordKeepsNothingOfTheRecordBefore) {
    ParsedRecord p;
    // Reading a field before any record was parsed throws, as there is no layout to look the name
    // up in.
    EXPECT_THROW(p.Get("RecordSpec"), std::logic_error);
    ParseHorseRun(StoredKindFixtures()[1].second, p);
    // Three bytes hold the kind and the data category and nothing more. HorseName, filled by the
    // record before, must now read as empty.
    ParseHorseRun("SE7", p);
    EXPECT_EQ(p("DataCategory"), "7");
    EXPECT_EQ(p("HorseName"), "");
    std::string stored;
    StoreHorseRun(p, stored);
    EXPECT_EQ(stored, "SE7" + std::string(552, ' '));
    // A ParsedRecord remembers which layout cut it, and a store of another kind refuses it instead
    // of copying bytes from the wrong offsets.
    EXPECT_THROW(StoreRaceDetail(p, stored), std::logic_error);  // cut by another kind
}

// The stored KS record is 12 bytes shorter than the delivered one: each of 3 year blocks has 4
// totals, and each total loses its last digit. Every field after the first total therefore moves,
// by a distance that grows with each block.
TEST(JockeyMaster, StoreKeepsNineOfTenDigitsOfEveryPrizeTotalAndMovesTheYearBlocks) {
    const RecordLayout& in = JockeyMasterDeliveredLayout();
    test::RecordBuilder b(in);
    b.Set({{"JockeyCode", "01126"}, {"BirthDate", "19790129"}, {"JockeyName", Sj("髙田潤") + kNecIbm},
           {"SexCategory", "1"}, {"RidingQualification", "2"}, {"InvitedRegion", Sj("栗東")},
           {"RecentGradedWins.HorseName[2]", Sj("﨑")}, {"FirstRides.RaceId[1]", "2002030106010205"}});
    const std::string_view fields[] = {"YearResults.FlatMainPrizeTotal", "YearResults.HurdleMainPrizeTotal",
                                       "YearResults.FlatAddedPrizeTotal", "YearResults.HurdleAddedPrizeTotal"};
    std::string value[3][4];
    for (int y = 0; y < 3; ++y) {
        b.Set("YearResults.SetYear", y, std::to_string(2024 - y));
        for (int t = 0; t < 4; ++t) {
            // The twelve values run from 1123456789 to 2481481468, so each fills its 10-byte field
            // and they differ within the nine digits that are kept. A total copied from the wrong
            // year or field is noticed.
            value[y][t] = std::to_string(1000000000LL + 123456789LL * (y * 4 + t + 1));  // 10 distinct digits
            b.Set(fields[t], y, value[y][t]);
        }
        // The year index near the end tells the three blocks apart; the text is exactly the 36
        // bytes of the field.
        b.Set("YearResults.FlatPlacings", y, "000001000002000003000004000005****" + std::to_string(y) + "9");
        // The closing E marks the last byte of the field, so a copy that is one byte short or
        // shifted by one fails.
        b.Set("YearResults.DistancePlacings", y, std::string(215, '0' + y) + "E");
    }
    const std::string delivered = b.str();
    ASSERT_EQ(delivered.size(), 4173u);

    ParsedRecord p;
    ParseJockeyMaster(delivered, p);
    EXPECT_EQ(p("YearResults.FlatMainPrizeTotal", 2), value[2][0]);  // cut at delivered widths
    std::string stored;
    StoreJockeyMaster(p, stored);
    ASSERT_EQ(stored.size(), 4161u);
    // Everything before the first year block is the same in both layouts.
    EXPECT_EQ(stored.substr(0, 1015), delivered.substr(0, 1015));
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        // A delivered block is 4 + 4 * 10 + 1008 = 1052 bytes and a stored one 4 + 4 * 9 + 1008 =
        // 1048. For y = 2 the blocks start at 3119 and 3111.
        const std::size_t from = 1015 + 1052 * y, to = 1015 + 1048 * y;
        EXPECT_EQ(stored.substr(to, 4), std::to_string(2024 - y));
        // The leading nine digits are kept and the last is cut: 1123456789 is stored as 112345678.
        for (int t = 0; t < 4; ++t) EXPECT_EQ(stored.substr(to + 4 + 9 * t, 9), value[y][t].substr(0, 9));
        // The placings start after the year and the four totals, at 4 + 36 = 40 when stored and 4
        // + 40 = 44 when delivered.
        EXPECT_EQ(stored.substr(to + 40, 1008), delivered.substr(from + 44, 1008));  // placings whole
    }
    EXPECT_EQ(stored.substr(1055, 36), "000001000002000003000004000005****09");
    // The last field of the last block: 832 + 216 = 1048, the full block size, so the line end
    // follows directly at 4159.
    EXPECT_EQ(stored.substr(3111 + 832, 216), std::string(215, '2') + "E");
    EXPECT_EQ(stored.substr(4159), "\r\n");
    // Stored bytes have to be read with the stored layout; the delivered one would put the third
    // block 8 bytes too far on.
    const RecordView view(JockeyMasterRecordLayout(), stored);
    EXPECT_EQ(view("YearResults.HurdleAddedPrizeTotal", 2), value[2][3].substr(0, 9));
    EXPECT_EQ(TrimRight(view("InvitedRegion")), Sj("栗東"));

    // A short delivered record: the cut block and everything after it blank, at full length.
    ParseJockeyMaster(delivered.substr(0, 1024), p);  // 5 digits of the first total
    // The total starts at 1019, so 1024 bytes hold its digits 11234. They are kept and filled with
    // blanks to nine bytes.
    StoreJockeyMaster(p, stored);
    EXPECT_EQ(stored.size(), 4161u);
    EXPECT_EQ(stored.substr(1019, 9), value[0][0].substr(0, 5) + "    ");
    EXPECT_EQ(stored.find_first_not_of(' ', 1028), std::string::npos);
}

TEST(RaceKeys, AreTheSameFromEveryRaceLevelKind) {
    const std::string raceId = "2024051805030811";
    const std::string records[] = {
        BuildRecord(RaceDetailRecordLayout(), {{"RaceId", raceId}}),
        BuildRecord(HorseRunRecordLayout(), {{"RaceId", raceId}, {"PedigreeNumber", "2021105432"}}),
        BuildRecord(PayoutRecordLayout(), {{"RaceId", raceId}}),
        test::BuildOddsRecord(OddsO6Layout(), {{"RaceId", raceId}}, {}),
        test::BuildOddsRecord(OddsO1Layout(), {{"RaceId", raceId}}, {}, "WinOddsTable"),
    };
    for (const auto& r : records) {
        // The key joins the first ten digits of the id with its last two, leaving out 0308; the
        // meeting id is the first fourteen digits.
        EXPECT_EQ(RaceKeyText(r), "202405180511");
        EXPECT_EQ(RaceIdText(r), raceId);
        EXPECT_EQ(MeetingIdText(r), "20240518050308");
        // Must hold before the result is dereferenced in the checks below.
        ASSERT_TRUE(RaceKeyOf(r));
        EXPECT_EQ(RaceKeyOf(r)->str(), "202405180511");
        EXPECT_EQ(RaceIdOf(r)->str(), raceId);
        EXPECT_EQ(MeetingIdOf(r)->str(), "20240518050308");
    }
    // Keys that could not name a file are refused.
    const std::string bad[] = {"", "SE", BuildRecord(HorseRunRecordLayout(), {{"RaceId", "2024../..030811"}}),
                               BuildRecord(HorseRunRecordLayout(), {{"RaceId", "20240518  030811"}})};
    // The first two are too short to hold an id. The others have full record length but carry dots
    // and a slash, or blanks, where digits belong.
    for (const auto& r : bad) {
        EXPECT_FALSE(RaceKeyOf(r));
        EXPECT_FALSE(RaceIdOf(r));
    }
}

// The entry counts are the combinations of 18 horses: 18 * 17 / 2 = 153 pairs, 18 * 17 = 306
// ordered pairs, 816 unordered triples and 18 * 17 * 16 = 4896 ordered ones. Order shows in the
// keys as well: horses 7 and 13 are 0713 in O2 but may be 1307 in O4.
TEST(OddsRecords, EveryKindYieldsAllItsEntriesEachWithItsOwnCombination) {
    using ParseFn = void (*)(std::string_view, ParsedRecord&);
    const struct {
        const RecordLayout& layout;
        ParseFn parse;
        std::size_t entries;
        std::string first, last, picked, odds, popularity;
    } cases[] = {
        {OddsO2Layout(), ParseQuinellaOdds, 153, "0102", "1718", "0713", "001234", "012"},
        {OddsO4Layout(), ParseExactaOdds, 306, "0102", "1817", "1307", "012345", "123"},
        {OddsO5Layout(), ParseTrioOdds, 816, "010203", "161718", "020713", "100000", "816"},
        {OddsO6Layout(), ParseTrifectaOdds, 4896, "010203", "181716", "130207", "9999999", "4896"},
    };
    ParsedRecord p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.Name());
        const std::string rec = test::BuildOddsRecord(
            c.layout, {{"RaceId", "2024051805030811"}, {"AnnouncementTime", "05181530"}, {"VoteTotal", "00012345678"}},
            {{c.picked, {c.odds, c.popularity}}, {c.last, {"------", "---"}}});
        ASSERT_EQ(rec.size(), c.layout.Length());
        c.parse(rec, p);
        const auto entries = OddsEntriesOf(p);
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries[0].Combination, c.first);
        EXPECT_EQ(entries[c.entries - 1].Combination, c.last);
        // Trimmed because the odds of O6 are 7 bytes wide, so six dashes leave one blank there.
        EXPECT_EQ(TrimRight(entries[c.entries - 1].Odds), "------");
        std::size_t seen = 0, picked = 0;
        // Finds the entry by its own combination, not by a computed index, and then requires
        // exactly one match.
        for (const OddsEntry& e : entries) {
            ++seen;
            if (e.Combination == c.picked) {
                ++picked;
                EXPECT_EQ(e.Odds, c.odds);
                EXPECT_EQ(e.Popularity, c.popularity);
            }
        }
        EXPECT_EQ(seen, c.entries);
        EXPECT_EQ(picked, 1u);
        EXPECT_EQ(p("VoteTotal"), "00012345678");
        EXPECT_EQ(p("LineEnd"), "\r\n");

        // A line read back without CR LF loses only LineEnd; a broken line its tail.
        c.parse(std::string_view(rec).substr(0, rec.size() - 2), p);
        EXPECT_EQ(p("LineEnd"), "");
        EXPECT_EQ(p("VoteTotal"), "00012345678");
        // Entries start at byte 40, so 60 bytes hold just the first one or two.
        c.parse(std::string_view(rec).substr(0, 60), p);
        const auto cut = OddsEntriesOf(p);
        // The number of entries comes from the layout, not from the bytes present. Callers must
        // expect entries with an empty combination after a broken line.
        EXPECT_EQ(cut.size(), c.entries);
        EXPECT_EQ(cut[c.entries - 1].Combination, "");
        EXPECT_EQ(p("VoteTotal"), "");
    }
}

TEST(OddsRecords, WinTableEntriesAreKeyedByTheirOwnHorseNumber) {
    // Horses out of position order, as nothing guarantees the order of entries.
    test::RecordBuilder b(OddsO1Layout());
    b.Set({{"WinOddsTable.HorseNumber[0]", "05"}, {"WinOddsTable.Odds[0]", "0123"}, {"WinOddsTable.Popularity[0]", "03"},
           {"WinOddsTable.HorseNumber[27]", "01"}, {"WinOddsTable.Odds[27]", "9999"},
           {"BracketQuinellaOddsTable.Combination[35]", "88"}, {"BracketQuinellaOddsTable.Odds[35]", "01234"},
           {"PlaceOddsTable.MaxOdds[1]", "0456"}, {"BracketQuinellaVoteTotal", "00000000042"}});
    ParsedRecord p;
    ParseWinPlaceOdds(b.str(), p);
    const auto win = OddsEntriesOf(p, "WinOddsTable");
    ASSERT_EQ(win.size(), 28u);
    // Entry 0 belongs to horse 05: for this table the combination is the horse number written in
    // the entry, not its position plus one.
    EXPECT_EQ(win[0].Combination, "05");
    EXPECT_EQ(win[0].Odds, "0123");
    EXPECT_EQ(win[0].Popularity, "03");
    EXPECT_EQ(win[27].Combination, "01");
    const auto bq = OddsEntriesOf(p, "BracketQuinellaOddsTable");
    // Pairs of 8 brackets, a bracket with itself included: 28 + 8 = 36, ending with 88.
    ASSERT_EQ(bq.size(), 36u);
    EXPECT_EQ(bq[35].Odds, "01234");
    EXPECT_EQ(p("PlaceOddsTable.MaxOdds", 1), "0456");
    EXPECT_EQ(p("BracketQuinellaVoteTotal"), "00000000042");
    EXPECT_THROW(OddsEntriesOf(p), std::out_of_range);  // O1 has no OddsEntries block
}

TEST(Payouts, EntriesOfEachTicketTypeReadAsViews) {
    const std::string rec = BuildRecord(
        PayoutRecordLayout(), {{"WinPayouts.Combination[0]", "07"}, {"WinPayouts.Payout[0]", "000000450"},
                               {"WinPayouts.Popularity[0]", "02"}, {"WidePayouts.Combination[6]", "0713"},
                               {"TrifectaPayouts.Combination[5]", "130207"}, {"TrifectaPayouts.Payout[5]", "001234560"},
                               {"TrifectaPayouts.Popularity[5]", "4896"}});
    // Works on the raw record text, with no parse beforehand. The count is fixed for each block,
    // so unused entries are returned too.
    const auto win = PayoutEntriesOf(rec, "WinPayouts");
    ASSERT_EQ(win.size(), 3u);
    EXPECT_EQ(win[0].Combination, "07");
    EXPECT_EQ(win[0].Payout, "000000450");
    EXPECT_EQ(win[0].Popularity, "02");
    EXPECT_EQ(PayoutEntriesOf(rec, "WidePayouts")[6].Combination, "0713");
    const auto tri = PayoutEntriesOf(rec, "TrifectaPayouts");
    ASSERT_EQ(tri.size(), 6u);
    EXPECT_EQ(tri[5].Combination, "130207");
    EXPECT_EQ(tri[5].Payout, "001234560");
    EXPECT_EQ(tri[5].Popularity, "4896");
}

TEST(RecordBuilder, RefusesWhatWouldMakeAFixtureDifferFromItsIntent) {
    // The horse number is 2 bytes wide; a value that does not fit is refused, not cut.
    EXPECT_THROW(BuildRecord(HorseRunRecordLayout(), {{"HorseNumber", "123"}}), std::invalid_argument);
    EXPECT_THROW(BuildRecord(HorseRunRecordLayout(), {{"NoSuchField", "1"}}), std::out_of_range);
    EXPECT_THROW(BuildRecord(HorseRunRecordLayout(), {{"Opponents.HorseName[3]", "x"}}), std::out_of_range);
    // O2 lists each pair once with the lower number first, so 0201 names no entry and the odds
    // would otherwise be lost silently.
    EXPECT_THROW(test::BuildOddsRecord(OddsO2Layout(), {}, {{"0201", {"000010", "001"}}}), std::invalid_argument);
    const std::string rec = BuildRecord(PayoutRecordLayout(), {{"RecordSpec", "XX"}});
    // The kind can be overridden, and the data category, which was not set, stays blank.
    EXPECT_EQ(rec.substr(0, 3), "XX ");
    EXPECT_EQ(BuildRecord(PayoutRecordLayout(), {}).substr(0, 2), "HR");
    // The line end is filled in without being asked for, at 719 - 2 = 717.
    EXPECT_EQ(rec.substr(717), "\r\n");
}

}  // namespace
}  // namespace gf
