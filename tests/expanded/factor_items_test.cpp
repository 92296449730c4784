/*
 * Tests how MapFactorItemOutcome collects the inputs of items 1 to 30 from a horse's records, the
 * statistics files and the factor tables. Records run from oldest to newest, with the current run
 * last, and an ItemContext ties them to the statistics and tables. The first tests settle shared
 * rules, namely which earlier run counts as the previous one and which statistics record a key
 * finds. The later ones compare codes, then check that the failed flag is set for input that
 * cannot be converted and stays clear for a default that belongs to the rule.
 */
#include "common/AppFolder.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorItems.h"
#include "expanded/FactorItemsFixture.h"
#include "expanded/FactorTable.h"
#include "expanded/StatisticsFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gf {
namespace {

using test::CodedRec;
using test::Fields;
using test::HorseStat;
using test::PersonStat;
using test::Rec;
using test::SireStat;
using test::Spit;
using test::TempDir;

// ---- Shared rules -------------------------------------------------------------------------

TEST(FactorItemRules, PreviousValidRunSkipsOneAbnormalRunOnlyFromRecordThreeOn) {
    auto ab = [](std::string_view category) { return Rec({{"AbnormalityCategory", std::string(category)}}); };
    struct {
        std::vector<std::string> records;
        // A record number counted from 1, where 0 means that there is no earlier run. With three
        // records and an abnormal middle one the rule steps back once, from 2 to 1, and stops
        // there.
        std::size_t want;
    } cases[] = {
        {{ab("0")}, 0},
        {{ab("1"), ab("0")}, 1},                     // record 2: record 1, even when abnormal
        {{ab("0"), ab("0"), ab("0")}, 2},
        {{ab("0"), ab("1"), ab("0")}, 1},
        {{ab("1"), ab("1"), ab("0")}, 1},            // the one before is taken whatever it holds
        {{ab("0"), ab(" "), ab("0")}, 1},            // a blank is not "0"
        {{ab("0"), ab("0"), ab("4"), ab("0")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.size());
        EXPECT_EQ(PreviousValidRunNumber(c.records), c.want);
    }
}

TEST(FactorItemRules, StatisticsAreTheFirstMatchAndBlankOrZeroKeysAreNeverLookedUp) {
    TempDir dir;
    // Key 01002 is filed twice with different values, so reading 4000 and not 36000 proves that
    // the first record in file order is used.
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", PersonStat("00000", {{29, "8000"}}) + PersonStat("     ", {{29, "8000"}}) +
                                               PersonStat("01002", {{29, "4000"}}) +
                                               PersonStat("01002", {{29, "36000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    auto found = stats.Find(StatisticsFile::Jockeys, "01002");
    // This check is fatal because the next line dereferences the result.
    ASSERT_TRUE(found);
    EXPECT_EQ(StatValue(*found, 29, 6), 4000.0);
    EXPECT_FALSE(stats.Find(StatisticsFile::Jockeys, "00000"));
    EXPECT_FALSE(stats.Find(StatisticsFile::Jockeys, "     "));
    EXPECT_FALSE(stats.Find(StatisticsFile::Jockeys, "09999"));
    // A missing file finds nothing and is not created.
    EXPECT_FALSE(stats.Find(StatisticsFile::Trainers, "01001"));
    // The trainer lookup above must leave the folder as it was; an empty file left behind would
    // later pass for statistics that lack the key.
    EXPECT_FALSE(std::filesystem::exists(dir / "OPTION1N/CHOKYOSEISEI.dat"));
}

// ---- The model ----------------------------------------------------------------------------

// Each item's name is the field its code is stored in.
TEST(ModelItems, AreNumberedInOrderAndNamedAsTheirCodeFields) {
    for (std::size_t k = 1; k <= FactorItemCount; ++k) {
        // Items are numbered from 1 while the array starts at 0.
        const ModelItem& item = kModelItems[k - 1];
        EXPECT_EQ(item.number, static_cast<int>(k));
        const FieldDef* field = ExpandedRunRecordLayout().TryFind(item.name);
        // Fatal, since the field is dereferenced just below.
        ASSERT_NE(field, nullptr) << item.name;
        // Comparing offsets ties the name to the number: if two names in kModelItems were
        // exchanged, both would still be found in the layout and only this check would fail.
        EXPECT_EQ(field->offset, ItemCodeField(k).offset) << item.name;
    }
}

TEST(MapFactorItem, GathersEachItemsInputsFromTheHorsesRecords) {
    TempDir dir;
    // Jockey and trainer values share offset 29 but differ, so a mix-up of the two files would
    // show: 12000 / 4000 = 3 gives "13" for item 7, and 20000 / 4000 = 5 gives "15" for item 19.
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", PersonStat("01002", {{29, "12000"}}));
    Spit(dir / "OPTION1N/CHOKYOSEISEI.dat", PersonStat("01001", {{29, "20000"}}));
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", HorseStat("2021101234", {{10, "28000"}}));
    // Offsets 34 and 46 feed item 20. Their ratio of 10000 to 1 has a base-10 logarithm of 4, and
    // ten times that is the expected "40".
    Spit(dir / "OPTION1N/STALLION.dat",
         SireStat("1120001234", {{64, "1000"}, {124, "8000"}, {34, "1"}, {46, "10000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = test::PaceTables();

    // Record 3 is abnormal, so record 4's previous valid run is record 2 (grade "G", odds 12.3,
    // item codes that predict a pace of 55.9 km/h).
    std::vector<std::string> records = {
        Rec({{"RaceMonthDay", "0106"}, {"MainPrize", "00000400"}}),
        CodedRec({{"RaceMonthDay", "0420"}, {"MainPrize", "00000600"}, {"RaceGrade", "G"}, {"VenueCode", "06"}}),
        Rec({{"RaceMonthDay", "0511"}, {"MainPrize", "00000000"}, {"AbnormalityCategory", "1"},
             {"RaceGrade", "A"}, {"WinOdds", "0000"}}),
        Rec({{"RaceMonthDay", "0601"}, {"VenueCode", "06"}}),
    };
    ItemContext context{records, &stats, &tables};
    // Index 0 is a filler so that want[k] belongs to item k. Item 3 starts with the "G" of record
    // 2 and not with the "A" of the abnormal record 3. Item 17 also reads record 2: its pace of 60
    // km/h against the whole part of the predicted 55.9 gives 60 - 55 + 10 = 15.
    const std::string want[] = {"",       "2024", "61317", "G1D", "550", "29", "A0", "13",
                                "7",      "003",  "102",   "60",  "138", "29", "11060", "20",
                                "12",     "15",   "0230",  "15",  "40"};
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(MapFactorItemOutcome(k, context).code, want[k]) << "item " << k;

    // Without statistics or tables the items take their defaults.
    ItemContext bare{records};
    // This context holds nothing but the records, so the expected codes show what each listed item
    // gives when it has no statistics or tables to consult.
    const std::pair<int, std::string> defaults[] = {{7, "11"}, {8, "10"}, {13, "00"}, {16, "10"},
                                                    {17, "10"}, {19, "10"}, {20, "0"}};
    for (const auto& [k, code] : defaults) EXPECT_EQ(MapFactorItemOutcome(k, bare).code, code) << "item " << k;

    EXPECT_THROW(MapFactorItemOutcome(0, context), std::invalid_argument);
    EXPECT_THROW(MapFactorItemOutcome(31, context), std::invalid_argument);
    EXPECT_THROW(MapFactorItemOutcome(1, ItemContext{}), std::invalid_argument);
}

// Items by number read the statistics files named by the record and report their failures.
TEST(MapFactorItem, ItemsTwentyOneToThirtyWithStatisticsFilesAndFailures) {
    TempDir dir;
    // The two values lie in neighbouring distance columns of one sire record. The run over 1600 m
    // takes 48000 and gives "19", and the failure row at 1800 m takes -4000.
    Spit(dir / "OPTION1N/STALLION.dat", SireStat("1120001234", {{202, "-4000"}, {196, "48000"}}));
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", HorseStat("2021101234", {{22, "5"}, {34, "5"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = test::ClosingTables();

    // Item 29 needs the item codes on the previous run, so only the first record is a coded one.
    // The two records also explain item 30, whose "2" is the number of the current record.
    const std::vector<std::string> two = {CodedRec({{"TimeDifference", "-003"}}), Rec()};
    const ItemContext context{two, &stats, &tables};
    const std::pair<int, std::string> codes[] = {{21, "05E"}, {22, "1600"}, {23, "19"}, {24, "071"}, {25, "041"},
                                                 {26, "0004"}, {27, "0308"}, {28, "16"}, {29, "15"}, {30, "2"}};
    for (const auto& [k, want] : codes) {
        const ItemOutcome outcome = MapFactorItemOutcome(k, context);
        EXPECT_EQ(outcome.code, want) << k;
        EXPECT_FALSE(outcome.failed) << k;
    }
    EXPECT_THROW(MapFactorItemOutcome(31, context), std::invalid_argument);
    EXPECT_THROW(MapFactorItemOutcome(21, ItemContext{}), std::invalid_argument);

    // Inputs a rule cannot convert: the default code, marked as failed.
    struct {
        int k;
        std::vector<std::string> records;
        // A failed item still returns a code, so callers that ignore the flag see the fallback as
        // an ordinary value.
        std::string code;
    } failures[] = {
        {21, {Rec({{"TrackCode", "1A"}})}, ""},
        {22, {Rec({{"TrackCode", "54"}, {"Distance", "29x0"}})}, ""},
        {23, {Rec({{"Distance", "1800"}})}, "10"},                                  // negative value
        {24, {Rec({{"TrackCode", "54"}, {"HorseNumber", "  "}})}, ""},
        {29, {CodedRec({{"Last3FTime", "   "}}), Rec()}, "10"},                     // no closing time on P
        {30, {Rec({{"TrackCode", "2X"}})}, "10"},
    };
    for (const auto& f : failures) {
        const ItemOutcome outcome = MapFactorItemOutcome(f.k, ItemContext{f.records, &stats, &tables});
        EXPECT_EQ(outcome.code, f.code) << f.k;
        EXPECT_TRUE(outcome.failed) << f.k;
    }
}

// A mapper that falls back for want of a convertible input says so; a default its rule gives
// (no statistics record, a value of 0, a deviation out of range) is no failure.
TEST(MapFactorItem, OutcomesTellFallbacksFromTheRulesOwnDefaults) {
    TempDir dir;
    // Sire 1120000001 holds negative values where items 13 and 20 read, which they cannot convert.
    // Sire 1120000002 holds a 0 for item 13 and blanks for item 20, which the rules answer with
    // their own defaults. The codes are the same for both sires, and only the flag differs.
    Spit(dir / "OPTION1N/STALLION.dat", SireStat("1120000001", {{64, "-4000"}, {34, "10"}, {46, "-20"}}) +
                                            SireStat("1120000002", {{64, "0"}, {124, "8000"}}));
    Spit(dir / "OPTION1N/CHOKYOSEISEI.dat", PersonStat("01001", {{29, "-4000"}}));
    Spit(dir / "OPTION1N/KYOSOBATHISWEEK.dat", HorseStat("2021101234", {{10, "28000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = test::PaceTables();
    auto heavy = test::PaceTables();
    // Only turf is changed, and only in this second set of tables, so the other cases keep normal
    // predictions. A prediction near 1,000,000 is far above 32767, the largest signed 16-bit
    // value, and makes item 17 fall back.
    heavy[static_cast<std::size_t>(Surface::Turf)].CategoryPaceWeight[1][1] = 1.0e6f;  // beyond 16 bits

    auto one = [](const Fields& fields) { return std::vector<std::string>{Rec(fields)}; };
    // `more` is taken by value so that the sire number can be appended without changing the
    // caller's fields.
    auto sire = [](std::string key, Fields more = {}) {
        more.emplace_back("Sire.BreedingNumber", std::move(key));
        return std::vector<std::string>{Rec(more)};
    };
    // 22 or 21 earlier prizes of 99,999,999: the sum passes 32 bits only with 22.
    const std::vector<std::string> rich22(23, Rec({{"MainPrize", "99999999"}}));
    // The current run's prize is not part of the sum, so 23 and 22 records stand for 22 and 21
    // prizes. The sum of 22 prizes is 2,199,999,978, above the signed 32-bit limit of
    // 2,147,483,647, while 21 prizes make 2,099,999,979 and still fit.
    const std::vector<std::string> rich21(22, Rec({{"MainPrize", "99999999"}}));

    struct {
        int k;
        std::vector<std::string> records;
        // Naming the tables in each case lets normal, overweight and absent tables, the last as a
        // null pointer, run through the same loop.
        const std::array<FactorTable, 3>* tables;
        std::string code;
        // For item 17, a run time of "1300" is 90.0 s and leaves 55.5 s for the first 1000 m, or
        // 64.9 km/h. The deviation of 64 - 55 + 10 = 19 is above 15, so the rule gives "10"
        // without a failure. A blank run time gives the same "10", but as a failure.
        bool failed;
    } cases[] = {
        {5, rich22, &tables, "00", true},
        {5, rich21, &tables, "66", false},
        {5, {Rec({{"MainPrize", "00000000"}}), Rec()}, &tables, "00", false},
        {6, one({{"TrackCode", "1A"}}), &tables, "", true},
        {8, one({{"TrackCode", "1A"}}), &tables, "10", true},
        {10, one({{"BodyWeight", "000"}}), &tables, "100", false},
        {11, one({{"BodyWeight", "000"}}), &tables, "50", false},
        {12, one({{"RaceMonthDay", "0230"}}), &tables, "", true},
        {13, sire("1120000001"), &tables, "00", true},   // negative value
        {13, sire("1120000002"), &tables, "00", false},  // value 0
        {13, sire("1120009999"), &tables, "00", false},  // no such sire
        {14, {Rec({{"RaceMonthDay", "0230"}}), Rec(), Rec(), Rec()}, &tables, "", true},
        {15, {Rec({{"WinOdds", "0000"}}), Rec()}, &tables, "10", false},
        {16, sire("1120000002", {{"TrackCode", "1A"}}), &tables, "10", true},
        {16, sire("1120000002", {{"TurfGoingCode", "5"}}), &tables, "10", false},  // no such going
        {17, {CodedRec({}), Rec()}, &heavy, "10", true},                          // prediction out of range
        {17, {CodedRec({{"TrackCode", "1A"}}), Rec()}, &tables, "10", true},
        {17, {CodedRec({{"RunTime", "    "}}), Rec()}, &tables, "10", true},      // no pace speed
        {17, {CodedRec({{"RunTime", "1300"}}), Rec()}, &tables, "10", false},     // deviation out of 0..15
        {17, {CodedRec({}), Rec()}, nullptr, "10", false},
        {18, one({{"RaceYear", "20x4"}}), &tables, "", true},
        {18, one({{"JockeyBirthDate", "        "}}), &tables, "0200", false},
        {19, one({}), &tables, "10", true},  // negative value
        {19, one({{"TrainerCode", "09999"}}), &tables, "10", false},
        {20, sire("1120000001"), &tables, "0", true},   // negative ratio
        {20, sire("1120000002"), &tables, "0", false},  // denominator 0
    };
    for (const auto& c : cases) {
        const ItemOutcome outcome = MapFactorItemOutcome(c.k, ItemContext{c.records, &stats, c.tables});
        EXPECT_EQ(outcome.code, c.code) << "item " << c.k << " want " << c.code;
        EXPECT_EQ(outcome.failed, c.failed) << "item " << c.k << " want " << c.code;
    }
    // One valid record, so that the exceptions for 31 and -1 can come only from the item number.
    const std::vector<std::string> plain = one({});
    EXPECT_THROW(MapFactorItemOutcome(31, ItemContext{plain}), std::invalid_argument);
    EXPECT_THROW(MapFactorItemOutcome(-1, ItemContext{plain}), std::invalid_argument);
    EXPECT_THROW(MapFactorItemOutcome(11, ItemContext{}), std::invalid_argument);
}

// Items 1 to 21 by number: the cases in which their mappers fall back.
TEST(MapFactorItem, ReportsTheFallbacksOfItemsOneToTwentyOne) {
    TempDir dir;
    // The negative value belongs to the jockey of the shared run, so item 7 fails below on an
    // unchanged record.
    Spit(dir / "OPTION1N/KISHUSEISEI.dat", PersonStat("01002", {{29, "-4000"}}));
    ItemStatistics stats{AppFolder(dir.folder())};
    const auto tables = test::ClosingTables();

    // A plain horse of three runs fails nowhere.
    const std::vector<std::string> plain = {Rec({{"RaceMonthDay", "0401"}}), Rec({{"RaceMonthDay", "0501"}}),
                                            Rec({{"JockeyCode", "09999"}})};
    // The last run names a jockey without a record, which keeps item 7 away from the negative
    // value. Statistics files that do not exist are no failure for the items that would read them.
    for (int k = 1; k <= 30; ++k)
        EXPECT_FALSE(MapFactorItemOutcome(k, ItemContext{plain, &stats, &tables}).failed) << k;

    struct {
        int k;
        // A second, unchanged record makes the bad one the previous run; a row with a single
        // record tests the current run.
        std::vector<std::string> records;
    } failures[] = {
        {2, {Rec({{"WeekdayCode", " "}})}},
        {5, {Rec({{"MainPrize", "        "}}), Rec()}},
        {5, {Rec({{"MainPrize", "-0000050"}}), Rec()}},  // no logarithm of a negative sum
        {7, {Rec()}},  // negative jockey value
        {10, {Rec({{"BodyWeight", "48x"}})}},
        {11, {Rec({{"BodyWeight", "48x"}})}},
        {12, {Rec({{"BirthDate", "        "}})}},
        {14, {Rec({{"RaceMonthDay", "0230"}}), Rec()}},
        {15, {Rec({{"WinOdds", "00 0"}}), Rec()}},
        {17, {Rec({{"Last3FTime", "   "}}), Rec()}},
        {18, {Rec({{"JockeyBirthDate", "19A9"}})}},
        {21, {Rec({{"TrackCode", "1A"}})}},
    };
    // Only the flag is compared here, because a fallback code can equal one that a rule gives in
    // normal use.
    for (const auto& f : failures)
        EXPECT_TRUE(MapFactorItemOutcome(f.k, ItemContext{f.records, &stats, &tables}).failed) << f.k;
    EXPECT_THROW(MapFactorItemOutcome(0, ItemContext{plain, &stats, &tables}), std::invalid_argument);
}

}  // namespace
}  // namespace gf
