// The odds window, the odds set window and the real-time window, offscreen, through their real
// buttons, and the main window's buttons that show them.
#include "intake/ui/VKQFOTHISWEEKNZ.h"
#include "intake/ui/VKQNW8DODDSN.h"
#include "intake/ui/VKQP2RIALTIME.h"

#include "common/JvRecords.h"
#include "intake/OddsDownload.h"
#include "intake/RealtimeOdds.h"
#include "common/ui/WindowState.h"
#include "intake/OddsSource.h"
#include "common/ui/ShowWindow.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "ui/UiTestKit.h"

#include <cstdlib>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::ScriptedJvLink;
using test::Slurp;
using test::Spit;
using test::TempDir;
using test::Click;
using test::OnDialog;
using test::Snap;
using test::Utf8;

namespace fs = std::filesystem;

// Race ids here are 16 digits, and kRaceKey keeps the first ten and the last two: 2024062905 + 11,
// without the 0301 between them. The key names the race's files in KAIME, so the two constants
// must change together.
const char* const kRaceId = "2024062905030111";
const std::string kRaceKey = "202406290511";

// The odds are six digits in tenths, so "000123" comes out as "12.3" in the file that QuinellaCell
// reads. The record holds odds for the pair 0102 alone.
std::string Quinella(const char* odds) {
    return test::BuildOddsRecord(OddsO2Layout(), {{"RaceId", kRaceId}}, {{"0102", {odds, "001"}}});
}

// Declared first in each test, so the folder, host and settings outlive the windows that use them.
struct Fixture {
    TempDir dir;
    RecordingHost host;
    Settings settings;
    Fixture() {
        // The application folder is process-wide state. It has to point at this test's folder
        // before a window is built, or files would be looked for where an earlier test left it.
        SetAppFolder(dir.folder());
        fs::create_directories(dir / "KAIME");
        settings.softwareId = "1/2/GF/ver.20240101";
        settings.oddsSoftwareId = "1/2/GFTHISWEEKN/ver.20240101";
    }
    std::string QuinellaCell() const {
        std::string m = Slurp(dir / ("KAIME/" + kRaceKey + "UMARENODDS.dat"));
        std::size_t pos = 0;
        for (int line = 1; line < 22; ++line) pos = m.find("\r\n", pos) + 2;
        return m.substr(pos, m.find("\r\n", pos) - pos);
    }
};

TEST(OddsWindow, DownloadShowsTheProgressDialogOnItsOwnMembers) {
    Fixture f;
    ScriptedJvLink jv;
    const std::string o2 = Quinella("000123");
    const std::string o6 = test::BuildOddsRecord(OddsO6Layout(), {{"RaceId", kRaceId}}, {});
    // One downloaded file carries both record kinds, so the O2 file can equal o2 alone only if the
    // job sorts the records by kind.
    jv.files = {{"TCOV1.txt", {o2, o6}}};
    jv.downloadCount = 3;
    // The first status, 1, is short of the 3 files announced and the second reaches it. That gives
    // exactly the two Status calls expected below.
    jv.statusSequence = {1, 3};
    VKQFOTHISWEEKNZ w(f.host, jv, f.settings);
    // Shortens the wait between status polls so the test does not run at the window's normal pace.
    w.SetProgressInterval(1);
    w.show();
    Snap(w, "VKQFOTHISWEEKNZ");

    EXPECT_EQ(Utf8(w.windowTitle()), "今週のオッズ Ver.2024.");
    EXPECT_EQ(Utf8(w.Command2->text()), "今週のオッズ");
    EXPECT_EQ(Utf8(w.Command3->text()), "今週の3連単");
    EXPECT_EQ(Utf8(w.Command1->text()), "設定ＯＤＤＳ");

    std::string label;
    // The watcher must be in place before the click, because the download is already over when
    // Click returns and the dialog can no longer be read.
    OnDialog watch([&](VKQF2THISWEEKNZ& d) { label = Utf8(d.windowTitle()); });
    Click(w.Command2);
    EXPECT_EQ(label, "VKQF2THISWEEKN:ダウンロード 2024.6.29Z");
    EXPECT_EQ(w.DownloadCount, 3);
    EXPECT_EQ(w.DialogResult, 0);
    EXPECT_EQ(jv.CountCalls("Status"), 2);
    EXPECT_EQ(Slurp(f.dir / "O2THISWEEKN.dat"), o2);
    EXPECT_EQ(Utf8(w.Text1->text()), "オッズ取得完了");

    // Cancelled: the window's DialogResult is -1 and no trifecta file is made (there was none to keep).
    jv.statusSequence = {0};
    // A status of 0 is short of the 3 files, so the dialog is still waiting when its Command1 is
    // clicked.
    OnDialog cancel([](VKQF2THISWEEKNZ& d) { Click(d.Command1); });
    Click(w.Command3);
    EXPECT_EQ(w.DialogResult, -1);
    EXPECT_EQ(jv.cancelCount, 1);
    EXPECT_FALSE(fs::exists(f.dir / "O6THISWEEKN.dat"));
    // The data is also not left behind under the temporary name.
    EXPECT_FALSE(fs::exists(f.dir / "O6THISWEEKN.dat.new"));
    EXPECT_EQ(Utf8(w.Text1->text()), "3連単オッズ取得をキャンセルしました");
    // The buttons must be usable again after a cancel, or the user could not retry.
    EXPECT_TRUE(w.Command2->isEnabled());

    jv.settingsCode = -1;
    Click(w.Command1);
    // Compares the whole message list, so it also shows that neither the finished nor the
    // cancelled download reported anything through the host.
    EXPECT_EQ(f.host.Messages(), std::vector<std::string>{"エラーのためJV-Linkの設定に失敗しました。"});
}

