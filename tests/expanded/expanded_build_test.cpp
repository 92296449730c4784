// The expanded record build: the joins with the last matching master, race and jockey,
// blanks (never carried-over values) where one is missing, the removal of a late last record,
// the dam's foal order, and a second build equal to the first.
#include "common/AppFolder.h"
#include "common/FileIo.h"
#include "common/Host.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "expanded/ExpandedBuild.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/StatisticsFiles.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::BuildRecord;
using test::Slurp;
using test::Spit;
using test::TempDir;

constexpr const char* kH1 = "2020100001";  // 12 runs, the last created before the one before it
constexpr const char* kH2 = "2020100002";  // 1 run
constexpr const char* kH3 = "2020100003";  // master, no runs
constexpr const char* kH4 = "2020100004";  // runs, no master; one run at a venue without race row
constexpr const char* kDam = "1990000001";

std::string Master(const char* horse, const char* birth, const char* sire) {
    return BuildRecord(HorseMasterRecordLayout(), {{"DataCategory", "1"},
                                                   {"PedigreeNumber", horse},
                                                   {"BirthDate", birth},
                                                   {"Pedigree.BreedingNumber[0]", sire},
                                                   {"Pedigree.AncestorName[0]", "SIRE NAME"},
                                                   {"Pedigree.BreedingNumber[1]", kDam},
                                                   {"Pedigree.AncestorName[3]", "GRANDDAM"},
                                                   {"BreederName", "BREEDER"}});
}

std::string Jockey(const char* code, const char* birth) {
    return BuildRecord(JockeyMasterRecordLayout(),
                       {{"JockeyCode", code}, {"BirthDate", birth}, {"SexCategory", "1"}, {"RidingQualification", "2"}});
}

std::string Race(const std::string& raceId, const char* category, const char* distance) {
    return BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", category},
                                                  {"RaceId", raceId},
                                                  {"WeekdayCode", "6"},
                                                  {"Distance", distance},
                                                  {"TrackCode", "17"}});
}

std::string RunRecord(const char* horse, const std::string& raceId, const char* created, const char* jockey) {
    return BuildRecord(HorseRunRecordLayout(), {{"DataCategory", "7"},
                                                {"CreationDate", created},
                                                {"RaceId", raceId},
                                                {"PedigreeNumber", horse},
                                                {"JockeyCode", jockey},
                                                {"BodyWeight", "480"}});
}

// 2024, month-day from the run number, venue 05, race 11.
std::string RaceIdOf(int n, const char* venue = "05") {
    char md[16];
    std::snprintf(md, sizeof md, "%02d%02d", 1 + n % 12, 1 + n % 28);
    return std::string("2024") + md + venue + "0101" + "11";
}

struct Week {
    TempDir dir;
    RecordingHost host;
    std::vector<PedigreeNumber> list;

    Week() {
        // H1 twice: the later master row wins.
        Spit(dir / "UMTHISWEEKNNEW.dat", Master(kH1, "20190101", "1000000001") + Master(kH1, "20200405", "1000000002") +
                                             Master(kH2, "20200506", "1000000003") + Master(kH3, "20200607", "1000000004"));
        Spit(dir / "KSTHISWEEKN.dat", Jockey("01234", "19800101") + Jockey("05555", "19850505"));
        Spit(dir / "OPTION1N/KS20200101NEW.dat", Jockey("01234", "19811111"));
        // Race 1 delivered in category "2" and later "7": the later row gives the race fields.
        std::string races = Race(RaceIdOf(1), "2", "1200") + Race(RaceIdOf(1), "7", "1600");
        for (int n = 2; n <= 12; ++n) races += Race(RaceIdOf(n), "7", "2000");
        Spit(dir / "RATHISWEEKNNEW.dat", races);
        // The dam's first link record is 40; H1 at 42 ("03"), H2 at 61 (beyond the 21 searched).
        std::string links;
        for (int n = 1; n <= 61; ++n) {
            const char* dam = n < 40 ? "1990000099" : kDam;
            std::string foal = n == 42 ? kH1 : n == 61 ? kH2 : "2010" + std::to_string(100000 + n);
            links += BuildRecord(FoalLinkRecordLayout(), {{"BreedingNumber", dam}, {"PedigreeNumber", foal}});
        }
        Spit(dir / "OPTION1N/HNSKOPTION1N.dat", links);

        std::string h1;
        for (int n = 1; n <= 12; ++n)
            h1 += RunRecord(kH1, RaceIdOf(n), n == 11 ? "20240608" : n == 12 ? "20240601" : "20240101", "01234");
        Spit(dir / "UMAGOTOTHISWEEKN/2020100001.dat", h1);
        Spit(dir / "UMAGOTOTHISWEEKN/2020100002.dat", RunRecord(kH2, RaceIdOf(1), "20240101", "09999"));
        Spit(dir / "UMAGOTOTHISWEEKN/2020100004.dat",
             RunRecord(kH4, RaceIdOf(3, "A4"), "20240301", "01234") + RunRecord(kH4, RaceIdOf(2), "20240301", "05555"));
        // H4 follows H1, so a carried-over master or race would show in its records.
        for (const char* h : {kH1, kH4, kH2, kH3}) list.push_back(*PedigreeNumber::From(h));
    }

