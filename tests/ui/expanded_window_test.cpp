// The expanded-structure window: its controls, its load with a good and a bad factor set, ⑤
// (lists, statistics copies cut to this week, expanded files made anew, unsafe list entries
// skipped), ④, and the buttons held back while a job runs.
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"

#include "common/JvRecords.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "expanded/FactorTable.h"
#include "expanded/StatisticsFiles.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "synthweek/FactorSet.h"
#include "ui/UiTestKit.h"

#include <cstdlib>
#include <filesystem>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::Slurp;
using test::Spit;
using test::TempDir;

using test::Snap;
using test::Utf8;

// A statistics record: its key, blanks, CR LF.
std::string Stat(std::string key, std::size_t length, char fill = ' ') {
    // Two bytes are left for CR LF, so the record is exactly `length` bytes. A digit as `fill`
    // marks one record, so a test can see that its whole body was copied and not just its key.
    key.resize(length - 2, fill);
    return key + "\r\n";
}

// The window's callback holds a pointer to this fixture, so a test declares the fixture first and
// the window after it; the window is then destroyed before what it refers to.
struct Fixture {
    TempDir dir;
    RecordingHost host;
    std::vector<bool> running;

    // The factor files, and the store of a week without data.
    Fixture() {
        synth::WriteFactorFiles(dir.path(), 3);
        for (const StoreFile& f : {kDamList, kHorseList, kHorseMasters, kWeekJockeyMasters, kRaceDetails})
            Spit(dir / f.name, "");
    }
    std::unique_ptr<VKQNW8DEXPDTHISWEEKNZ> Window() {
        return std::make_unique<VKQNW8DEXPDTHISWEEKNZ>(host, AppFolder(dir.folder()),
                                                       [this](bool r) { running.push_back(r); });
    }
};

