/*
 * Runs the whole scratch processing from the constructor, so the result and the texts are ready
 * before the window is first shown. The widgets are built first because the job writes into them
 * through a WindowHost, and Result() gives the caller the outcome afterwards.
 */
#include "intake/ui/CHUSIRIALTIME.h"

#include "common/StepNotes.h"
#include "common/ui/Controls.h"
#include "common/ui/WindowHost.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gf {

CHUSIRIALTIME::CHUSIRIALTIME(Host& host, JvLink& jvLink, const Settings& settings, const AppFolder& folder,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), JVLink1(jvLink) {
    setObjectName("CHUSIRIALTIME");
    setWindowTitle(U("中止処理 Ver.2024.6.29Z"));

    Text1 = StatusBox(this, "Text1");
    Command1 = Button(this, "Command1", "触れないで");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    resize(640, 110);
    connect(Command1, &QPushButton::clicked, this, &CHUSIRIALTIME::Command1_Click);

    // Form_Load: the window's own box takes the job's texts, the rest go on to the program.
    WindowHost own(*this, host);
    result_ = RunScratchProcessing(JVLink1, own, folder, settings);
    if (!result_.completed) {
        ProblemReport failure;
        failure.Add(result_.failure);
        own.SetText(kChusiText1, UnfinishedJobText(StepJob(RoadStep::Scratch), JobEnd::Failed, failure));
    }
    // QLineEdit leaves the cursor at the end of a newly set text, so a long one would show only
    // its tail.
    Text1->setCursorPosition(0);
}

void CHUSIRIALTIME::Command1_Click() { close(); }

}  // namespace gf