TEST(OddsSetWindow, LoadsOnlyWhenNotLoadedAndReloadsAfterItsCloseButton) {
    Fixture f;
    OddsMatrix matrix;
    Spit(f.dir / "O2THISWEEKN.dat", Quinella("000123"));
    // This global outlives a test, and the main window's real-time button leaves it at 1. Setting
    // it to 0 makes the window read this week's file whatever ran before.
    OddsSourceFlag = 0;
    QPointer<VKQNW8DODDSN> slot;
    // ShowSingleInstance gets the slot and a factory. While the slot holds a window that same
    // window is returned, and once it is null a new one is built, which is what loads the odds
    // again.
    auto show = [&] { return ShowSingleInstance(slot, [&] { return new VKQNW8DODDSN(f.host, nullptr, &matrix); }); };

    VKQNW8DODDSN* w = show();
    Snap(*w, "VKQNW8DODDSN");
    EXPECT_EQ(Utf8(w->windowTitle()), "2024.6.29Z");
    EXPECT_EQ(Utf8(w->Command1->text()), "オッズセット終了");
    EXPECT_EQ(w->LastResult().records, 1);
    EXPECT_EQ(f.QuinellaCell(), "12.3");

    // Shown again while open: no reload.
    Spit(f.dir / "O2THISWEEKN.dat", Quinella("000456"));
    // The file now says 45.6, so the cell still reading 12.3 below proves that the second show did
    // not load.
    EXPECT_EQ(show(), w);
    EXPECT_EQ(f.QuinellaCell(), "12.3");

    Click(w->Command1);
    // Closing only posts the deletion, and no event loop is running here to carry it out. Sending
    // the posted events destroys the window, which turns the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(slot.isNull());
    show();
    EXPECT_EQ(f.QuinellaCell(), "45.6");
    slot->close();
    // Deletes the window before matrix, whose address it holds, goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RealtimeWindow, ButtonsRunTheirJobsOnTheWindowsJvLink) {
    Fixture f;
    ScriptedJvLink jv;
    // The real-time job takes the race to ask for from this file, so its RaceId must match the id
    // in the scripted key below.
    Spit(f.dir / "RATHISWEEKNNEW.dat", test::BuildRecord(RaceDetailRecordLayout(), {{"RaceId", kRaceId}}));
    const std::string o2 = Quinella("000123");
    jv.realtime[std::string("0B30/") + kRaceId] = {{"rt.txt", {o2}}};
    VKQP2RIALTIME w(f.host, jv, f.settings);
    w.show();
    Snap(w, "VKQP2RIALTIME");

    EXPECT_EQ(Utf8(w.windowTitle()), "速報 Ver.2024.7.8");
    EXPECT_EQ(Utf8(w.Command1->text()), "Ⅱ　速報オッズ情報");
    EXPECT_EQ(Utf8(w.Command2->text()), "Ⅲ　速報着順等情報");
    EXPECT_EQ(Utf8(w.Command3->text()), "設定ODDS");
    // Results stay locked until the odds job has finished; the same button is required to be
    // enabled after Command1 has run.
    EXPECT_FALSE(w.Command2->isEnabled());

    Click(w.Command1);
    EXPECT_EQ(Slurp(f.dir / "O2RIALTIME.dat"), o2);
    EXPECT_EQ(jv.calls[1], std::string("RtOpen 0B30 ") + kRaceId);
    EXPECT_EQ(Utf8(w.Text1->text()), "速報オッズ取得完了");

    int shown = 0;
    std::string textWhileShown;
    // The callback stands in for opening the results window and runs in the middle of the job.
    // Text1 may still show the odds job's closing 完了, so it waits up to a second for the start
    // text before noting it.
    w.SetShowResults([&] {
        ++shown;
        // The start text reaches the screen when the event loop next runs.
        (void)QTest::qWaitFor([&] { return !w.Text1->text().endsWith(QString::fromUtf8("完了")); }, 1000);
        textWhileShown = Utf8(w.Text1->text());
    });
    ASSERT_TRUE(w.Command2->isEnabled());
    Click(w.Command2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(textWhileShown, "速報払戻等取得を開始します。。。。。");
    // Read after the click has returned, so the closing text comes after the callback and not
    // before it.
    EXPECT_EQ(Utf8(w.Text1->text()), "速報払戻等取得及び処理完了");

    Click(w.Command3);
    EXPECT_EQ(jv.CountCalls("SettingsDialog"), 1);
}

// The main window's buttons wired to these windows: "今週オッズ取得" and Ⅰ show their windows,
// "オッズ処理" and Ⅳ the odds set over this week's or the real-time files.
TEST(OddsWindows, MainWindowButtonsShowThem) {
    Fixture f;
    // Each window gets a link of its own, so one window's scripted state cannot affect another.
    ScriptedJvLink mainJv, oddsJv, realtimeJv;
    VKQF1THISWEEKNZ main(f.host, mainJv, f.settings);  // its start-up deletes the real-time files
    Spit(f.dir / "O2THISWEEKN.dat", Quinella("000123"));
    Spit(f.dir / "O2RIALTIME.dat", Quinella("000777"));
    // The lambdas below capture these slots by reference, so the slots must live as long as main
    // can still call its targets.
    QPointer<VKQFOTHISWEEKNZ> odds;
    QPointer<VKQNW8DODDSN> oddsSet;
    QPointer<VKQP2RIALTIME> realtime;
    OddsMatrix matrix;
    MainWindowTargets t;
    t.showOdds = [&] { ShowSingleInstance(odds, [&] { return new VKQFOTHISWEEKNZ(f.host, oddsJv, f.settings, &main); }); };
    t.showOddsSet = [&] { ShowSingleInstance(oddsSet, [&] { return new VKQNW8DODDSN(f.host, &main, &matrix); }); };
    t.showRealtime = [&] {
        ShowSingleInstance(realtime, [&] { return new VKQP2RIALTIME(f.host, realtimeJv, f.settings, &main); });
    };
    main.SetTargets(t);

    Click(main.Command3);
    ASSERT_FALSE(odds.isNull());
    EXPECT_TRUE(odds->isVisible());
    Click(main.Command12);
    ASSERT_FALSE(realtime.isNull());

    Click(main.Command7);
    EXPECT_EQ(f.QuinellaCell(), "12.3");
    EXPECT_EQ(Utf8(main.Text2->text()), "今週のオッズ処理終了");
    // An open odds set window would only be shown again without loading. It has to be closed and
    // deleted before Command13 can load the real-time odds.
    Click(oddsSet->Command1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Click(main.Command13);
    // The button switches the source flag before the window loads, which is why the cell changes
    // from 12.3 to 77.7.
    EXPECT_EQ(OddsSourceFlag, 1);
    EXPECT_EQ(f.QuinellaCell(), "77.7");
    EXPECT_EQ(Utf8(main.Text3->text()), "速報オッズ処理終了");
    // The deletions are run while the matrix and the links handed to these windows still exist.
    for (QWidget* w : std::initializer_list<QWidget*>{odds, oddsSet, realtime}) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace gf
