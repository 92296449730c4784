#pragma once
// The odds window: this week's odds ("今週のオッズ": quinella, exacta, trio) and trifecta odds
// ("今週の3連単") into the odds text files, over the window's own JV-Link. Single instance,
// shown by the main window's "今週オッズ取得"; its work runs in its buttons.
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"

#include <cstdint>

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace gf {

class VKQFOTHISWEEKNZ : public QWidget {
    Q_OBJECT
public:
    // `host` and `jvLink` (the window's own JV-Link, not the main window's) must outlive the
    // window. Made as a top-level window also when a parent is given.
    VKQFOTHISWEEKNZ(Host& host, JvLink& jvLink, Settings settings, QWidget* parent = nullptr);

    // Poll interval of the progress dialog (10 ms).
    void SetProgressInterval(int ms) { progressIntervalMs_ = ms; }

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Public members the progress dialog works on while this window shows it.
    std::int16_t DialogResult = 0;
    std::int32_t DownloadCount = 0;

    JvLink& JVLink1;

    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;

private:
    void Download(bool trifecta);

    Host& host_;
    Settings settings_;
    int progressIntervalMs_ = 10;
    bool busy_ = false;
};

}  // namespace gf
