// The results window's race view: a click in the race list fills the header, the grids and the
// odds box; a click on a runner cell opens the single past-runs window of that horse.
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"

#include "common/Cp932.h"
#include "common/Host.h"
#include "expanded/ExpandedRunRecord.h"
#include "common/ui/WindowState.h"
#include "raceview/RaceViewFixture.h"
#include "raceview/ui/Kakoso.h"
#include "ui/UiTestKit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::HrRecord;
using test::RaRecord;
using test::Sj;
using test::Snap;
using test::Spit;
using test::TempDir;
using test::Utf8;

// The key is the id without its digits 11 to 14: 2024060105 + 11, leaving out 0308. It forms the
// names of the run files written below.
const std::string kId = "2024060105030811", kKey = "202406010511";

// A results week of one race with three runners, its run files, odds, a payout record, the
// code table and the expanded records of two of its horses.
void WriteRace(const TempDir& dir) {
    Spit(dir / "RATHISWEEKNNEW.dat", RaRecord(kId, "7", "03"));
    // The payouts agree with the bets below: the winning quinella 0102 is also the first quinella
    // bet, so the grid has one hit to colour and misses to compare it with.
    Spit(dir / "HRTHISWEEKN.dat",
         HrRecord(kId, {{"WinPayouts.Combination[0]", "02"}, {"WinPayouts.Payout[0]", "000000270"},
                        {"WinPayouts.Popularity[0]", "01"}, {"QuinellaPayouts.Combination[0]", "0102"},
                        {"QuinellaPayouts.Payout[0]", "000000640"}, {"QuinellaPayouts.Popularity[0]", "002"}},
                  "03"));
    test::WriteBets(dir, kKey, "UMARENSORT", {"0102", "0203", "0103"});
    test::WriteBets(dir, kKey, "UMATANSORT", {"0201", "0203", "0103"});
    test::WriteBets(dir, kKey, "SANRENSORT", {"010203"});
    test::WriteBets(dir, kKey, "SANRENTANSORT", {"020103"});
    // The file is a 19 by 19 table, 361 values, indexed by 19 * first + second. Pair 1-2 is at 21
    // with 6.4 and pair 2-3 at 41 with 12.3; the pair 1-3 is given no odds.
    test::WriteOdds(dir, kKey, "UMARENODDS", 361, {{19 * 1 + 2, 6.4f}, {19 * 2 + 3, 12.3f}});
    test::WriteSort(dir, kKey, {" 2", " 1", " 3"});
    std::vector<test::RunnerFields> runners;
    const char* names[] = {"ハヤテノカゼ", "ミドリノオカ", "サクラフブキ"};
    for (int h = 1; h <= 3; ++h) {
        // Pads to two digits: 100 + 1 gives "101", and dropping its first character leaves "01".
        const std::string n = std::to_string(100 + h).substr(1);
        test::RunnerFields r;
        // HorseNumber, ArrivalOrder and WinPopularity share n. PedigreeNumber ends in it too, and
        // the past-runs files below must be named after the same number, 2020100001 for the first
        // horse.
        r.text = {{"RaceId", kId}, {"HorseNumber", n}, {"BracketNumber", std::to_string(h)},
                  {"HorseName", Sj(names[h - 1])}, {"PedigreeNumber", "20201000" + n}, {"ArrivalOrder", n},
                  {"WinPopularity", n}, {"WinOdds", h == 1 ? "0035" : h == 2 ? "0027" : "0081"},
                  {"Distance", "2400"}, {"RunTime", "2245"}, {"Last3FTime", "345"},
                  {"JockeyShortName", Sj("騎手")}, {"TrainerShortName", Sj("調教師")}};
        r.speeds = {{{0, 3}, 62.0f}, {{0, 4}, 58.0f}, {{0, 6}, 60.0f + h}, {{0, 7}, 0.25f * h}};
        r.closing = {{6, 1.25f}};
        runners.push_back(r);
    }
    test::WriteRunners(dir, kKey, runners);
    // Gives place code 05 the name 東京, which both the race header and the past-runs window print.
    Spit(dir / "JRACODE/CodeTable.csv", Sj("\"2001\",\"05\",\"x\",\"x\",\"東京\",\"x\",\"x\",\"x\"\r\n"));
    // The horses have different numbers of runs, 2 and 4, so a column count tells whose file was
    // loaded. The third horse gets no file.
    for (const auto& [horse, runs] : {std::pair{std::string("2020100001"), 2}, {std::string("2020100002"), 4}}) {
        std::string bytes;
        for (int i = 1; i <= runs; ++i) {
            // Each replacement below must be as long as what it overwrites, or the fields after it
            // and the next record would shift. The name fits because three kana take 6 bytes in
            // CP932 and 6 spaces fill the 12.
            std::string rec = ZeroExpandedRecord();
            // Marks the record with its place in the file, R1 first, so that the order of the
            // columns can be checked.
            rec.replace(0, 2, "R" + std::to_string(i));
            rec.replace(11, 16, kId);
            rec.replace(788, 12, Sj(i == 1 ? "ハヤテ" : "ミドリ") + std::string(6, ' '));
            bytes += rec;
        }
        Spit(dir / ("UMAGOTOEXTHISWEEKN/" + horse + "EX.dat"), bytes);
    }
}

