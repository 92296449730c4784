// Every grid of the program's windows, filled from a generated week with its results in, shows
// every number, name, ticket and heading whole: no text is wider than its column.
#include "AppSettings.h"
#include "Program.h"

#include "common/ui/GridView.h"
#include "common/ui/MultiRowTabs.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "factorview/ui/FactorViewerWindow.h"
#include "history/ui/KakoSeisekiZ.h"
#include "history/ui/TekichuListZ.h"
#include "intake/FileJvLink.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "raceview/ui/Kakoso.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "ui/UiTestKit.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::Windows;

// The cut texts of every grid of the open windows, and how many grids were looked at.
struct Walked {
    std::vector<std::string> cut;
    int grids = 0;
};

void CheckOpenGrids(Walked& walked, const std::string& where) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (const GridTable* t : top->findChildren<GridTable*>()) {
            ++walked.grids;
            for (const std::string& c : test::CutTexts(*t)) walked.cut.push_back(where + ": " + c);
        }
    }
}

TEST(GridFit, EveryGridOfTheWindowsShowsItsTextsWhole) {
    test::TempDir dir;
    synth::WriteInstallation(dir.path(), {synth::Size::Tiny, synth::Phase::Results, 11},
                             {synth::WriteFeedAndSettings,
                              [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                              [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
    SetAppFolder(dir.folder());
    const Settings settings = ReadSettingsFile(dir.folder() + "settings.ini", dir.folder());
    RecordingHost host;
    Program program(host, settings,
                    [&]() -> std::unique_ptr<JvLink> { return std::make_unique<FileJvLink>(JvLinkConfigOf(settings)); });
    VKQF1THISWEEKNZ& main = program.MainWindow();

    // ① to ⑥.
    Click(main.Command2);
    Click(main.Command4);
    Click(main.Command6);
    const auto expanded = Windows<VKQNW8DEXPDTHISWEEKNZ>();
    ASSERT_EQ(expanded.size(), 1u);
    Click(expanded[0]->Command3);
    Click(expanded[0]->Command1);
    Click(expanded[0]->Command2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Click(main.Command8);
    const auto results = Windows<YOSOKEKKATHISWEEKNZ>();
    ASSERT_EQ(results.size(), 1u);
    YOSOKEKKATHISWEEKNZ& list = *results.front();
    ASSERT_GT(list.List1->count(), 0);

    Walked walked;
    // Every race's view, and the past runs of the first race's first horse.
    for (int race = 0; race < list.List1->count(); ++race) {
        list.List1->setCurrentRow(race);
        CheckOpenGrids(walked, "race " + std::to_string(race + 1));
    }
    list.List1->setCurrentRow(0);
    test::ClickCell(list.RACEDETAILGrid1, 1, 6);
    ASSERT_NE(Kakoso::Instance(), nullptr);

    // The factor-weight viewers and the two history windows, every stored day shown once.
    for (QPushButton* button : {main.Command5, main.Command9, main.Command10, main.Command11, main.Command15})
        Click(button);
    ASSERT_EQ(Windows<FactorViewerWindow>().size(), 3u);
    for (FactorViewerWindow* viewer : Windows<FactorViewerWindow>())
        for (int tab = 0; tab < viewer->SSTab1->count(); ++tab) viewer->SSTab1->setCurrentIndex(tab);
    ASSERT_EQ(Windows<TekichuListZ>().size(), 1u);
    const auto past = Windows<KakoSeisekiZ>();
    ASSERT_EQ(past.size(), 1u);
    ASSERT_GT(past.front()->List1->count(), 0);
    for (int day = 0; day < past.front()->List1->count(); ++day) {
        past.front()->List1->setCurrentRow(day);
        CheckOpenGrids(walked, "day " + std::to_string(day + 1));
    }

    // The results window (7), the past runs (1), three viewers (30 factor grids and a legend each),
    // the past performance (4 + 2 x 12) and the big payouts (1), at least once each.
    EXPECT_GE(walked.grids, 7 + 1 + 3 * 31 + 28 + 1);
    EXPECT_TRUE(walked.cut.empty()) << walked.cut.size() << " cut, the first: " << walked.cut.front();
    test::CloseWindowsBut(main);
}

}  // namespace
}  // namespace gf
