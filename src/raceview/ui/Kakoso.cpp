/*
 * Lays out the past-runs window, a close button above a grid, and fills it inside the constructor,
 * so a Kakoso is complete before it is shown. ShowSingle makes or reuses the window through one
 * shared pointer, which Instance reads too.
 */
#include "raceview/ui/Kakoso.h"

#include "common/ui/GridView.h"
#include "common/ui/ShowWindow.h"
#include "common/ui/WindowState.h"

#include <QPointer>
#include <QPushButton>

namespace gf {

namespace {

// QPointer turns null by itself when the window is destroyed, so Instance then gives nullptr
// rather than a dangling pointer.
QPointer<Kakoso>& Single() {
    static QPointer<Kakoso> instance;
    return instance;
}

}  // namespace

Kakoso::Kakoso(const AppFolder& folder, const std::string& clickedCellText, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName("Kakoso");
    setWindowTitle(QString::fromUtf8("全過去走詳細  Ver.2024.6.29Z"));
    // Client area 14100 x 10050 twips; the controls where the window places them.
    resize(TwipsToPixels(14100), TwipsToPixels(10050));
    Command1 = new QPushButton(
        QString::fromUtf8("別の競走馬の全過去走を表示させたい場合、一旦終了（ここをクリック）させて下さい。"), this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(TwipsToPixels(480), TwipsToPixels(120), TwipsToPixels(13335), TwipsToPixels(375));
    EXFG1 = MakeGridWidget(this, "EXFG1");
    EXFG1->setGeometry(TwipsToPixels(480), TwipsToPixels(600), TwipsToPixels(13335), TwipsToPixels(9255));
    connect(Command1, &QPushButton::clicked, this, &Kakoso::Command1_Click);

    runs_ = LoadPastRuns(folder, clickedCellText);
    ShowGrid(*EXFG1, runs_.EXFG1);
    // The grid is filled even when the load met problems; of several, the tooltip names just the
    // first.
    if (runs_.problems.Any()) EXFG1->setToolTip(QString::fromStdString(runs_.problems.First()));
}

Kakoso* Kakoso::ShowSingle(const AppFolder& folder) {
    return ShowSingleInstance(Single(), [&folder] { return new Kakoso(folder, ClickedCellText); });
}

Kakoso* Kakoso::Instance() { return Single(); }

void Kakoso::Command1_Click() { close(); }

}  // namespace gf
