#pragma once
// The scratch-processing window: made anew by ② when the scratch option is chosen, right after
// structure processing; its load work is the whole scratch processing, done before it is shown.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "intake/ScratchProcessing.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace gf {

class CHUSIRIALTIME : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work (Form_Load) on `jvLink`, the window's own JV-Link,
    // which must outlive the window. The window is not shown yet.
    CHUSIRIALTIME(Host& host, JvLink& jvLink, const Settings& settings, const AppFolder& folder,
                  QWidget* parent = nullptr);

    // "触れないで": closes this window. Every job holds its files only while it runs, so there
    // is nothing else to close.
    void Command1_Click();

    const ScratchResult& Result() const { return result_; }

    JvLink& JVLink1;
    QLineEdit* Text1;
    QPushButton* Command1;

private:
    ScratchResult result_;
};

}  // namespace gf
