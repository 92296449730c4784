/*
 * Builds the main window and turns clicks on its buttons into jobs. The work itself is done by
 * functions handed in through SetTargets or by the intake routines; the window decides what may
 * start, shows the start text and passes along the texts for the end. Jobs on the store go through
 * RunStoreJob, and the longest of them also set busy_, which disables the whole set of buttons.
 * UpdateEnabled works out the button states from busy_, the running jobs and the targets, so it
 * has to be called whenever one of these changes.
 */
#include "intake/ui/VKQF1THISWEEKNZ.h"

#include "common/AppFolder.h"
#include "common/StepNotes.h"
#include "common/ui/StoreJob.h"
#include "common/ui/Controls.h"
#include "common/ui/WindowHost.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "common/ui/WindowState.h"
#include "intake/OddsSource.h"
#include "intake/WeeklyDownload.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gf {

namespace {

// Draws the quit picture in code, so no image file is needed. The frame keeps 4 pixels free on
// each side: 4 + 142 + 4 = 150 across and 4 + 82 + 4 = 90 down.
QPixmap EndPicture() {
    QPixmap pixmap(150, 90);
    pixmap.fill(QColor(0, 96, 48));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.drawRoundedRect(QRectF(4, 4, 142, 82), 8, 8);
    QFont f = p.font();
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 150, 90), Qt::AlignCenter, U("終了"));
    return pixmap;
}

// Disables the buttons while a job that rewrites the store runs.
class BusyScope {
public:
    // The flag is set before `update` is called, because the update reads it; the destructor keeps
    // the same order. The flag is held by reference, so the scope must end before the window that
    // owns it.
    BusyScope(bool& busy, std::function<void()> update) : busy_(busy), update_(std::move(update)) {
        busy_ = true;
        update_();
    }
    ~BusyScope() {
        busy_ = false;
        update_();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    std::function<void()> update_;
};

}  // namespace

// The order matters: UpdateEnabled needs the buttons, and the start-up work writes its texts to
// boxes that must exist. No targets are set yet, so the buttons that depend on one stay disabled
// until SetTargets is called.
VKQF1THISWEEKNZ::VKQF1THISWEEKNZ(Host& host, JvLink& jvLink, Settings settings, QWidget* parent)
    : QMainWindow(parent), JVLink1(jvLink), host_(host), settings_(std::move(settings)) {
    setObjectName("VKQF1THISWEEKNZ");
    setWindowTitle(U("VKQNW8DZ1 Gable Fern 今週予想    Ver.2024.10.15Z (2019.1.4-2024.7.29　BASE)"));
    // Closing the windows first gives them their close events before the event loop is told to
    // end.
    quit_ = [] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    };
    BuildControls();
    UpdateEnabled();
    Form_Load();
}

