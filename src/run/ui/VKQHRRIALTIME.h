#pragma once
// The real-time results window, shown by Ⅲ of the real-time window (single instance). Its load
// work fetches the real-time win odds and race data and writes the finishing order, times, win
// odds and popularity into slot 0 of the race files; it is done before the window is shown.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "run/RealtimeResults.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace gf {

class VKQHRRIALTIME : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work (Form_Load) on `jvLink`, the window's own JV-Link,
    // which must outlive the window. The window is not shown yet.
    VKQHRRIALTIME(Host& host, JvLink& jvLink, const Settings& settings, const AppFolder& folder,
                  QWidget* parent = nullptr);

    // Closes the window; the next Ⅲ loads it anew, which repeats the load work.
    void Command1_Click();

    const RealtimeResultsLoad& Result() const { return result_; }

    JvLink& JVLink1;
    QLabel* Label1;
    QPushButton* Command1;

private:
    RealtimeResultsLoad result_;
};

}  // namespace gf
