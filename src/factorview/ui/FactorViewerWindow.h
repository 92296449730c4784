#pragma once
// The factor-weight viewers FactorTURF, FactorDIRT and FactorHURD: one window class over the
// surface's factor table. Its load reads the factor files and lays out the legend and the 30
// tabs F1..F30 (six rows of five, opening on F2). A tab's page (its factor grid and explanation
// text and, on F12, the male and female month-age charts beside the item-12 grid) is built from
// the loaded table when the tab is first shown, so the window opens without building the 29
// pages nobody has looked at yet. A load that fails leaves the window unloaded: it is not shown,
// and the message names the file.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "factorview/FactorViewer.h"

#include <QPointer>
#include <QWidget>

class QChartView;
class QPlainTextEdit;
class QTabWidget;

namespace gf {

class GridTable;
class MultiRowTabs;

class FactorViewerWindow : public QWidget {
    Q_OBJECT
public:
    // The load work runs here. `host` must outlive the window.
    FactorViewerWindow(Surface surface, Host& host, AppFolder folder, QWidget* parent = nullptr);

    // Reads the factor files and lays out the window with its first tab; false (and no controls)
    // when it failed.
    // Once loaded, the window reads nothing again: a closed window is deleted, and a new one loads.
    bool Form_Load();
    bool Loaded() const { return viewer_.Loaded(); }
    const FactorViewer& Viewer() const { return viewer_; }

    // Controls, named as the window names them (null before a load succeeded; those of a tab's
    // page until the tab was first shown).
    MultiRowTabs* SSTab1 = nullptr;
    QTabWidget* AgeTabs = nullptr;  // SSTab3 (turf, dirt) or SSTab5 (jumps), on F12
    GridTable* Legend = nullptr;
    QChartView* MaleChart = nullptr;
    QChartView* FemaleChart = nullptr;
    // The factor grid of item k (1..30).
    GridTable* Grid(int k) const;

private:
    void BuildControls();
    // Builds the page of tab index `index` into its holder unless it is built already.
    void BuildPage(int index);
    QWidget* FactorPage(int k);
    QWidget* AgePage(int k);
    QPlainTextEdit* Box(QWidget* parent, std::string_view name, int text);

    FactorViewer viewer_;
    Host& host_;
    AppFolder folder_;
    GridTable* grids_[30] = {};
    bool built_[30] = {};
};

class FactorTURF : public FactorViewerWindow {
    Q_OBJECT
public:
    FactorTURF(Host& host, AppFolder folder, QWidget* parent = nullptr)
        : FactorViewerWindow(Surface::Turf, host, std::move(folder), parent) {}
};

class FactorDIRT : public FactorViewerWindow {
    Q_OBJECT
public:
    FactorDIRT(Host& host, AppFolder folder, QWidget* parent = nullptr)
        : FactorViewerWindow(Surface::Dirt, host, std::move(folder), parent) {}
};

class FactorHURD : public FactorViewerWindow {
    Q_OBJECT
public:
    FactorHURD(Host& host, AppFolder folder, QWidget* parent = nullptr)
        : FactorViewerWindow(Surface::Jumps, host, std::move(folder), parent) {}
};

// Shows the surface's single instance: made and loaded when missing (after a close too), then
// shown modeless and brought up; shown again while open it reads nothing. When the load fails
// nothing is shown and the slot stays empty; nullptr.
FactorViewerWindow* ShowFactorViewer(QPointer<FactorViewerWindow>& slot, Surface surface, Host& host,
                                     const AppFolder& folder);

}  // namespace gf
