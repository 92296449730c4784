#pragma once
// The past-runs window: every run of one horse side by side in EXFG1, newest first. One
// instance at a time; its load work runs when it is made, from the text of the runner-grid
// cell last clicked. While it is open a new click only brings it forward; the caption of
// Command1 tells the user to close it first.
#include "common/AppFolder.h"
#include "raceview/PastRuns.h"

#include <string>

#include <QWidget>

class QPushButton;

namespace gf {

class GridTable;

class Kakoso : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work for `clickedCellText`; not shown yet.
    Kakoso(const AppFolder& folder, const std::string& clickedCellText, QWidget* parent = nullptr);

    // The single instance: made from ClickedCellText when there is none (top-level, deleted when
    // closed), then shown modeless and brought up. The instance outlives the window that asked.
    static Kakoso* ShowSingle(const AppFolder& folder);
    // The open instance, or nullptr.
    static Kakoso* Instance();

    const PastRuns& Runs() const { return runs_; }

    QPushButton* Command1;
    GridTable* EXFG1;

private:
    void Command1_Click();

    PastRuns runs_;
};

}  // namespace gf
