#pragma once
// The results window: made anew by every click of ⑥. Its load work is the whole prediction
// run, done before the window is shown; the window then lists the races, none chosen. The
// race view fills the grids and text boxes when a race is clicked.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "raceview/RaceView.h"
#include "run/PredictionRun.h"
#include "run/RunState.h"

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace gf {

class GridTable;

class YOSOKEKKATHISWEEKNZ : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work (Form_Load) in `folder` with `writers`; the window
    // is not shown yet. `host` receives the run's status texts; it is used during the load only.
    YOSOKEKKATHISWEEKNZ(Host& host, const AppFolder& folder, const RaceWriterSet& writers,
                        QWidget* parent = nullptr);

    // The members the run left, for the race view.
    RunState& State() { return *state_; }
    const PredictionRunReport& Report() const { return report_; }
    // What the race view shows, and what its last click met.
    const RaceViewState& View() const { return view_; }
    const RaceViewReport& LastRaceView() const { return lastRaceView_; }

    // What a click on a runner-grid cell shows after it has stored the cell's text in
    // ClickedCellText: the past-runs window, which the program wires in.
    void SetShowPastRuns(std::function<void()> showPastRuns) { showPastRuns_ = std::move(showPastRuns); }

    // The race view of the selected race; a runner-grid cell's text into ClickedCellText and
    // the past-runs window.
    void List1_Click();
    void RACEDETAILGrid1_Click(int row, int column);
    void RACEDETAILGrid2_Click(int row, int column);

    QListWidget* List1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QTabWidget* SSTab1;
    GridTable* RACEDETAILGrid1;
    GridTable* RACEDETAILGrid2;
    GridTable* HAITOGrid1;
    GridTable* UMARENGrid1;
    GridTable* UMATANGrid2;
    GridTable* SANRENGrid3;
    GridTable* SANTANGrid4;
    QPushButton* Command1;
    // Label1 twice (the notes of the first two tabs), then Label2 .. Label16 at [2] .. [16].
    std::vector<QLabel*> Labels;

private:
    void BuildControls(const AppFolder& folder);
    void Form_Load(Host& host, const RaceWriterSet& writers);
    void ShowRaceView();
    void RunnerGridClick(GridTable* grid, int row, int column);

    std::unique_ptr<RunState> state_;
    PredictionRunReport report_;
    RaceViewState view_;
    RaceViewReport lastRaceView_;
    std::function<void()> showPastRuns_;
};

}  // namespace gf
