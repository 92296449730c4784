#pragma once
// The real-time window, shown by the main window's Ⅰ (single instance). Ⅱ fetches the
// real-time odds into the RIALTIME odds files, Ⅲ shows the real-time results window, and
// "設定ODDS" opens JV-Link's settings. It has no load work of its own.
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"

#include <functional>

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace gf {

class VKQP2RIALTIME : public QWidget {
    Q_OBJECT
public:
    // `host` and `jvLink` (the window's own JV-Link) must outlive the window.
    VKQP2RIALTIME(Host& host, JvLink& jvLink, Settings settings, QWidget* parent = nullptr);

    // Shows the real-time results window (single instance; its load work has run when the
    // call returns). Ⅲ stays disabled until it is given.
    void SetShowResults(std::function<void()> showResults);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    JvLink& JVLink1;

    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;

private:
    Host& host_;
    Settings settings_;
    std::function<void()> showResults_;
    bool busy_ = false;
};

}  // namespace gf