    std::vector<std::string> Records(const char* horse) const {
        const std::string bytes = Slurp(dir / ("UMAGOTOEXTHISWEEKN/" + std::string(horse) + "EX.dat"));
        EXPECT_EQ(bytes.size() % kExpandedRecordLength, 0u);
        std::vector<std::string> out;
        for (std::size_t at = 0; at + kExpandedRecordLength <= bytes.size(); at += kExpandedRecordLength)
            out.push_back(bytes.substr(at, kExpandedRecordLength));
        return out;
    }
};

std::string F(const std::string& record, std::string_view field) { return std::string(ExpandedField(record, field)); }
std::string Blank(std::size_t n) { return std::string(n, ' '); }

TEST(ExpandedBuild, JoinsRunsWithTheirLastMatchingMasterRaceAndJockey) {
    Week w;
    const BuildResult result = BuildExpandedRecords(w.host, AppFolder(w.dir.folder()), w.list);
    EXPECT_EQ(result.horses, 3u);
    EXPECT_EQ(result.records, 15u);
    EXPECT_EQ(result.removed, 1u);
    EXPECT_EQ(result.failures.count, 0u) << result.failures.First();

    // H1: record 12 (created a week before record 11) is gone; the rest in run order.
    const auto h1 = w.Records(kH1);
    ASSERT_EQ(h1.size(), 11u);
    for (std::size_t r = 0; r < h1.size(); ++r) EXPECT_EQ(F(h1[r], "RaceMonthDay"), RaceIdOf(int(r) + 1).substr(4, 4));
    const std::string& first = h1[0];
    EXPECT_EQ(F(first, "PedigreeNumber"), kH1);
    EXPECT_EQ(F(first, "BirthDate"), "20200405");               // the later master row
    EXPECT_EQ(F(first, "Sire.BreedingNumber"), "1000000002");
    EXPECT_EQ(F(first, "Ancestor7.AncestorName"), "GRANDDAM" + Blank(28));
    EXPECT_EQ(F(first, "DamFoalOrder"), "03");
    EXPECT_EQ(F(first, "Distance"), "1600");                    // category "7" after "2"
    EXPECT_EQ(F(first, "WeekdayCode"), "6");
    EXPECT_EQ(F(first, "JockeyBirthDate"), "19811111");         // the shipped jockey file wins
    EXPECT_EQ(F(first, "RidingQualification"), "2");
    EXPECT_EQ(F(first, "BodyWeight"), "480");
    EXPECT_EQ(F(first, "Dam.BreedingNumber"), Blank(10));       // a space field
    EXPECT_EQ(F(first, "OwnerName"), std::string(64, '\0'));    // a zero-byte field
    EXPECT_EQ(first.substr(kSpeedTextsOffset, kLineEndOffset - kSpeedTextsOffset),
              std::string(kLineEndOffset - kSpeedTextsOffset, '\0'));
    EXPECT_EQ(first.substr(kLineEndOffset), "\r\n");
    EXPECT_EQ(F(h1[1], "Distance"), "2000");
    // The removal went through TEMPORARY, which keeps the 11 records.
    EXPECT_EQ(Slurp(w.dir / "TEMPORARY"), Slurp(w.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat"));

    // H4 has no master row and its first run no race row: blanks, not H1's or the last run's values.
    const auto h4 = w.Records(kH4);
    ASSERT_EQ(h4.size(), 2u);  // equal creation dates keep both
    for (const char* field : {"BirthDate", "Sire.BreedingNumber", "BreederName", "DamFoalOrder"})
        EXPECT_EQ(F(h4[0], field), Blank(F(h4[0], field).size())) << field;
    for (const char* field : {"Distance", "WeekdayCode", "TrackCode", "JockeyBirthDate", "JockeySexCategory"})
        EXPECT_EQ(F(h4[0], field), Blank(F(h4[0], field).size())) << field;
    EXPECT_EQ(F(h4[0], "VenueCode"), "A4");
    EXPECT_EQ(F(h4[1], "Distance"), "2000");
    EXPECT_EQ(F(h4[1], "JockeyBirthDate"), "19850505");  // only in the weekly file
    EXPECT_EQ(F(h4[1], "BirthDate"), Blank(8));

    // H2: one run, its race found, its jockey in neither file; the dam's foal 21 records on.
    const auto h2 = w.Records(kH2);
    ASSERT_EQ(h2.size(), 1u);
    EXPECT_EQ(F(h2[0], "DamFoalOrder"), "00");
    EXPECT_EQ(F(h2[0], "Distance"), "1600");
    EXPECT_EQ(F(h2[0], "JockeyBirthDate"), Blank(8));
    EXPECT_FALSE(std::filesystem::exists(w.dir / "UMAGOTOEXTHISWEEKN/2020100003EX.dat"));

    // Status per master record, progress per horse, one pump at the end.
    EXPECT_EQ(w.host.Texts(kExpandedStatusBox).front(), "1 1000000001 SIRE NAME" + Blank(27));
    EXPECT_EQ(w.host.Texts(kExpandedStatusBox).size(), 4u);
    EXPECT_EQ(w.host.PumpCount(), 1);
}

TEST(ExpandedBuild, ASecondBuildWritesTheSameBytes) {
    Week w;
    const AppFolder folder(w.dir.folder());
    BuildExpandedRecords(w.host, folder, w.list);
    const std::string h1 = Slurp(w.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat");
    const std::string h4 = Slurp(w.dir / "UMAGOTOEXTHISWEEKN/2020100004EX.dat");
    // Leftovers of a longer earlier file go too.
    Spit(w.dir / "UMAGOTOEXTHISWEEKN/2020100004EX.dat", h1);
    BuildExpandedRecords(w.host, folder, w.list);
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat"), h1);
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOEXTHISWEEKN/2020100004EX.dat"), h4);
}

TEST(ExpandedBuild, ACreationDateThatIsNotANumberRemovesNothingAndIsReported) {
    Week w;
    Spit(w.dir / "UMAGOTOTHISWEEKN/2020100002.dat",
         RunRecord(kH2, RaceIdOf(1), "20240608", "01234") + RunRecord(kH2, RaceIdOf(2), "2024O601", "01234"));
    const BuildResult result = BuildExpandedRecords(w.host, AppFolder(w.dir.folder()), w.list);
    EXPECT_EQ(w.Records(kH2).size(), 2u);
    EXPECT_EQ(result.failures.count, 1u);
    EXPECT_TRUE(result.failures.First().starts_with(kH2)) << result.failures.First();
    EXPECT_EQ(w.Records(kH1).size(), 11u);  // the other horses are built all the same
}

// A file of the build that is there but cannot be read (a folder in its place) is a failure
// naming it, not a horse without runs or a store without records; the other horses are built.
TEST(ExpandedBuild, AFileThatCannotBeReadIsAFailureNamingIt) {
    const struct {
        const char* file;
        std::string first;  // what the failure begins with
    } cases[] = {
        {"UMAGOTOTHISWEEKN/2020100004.dat", std::string(kH4) + " "},
        {"OPTION1N/KS20200101NEW.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Week w;
        std::filesystem::remove(w.dir / c.file);
        std::filesystem::create_directories(w.dir / c.file);
        const BuildResult result = BuildExpandedRecords(w.host, AppFolder(w.dir.folder()), w.list);
        ASSERT_EQ(result.failures.count, 1u);
        EXPECT_EQ(result.failures.First(), c.first + CannotRead(w.dir / c.file, EISDIR));
        EXPECT_EQ(w.Records(kH1).size(), 11u);
    }
}

TEST(ExpandedBuild, DamFoalOrderSearchesTwentyOneRecordsFromTheDamsFirst) {
    auto link = [](const char* dam, const char* foal) {
        return BuildRecord(FoalLinkRecordLayout(), {{"BreedingNumber", dam}, {"PedigreeNumber", foal}});
    };
    // Record 1 another dam, 2..4 the dam, 5 another dam, 6..22 the dam again (never reached
    // as a second start), 23 beyond the 21 records from record 2.
    std::string bytes = link("9999999999", "0000000001");
    bytes += link(kDam, "2000000002") + link(kDam, "2000000003") + link(kDam, "2000000004");
    bytes += link("8888888888", "2000000005");
    for (int n = 6; n <= 23; ++n) {
        char foal[11];
        std::snprintf(foal, sizeof foal, "20000000%02d", n);
        bytes += link(kDam, foal);
    }
    bytes += link("          ", "2000000099");
    const StatisticsTable links(bytes, kFoalLinkLength, 10);
    struct Case {
        const char* dam;
        const char* foal;
        const char* order;
    };
    const Case cases[] = {
        {kDam, "2000000002", "01"},  // the dam's first record itself
        {kDam, "2000000004", "03"},
        {kDam, "2000000005", "04"},  // another dam's record inside the 21 still counts
        {kDam, "2000000022", "21"},
        {kDam, "2000000023", "00"},  // the 22nd record from the first
        {kDam, "0000000001", "00"},  // before the first
        {"7777777777", "2000000002", "00"},  // dam absent
        {"          ", "2000000099", "01"},  // blank dam matches a blank key
        {"          ", "2000000100", "00"},  // past the end matches nothing
    };
    for (const Case& c : cases) EXPECT_EQ(GetDamFoalOrder(links, c.dam, c.foal), c.order) << c.dam << " " << c.foal;
}

}  // namespace
}  // namespace gf
