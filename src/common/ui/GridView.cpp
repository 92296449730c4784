#include "common/ui/GridView.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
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

QColor BackOf(const GridData& grid, int r, int c) {
    const auto back = grid.Back(r, c);
    return Rgb(back ? *back : (grid.IsFixed(r, c) ? kGridButtonFace : kGridWhite));
}

QTableWidgetItem* CellItem(const GridData& grid, int r, int c) {
    auto* item = new QTableWidgetItem(QString::fromStdString(grid.Text(r, c)));
    item->setFlags(grid.IsFixed(r, c) ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    item->setBackground(QBrush(BackOf(grid, r, c)));
    if (const auto fore = grid.Fore(r, c)) item->setForeground(QBrush(Rgb(*fore)));
    item->setTextAlignment(AlignmentOf(grid.ColAlign(c)));
    return item;
}

// A table whose corner over the two headers shows the corner cell's text.
class GridTable : public QTableWidget {
public:
    explicit GridTable(QWidget* parent) : QTableWidget(parent), corner_(new QLabel(this)) {
        corner_->setObjectName("Corner");
        corner_->setAutoFillBackground(true);
        corner_->setFrameShape(QFrame::StyledPanel);
        corner_->hide();
    }
    QLabel* Corner() const { return corner_; }

protected:
    void updateGeometries() override {
        QTableWidget::updateGeometries();
        const QHeaderView* rows = verticalHeader();
        const QHeaderView* cols = horizontalHeader();
        const bool both = !rows->isHidden() && !cols->isHidden();
        corner_->setVisible(both);
        if (both) {
            corner_->setGeometry(rows->x(), cols->y(), rows->width(), cols->height());
            corner_->raise();
        }
    }

private:
    QLabel* corner_;
};

void SetHeaderSize(QHeaderView& header, std::optional<int> twips) {
    const bool horizontal = header.orientation() == Qt::Horizontal;
    if (twips) {
        if (horizontal) header.setFixedHeight(TwipsToPixels(*twips));
        else header.setFixedWidth(TwipsToPixels(*twips));
    } else if (horizontal) {
        header.setMinimumHeight(0);
        header.setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        header.setMinimumWidth(0);
        header.setMaximumWidth(QWIDGETSIZE_MAX);
    }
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
    auto* t = new GridTable(parent);
    t->setObjectName(name);
    t->setFont(GridFont());
    for (QHeaderView* h : {t->horizontalHeader(), t->verticalHeader()}) {
        h->setVisible(false);
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        h->setFont(GridFont());
    }
    // Rows as high as the font needs, as the system's grids have them.
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setDefaultSectionSize(QFontMetrics(GridFont()).height() + 6);
    t->setCornerButtonEnabled(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    return t;
}

QLabel* GridCorner(QTableWidget& table) {
    auto* t = dynamic_cast<GridTable*>(&table);
    return t ? t->Corner() : nullptr;
}

void ShowGrid(QTableWidget& table, const GridData& grid) {
    table.setUpdatesEnabled(false);
    table.clearContents();
    table.setRowCount(grid.Rows);
    table.setColumnCount(grid.Cols);
    for (int c = 0; c < grid.Cols; ++c)
        if (const auto w = grid.ColWidth(c)) table.setColumnWidth(c, TwipsToPixels(*w));
    for (int r = 0; r < grid.Rows; ++r)
        if (const auto h = grid.RowHeight(r)) table.setRowHeight(r, TwipsToPixels(*h));
    for (int r = 0; r < grid.Rows; ++r)
        for (int c = 0; c < grid.Cols; ++c) table.setItem(r, c, CellItem(grid, r, c));

    // The first fixed row and column move into the headers; their cells stay, hidden.
    const bool headRow = grid.FixedRows > 0 && grid.Rows > 0;
    const bool headCol = grid.FixedCols > 0 && grid.Cols > 0;
    if (grid.Rows > 0) table.setRowHidden(0, headRow);
    if (grid.Cols > 0) table.setColumnHidden(0, headCol);
    table.horizontalHeader()->setVisible(headRow);
    table.verticalHeader()->setVisible(headCol);
    if (headRow) {
        for (int c = 0; c < grid.Cols; ++c) table.setHorizontalHeaderItem(c, CellItem(grid, 0, c));
        SetHeaderSize(*table.horizontalHeader(), grid.RowHeight(0));
    }
    if (headCol) {
        for (int r = 0; r < grid.Rows; ++r) table.setVerticalHeaderItem(r, CellItem(grid, r, 0));
        SetHeaderSize(*table.verticalHeader(), grid.ColWidth(0));
        // Without a width of its own the heading column is at least as wide as the corner text.
        if (!grid.ColWidth(0) && headRow && grid.Cols > 0)
            table.verticalHeader()->setMinimumWidth(
                table.fontMetrics().horizontalAdvance(QString::fromStdString(grid.Text(0, 0))) + 12);
    }
    if (QLabel* corner = GridCorner(table)) {
        const bool both = headRow && headCol;
        corner->setText(both ? QString::fromStdString(grid.Text(0, 0)) : QString());
        corner->setAlignment(AlignmentOf(grid.Cols > 0 ? grid.ColAlign(0) : GridAlign::Default));
        QPalette p = corner->palette();
        p.setColor(QPalette::Window, both ? BackOf(grid, 0, 0) : Rgb(kGridButtonFace));
        p.setColor(QPalette::WindowText,
                   both && grid.Fore(0, 0) ? Rgb(*grid.Fore(0, 0)) : table.palette().color(QPalette::WindowText));
        corner->setPalette(p);
    }
    table.setUpdatesEnabled(true);
}

}  // namespace gf
