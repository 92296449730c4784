#include "run/ui/YOSOKEKKATHISWEEKNZ.h"

#include "common/Cp932.h"
#include "common/Grid.h"
#include "common/ui/Controls.h"
#include "common/ui/GridView.h"
#include "common/ui/StoreJob.h"
#include "common/ui/WindowHost.h"
#include "common/ui/WindowState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gf {

namespace {

// A grid as the window starts: `rows` x `cols` empty cells, the first row and column fixed. The
// race view fills it when a race is chosen.
GridTable* Grid(QWidget* parent, const char* name, int rows = 0, int cols = 0) {
    GridTable* table = MakeGridWidget(parent, name);
    GridData empty;
    empty.Resize(rows, cols);
    ShowGrid(*table, empty);
    return table;
}

// A label that names one of the run's output folders: the text before the folder, the folder
// itself as it lies on this machine, and "フォルダ".
QString FolderNote(const char* before, const AppFolder& folder, const char* sub) {
    return U(before) + QString::fromStdString((folder / sub).string()) + U("フォルダ");
}

}  // namespace

YOSOKEKKATHISWEEKNZ::YOSOKEKKATHISWEEKNZ(Host& host, const AppFolder& folder, const RaceWriterSet& writers,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), state_(std::make_unique<RunState>(folder)) {
    setObjectName("YOSOKEKKATHISWEEKNZ");
    setWindowTitle(U("予想・結果  Ver.2024.6.29Z"));
    BuildControls(folder);
    Form_Load(host, writers);
}

