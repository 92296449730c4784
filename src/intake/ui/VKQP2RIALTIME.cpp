#include "intake/ui/VKQP2RIALTIME.h"

#include "common/AppFolder.h"
#include "intake/RealtimeOdds.h"
#include "intake/StartUp.h"
#include "intake/VKQNW8DPath.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace gf {

VKQP2RIALTIME::VKQP2RIALTIME(Host& host, JvLink& jvLink, Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), JVLink1(jvLink), host_(host), settings_(std::move(settings)) {
    setObjectName("VKQP2RIALTIME");
    setWindowTitle(QString::fromUtf8("速報 Ver.2024.7.8"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Command1 = new QPushButton(QString::fromUtf8("Ⅱ　速報オッズ情報"), this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton(QString::fromUtf8("Ⅲ　速報着順等情報"), this);
    Command2->setObjectName("Command2");
    Command3 = new QPushButton(QString::fromUtf8("設定ODDS"), this);
    Command3->setObjectName("Command3");
    for (auto* b : {Command1, Command2, Command3}) b->setMinimumHeight(30);
    Command2->setEnabled(false);
    MarkStoreJobButton(Command1);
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
    Command2->setEnabled(bool(showResults_) && !StoreJobRunning());
}

void VKQP2RIALTIME::Command1_Click() {
    if (busy_) return;
    RunStoreJob([this] {
        busy_ = true;
        WindowHost host(*this, host_);
        RealtimeOddsDownload(JVLink1, host, AppFolder(GetAppFolder()), settings_);
        busy_ = false;
    });
}

void VKQP2RIALTIME::Command2_Click() {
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
