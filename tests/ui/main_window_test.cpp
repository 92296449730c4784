/*
 * Checks the main window, its download progress dialog and the reading of the settings file. A
 * Fixture supplies a temporary application folder, a scripted JV-Link and a recording host, and
 * files written before Window() is called decide the state in which the window loads. Clicks then
 * run the real handlers, which end in the scripted link, in the targets a test has set, or in the
 * quit counter. Results are read from the controls, the stored files and the calls and events
 * recorded. The download blocks inside the click while its dialog is open, so code that must act
 * during it is registered beforehand.
 */
#include "intake/ui/VKQF1THISWEEKNZ.h"

#include "AppSettings.h"

#include "common/JvRecords.h"
#include "intake/StartUp.h"
#include "common/ui/WindowState.h"
#include "intake/OddsSource.h"
#include "intake/WeeklyDownload.h"
#include "common/ui/ShowWindow.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"
#include "common/ui/WindowHost.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "ui/UiTestKit.h"

#include <cstdlib>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::ScriptedJvLink;
using test::TempDir;
using test::Click;
using test::OnDialog;
using test::Snap;
using test::Utf8;

struct Fixture {
    TempDir dir;
    ScriptedJvLink jv;
    RecordingHost host;
    Settings settings;
    int quits = 0;

    // The application folder is global and is set here, before a test makes its window.
    Fixture() {
        SetAppFolder(dir.folder());
        settings.softwareId = "1/2/GF/ver.20240101";
        settings.hitRateBlogUrl = "https://example.org/blog";
        // Deliberately not a web address: the test of the web buttons expects a click on it to
        // open nothing.
        settings.factorWeightSiteUrl = "file:///usr/bin/xterm";
    }
    std::unique_ptr<VKQF1THISWEEKNZ> Window() {
        auto w = std::make_unique<VKQF1THISWEEKNZ>(host, jv, settings);
        // Quitting is counted here, so the test run goes on. The callback keeps a pointer to this
        // fixture, which therefore has to outlive the window; the tests declare it first.
        w->SetQuit([this] { ++quits; });
        return w;
    }
};

TEST(MainWindow, LoadShowsEveryControlAndTheStartUpState) {
    Fixture f;
    test::Spit(f.dir / "OPTION1N/KYOSOBA.dat", "set");
    // A leftover file that loading the window must delete, checked at the end.
    test::Spit(f.dir / "O6RIALTIME.dat", "old");
    auto w = f.Window();
    w->show();
    Snap(*w, "VKQF1THISWEEKNZ");

    EXPECT_EQ(Utf8(w->windowTitle()), "VKQNW8DZ1 Gable Fern 今週予想    Ver.2024.10.15Z (2019.1.4-2024.7.29　BASE)");
    struct Caption {
        const char* name;
        const char* caption;
        bool enabled;
    };
    // No targets have been set, so the buttons that start other windows' jobs are disabled. The
    // four enabled ones are the settings, the download and the two web buttons.
    const Caption buttons[] = {
        {"Command1", "設定", true},
        {"Command2", "①　　今週開催取得", true},
        {"Command3", "今週オッズ取得", false},
        {"Command4", "②　構造・中止処理", false},
        {"Command5", "芝予想因子ウエイト", false},
        {"Command6", "③ 拡大構造体展開", false},
        {"Command7", "オッズ処理", false},
        {"Command8", "⑥　***　予想・結果　***", false},
        {"Command9", "ダート予想因子ウエイト", false},
        {"Command10", "障害予想因子ウエイト", false},
        {"Command11", "過去予想成績", false},
        {"Command12", "Ⅰ　速報情報(一括）", false},
        {"Command13", "Ⅳ　速報処理(一括）", false},
        {"Command14", "回収率・的中率の検証ブログ", true},
        {"Command15", "万馬券リスト", false},
        {"Command16", "最新予想因子ウエイトへの更新サイト", true},
    };
    for (const Caption& c : buttons) {
        auto* b = w->findChild<QPushButton*>(c.name);
        // Stops the test at a missing button, since the lines below use the pointer.
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(Utf8(b->text()), c.caption) << c.name;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.name;
    }
    // The titles are collected first and then searched, so the order in which Qt returns the
    // frames does not matter.
    std::vector<std::string> frames;
    for (auto* g : w->findChildren<QGroupBox*>()) frames.push_back(Utf8(g->title()));
    for (const char* frame : {"今週の予想  (金曜12時以降）", "今週のオッズ （月曜14時以降）",
                              "随時  (予想支援の参考として使用）", "速報　（予想・結果表示後使用）", "予想"})
        EXPECT_NE(std::find(frames.begin(), frames.end(), frame), frames.end()) << frame;
    EXPECT_EQ(Utf8(w->Option1->text()), " 中止処理を選択。通常は何もしないでください。");
    EXPECT_FALSE(w->Option1->isChecked());

    EXPECT_TRUE(Utf8(w->Label1->text()).starts_with("予想因子ウエイトは展開されています。作成日は "));
    EXPECT_EQ(w->Label1->palette().color(QPalette::Window), QColor(128, 255, 128));
    EXPECT_EQ(Utf8(w->Text2->text()), "今週の結果は必ず前に今週の予想の3つの操作を行って下さい。");
    // Loading the window also creates this folder.
    EXPECT_TRUE(std::filesystem::is_directory(f.dir / "hoshi_garnet_pdf"));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "O6RIALTIME.dat"));
    EXPECT_TRUE(f.host.Messages().empty());
}

