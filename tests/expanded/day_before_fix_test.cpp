// ④, the fix to the day before: the last run of each listed horse, the weather and going of
// the week's races in the results and card branches, idempotence, and a missing input that
// changes no file.
#include "common/AppFolder.h"
#include "common/FileIo.h"
#include "common/Host.h"
#include "common/JvRecords.h"
#include "expanded/DayBeforeFix.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

namespace gf {
namespace {

using test::BuildRecord;
using test::Slurp;
using test::Spit;
using test::TempDir;

// The defaults describe a run changed on race day: jockey 05555, 560 carried, a body weight of 500
// and a time difference. `more` is applied after them, so a field named in both takes the caller's
// value.
std::string Run(const char* horse, test::FieldValues more = {}) {
    test::RecordBuilder b(HorseRunRecordLayout());
    b.Set({{"DataCategory", "7"}, {"RaceId", "2024060105030111"}, {"PedigreeNumber", horse}, {"JockeyCode", "05555"},
           {"JockeyShortName", "NEWJOCK"}, {"WeightCarried", "560"}, {"BodyWeight", "500"}, {"TimeDifference", "+012"},
           {"ApprenticeCategory", "1"}});
    b.Set(more);
    return b.str();
}

// Weather 3, turf 4 and dirt 2 all differ from the "1" that Fine sets, so a race that was changed
// can't have the same bytes as one left alone.
std::string Race(const char* raceId, const char* category) {
    return BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", category},
                                                  {"RaceId", raceId},
                                                  {"WeatherCode", "3"},
                                                  {"TurfGoingCode", "4"},
                                                  {"DirtGoingCode", "2"}});
}

std::string Payout(const char* raceId) { return BuildRecord(PayoutRecordLayout(), {{"RaceId", raceId}}); }

constexpr const char* kRace1 = "2024060105030101";
constexpr const char* kRace2 = "2024060105030102";
constexpr const char* kRace3 = "2024060205030201";

// Takes the record by value, so the caller's bytes stay as written and can still serve as the
// expectation for an unchanged race.
std::string Fine(std::string race) {
    for (const char* f : {"WeatherCode", "TurfGoingCode", "DirtGoingCode"}) RaceDetailRecordLayout().Set(race, f, "1");
    return race;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
    // Keyed by full path, so comparing two snapshots of one folder shows an added or removed file
    // as well as changed bytes.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) files[e.path().string()] = Slurp(e.path());
    return files;
}

// Writes the inputs in its constructor and keeps the bytes of the run and race records, from which
// the tests build their expected files. RunDayBeforeFix rewrites files in place, so each test
// starts from a new Week.
struct Week {
    TempDir dir;
    RecordingHost host;
    std::string first, secondBefore, second, thirdBefore, third;
    std::string race1, race2, race3;

    explicit Week(bool results) {
        // Five lines for three horses with runs: "../../etc" is no registration number and would
        // lead out of the folder as part of a file name, and 2020100004 gets no run file. The
        // first is expected to be counted as skipped, the second to be passed over.
        Spit(dir / "KETTONUMTHISWEEKN.dat",
             "\"2020100001\"\r\n\"../../etc\"\r\n\"2020100002\"\r\n\"2020100003\"\r\n\"2020100004\"\r\n");
        first = Run("2020100001");
        Spit(dir / "UMAGOTOTHISWEEKN/2020100001.dat", first);
        // Two earlier runs with different weights, so taking the first one (486) instead of the
        // one just before the last (478) shows.
        secondBefore = Run("2020100002", {{"BodyWeight", "486"}}) + Run("2020100002", {{"BodyWeight", "478"}});
        second = Run("2020100002", {{"JockeyCodeBeforeChange", "01234"},
                                    {"JockeyShortNameBeforeChange", "OLDJOCK"},
                                    {"WeightCarriedBeforeChange", "540"}});
        Spit(dir / "UMAGOTOTHISWEEKN/2020100002.dat", secondBefore + second);
        // Before-change fields "00000" and blank: no change; the previous body weight is blank.
        thirdBefore = Run("2020100003", {{"BodyWeight", ""}});
        // The name OLDJOCK is filled although the code is "00000". The expected record keeps
        // NEWJOCK, so the name may be taken back only together with a real code.
        third = Run("2020100003", {{"JockeyCodeBeforeChange", "00000"}, {"JockeyShortNameBeforeChange", "OLDJOCK"}});
        Spit(dir / "UMAGOTOTHISWEEKN/2020100003.dat", thirdBefore + third);

        race1 = Race(kRace1, "1");
        race2 = Race(kRace2, "2");
        race3 = Race(kRace3, results ? "7" : "2");
        Spit(dir / "RATHISWEEKNNEW.dat", race1 + race2 + race3);
        // Race 2 delivered twice, race 1 without payouts.
        Spit(dir / "HRTHISWEEKN.dat", Payout(kRace2) + Payout(kRace3) + Payout(kRace2));
    }
};

