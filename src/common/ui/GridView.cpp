#include "common/ui/GridView.h"

#include "common/Layout.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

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

QString TextOf(const GridData& grid, int r, int c) { return QString::fromStdString(grid.Text(r, c)); }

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

// Text widths in a font, by the advances of its characters, each asked of the font once: a
// text's width is the sum of its characters' but for kerning and ligatures, so a grid of many
// cells is measured without laying out every text.
class TextWidths {
    static QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

public:
    explicit TextWidths(const QFont& font) : fm_(font) { ascii_.fill(-1); }

    // The width of the text, by its characters.
    qreal Of(std::string_view utf8) {
        qreal width = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            if (b < 0x80) {
                qreal& w = ascii_[b];
                if (w < 0) w = fm_.horizontalAdvance(QChar(b));
                width += w;
                ++i;
            } else {
                const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                const std::string_view ch = utf8.substr(i, n);
                auto it = other_.find(ch);
                if (it == other_.end())
                    it = other_.emplace(std::string(ch), fm_.horizontalAdvance(Q(ch))).first;
                width += it->second;
                i += n;
            }
        }
        return width;
    }

    // The text's width as laid out whole.
    qreal Exact(std::string_view utf8) const { return fm_.horizontalAdvance(Q(utf8)); }

private:
    QFontMetricsF fm_;
    std::array<qreal, 128> ascii_;
    std::map<std::string, qreal, std::less<>> other_;
};

}  // namespace

// The grid's cells as the table's items: texts, colours and alignment read from the grid on
// demand; the first row and column are also the header sections.
class GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const GridData& Grid() const { return grid_; }
    void Reset(GridData grid) {
        beginResetModel();
        grid_ = std::move(grid);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.Rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.Cols; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        return Cell(index.row(), index.column(), role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const bool horizontal = orientation == Qt::Horizontal;
        if (horizontal ? (grid_.Rows == 0 || section >= grid_.Cols) : (grid_.Cols == 0 || section >= grid_.Rows))
            return QAbstractTableModel::headerData(section, orientation, role);
        return horizontal ? Cell(0, section, role) : Cell(section, 0, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return grid_.IsFixed(index.row(), index.column()) ? Qt::ItemIsEnabled
                                                          : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }

private:
    QVariant Cell(int r, int c, int role) const {
        switch (role) {
        case Qt::DisplayRole: return TextOf(grid_, r, c);
        case Qt::BackgroundRole: return QBrush(BackOf(grid_, r, c));
        case Qt::ForegroundRole:
            if (const auto fore = grid_.Fore(r, c)) return QBrush(Rgb(*fore));
            return {};
        case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(grid_.ColAlign(c)));
        default: return {};
        }
    }

    GridData grid_;
};

GridTable::GridTable(QWidget* parent) : QTableView(parent), model_(new GridModel(this)), corner_(new QLabel(this)) {
    setModel(model_);
    corner_->setObjectName("Corner");
    corner_->setAutoFillBackground(true);
    corner_->setFrameShape(QFrame::StyledPanel);
    corner_->hide();
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
}

const GridData& GridTable::Data() const { return model_->Grid(); }

QString GridTable::Text(int row, int column) const { return TextOf(model_->Grid(), row, column); }

void GridTable::updateGeometries() {
    QTableView::updateGeometries();
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* cols = horizontalHeader();
    const bool both = !rows->isHidden() && !cols->isHidden();
    corner_->setVisible(both);
    const QRect over(rows->x(), cols->y(), rows->width(), cols->height());
    if (both && corner_->geometry() != over) {
        corner_->setGeometry(over);
        corner_->raise();
    }
}

int GridCellTextMargin(const QWidget& table) {
    // The item's text margins on both sides and the grid line drawn inside the column.
    return 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) + 1;
}

int GridHeaderTextMargin(const QWidget& table) {
    // The section's margins on both sides and the room a header keeps before it elides.
    return 2 * table.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &table) + 4;
}

