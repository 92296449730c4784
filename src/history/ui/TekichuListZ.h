#pragma once
// The big-payout window: its load work writes every stored hit to the hit list file and lists
// the hits paying more than 10,000 yen in tekichuFG.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "history/BigPayoutList.h"

#include <functional>

#include <QWidget>

class QLabel;

namespace gf {

class GridTable;

class TekichuListZ : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work; `host` receives the status texts and the pump
    // turns; `stopRequested` is asked once per date of the scan.
    TekichuListZ(Host& host, const AppFolder& folder, const std::function<bool()>& stopRequested = {},
                 QWidget* parent = nullptr);

    GridTable* tekichuFG;
    QLabel* Label1;

    // The load's counts and problems; its grid is the one tekichuFG shows (tekichuFG->Data()).
    const BigPayoutListResult& Result() const { return result_; }

private:
    BigPayoutListResult result_;
};

}  // namespace gf
