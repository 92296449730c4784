// A season of meeting days written by the real writers (several generated weeks through ① to ⑥ in
// the results phase) read back by the past-performance and big-payout work: the item counts of
// the day files agree end to end.
#include "AppSettings.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "expanded/ExpandedSession.h"
#include "history/BigPayoutList.h"
#include "history/MeetingScan.h"
#include "history/PastMeetingDay.h"
#include "history/SpeedIndexRebuild.h"
#include "intake/FileJvLink.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "intake/WeeklyDownload.h"
#include "run/PredictionRun.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "writers/RaceWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;

// One generated week through ① to ⑥; its TEKICHU files are copied into `season`.
void RunWeekInto(std::uint64_t seed, const fs::path& season) {
    test::TempDir dir;
    synth::WriteInstallation(dir.path(), {synth::Size::Tiny, synth::Phase::Results, seed},
                             {synth::WriteFeedAndSettings,
                              [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                              [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
    const AppFolder app(dir.folder());
    RecordingHost host;
    RunStartUp(app, host);
    const Settings settings = ReadSettingsFile(dir.folder() + "settings.ini", dir.folder());
    FileJvLink jv(JvLinkConfigOf(settings));
    std::int32_t downloadCount = 0;
    std::int16_t dialogResult = 0;
    WeeklyDownload(jv, host, app, settings, WeeklyDownloadMembers{downloadCount, dialogResult, [] {}});
    RunStructureProcessing(host, app);
    ExpandedSession session(app);
    ASSERT_TRUE(session.Load(host));
    session.FixDayBefore(host);
    session.Calculate(host);
    RunState state(app);
    RunPrediction(state, host, AllRaceWriters());
    fs::create_directories(season / "TEKICHU");
    fs::copy(dir / "TEKICHU", season / "TEKICHU", fs::copy_options::recursive | fs::copy_options::skip_existing);
    if (!fs::exists(season / "JRACODE")) fs::copy(dir / "JRACODE", season / "JRACODE");
}

std::vector<std::string> Tagged(const std::string& content, const std::string& tag) {
    std::vector<std::string> out;
    for (std::string_view line : SplitLines(content))
        if (line.starts_with("\"" + tag + "\"")) out.emplace_back(line);
    return out;
}

TEST(HistorySeason, WrittenDaysAreListedRebuiltAndShown) {
    test::TempDir season;
    for (std::uint64_t seed : {3, 5, 8}) RunWeekInto(seed, season.path());
    fs::create_directories(season / "SOKUDO");
    const AppFolder app(season.folder());

    std::set<std::string> days;
    for (const auto& e : fs::directory_iterator(season / "TEKICHU")) {
        const std::string name = e.path().filename().string();
        if (name.size() == 25 && name.ends_with("tekichu.txt")) days.insert(name.substr(0, 14));
    }
    ASSERT_GE(days.size(), 3u);

    RecordingHost host;
    ProblemReport problems;
    const auto list = ScanMeetings(app, host, {2024, 2028}, problems);
    EXPECT_FALSE(problems.Any()) << problems.first;
    ASSERT_EQ(list.size(), days.size());
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_GE(list[i].Id.str().substr(0, 8), list[i + 1].Id.str().substr(0, 8));

    // Every race line of every results line-up file gives one RaceId and one daily line.
    RebuildSpeedIndex(app, host, problems);
    EXPECT_FALSE(problems.Any()) << problems.first;
    std::size_t races = 0, ats = 0, quinellaRaces = 0;
    std::set<std::string> dates;
    for (const auto& item : list) {
        const std::string lineup = Slurp(season / ("TEKICHU/" + item.Id.str() + "lupRCM.txt"));
        races += Tagged(lineup, "RC").size();
        const auto at = Tagged(lineup, "AT");
        ats += at.size();
        dates.insert(item.Id.str().substr(0, 8));
        // Races with a quinella hit: each gives three payout lines in the hit list file.
        std::string race;
        for (std::string_view line : SplitLines(lineup)) {
            if (line.starts_with("\"RC\"")) race.clear();
            if (line.starts_with("\"AT\"") && ReadItems(line)[2] == "1") race = "hit";
            if (line.starts_with("\"KK\",\"1\"") && race == "hit") ++quinellaRaces;
        }
    }
    const std::string raceIdFile = Slurp(season / "SOKUDO/RACEID.txt");
    const auto raceIds = SplitLines(raceIdFile);
    EXPECT_EQ(raceIds.size(), races);
    std::size_t dailyLines = 0;
    for (const std::string& date : dates) {
        const std::string daily = Slurp(season / ("SOKUDO/HR" + date + ".csv"));  // the lines view it
        for (std::string_view line : SplitLines(daily)) {
            ++dailyLines;
            const auto fields = ReadItems(line);
            EXPECT_EQ(fields[0].size(), 16u);
            EXPECT_EQ(fields.size() % 2, 1u);  // the RaceId and a speed and rank per horse
            EXPECT_GE(fields.size(), 3u);
        }
    }
    EXPECT_EQ(dailyLines, races);

    // Each day's tabs: the date line and a labelled race block per race.
    PastMeetingDayView view = EmptyPastMeetingDayView();
    for (const auto& item : list) {
        ShowPastMeetingDay(view, app, Cp932ToUtf8Lossy(item.Text));
        EXPECT_EQ(view.CurrentMeetingId, item.Id.str());
        EXPECT_EQ(view.KakoSeiFG.Text(0, 0), item.Id.str().substr(0, 4) + "年");
        EXPECT_EQ(view.KakoSeiFG.Text(2, 0).substr(0, 3), "01R");
        EXPECT_EQ(view.TanFukuFG.Text(1, 1), "単勝1");
        EXPECT_NE(view.Text2[0].find("01R "), std::string::npos);
        EXPECT_FALSE(view.RACEFG[0].Text(1, 6).empty());
    }

    // The hit list file: a line per hit, three more per race with a quinella hit.
    const BigPayoutListResult big = LoadBigPayoutList(app, host, {2024, 2028});
    EXPECT_EQ(SplitLines(Slurp(season / "TEKICHU/ATARILIST.txt")).size(), ats + 3 * quinellaRaces);

    // GF_HISTORY_OUTPUTS=<dir> keeps the files written and the status texts shown, so that two
    // builds can be compared with diff -r.
    if (const char* keep = std::getenv("GF_HISTORY_OUTPUTS")) {
        const fs::path out(keep);
        fs::remove_all(out);
        fs::create_directories(out / "TEKICHU");
        fs::copy(season / "SOKUDO", out / "SOKUDO", fs::copy_options::recursive);
        for (const char* name : {"RACEIDYMDLKN.txt", "ATARILIST.txt"})
            fs::copy_file(season / "TEKICHU" / name, out / "TEKICHU" / name);
        std::string texts;
        for (const std::string& text : host.Texts(kMeetingStatusBox)) texts += text + "\n";
        test::Spit(out / "status.txt", texts);
    }
}

}  // namespace
}  // namespace gf
