/*
 * Polls the JV-Link status on a timer while the modal dialog runs, and each tick reports a
 * failure, or moves the bar and closes the dialog once the count is reached. The outcome goes back
 * through the opener's DialogResult, held by reference: 0 when all files are in, -1 on a cancel.
 * The paths that close the dialog stop the timer first, so no later tick works on a finished
 * download.
 */
#include "intake/ui/VKQF2THISWEEKNZ.h"

#include <string>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace gf {

VKQF2THISWEEKNZ::VKQF2THISWEEKNZ(DownloadOpener opener, Host& host, QWidget* parent, int intervalMs)
    : QDialog(parent), opener_(opener), host_(host) {
    setObjectName("VKQF2THISWEEKNZ");
    setWindowTitle(QString::fromUtf8("VKQF2THISWEEKN:ダウンロード 2024.6.29Z"));
    setModal(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Command1 = new QPushButton(QString::fromUtf8("キャンセル"), this);
    Command1->setObjectName("Command1");
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    resize(360, 130);

    ProgressBar1->setMinimum(0);
    // Read once, so DownloadCount must be set before the dialog is made. With a count of 0, the
    // first tick that reads a status of 0 closes the dialog.
    ProgressBar1->setMaximum(opener_.DownloadCount);
    ProgressBar1->setValue(0);
    connect(Command1, &QPushButton::clicked, this, &VKQF2THISWEEKNZ::Command1_Click);
    connect(Timer1, &QTimer::timeout, this, &VKQF2THISWEEKNZ::Timer1_Timer);
    Timer1->setInterval(intervalMs);
    Timer1->start();
}

void VKQF2THISWEEKNZ::ShowModal(DownloadOpener opener, Host& host, QWidget* parent, int intervalMs) {
    VKQF2THISWEEKNZ dialog(opener, host, parent, intervalMs);
    dialog.exec();
}

void VKQF2THISWEEKNZ::Timer1_Timer() {
    // The status is a 16-bit signed number.
    const auto status = static_cast<std::int16_t>(opener_.jvLink.Status());
    if (status < 0) {
        // Stopped before the message: if the message box runs an event loop, another tick could
        // report the same failure again.
        Timer1->stop();
        host_.Message(WithErrorDetail("ダウンロード失敗。RC=" + std::to_string(status), opener_.jvLink));
        done(QDialog::Rejected);
        return;
    }
    ProgressBar1->setValue(status);
    Label1->setText(QString::number(status) + " / " + QString::number(opener_.DownloadCount));
    // Closes once all files are in; a status past the count would otherwise never close it.
    if (status >= opener_.DownloadCount) {
        Timer1->stop();
        opener_.DialogResult = 0;
        done(QDialog::Accepted);
    }
}

void VKQF2THISWEEKNZ::Command1_Click() {
    Timer1->stop();
    opener_.jvLink.Cancel();
    opener_.DialogResult = -1;
    done(QDialog::Rejected);
}

}  // namespace gf

namespace gf {

// No recursion: done(), which ends Command1_Click, does not call reject().
void VKQF2THISWEEKNZ::reject() { Command1_Click(); }

}  // namespace gf
