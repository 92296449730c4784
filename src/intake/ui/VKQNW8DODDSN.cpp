/*
 * Runs the whole odds set inside the constructor, through Form_Load, and keeps its result for
 * LastResult; the button only closes the window.
 */
#include "intake/ui/VKQNW8DODDSN.h"

#include "common/AppFolder.h"
#include "common/ui/Controls.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"
#include "common/ui/WindowState.h"
#include "intake/OddsSource.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace gf {

// The matrix is held by reference, not copied: one passed in must outlive the window, and its
// cells are the ones the load works on.
VKQNW8DODDSN::VKQNW8DODDSN(Host& host, QWidget* parent, OddsMatrix* matrix)
    : QWidget(parent, Qt::Window), host_(host), matrix_(matrix ? *matrix : ProgramOddsMatrix()) {
    setObjectName("VKQNW8DODDSN");
    setWindowTitle(U("2024.6.29Z"));
    Command1 = Button(this, "Command1", "オッズセット終了", kButtonHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Command1);
    resize(260, 80);
    connect(Command1, &QPushButton::clicked, this, &VKQNW8DODDSN::Command1_Click);
    Form_Load();
}

void VKQNW8DODDSN::Form_Load() {
    WindowHost host(*this, host_);
    result_ = RunOddsSet(AppFolder(GetAppFolder()), OddsSourceFlag, matrix_, host);
    // A run without write failures reports nothing here.
    if (result_.writeFailures.Any()) ReportJobEnd(JobEnd::Failed, result_.writeFailures);
}

void VKQNW8DODDSN::Command1_Click() { close(); }

}  // namespace gf
