// The results window: ⑥ of the program's main window runs a new one, whose load work is the
// prediction run; the window lists the races and names the run's folders.
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "writers/RaceWriters.h"

#include "Program.h"

#include "common/JvRecords.h"
#include "common/StoreFiles.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "ui/UiTestKit.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::RecordBuilder;
using test::Sj;
using test::TempDir;

using test::Snap;
using test::Utf8;

// A card week of two races of one day at Tokyo, three runners each, stored as structure
// processing leaves it.
void WriteTwoRaceWeek(const TempDir& dir) {
    // Records are joined without separators, two races in ra and six runners in se. Their order
    // gives the order of the races in the list.
    std::string ra, se;
    for (const char* id : {"2024060105030801", "2024060105030802"}) {
        ra += RecordBuilder(RaceDetailRecordLayout())
                  .Set({{"DataCategory", "2"}, {"RaceId", id}, {"Distance", "1600"}, {"TrackCode", "11"}})
                  .str();
        // Both races use the same three pedigree numbers, so each horse runs twice on the day.
        for (const char* h : {"01", "02", "03"})
            se += RecordBuilder(HorseRunRecordLayout())
                      .Set({{"DataCategory", "2"}, {"RaceId", id}, {"HorseNumber", h}, {"BracketNumber", "1"},
                            {"PedigreeNumber", std::string("20201000") + h}})
                      .str();
    }
    test::Spit(dir / "RATHISWEEKNNEW.dat", ra);
    test::Spit(dir / "SETHISWEEKNNEW.dat", se);
    synth::WriteCodeTable(dir.path());
}

// Looks the windows up among those alive now, so a closed one disappears from the result only
// after its deletion has run.
std::vector<YOSOKEKKATHISWEEKNZ*> ResultsWindows() { return test::Windows<YOSOKEKKATHISWEEKNZ>(); }

TEST(ResultsWindow, SixthButtonRunsANewWindowWithTheButtonsDisabledMeanwhile) {
    TempDir dir;
    SetAppFolder(dir.folder());
    WriteTwoRaceWeek(dir);
    RecordingHost host;
    // The program makes its links through this factory, so no real JV-Link is needed.
    Program program(host, Settings{}, [] { return std::make_unique<test::ScriptedJvLink>(); });
    VKQF1THISWEEKNZ& main = program.MainWindow();
    ASSERT_TRUE(main.Command8->isEnabled());
    // Checked beforehand so that the later check proves the run cleared it, and not that it was
    // never set.
    main.Option1->setChecked(true);

    int pumps = 0, enabledDuringRun = 0;
    // The host calls this each time the run lets events through, the only moments when a user
    // could click. Each enabled button adds 1, so a single early release at any pass makes the
    // total differ from 0.
    host.onPump = [&] {
        ++pumps;
        for (QPushButton* b : {main.Command2, main.Command4, main.Command6, main.Command8, main.Command13})
            enabledDuringRun += b->isEnabled();
    };
    // The run happens inside the click, so everything below sees it finished.
    QTest::mouseClick(main.Command8, Qt::LeftButton);

    EXPECT_GE(pumps, 3);  // the start text's pass, then one per race
    EXPECT_EQ(enabledDuringRun, 0);
    EXPECT_TRUE(main.Command8->isEnabled());
    EXPECT_FALSE(main.Option1->isChecked());
    // Compares the full history of the box: start, one line for each race in order, end. A missing
    // or repeated progress text fails as well.
    EXPECT_EQ(host.Texts("VKQF1THISWEEKNZ.Text5"),
              (std::vector<std::string>{"予想･結果を開始しました。しばらくお待ちください。。数分かかります。",
                                        "20240601東京01R予想中", "20240601東京02R予想中", "予想･結果終了"}));
    EXPECT_EQ(Utf8(main.Text5->text()), "予想･結果終了");

    auto windows = ResultsWindows();
    ASSERT_EQ(windows.size(), 1u);
    YOSOKEKKATHISWEEKNZ& w = *windows[0];
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Utf8(w.windowTitle()), "予想・結果  Ver.2024.6.29Z");
    ASSERT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List1->currentRow(), -1);  // no race chosen
    // The row ends in the race's 12-digit key, here 202406010502 for id 2024060105030802. Cutting
    // by bytes works because those last characters are ASCII.
    EXPECT_EQ(Utf8(w.List1->item(1)->text()).substr(Utf8(w.List1->item(1)->text()).size() - 12), "202406010502");
    EXPECT_EQ(Utf8(w.Text1->text()), "");  // nothing went wrong
    // This file is named by the race id without its race number, 20240601050308, while the speed
    // file below carries only the date.
    EXPECT_TRUE(std::filesystem::exists(dir / "TANFUKU/20240601050308tnfk.csv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "SOKUDO/HR20240601.csv"));
    Snap(w, "YOSOKEKKATHISWEEKNZ");

    // Every click makes a new window and redoes the run.
    QTest::mouseClick(main.Command8, Qt::LeftButton);
    // Fetched again, because the first vector knows only the first window.
    windows = ResultsWindows();
    ASSERT_EQ(windows.size(), 2u);
    // Two rows in each window, not four in one, show that every run keeps its own list.
    for (auto* r : windows) EXPECT_EQ(r->List1->count(), 2);
    // The pointers in windows are dead once the posted deletions below have run, so nothing may
    // use them afterwards.
    for (auto* r : windows) r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ResultsWindows().empty());
}