void YOSOKEKKATHISWEEKNZ::BuildControls(const AppFolder& folder) {
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    Text1 = StatusBox(this, "Text1");
    Command1 = Button(this, "Command1", "買い目");

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    Labels.assign(17, nullptr);

    // 因子: the first runner grid with its odds ratio box and the two notes.
    auto* factors = new QWidget(SSTab1);
    RACEDETAILGrid1 = Grid(factors, "RACEDETAILGrid1");
    Text2 = StatusBox(factors, "Text2");
    Text2->setMinimumWidth(440);
    Labels[0] = Note(factors, "Label1", U("馬名をクリックすればその馬の全過去走の予想因子詳細がご覧になれます。"));
    Labels[2] = Note(factors, "Label2",
                     U("信頼度はサンプル数を表しAが一番多くFはゼロ、左端より騎手・調教師・父馬・母父馬・生産牧場の信頼度"
                       "となります"));
    auto* fl = new QGridLayout(factors);
    fl->addWidget(Labels[0], 0, 0);
    fl->addWidget(Text2, 0, 1);
    fl->addWidget(Labels[2], 1, 0, 1, 2);
    fl->addWidget(RACEDETAILGrid1, 2, 0, 1, 2);
    fl->setColumnStretch(0, 1);
    SSTab1->addTab(factors, U("因子"));

    // 残差: the second runner grid and the same note again.
    auto* residuals = new QWidget(SSTab1);
    RACEDETAILGrid2 = Grid(residuals, "RACEDETAILGrid2");
    Labels[1] = Note(residuals, "Label1", Labels[0]->text());
    auto* rl = new QVBoxLayout(residuals);
    rl->addWidget(Labels[1]);
    rl->addWidget(RACEDETAILGrid2, 1);
    SSTab1->addTab(residuals, U("残差"));

    auto* pairs = new QWidget(SSTab1);
    UMARENGrid1 = Grid(pairs, "UMARENGrid1");
    UMATANGrid2 = Grid(pairs, "UMATANGrid2");
    auto* pl = new QHBoxLayout(pairs);
    pl->addWidget(UMARENGrid1);
    pl->addWidget(UMATANGrid2);
    SSTab1->addTab(pairs, U("馬連･馬単"));

    auto* trio = new QWidget(SSTab1);
    SANRENGrid3 = Grid(trio, "SANRENGrid3");
    (new QVBoxLayout(trio))->addWidget(SANRENGrid3);
    SSTab1->addTab(trio, U("3連複"));

    auto* trifecta = new QWidget(SSTab1);
    SANTANGrid4 = Grid(trifecta, "SANTANGrid4");
    Labels[3] = Note(trifecta, "Label3",
                     U("買い目及び順目は馬番A,B,Cが予想順位から得られた場合,第1順の買い目はA→B→Cとなり、買い目に表示されて"
                       "いるものと一致します。第2順はA→C→B,第3順はB→A→C,第4順はB→C→A、第5順はC→A→B,第6順はC→B→Aとなりま"
                       "す。順序を問わない場合はA,B,Cの3連単ボックスと同一になります。なお、準本線3点目第6順目までの買い目60点"
                       "は上位5頭3連単ボックス買いの60点とは等価では有りません。理論的にはより最適化された買い目となります。"));
    auto* tl = new QVBoxLayout(trifecta);
    tl->addWidget(SANTANGrid4, 1);
    tl->addWidget(Labels[3]);
    SSTab1->addTab(trifecta, U("3連単"));

    auto* payouts = new QWidget(SSTab1);
    HAITOGrid1 = Grid(payouts, "HAITOGrid1");
    (new QVBoxLayout(payouts))->addWidget(HAITOGrid1);
    SSTab1->addTab(payouts, U("配当"));

    // EXCEL: where the run's CSV files are.
    auto* excel = new QWidget(SSTab1);
    struct Text {
        int label;
        const char* before;  // text before the folder; the whole text when `folder` is null
        const char* folder;
    };
    const Text texts[] = {
        {5, "以下の場所にCSVファイルがありますので、ご利用ください。", nullptr},
        {4, "数量化1位の単勝・複勝　", "TANFUKU"},
        {6, "数量化2位の単勝・複勝　", "TANFUKU2"},
        {7, "数量化１,2位の単勝買い目　", "TANSHO"},
        {9, "数量化１,2位の複勝買い目　", "FUKUSHO"},
        {10, "馬連的中確率上位７点買い目　", "UMAREN"},
        {11, "馬単的中確率上位14点買い目　", "UMATAN"},
        {12, "ワイド的中確率上位3点買い目　", "WIDE"},
        {13, "３連複的中確率上位10点買い目　", "SANRENPUKU"},
        {14, "３連単的中確率上位60点買い目　", "SANRENTAN"},
        {16, "速度〈時速4桁整数）,予想順位　", "SOKUDO"},
        {15, ".CSVを直接クリックしますとエクセルではデフォルトの日時が優先しますので、ご注意ください。", nullptr},
        {8, "順次買い目ファイルなど増やす予定です。印刷ルーチンはエクセルにて行って下さい。", nullptr},
    };
    auto* el = new QVBoxLayout(excel);
    for (const Text& t : texts) {
        const std::string name = "Label" + std::to_string(t.label);
        const QString text = t.folder ? FolderNote(t.before, folder, t.folder) : U(t.before);
        Labels[static_cast<std::size_t>(t.label)] = Note(excel, name.c_str(), text);
        Labels[static_cast<std::size_t>(t.label)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        el->addWidget(Labels[static_cast<std::size_t>(t.label)]);
    }
    el->addStretch(1);
    SSTab1->addTab(excel, U("EXCEL"));

    auto* top = new QGridLayout;
    top->addWidget(List1, 0, 0, 2, 1);
    top->addWidget(Text1, 0, 1);
    top->addWidget(Command1, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    top->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    List1->setMaximumHeight(160);
    resize(1100, 760);

    // The race view: the grids at their designed sizes until a race is chosen.
    for (GridTable* g : {UMARENGrid1, UMATANGrid2, SANRENGrid3, SANTANGrid4})
        g->setSelectionMode(QAbstractItemView::NoSelection);  // no highlight hides a hit mark
    ShowRaceView();
    // A race is shown when it becomes current (by keys or focus) and at every click, so a click on
    // the race already shown reads its files anew; the change of row that a mouse press makes
    // waits for the click that follows it, so a click shows its race once.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton) List1_Click();
    });
    connect(List1, &QListWidget::itemClicked, this, &YOSOKEKKATHISWEEKNZ::List1_Click);
    connect(RACEDETAILGrid1, &GridTable::cellClicked, this, &YOSOKEKKATHISWEEKNZ::RACEDETAILGrid1_Click);
    connect(RACEDETAILGrid2, &GridTable::cellClicked, this, &YOSOKEKKATHISWEEKNZ::RACEDETAILGrid2_Click);
}