TEST(DayBeforeFix, LastRunsTakeBackRaceDayChangesAndResultsWeekRacesBecomeFineAndGood) {
    Week w(true);
    const DayBeforeOutcome out = RunDayBeforeFix(w.host, AppFolder(w.dir.folder()));
    ASSERT_TRUE(out.done) << out.failure;
    EXPECT_EQ(out.entries.horsesFixed, 3u);
    EXPECT_EQ(out.entries.skippedHorses.count, 1u);
    EXPECT_TRUE(out.weather.resultsWeek);
    EXPECT_EQ(w.host.LastText(kDayBeforeStatusBox), "前日固定終了（血統登録番号が不正なため 1 頭を除外: ../../etc）");
    EXPECT_TRUE(w.host.Messages().empty());

    const RecordLayout& se = HorseRunRecordLayout();
    // Builds the expected record from a copy of the written one, so bytes outside the listed
    // fields must come through unchanged.
    auto expect = [&](std::string run, test::FieldValues fields) {
        for (const auto& [f, v] : fields) se.Set(run, f, v);
        return run;
    };
    // With no earlier run to take a weight from, 500 becomes the fixed 440.
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2020100001.dat"),
              expect(w.first, {{"BodyWeight", "440"}, {"TimeDifference", "0000"}}));
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2020100002.dat"),
              w.secondBefore + expect(w.second, {{"BodyWeight", "478"}, {"TimeDifference", "0000"},
                                                  {"JockeyCode", "01234"}, {"JockeyShortName", "OLDJOCK"},
                                                  {"WeightCarried", "540"}}));
    // The blank weight of the run before is copied too: 500 becomes blank, not the 440 of a horse
    // without an earlier run.
    EXPECT_EQ(Slurp(w.dir / "UMAGOTOTHISWEEKN/2020100003.dat"),
              w.thirdBefore + expect(w.third, {{"BodyWeight", ""}, {"TimeDifference", "0000"}}));
    EXPECT_FALSE(std::filesystem::exists(w.dir / "UMAGOTOTHISWEEKN/2020100004.dat"));

    // Race 1 has no payout record, so its codes stay.
    EXPECT_EQ(Slurp(w.dir / "RATHISWEEKNNEW.dat"), w.race1 + Fine(w.race2) + Fine(w.race3));
    // One line for each payout record in file order, the repeated race included. The line drops
    // the four digits after the venue: 2024060105030102 gives 202406010502.
    EXPECT_EQ(Slurp(w.dir / "RACETHISWEEKN.dat"), "\"202406010502\"\r\n\"202406020501\"\r\n\"202406010502\"\r\n");
    EXPECT_EQ(w.host.events.back().kind, "text");
    // Progress after each race record.
    std::vector<std::string> bar;
    for (const auto& e : w.host.events)
        if (e.kind == "progress" && e.target == kDayBeforeBar) bar.push_back(e.value);
    EXPECT_EQ(bar.size(), 4u);

    // Pressing ④ again changes nothing.
    const auto once = Snapshot(w.dir);
    // The second run works on its own output: horse 2 takes 478 again, because the run before its
    // last was left untouched.
    RunDayBeforeFix(w.host, AppFolder(w.dir.folder()));
    EXPECT_EQ(Snapshot(w.dir), once);
}

TEST(DayBeforeFix, CardWeekSetsOnlyCategoryOneRaces) {
    Week w(false);
    std::filesystem::remove(w.dir / "HRTHISWEEKN.dat");  // not needed for a card week
    const DayBeforeOutcome out = RunDayBeforeFix(w.host, AppFolder(w.dir.folder()));
    ASSERT_TRUE(out.done) << out.failure;
    EXPECT_FALSE(out.weather.resultsWeek);
    // Only race 1 has category "1"; races 2 and 3 have "2" and keep their codes, so here the
    // choice goes by category and not by payouts.
    EXPECT_EQ(out.weather.racesFixed, 1u);
    EXPECT_EQ(Slurp(w.dir / "RATHISWEEKNNEW.dat"), Fine(w.race1) + w.race2 + w.race3);
    EXPECT_FALSE(std::filesystem::exists(w.dir / "RACETHISWEEKN.dat"));
}

TEST(DayBeforeFix, AMissingInputChangesNoFile) {
    for (const char* missing : {"KETTONUMTHISWEEKN.dat", "RATHISWEEKNNEW.dat", "HRTHISWEEKN.dat"}) {
        SCOPED_TRACE(missing);
        Week w(true);
        std::filesystem::remove(w.dir / missing);
        // Taken after the removal, so the missing file isn't itself a difference.
        const auto before = Snapshot(w.dir);
        const DayBeforeOutcome out = RunDayBeforeFix(w.host, AppFolder(w.dir.folder()));
        EXPECT_FALSE(out.done);
        EXPECT_EQ(Snapshot(w.dir), before);
        ASSERT_EQ(w.host.Messages().size(), 1u);
        EXPECT_NE(w.host.Messages()[0].find(missing), std::string::npos);
        EXPECT_TRUE(w.host.LastText(kDayBeforeStatusBox).starts_with("前日固定中止"));
    }
}

// A horse's run file that is there but cannot be read (a folder in its place) stops ④ naming it
// with the system's reason; it is not taken for a horse without runs.
TEST(DayBeforeFix, ARunFileThatCannotBeReadStopsItNamed) {
    Week w(true);
    // 2020100004 is the listed horse for which Week writes no file, so a folder can be created at
    // that path.
    const auto runs = w.dir / "UMAGOTOTHISWEEKN/2020100004.dat";
    std::filesystem::create_directories(runs);
    const DayBeforeOutcome out = RunDayBeforeFix(w.host, AppFolder(w.dir.folder()));
    EXPECT_FALSE(out.done);
    ASSERT_EQ(w.host.Messages().size(), 1u);
    EXPECT_NE(w.host.Messages()[0].find(CannotRead(runs, EISDIR)), std::string::npos) << w.host.Messages()[0];
    EXPECT_TRUE(w.host.LastText(kDayBeforeStatusBox).starts_with("前日固定中止"));
}

}  // namespace
}  // namespace gf
