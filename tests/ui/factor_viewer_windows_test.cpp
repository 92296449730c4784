// The factor-weight viewers FactorTURF, FactorDIRT and FactorHURD: tabs (each page built when
// first shown), grids, texts, legend and month-age charts (every line seen, in its legend
// colour) on a generated factor set; single instance, loaded again after a close, nothing shown
// after a failed load; the main window's three buttons open them.
#include "factorview/ui/FactorViewerWindow.h"

#include "Program.h"
#include "common/ui/MultiRowTabs.h"
#include "factorview/FactorGrids.h"
#include "factorview/FactorTabs.h"
#include "common/ItemText.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "support/ScriptedJvLink.h"
#include "support/TempDir.h"
#include "synthweek/FactorSet.h"
#include "ui/UiTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QImage>
#include <QPen>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstdlib>

namespace gf {
namespace {

using test::Snap;
using test::TempDir;
using test::Utf8;

constexpr Surface kSurfaces[] = {Surface::Turf, Surface::Dirt, Surface::Jumps};

void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The chart on its sub-tab, three named lines over the class labels, each in the colour of its
// weight in the legend grid under the tabs, the value axis fixed.
void ExpectChart(QChartView* view, const AgeChartModel& model, const char* name, const GridTable* legend) {
    SCOPED_TRACE(name);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QString::fromUtf8(name));
    QChart* chart = view->chart();
    const auto series = chart->series();
    ASSERT_EQ(series.size(), 3);
    for (int s = 0; s < 3; ++s) {
        auto* line = qobject_cast<QLineSeries*>(series[s]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(Utf8(line->name()), kAgeChartSeries[static_cast<std::size_t>(s)]);
        EXPECT_EQ(line->pen().color(), test::CellBack(legend, 0, s)) << s;
        ASSERT_EQ(line->count(), static_cast<int>(model.labels.size()));
        for (int r = 0; r < line->count(); ++r) {
            EXPECT_EQ(line->at(r).x(), r);
            EXPECT_EQ(line->at(r).y(), model.values[static_cast<std::size_t>(s)][static_cast<std::size_t>(r)]);
        }
    }
    const auto xs = chart->axes(Qt::Horizontal);
    const auto ys = chart->axes(Qt::Vertical);
    ASSERT_EQ(xs.size(), 1);
    ASSERT_EQ(ys.size(), 1);
    auto* x = qobject_cast<QBarCategoryAxis*>(xs[0]);
    auto* y = qobject_cast<QValueAxis*>(ys[0]);
    ASSERT_TRUE(x && y);
    QStringList labels;
    for (const std::string& l : model.labels) labels << QString::fromStdString(l);
    EXPECT_EQ(x->categories(), labels);
    EXPECT_FALSE(x->truncateLabels());
    EXPECT_EQ(y->min(), -2.5);
    EXPECT_EQ(y->max(), 2.5);
    EXPECT_EQ(y->tickCount(), 11);
    EXPECT_TRUE(chart->title().isEmpty());
    EXPECT_TRUE(chart->legend()->isVisible());
}

// Each line of a shown chart can be seen: pixels of its legend colour stand in the plot area.
void ExpectLinesVisible(QChartView* view, const GridTable* legend) {
    ASSERT_TRUE(view->isVisible());
    const QImage image = view->grab().toImage();
    QChart* chart = view->chart();
    const QRect plot = view->mapFromScene(chart->mapRectToScene(chart->plotArea())).boundingRect();
    QColor want[3];
    int pixels[3] = {};
    for (int s = 0; s < 3; ++s) want[s] = test::CellBack(legend, 0, s);
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            for (int s = 0; s < 3; ++s)
                if (std::abs(c.red() - want[s].red()) + std::abs(c.green() - want[s].green()) +
                        std::abs(c.blue() - want[s].blue()) < 60)
                    ++pixels[s];
        }
    // A line across the plot is some hundreds of pixels long.
    for (int s = 0; s < 3; ++s)
        EXPECT_GT(pixels[s], plot.width() / 2) << Utf8(view->objectName()) << " series " << s;
}

TEST(FactorViewerWindows, TabsGridsTextsLegendAndChartsOfEverySurface) {
    TempDir dir;
    synth::WriteFactorFiles(dir.path(), 5);
    for (Surface s : kSurfaces) {
        SCOPED_TRACE(static_cast<int>(s));
        RecordingHost host;
        QPointer<FactorViewerWindow> slot;
        FactorViewerWindow* w = ShowFactorViewer(slot, s, host, AppFolder(dir.folder()));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(host.Messages().empty());
        const FactorViewerParams& p = FactorViewerParamsOf(s);
        const std::string name(p.window);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Utf8(w->objectName()), p.window);
        EXPECT_EQ(Utf8(w->windowTitle()), p.caption);
        EXPECT_EQ(w->width(), TwipsToPixels(p.clientWidth));
        EXPECT_EQ(w->height(), TwipsToPixels(p.clientHeight));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        Snap(*w, (name + "-F2").c_str());

        // Thirty tabs in order, opening on F2 with its grid and text. A tab's page is built when
        // the tab is first shown.
        const auto& tabs = FactorTabList(s);
        MultiRowTabs* t1 = w->findChild<MultiRowTabs*>("SSTab1");
        ASSERT_EQ(t1, w->SSTab1);
        ASSERT_EQ(t1->count(), 30);
        EXPECT_EQ(t1->currentIndex(), 1);
        for (int k = 1; k <= 30; ++k) EXPECT_EQ(w->Grid(k) != nullptr, k == 2) << k;
        EXPECT_EQ(w->MaleChart, nullptr);
        EXPECT_TRUE(w->Grid(2)->isVisible());
        // F2's code column, a frozen heading: its width is the row header's.
        GridTable* f2Grid = w->Grid(2);
        EXPECT_EQ(f2Grid->isColumnHidden(0) ? f2Grid->verticalHeader()->maximumWidth() : f2Grid->columnWidth(0),
                  TwipsToPixels(1200));
        const int f2Text = s == Surface::Turf ? 2 : s == Surface::Dirt ? 20 : 12;
        const FactorTab& f2 = tabs[1];
        auto* f2Box = w->findChild<QPlainTextEdit*>(QString::fromUtf8(f2.box.data(), f2.box.size()));
        EXPECT_TRUE(f2Box->isVisible());
        EXPECT_EQ(Utf8(f2Box->toPlainText()), ExplanationText(f2Text));

        for (int k = 1; k <= 30; ++k) {
            const FactorTab& tab = tabs[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(Utf8(t1->tabText(k - 1)), tab.caption) << k;
            t1->setCurrentIndex(k - 1);
            GridTable* g = w->findChild<GridTable*>(QString::fromUtf8(tab.grid.data(), tab.grid.size()));
            EXPECT_TRUE(g && g->isVisible()) << k;
            ASSERT_EQ(g, w->Grid(k)) << k;
            const GridData data = w->Viewer().Grid(k);
            ASSERT_EQ(g->rowCount(), data.Rows) << k;
            ASSERT_EQ(g->columnCount(), 6);
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(test::Cell(g, 0, c), data.Text(0, c));
                EXPECT_EQ(test::Cell(g, data.Rows - 1, c), data.Text(data.Rows - 1, c));
            }
            if (!tab.box.empty()) {
                auto* box = w->findChild<QPlainTextEdit*>(QString::fromUtf8(tab.box.data(), tab.box.size()));
                ASSERT_NE(box, nullptr) << tab.box;
                EXPECT_TRUE(box->isReadOnly());
                EXPECT_EQ(Utf8(box->toPlainText()), tab.text ? ExplanationText(tab.text) : "") << tab.box;
            }
        }
        // The code column is drawn as a heading except on F6 (turf, dirt) and F20 (jumps).
        const QColor face(0xF0, 0xF0, 0xF0);
        EXPECT_EQ(test::CellBack(w->Grid(6), 1, 0) == face, s == Surface::Jumps);
        EXPECT_EQ(test::CellBack(w->Grid(20), 1, 0) == face, s != Surface::Jumps);
        EXPECT_EQ(test::CellBack(w->Grid(1), 1, 0), face);

        // The legend.
        const GridData legend = FactorLegendGrid(s);
        GridTable* lg = w->findChild<GridTable*>(QString::fromUtf8(p.legendGrid.data(), p.legendGrid.size()));
        ASSERT_EQ(lg, w->Legend);
        ASSERT_EQ(lg->rowCount(), legend.Rows);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(test::Cell(lg, 0, c), legend.Text(0, c));
        EXPECT_EQ(test::CellBack(lg, 0, 0), QColor(255, 0, 0));
        EXPECT_EQ(test::CellBack(lg, 0, 2), QColor(0, 0, 255));
        EXPECT_TRUE(lg->isVisible());

        // F12: the nested control opens on the grid; the charts on the first two sub-tabs.
        const AgeSubTabs& sub = AgeSubTabsOf(s);
        auto* nested = w->findChild<QTabWidget*>(QString::fromUtf8(sub.control.data(), sub.control.size()));
        ASSERT_EQ(nested, w->AgeTabs);
        ASSERT_EQ(nested->count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Utf8(nested->tabText(i)), sub.captions[static_cast<std::size_t>(i)]);
        EXPECT_EQ(nested->currentIndex(), 2);
        ExpectChart(w->MaleChart, w->Viewer().MaleChart(), p.maleChart.data(), lg);
        ExpectChart(w->FemaleChart, w->Viewer().FemaleChart(), p.femaleChart.data(), lg);

        QTest::mouseClick(t1->tabButton(11), Qt::LeftButton);
        EXPECT_EQ(t1->currentIndex(), 11);
        EXPECT_TRUE(w->Grid(12)->isVisible());
        Snap(*w, (name + "-F12-grid").c_str());
        nested->setCurrentIndex(0);
        ExpectLinesVisible(w->MaleChart, lg);
        Snap(*w, (name + "-F12-male").c_str());
        Snap(*w->MaleChart, (std::string(p.maleChart) + "-" + name).c_str());
        nested->setCurrentIndex(1);
        ExpectLinesVisible(w->FemaleChart, lg);
        Snap(*w->FemaleChart, (std::string(p.femaleChart) + "-" + name).c_str());
        if (s == Surface::Turf || s == Surface::Dirt) {
            // Text 12 stays in view under the nested control.
            EXPECT_TRUE(w->findChild<QPlainTextEdit*>("Text6")->isVisible());
        }
        w->close();
        DeleteClosed();
        EXPECT_TRUE(slot.isNull());
    }
}

