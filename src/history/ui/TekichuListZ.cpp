/*
 * Builds the window in its constructor and runs the whole load there, so the caller gets the
 * object back only after the scan has ended. An empty grid stands in the table until the loaded
 * one replaces it.
 */
#include "history/ui/TekichuListZ.h"

#include "common/ui/Controls.h"
#include "common/ui/GridView.h"
#include "common/ui/StoreJob.h"

#include <QLabel>
#include <QVBoxLayout>

namespace gf {

TekichuListZ::TekichuListZ(Host& host, const AppFolder& folder, const std::function<bool()>& stopRequested,
                           QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName("TekichuListZ");
    setWindowTitle(U("万馬券的中リスト　Ver.2024.6.29Z"));
    resize(TwipsToPixels(11910), TwipsToPixels(11565));
    tekichuFG = MakeGridWidget(this, "tekichuFG");
    tekichuFG->setWordWrap(false);
    Label1 = new QLabel(U(kTekichuListZLabel1), this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(tekichuFG, 1);
    l->addWidget(Label1);
    ShowGrid(*tekichuFG, EmptyTekichuFG());

    result_ = LoadBigPayoutList(folder, host, DefaultMeetingScanRange(), stopRequested);
    // The table keeps the list's grid: the window holds it once.
    ShowGrid(*tekichuFG, std::move(result_.tekichuFG));
    // The grid is handed over before the problems are reported, so hits listed despite a problem
    // are already in the table.
    if (result_.problems.Any()) ReportJobEnd(JobEnd::Failed, result_.problems);
}

}  // namespace gf