// Makes the controls as children of the window; the frame layouts then move them into their
// frames. The object names are part of the working code, not just labels: StartText builds the
// text's address from the name of the box, so renaming one means changing the addresses written
// out in the click methods too.
void VKQF1THISWEEKNZ::BuildControls() {
    Command1 = Button(this, "Command1", "設定", kButtonHeight);
    Command2 = Button(this, "Command2", "①　　今週開催取得", kButtonHeight);
    Command3 = Button(this, "Command3", "今週オッズ取得", kButtonHeight);
    Command4 = Button(this, "Command4", "②　構造・中止処理", kButtonHeight);
    Command5 = Button(this, "Command5", "芝予想因子ウエイト", kButtonHeight);
    Command6 = Button(this, "Command6", "③ 拡大構造体展開", kButtonHeight);
    Command7 = Button(this, "Command7", "オッズ処理", kButtonHeight);
    Command8 = Button(this, "Command8", "⑥　***　予想・結果　***", kButtonHeight);
    Command9 = Button(this, "Command9", "ダート予想因子ウエイト", kButtonHeight);
    Command10 = Button(this, "Command10", "障害予想因子ウエイト", kButtonHeight);
    Command11 = Button(this, "Command11", "過去予想成績", kButtonHeight);
    Command12 = Button(this, "Command12", "Ⅰ　速報情報(一括）", kButtonHeight);
    Command13 = Button(this, "Command13", "Ⅳ　速報処理(一括）", kButtonHeight);
    Command14 = Button(this, "Command14", "回収率・的中率の検証ブログ", kButtonHeight);
    Command15 = Button(this, "Command15", "万馬券リスト", kButtonHeight);
    Command16 = Button(this, "Command16", "最新予想因子ウエイトへの更新サイト", kButtonHeight);
    Text1 = StatusBox(this, "Text1");
    Text2 = StatusBox(this, "Text2");
    Text3 = StatusBox(this, "Text3");
    Text4 = StatusBox(this, "Text4");
    Text5 = StatusBox(this, "Text5");
    Text6 = StatusBox(this, "Text6");

    Option1 = new QRadioButton(U(" 中止処理を選択。通常は何もしないでください。"), this);
    Option1->setObjectName("Option1");
    Option1->setChecked(false);
    // In an exclusive group of its own, so a click cannot clear it once set.
    Option1Group_ = new QButtonGroup(this);
    Option1Group_->setExclusive(true);
    Option1Group_->addButton(Option1);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(260);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setMargin(6);
    ApplyColor(Label1, kLabelPink);

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setPixmap(EndPicture());
    Picture1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on the picture into the
    // click.
    Picture1->installEventFilter(this);

    // This week's prediction: ① ② ③ ⑥ and their status boxes.
    auto* weekly = Frame(this, "FrameWeekly", "今週の予想  (金曜12時以降）");
    auto* wl = new QGridLayout(weekly);
    wl->addWidget(Command2, 0, 0);
    wl->addWidget(Text1, 0, 1);
    wl->addWidget(Command4, 1, 0);
    wl->addWidget(Text4, 1, 1);
    wl->addWidget(Option1, 2, 0, 1, 2);
    wl->addWidget(Command6, 3, 0);
    auto* resultsCaption = new QLabel(U("今週の結果　(月曜14時以降）"), weekly);
    wl->addWidget(resultsCaption, 4, 0, 1, 2);
    wl->addWidget(Command8, 5, 0);
    wl->addWidget(Text5, 5, 1);
    // Spare width goes to the status boxes, while the buttons in column 0 keep their natural
    // width.
    wl->setColumnStretch(1, 1);

    auto* odds = Frame(this, "FrameOdds", "今週のオッズ （月曜14時以降）");
    auto* ol = new QGridLayout(odds);
    ol->addWidget(Command3, 0, 0);
    ol->addWidget(Command7, 0, 1);
    ol->addWidget(Text2, 1, 0, 1, 2);
    ol->addWidget(new QLabel(U("　注：オッズ情報が必要であれば行う"), odds), 2, 0, 1, 2);

    auto* realtime = Frame(this, "FrameRealtime", "速報　（予想・結果表示後使用）");
    auto* rl = new QGridLayout(realtime);
    rl->addWidget(Command12, 0, 0);
    rl->addWidget(Command13, 0, 1);
    rl->addWidget(Text3, 1, 0, 1, 2);

    auto* anytime = Frame(this, "FrameAnytime", "随時  (予想支援の参考として使用）");
    auto* al = new QGridLayout(anytime);
    al->addWidget(Command11, 0, 0);
    al->addWidget(Command15, 0, 1);
    al->addWidget(Text6, 1, 0, 1, 2);

    auto* prediction = Frame(this, "FramePrediction", "予想");
    auto* pl = new QHBoxLayout(prediction);
    pl->addWidget(Command5);
    pl->addWidget(Command9);
    pl->addWidget(Command10);

    auto* left = new QVBoxLayout;
    left->addWidget(weekly);
    left->addWidget(odds);
    left->addWidget(realtime);
    left->addWidget(anytime);
    left->addWidget(prediction);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(Label1, 1);
    right->addWidget(Command14);
    right->addWidget(Command16);
    right->addWidget(Command1);
    right->addWidget(Picture1, 0, Qt::AlignHCenter);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    // The columns share the width 3 to 2: of 980 pixels about 588 go left and 392 right, before
    // margins and as far as the minimum widths allow.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    setCentralWidget(central);
    resize(980, 660);

    // ①, ②, ③, ⑥ and the two odds sets read or rewrite the store: one such job at a time.
    for (QPushButton* b : {Command2, Command4, Command6, Command7, Command8, Command13})
        MarkStoreJobButton(b, [this] { UpdateEnabled(); });

    connect(Command1, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command10_Click);
    connect(Command11, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command11_Click);
    connect(Command12, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command12_Click);
    connect(Command13, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command13_Click);
    connect(Command14, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command15_Click);
    connect(Command16, &QPushButton::clicked, this, &VKQF1THISWEEKNZ::Command16_Click);
}

