#include "intake/ui/VKQFOTHISWEEKNZ.h"

#include "common/AppFolder.h"
#include "common/ui/StoreJob.h"
#include "intake/OddsDownload.h"
#include "intake/StartUp.h"
#include "intake/VKQNW8DPath.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"
#include "common/ui/WindowHost.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace gf {

VKQFOTHISWEEKNZ::VKQFOTHISWEEKNZ(Host& host, JvLink& jvLink, Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), JVLink1(jvLink), host_(host), settings_(std::move(settings)) {
    setObjectName("VKQFOTHISWEEKNZ");
    setWindowTitle(QString::fromUtf8("今週のオッズ Ver.2024."));

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Command2 = new QPushButton(QString::fromUtf8("今週のオッズ"), this);
    Command2->setObjectName("Command2");
    Command3 = new QPushButton(QString::fromUtf8("今週の3連単"), this);
    Command3->setObjectName("Command3");
    Command1 = new QPushButton(QString::fromUtf8("設定ＯＤＤＳ"), this);
    Command1->setObjectName("Command1");
    for (auto* b : {Command1, Command2, Command3}) b->setMinimumHeight(30);
    MarkStoreJobButton(Command2);
    MarkStoreJobButton(Command3);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Command2, 0, 0);
    layout->addWidget(Command3, 0, 1);
    layout->addWidget(Text1, 1, 0, 1, 2);
    layout->addWidget(Command1, 2, 1);
    resize(420, 140);

    connect(Command1, &QPushButton::clicked, this, &VKQFOTHISWEEKNZ::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &VKQFOTHISWEEKNZ::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &VKQFOTHISWEEKNZ::Command3_Click);
    Form_Load();
}

void VKQFOTHISWEEKNZ::Form_Load() { GetAppFolder(); }

void VKQFOTHISWEEKNZ::Command1_Click() {
    WindowHost host(*this, host_);
    OpenJvLinkSettings(JVLink1, host);
}

void VKQFOTHISWEEKNZ::Command2_Click() { Download(false); }

void VKQFOTHISWEEKNZ::Command3_Click() { Download(true); }

void VKQFOTHISWEEKNZ::Download(bool trifecta) {
    if (busy_) return;
    RunStoreJob([&] {
        busy_ = true;
        WindowHost host(*this, host_);
        OddsDownloadMembers members{DownloadCount, DialogResult, [this, &host] {
                                        VKQF2THISWEEKNZ::ShowModal({JVLink1, DownloadCount, DialogResult}, host, this,
                                                                   progressIntervalMs_);
                                    }};
        OddsDownload(trifecta ? OddsDownloadKind::Trifecta : OddsDownloadKind::Odds, JVLink1, host,
                     AppFolder(GetAppFolder()), settings_, members);
        busy_ = false;
    });
}

}  // namespace gf
