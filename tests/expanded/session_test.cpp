// ⑤ builds, calculates and writes each horse's expanded file in one go. Checked against the
// build of every horse followed by the calculation of every horse (the file-by-file jobs) on a
// generated week, with a horse listed twice and a late last run that the build removes.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/ItemText.h"
#include "common/Keys.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedBuild.h"
#include "expanded/ExpandedCalculation.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/ExpandedSession.h"
#include "support/StoredWeek.h"
#include "support/TempDir.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "synthweek/Week.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::Spit;
using test::TempDir;

std::map<std::string, std::string> ExpandedFiles(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "UMAGOTOEXTHISWEEKN"))
        files[e.path().filename().string()] = Slurp(e.path());
    files["TEMPORARY"] = Slurp(dir / "TEMPORARY");
    return files;
}

TEST(ExpandedSession, WritesWhatTheBuildOfEveryHorseThenTheCalculationOfEveryHorseWrite) {
    TempDir one, other;
    for (const TempDir* dir : {&one, &other}) {
        synth::WriteInstallation(dir->path(), {synth::Size::Tiny, synth::Phase::Results, 11},
                                 {synth::WriteFeedAndSettings,
                                  [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); }});
        test::DownloadAndStructure(dir->path());
    }

    // The first listed horse again at the end, and a second horse whose last run was created
    // before the one ahead of it (the build drops it, through TEMPORARY, which holds more).
    const std::string list = Slurp(one / "KETTONUMTHISWEEKN.dat");
    const std::vector<std::string> horses = ReadItems(list);
    ASSERT_GE(horses.size(), 3u);
    const std::string late = horses[1];
    std::string runs = Slurp(one / ("UMAGOTOTHISWEEKN/" + late + ".dat"));
    ASSERT_GE(runs.size(), 2 * 555u);
    runs.replace(runs.size() - 555 + 3, 8, "20000101");
    for (const TempDir* dir : {&one, &other}) {
        Spit(*dir / "KETTONUMTHISWEEKN.dat", list + "\"" + horses[0] + "\"\r\n");
        Spit(*dir / ("UMAGOTOTHISWEEKN/" + late + ".dat"), runs);
        Spit(*dir / "TEMPORARY", std::string(3 * runs.size() / 555 * 2603, 'T'));
    }

    RecordingHost host;
    ExpandedSession session((AppFolder(one.folder())));
    ASSERT_TRUE(session.Load(host));
    const CalculationOutcome out = session.Calculate(host);
    EXPECT_EQ(out.failures.count, 0u) << out.failures.First();
    EXPECT_EQ(out.build.removed, 1u);
    EXPECT_EQ(out.horses, horses.size() + 1);

    // The other folder: the session's statistics copies, then the two file-by-file jobs.
    const AppFolder app(other.folder());
    ExpandedSession copies(app);
    ASSERT_TRUE(copies.Load(host));
    copies.Calculate(host);
    Spit(other / "TEMPORARY", std::string(3 * runs.size() / 555 * 2603, 'T'));
    std::vector<PedigreeNumber> listed;
    for (const std::string& h : horses) listed.push_back(*PedigreeNumber::From(h));
    listed.push_back(listed.front());
    for (const PedigreeNumber& h : listed) ExpandedRecordFile(app, h).CreateEmpty();
    const BuildResult built = BuildExpandedRecords(host, app, listed);
    const CalculationResult calculated = CalculateExpandedRecords(host, app, listed, *copies.SurfaceFactorTables);
    EXPECT_EQ(built.records, out.build.records);
    EXPECT_EQ(built.removed, 1u);
    EXPECT_EQ(calculated.records, out.calculation.records);

    const auto mine = ExpandedFiles(one), theirs = ExpandedFiles(other);
    ASSERT_EQ(mine.size(), theirs.size());
    for (const auto& [name, bytes] : theirs) {
        ASSERT_TRUE(mine.contains(name)) << name;
        EXPECT_TRUE(mine.at(name) == bytes) << name;
    }
    // The removal's records went over the start of TEMPORARY and left the rest of it.
    EXPECT_EQ(mine.at("TEMPORARY").substr(mine.at("TEMPORARY").size() - 4), "TTTT");
}

// Copying the results of the runs still blank gives every byte that working each of them out
// gives, on both phases of a generated week.
TEST(ExpandedSession, CopiedBlankRunsEqualRunsWorkedOut) {
    for (const synth::Phase phase : {synth::Phase::Card, synth::Phase::Results}) {
        TempDir copied, worked;
        for (TempDir* dir : {&copied, &worked}) {
            synth::WriteInstallation(dir->path(), {synth::Size::Tiny, phase, 11},
                                     {synth::WriteFeedAndSettings,
                                      [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); }});
            test::DownloadAndStructure(dir->path());
            RecordingHost host;
            ExpandedSession session((AppFolder(dir->folder())));
            session.CopyBlankRecords = dir == &copied;
            ASSERT_TRUE(session.Load(host));
            const CalculationOutcome out = session.Calculate(host);
            ASSERT_GT(out.calculation.records, 0u);
        }
        const auto a = ExpandedFiles(copied), b = ExpandedFiles(worked);
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [name, bytes] : b) {
            ASSERT_TRUE(a.contains(name)) << name;
            EXPECT_TRUE(a.at(name) == bytes) << name;
        }
    }
}

// The calculation uses the tables the window loaded while the factor files stay as they were,
// and loads them again when one has changed since: a file damaged after the load stops it.
TEST(ExpandedSession, FactorFilesChangedSinceTheLoadAreLoadedAgainBeforeTheCalculation) {
    TempDir dir;
    synth::WriteFactorSet(dir.path(), synth::MakeWeek(synth::Options{synth::Size::Tiny, synth::Phase::Results, 11}));
    for (const StoreFile& f : {kDamList, kHorseList, kHorseMasters, kWeekJockeyMasters, kRaceDetails}) Spit(dir / f.name, "");
    RecordingHost host;
    ExpandedSession session((AppFolder(dir.folder())));
    ASSERT_TRUE(session.Load(host));
    EXPECT_TRUE(session.Calculate(host).started);
    EXPECT_TRUE(host.Messages().empty());

    const std::string counts = "OPTION1N/DirtItemCategoryCount201401N2018.dat";
    Spit(dir / counts, "1,x\r\n");
    EXPECT_FALSE(session.Calculate(host).started);
    EXPECT_EQ(host.LastText(kExpandedStatusBox), "計算中止（予想因子ファイルを読み込めません）");
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find("DirtItemCategoryCount201401N2018.dat"), std::string::npos) << host.Messages()[0];
    EXPECT_FALSE(session.CanCalculate());
}

}  // namespace
}  // namespace gf