// Replaces the whole set of targets. One left empty is allowed and keeps its button disabled.
void VKQF1THISWEEKNZ::SetTargets(MainWindowTargets targets) {
    targets_ = std::move(targets);
    UpdateEnabled();
}

// This flag is separate from StoreJobRunning(); either of them is enough to disable the buttons
// that need the store. The caller has to clear it again, as nothing here does so when a job ends.
void VKQF1THISWEEKNZ::SetExpandedJobRunning(bool running) {
    expandedJobRunning_ = running;
    UpdateEnabled();
}

// Sets each button from the present state instead of switching it, so repeated calls do no harm.
// For example, with busy_ false, all targets set and an expanded job running, Command3 stays
// usable because it does not ask for storeFree, while Command7 is disabled. With busy_ true all
// the command buttons are disabled, whatever their targets.
void VKQF1THISWEEKNZ::UpdateEnabled() {
    auto set = [&](QPushButton* b, bool available) { b->setEnabled(!busy_ && available); };
    const bool storeFree = !expandedJobRunning_ && !StoreJobRunning();
    set(Command1, true);
    set(Command2, storeFree);
    set(Command14, true);
    set(Command16, true);
    set(Command3, bool(targets_.showOdds));
    set(Command4, storeFree && bool(targets_.runStructure));
    set(Command5, bool(targets_.showFactorTurf));
    set(Command6, storeFree && bool(targets_.runExpandedStructure));
    set(Command7, storeFree && bool(targets_.showOddsSet));
    set(Command8, storeFree && bool(targets_.runResults));
    set(Command9, bool(targets_.showFactorDirt));
    set(Command10, bool(targets_.showFactorHurd));
    set(Command11, bool(targets_.showPastPerformance));
    set(Command12, bool(targets_.showRealtime));
    set(Command13, storeFree && bool(targets_.showOddsSet));
    set(Command15, bool(targets_.showBigPayoutList));
}