TEST(ResultsWindow, TabsLabelsAndFolderNotesOfAnEmptyWeek) {
    TempDir dir;
    // Both record files exist but are empty, so they hold no races and do not count as failed
    // reads. The missing code table is then the one failure that the header reports.
    for (const StoreFile& f : {kRaceDetails, kHorseRuns}) test::Spit(dir / f.name, "");
    RecordingHost host;
    // The folder is passed in directly, so this test does not set the process-wide one. Loading is
    // done by the constructor; the window is never shown.
    YOSOKEKKATHISWEEKNZ w(host, AppFolder(dir.folder()), AllRaceWriters());
    EXPECT_EQ(w.List1->count(), 0);
    // No code table: the header box says so until a race is chosen.
    EXPECT_NE(Utf8(w.Text1->text()).find("コード表読込失敗 1 件"), std::string::npos) << Utf8(w.Text1->text());

    std::vector<std::string> tabs;
    for (int i = 0; i < w.SSTab1->count(); ++i) tabs.push_back(Utf8(w.SSTab1->tabText(i)));
    EXPECT_EQ(tabs, (std::vector<std::string>{"因子", "残差", "馬連･馬単", "3連複", "3連単", "配当", "EXCEL"}));
    // findChild matches both object name and type, so a renamed grid or one of another class is
    // reported by name.
    for (const char* grid : {"RACEDETAILGrid1", "RACEDETAILGrid2", "HAITOGrid1", "UMARENGrid1", "UMATANGrid2",
                             "SANRENGrid3", "SANTANGrid4"})
        EXPECT_NE(w.findChild<GridTable*>(grid), nullptr) << grid;
    EXPECT_EQ(w.HAITOGrid1->rowCount(), 10);
    EXPECT_EQ(w.HAITOGrid1->columnCount(), 22);
    EXPECT_EQ(Utf8(w.Command1->text()), "買い目");

    // Both notes named Label1, and the labels that name a folder name the real one.
    EXPECT_EQ(w.findChildren<QLabel*>("Label1").size(), 2);
    EXPECT_EQ(Utf8(w.Labels[1]->text()), "馬名をクリックすればその馬の全過去走の予想因子詳細がご覧になれます。");
    // Taken from the same folder the window was given, so the labels are checked against the real
    // path and not a fixed text.
    const std::string folder = AppFolder(dir.folder()).str();
    EXPECT_EQ(Utf8(w.Labels[4]->text()), "数量化1位の単勝・複勝　" + folder + "TANFUKUフォルダ");
    EXPECT_EQ(Utf8(w.Labels[14]->text()), "３連単的中確率上位60点買い目　" + folder + "SANRENTANフォルダ");
    EXPECT_EQ(Utf8(w.Labels[16]->text()), "速度〈時速4桁整数）,予想順位　" + folder + "SOKUDOフォルダ");
    EXPECT_EQ(Utf8(w.Labels[15]->text()),
              ".CSVを直接クリックしますとエクセルではデフォルトの日時が優先しますので、ご注意ください。");
    // Slot 0 is not checked; the labels are looked up by number from 1.
    for (std::size_t i = 1; i < w.Labels.size(); ++i) EXPECT_NE(w.Labels[i], nullptr) << i;
}

}  // namespace
}  // namespace gf
