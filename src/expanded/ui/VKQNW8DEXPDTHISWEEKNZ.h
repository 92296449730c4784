#pragma once
// The expanded-structure window: made anew by ③ on every click. Its load reads the factor
// tables; ④ fixes the stored week to the day before, ⑤ builds and calculates the expanded
// records. The work is done by its ExpandedSession; the window forwards clicks and shows
// texts and progress.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/ui/StoreJob.h"
#include "expanded/ExpandedSession.h"

#include <functional>

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace gf {

class VKQNW8DEXPDTHISWEEKNZ : public QWidget {
    Q_OBJECT
public:
    // Told true when ④ or ⑤ starts in any expanded-structure window and false when it ends, so
    // the main window can hold back the jobs that must not run meanwhile.
    using JobRunningChanged = std::function<void(bool running)>;

    // Builds the window and runs its load (Form_Load); the window is not shown yet. `host` must
    // outlive the window.
    VKQNW8DEXPDTHISWEEKNZ(Host& host, const AppFolder& folder, JobRunningChanged jobRunningChanged = {},
                          QWidget* parent = nullptr);
    ~VKQNW8DEXPDTHISWEEKNZ() override;

    // True while ④ or ⑤ runs in any expanded-structure window.
    static bool JobRunning();

    void Form_Load();
    void Command1_Click();  // ⑤
    void Command2_Click();  // close
    void Command3_Click();  // ④

    ExpandedSession& Session() { return session_; }
    const CalculationOutcome& LastCalculation() const { return lastCalculation_; }
    const DayBeforeOutcome& LastDayBeforeFix() const { return lastDayBeforeFix_; }

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar3;
    QProgressBar* ProgressBar4;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void UpdateEnabled();
    static void UpdateAllWindows();
    // Runs ④ or ⑤ with the buttons of every expanded-structure window and the main window's
    // store jobs held back; nothing when a job already runs.
    void RunJob(const std::function<void()>& job, const JobEndText& end = {});

    Host& host_;
    ExpandedSession session_;
    JobRunningChanged jobRunningChanged_;
    CalculationOutcome lastCalculation_;
    DayBeforeOutcome lastDayBeforeFix_;
};

}  // namespace gf