TEST(MainWindow, MissingSetLeavesThePinkLabel) {
    // The installer's texts only when the set installer is there.
    for (bool installer : {false, true}) {
        Fixture f;
        if (installer) test::Spit(f.dir / "NEWSFX.EXE", "installer");
        auto w = f.Window();
        // One message appears with or without the installer; the label text is what differs.
        EXPECT_EQ(f.host.Messages().size(), 1u);
        EXPECT_EQ(Utf8(w->Label1->text()),
                  installer ? "まだ、予想因子ウエイトが展開されていません。自己解凍EXEにある展開先の指定をクリックして起動させて下さい。"
                            : std::string(kNoFactorWeightCaption));
        EXPECT_EQ(w->Label1->palette().color(QPalette::Window), QColor(255, 128, 255));
    }
}

// Also hands the record back through `ra`, so a caller can compare the stored file with exactly
// what the link delivered.
ScriptedJvLink::File WeekFile(std::string& ra) {
    ra = test::BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", "2"}, {"RaceId", "2024062905030111"}});
    return {"RACE1.txt", {ra}};
}

TEST(MainWindow, WeeklyDownloadWaitsForTheProgressDialog) {
    Fixture f;
    test::Spit(f.dir / "OPTION1N/STALLION.dat", "set");
    test::Spit(f.dir / "OPTION1N/KYOSOBA.dat", "set");
    std::string ra;
    f.jv.files = {WeekFile(ra)};
    f.jv.downloadCount = 3;
    // The dialog polls until the status reaches the download count: 0, 1, 2 and 3 make four calls,
    // as counted below.
    f.jv.statusSequence = {0, 1, 2, 3};
    auto w = f.Window();
    w->show();
    std::string label;
    // Starts as true so that the check fails if the dialog never appears and the callback does not
    // run.
    bool buttonsEnabledWhileRunning = true;
    OnDialog watch([&](VKQF2THISWEEKNZ& d) {
        Snap(d, "VKQF2THISWEEKNZ");
        label = Utf8(d.windowTitle());
        buttonsEnabledWhileRunning = w->Command2->isEnabled() || w->Command1->isEnabled();
    });
    // Returns after the dialog has closed and the records are stored, so the checks can follow
    // directly.
    QTest::mouseClick(w->Command2, Qt::LeftButton);

    EXPECT_EQ(label, "VKQF2THISWEEKN:ダウンロード 2024.6.29Z");
    EXPECT_FALSE(buttonsEnabledWhileRunning);
    EXPECT_EQ(f.jv.CountCalls("Status"), 4);
    // 0 stands for a completed download; the cancel test below expects -1.
    EXPECT_EQ(w->DialogResult, 0);
    EXPECT_EQ(w->DownloadCount, 3);
    EXPECT_EQ(w->RaRecordCount, 1);
    EXPECT_EQ(test::Slurp(f.dir / "RATHISWEEKN.dat"), ra);
    EXPECT_EQ(Utf8(w->Text1->text()), "今週開催取得終了");
    EXPECT_TRUE(w->Command2->isEnabled());
}

