#include "history/MeetingScan.h"

#include "common/FileIo.h"
#include "common/Host.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;
using test::Slurp;
using test::Spit;
using test::TempDir;

// The first lines of a hit summary file: the six date items and the heading line.
std::string HitSummary(const std::string& venue) {
    return Sj("\"2025年\",\"10月\",\"05日\",\"4回\",\"" + venue + "\",\"2日目\"\r\n\"R番号\",\"馬連\"\r\n");
}

std::vector<std::string> Ids(const std::vector<MeetingId>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids) out.push_back(id.str());
    return out;
}

class MeetingScanTest : public ::testing::Test {
protected:
    void Day(const std::string& id, const std::string& content) { Spit(dir / ("TEKICHU/" + id + "tekichu.txt"), content); }

    TempDir dir;
    AppFolder app{dir.folder()};
    RecordingHost host;
    ProblemReport problems;
};

TEST_F(MeetingScanTest, ListsDaysNewestDateFirstThenVenueMeetingAndDayAscending) {
    Day("20251005060402", HitSummary("中山"));
    Day("20251005050402", HitSummary("東京"));
    Day("20251005050401", HitSummary("東京"));
    Day("20250928090401", HitSummary("阪神"));
    Day("20251012080401", HitSummary("京都京都京都京都"));  // a long venue name
    Day("20250231010101", HitSummary("札幌"));              // impossible dates are tried too
    Day("20251004050401", "");                              // empty: not listed
    Day("20251003050401", "\"\",\"10月\"\r\n");              // first item empty: not listed
    Day("20251002050401", Sj("\"2025年\",\"10月\"\r\n"));   // fewer than six items: listed
    Day("20231005050401", HitSummary("東京"));              // outside the years
    Day("20291005050401", HitSummary("東京"));
    Day("20251005110401", HitSummary("東京"));              // venue 11
    Day("20251005050801", HitSummary("東京"));              // meeting 8
    Day("20251005050413", HitSummary("東京"));              // day number 13
    Spit(dir / "TEKICHU/20251005050401tekichuPC.txt", "x");  // another file of the day

    const auto list = ScanMeetings(app, host, {2024, 2028}, problems);
    std::vector<std::string> ids;
    for (const auto& item : list) ids.push_back(item.Id.str());
    EXPECT_EQ(ids, (std::vector<std::string>{"20251012080401", "20251005050401", "20251005050402", "20251005060402",
                                             "20251002050401", "20250928090401", "20250231010101"}));
    EXPECT_EQ(Slurp(dir / "TEKICHU/RACEIDYMDLKN.txt"),
              "20251012080401\r\n20251005050401\r\n20251005050402\r\n20251005060402\r\n20251002050401\r\n"
              "20250928090401\r\n20250231010101\r\n");
    // The six items as read, 18 blanks and the id; short files keep what they have.
    EXPECT_EQ(list[1].Text, Sj("2025年10月05日4回東京2日目") + std::string(18, ' ') + "20251005050401");
    EXPECT_EQ(list[4].Text, Sj("2025年10月") + std::string(18, ' ') + "20251002050401");
    EXPECT_FALSE(problems.Any());

    // One status text per date of the range, newest first.
    const auto texts = host.Texts(kMeetingStatusBox);
    ASSERT_EQ(texts.size(), 5u * 12 * 31);
    EXPECT_EQ(texts.front(), "2028年12月31日検索中");
    EXPECT_EQ(texts.back(), "2024年01月01日検索中");
}

TEST_F(MeetingScanTest, RescanStartsFromEmptyAndNoFolderListsNothing) {
    std::filesystem::create_directories(dir / "TEKICHU");
    EXPECT_TRUE(ScanMeetings(app, host, {2024, 2028}, problems).empty());
    EXPECT_EQ(Slurp(dir / "TEKICHU/RACEIDYMDLKN.txt"), "");
    Day("20260105050401", HitSummary("東京"));
    ScanMeetings(app, host, {2024, 2028}, problems);
    const auto again = ScanMeetings(app, host, {2024, 2028}, problems);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(Slurp(dir / "TEKICHU/RACEIDYMDLKN.txt"), "20260105050401\r\n");
}

// A disk that fills while the index is written or closed: a problem naming the index and the
// full disk.
TEST_F(MeetingScanTest, AFullDiskIsAProblemNamingTheIndexAndTheCause) {
    Day("20260105050401", HitSummary("東京"));
    for (const std::string failing : {"write", "close"}) {
        ProblemReport report;
        SetFileFaultHook([&](std::string_view call) { return call == failing ? ENOSPC : 0; });
        EXPECT_EQ(ScanMeetings(app, host, {2024, 2028}, report).size(), 1u);
        SetFileFaultHook({});
        EXPECT_EQ(report.count, 1u) << failing;
        EXPECT_EQ(report.first, FileFailure(MeetingIndexPath(app), " に書き込めません", ENOSPC));
    }
}

TEST_F(MeetingScanTest, FolderListingFindsWhatTryingEveryCandidateFinds) {
    for (const char* id : {"20261231101212", "20261231010101", "20260101070707", "20260615050312", "20260615050311",
                           "20260230020202", "20260615110101", "20250615050101", "20260615050001"})
        Day(id, HitSummary("東京"));
    Spit(dir / "TEKICHU/2026061505031tekichu.txt", "x");  // 13 digits
    const MeetingScanRange year{2026, 2026};
    const auto listed = Ids(ListedMeetingCandidates(app, year));
    EXPECT_EQ(listed, Ids(EnumeratedMeetingCandidates(app, year)));
    EXPECT_EQ(listed.size(), 5u);
}

TEST(MeetingScanRangeTest, RunsFrom2024ToTheLaterOf2028AndThisYear) {
    EXPECT_EQ(DefaultMeetingScanRange(2026).lastYear, 2028);
    EXPECT_EQ(DefaultMeetingScanRange(2031).lastYear, 2031);
    EXPECT_EQ(DefaultMeetingScanRange(2031).firstYear, 2024);
}

}  // namespace
}  // namespace gf
