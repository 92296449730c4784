/*
 * Builds the past-performance window and keeps its widgets in step with one PastMeetingDayView.
 * The constructor creates the controls, then scans the meeting days into List1 and rebuilds the
 * speed index before it returns. After that, choosing a day makes ShowPastMeetingDay refill view_
 * from the day's files, and ShowView copies view_ to the widgets. Data flows only that way:
 * nothing is read back from the grids or text boxes.
 */
#include "history/ui/KakoSeisekiZ.h"

#include "common/Cp932.h"
#include "common/Problems.h"
#include "common/ui/Controls.h"
#include "common/ui/GridView.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"
#include "history/MeetingScan.h"
#include "history/SpeedIndexRebuild.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gf {

namespace {

QPlainTextEdit* TextBox(QWidget* parent, const QString& name) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    return t;
}

GridTable* Grid(QWidget* parent, const char* name, bool wordWrap) {
    GridTable* g = MakeGridWidget(parent, name);
    g->setWordWrap(wordWrap);
    return g;
}

}  // namespace

// view_ gets its empty grids before the body runs, because BuildControls ends by showing it. The
// controls must exist before Form_Load, which adds to List1.
KakoSeisekiZ::KakoSeisekiZ(Host& host, const AppFolder& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), folder_(folder), view_(EmptyPastMeetingDayView()) {
    setObjectName("KakoSeisekiZ");
    setWindowTitle(U("過去の予想成績 Ver.2024.6.29Z"));
    resize(TwipsToPixels(12855), TwipsToPixels(12375));
    BuildControls();
    Form_Load(host);
}

void KakoSeisekiZ::BuildControls() {
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFixedWidth(TwipsToPixels(3135));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");

    // The pages are made without a parent; addTab below hands them to the tab widget, which then
    // owns and deletes them.
    auto* hits = new QWidget;
    KakoSeiFG = Grid(hits, "KakoSeiFG", false);
    (new QVBoxLayout(hits))->addWidget(KakoSeiFG);

    auto* rates = new QWidget;
    TekiKaiFG = Grid(rates, "TekiKaiFG", false);
    Text1 = TextBox(rates, "Text1");
    auto* rl = new QVBoxLayout(rates);
    rl->addWidget(TekiKaiFG, 1);
    rl->addWidget(Text1, 1);

    auto* details = new QWidget;
    SSTab2 = new QTabWidget(details);
    SSTab2->setObjectName("SSTab2");
    (new QVBoxLayout(details))->addWidget(SSTab2);
    // Object names count from 0 and tab labels from 1: Text2_0 and TKFG_0 stand on the tab of race
    // 1.
    for (int k = 0; k < kPastRaceTabs; ++k) {
        auto* tab = new QWidget;
        const auto i = static_cast<std::size_t>(k);
        Text2[i] = TextBox(tab, QString("Text2_%1").arg(k));
        Text2[i]->setMaximumHeight(60);
        // The byte array behind constData() lives until the end of this statement, long enough for
        // the call but not for keeping the pointer.
        TKFG[i] = Grid(tab, QString("TKFG_%1").arg(k).toUtf8().constData(), true);
        RACEFG[i] = Grid(tab, QString("RACEFG_%1").arg(k).toUtf8().constData(), true);
        auto* l = new QVBoxLayout(tab);
        l->addWidget(Text2[i]);
        l->addWidget(TKFG[i], 1);
        l->addWidget(RACEFG[i], 2);
        SSTab2->addTab(tab, QString("%1").arg(k + 1) + U("　R"));
    }
    SSTab2->setCurrentIndex(kPastRaceTabs - 1);

    auto* formation = new QWidget;
    TanFukuFG = Grid(formation, "TanFukuFG", false);
    TFTekiKaiFG = Grid(formation, "TFTekiKaiFG", false);
    auto* fl = new QVBoxLayout(formation);
    fl->addWidget(TanFukuFG, 3);
    fl->addWidget(TFTekiKaiFG, 1);

    SSTab1->addTab(hits, U("的中状況"));
    SSTab1->addTab(rates, U("的中率・回収率"));
    SSTab1->addTab(details, U("レース詳細"));
    SSTab1->addTab(formation, U("単複的中状況"));
    // Index 3 is the formation page, so this must come after all four addTab calls.
    SSTab1->setCurrentIndex(3);

    auto* top = new QHBoxLayout(this);
    top->addWidget(List1);
    top->addWidget(SSTab1, 1);

    // A click, also on the day already chosen, and a keyboard selection each fill the tabs once:
    // the change of row that a mouse press makes waits for the click that follows it.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && QGuiApplication::mouseButtons() == Qt::NoButton) List1_Click();
    });
    // Gives the grids and text boxes their empty layout before a day is chosen.
    ShowView();
}

void KakoSeisekiZ::Form_Load(Host& host) {
    ProblemReport problems;
    // The scan must come first: it writes the meeting index that RebuildSpeedIndex reads. The item
    // text has to keep the MeetingId as its last 14 characters, since List1_Click passes on
    // nothing but this text.
    for (const MeetingListItem& item : ScanMeetings(folder_, host, DefaultMeetingScanRange(), problems))
        List1->addItem(ToQString(Cp932ToUtf8Lossy(item.Text)));
    RebuildSpeedIndex(folder_, host, problems);
    // Both passes add to the same report, so the load gives at most one notice.
    if (problems.Any()) ReportJobEnd(JobEnd::Failed, problems);
}

void KakoSeisekiZ::List1_Click() {
    QListWidgetItem* item = List1->currentItem();
    // There is no current item until a day has been chosen.
    if (!item) return;
    const ProblemReport problems = ShowPastMeetingDay(view_, folder_, item->text().toStdString());
    // The tabs are refreshed before the message, even when a file failed. With three problems the
    // message gives the first and "ほか 2 件".
    ShowView();
    // A day file that cannot be read shows as missing: the message says which.
    if (problems.Any())
        host_.Message(problems.First() +
                      (problems.count > 1 ? "（ほか " + std::to_string(problems.count - 1) + " 件）" : std::string()));
}

// Copies the whole view each time, the 12 race tabs included, so no widget can keep a part of the
// previous day.
void KakoSeisekiZ::ShowView() {
    ShowGrid(*KakoSeiFG, view_.KakoSeiFG);
    ShowGrid(*TekiKaiFG, view_.TekiKaiFG);
    ShowGrid(*TanFukuFG, view_.TanFukuFG);
    ShowGrid(*TFTekiKaiFG, view_.TFTekiKaiFG);
    Text1->setPlainText(ToQString(view_.Text1));
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPastRaceTabs); ++k) {
        Text2[k]->setPlainText(ToQString(view_.Text2[k]));
        ShowGrid(*TKFG[k], view_.TKFG[k]);
        ShowGrid(*RACEFG[k], view_.RACEFG[k]);
    }
}

}  // namespace gf
