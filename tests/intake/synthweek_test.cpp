// The synthetic week: read back through the file-backed JV-Link byte for byte, the same
// seed gives the same bytes, and the records hang together (keys, orders, payouts).
#include "common/JvRecords.h"
#include "intake/FileJvLink.h"
#include "support/TempDir.h"
#include "synthweek/Feed.h"
#include "synthweek/Odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace gf {
namespace {

using namespace synth;
namespace fs = std::filesystem;

// Cuts a feed file into records at CRLF and leaves the CRLF on each one, since Parse compares the
// whole length, terminator included, with the published one.
std::vector<std::string> Records(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find("\r\n", pos);
        // With no final CRLF, end is set so that end + 2 is the size of bytes: the rest becomes
        // one last record and the loop stops.
        if (end == std::string::npos) end = bytes.size() - 2;
        out.push_back(bytes.substr(pos, end + 2 - pos));
        pos = end + 2;
    }
    return out;
}

// The first two characters of the record choose the layout. The lookup gives null for a kind
// without one and the result is used unchecked, so pass only records that Parse has sorted into
// its lists. Trailing padding is cut, so a blank field reads as "".
std::string Field(const std::string& record, std::string_view field, std::size_t index = 0) {
    return std::string(TrimRight(DeliveredLayoutOf(std::string_view(record).substr(0, 2))->Get(record, field, index)));
}

// Leading zeros are fine ("07" gives 7), but a blank field makes std::stoi throw, which fails the
// test.
int Num(const std::string& record, std::string_view field, std::size_t index = 0) {
    return std::stoi(Field(record, field, index));
}

// The first digit counts minutes and the rest tenths of a second: "1345" is 1 * 600 + 345 = 945.
// This puts run times on one scale, where the raw text could not be subtracted or compared with a
// three-digit time.
int Tenths(const std::string& runTime) { return (runTime[0] - '0') * 600 + std::stoi(runTime.substr(1)); }