TEST(FactorViewerWindows, SingleInstanceLoadsOnFirstShowAndAgainAfterClose) {
    TempDir dir;
    synth::WriteFactorFiles(dir.path(), 5);
    RecordingHost host;
    QPointer<FactorViewerWindow> slot;
    const AppFolder folder(dir.folder());
    FactorViewerWindow* first = ShowFactorViewer(slot, Surface::Dirt, host, folder);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(qobject_cast<FactorDIRT*>(first), nullptr);
    first->SSTab1->setCurrentIndex(11);
    const int rows = first->Grid(12)->rowCount();

    // Shown again while open: the same window, nothing read (the files are gone meanwhile).
    const std::string counts = test::Slurp(dir / FactorFilesOf(Surface::Dirt).Count);
    std::filesystem::remove(dir / FactorFilesOf(Surface::Dirt).Count);
    EXPECT_EQ(ShowFactorViewer(slot, Surface::Dirt, host, folder), first);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(first->Grid(12)->rowCount(), rows);

    // Closed, then shown: the load runs again and fails; no window.
    first->close();
    DeleteClosed();
    ASSERT_TRUE(slot.isNull());
    EXPECT_EQ(ShowFactorViewer(slot, Surface::Dirt, host, folder), nullptr);
    EXPECT_TRUE(slot.isNull());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find("QA1DirtTotalData201401N2018.dat"), std::string::npos);
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<FactorViewerWindow*>(top), nullptr);

    // The files back with a shorter item 12: the new load shows it.
    std::vector<std::string> items = ReadItems(counts);
    items[11] = "40";
    std::string shorter;
    for (const std::string& item : items) shorter += item + "\r\n";
    test::Spit(dir / FactorFilesOf(Surface::Dirt).Count, shorter);
    FactorViewerWindow* again = ShowFactorViewer(slot, Surface::Dirt, host, folder);
    ASSERT_NE(again, nullptr);
    again->SSTab1->setCurrentIndex(11);
    EXPECT_NE(rows, 41);
    EXPECT_EQ(again->Grid(12)->rowCount(), 41);
    EXPECT_EQ(host.Messages().size(), 1u);
    again->close();
    DeleteClosed();
}

