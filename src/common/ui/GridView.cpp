#include "common/ui/GridView.h"

#include <QAbstractButton>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableWidget>

namespace gf {

namespace {

QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Qt::Alignment AlignmentOf(GridAlign a) {
    switch (a) {
    case GridAlign::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case GridAlign::Centre: return Qt::AlignCenter;
    case GridAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlign::Default: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

constexpr const char* kCornerText = "gfCornerText";

// Paints the text of cell (0, 0) in the table's corner button, as a heading section.
class CornerPainter : public QObject {
public:
    CornerPainter(QTableWidget* table, QAbstractButton* corner) : QObject(corner), table_(table), corner_(corner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != corner_ || event->type() != QEvent::Paint) return false;
        QPainter painter(corner_);
        QStyleOptionHeader opt;
        opt.initFrom(corner_);
        // The button takes no clicks; its text still reads as a heading.
        opt.state |= QStyle::State_Enabled;
        opt.palette.setCurrentColorGroup(QPalette::Active);
        opt.rect = corner_->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = table_->property(kCornerText).toString();
        opt.textAlignment = Qt::AlignCenter;
        corner_->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner_);
        return true;
    }

private:
    QTableWidget* table_;
    QAbstractButton* corner_;
};

QTableWidgetItem* ItemAt(QTableWidget& table, int r, int c) {
    QTableWidgetItem* item = table.item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        table.setItem(r, c, item);
    }
    return item;
}

}  // namespace

QFont GridFont() {
    QFont f;
    f.setFamilies({"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP", "VL PGothic", "TakaoPGothic",
                   "MS PGothic"});
    f.setPointSize(9);
    return f;
}

QTableWidget* MakeGridWidget(QWidget* parent, const char* name) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->setFont(GridFont());
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (QHeaderView* h : {t->horizontalHeader(), t->verticalHeader()}) {
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        h->setFont(GridFont());
        h->setVisible(false);
    }
    t->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setDefaultSectionSize(QFontMetrics(GridFont()).height() + 6);
    t->setCornerButtonEnabled(false);
    if (auto* corner = t->findChild<QAbstractButton*>()) corner->installEventFilter(new CornerPainter(t, corner));
    return t;
}

void ShowGrid(QTableWidget& table, const GridData& grid) {
    table.setUpdatesEnabled(false);
    if (table.rowCount() != grid.Rows || table.columnCount() != grid.Cols) {
        table.clearContents();
        table.setRowCount(grid.Rows);
        table.setColumnCount(grid.Cols);
    }
    // A single fixed row and column become the frozen headings.
    const bool headRow = grid.FixedRows == 1 && grid.Rows > 0;
    const bool headCol = grid.FixedCols == 1 && grid.Cols > 0;
    table.horizontalHeader()->setVisible(headRow);
    table.verticalHeader()->setVisible(headCol);
    for (int r = 0; r < grid.Rows; ++r) table.setRowHidden(r, headRow && r == 0);
    for (int c = 0; c < grid.Cols; ++c) table.setColumnHidden(c, headCol && c == 0);

    for (int c = 0; c < grid.Cols; ++c)
        if (const auto w = grid.ColWidth(c)) table.setColumnWidth(c, TwipsToPixels(*w));
    for (int r = 0; r < grid.Rows; ++r)
        if (const auto h = grid.RowHeight(r)) table.setRowHeight(r, TwipsToPixels(*h));
    if (headCol) {
        const auto w = grid.ColWidth(0);
        table.verticalHeader()->setFixedWidth(w ? TwipsToPixels(*w) : table.horizontalHeader()->defaultSectionSize());
    }
    if (headRow) {
        if (const auto h = grid.RowHeight(0)) table.horizontalHeader()->setFixedHeight(TwipsToPixels(*h));
    }

    for (int r = 0; r < grid.Rows; ++r) {
        for (int c = 0; c < grid.Cols; ++c) {
            QTableWidgetItem* item = ItemAt(table, r, c);
            const QString text = QString::fromStdString(grid.Text(r, c));
            if (item->text() != text) item->setText(text);
            const bool fixed = grid.IsFixed(r, c);
            item->setFlags(fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            const auto back = grid.Back(r, c);
            item->setBackground(QBrush(Rgb(back ? *back : (fixed ? kGridButtonFace : kGridWhite))));
            const auto fore = grid.Fore(r, c);
            item->setForeground(fore ? QBrush(Rgb(*fore)) : QBrush());
            item->setTextAlignment(AlignmentOf(grid.ColAlign(c)));
        }
    }
    if (headRow) {
        QStringList labels;
        for (int c = 0; c < grid.Cols; ++c) labels << QString::fromStdString(grid.Text(0, c));
        table.setHorizontalHeaderLabels(labels);
    }
    if (headCol) {
        QStringList labels;
        for (int r = 0; r < grid.Rows; ++r) labels << QString::fromStdString(grid.Text(r, 0));
        table.setVerticalHeaderLabels(labels);
    }
    table.setProperty(kCornerText, headRow && headCol ? QString::fromStdString(grid.Text(0, 0)) : QString());
    table.setUpdatesEnabled(true);
    if (auto* corner = table.findChild<QAbstractButton*>()) corner->update();
}

}  // namespace gf
