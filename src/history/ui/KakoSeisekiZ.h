#pragma once
// The past-performance window: its load work scans the past meeting days and rebuilds the
// speed index files; a click on a day in List1 fills the four tabs.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "history/PastMeetingDay.h"

#include <array>

#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace gf {

class GridTable;

class KakoSeisekiZ : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work; `host` receives the status texts (the main
    // window's Text6) and the messages of its clicks.
    KakoSeisekiZ(Host& host, const AppFolder& folder, QWidget* parent = nullptr);

    // Fills the tabs from the day of the selected List1 item; a day file that cannot be read
    // brings a message naming it.
    void List1_Click();

    QListWidget* List1;
    QTabWidget* SSTab1;
    QTabWidget* SSTab2;
    GridTable* KakoSeiFG;
    GridTable* TekiKaiFG;
    GridTable* TanFukuFG;
    GridTable* TFTekiKaiFG;
    QPlainTextEdit* Text1;
    std::array<QPlainTextEdit*, kPastRaceTabs> Text2{};
    std::array<GridTable*, kPastRaceTabs> TKFG{};
    std::array<GridTable*, kPastRaceTabs> RACEFG{};

    const PastMeetingDayView& View() const { return view_; }

private:
    void BuildControls();
    void Form_Load(Host& host);
    void ShowView();

    Host& host_;
    AppFolder folder_;
    PastMeetingDayView view_;
};

}  // namespace gf
