/*
 * Tests LoadBigPayoutList on a temporary installation folder. The helpers compose rows of quoted
 * items; SetUp writes the code table that venue names come from, Day adds one hit file, Load scans
 * the years 2024 to 2028, and Lines reads back the list file it wrote. The tests compare that
 * file, the returned grid and problems, and what the recording host saw. The file takes hits of
 * any payout, the grid only those above 10000.
 */
#include "history/BigPayoutList.h"

#include "common/FileIo.h"
#include "common/Host.h"
#include "common/ItemText.h"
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

// Quoted({"HS", "1"}) gives "HS","1" and CR LF. Quotes inside an item are not escaped, so items
// must not contain one.
std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + Sj(items[i]) + "\"";
    return line + "\r\n";
}

// The number comes back as the race column: "11" is expected as "11R".
std::string Rc(const std::string& number) {
    return Quoted({"RC", "1", "1010", number, "", "３歳未勝利", "未勝利", "G1", "芝", "1600", " 5", "晴良"}) +
           Quoted({"RR", "馬", "枠"});
}
std::string At(const std::string& n, const std::string& code, const std::string& label, const std::string& comb,
               const std::string& payout) {
    return Quoted({"AT", n, code, label, comb, payout});
}
// The payout rows of one race. Only kinds 1 to 3 are expected in the list; rows 4 and 5 and the KS
// row are there to show that they add nothing.
std::string Kk() {
    return Quoted({"KK", "1", "03", "350", "", ""}) + Quoted({"KK", "2", "03", "150", "05", "210", "", "", "", ""}) +
           Quoted({"KK", "3", "2-3", "880", "", ""}) + Quoted({"KK", "4", "0305", "10010", "", ""}) +
           Quoted({"KK", "5", "0305", "3000", "", "", "", "", "", "", "", ""}) + Quoted({"KS", "1", "0305", "20000"});
}

class BigPayoutListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string table;
        for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{{"05", "東京"}, {"06", "中山"}})
            table += Quoted({"2001", code, "", "", name, "", "", ""});
        table += Quoted({"2001", "06", "", "", "中山２", "", "", ""});  // the last row wins
        Spit(dir / "JRACODE/CodeTable.csv", table);
        std::filesystem::create_directories(dir / "TEKICHU");
    }
    // The id is the date, then two digits each for venue, meeting and day: 20241014050405 is
    // expected as 2024-10-14, 東京, 04回, 05日.
    void Day(const std::string& id, const std::string& content) { Spit(dir / ("TEKICHU/" + id + "lupRCM.txt"), content); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        // The text is kept in a named local because the split lines are views into it; each is
        // copied before it goes.
        const std::string content = Slurp(dir / "TEKICHU/ATARILIST.txt");
        for (auto l : SplitLines(content)) out.emplace_back(l);
        return out;
    }
    BigPayoutListResult Load() { return LoadBigPayoutList(app, host, {2024, 2028}); }

    TempDir dir;
    // Built from dir, which must therefore be declared first.
    AppFolder app{dir.folder()};
    RecordingHost host;
};