TEST(MainWindow, CancelInTheProgressDialogKeepsTheLastWeek) {
    Fixture f;
    test::Spit(f.dir / "OPTION1N/STALLION.dat", "set");
    test::Spit(f.dir / "RATHISWEEKN.dat", "last week");
    std::string ra;
    f.jv.files = {WeekFile(ra)};
    f.jv.downloadCount = 5;
    // Neither status reaches the count of 5, so the download cannot complete before キャンセル is
    // clicked.
    f.jv.statusSequence = {0, 1};
    auto w = f.Window();
    OnDialog watch([](VKQF2THISWEEKNZ& d) { QTest::mouseClick(d.Command1, Qt::LeftButton); });
    QTest::mouseClick(w->Command2, Qt::LeftButton);

    EXPECT_EQ(f.jv.cancelCount, 1);
    EXPECT_EQ(w->DialogResult, -1);
    // The link is closed after a cancel as well, as the last call made to it.
    EXPECT_EQ(f.jv.calls.back(), "Close");
    // A cancelled download must leave the earlier week untouched and must not start new files
    // beside it.
    EXPECT_EQ(test::Slurp(f.dir / "RATHISWEEKN.dat"), "last week");
    EXPECT_FALSE(std::filesystem::exists(f.dir / "SETHISWEEKN.dat"));
    EXPECT_EQ(f.host.Messages().back(), kKeptWeekNote);
    EXPECT_EQ(Utf8(w->Text1->text()), "今週開催取得をキャンセルしました");
}

