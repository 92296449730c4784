/*
 * Runs the real-time odds download and the showing of the results window as store jobs, while the
 * JV-Link settings open directly. Whether Ⅲ can be used depends on two things, a given
 * showResults_ and no running store job. That rule is applied in the constructor's handler and in
 * SetShowResults, and the click tests the function once more.
 */
#include "intake/ui/VKQP2RIALTIME.h"

#include "common/AppFolder.h"
#include "common/ui/Controls.h"
#include "common/ui/WindowHost.h"
#include "intake/RealtimeOdds.h"
#include "intake/StartUp.h"
#include "common/ui/WindowState.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace gf {

VKQP2RIALTIME::VKQP2RIALTIME(Host& host, JvLink& jvLink, Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), JVLink1(jvLink), host_(host), settings_(std::move(settings)) {
    setObjectName("VKQP2RIALTIME");
    setWindowTitle(U("速報 Ver.2024.7.8"));

    Text1 = StatusBox(this, "Text1");
    Command1 = Button(this, "Command1", "Ⅱ　速報オッズ情報", kButtonHeight);
    Command2 = Button(this, "Command2", "Ⅲ　速報着順等情報", kButtonHeight);
    Command3 = Button(this, "Command3", "設定ODDS", kButtonHeight);
    // showResults_ is still empty here, so the button has nothing to call until SetShowResults is
    // used.
    Command2->setEnabled(false);
    MarkStoreJobButton(Command1);
    // This button needs its own handler: enabling it on the job state alone would offer it with no
    // results window given.
    MarkStoreJobButton(Command2, [this] { Command2->setEnabled(bool(showResults_) && !StoreJobRunning()); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(Command1, 0, 0);
    layout->addWidget(Command2, 0, 1);
    layout->addWidget(Text1, 1, 0, 1, 2);
    layout->addWidget(Command3, 2, 1);
    resize(440, 140);

    connect(Command1, &QPushButton::clicked, this, &VKQP2RIALTIME::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &VKQP2RIALTIME::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &VKQP2RIALTIME::Command3_Click);
}

void VKQP2RIALTIME::SetShowResults(std::function<void()> showResults) {
    showResults_ = std::move(showResults);
    // Given during a job, the function is stored but the button stays disabled. An empty function
    // disables it again.
    Command2->setEnabled(bool(showResults_) && !StoreJobRunning());
}

void VKQP2RIALTIME::Command1_Click() {
    // Drops a call that arrives while this window's download is still running.
    if (busy_) return;
    RunStoreJob([this] {
        busy_ = true;
        WindowHost host(*this, host_);
        RealtimeOddsDownload(JVLink1, host, AppFolder(GetAppFolder()), settings_);
        busy_ = false;
    });
}

void VKQP2RIALTIME::Command2_Click() {
    // The method is public and can be called without the button; calling an empty std::function
    // would throw.
    if (!showResults_) return;
    RunStoreJob([this] {
        WindowHost host(*this, host_);
        ShowRealtimeResults(host, showResults_);
    });
}

void VKQP2RIALTIME::Command3_Click() {
    WindowHost host(*this, host_);
    OpenJvLinkSettings(JVLink1, host);
}

}  // namespace gf
