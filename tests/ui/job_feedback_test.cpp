// How jobs show themselves: texts and progress drawn at a pace while the host hears every value,
// the program's host finding a box once and pumping by time, a click served in the middle of a
// job, and the last status text of each job after a normal end, a failure and a cancel.
#include "QtHost.h"

#include "common/JvRecords.h"
#include "common/StoreFiles.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "intake/StructureProcessing.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "support/RecordBuilder.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "synthweek/FactorSet.h"
#include "ui/UiTestKit.h"

#include <chrono>
#include <functional>
#include <thread>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::Click;
using test::OnDialog;
using test::Spit;
using test::TempDir;
using test::Utf8;

// The program's host with message boxes answered at once, never shown.
class AnsweringHost : public QtHost {
public:
    // Answers Yes to a yes/no question and Ok to other boxes, so a job that asks something runs on
    // without waiting for a user. The rest of QtHost stays in use, including its real event pump.
    MessageAnswer Message(std::string_view, MessageButtons buttons) override {
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
};

TEST(PacedControls, ABarAndABoxFedEveryRecordDrawFewValuesEndOnTheLastAndTheHostHearsAll) {
    QWidget window;
    window.setObjectName("PacedWindow");
    auto* bar = new QProgressBar(&window);
    bar->setObjectName("Bar");
    auto* box = new QLineEdit(&window);
    box->setObjectName("Text1");
    int barDrawn = 0, boxDrawn = 0;
    // Qt emits these signals when the value or text really changes, so the counters measure what
    // was drawn and not how often the host was called.
    QObject::connect(bar, &QProgressBar::valueChanged, [&] { ++barDrawn; });
    QObject::connect(box, &QLineEdit::textChanged, [&] { ++boxDrawn; });
    RecordingHost recorder;
    constexpr int kValues = 20000;
    {
        // The inner block matters: destroying the WindowHost ends the job and brings out values
        // still held back. Checked inside the block, the bar and the box could still show an
        // earlier value.
        WindowHost host(window, recorder);
        for (int i = 1; i <= kValues; ++i) {
            host.SetProgress("PacedWindow.Bar", i, kValues);
            host.SetText("PacedWindow.Text1", std::to_string(i) + " 件");
        }
    }  // the job's end
    EXPECT_EQ(bar->maximum(), kValues);
    EXPECT_EQ(bar->value(), kValues);
    EXPECT_EQ(Utf8(box->text()), "20000 件");
    // Fewer than 2000 draws for 20000 values. The bound is loose because the number of draws
    // depends on how fast the machine runs the loop.
    EXPECT_LT(barDrawn, kValues / 10);
    EXPECT_LT(boxDrawn, kValues / 10);
    // Pacing concerns the controls alone: the recorder behind the WindowHost still gets one text
    // per call.
    EXPECT_EQ(recorder.Texts("PacedWindow.Text1").size(), static_cast<std::size_t>(kValues));
}

TEST(PacedControls, AHeldTextIsShownOnceTheEventLoopRunsWithoutAFlush) {
    QLineEdit box;
    ApplyText(&box, "first");
    EXPECT_EQ(Utf8(box.text()), "first");  // a control not drawn lately shows its text at once
    // This comes right after the first text, so it may be held back. The wait below turns the
    // event loop for up to 2000 ms, and the held text has to appear without a call to
    // FlushControls.
    ApplyText(&box, "last");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.text() == "last"; }, 2000));
}

TEST(QtHost, FindsABoxOnceAndFollowsAWindowMadeAnew) {
    AnsweringHost host;
    // Gives both windows the same object names, so "CachedWindow.Text1" names a box in whichever
    // of them exists at the time.
    auto make = [] {
        auto* w = new QWidget;
        w->setObjectName("CachedWindow");
        (new QLineEdit(w))->setObjectName("Text1");
        return w;
    };
    QWidget* first = make();
    host.SetText("CachedWindow.Text1", "one");
    // Held texts are drawn now, so the box can be read on the next line without waiting.
    FlushControls();
    EXPECT_EQ(Utf8(first->findChild<QLineEdit*>("Text1")->text()), "one");
    // A box remembered from the first call is gone after this. The next SetText must notice that
    // and look the name up again, or it would write to a deleted widget.
    delete first;
    QWidget* second = make();
    host.SetText("CachedWindow.Text1", "two");
    FlushControls();
    EXPECT_EQ(Utf8(second->findChild<QLineEdit*>("Text1")->text()), "two");
    delete second;
    host.SetText("CachedWindow.Text1", "nobody");  // no such window: nothing happens
}