// The dialog on its own, over any opener's members.
TEST(ProgressDialog, ClosesAtTheCountReportsFailuresAndCancels) {
    struct Case {
        const char* what;
        std::vector<int> statuses;
        std::int32_t count;
        std::int16_t result;  // DialogResult afterwards (starts at 7)
        std::string message;
        std::string label;
    };
    // A status at or above the count ends the dialog with result 0, so 5 of 3 counts as complete.
    // A negative one reports the failure, leaves the result at 7 and keeps the last good label, 0
    // / 3. In the last case 65536 + 2 is cut to 16 bits, which gives 2 and so meets the count.
    const Case cases[] = {
        {"one file", {1}, 1, 0, "", "1 / 1"},
        {"three files", {0, 1, 2, 3}, 3, 0, "", "3 / 3"},
        {"past the count", {0, 5}, 3, 0, "", "5 / 3"},
        {"failure", {0, -201}, 3, 7, "ダウンロード失敗。RC=-201", "0 / 3"},
        {"16-bit status", {65536 + 2}, 2, 0, "", "2 / 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedJvLink jv;
        jv.statusSequence = c.statuses;
        RecordingHost host;
        // These stand for the opener's members. The dialog writes its result through them, so they
        // are declared before it and live longer.
        std::int32_t count = c.count;
        std::int16_t result = 7;
        VKQF2THISWEEKNZ dialog({jv, count, result}, host, nullptr, 1);
        EXPECT_EQ(dialog.ProgressBar1->maximum(), c.count);
        // Blocks until the dialog closes itself, with the polling done by the dialog's own event
        // loop.
        dialog.exec();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(host.Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(Utf8(dialog.Label1->text()), c.label);
        // One call per scripted status shows that polling stops at the one that ends the dialog.
        EXPECT_EQ(jv.CountCalls("Status"), static_cast<int>(c.statuses.size()));
        EXPECT_EQ(jv.cancelCount, 0);
    }

    // A failure names what the control found.
    {
        ScriptedJvLink jv;
        jv.statusSequence = {-502};
        // With a detail set, the message gets a second line. The failure case in the table sets
        // none and expects the return code alone.
        jv.errorDetail = "保存フォルダ /srv/JVSAVE/RACE を作れません: Permission denied";
        RecordingHost host;
        std::int32_t count = 2;
        std::int16_t result = 0;
        VKQF2THISWEEKNZ dialog({jv, count, result}, host, nullptr, 1);
        dialog.exec();
        EXPECT_EQ(host.Messages(), std::vector<std::string>{"ダウンロード失敗。RC=-502\n" + jv.errorDetail});
    }

    // Closing the dialog any other way cancels too.
    ScriptedJvLink jv;
    // A status of 0 against a count of 2 keeps the dialog open until the key arrives.
    jv.statusSequence = {0};
    RecordingHost host;
    std::int32_t count = 2;
    std::int16_t result = 0;
    VKQF2THISWEEKNZ dialog({jv, count, result}, host, nullptr, 1);
    EXPECT_EQ(Utf8(dialog.Command1->text()), "キャンセル");
    // Scheduled beforehand because exec() does not return while the dialog is open.
    QTimer::singleShot(20, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialog.exec();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(jv.cancelCount, 1);
}

// A stand-in for a single-instance window of another subsystem whose load writes the main
// window's Text6 while it runs.
class LoadingWindow : public QWidget {
public:
    LoadingWindow(Host& host, int& loads) {
        // Counts constructions, which tells a window loaded again from one merely brought forward.
        ++loads;
        host.SetText("VKQF1THISWEEKNZ.Text6", "2024年6月29日検索中");
    }
};

TEST(MainWindow, ButtonsOfOtherWindowsFollowTheirStartAndEndTexts) {
    Fixture f;
    test::Spit(f.dir / "OPTION1N/KYOSOBA.dat", "set");
    auto w = f.Window();
    w->show();
    // Collects the names of the jobs in the order they run, for one comparison after the clicks.
    std::vector<std::string> ran;
    // Becomes null by itself when the window is deleted, which is how ShowSingleInstance can tell
    // that a new one is needed.
    QPointer<LoadingWindow> past;
    int pastLoads = 0;
    MainWindowTargets t;
    // A job that rewrites the store runs with the other jobs' buttons disabled.
    t.runStructure = [&] {
        // The state of the buttons goes into the log, so a job run with them enabled shows up as a
        // different entry.
        ran.push_back(w->Command2->isEnabled() || w->Command4->isEnabled() ? "structure, buttons on" : "structure");
    };
    t.runScratch = [&] { ran.push_back("scratch"); };
    t.runResults = [&] { ran.push_back("results " + Utf8(w->Text5->text())); };
    // The flag is global and is read at the moment the job runs, which shows what each odds button
    // set it to.
    t.showOddsSet = [&] { ran.push_back("odds set " + std::to_string(OddsSourceFlag)); };
    t.runExpandedStructure = [&] { ran.push_back("expanded"); };
    t.showPastPerformance = [&] {
        // Writes to the real control and passes the text on to the recorder, so the load's text
        // can be checked in its place between the start and end texts.
        WindowHost host(*w, f.host);
        ShowSingleInstance(past, [&] { return new LoadingWindow(host, pastLoads); });
    };
    // Setting the targets enables the buttons they serve. Command3 stays disabled.
    w->SetTargets(t);
    EXPECT_TRUE(w->Command4->isEnabled());
    EXPECT_TRUE(w->Command13->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());

    QTest::mouseClick(w->Command4, Qt::LeftButton);
    // Without the option, ② runs the structure job alone and leaves the flag at 1. With it, the
    // scratch job follows and the flag is 0.
    EXPECT_EQ(w->ZansaFlag, 1);
    // On the indicator: the option answers clicks on its indicator and caption only.
    const QPoint indicator(6, w->Option1->height() / 2);
    QTest::mouseClick(w->Option1, Qt::LeftButton, {}, indicator);
    QTest::mouseClick(w->Option1, Qt::LeftButton, {}, indicator);  // a lone option stays set
    EXPECT_TRUE(w->Option1->isChecked());
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    EXPECT_EQ(w->ZansaFlag, 0);
    EXPECT_TRUE(w->Option1->isChecked());  // ② keeps it
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    EXPECT_FALSE(w->Option1->isChecked());  // ⑥ clears it
    EXPECT_EQ(Utf8(w->Text5->text()), "予想･結果終了");
    // Set to 1 first so that Command7 has to bring it back to 0; the log below expects 0 from
    // Command7 and 1 from Command13.
    OddsSourceFlag = 1;
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    QTest::mouseClick(w->Command13, Qt::LeftButton);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"structure", "structure", "scratch",
                                             "results 予想･結果を開始しました。しばらくお待ちください。。数分かかります。",
                                             "odds set 0", "odds set 1", "expanded"}));
    EXPECT_EQ(f.host.Texts("VKQF1THISWEEKNZ.Text2").back(), "今週のオッズ処理終了");
    EXPECT_EQ(Utf8(w->Text3->text()), "速報オッズ処理終了");

    // Past performance: start text and a pump, the load's own texts, the end text; a second
    // click while the window is open loads nothing; after closing it loads again.
    const std::vector<std::string> firstShow = {"過去の予想成績を開始しました。しばらくお待ちください。。。。。。。",
                                                "2024年6月29日検索中", "過去の予想成績終了"};
    int pumps = f.host.PumpCount();
    QTest::mouseClick(w->Command11, Qt::LeftButton);
    EXPECT_EQ(f.host.Texts("VKQF1THISWEEKNZ.Text6"), firstShow);
    EXPECT_EQ(f.host.PumpCount(), pumps + 1);
    QTest::mouseClick(w->Command11, Qt::LeftButton);
    EXPECT_EQ(pastLoads, 1);
    // The three texts of the first click plus the start and end text of the second.
    EXPECT_EQ(f.host.Texts("VKQF1THISWEEKNZ.Text6").size(), 5u);
    past->close();
    // Closing leaves the deletion to a posted event, and no event loop is running here to deliver
    // it. Without this line the pointer would still be set and the next click would not load the
    // window anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(past.isNull());
    QTest::mouseClick(w->Command11, Qt::LeftButton);
    EXPECT_EQ(pastLoads, 2);
    EXPECT_EQ(Utf8(w->Text6->text()), "過去の予想成績終了");
    // The QPointer does not own the window, and this second one was not closed.
    delete past.data();
}

