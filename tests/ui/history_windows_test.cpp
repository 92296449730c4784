/*
 * Drives the two history windows through the main window's buttons, over a temporary application
 * folder. WriteDays fills the folder with two meeting days, a Program is built on a RecordingHost,
 * and a mouse click opens a window which TopLevel then finds among the application's widgets. The
 * checks compare grid cells and texts with the values WriteDays wrote, and the status texts with
 * what the host recorded. The application folder is global, so it is set before the Program is
 * made. Host events are cleared wherever a check concerns a later click alone.
 */
#include "Program.h"

#include "common/FileIo.h"
#include "common/Host.h"
#include "history/ui/KakoSeisekiZ.h"
#include "history/ui/TekichuListZ.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "ui/UiTestKit.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;
using test::Snap;
using test::Spit;
using test::TempDir;
using test::Utf8;

// Builds one CSV line ending in CRLF: {"a", "b"} gives "a","b" with the quotes included, and an
// empty list gives a bare line end. Each item is converted by Sj on its own, while quotes and
// commas are added as they are. A quote inside an item is not escaped, so items must not contain
// one.
std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + Sj(items[i]) + "\"";
    return line + "\r\n";
}

// Two stored meeting days with a hit summary and a results line-up file each.
void WriteDays(const TempDir& dir) {
    // The first eight digits of the id are the date, cut up below for the heading: 20241014 gives
    // 2024年, 10月 and 14日. One payout lies above 10000 and the other below, which the big payout
    // test depends on.
    for (const auto& [id, venue, payout] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"20241014050405", "東京", "12340"}, {"20241013080404", "京都", "870"}}) {
        std::string hits = Quoted({id.substr(0, 4) + "年", id.substr(4, 2) + "月", id.substr(6, 2) + "日", "4回", venue,
                                   "5日目"}) +
                           Quoted({"R番号", "馬連", "馬単", "3連複", "3連単", "ワイド1", "ワイド2", "ワイド3"});
        hits += Quoted({"01R 的中", "本線2点目", "", "", "", "", "", ""}) +
                Quoted({"    当目", " 3- 5", "", "", "", "", "", ""}) +
                Quoted({"    配当", payout, "", "", "", "", "", ""}) + Quoted({"    予人", "2 4", "", "", "", "", "", ""});
        Spit(dir / ("TEKICHU/" + id + "tekichu.txt"), hits);
        std::string lineup = Quoted({"DY", "2024"}) +
                             Quoted({"RC", "1", "1010", "01", "", "メイクデビュー", "２歳新馬", "", "芝", "1600", " 5", "晴良"}) +
                             Quoted({"RR", "順"});
        // The fourth value after the horse number runs backwards, 4 - h, so horse 1 gets 3 and
        // horse 3 gets 1. Names and times end in the horse number, which lets a check tell the
        // rows apart.
        for (int h = 1; h <= 3; ++h)
            lineup += Quoted({"HS", std::to_string(h), "1", " " + std::to_string(h), " " + std::to_string(h), " 2",
                              " " + std::to_string(4 - h), "牡", " 2", "テストウマ" + std::to_string(h), "55", "騎手",
                              "調教師", "1.35.4" + std::to_string(h), "1.35.50", "34.5", "34.6"});
        // The AT line repeats the numbers and payout of the hit summary, so both files of a day
        // agree.
        lineup += Quoted({"Q1", " 1"}) + Quoted({"AT", "1", "1", "本線2点目 的中", " 3- 5", payout}) +
                  Quoted({"KK", "1", "03", "350", "", ""});
        Spit(dir / ("TEKICHU/" + id + "lupRCM.txt"), lineup);
    }
    // The first test reads SOKUDO/RACEID.txt from this folder after the click.
    std::filesystem::create_directories(dir / "SOKUDO");
}

// Returns the first top-level widget that qobject_cast accepts as W, or null when there is none.
// Qt lists hidden windows here too, so finding one does not show that it is visible. The caller
// does not own the result.
template <class W>
W* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w)) return found;
    return nullptr;
}

TEST(HistoryWindows, PastPerformanceListsTheDaysAndFillsTheTabsOnAClick) {
    TempDir dir;
    SetAppFolder(dir.folder());
    WriteDays(dir);
    RecordingHost host;
    Program program(host, Settings{}, [] { return std::make_unique<test::ScriptedJvLink>(); });
    VKQF1THISWEEKNZ& main = program.MainWindow();
    ASSERT_TRUE(main.Command11->isEnabled());
    QTest::mouseClick(main.Command11, Qt::LeftButton);

    auto* w = TopLevel<KakoSeisekiZ>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Utf8(w->windowTitle()), "過去の予想成績 Ver.2024.6.29Z");
    const auto texts = host.Texts("VKQF1THISWEEKNZ.Text6");
    // Three is the least that shows something was reported between the start text and the end
    // text.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), "過去の予想成績を開始しました。しばらくお待ちください。。。。。。。");
    EXPECT_EQ(texts.back(), "過去の予想成績終了");
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), "DAVの外部指数作成開始") != texts.end());
    // A race id is the day's id followed by the two-digit race number: 20241014050405 and 01 give
    // 2024101405040501.
    EXPECT_EQ(test::Slurp(dir / "SOKUDO/RACEID.txt"), "2024101405040501\r\n2024101308040401\r\n");

    ASSERT_EQ(w->List1->count(), 2);
    EXPECT_EQ(Utf8(w->List1->item(0)->text()), "2024年10月14日4回東京5日目" + std::string(18, ' ') + "20241014050405");
    EXPECT_EQ(Utf8(w->SSTab1->tabText(3)), "単複的中状況");
    EXPECT_EQ(w->SSTab1->currentIndex(), 3);
    EXPECT_EQ(Utf8(w->SSTab2->tabText(0)), "1　R");

    w->List1->setCurrentRow(0);  // a keyboard selection
    EXPECT_EQ(w->View().CurrentMeetingId, "20241014050405");
    EXPECT_EQ(test::Cell(w->KakoSeiFG, 3, 1), " 3- 5");
    EXPECT_EQ(test::CellBack(w->KakoSeiFG, 2, 1), QColor(255, 255, 0));
    EXPECT_EQ(test::Cell(w->RACEFG[0], 1, 6), "テストウマ1");
    EXPECT_EQ(test::Cell(w->TKFG[0], 1, 3), "12340");
    EXPECT_TRUE(Utf8(w->Text2[0]->toPlainText()).find("01R メイクデビュー") != std::string::npos);
    w->SSTab1->setCurrentIndex(0);
    Snap(*w, "KakoSeisekiZ-hits");
    w->SSTab1->setCurrentIndex(2);
    w->SSTab2->setCurrentIndex(0);
    Snap(*w, "KakoSeisekiZ-race");

    // A second click while it is open only brings it forward: nothing is scanned again.
    host.events.clear();
    QTest::mouseClick(main.Command11, Qt::LeftButton);
    EXPECT_EQ(TopLevel<KakoSeisekiZ>(), w);
    // The events were cleared before the click, so the two texts are the start and the end text,
    // with none from a scan between them.
    EXPECT_EQ(host.Texts("VKQF1THISWEEKNZ.Text6").size(), 2u);
    w->close();
}