TEST_F(BigPayoutListTest, WritesEveryHitAndListsThoseAboveTenThousandYen) {
    Day("20241014050405", Rc("11") + Quoted({"HS", "1"}) +
                              At("1", "1", "本線1点目 的中", " 3- 5", "10010") +  // quinella: three payout lines
                              At("2", "6", "本線2点目 的中", " 3- 5-11", "10000") + Kk() +
                              Rc("12") + At("1", "8", "本線3点目 的中", " 1- 4", "12000") +  // a fourth wide hit
                              Quoted({"KK", "1", "01", "200", "", ""}));
    Day("20250105060101", Rc("01") + At("1", "6", "伏兵5点目 的中", " 1- 2- 3", "") +  // payout "": file only
                              Quoted({"AT", "2", "7", "本線1第1順 的中"}));  // cut after item 3
    Day("20231005050401", Rc("01") + At("1", "1", "x", "1-2", "99999"));  // outside the years
    Day("20251005110401", Rc("01") + At("1", "1", "x", "1-2", "99999"));  // venue 11

    const BigPayoutListResult r = Load();
    const std::vector<std::string> lines = Lines();
    // Two rows come from the 2025 file and six from the 2024 one: 馬連, ３連複, three payout rows and
    // ワイド. The KK row of race 12 adds none, as that race has no 馬連 hit.
    ASSERT_EQ(lines.size(), 8u);
    // Newest date first.
    EXPECT_EQ(lines[0], Quoted({"2025年", "01月", "05日", "中山２", "01回", "01日", "01R", "３歳未勝利", "３歳未勝利",
                                "未勝利", "G1", "芝", "1600", " 5", "晴良", "３連複", "伏兵5点目 的中", " 1- 2- 3", ""})
                            .substr(0, lines[0].size()));
    EXPECT_EQ(ReadItems(lines[1])[15], Sj("３連単"));
    // The row cut after its label has no combination; it is listed with an empty one, not dropped.
    EXPECT_EQ(ReadItems(lines[1])[17], "");
    EXPECT_EQ(ReadItems(lines[2])[15], Sj("馬連"));
    EXPECT_EQ(ReadItems(lines[3])[15], Sj("３連複"));
    // Payout lines after the quinella hit carry the race's last hit and kinds 1 to 3 only.
    for (std::size_t i = 4; i <= 6; ++i) {
        const auto items = ReadItems(lines[i]);
        // A payout row is the 19 items of a hit row plus three: the kind's name at 19, the number
        // at 20 and the amount at 21.
        ASSERT_EQ(items.size(), 22u);
        EXPECT_EQ(items[15], Sj("３連複"));
    }
    EXPECT_EQ(ReadItems(lines[4])[19], Sj("単勝"));
    EXPECT_EQ(ReadItems(lines[5])[19], Sj("複勝"));
    // The 複勝 row holds two pairs, 03 with 150 and 05 with 210; the first one is listed.
    EXPECT_EQ(ReadItems(lines[5])[20], "03");
    EXPECT_EQ(ReadItems(lines[6])[19], Sj("枠連"));
    EXPECT_EQ(ReadItems(lines[6])[21], "880");
    EXPECT_EQ(ReadItems(lines[7]).size(), 19u);
    EXPECT_EQ(ReadItems(lines[7])[15], Sj("ワイド"));

    // The grid: 10010 and 12000 listed, 10000 and "" not.
    EXPECT_EQ(r.HitRowCount, 2);
    const GridData& g = r.tekichuFG;
    EXPECT_EQ(g.Text(0, 0), "年  本数");
    EXPECT_EQ(g.Text(0, 9), "配当(円)");
    EXPECT_EQ(g.ColWidth(7), 2200);
    EXPECT_FALSE(g.ColWidth(8).has_value());
    EXPECT_EQ(g.Text(1, 0), " 2024年 1");
    EXPECT_EQ(g.Text(1, 3), "東京");
    EXPECT_EQ(g.Text(1, 4), "04回");
    EXPECT_EQ(g.Text(1, 5), "05日");
    EXPECT_EQ(g.Text(1, 6), "11R");
    EXPECT_EQ(g.Text(1, 7), "３歳未勝利");
    EXPECT_EQ(g.Text(1, 8), "馬連");
    // The grid shows the combination with one more leading space than the hit row has.
    EXPECT_EQ(g.Text(1, 11), "  3- 5");
    EXPECT_EQ(g.Text(1, 12), "３歳未勝利");
    EXPECT_EQ(g.Text(1, 19), "1");
    EXPECT_EQ(g.Text(2, 8), "ワイド");
    // Row 3 would be the next hit; its empty text shows that the grid ends after two.
    EXPECT_EQ(g.Text(3, 0), "");

    // One status text and one pump turn per date.
    EXPECT_EQ(host.Texts(kMeetingStatusBox).size(), 5u * 12 * 31);
    EXPECT_EQ(host.PumpCount(), 5 * 12 * 31);
    // The scan runs from the newest date down, so the first day of the first year comes last.
    EXPECT_EQ(host.LastText(kMeetingStatusBox), "2024年01月01日検索中");
}

TEST_F(BigPayoutListTest, NoFilesGiveAnEmptyListAndAStopEndsTheScan) {
    Day("20241014050405", Rc("11") + At("1", "1", "x", " 3- 5", "20000"));
    Spit(dir / "TEKICHU/ATARILIST.txt", "old");
    // The callback asks for a stop from its fourth call on. The scan starts at the end of 2028, so
    // it ends before it reaches the 2024 file, and that hit is not found.
    const auto stopped = LoadBigPayoutList(app, host, {2024, 2028}, [n = 0]() mutable { return ++n > 3; });
    EXPECT_TRUE(stopped.stopped);
    // Even a stopped scan replaces the earlier list, so no old rows are left behind.
    EXPECT_EQ(Slurp(dir / "TEKICHU/ATARILIST.txt"), "");
    EXPECT_EQ(stopped.HitRowCount, 0);

    // Without the only hit file, a full scan must still leave an empty list file.
    std::filesystem::remove(dir / "TEKICHU/20241014050405lupRCM.txt");
    const auto none = Load();
    EXPECT_EQ(none.HitRowCount, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "TEKICHU/ATARILIST.txt"));
    EXPECT_EQ(Slurp(dir / "TEKICHU/ATARILIST.txt"), "");
}

// A disk that fills while the list is written or closed: one problem, naming the list and the
// full disk.
TEST_F(BigPayoutListTest, AFullDiskIsOneProblemNamingTheListAndTheCause) {
    // Two hits give more than one row to write, yet the failure must be reported once.
    Day("20241014050405", Rc("11") + At("1", "1", "x", " 3- 5", "20000") + At("2", "1", "y", " 3- 6", "30000"));
    for (const std::string failing : {"write", "close"}) {
        // The hook's result is the error the named call fails with; 0 lets the call go ahead.
        SetFileFaultHook([&](std::string_view call) { return call == failing ? ENOSPC : 0; });
        const auto r = Load();
        // The hook refers to this iteration's variable and outlasts the call to Load(), so it is
        // cleared before anything else touches a file.
        SetFileFaultHook({});
        EXPECT_EQ(r.problems.count, 1u) << failing;
        EXPECT_EQ(r.problems.first, FileFailure(HitListPath(app), " に書き込めません", ENOSPC));
    }
}

}  // namespace
}  // namespace gf
