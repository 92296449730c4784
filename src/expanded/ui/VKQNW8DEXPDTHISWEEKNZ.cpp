#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"

#include "common/ui/StoreJob.h"
#include "common/ui/Controls.h"
#include "common/ui/WindowHost.h"
#include "expanded/ExpandedBuild.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace gf {

namespace {

// Every open expanded-structure window, and whether one of them runs ④ or ⑤.
std::vector<VKQNW8DEXPDTHISWEEKNZ*>& OpenWindows() {
    static std::vector<VKQNW8DEXPDTHISWEEKNZ*> windows;
    return windows;
}
VKQNW8DEXPDTHISWEEKNZ* runningWindow = nullptr;

}  // namespace

VKQNW8DEXPDTHISWEEKNZ::VKQNW8DEXPDTHISWEEKNZ(Host& host, const AppFolder& folder, JobRunningChanged jobRunningChanged,
                                             QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), session_(folder), jobRunningChanged_(std::move(jobRunningChanged)) {
    setObjectName("VKQNW8DEXPDTHISWEEKNZ");
    setWindowTitle(U("拡大構造体展開　Ver.2024.6.29Z"));
    BuildControls();
    OpenWindows().push_back(this);
    Form_Load();
    UpdateEnabled();
}

VKQNW8DEXPDTHISWEEKNZ::~VKQNW8DEXPDTHISWEEKNZ() {
    auto& windows = OpenWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

bool VKQNW8DEXPDTHISWEEKNZ::JobRunning() { return runningWindow != nullptr; }

void VKQNW8DEXPDTHISWEEKNZ::BuildControls() {
    Command3 = Button(this, "Command3", "④　　　　　　　前日固定");
    Command1 = Button(this, "Command1", "⑤　計算(約１0分）");
    Command2 = Button(this, "Command2", "拡大構造体処理終了");
    Label2 = Note(this, "Label2", U("天候･馬場状態並びに馬体重が不明な場合、晴・良・前走馬体重、初440KGに設定"));
    Label4 = Note(this, "Label4", U("拡大構造体にレース・騎手・繁殖馬・過去走の上がり･ペース･走破速度を組み込む"));
    Label1 = Note(this, "Label1", QString());
    // The boxes show their own names until a job writes into them.
    Text1 = StatusBox(this, "Text1", "Text1");
    Text3 = StatusBox(this, "Text3", "Text3");
    Text2 = StatusBox(this, "Text2", "Text2");
    ProgressBar1 = ProgressBar(this, "ProgressBar1");
    ProgressBar3 = ProgressBar(this, "ProgressBar3");
    ProgressBar4 = ProgressBar(this, "ProgressBar4");

    // Three rows: button, explanation, status; the progress bars under the rows they follow.
    auto* grid = new QGridLayout(this);
    for (QPushButton* b : {Command3, Command1, Command2}) b->setMinimumSize(200, 36);
    grid->addWidget(Command3, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Text1, 0, 2);
    grid->addWidget(ProgressBar1, 1, 0, 1, 3);
    grid->addWidget(Command1, 2, 0);
    grid->addWidget(Label4, 2, 1);
    grid->addWidget(Text3, 2, 2);
    grid->addWidget(ProgressBar3, 3, 0, 1, 3);
    grid->addWidget(ProgressBar4, 4, 0, 1, 3);
    grid->addWidget(Command2, 5, 0);
    grid->addWidget(Label1, 5, 1);
    grid->addWidget(Text2, 5, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    resize(900, 300);

    // ④ and ⑤ read and rewrite the store: one such job at a time, across every window.
    MarkStoreJobButton(Command3, [this] { UpdateEnabled(); });
    MarkStoreJobButton(Command1, [this] { UpdateEnabled(); });

    connect(Command1, &QPushButton::clicked, this, &VKQNW8DEXPDTHISWEEKNZ::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &VKQNW8DEXPDTHISWEEKNZ::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &VKQNW8DEXPDTHISWEEKNZ::Command3_Click);
}

void VKQNW8DEXPDTHISWEEKNZ::UpdateEnabled() {
    const bool running = JobRunning() || StoreJobRunning();
    Command3->setEnabled(!running);
    Command1->setEnabled(!running && session_.CanCalculate());
    // Only the window whose job runs stays open meanwhile.
    Command2->setEnabled(runningWindow != this);
}

void VKQNW8DEXPDTHISWEEKNZ::UpdateAllWindows() {
    for (VKQNW8DEXPDTHISWEEKNZ* w : OpenWindows()) w->UpdateEnabled();
}

void VKQNW8DEXPDTHISWEEKNZ::RunJob(const std::function<void()>& job, const JobEndText& end) {
    if (JobRunning()) return;
    // Ends the held-back state also when the job throws.
    struct Running {
        VKQNW8DEXPDTHISWEEKNZ& window;
        explicit Running(VKQNW8DEXPDTHISWEEKNZ& w) : window(w) {
            runningWindow = &window;
            UpdateAllWindows();
            if (window.jobRunningChanged_) window.jobRunningChanged_(true);
        }
        ~Running() {
            runningWindow = nullptr;
            UpdateAllWindows();
            if (window.jobRunningChanged_) window.jobRunningChanged_(false);
        }
    };
    // A store job of the program: no other window's job starts meanwhile either.
    RunStoreJob([&] {
        Running running(*this);
        job();
    }, end);
}

void VKQNW8DEXPDTHISWEEKNZ::Form_Load() {
    WindowHost host(*this, host_);
    session_.Load(host);
}

void VKQNW8DEXPDTHISWEEKNZ::Command1_Click() {
    if (!session_.CanCalculate()) return;
    // A calculation that could not start says so itself; entries that are not a pedigree number
    // are left out without failing it.
    WindowHost endHost(*this, host_);
    RunJob([this] {
        WindowHost host(*this, host_);
        lastCalculation_ = session_.Calculate(host);
        if (lastCalculation_.failures.count > lastCalculation_.skippedHorses)
            ReportJobEnd(JobEnd::Failed, lastCalculation_.failures);
    }, {&endHost, std::string(kExpandedStatusBox), "計算", {}});
}

void VKQNW8DEXPDTHISWEEKNZ::Command2_Click() { close(); }

void VKQNW8DEXPDTHISWEEKNZ::Command3_Click() {
    RunJob([this] {
        WindowHost host(*this, host_);
        lastDayBeforeFix_ = session_.FixDayBefore(host);
    });
}

void VKQNW8DEXPDTHISWEEKNZ::closeEvent(QCloseEvent* event) {
    // Not while ④ or ⑤ runs: the job pumps events and still works on this window.
    if (runningWindow == this) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace gf