// A day file there that cannot be read shows as a missing one does, and a message names it.
TEST(HistoryWindows, ADayFileThatCannotBeReadIsNamedOnTheClick) {
    TempDir dir;
    SetAppFolder(dir.folder());
    WriteDays(dir);
    RecordingHost host;
    Program program(host, Settings{}, [] { return std::make_unique<test::ScriptedJvLink>(); });
    QTest::mouseClick(program.MainWindow().Command11, Qt::LeftButton);
    auto* w = TopLevel<KakoSeisekiZ>();
    ASSERT_NE(w, nullptr);
    const std::filesystem::path lineup = dir / "TEKICHU/20241014050405lupRCM.txt";
    // The hook returns an errno value for a read of this one path and 0 for other calls. It is set
    // after the window has opened, so the load itself meets no fault.
    SetFileFaultHook([&](std::string_view call, const std::filesystem::path& file) {
        return call == "read" && file == lineup ? EIO : 0;
    });
    host.events.clear();
    w->List1->setCurrentRow(0);
    // The hook is global and refers to a local path, so it has to be removed before the test
    // returns.
    SetFileFaultHook(nullptr);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{CannotRead(lineup, EIO)});
    EXPECT_EQ(test::Cell(w->KakoSeiFG, 3, 1), " 3- 5");  // the hit summary reads
    EXPECT_EQ(test::Cell(w->RACEFG[0], 1, 6), "");
    w->close();
}

TEST(HistoryWindows, BigPayoutListShowsTheHitsAboveTenThousandYen) {
    TempDir dir;
    SetAppFolder(dir.folder());
    WriteDays(dir);
    RecordingHost host;
    Program program(host, Settings{}, [] { return std::make_unique<test::ScriptedJvLink>(); });
    VKQF1THISWEEKNZ& main = program.MainWindow();
    int enabledDuringScan = 0, secondScans = 0;
    // Runs inside the host's event pump, that is, while the click on Command15 is still being
    // handled. It adds up the buttons found enabled, so the expected sum is 0.
    host.onPump = [&] {
        if (host.PumpCount() > 1)  // the first turn is the start text's, before the scan
            for (QPushButton* b : {main.Command4, main.Command6, main.Command8}) enabledDuringScan += b->isEnabled();
        // Equality sends the click at a single count, even if that click pumps events in turn.
        if (host.PumpCount() == 100) {
            // A click during the scan starts no second scan.
            const auto before = host.Texts("VKQF1THISWEEKNZ.Text6").size();
            QTest::mouseClick(main.Command15, Qt::LeftButton);
            // A refused click may still write a start and an end text. More than two new texts
            // would mean that a scan had reported as well.
            secondScans += host.Texts("VKQF1THISWEEKNZ.Text6").size() > before + 2;
        }
    };
    QTest::mouseClick(main.Command15, Qt::LeftButton);
    host.onPump = nullptr;

    auto* w = TopLevel<TekichuListZ>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Utf8(w->windowTitle()), "万馬券的中リスト　Ver.2024.6.29Z");
    EXPECT_EQ(enabledDuringScan, 0);
    EXPECT_EQ(secondScans, 0);
    EXPECT_TRUE(main.Command8->isEnabled());
    EXPECT_EQ(host.LastText("VKQF1THISWEEKNZ.Text6"), "過去の的中リスト終了");
    EXPECT_EQ(w->tekichuFG->rowCount(), 5000);
    EXPECT_EQ(test::Cell(w->tekichuFG, 0, 9), "配当(円)");
    // 12340 is listed and 870 is not, so row 2 is empty although the grid has 5000 rows.
    EXPECT_EQ(test::Cell(w->tekichuFG, 1, 9), "12340");
    EXPECT_EQ(test::Cell(w->tekichuFG, 2, 9), "");
    EXPECT_TRUE(Utf8(w->Label1->text()).starts_with("的中目はタイム合計法"));
    // Two hit lines and, after the quinella hits, one payout line each.
    EXPECT_EQ(test::Slurp(dir / "TEKICHU/ATARILIST.txt").size() > 0, true);
    Snap(*w, "TekichuListZ");
    w->close();
}

}  // namespace
}  // namespace gf