TEST(QtHost, PumpsTheEventLoopByElapsedTimeNotByCall) {
    AnsweringHost host;
    int passes = 0;
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, [&] { ++passes; });
    every.start(0);  // one tick per pass of the event loop
    // With 100000 calls and fewer than 1000 passes allowed, a host that turned the loop on each
    // call would fail, and so would one that never turned it.
    for (int i = 0; i < 100000; ++i) host.PumpEvents();
    EXPECT_GE(passes, 1);
    EXPECT_LT(passes, 1000);
    every.stop();
    // Once the interval has passed, the next pump serves what waits.
    bool served = false;
    // The shot is queued before the sleep, and sleeping does not run the event loop. It can
    // therefore fire no earlier than the PumpEvents call below.
    QTimer::singleShot(0, [&] { served = true; });
    // Five milliseconds beyond the interval make the next pump due.
    std::this_thread::sleep_for(std::chrono::milliseconds(QtHost::kPumpIntervalMs + 5));
    host.PumpEvents();
    EXPECT_TRUE(served);
}

// The store files ⑤ checks before it starts, empty: a week without data.
void WriteEmptyStore(const TempDir& dir) {
    for (const StoreFile& f : {kDamList, kHorseList, kHorseMasters, kWeekJockeyMasters, kRaceDetails}) Spit(dir / f.name, "");
}

TEST(QtHost, AWindowClosedInTheMiddleOfTheCalculationIsAnsweredAndStaysOpen) {
    TempDir dir;
    synth::WriteFactorFiles(dir.path(), 3);
    WriteEmptyStore(dir);
    // Two horse numbers, one per line, give the calculation something to work through.
    Spit(dir / "KETTONUMTHISWEEKN.dat", "\"2020100001\"\r\n\"2020100002\"\r\n");
    AnsweringHost host;
    VKQNW8DEXPDTHISWEEKNZ w(host, AppFolder(dir.folder()), {});
    w.show();
    bool closedWhileRunning = false;
    // Queued before the click, because Click returns after the job has ended. The shot runs when
    // the job first pumps the event loop, which puts the close in the middle of the calculation.
    QTimer::singleShot(0, &w, [&] {
        // Read before the close, so the test can tell a close refused during the job from one that
        // came too early or too late.
        closedWhileRunning = VKQNW8DEXPDTHISWEEKNZ::JobRunning();
        w.close();
    });
    Click(w.Command1);
    EXPECT_TRUE(closedWhileRunning);
    EXPECT_TRUE(w.isVisible());  // refused while its job runs
    EXPECT_EQ(Utf8(w.Text3->text()), "計算終了");
}

// ---- The last status text of each job ------------------------------------------------------

struct MainFixture {
    // Shared by the jobs started from the main window. The constructor sets the global application
    // folder before Window() is called, so the window loads from this temporary folder.
    TempDir dir;
    test::ScriptedJvLink jv;
    AnsweringHost host;
    Settings settings;

    MainFixture() {
        SetAppFolder(dir.folder());
        settings.softwareId = "1/2/GF/ver.20240101";
        // The main window's button tests put KYOSOBA.dat in place, and its download tests
        // STALLION.dat. Both are written here because Download and FromMainWindow share the
        // fixture.
        Spit(dir / "OPTION1N/STALLION.dat", "set");
        Spit(dir / "OPTION1N/KYOSOBA.dat", "set");
    }
    std::unique_ptr<VKQF1THISWEEKNZ> Window() {
        auto w = std::make_unique<VKQF1THISWEEKNZ>(host, jv, settings);
        // The small interval keeps the download cases short, since the progress dialog asks for
        // the status repeatedly.
        w->SetProgressInterval(1);
        return w;
    }
};

// ① with the feed the script gives; `cancel` clicks キャンセル in the progress dialog.
std::string Download(const std::function<void(test::ScriptedJvLink&)>& feed, bool cancel = false) {
    // The feed changes the scripted link before the window is made. The click then blocks in the
    // progress dialog until the download completes, fails or is cancelled, so the text returned is
    // the last one.
    MainFixture f;
    feed(f.jv);
    auto w = f.Window();
    // Must exist before the click and stay alive during it, because the dialog opens and closes
    // inside that call.
    OnDialog watch([cancel](VKQF2THISWEEKNZ& d) {
        if (cancel) Click(d.Command1);
    });
    Click(w->Command2);
    return Utf8(w->Text1->text());
}