QFont GridFont() {
    QFont f;
    f.setFamilies({"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP", "VL PGothic", "TakaoPGothic",
                   "MS PGothic"});
    f.setPointSize(9);
    return f;
}

GridTable* MakeGridWidget(QWidget* parent, const char* name) {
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

void ShowGrid(GridTable& table, GridData shown) {
    // What changes below is painted together at the window's next paint (turning the table's
    // updates off and on would repaint all of it and the window behind).
    table.model_->Reset(std::move(shown));
    const GridData& grid = table.Data();

    // The first fixed row and column move into the headers; their cells stay, hidden.
    const bool headRow = grid.FixedRows > 0 && grid.Rows > 0;
    const bool headCol = grid.FixedCols > 0 && grid.Cols > 0;
    if (grid.Rows > 0) table.setRowHidden(0, headRow);
    if (grid.Cols > 0) table.setColumnHidden(0, headCol);
    table.horizontalHeader()->setVisible(headRow);
    table.verticalHeader()->setVisible(headCol);

    // Every column at least its given width and as wide as its widest text, heading included
    // (trailing blanks draw nothing and are not counted). The widest text of a column is also
    // laid out whole, so that its width is the one drawn.
    TextWidths cellFont(table.font());
    TextWidths headFont(table.horizontalHeader()->font());
    const int cellMargin = GridCellTextMargin(table);
    const int headMargin = GridHeaderTextMargin(table);
    for (int c = 0; c < grid.Cols; ++c) {
        const bool inHeader = c == 0 && headCol;
        qreal need = 0;
        int widestRow = -1;
        for (int r = 0; r < grid.Rows; ++r) {
            const bool header = inHeader || (r == 0 && headRow);
            const qreal w = (header ? headFont : cellFont).Of(TrimRight(grid.Text(r, c))) + (header ? headMargin : cellMargin);
            if (w > need) {
                need = w;
                widestRow = r;
            }
        }
        if (widestRow >= 0) {
            const bool header = inHeader || (widestRow == 0 && headRow);
            need = std::max(need, (header ? headFont : cellFont).Exact(TrimRight(grid.Text(widestRow, c))) +
                                      (header ? headMargin : cellMargin));
        }
        // Without a width of its own a column keeps the table's default width, the heading column
        // the width its header asks for.
        const auto twips = grid.ColWidth(c);
        const int least = static_cast<int>(std::ceil(need));
        if (inHeader && twips) {
            table.verticalHeader()->setFixedWidth(std::max(TwipsToPixels(*twips), least));
        } else if (inHeader) {
            // At least as wide as the corner text with the corner's room around it.
            SetHeaderSize(*table.verticalHeader(), std::nullopt);
            const int corner = headRow ? table.fontMetrics().horizontalAdvance(TextOf(grid, 0, 0)) + 12 : 0;
            table.verticalHeader()->setMinimumWidth(std::max(least, corner));
        } else {
            table.setColumnWidth(c, std::max(twips ? TwipsToPixels(*twips) : table.horizontalHeader()->defaultSectionSize(), least));
        }
    }
    for (int r = 0; r < grid.Rows; ++r)
        if (const auto h = grid.RowHeight(r)) table.setRowHeight(r, TwipsToPixels(*h));
    if (headRow) SetHeaderSize(*table.horizontalHeader(), grid.RowHeight(0));
    if (!headCol) SetHeaderSize(*table.verticalHeader(), std::nullopt);

    QLabel* corner = table.Corner();
    const bool both = headRow && headCol;
    corner->setText(both ? TextOf(grid, 0, 0) : QString());
    corner->setAlignment(AlignmentOf(grid.Cols > 0 ? grid.ColAlign(0) : GridAlign::Default));
    QPalette p = corner->palette();
    p.setColor(QPalette::Window, both ? BackOf(grid, 0, 0) : Rgb(kGridButtonFace));
    p.setColor(QPalette::WindowText,
               both && grid.Fore(0, 0) ? Rgb(*grid.Fore(0, 0)) : table.palette().color(QPalette::WindowText));
    corner->setPalette(p);
    table.updateGeometries();
}

}  // namespace gf
