/*
 * Builds a small window with a note and a closing button, then runs the real-time results load
 * inside the constructor and keeps its outcome for Result().
 */
#include "run/ui/VKQHRRIALTIME.h"

#include "common/ui/Controls.h"
#include "common/ui/WindowHost.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gf {

VKQHRRIALTIME::VKQHRRIALTIME(Host& host, JvLink& jvLink, const Settings& settings, const AppFolder& folder,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), JVLink1(jvLink) {
    setObjectName("VKQHRRIALTIME");
    setWindowTitle(U("2024.6.29Z"));

    Label1 = Note(this, "Label1", U("速報払戻・単勝･着順取得"));
    Command1 = Button(this, "Command1", "速報払戻単勝着順所得完了");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    resize(360, 110);
    connect(Command1, &QPushButton::clicked, this, &VKQHRRIALTIME::Command1_Click);

    // Form_Load: the downloads and both passes; messages go to the program's host over this window.
    WindowHost own(*this, host);
    // Comes last because the load reports over this window, whose controls must exist by then. The
    // constructor does not return until the load has ended.
    result_ = RunRealtimeResultsLoad(JVLink1, own, folder, settings);
}

void VKQHRRIALTIME::Command1_Click() { close(); }

}  // namespace gf
