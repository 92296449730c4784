#include "factorview/ui/FactorViewerWindow.h"

#include "common/Grid.h"
#include "common/ui/GridView.h"
#include "common/ui/MultiRowTabs.h"
#include "factorview/AgeCharts.h"
#include "factorview/FactorGrids.h"
#include "factorview/FactorTabs.h"

#include <QBarCategoryAxis>
#include <QHeaderView>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace gf {

namespace {

QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The item-12 tab and its nested tab control.
constexpr int kAgeItem = 12;
// Tab F2, and the nested control's third sub-tab, are the ones shown first.
constexpr int kFirstTab = 1;
constexpr int kFirstAgeSubTab = 2;
constexpr int kBoxHeight = 60;
constexpr int kRowHeight = 20;

GridTable* FactorGridWidget(QWidget* parent, std::string_view name, const GridData& data) {
    GridTable* t = MakeGridWidget(parent, std::string(name).c_str());
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
    ShowGrid(*t, data);
    return t;
}

// The chart lines' widths in pixels, in series order: each line is narrower than the one drawn
// before it, so lines that coincide (always on jumps, where the three weights are one) still
// show all three colours.
constexpr std::array<qreal, 3> kAgeLineWidths = {8, 5, 2};

// Three lines over the month classes, each in its weight's colour in the legend under the tabs;
// the value axis fixed at -2.5..2.5 in 10 divisions and every class label shown.
void ShowAgeChart(QChartView& view, const AgeChartModel& model) {
    auto* chart = new QChart;
    auto* x = new QBarCategoryAxis;
    QStringList labels;
    for (const std::string& l : model.labels) labels << U(l);
    x->append(labels);
    x->setTruncateLabels(false);
    auto* y = new QValueAxis;
    y->setRange(kAgeChartMin, kAgeChartMax);
    y->setTickCount(kAgeChartDivisions + 1);
    y->setLabelFormat("%.1f");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t s = 0; s < model.values.size(); ++s) {
        auto* series = new QLineSeries;
        series->setName(U(kAgeChartSeries[s]));
        for (std::size_t r = 0; r < model.values[s].size(); ++r)
            series->append(static_cast<qreal>(r), model.values[s][r]);
        chart->addSeries(series);
        // After addSeries, which gives the series the theme's pen.
        series->setPen(QPen(QColor(QRgb(kWeightColours[s])), kAgeLineWidths[s], Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        series->attachAxis(x);
        series->attachAxis(y);
    }
    QChart* old = view.chart();
    view.setChart(chart);
    delete old;
}

}  // namespace

FactorViewerWindow::FactorViewerWindow(Surface surface, Host& host, AppFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), viewer_(surface), host_(host), folder_(std::move(folder)) {
    const FactorViewerParams& p = viewer_.Params();
    setObjectName(U(p.window));
    setWindowTitle(U(p.caption));
    resize(TwipsToPixels(p.clientWidth), TwipsToPixels(p.clientHeight));
    // The system's grid font, or a Japanese sans-serif font that stands in for it.
    QFont f = font();
    f.setFamilies({U("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic", "Noto Sans CJK JP", "VL PGothic"});
    f.setPointSize(9);
    setFont(f);
    Form_Load();
}

GridTable* FactorViewerWindow::Grid(int k) const {
    return k >= 1 && k <= FactorItemCount ? grids_[k - 1] : nullptr;
}

bool FactorViewerWindow::Form_Load() {
    if (viewer_.Loaded()) return true;  // loaded windows read nothing again
    if (!viewer_.Load(folder_, host_)) return false;
    BuildControls();
    return true;
}

QPlainTextEdit* FactorViewerWindow::Box(QWidget* parent, std::string_view name, int text) {
    // Plain text only: nothing a box shows is read as markup.
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(U(name));
    box->setReadOnly(true);
    box->setFixedHeight(kBoxHeight);
    if (text) box->setPlainText(U(ExplanationText(text)));
    return box;
}

QWidget* FactorViewerWindow::FactorPage(int k) {
    const FactorTab& tab = FactorTabList(viewer_.GetSurface())[static_cast<std::size_t>(k - 1)];
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    grids_[k - 1] = FactorGridWidget(page, tab.grid, viewer_.Grid(k));
    layout->addWidget(grids_[k - 1], 1);
    if (!tab.box.empty()) layout->addWidget(Box(page, tab.box, tab.text));
    return page;
}

QWidget* FactorViewerWindow::AgePage(int k) {
    const Surface s = viewer_.GetSurface();
    const FactorTab& tab = FactorTabList(s)[static_cast<std::size_t>(k - 1)];
    const AgeSubTabs& sub = AgeSubTabsOf(s);
    const FactorViewerParams& p = viewer_.Params();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    AgeTabs = new QTabWidget(page);
    AgeTabs->setObjectName(U(sub.control));

    MaleChart = new QChartView(AgeTabs);
    MaleChart->setObjectName(U(p.maleChart));
    MaleChart->setRenderHint(QPainter::Antialiasing);
    ShowAgeChart(*MaleChart, viewer_.MaleChart());
    FemaleChart = new QChartView(AgeTabs);
    FemaleChart->setObjectName(U(p.femaleChart));
    FemaleChart->setRenderHint(QPainter::Antialiasing);
    ShowAgeChart(*FemaleChart, viewer_.FemaleChart());

    auto* gridPage = new QWidget;
    auto* gridLayout = new QVBoxLayout(gridPage);
    grids_[k - 1] = FactorGridWidget(gridPage, tab.grid, viewer_.Grid(k));
    gridLayout->addWidget(grids_[k - 1], 1);
    if (!sub.gridBox.empty()) gridLayout->addWidget(Box(gridPage, sub.gridBox, sub.gridBoxText));

    AgeTabs->addTab(MaleChart, U(sub.captions[0]));
    AgeTabs->addTab(FemaleChart, U(sub.captions[1]));
    AgeTabs->addTab(gridPage, U(sub.captions[2]));
    AgeTabs->setCurrentIndex(kFirstAgeSubTab);
    layout->addWidget(AgeTabs, 1);
    // Turf and dirt: the item's text stands under the nested control, in view on every sub-tab.
    if (!tab.box.empty()) layout->addWidget(Box(page, tab.box, tab.text));
    return page;
}

void FactorViewerWindow::BuildPage(int index) {
    if (index < 0 || index >= FactorItemCount || built_[index]) return;
    built_[index] = true;
    const int k = index + 1;
    QWidget* holder = SSTab1->widget(index);
    QWidget* page = k == kAgeItem ? AgePage(k) : FactorPage(k);
    holder->layout()->addWidget(page);
    // The holder is on view already: the page shows with it now, not on a later pass of the
    // event loop.
    page->show();
}

void FactorViewerWindow::BuildControls() {
    const Surface s = viewer_.GetSurface();
    const FactorViewerParams& p = viewer_.Params();
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new MultiRowTabs(5, this);
    SSTab1->setObjectName("SSTab1");
    const auto& tabs = FactorTabList(s);
    // Each tab holds an empty page until it is first shown.
    for (int k = 1; k <= FactorItemCount; ++k) {
        auto* holder = new QWidget;
        new QVBoxLayout(holder);
        holder->layout()->setContentsMargins(0, 0, 0, 0);
        SSTab1->addTab(holder, U(tabs[static_cast<std::size_t>(k - 1)].caption));
    }
    connect(SSTab1, &MultiRowTabs::currentChanged, this, &FactorViewerWindow::BuildPage);
    SSTab1->setCurrentIndex(kFirstTab);
    layout->addWidget(SSTab1, 1);

    const GridData legend = viewer_.LegendGrid();
    Legend = FactorGridWidget(this, p.legendGrid, legend);
    // The names are wider than their columns in a CJK fallback font: no column is narrower
    // than its text.
    for (int c = 0; c < legend.Cols; ++c) {
        const int designed = Legend->columnWidth(c);
        Legend->resizeColumnToContents(c);
        Legend->setColumnWidth(c, std::max(designed, Legend->columnWidth(c)));
    }
    Legend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Legend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int height = 2 * Legend->frameWidth();
    for (int r = 0; r < legend.Rows; ++r) height += Legend->rowHeight(r);
    Legend->setFixedHeight(height);
    layout->addWidget(Legend);
}

FactorViewerWindow* ShowFactorViewer(QPointer<FactorViewerWindow>& slot, Surface surface, Host& host,
                                     const AppFolder& folder) {
    if (!slot) {
        FactorViewerWindow* w = nullptr;
        switch (surface) {
            case Surface::Turf: w = new FactorTURF(host, folder); break;
            case Surface::Dirt: w = new FactorDIRT(host, folder); break;
            case Surface::Jumps: w = new FactorHURD(host, folder); break;
        }
        if (!w->Loaded()) {
            delete w;
            return nullptr;
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        slot = w;
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

}  // namespace gf