void OneRace(test::ScriptedJvLink& jv) {
    jv.files = {{"RACE1.txt",
                 {test::BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", "2"}, {"RaceId", "2024062905030111"}})}}};
    // The statuses rise 0, 1, 2 and reach the count of 2, which closes the dialog as complete. The
    // cancel case replaces them with a lone 0, so the count is not reached and the click on キャンセル
    // ends the job.
    jv.downloadCount = 2;
    jv.statusSequence = {0, 1, 2};
}

// A job of the main window with a stand-in for the window it opens that reports `failures` as
// ending `end`.
std::string FromMainWindow(QPushButton* VKQF1THISWEEKNZ::*button, QLineEdit* VKQF1THISWEEKNZ::*box,
                           const ProblemReport& failures, JobEnd end = JobEnd::Failed) {
    MainFixture f;
    auto w = f.Window();
    MainWindowTargets t;
    // One job serves as target for several buttons, and the button clicked decides which of them
    // runs. It copies the report and the ending, so the targets do not depend on the parameters.
    auto job = [failures, end] {
        // An empty report is not passed on. The job then simply returns, which the main window
        // takes as a normal end.
        if (failures.Any()) ReportJobEnd(end, failures);
    };
    t.runStructure = job;
    t.runResults = job;
    t.showOddsSet = job;
    t.showPastPerformance = job;
    t.showBigPayoutList = job;
    w->SetTargets(t);
    // The pointers to members let one helper serve the cases: the first picks the button to click,
    // the second the box whose text is returned.
    Click((*w).*button);
    return Utf8(((*w).*box)->text());
}

// ④ (Command3) or ⑤ (Command1) in the expanded-structure window over `folder`'s files.
std::string Expanded(QPushButton* VKQNW8DEXPDTHISWEEKNZ::*button, QLineEdit* VKQNW8DEXPDTHISWEEKNZ::*box,
                     const std::function<void(const TempDir&)>& files) {
    TempDir dir;
    synth::WriteFactorFiles(dir.path(), 3);
    // Runs after the factor files are written and before the window exists, so a case can add
    // store files or put obstacles in the way.
    files(dir);
    AnsweringHost host;
    VKQNW8DEXPDTHISWEEKNZ w(host, AppFolder(dir.folder()), {});
    Click(w.*button);
    return Utf8((w.*box)->text());
}

ProblemReport DiskFull() {
    // One entry, which is why the expected texts say 失敗 1 件 and quote this message as the first.
    ProblemReport r;
    r.Add("No space left on device");
    return r;
}

TEST(JobEndTexts, EachJobEndsOnWordsThatSayHowItEnded) {
    const std::string kCardRace =
        test::BuildRecord(RaceDetailRecordLayout(), {{"DataCategory", "2"}, {"RaceId", "2024062905030111"}});
    // `run` does the whole job on a folder of its own and returns the final text, so the cases do
    // not depend on their order.
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string text;  // the last status text, or its start when `prefix`
        bool prefix = false;
    };
    // The part of `what` after the number matters too: the loop below looks for the word "normal"
    // in it. ② ends with an empty box when all went well, unlike the other jobs.
    const Case cases[] = {
        {"① normal end", [] { return Download(OneRace); }, "今週開催取得終了"},
        {"① refused open", [] { return Download([](auto& jv) { jv.openCode = -1; }); }, "今週開催取得に失敗しました"},
        {"① empty feed", [] { return Download([](auto& jv) { jv.readCount = 0; }); }, "今週開催取得に失敗しました"},
        {"① cancel", [] { return Download([](auto& jv) { OneRace(jv); jv.statusSequence = {0}; }, true); },
         "今週開催取得をキャンセルしました"},
        {"② normal end", [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command4, &VKQF1THISWEEKNZ::Text4, {}); }, ""},
        {"② failure", [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command4, &VKQF1THISWEEKNZ::Text4, DiskFull()); },
         "構造体処理に失敗しました（失敗 1 件　最初: No space left on device）"},
        {"④ normal end",
         [&] {
             return Expanded(&VKQNW8DEXPDTHISWEEKNZ::Command3, &VKQNW8DEXPDTHISWEEKNZ::Text1, [&](const TempDir& d) {
                 // An empty horse list and a file with one race are enough for ④ to finish. Its
                 // failure case writes neither and stops.
                 Spit(d / "KETTONUMTHISWEEKN.dat", "");
                 Spit(d / "RATHISWEEKNNEW.dat", kCardRace);
             });
         },
         "前日固定終了"},
        {"④ failure",
         [] { return Expanded(&VKQNW8DEXPDTHISWEEKNZ::Command3, &VKQNW8DEXPDTHISWEEKNZ::Text1, [](const TempDir&) {}); },
         "前日固定中止（", true},
        {"⑤ normal end",
         [] {
             return Expanded(&VKQNW8DEXPDTHISWEEKNZ::Command1, &VKQNW8DEXPDTHISWEEKNZ::Text3,
                             [](const TempDir& d) { WriteEmptyStore(d); });
         },
         "計算終了"},
        {"⑤ failure: the expanded files cannot be written",
         [] {
             return Expanded(&VKQNW8DEXPDTHISWEEKNZ::Command1, &VKQNW8DEXPDTHISWEEKNZ::Text3, [](const TempDir& d) {
                 WriteEmptyStore(d);
                 // One horse is listed so that there is an expanded file to write.
                 Spit(d / "KETTONUMTHISWEEKN.dat", "\"2020100001\"\r\n");
                 // A plain file under the folder's name makes the writing fail without changing
                 // any permissions.
                 Spit(d / "UMAGOTOEXTHISWEEKN", "a file where the folder belongs");
             });
         },
         "計算に失敗しました（失敗 ", true},
        {"⑥ normal end", [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command8, &VKQF1THISWEEKNZ::Text5, {}); },
         "予想･結果終了"},
        {"⑥ failure", [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command8, &VKQF1THISWEEKNZ::Text5, DiskFull()); },
         "予想･結果に失敗しました（失敗 1 件　最初: No space left on device）"},
        {"⑥ through, a race left out for its data",
         [] {
             ProblemReport leftOut;
             leftOut.Add("レース 202406290511 の出馬表を書き出していません: 払戻金 \"-\" が数ではありません");
             // The same kind of report as in the failure cases, but with JobEnd::Incomplete, so
             // the text says the job finished with something left undone instead of saying it
             // failed.
             return FromMainWindow(&VKQF1THISWEEKNZ::Command8, &VKQF1THISWEEKNZ::Text5, leftOut, JobEnd::Incomplete);
         },
         "予想･結果を終えましたが、できなかったことがあります（1 件　最初: レース 202406290511 の出馬表を書き出していません: "
         "払戻金 \"-\" が数ではありません）"},
        {"odds set normal end", [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command7, &VKQF1THISWEEKNZ::Text2, {}); },
         "今週のオッズ処理終了"},
        {"odds set failure",
         [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command13, &VKQF1THISWEEKNZ::Text3, DiskFull()); },
         "速報オッズ処理に失敗しました（失敗 1 件　最初: No space left on device）"},
        {"past performance normal end",
         [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command11, &VKQF1THISWEEKNZ::Text6, {}); }, "過去の予想成績終了"},
        {"past performance failure",
         [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command11, &VKQF1THISWEEKNZ::Text6, DiskFull()); },
         "過去の予想成績に失敗しました（失敗 1 件　最初: No space left on device）"},
        {"big payouts failure",
         [] { return FromMainWindow(&VKQF1THISWEEKNZ::Command15, &VKQF1THISWEEKNZ::Text6, DiskFull()); },
         "過去の的中リストに失敗しました（失敗 1 件　最初: No space left on device）"},
    };
    for (const Case& c : cases) {
        const std::string text = c.run();
        // Texts that go on with details the case does not spell out are compared by their
        // beginning.
        if (c.prefix) {
            EXPECT_TRUE(text.starts_with(c.text)) << c.what << ": " << text;
        } else {
            EXPECT_EQ(text, c.text) << c.what;
        }
        // A job that did not end normally must not show 終了 anywhere in its text, or a user could
        // take it for finished. A new case for a normal end needs "normal" in its name, or this
        // check rejects its text.
        if (std::string_view(c.what).find("normal") == std::string_view::npos) {
            EXPECT_EQ(text.find("終了"), std::string::npos) << c.what << ": " << text;
        }
    }
}

}  // namespace
}  // namespace gf