void YOSOKEKKATHISWEEKNZ::List1_Click() {
    const int row = List1->currentRow();
    if (row < 0) return;
    lastRaceView_ = gf::List1_Click(*state_, view_, row);
    ShowRaceView();
    Text1->setToolTip(lastRaceView_.problems.Any() ? QString::fromStdString(lastRaceView_.problems.First()) : QString());
}

void YOSOKEKKATHISWEEKNZ::ShowRaceView() {
    const std::pair<GridTable*, const GridData*> grids[] = {
        {RACEDETAILGrid1, &view_.RACEDETAILGrid1}, {RACEDETAILGrid2, &view_.RACEDETAILGrid2},
        {HAITOGrid1, &view_.HAITOGrid1},           {UMARENGrid1, &view_.UMARENGrid1},
        {UMATANGrid2, &view_.UMATANGrid2},         {SANRENGrid3, &view_.SANRENGrid3},
        {SANTANGrid4, &view_.SANTANGrid4}};
    for (const auto& [table, grid] : grids) ShowGrid(*table, *grid);
    if (view_.Text1Back) {
        Text1->setText(QString::fromStdString(view_.Text1));
        ApplyColor(Text1, *view_.Text1Back);
    }
    Text2->setText(QString::fromStdString(view_.Text2));
    if (view_.Text2Back) ApplyColor(Text2, *view_.Text2Back);
}

void YOSOKEKKATHISWEEKNZ::RACEDETAILGrid1_Click(int row, int column) { RunnerGridClick(RACEDETAILGrid1, row, column); }
void YOSOKEKKATHISWEEKNZ::RACEDETAILGrid2_Click(int row, int column) { RunnerGridClick(RACEDETAILGrid2, row, column); }

void YOSOKEKKATHISWEEKNZ::RunnerGridClick(GridTable* grid, int row, int column) {
    ClickedCellText = grid->Text(row, column).toStdString();
    if (showPastRuns_) showPastRuns_();
}

void YOSOKEKKATHISWEEKNZ::Form_Load(Host& host, const RaceWriterSet& writers) {
    report_ = RunPrediction(*state_, host, writers);
    for (const RaceListItem& item : state_->race.List1)
        List1->addItem(QString::fromStdString(Cp932ToUtf8Lossy(item.Text)));
    // Until a race is chosen, the header box tells what the run could not do.
    const std::string problems = report_.ProblemText();
    if (!problems.empty()) {
        ProblemReport failures;
        for (const ProblemReport* part : {&report_.list.problems, &report_.runners.problems, &report_.loop.problems,
                                          &report_.writers.problems})
            failures.Merge(*part);
        if (!failures.Any()) failures.Add(problems);
        // A run refused, with no race listed or with a file not written failed; faults of the
        // week's data leave races or lines out of a run that went through.
        const bool failed = !report_.refused.empty() || !report_.list.nothingListed.empty() || report_.unwritten.Any();
        ReportJobEnd(failed ? JobEnd::Failed : JobEnd::Incomplete, failures);
        Text1->setText(QString::fromStdString(problems).replace('\n', "  "));
        Text1->setToolTip(QString::fromStdString(problems));
    }
}

}  // namespace gf