TEST(SynthWeek, TinyWeekReadThroughFileJvLinkGivesBackTheSameBytes) {
    test::TempDir dir;
    Week week = WriteInstallation(dir.path(), {Size::Tiny, Phase::Results, 11});
    auto feed = MakeFeed(week);
    // The expected bytes follow the order of the ids first and the order of the feed within each
    // id, because that is the order in which the link must hand the files out.
    std::string expected;
    for (const char* id : {"TOKU/", "RACE/"})
        for (const auto& f : feed)
            if (f.path.rfind(id, 0) == 0) expected += f.bytes;

    FileJvLink link({dir / "JVFEED", dir / "JVSAVE", false});
    ASSERT_EQ(link.Init("x"), 0);
    int readCount = 0, downloadCount = 0;
    std::string stamp, buffer(JvLink::kBufferSize, '\0'), file, got;
    ASSERT_EQ(link.Open("TOKURACETCVNRCVN", "00000000000000", 2, readCount, downloadCount, stamp), 0);
    EXPECT_EQ(readCount, static_cast<int>(feed.size()));
    // Nothing has been saved yet, so every file to read is also one to download.
    EXPECT_EQ(downloadCount, readCount);
    int code, files = 0, size = JvLink::kBufferSize;
    // A positive code means a record is in buffer, -1 marks the end of one file, and 0 the end of
    // everything. The whole buffer is appended, so the comparison below also needs Read to size it
    // to the record.
    while ((code = link.Read(buffer, size, file)) != 0) {
        ASSERT_TRUE(code > 0 || code == -1) << code << " in " << file;
        if (code > 0) got += buffer;
        else ++files;
    }
    link.Close();
    EXPECT_EQ(files, readCount);
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not both feeds in
    // full.
    EXPECT_TRUE(got == expected) << got.size() << " bytes read, " << expected.size() << " generated";

    // The installation: settings for the stand-in and the same bytes on disk.
    std::string ini = test::Slurp(dir / "settings.ini");
    for (const char* key : {"FeedFolder=JVFEED", "SaveFolder=JVSAVE", "AllLocal=", "SoftwareId=", "OddsSoftwareId=",
                            "HitRateBlogUrl=https://example.invalid/", "FactorWeightSiteUrl=https://example.invalid/"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;
}

// A second week over the first would leave feed files of both, and the program would predict
// from a mixture: only a new or empty folder takes an installation.
TEST(SynthWeek, OutFolderMustBeNewOrEmpty) {
    test::TempDir dir;
    // An empty answer means the folder may be used; otherwise the text gives the reason against
    // it.
    EXPECT_EQ(OutFolderInUse(dir / "new"), "");
    fs::create_directories(dir / "empty");
    EXPECT_EQ(OutFolderInUse(dir / "empty"), "");
    WriteInstallation(dir / "week", {Size::Tiny, Phase::Card, 1});
    EXPECT_NE(OutFolderInUse(dir / "week").find("is not empty"), std::string::npos);
    test::Spit(dir / "file", "x");
    EXPECT_NE(OutFolderInUse(dir / "file").find("not a folder"), std::string::npos);
}

TEST(SynthWeek, SameSeedSameBytesOtherSeedOtherWeek) {
    for (Size size : {Size::Tiny, Size::Week}) {
        auto a = MakeFeed(MakeWeek({size, Phase::Results, 5}));
        auto b = MakeFeed(MakeWeek({size, Phase::Results, 5}));
        auto c = MakeFeed(MakeWeek({size, Phase::Results, 6}));
        // Must stop the test on a mismatch, as the loop indexes b by the size of a.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].path, b[i].path);
            EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
        }
        // The feeds are joined before comparing, because a single file may well be equal under two
        // seeds; only the whole must differ.
        std::string all_a, all_c;
        for (auto& f : a) all_a += f.bytes;
        for (auto& f : c) all_c += f.bytes;
        EXPECT_NE(all_a, all_c);
    }
}

// Records of a week by kind, from the feed in delivery order.
struct Parsed {
    // Each entry is a full record with its CRLF. A kind that has a layout but is none of the first
    // four lands in ks.
    std::vector<std::string> ra, se, hr, um, ks;
    std::map<std::string, int> unused;  // records of kinds the system skips, by kind
};
// Sorts the records by kind and, on the way, checks each length, also for the kinds that are then
// only counted.
Parsed Parse(const std::vector<FeedFile>& feed) {
    Parsed p;
    for (const auto& f : feed)
        for (auto& r : Records(f.bytes)) {
            std::string kind = r.substr(0, 2);
            EXPECT_EQ(PublishedRecordLength(kind), r.size()) << f.path << " " << kind;
            const RecordLayout* layout = DeliveredLayoutOf(kind);
            if (!layout) {
                ++p.unused[kind];
                continue;
            }
            (kind == "RA" ? p.ra : kind == "SE" ? p.se : kind == "HR" ? p.hr : kind == "UM" ? p.um : p.ks).push_back(r);
        }
    return p;
}

TEST(SynthWeek, WeekRecordsHangTogether) {
    const Week week = MakeWeek({Size::Week, Phase::Results, 3});
    const Parsed p = Parse(MakeFeed(week));
    // Like a real feed, the weekly feed and the odds feed carry kinds the system skips.
    EXPECT_EQ(p.unused.at("H1"), static_cast<int>(week.races.size()));
    const Parsed odds = Parse(synth::MakeOddsFeed(week));
    EXPECT_EQ(odds.unused.at("O3"), 2 * static_cast<int>(week.races.size()));  // stored and real-time
    // Eight digits, year first, so comparing it as text with RaceYear + RaceMonthDay orders by
    // date. Records from this date on belong to the week, earlier ones to the horses' past.
    const std::string first = week.days.front().Text();
    const int year = std::stoi(first.substr(0, 4));
    ASSERT_GE(year, 2024);
    ASSERT_LE(year, 2028);

    // Races: this week's 2 days x 3 venues x 12 as results ("7"), no card ("2") left as in a
    // finished week's feed; real venue codes; every SE has its RA; every runner its horse
    // master, every jockey its master.
    std::set<std::string> raceIds, umNumbers, ksCodes;
    std::map<std::string, int> thisWeek;
    for (const auto& r : p.ra) {
        raceIds.insert(std::string(RaceIdText(r)));
        int venue = Num(r, "VenueCode");
        EXPECT_TRUE(venue >= 1 && venue <= 10);
        int distance = Num(r, "Distance");
        int track = Num(r, "TrackCode");
        EXPECT_TRUE((track >= 10 && track <= 29 && distance >= 1000 && distance <= 3600) ||
                    (track >= 51 && track <= 59 && distance >= 2750 && distance <= 4250))
            << track << " " << distance;
        if (Field(r, "RaceYear") + Field(r, "RaceMonthDay") >= first) thisWeek[Field(r, "DataCategory")]++;
    }
    // Indexing gives 0 for a category that never occurred, where at() would throw.
    EXPECT_EQ(thisWeek["2"], 0);
    EXPECT_EQ(thisWeek["7"], 72);
    EXPECT_GT(thisWeek["1"], 0);
    // Both sets must be complete before the runner loop below looks horses and jockeys up in them.
    for (const auto& r : p.um) umNumbers.insert(Field(r, "PedigreeNumber"));
    for (const auto& r : p.ks) ksCodes.insert(Field(r, "JockeyCode"));
    int runners = 0;
    std::map<std::string, int> pastRuns;
    for (const auto& r : p.se) {
        EXPECT_TRUE(raceIds.count(std::string(RaceIdText(r)))) << RaceIdText(r);
        EXPECT_TRUE(umNumbers.count(Field(r, "PedigreeNumber")));
        if (Field(r, "DataCategory") != "1") {
            EXPECT_TRUE(ksCodes.count(Field(r, "JockeyCode"))) << Field(r, "JockeyCode");
        }
        std::string date = Field(r, "RaceYear") + Field(r, "RaceMonthDay");
        if (date >= first && Field(r, "DataCategory") == "7") ++runners;
        if (date < first) {
            ++pastRuns[Field(r, "PedigreeNumber")];
            // Dates are compared as plain numbers: for a first day of 20240629 the limit is
            // 20220628, two years and one day earlier.
            EXPECT_GE(std::stoi(date), std::stoi(first) - 20001);  // within the two years before
        }
    }
    EXPECT_GE(runners, 850);
    EXPECT_LE(runners, 1200);
    int few = 0, many = 0, most = 0;
    for (auto& [horse, n] : pastRuns) {
        few += n <= 2;
        many += n >= 4;
        most = std::max(most, n);
    }
    EXPECT_GT(few, 0);
    EXPECT_GT(many, runners / 3);
    EXPECT_LE(most, 20);
    // A horse without an earlier run never gets an entry in pastRuns, so fewer entries than
    // runners means some have no history.
    EXPECT_LT(static_cast<int>(pastRuns.size()), runners);  // first starters
    std::set<std::string> dams;
    for (const auto& r : p.um) dams.insert(Field(r, "Pedigree.BreedingNumber", 1));
    EXPECT_LT(dams.size(), p.um.size());  // some dams shared

    // Every race run ("7"): final orders follow the times, dead heats share time and order.
    std::map<std::string, std::vector<const std::string*>> byRace;
    // The creation date in the key keeps deliveries of one race made on different dates apart. The
    // pointers lead into p.se, which is const and outlives the map.
    for (const auto& r : p.se)
        if (Field(r, "DataCategory") == "7") byRace[std::string(RaceIdText(r)) + Field(r, "CreationDate")].push_back(&r);
    int deadHeats = 0, scratched = 0;
    for (auto& [id, runs] : byRace) {
        std::vector<const std::string*> ran;
        for (auto* r : runs) {
            // Scratched horses have no finishing order and must stay out of the sorted list, or
            // they would come before the winner.
            if (Field(*r, "AbnormalityCategory") == "1") {
                ++scratched;
                EXPECT_EQ(Field(*r, "FinalOrder"), "00");
            } else {
                ran.push_back(r);
            }
        }
        // Sorted by arrival order, not final order, so that the checks on FinalOrder below are a
        // real test and not true by sorting.
        std::sort(ran.begin(), ran.end(), [](auto* a, auto* b) { return Num(*a, "ArrivalOrder") < Num(*b, "ArrivalOrder"); });
        for (std::size_t k = 1; k < ran.size(); ++k) {
            int t0 = Tenths(Field(*ran[k - 1], "RunTime")), t1 = Tenths(Field(*ran[k], "RunTime"));
            EXPECT_LE(t0, t1) << id;
            // Both values are in tenths of a second: the closing section must take less time than
            // the whole race, as 345 against 945.
            EXPECT_LT(Num(*ran[k], "Last3FTime"), t1) << id;
            bool tie = Field(*ran[k], "DeadHeatCategory") == "1" && Field(*ran[k - 1], "DeadHeatCategory") == "1";
            // Past races deliver only this week's horses, so orders may skip.
            if (tie) {
                EXPECT_EQ(Num(*ran[k], "FinalOrder"), Num(*ran[k - 1], "FinalOrder")) << id;
            } else {
                EXPECT_GT(Num(*ran[k], "FinalOrder"), Num(*ran[k - 1], "FinalOrder")) << id;
            }
            if (tie) {
                EXPECT_EQ(t0, t1);
                ++deadHeats;
            }
        }
    }
    // Proves that the week really holds both cases; otherwise the checks above could pass without
    // meeting them.
    EXPECT_GT(deadHeats, 0);
    EXPECT_GT(scratched, 0);

    // Payouts: one per race of the week, consistent with the finishing order.
    EXPECT_EQ(p.hr.size(), 72u);
    for (const auto& h : p.hr) {
        // Runners by final order for this race. The map key is cut to its 16-character race id to
        // drop the creation date, and order 0 leaves out scratched horses.
        std::map<int, std::vector<std::string>> byOrder;
        for (auto& [id, runs] : byRace)
            if (id.substr(0, 16) == RaceIdText(h))
                for (auto* r : runs)
                    if (Num(*r, "FinalOrder") > 0) byOrder[Num(*r, "FinalOrder")].push_back(Field(*r, "HorseNumber"));
        // Exactly one winner and one second are needed because element 0 of each is read next; in
        // a generated week only third place or lower may be shared.
        ASSERT_EQ(byOrder[1].size(), 1u);
        ASSERT_EQ(byOrder[2].size(), 1u);
        const std::string a = byOrder[1][0], b = byOrder[2][0];
        EXPECT_EQ(Field(h, "WinPayouts.Combination"), a);
        EXPECT_EQ(Field(h, "ExactaPayouts.Combination"), a + b);
        // Quinella numbers go in ascending order, exacta numbers in finishing order: winner "07"
        // and second "03" give "0307" here and "0703" above. Text order equals number order
        // because the numbers have equal width.
        EXPECT_EQ(Field(h, "QuinellaPayouts.Combination"), std::min(a, b) + std::max(a, b));
        // A shared third place gives one trio and one trifecta per third.
        const auto& thirds = byOrder[3];
        std::set<std::string> trifectas, trios, paid, paidTrios;
        // With winner 07, second 03 and thirds 05 and 11, the trifectas are 070305 and 070311, and
        // the sorted trios 030507 and 030711.
        for (const auto& c : thirds) {
            trifectas.insert(a + b + c);
            std::vector<std::string> trio = {a, b, c};
            std::sort(trio.begin(), trio.end());
            trios.insert(trio[0] + trio[1] + trio[2]);
        }
        // Collected into sets, so the order of the payout entries does not matter.
        for (std::size_t k = 0; k < thirds.size(); ++k) {
            paid.insert(Field(h, "TrifectaPayouts.Combination", k));
            paidTrios.insert(Field(h, "TrioPayouts.Combination", k));
        }
        EXPECT_EQ(paid, trifectas);
        EXPECT_EQ(paidTrios, trios);
        // The entry after the last used one must be blank, so no combination is paid beyond those
        // expected.
        EXPECT_EQ(Field(h, "TrifectaPayouts.Combination", thirds.size()), "");
        EXPECT_GE(Num(h, "WinPayouts.Payout"), 100);
        EXPECT_GE(Num(h, "TrifectaPayouts.Payout"), Num(h, "TrioPayouts.Payout"));
    }
}

TEST(SynthWeek, CardPhaseHasNoResultsOfThisWeek) {
    const Week week = MakeWeek({Size::Tiny, Phase::Card, 9});
    const Parsed p = Parse(MakeFeed(week));
    EXPECT_TRUE(p.hr.empty());
    ASSERT_FALSE(week.races.empty());
    EXPECT_LE(week.races.size(), 3u);
    const std::string first = week.days.front().Text();
    for (const auto& r : p.ra)
        if (Field(r, "RaceYear") + Field(r, "RaceMonthDay") >= first) {
            EXPECT_NE(Field(r, "DataCategory"), "7");
        }
    for (const auto& r : p.se)
        if (Field(r, "RaceYear") + Field(r, "RaceMonthDay") >= first) {
            // Races not yet run carry zeros in the time fields, not blanks.
            EXPECT_EQ(Field(r, "RunTime"), "0000");
            EXPECT_EQ(Field(r, "Last3FTime"), "000");
        }
    // The horses' histories are there all the same.
    EXPECT_GT(p.ra.size(), week.races.size());
}

TEST(SynthWeek, SeasonWeekHasSixDaysAtAllTenVenues) {
    const Week week = MakeWeek({Size::Season, Phase::Results, 1});
    ASSERT_EQ(week.days.size(), 6u);
    // The day numbers rise by one, so the six days follow each other without a gap.
    for (std::size_t d = 1; d < week.days.size(); ++d) EXPECT_EQ(week.days[d].days, week.days[d - 1].days + 1);
    EXPECT_EQ(week.venues.size(), 10u);
    std::set<std::string> ids;
    for (const Race& r : week.races) {
        ids.insert(r.RaceId());
        EXPECT_TRUE(r.run);
        EXPECT_GE(r.runners.size(), 10u);
    }
    // 6 days x 10 venues x 12 races. The set and the list having the same size shows that no race
    // id occurs twice.
    EXPECT_EQ(ids.size(), 720u);
    EXPECT_EQ(week.races.size(), 720u);
}

}  // namespace
}  // namespace gf