TEST(FactorViewerWindows, MainWindowButtonsOpenTheThreeViewers) {
    TempDir dir;
    SetAppFolder(dir.folder());
    synth::WriteFactorFiles(dir.path(), 5);
    RecordingHost host;
    Settings settings;
    settings.softwareId = "1/2/GF/ver.20240101";
    {
        Program program(host, settings, [] { return std::make_unique<test::ScriptedJvLink>(); });
        VKQF1THISWEEKNZ& main = program.MainWindow();
        const std::size_t startMessages = host.Messages().size();
        for (QPushButton* b : {main.Command5, main.Command9, main.Command10}) {
            ASSERT_TRUE(b->isEnabled()) << Utf8(b->text());
            test::Click(b);
        }
        test::Click(main.Command5);  // the open viewer comes to the front; no second one
        std::vector<std::string> open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<FactorViewerWindow*>(top) && top->isVisible()) open.push_back(Utf8(top->objectName()));
        std::sort(open.begin(), open.end());
        EXPECT_EQ(open, (std::vector<std::string>{"FactorDIRT", "FactorHURD", "FactorTURF"}));
        EXPECT_EQ(host.Messages().size(), startMessages);

        // A surface whose files are missing: a message, no window.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<FactorHURD*>(top)) top->close();
        DeleteClosed();
        std::filesystem::remove(dir / FactorFilesOf(Surface::Jumps).SampleCount);
        test::Click(main.Command10);
        ASSERT_EQ(host.Messages().size(), startMessages + 1);
        EXPECT_NE(host.Messages().back().find("ShogItemCategoryCount201401N2018.dat"), std::string::npos);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<FactorViewerWindow*>(top)) top->close();
        DeleteClosed();
    }
}

}  // namespace
}  // namespace gf