TEST(ExpandedWindow, ControlsCaptionsAndInitialTexts) {
    Fixture f;
    auto w = f.Window();
    w->show();
    Snap(*w, "VKQNW8DEXPDTHISWEEKNZ");
    EXPECT_EQ(Utf8(w->windowTitle()), "拡大構造体展開　Ver.2024.6.29Z");
    const std::pair<const char*, const char*> texts[] = {
        {"Command3", "④　　　　　　　前日固定"},
        {"Command1", "⑤　計算(約１0分）"},
        {"Command2", "拡大構造体処理終了"},
        {"Label2", "天候･馬場状態並びに馬体重が不明な場合、晴・良・前走馬体重、初440KGに設定"},
        {"Label4", "拡大構造体にレース・騎手・繁殖馬・過去走の上がり･ペース･走破速度を組み込む"},
        {"Label1", ""},
        {"Text1", "Text1"},
        {"Text3", "Text3"},
        {"Text2", "Text2"},
    };
    for (const auto& [name, text] : texts) {
        QWidget* c = w->findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr) << name;
        // Whatever is neither a button nor a label is cast to a line edit unchecked, so the table
        // above may name only these three kinds.
        QString shown = qobject_cast<QPushButton*>(c) ? static_cast<QPushButton*>(c)->text()
                        : qobject_cast<QLabel*>(c)   ? static_cast<QLabel*>(c)->text()
                                                     : static_cast<QLineEdit*>(c)->text();
        EXPECT_EQ(Utf8(shown), text) << name;
    }
    for (const char* bar : {"ProgressBar1", "ProgressBar3", "ProgressBar4"}) {
        auto* p = w->findChild<QProgressBar*>(bar);
        ASSERT_NE(p, nullptr) << bar;
        EXPECT_EQ(p->maximum(), 100);
    }
    // An enabled ⑤ and no message are the signs that the factor files of the fixture loaded.
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_TRUE(f.host.Messages().empty());
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST(ExpandedWindow, EmptyListCalculatesNothingAndDayBeforeFixEnds) {
    Fixture f;
    Spit(f.dir / "KETTONUMTHISWEEKN.dat", "");
    // One race record gives ④ something to work on, while the empty horse list above leaves ⑤ with
    // no horse.
    Spit(f.dir / "RATHISWEEKNNEW.dat", test::BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", "2"}}));
    auto w = f.Window();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(Utf8(w->Text3->text()), "計算終了");
    // The box already shows the end text by now, so the start text can be seen only in the host's
    // record of texts.
    EXPECT_EQ(f.host.Texts("VKQNW8DEXPDTHISWEEKNZ.Text3").front(), "計算を開始しました。標準で約10分かります。。。。。。");
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(Utf8(w->Text1->text()), "前日固定終了");
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_TRUE(f.host.Messages().empty());
}

// A structure processing left cut off: ④ and ⑤ each refuse in a message box and their status
// text, naming the button to run again.
TEST(ExpandedWindow, BothButtonsRefuseTheFilesOfACutOffStructureProcessing) {
    Fixture f;
    Spit(f.dir / "RATHISWEEKNNEW.dat", test::BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", "2"}}));
    // Leaves the note of a step begun and never ended, as a structure processing cut off midway
    // would. It is written before the clicks because both buttons must find it.
    NoteStepUnderWay(f.dir.path(), RoadStep::Structure);
    auto w = f.Window();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    const std::string again = "②構造・中止処理をやり直して下さい。";
    // rfind with position 0 can match only at the start, so this checks the prefix; the reason in
    // the brackets is checked below.
    EXPECT_EQ(Utf8(w->Text1->text()).rfind("前日固定中止（", 0), 0u) << Utf8(w->Text1->text());
    EXPECT_EQ(Utf8(w->Text3->text()).rfind("計算中止（", 0), 0u) << Utf8(w->Text3->text());
    for (const std::string& text : {Utf8(w->Text1->text()), Utf8(w->Text3->text())})
        EXPECT_NE(text.find(again), std::string::npos) << text;
    // One message for each button.
    ASSERT_EQ(f.host.Messages().size(), 2u);
    for (const std::string& message : f.host.Messages()) EXPECT_NE(message.find(again), std::string::npos) << message;
}

TEST(ExpandedWindow, CalculationCopiesThisWeeksStatisticsAndMakesTheExpandedFilesAnew) {
    Fixture f;
    // Of the two listed dams only 1990000002 has a statistics record, and the file also holds two
    // that are not listed. The copy must therefore be that single record, recognisable by its 7s.
    Spit(f.dir / "HAHAHANNUMTHISWEEKN.dat", "\"1990000001\"\r\n\"1990000002\"\r\n");
    Spit(f.dir / "OPTION1N/HAHAUMA.dat", Stat("1980000000", kBreedingStatLength) +
                                             Stat("1990000002", kBreedingStatLength, '7') +
                                             Stat("1990000003", kBreedingStatLength));
    // An unsafe entry between two horses: skipped, no path made from it.
    Spit(f.dir / "KETTONUMTHISWEEKN.dat", "\"2020100001\"\r\n\"../../gone\"\r\n\"2020100002\"\r\n");
    Spit(f.dir / "gone", "must stay");
    // Horse 2020100001 has no record here, so only the 5-filled record of 2020100002 may reach
    // this week's copy.
    Spit(f.dir / "OPTION1N/KYOSOBA.dat", Stat("2020100002", kHorseStatLength, '5') + Stat("2019999999", kHorseStatLength));
    // Last week's copy is longer: a stale record of horse 1 must not survive behind the new one.
    Spit(f.dir / "OPTION1N/KYOSOBATHISWEEK.dat",
         Stat("2018000000", kHorseStatLength) + Stat("2020100001", kHorseStatLength, '9'));
    // An expanded file from an earlier run with content in it; it must come out empty and not be
    // kept or appended to.
    Spit(f.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat", std::string(2603, 'x'));

    auto w = f.Window();
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    EXPECT_EQ(Slurp(f.dir / "OPTION1N/HAHAUMATHISWEEK.dat"), Stat("1990000002", kBreedingStatLength, '7'));
    EXPECT_EQ(Slurp(f.dir / "OPTION1N/KYOSOBATHISWEEK.dat"), Stat("2020100002", kHorseStatLength, '5'));
    EXPECT_EQ(Slurp(f.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat"), "");
    // This file did not exist before the click, so its presence shows that a listed horse without
    // one gets it made.
    EXPECT_TRUE(std::filesystem::exists(f.dir / "UMAGOTOEXTHISWEEKN/2020100002EX.dat"));
    EXPECT_EQ(Slurp(f.dir / "gone"), "must stay");
    // The list has three lines: two horses and the one skipped entry counted below.
    EXPECT_EQ(w->Session().HorseCount(), 2u);
    const CalculationOutcome& out = w->LastCalculation();
    EXPECT_EQ(out.skippedHorses, 1u);
    // A skipped entry does not stop the run: the text still says finished, with the count and the
    // first reason behind it.
    EXPECT_EQ(Utf8(w->Text3->text()), "計算終了（失敗・除外 1 件　最初: 血統登録番号が不正 \"../../gone\"）");
    EXPECT_EQ(f.running, (std::vector<bool>{true, false}));
}

TEST(ExpandedWindow, BadFactorFileDisablesCalculationAtLoadAndAtItsStart) {
    Fixture f;
    const std::filesystem::path dirtCounts = f.dir / FactorFilesOf(Surface::Dirt).Count;
    const std::string good = Slurp(dirtCounts);
    // A single line where a whole table belongs, so the load fails on the number of items, which
    // the message must name along with the file.
    Spit(dirtCounts, "7000\r\n");
    auto bad = f.Window();
    // No button has been clicked yet, so the message comes from making the window.
    ASSERT_EQ(f.host.Messages().size(), 1u);
    EXPECT_NE(f.host.Messages()[0].find(dirtCounts.string()), std::string::npos) << f.host.Messages()[0];
    EXPECT_NE(f.host.Messages()[0].find("項目数"), std::string::npos) << f.host.Messages()[0];
    EXPECT_FALSE(bad->Command1->isEnabled());
    // Only ⑤ is held back by a bad factor set; ④ and the end button stay usable.
    EXPECT_TRUE(bad->Command3->isEnabled());
    EXPECT_TRUE(bad->Command2->isEnabled());

    // Loaded while good, missing when ⑤ starts: nothing is touched.
    Spit(dirtCounts, good);
    auto w = f.Window();
    ASSERT_TRUE(w->Command1->isEnabled());
    // Removed after the window loaded its factors, so the click can notice it only by going back
    // to the files.
    std::filesystem::remove(f.dir / FactorFilesOf(Surface::Turf).Category);
    Spit(f.dir / "KETTONUMTHISWEEKN.dat", "\"2020100001\"\r\n");
    Spit(f.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat", "old");
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // The host is shared by both windows: message 0 is from the bad one above, message 1 from this
    // click.
    EXPECT_EQ(f.host.Messages().size(), 2u);
    EXPECT_NE(f.host.Messages()[1].find("ファイルがありません"), std::string::npos);
    // The old content shows that the factor check comes before the expanded files are made anew.
    EXPECT_EQ(Slurp(f.dir / "UMAGOTOEXTHISWEEKN/2020100001EX.dat"), "old");
    EXPECT_TRUE(Utf8(w->Text3->text()).starts_with("計算中止"));
    EXPECT_FALSE(w->Command1->isEnabled());
}

TEST(ExpandedWindow, WhileAJobRunsTheStoreJobsOfEveryWindowAreHeldBack) {
    Fixture f;
    test::Spit(f.dir / "OPTION1N/KYOSOBA.dat", "");
    Spit(f.dir / "KETTONUMTHISWEEKN.dat", "");
    test::ScriptedJvLink jv;
    SetAppFolder(f.dir.folder());
    VKQF1THISWEEKNZ main(f.host, jv, Settings{});
    MainWindowTargets t;
    t.runStructure = [] {};
    t.runExpandedStructure = [] {};
    t.runResults = [] {};
    main.SetTargets(t);
    std::vector<bool> running;
    // This window passes its running state on to the main window. The one made next gets no
    // callback, so its buttons can be held back only through state the windows share.
    VKQNW8DEXPDTHISWEEKNZ w(f.host, AppFolder(f.dir.folder()), [&](bool r) {
        running.push_back(r);
        main.SetExpandedJobRunning(r);
    });
    VKQNW8DEXPDTHISWEEKNZ other(f.host, AppFolder(f.dir.folder()));
    w.show();
    other.show();

    std::vector<std::string> enabledWhileRunning;
    // Starts as true, so the check below fails if the pump never ran or the window did close.
    bool closed = true;
    // The job runs inside the click, so the pump is the one moment when the test can look at the
    // buttons while it is under way.
    f.host.onPump = [&] {
        for (QPushButton* b : {w.Command1, w.Command2, w.Command3, other.Command1, other.Command3, main.Command4,
                               main.Command6, main.Command8})
            if (b->isEnabled()) enabledWhileRunning.push_back(Utf8(b->objectName()));
        closed = w.close();
        // A click arriving now starts nothing.
        other.Command1_Click();
    };
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(f.host.PumpCount(), 1);  // the build's one pump; the other window did not run
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(enabledWhileRunning.empty()) << enabledWhileRunning.front();
    EXPECT_FALSE(closed);
    for (QPushButton* b : {w.Command1, w.Command2, w.Command3, other.Command1, main.Command4, main.Command6,
                           main.Command8})
        EXPECT_TRUE(b->isEnabled()) << Utf8(b->objectName());
    EXPECT_TRUE(w.isVisible());

    // ④ holds them back the same way.
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    // The list has grown over both clicks: one true and false pair from ⑤, then one from ④.
    EXPECT_EQ(running, (std::vector<bool>{true, false, true, false}));
    // The flag belongs to the class and not to a window, so leaving it set would hold back windows
    // made later in the same process.
    EXPECT_FALSE(VKQNW8DEXPDTHISWEEKNZ::JobRunning());
}

}  // namespace
}  // namespace gf
