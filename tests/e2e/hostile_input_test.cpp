// Hostile input through the program's real windows on a generated week: a download over a
// damaged feed and over an empty feed keeps the last good week, and no job that reads or
// rewrites the store can be started from inside another one's event pump.
#include "AppSettings.h"
#include "Program.h"

#include "common/ItemText.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "intake/FileJvLink.h"
#include "common/ui/WindowState.h"
#include "intake/WeeklyDownload.h"
#include "common/ui/StoreJob.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "intake/ui/VKQFOTHISWEEKNZ.h"
#include "intake/ui/VKQP2RIALTIME.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "synthweek/Odds.h"
#include "synthweek/Realtime.h"
#include "ui/UiTestKit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;

template <class W>
std::vector<W*> Windows() {
    std::vector<W*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<W*>(w)) out.push_back(x);
    return out;
}

// A generated installation (feed, odds, real-time data, factor set, code table) and the program
// over it, every JV-Link file-backed.
class Installation {
public:
    explicit Installation(synth::Phase phase) {
        week_ = synth::WriteInstallation(dir_.path(), {synth::Size::Tiny, phase, 7},
                                         {synth::WriteFeedAndSettings,
                                          [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                                          [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); },
                                          synth::WriteOddsFeed, synth::WriteRealtimeFeed});
        SetAppFolder(dir_.folder());
        settings_ = ReadSettingsFile(dir_.folder() + "settings.ini", dir_.folder());
        program_ = std::make_unique<Program>(host_, settings_, [this]() -> std::unique_ptr<JvLink> {
            return std::make_unique<FileJvLink>(JvLinkConfigOf(settings_));
        });
    }
    ~Installation() {
        host_.onPump = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &Main()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    VKQF1THISWEEKNZ& Main() { return program_->MainWindow(); }
    const fs::path& App() const { return dir_.path(); }
    RecordingHost& Host() { return host_; }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // ① ② ③ ④ ⑤ by their buttons; the expanded-structure window stays open.
    VKQNW8DEXPDTHISWEEKNZ* Prepare() {
        Click(Main().Command2);
        Click(Main().Command4);
        Click(Main().Command6);
        auto expanded = Windows<VKQNW8DEXPDTHISWEEKNZ>();
        if (expanded.size() != 1) return nullptr;
        Click(expanded[0]->Command3);
        Click(expanded[0]->Command1);
        return expanded[0];
    }
    // ② to ⑥ again on what the store holds; the expanded-structure windows are closed after.
    void SecondToSixth() {
        Click(Main().Command4);
        Click(Main().Command6);
        for (VKQNW8DEXPDTHISWEEKNZ* w : Windows<VKQNW8DEXPDTHISWEEKNZ>()) {
            Click(w->Command3);
            Click(w->Command1);
            w->close();
        }
        Click(Main().Command8);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::map<std::string, std::string> Store() const {
        std::map<std::string, std::string> files;
        for (const auto& f : kWeeklyFiles) files[f.name] = Slurp(dir_ / f.name);
        return files;
    }
    // What ⑥ writes.
    std::map<std::string, std::string> RunFiles() const {
        std::map<std::string, std::string> files;
        for (const char* name : {"RACETHISWEEKN.dat", "RACETHISWEEKNSYOSAI.dat"}) files[name] = Slurp(dir_ / name);
        for (const char* folder : {"RACE", "KAIME", "UMAREN", "WIDE", "UMATAN", "SANRENPUKU", "SANRENTAN", "TANSHO",
                                   "TANFUKU", "TANFUKU2", "SOKUDO"}) {
            if (!fs::exists(dir_ / folder)) continue;
            for (const auto& e : fs::directory_iterator(dir_ / folder))
                files[fs::relative(e.path(), dir_.path()).generic_string()] = Slurp(e.path());
        }
        return files;
    }

private:
    test::TempDir dir_;
    synth::Week week_;
    RecordingHost host_;
    Settings settings_;
    std::unique_ptr<Program> program_;
};

TEST(HostileWeek, FailedDownloadsKeepTheLastGoodWeekAndTheRoadGoesOnFromIt) {
    Installation inst(synth::Phase::Card);
    ASSERT_NE(inst.Prepare(), nullptr);
    inst.Click(inst.Main().Command8);
    const auto goodStore = inst.Store();
    const auto goodRun = inst.RunFiles();
    ASSERT_FALSE(goodStore.at("RATHISWEEKN.dat").empty());
    ASSERT_GT(goodRun.size(), 10u);
    EXPECT_TRUE(inst.Host().Messages().empty());

    // ① over a feed with a record cut short: the file is fetched anew, found damaged again, and
    // the message names it and what is wrong; the store keeps the good week.
    const fs::path feed = inst.App() / "JVFEED";
    fs::path cards;
    for (const auto& e : fs::directory_iterator(feed / "RACE"))
        if (e.path().filename().string().starts_with("RACE2")) cards = e.path();
    ASSERT_FALSE(cards.empty());
    std::string bytes = Slurp(cards);
    const std::size_t second = bytes.find("\r\n") + 2;  // the race's first SE
    bytes.erase(second + 100, 10);
    test::Spit(cards, bytes);
    fs::remove_all(inst.App() / "JVSAVE");
    inst.Click(inst.Main().Command2);
    ASSERT_EQ(inst.Host().Messages().size(), 1u);
    const std::string damaged = inst.Host().Messages().back();
    EXPECT_TRUE(damaged.starts_with("JVReadエラー。 RC=-502\nJV-Data ファイル ")) << damaged;
    EXPECT_NE(damaged.find(cards.filename().string() + " が壊れています（取得し直しても同じです）: レコード 2（SE）の長さが 555 "
                                                       "バイトでなく 545 バイトです"),
              std::string::npos)
        << damaged;
    EXPECT_TRUE(damaged.ends_with(kKeptWeekNote)) << damaged;
    EXPECT_TRUE(inst.Store() == goodStore);

    // ① over a feed whose files are all empty: no record at all, said so; the store is kept.
    for (const auto& e : fs::recursive_directory_iterator(feed))
        if (e.is_regular_file()) test::Spit(e.path(), "");
    fs::remove_all(inst.App() / "JVSAVE");
    inst.Click(inst.Main().Command2);
    ASSERT_EQ(inst.Host().Messages().size(), 2u);
    EXPECT_EQ(inst.Host().Messages().back(),
              "今週開催取得でレコードを1件も受信できませんでした。\n" + std::string(kKeptWeekNote));
    EXPECT_TRUE(inst.Store() == goodStore);
    EXPECT_EQ(inst.Main().RaRecordCount * 1272u, goodStore.at("RATHISWEEKN.dat").size());
    for (const auto& e : fs::directory_iterator(inst.App()))
        EXPECT_FALSE(e.path().extension() == ".new" || e.path().extension() == ".old") << e.path();

    // ② to ⑥ on the kept week give the files of the good week.
    inst.SecondToSixth();
    EXPECT_EQ(inst.Host().Messages().size(), 2u);
    const auto again = inst.RunFiles();
    ASSERT_EQ(again.size(), goodRun.size());
    for (const auto& [path, content] : goodRun) {
        auto it = again.find(path);
        ASSERT_NE(it, again.end()) << path;
        EXPECT_TRUE(it->second == content) << path << " differs on the kept week";
    }
}

// Every job that reads or rewrites the store, started by its button: at its first event pump
// (or while its progress dialog is up) every such button of every open window is disabled and a
// click on each starts nothing; afterwards the buttons are as before.
TEST(StoreJobs, NoJobStartsInsideAnother) {
    Installation inst(synth::Phase::Results);
    VKQNW8DEXPDTHISWEEKNZ* expanded = inst.Prepare();
    ASSERT_NE(expanded, nullptr);
    VKQF1THISWEEKNZ& main = inst.Main();
    inst.Click(main.Command3);
    inst.Click(main.Command12);
    ASSERT_EQ(Windows<VKQFOTHISWEEKNZ>().size(), 1u);
    ASSERT_EQ(Windows<VKQP2RIALTIME>().size(), 1u);
    VKQFOTHISWEEKNZ* odds = Windows<VKQFOTHISWEEKNZ>()[0];
    VKQP2RIALTIME* realtime = Windows<VKQP2RIALTIME>()[0];

    const std::vector<std::pair<const char*, QPushButton*>> buttons = {
        {"①", main.Command2},          {"②", main.Command4},         {"③", main.Command6},
        {"odds set", main.Command7},    {"⑥", main.Command8},         {"real-time odds set", main.Command13},
        {"④", expanded->Command3},      {"⑤", expanded->Command1},    {"odds", odds->Command2},
        {"trifecta odds", odds->Command3}, {"Ⅱ", realtime->Command1}, {"Ⅲ", realtime->Command2},
    };
    auto enabled = [&] {
        std::vector<bool> states;
        for (const auto& b : buttons) states.push_back(b.second->isEnabled());
        return states;
    };
    auto refetch = [&] { fs::remove_all(inst.App() / "JVSAVE"); };  // so the progress dialog shows
    const struct {
        const char* what;
        std::function<void()> start;
    } jobs[] = {
        {"①", [&] { refetch(); inst.Click(main.Command2); }},
        {"②", [&] { inst.Click(main.Command4); }},
        {"② with scratch processing",
         [&] {
             QTest::mouseClick(main.Option1, Qt::LeftButton, {}, QPoint(6, main.Option1->height() / 2));
             inst.Click(main.Command4);
         }},
        {"⑤", [&] { inst.Click(expanded->Command1); }},
        {"⑥", [&] { inst.Click(main.Command8); }},
        {"odds set", [&] { inst.Click(main.Command7); }},
        {"real-time odds set", [&] { inst.Click(main.Command13); }},
        {"odds download", [&] { refetch(); inst.Click(odds->Command2); }},
        {"trifecta download", [&] { refetch(); inst.Click(odds->Command3); }},
        {"Ⅱ real-time odds", [&] { inst.Click(realtime->Command1); }},
        {"Ⅲ real-time results", [&] { inst.Click(realtime->Command2); }},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.what);
        const std::vector<bool> before = enabled();
        int checks = 0;
        auto duringTheJob = [&] {
            if (checks++ > 0) return;
            EXPECT_TRUE(StoreJobRunning());
            const std::size_t events = inst.Host().events.size();
            const std::size_t windows = QApplication::topLevelWidgets().size();
            for (const auto& [name, button] : buttons) {
                EXPECT_FALSE(button->isEnabled()) << name;
                inst.Click(button);
            }
            EXPECT_EQ(inst.Host().events.size(), events) << "a click started something";
            EXPECT_EQ(QApplication::topLevelWidgets().size(), windows) << "a click opened a window";
        };
        inst.Host().onPump = duringTheJob;
        test::OnDialog dialog([&](VKQF2THISWEEKNZ&) { duringTheJob(); });
        job.start();
        inst.Host().onPump = nullptr;
        EXPECT_GT(checks, 0) << "the job never served events";
        EXPECT_FALSE(StoreJobRunning());
        EXPECT_EQ(enabled(), before);
    }
}

}  // namespace
}  // namespace gf
