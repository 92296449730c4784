/*
 * Runs the whole structure processing while the window is being constructed. The box and button
 * come first because the job's texts are written to them through a WindowHost; the result is then
 * kept for the caller.
 */
#include "intake/ui/KOUZOUTAIZ.h"

#include "common/ui/Controls.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gf {

KOUZOUTAIZ::KOUZOUTAIZ(Host& host, const AppFolder& folder, const StructureOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName("KOUZOUTAIZ");
    setWindowTitle(U("Ver.2024.6.29Z　構造体"));

    Text1 = StatusBox(this, "Text1");
    Command1 = Button(this, "Command1", "構造体処理終了");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    resize(560, 110);
    connect(Command1, &QPushButton::clicked, this, &KOUZOUTAIZ::Command1_Click);

    // Form_Load: the window's own boxes take the job's texts, the rest go on to the program.
    WindowHost own(*this, host);
    result_ = RunStructureProcessing(own, folder, options);
    // Failures do not stop construction: the window still opens and Result() still holds them.
    if (result_.failures.Any()) ReportJobEnd(JobEnd::Failed, result_.failures);
}

void KOUZOUTAIZ::Command1_Click() { close(); }

}  // namespace gf
