/*
 * Two buttons run the same download with a different odds kind, and the third opens the JV-Link
 * settings. Download works inside RunStoreJob and gives OddsDownload references to this window's
 * DownloadCount and DialogResult, with a callback that shows the progress dialog over the same two
 * members. That is how the count reaches the dialog and the user's cancel comes back.
 */
#include "intake/ui/VKQFOTHISWEEKNZ.h"

#include "common/AppFolder.h"
#include "common/ui/StoreJob.h"
#include "common/ui/Controls.h"
#include "common/ui/WindowHost.h"
#include "intake/OddsDownload.h"
#include "intake/StartUp.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace gf {

VKQFOTHISWEEKNZ::VKQFOTHISWEEKNZ(Host& host, JvLink& jvLink, Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), JVLink1(jvLink), host_(host), settings_(std::move(settings)) {
    setObjectName("VKQFOTHISWEEKNZ");
    setWindowTitle(U("今週のオッズ Ver.2024."));

    Text1 = StatusBox(this, "Text1");
    Command2 = Button(this, "Command2", "今週のオッズ", kButtonHeight);
    Command3 = Button(this, "Command3", "今週の3連単", kButtonHeight);
    Command1 = Button(this, "Command1", "設定ＯＤＤＳ", kButtonHeight);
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

// The returned folder is not kept; Download asks for it again on each run.
void VKQFOTHISWEEKNZ::Form_Load() { GetAppFolder(); }

void VKQFOTHISWEEKNZ::Command1_Click() {
    WindowHost host(*this, host_);
    OpenJvLinkSettings(JVLink1, host);
}

void VKQFOTHISWEEKNZ::Command2_Click() { Download(false); }

void VKQFOTHISWEEKNZ::Command3_Click() { Download(true); }

void VKQFOTHISWEEKNZ::Download(bool trifecta) {
    // The progress dialog runs its own event loop, so a second call can arrive while a download is
    // still under way; it is dropped, not queued.
    if (busy_) return;
    // Made outside the job body because the job's description below holds its address; the host
    // made inside is gone when the body returns.
    WindowHost endHost(*this, host_);
    RunStoreJob([&] {
        busy_ = true;
        WindowHost host(*this, host_);
        // The callback refers to the local host, so it must not be kept or called after this body
        // ends.
        OddsDownloadMembers members{DownloadCount, DialogResult, [this, &host] {
                                        VKQF2THISWEEKNZ::ShowModal({JVLink1, DownloadCount, DialogResult}, host, this,
                                                                   progressIntervalMs_);
                                    }};
        ReportDownloadEnd(OddsDownload(trifecta ? OddsDownloadKind::Trifecta : OddsDownloadKind::Odds, JVLink1, host,
                                       AppFolder(GetAppFolder()), settings_, members));
        busy_ = false;
    }, {&endHost, std::string(kOddsWindowText1), trifecta ? "3連単オッズ取得" : "オッズ取得", {}});
}

}  // namespace gf
