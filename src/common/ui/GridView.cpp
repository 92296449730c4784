#include "common/ui/GridView.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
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

}  // namespace

QTableWidget* MakeGridWidget(QWidget* parent, const char* name) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->horizontalHeader()->setVisible(false);
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    return t;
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
    for (int r = 0; r < grid.Rows; ++r) {
        for (int c = 0; c < grid.Cols; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(grid.Text(r, c)));
            const bool fixed = grid.IsFixed(r, c);
            item->setFlags(fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            const auto back = grid.Back(r, c);
            item->setBackground(QBrush(Rgb(back ? *back : (fixed ? kGridButtonFace : kGridWhite))));
            if (const auto fore = grid.Fore(r, c)) item->setForeground(QBrush(Rgb(*fore)));
            item->setTextAlignment(AlignmentOf(grid.ColAlign(c)));
            table.setItem(r, c, item);
        }
    }
    table.setUpdatesEnabled(true);
}

}  // namespace gf
