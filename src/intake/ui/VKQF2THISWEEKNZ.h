#pragma once
// The download progress dialog: modal, shown by a download window between JVOpen and its read
// loop. It polls the opener's JV-Link for the number of files in, closes when all are in, and
// lets the user cancel.
#include "common/Host.h"
#include "common/ui/StoreJob.h"
#include "intake/JvLink.h"
#include "intake/StoredDownload.h"

#include <cstdint>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace gf {

// The window that shows the dialog: its JV-Link control and its two public members.
struct DownloadOpener {
    JvLink& jvLink;
    std::int32_t& DownloadCount;
    std::int16_t& DialogResult;
};

class VKQF2THISWEEKNZ : public QDialog {
    Q_OBJECT
public:
    // The dialog is made anew for every show; its load runs here.
    VKQF2THISWEEKNZ(DownloadOpener opener, Host& host, QWidget* parent = nullptr, int intervalMs = 10);

    // Shows the dialog modal until it closes itself or is cancelled.
    static void ShowModal(DownloadOpener opener, Host& host, QWidget* parent, int intervalMs = 10);

    void Timer1_Timer();
    void Command1_Click();
    // Closing the dialog (Escape, the close box) cancels the download like Command1.
    void reject() override;

    QProgressBar* ProgressBar1;
    QLabel* Label1;
    QPushButton* Command1;
    QTimer* Timer1;

private:
    DownloadOpener opener_;
    Host& host_;
};

// Reports the end of a download run as a store job (a weekly or odds download result): one that
// did not put its new files in place failed, unless it was cancelled.
template <class DownloadResult>
void ReportDownloadEnd(const DownloadResult& r) {
    if (r.replaced) return;
    ProblemReport failures;
    failures.AddMany(static_cast<std::size_t>(r.writeFailures), r.firstWriteFailure);
    ReportJobEnd(r.end == StoredDownloadEnd::Cancelled ? JobEnd::Cancelled : JobEnd::Failed, failures);
}

}  // namespace gf
