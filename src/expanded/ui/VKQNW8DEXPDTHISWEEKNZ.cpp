#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"

#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"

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

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Every open expanded-structure window, and whether one of them runs ④ or ⑤.
std::vector<VKQNW8DEXPDTHISWEEKNZ*>& OpenWindows() {
    static std::vector<VKQNW8DEXPDTHISWEEKNZ*> windows;
    return windows;
}
VKQNW8DEXPDTHISWEEKNZ* runningWindow = nullptr;

QProgressBar* Bar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLineEdit* Box(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(U(name), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(U(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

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

VKQNW8DEXPDTHISWEEKNZ* VKQNW8DEXPDTHISWEEKNZ::RunNew(Host& host, const AppFolder& folder,
                                                     JobRunningChanged jobRunningChanged, QWidget* parent) {
    auto* window = new VKQNW8DEXPDTHISWEEKNZ(host, folder, std::move(jobRunningChanged), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

bool VKQNW8DEXPDTHISWEEKNZ::JobRunning() { return runningWindow != nullptr; }

void VKQNW8DEXPDTHISWEEKNZ::BuildControls() {
    Command3 = new QPushButton(U("④　　　　　　　前日固定"), this);
    Command3->setObjectName("Command3");
    Command1 = new QPushButton(U("⑤　計算(約１0分）"), this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton(U("拡大構造体処理終了"), this);
    Command2->setObjectName("Command2");
    Label2 = Caption(this, "Label2", "天候･馬場状態並びに馬体重が不明な場合、晴・良・前走馬体重、初440KGに設定");
    Label4 = Caption(this, "Label4", "拡大構造体にレース・騎手・繁殖馬・過去走の上がり･ペース･走破速度を組み込む");
    Label1 = Caption(this, "Label1", "");
    Text1 = Box(this, "Text1");
    Text3 = Box(this, "Text3");
    Text2 = Box(this, "Text2");
    ProgressBar1 = Bar(this, "ProgressBar1");
    ProgressBar3 = Bar(this, "ProgressBar3");
    ProgressBar4 = Bar(this, "ProgressBar4");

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

void VKQNW8DEXPDTHISWEEKNZ::RunJob(const std::function<void()>& job) {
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
    });
}

void VKQNW8DEXPDTHISWEEKNZ::Form_Load() {
    WindowHost host(*this, host_);
    session_.Load(host);
}

void VKQNW8DEXPDTHISWEEKNZ::Command1_Click() {
    if (!session_.CanCalculate()) return;
    RunJob([this] {
        WindowHost host(*this, host_);
        lastCalculation_ = session_.Calculate(host);
    });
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