TEST(MainWindow, ExpansionWithoutTheSetEndsTheProgram) {
    // No set file is written, and that is the condition under test. The click must end the program
    // instead of running the expansion.
    Fixture f;
    auto w = f.Window();
    int expanded = 0;
    MainWindowTargets t;
    t.runExpandedStructure = [&] { ++expanded; };
    w->SetTargets(t);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    EXPECT_EQ(expanded, 0);
    EXPECT_EQ(f.quits, 1);
    EXPECT_EQ(f.host.Messages().back(),
              f.dir.folder() + "に参照場所(展開フォルダ）に初回予想因子ウエイトが有りませんので、ソフトを終了します。");

    // The picture is a second way to quit, so the counter goes from 1 to 2.
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(f.quits, 2);
}

TEST(MainWindow, WebAndSettingsButtons) {
    Fixture f;
    f.jv.settingsCode = -1;
    auto w = f.Window();
    // Loading without the set has already posted a message, which would otherwise count among the
    // events below.
    f.host.events.clear();
    QTest::mouseClick(w->Command14, Qt::LeftButton);
    QTest::mouseClick(w->Command16, Qt::LeftButton);  // not a web address: nothing opens
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // Three clicks give two events: the blog address and the settings error. The button with the
    // file address in between adds none.
    ASSERT_EQ(f.host.events.size(), 2u);
    EXPECT_EQ(f.host.events[0].kind, "url");
    EXPECT_EQ(f.host.events[0].value, "https://example.org/blog");
    EXPECT_EQ(f.host.events[1].value, "エラーのためJV-Linkの設定に失敗しました。");
    EXPECT_EQ(f.jv.CountCalls("SettingsDialog"), 1);
}

TEST(AppSettings, ReadsTheKeysAndPlacesRelativeFoldersUnderTheInstallation) {
    TempDir dir;
    test::Spit(dir / "settings.ini",
               "[JVLink]\nFeedFolder=JVFEED\nSaveFolder=JVSAVE/week\nAllLocal=true\nSoftwareId=1/2/GF/ver.20240101\n"
               "[Web]\nHitRateBlogUrl=https://example.org/blog\nSiteAccount=gf\n");
    // The second argument is the installation folder: JVFEED from the file becomes a path under
    // it, and so does the nested JVSAVE/week.
    Settings s = ReadSettingsFile((dir / "settings.ini").string(), dir.folder());
    EXPECT_EQ(s.jvFeedFolder, (dir / "JVFEED").string());
    EXPECT_EQ(s.jvSaveFolder, (dir / "JVSAVE/week").string());
    EXPECT_TRUE(s.jvAllLocal);
    EXPECT_EQ(s.softwareId, "1/2/GF/ver.20240101");
    EXPECT_EQ(s.hitRateBlogUrl, "https://example.org/blog");
    EXPECT_EQ(s.siteAccount, "gf");
    // Keys absent from the file keep their defaults: an empty address here, and a program name for
    // the installer.
    EXPECT_EQ(s.factorWeightSiteUrl, "");
    EXPECT_EQ(s.installerProgram, "NEWSFX.EXE");

    // A missing file is not an error; the settings come back with their defaults. The feed folder
    // stays empty and is not turned into the installation folder itself.
    Settings none = ReadSettingsFile((dir / "missing.ini").string(), dir.folder());
    EXPECT_EQ(none.jvFeedFolder, "");
    EXPECT_FALSE(none.jvAllLocal);
}

}  // namespace
}  // namespace gf