bool VKQF1THISWEEKNZ::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease) {
        Picture1_Click();
        // The release is used up here and does not go on to the label.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Writes a start text and pumps events so that it can be painted before the long job that follows
// keeps the event loop waiting. For Text2 the address becomes "VKQF1THISWEEKNZ.Text2".
void VKQF1THISWEEKNZ::StartText(QLineEdit* box, const char* text) {
    WindowHost host(*this, host_);
    host.SetText("VKQF1THISWEEKNZ." + box->objectName().toStdString(), text);
    host.PumpEvents();
}

// Called from the constructor, so the start-up work runs before the window is shown and before it
// has targets.
void VKQF1THISWEEKNZ::Form_Load() {
    WindowHost host(*this, host_);
    RunStartUp(AppFolder(GetAppFolder()), host, std::chrono::system_clock::now(), settings_.installerProgram);
}

void VKQF1THISWEEKNZ::Command1_Click() {
    WindowHost host(*this, host_);
    OpenJvLinkSettings(JVLink1, host);
}

void VKQF1THISWEEKNZ::Command2_Click() {
    // Pumped events can bring control back here during a job, so the method checks for itself and
    // does not rely on the disabled button.
    if (busy_) return;
    // Declared outside the job because the end report holds a pointer to it, and the report is
    // needed after the job's own locals are gone.
    WindowHost endHost(*this, host_);
    RunStoreJob([this] {
        BusyScope busy(busy_, [this] { UpdateEnabled(); });
        WindowHost host(*this, host_);
        // The download and the progress dialog work directly on the window's DownloadCount and
        // DialogResult through references. The function captures `host` by reference as well, so
        // `members` must not be kept beyond this block.
        WeeklyDownloadMembers members{
            DownloadCount, DialogResult, [this, &host] {
                VKQF2THISWEEKNZ::ShowModal({JVLink1, DownloadCount, DialogResult}, host, this, progressIntervalMs_);
            }};
        WeeklyDownloadResult r = WeeklyDownload(JVLink1, host, AppFolder(GetAppFolder()), settings_, members);
        // Copied whatever the outcome: after a download that kept the earlier files the counters
        // are those files' own, so the window's counts still fit what is on disk.
        RaRecordCount = r.RaRecordCount;
        SeRecordCount = r.SeRecordCount;
        UmRecordCount = r.UmRecordCount;
        KsRecordCount = r.KsRecordCount;
        HrRecordCount = r.HrRecordCount;
        ReportDownloadEnd(r);
    }, {&endHost, std::string(kText1), "今週開催取得", {}});
}

void VKQF1THISWEEKNZ::Command3_Click() {
    // The button is disabled without a target, but the method can also be called from code, and
    // calling an empty std::function throws. The other click methods test their targets for the
    // same reason.
    if (targets_.showOdds) targets_.showOdds();
}

void VKQF1THISWEEKNZ::Command4_Click() {
    if (!targets_.runStructure || busy_) return;
    // Structure processing pumps events while it rewrites the store: no other job may start.
    // Its window reports a failure; the scratch window shows its own.
    WindowHost endHost(*this, host_);
    RunStoreJob([this] {
        BusyScope busy(busy_, [this] { UpdateEnabled(); });
        // The flag runs opposite to the option: checked gives 0 and unchecked gives 1. With the
        // option checked, structure processing is therefore followed by scratch processing,
        // provided that target is set; otherwise it runs alone.
        ZansaFlag = Option1->isChecked() ? 0 : 1;
        targets_.runStructure();
        if (ZansaFlag == 0 && targets_.runScratch) targets_.runScratch();
    }, {&endHost, std::string(kMainText4), std::string(StepJob(RoadStep::Structure)), {}});
}

void VKQF1THISWEEKNZ::Command5_Click() {
    if (targets_.showFactorTurf) targets_.showFactorTurf();
}

// Sets no busy_, so buttons that do not need the store can still be used during the expansion. The
// weight check is made inside the store job, just before the expansion.
void VKQF1THISWEEKNZ::Command6_Click() {
    if (!targets_.runExpandedStructure) return;
    RunStoreJob([this] {
        WindowHost host(*this, host_);
        if (!CheckFactorWeightForExpansion(AppFolder(GetAppFolder()), host)) {
            quit_();
            // quit_ only asks the event loop to end and then comes back, so without this return
            // the expansion would still start.
            return;
        }
        targets_.runExpandedStructure();
    });
}

void VKQF1THISWEEKNZ::Command7_Click() {
    if (!targets_.showOddsSet) return;
    WindowHost endHost(*this, host_);
    RunStoreJob([this] {
        // Written inside the job, so a click that is refused because another job runs leaves the
        // box as it was.
        StartText(Text2, "今週のオッズ処理を開始しました。しばらくお待ちください。。。。。。。。");
        // Command13_Click calls the same target with the flag at 1. It has to be set before the
        // call so that the target finds the right value while it runs.
        OddsSourceFlag = 0;
        targets_.showOddsSet();
    }, {&endHost, "VKQF1THISWEEKNZ.Text2", "今週のオッズ処理", "今週のオッズ処理終了"});
}

void VKQF1THISWEEKNZ::Command8_Click() {
    if (!targets_.runResults || busy_) return;
    // The run pumps events once per race: no button may start another job meanwhile.
    // The results window reports what the run could not do.
    WindowHost endHost(*this, host_);
    const bool ran = RunStoreJob([this] {
        BusyScope busy(busy_, [this] { UpdateEnabled(); });
        // Same sense as in Command4_Click: 0 when the option is checked, 1 when not. Here only the
        // flag is set; runScratch is not called.
        ZansaFlag = Option1->isChecked() ? 0 : 1;
        StartText(Text5, "予想･結果を開始しました。しばらくお待ちください。。数分かかります。");
        targets_.runResults();
    }, {&endHost, "VKQF1THISWEEKNZ.Text5", "予想･結果", "予想･結果終了"});
    // A refused run must not lose the user's choice, so the option is cleared only after a run. A
    // choice made for ② thus lasts until ⑥ has run; the next ② then gets flag 1 unless the option
    // is chosen again.
    if (!ran) return;
    // A checked button of an exclusive group cannot be cleared.
    Option1Group_->setExclusive(false);
    Option1->setChecked(false);
    // Made exclusive again, so that a second click on the option cannot clear it.
    Option1Group_->setExclusive(true);
}

void VKQF1THISWEEKNZ::Command9_Click() {
    if (targets_.showFactorDirt) targets_.showFactorDirt();
}

void VKQF1THISWEEKNZ::Command10_Click() {
    if (targets_.showFactorHurd) targets_.showFactorHurd();
}

// Not a store job: the button is not marked, and it stays usable during store jobs that leave
// busy_ alone, such as those of Command6 and Command7. The start text and the end text share Text6
// with Command15_Click, so whichever writes last is the one seen.
void VKQF1THISWEEKNZ::Command11_Click() {
    if (!targets_.showPastPerformance) return;
    StartText(Text6, "過去の予想成績を開始しました。しばらくお待ちください。。。。。。。");
    WindowHost endHost(*this, host_);
    RunJob([this] { targets_.showPastPerformance(); },
           {&endHost, "VKQF1THISWEEKNZ.Text6", "過去の予想成績", "過去の予想成績終了"});
}

void VKQF1THISWEEKNZ::Command12_Click() {
    if (targets_.showRealtime) targets_.showRealtime();
}

void VKQF1THISWEEKNZ::Command13_Click() {
    if (!targets_.showOddsSet) return;
    WindowHost endHost(*this, host_);
    RunStoreJob([this] {
        StartText(Text3, "速報オッズ処理を開始しました。しばらくお待ちください。。。。。。");
        OddsSourceFlag = 1;
        targets_.showOddsSet();
    }, {&endHost, "VKQF1THISWEEKNZ.Text3", "速報オッズ処理", "速報オッズ処理終了"});
}

void VKQF1THISWEEKNZ::Command14_Click() {
    // The address comes from the settings given to the constructor. No target is involved, so this
    // button and Command16 are enabled from the start and disabled only while busy_ is set.
    WindowHost host(*this, host_);
    OpenWebAddress(host, settings_.hitRateBlogUrl);
}

void VKQF1THISWEEKNZ::Command15_Click() {
    if (!targets_.showBigPayoutList) return;
    StartText(Text6, "過去の的中リストを開始しました。しばらくお待ちください。。。。。。。");
    WindowHost endHost(*this, host_);
    RunJob([this] { targets_.showBigPayoutList(); },
           {&endHost, "VKQF1THISWEEKNZ.Text6", "過去の的中リスト", "過去の的中リスト終了"});
}

void VKQF1THISWEEKNZ::Command16_Click() {
    WindowHost host(*this, host_);
    OpenWebAddress(host, settings_.factorWeightSiteUrl);
}

void VKQF1THISWEEKNZ::Picture1_Click() {
    // An empty quit_ makes the click do nothing.
    if (quit_) quit_();
}

}  // namespace gf
