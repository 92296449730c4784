#pragma once
// The start-up window: it stays open while the program runs. Its load makes the output
// folders, checks the factor-weight set and clears the real-time files; its buttons start
// every job of the week.
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"

#include <cstdint>
#include <functional>

#include <QMainWindow>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gf {

// The windows of other subsystems the buttons open. Each shows its window (a single instance)
// or runs a new one; its load work has finished when the call returns. A button whose window
// is not given stays disabled.
struct MainWindowTargets {
    std::function<void()> showOdds;               // Command3: VKQFOTHISWEEKNZ
    std::function<void()> showOddsSet;            // Command7, Command13: VKQNW8DODDSN
    std::function<void()> showRealtime;           // Command12: VKQP2RIALTIME
    std::function<void()> runStructure;           // Command4: KOUZOUTAIZ
    std::function<void()> runScratch;             // Command4: CHUSIRIALTIME
    std::function<void()> runExpandedStructure;   // Command6: VKQNW8DEXPDTHISWEEKNZ
    std::function<void()> runResults;             // Command8: YOSOKEKKATHISWEEKNZ
    std::function<void()> showFactorTurf;         // Command5: FactorTURF
    std::function<void()> showFactorDirt;         // Command9: FactorDIRT
    std::function<void()> showFactorHurd;         // Command10: FactorHURD
    std::function<void()> showPastPerformance;    // Command11: KakoSeisekiZ
    std::function<void()> showBigPayoutList;      // Command15: TekichuListZ
};

class VKQF1THISWEEKNZ : public QMainWindow {
    Q_OBJECT
public:
    // The load work runs here, in the folder GetAppFolder gives. `host` and `jvLink` must
    // outlive the window.
    VKQF1THISWEEKNZ(Host& host, JvLink& jvLink, Settings settings, QWidget* parent = nullptr);

    // Connects the buttons of the other windows and enables those given.
    void SetTargets(MainWindowTargets targets);
    // What ends the program (Picture1, ③ without a factor-weight set); by default every
    // window closes and the event loop ends.
    void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    // While ④ or ⑤ of an expanded-structure window runs, ②, ③ and ⑥ are disabled.
    void SetExpandedJobRunning(bool running);
    // Poll interval of the progress dialog (10 ms).
    void SetProgressInterval(int ms) { progressIntervalMs_ = ms; }

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    void Command15_Click();
    void Command16_Click();
    void Picture1_Click();

    // Public members other windows use.
    std::int16_t ZansaFlag = 0;
    std::int16_t DialogResult = 0;
    std::int32_t DownloadCount = 0;
    // Record counters of the last weekly download.
    std::int32_t RaRecordCount = 0;
    std::int32_t SeRecordCount = 0;
    std::int32_t UmRecordCount = 0;
    std::int32_t KsRecordCount = 0;
    std::int32_t HrRecordCount = 0;

    JvLink& JVLink1;

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    QPushButton* Command8;
    QPushButton* Command9;
    QPushButton* Command10;
    QPushButton* Command11;
    QPushButton* Command12;
    QPushButton* Command13;
    QPushButton* Command14;
    QPushButton* Command15;
    QPushButton* Command16;
    QRadioButton* Option1;
    QLabel* Label1;
    QLabel* Picture1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void UpdateEnabled();
    // Text of a named box and one pass of the event pump, so a start text shows.
    void StartText(QLineEdit* box, const char* text);

    QButtonGroup* Option1Group_ = nullptr;
    Host& host_;
    Settings settings_;
    MainWindowTargets targets_;
    std::function<void()> quit_;
    int progressIntervalMs_ = 10;
    bool busy_ = false;
    bool expandedJobRunning_ = false;
};

}  // namespace gf