// Reads the box's background from its palette, where the tests look for the state colours.
QColor BaseOf(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

TEST(RaceViewWindow, AClickInTheListShowsTheRaceAndARunnerCellItsPastRuns) {
    TempDir dir;
    SetAppFolder(dir.folder());
    RecordingHost host;
    // Built before WriteRace, while the folder is still empty, so the window has listed no race of
    // its own. The state and the list row are put in by hand below.
    YOSOKEKKATHISWEEKNZ w(host, AppFolder(dir.folder()), RaceWriterSet{});
    w.SetShowPastRuns([&dir] { Kakoso::ShowSingle(AppFolder(dir.folder())); });  // as the program wires it
    // The race as the run would have listed it.
    WriteRace(dir);
    // A reference to the window's own state, so the assignment replaces what the click handler
    // reads. It does not touch the list widget, so the row is added separately and must match
    // List1[0].
    RunState& run = w.State();
    run = test::ListedRaces(dir, {kId});
    w.List1->addItem(QString::fromStdString(Cp932ToUtf8(run.race.List1[0].Text)));
    w.show();
    EXPECT_EQ(w.HAITOGrid1->rowCount(), 10);
    EXPECT_EQ(w.SANTANGrid4->rowCount(), 817);

    // An item view takes mouse events on its viewport, and visualItemRect is in viewport
    // coordinates. The window must already be shown so that the row has been laid out.
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->visualItemRect(w.List1->item(0)).center());
    // One click fills the bet grids once, not once for each signal the list may send.
    EXPECT_EQ(w.LastRaceView().betGridCalls, 1);
    EXPECT_EQ(Utf8(w.Text1->text()),
              "2024年06月01日05東京03回08日11R         202406010511東京優駿サラ系３歳G1芝2400m SD=12 晴良");
    EXPECT_EQ(BaseOf(w.Text1), QColor(0, 255, 0));
    // 14.3 is 3.5 + 2.7 + 8.1, the odds WriteRace gives the three runners. With so few runners
    // both totals take in the same horses and come out equal.
    EXPECT_EQ(Utf8(w.Text2->text()), "予想6オッズ＝14.3　人気6オッズ＝14.3　ゲーブルファーン指数＝1");
    EXPECT_EQ(BaseOf(w.Text2), QColor(255, 255, 0));

    // Frozen headings: row 0 and column 0 are the headers, the cells keep the grid's places.
    GridTable* g1 = w.RACEDETAILGrid1;
    EXPECT_TRUE(g1->isRowHidden(0));
    EXPECT_TRUE(g1->isColumnHidden(0));
    EXPECT_EQ(test::Heading(g1, Qt::Horizontal, 6), "馬名");
    EXPECT_EQ(test::Heading(g1, Qt::Vertical, 2), "2    02");
    EXPECT_EQ(test::Cell(g1, 2, 2), "01");
    EXPECT_EQ(test::CellBack(g1, 2, 2), QColor(255, 255, 0));
    // The cell holds the name, padding and then the name of the horse's past-runs file. A click
    // passes this whole text on, so the file name in it must match one in UMAGOTOEXTHISWEEKN.
    EXPECT_EQ(test::Cell(g1, 1, 6), "ハヤテノカゼ            2020100001EX.dat");
    EXPECT_EQ(test::Heading(w.HAITOGrid1, Qt::Horizontal, 2), "配当(円)");
    EXPECT_EQ(test::Cell(w.HAITOGrid1, 1, 1), "02");
    // Stored as 0102 and shown with a dash between the two horse numbers.
    EXPECT_EQ(test::Cell(w.HAITOGrid1, 4, 1), "01-02");
    EXPECT_EQ(test::Cell(w.UMARENGrid1, 1, 2), "6.4");
    // Row 1 is the bet 0102, the quinella that paid, and is green; row 2 is 0203, which did not,
    // and stays white.
    EXPECT_EQ(test::CellBack(w.UMARENGrid1, 1, 1), QColor(0, 255, 0));
    EXPECT_EQ(test::CellBack(w.UMARENGrid1, 2, 1), QColor(255, 255, 255));
    EXPECT_EQ(test::Heading(w.UMARENGrid1, Qt::Vertical, 7), "準本線 1 点目");
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        Snap(w, ("YOSOKEKKATHISWEEKNZ-race-tab" + std::to_string(tab)).c_str());
    }
    w.SSTab1->setCurrentIndex(0);

    // The horse-name cell opens that horse's runs, newest first.
    ASSERT_EQ(Kakoso::Instance(), nullptr);
    test::ClickCell(g1, 1, 6);
    EXPECT_EQ(ClickedCellText, "ハヤテノカゼ            2020100001EX.dat");
    Kakoso* k = Kakoso::Instance();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->isVisible());
    EXPECT_EQ(Utf8(k->windowTitle()), "全過去走詳細  Ver.2024.6.29Z");
    // One heading column and the two runs of horse 2020100001.
    EXPECT_EQ(k->EXFG1->columnCount(), 3);
    EXPECT_EQ(test::Heading(k->EXFG1, Qt::Horizontal, 1), "前 0走");
    // R2 was written last, so the columns run from the end of the file backwards.
    EXPECT_EQ(test::Cell(k->EXFG1, 1, 1), "R2");
    // The name of place code 05 followed by the last six digits of the race id, 030811.
    EXPECT_EQ(test::Cell(k->EXFG1, 5, 1), "東京030811");
    EXPECT_EQ(test::Heading(k->EXFG1, Qt::Vertical, 7), "馬名");
    Snap(*k, "Kakoso");

    // Another cell while it is open: the text is kept, the window only comes forward.
    test::ClickCell(w.RACEDETAILGrid2, 2, 5);
    EXPECT_EQ(ClickedCellText, "ミドリノオカ            2020100002EX.dat");
    EXPECT_EQ(Kakoso::Instance(), k);
    // Horse 2020100002 has four runs, so a reload would have given 5 columns. The count of 3 shows
    // that the window still holds the first horse.
    EXPECT_EQ(k->EXFG1->columnCount(), 3);

    // Closed, the next click loads it anew; a cell that names no horse shows the headings only.
    QTest::mouseClick(k->Command1, Qt::LeftButton);
    // Instance() goes back to null only when the window is destroyed, and that deletion waits as a
    // posted event until it is sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Kakoso::Instance(), nullptr);
    test::ClickCell(w.RACEDETAILGrid2, 2, 5);
    ASSERT_NE(Kakoso::Instance(), nullptr);
    EXPECT_EQ(Kakoso::Instance()->EXFG1->columnCount(), 5);
    Kakoso::Instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::ClickCell(g1, 1, 1);
    EXPECT_EQ(ClickedCellText, "01");
    ASSERT_NE(Kakoso::Instance(), nullptr);
    // "01" leads to no past-runs file, so no run columns are added and the heading column stands
    // alone.
    EXPECT_EQ(Kakoso::Instance()->EXFG1->columnCount(), 1);
    EXPECT_EQ(test::Heading(Kakoso::Instance()->EXFG1, Qt::Vertical, 1), "レコードスペック");
    // Looking for a file that does not exist must not leave an empty one behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "UMAGOTOEXTHISWEEKN/01"));
    Kakoso::Instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The text is global, so it is emptied for the tests that follow in the same process.
    ClickedCellText.clear();
}

}  // namespace
}  // namespace gf
