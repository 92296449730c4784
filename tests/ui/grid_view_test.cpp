// The one grid view: a grid's plain contents in a table, its first fixed row and column frozen
// as the table's headers, every cell still at the grid's coordinates.
#include "common/Grid.h"
#include "common/ui/GridView.h"
#include "ui/UiTestKit.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace gf {
namespace {

using test::Utf8;

QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// 30 rows of runners under a heading row, the horse number in the fixed column.
GridData RunnerGrid() {
    GridData g;
    g.Resize(31, 5);
    const char* headings[] = {"馬番", "馬名", "騎手", "速度", "順位"};
    for (int c = 0; c < 5; ++c) g.SetText(0, c, headings[c]);
    for (int r = 1; r < 31; ++r) {
        g.SetText(r, 0, std::to_string(r));
        g.SetText(r, 1, "馬" + std::to_string(r));
        g.SetText(r, 3, std::to_string(1000 + r));
    }
    g.SetColWidth(0, 600);   // 40 px
    g.SetColWidth(1, 1500);  // 100 px
    g.SetRowHeight(0, 450);  // 30 px
    g.SetColAlign(3, GridAlign::Right);
    g.SetBack(2, 3, 0xFFC0C0);
    g.SetFore(2, 3, 0x0000FF);
    g.SetBack(0, 3, 0xC0FFC0);
    return g;
}

TEST(GridView, FirstFixedRowAndColumnAreFrozenHeadersOverCellsAtTheGridsCoordinates) {
    QWidget window;
    window.resize(320, 200);
    GridTable* table = MakeGridWidget(&window, "RACEDETAILGrid1");
    table->setGeometry(0, 0, 320, 200);
    const GridData g = RunnerGrid();
    ShowGrid(*table, g);
    window.show();

    EXPECT_EQ(table->objectName(), "RACEDETAILGrid1");
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(table->rowCount(), 31);
    ASSERT_EQ(table->columnCount(), 5);
    // Every cell at its grid coordinates, the heading cells hidden behind the headers.
    EXPECT_EQ(test::Cell(table, 2, 1), "馬2");
    EXPECT_EQ(test::Cell(table, 0, 1), "馬名");
    EXPECT_TRUE(table->isRowHidden(0));
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_FALSE(table->isRowHidden(1));

    // The headers carry the heading texts, the corner the corner cell's.
    ASSERT_TRUE(table->horizontalHeader()->isVisible());
    ASSERT_TRUE(table->verticalHeader()->isVisible());
    EXPECT_EQ(test::Heading(table, Qt::Horizontal, 1), "馬名");
    EXPECT_EQ(test::Heading(table, Qt::Vertical, 7), "7");
    QLabel* corner = GridCorner(*table);
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(Utf8(corner->text()), "馬番");
    EXPECT_EQ(corner->geometry().size(),
              QSize(table->verticalHeader()->width(), table->horizontalHeader()->height()));

    // Heading colours: button face unless coloured; cells white unless coloured.
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(), Rgb(kGridButtonFace));
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(), Rgb(0xC0FFC0));
    EXPECT_EQ(test::CellBack(table, 1, 1), Rgb(kGridWhite));
    EXPECT_EQ(test::CellBack(table, 2, 3), Rgb(0xFFC0C0));
    EXPECT_EQ(test::CellFore(table, 2, 3), Rgb(0x0000FF));
    EXPECT_EQ(table->model()->index(2, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(table->model()->flags(table->model()->index(2, 3)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, 3)) & Qt::ItemIsSelectable);

    // Widths and heights from twips: the fixed column's width is the row header's.
    EXPECT_EQ(table->columnWidth(1), 100);
    EXPECT_EQ(table->verticalHeader()->width(), 40);
    EXPECT_EQ(table->horizontalHeader()->height(), 30);

    // Scrolled to the last runner, the headings stay in view.
    table->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(table->rowAt(0), 1);
    EXPECT_TRUE(table->horizontalHeader()->isVisible());
    EXPECT_EQ(table->horizontalHeader()->y() + table->horizontalHeader()->height(), table->viewport()->y());
    test::Snap(window, "GridView");
}

TEST(GridView, FurtherFixedRowsAreHeadingCellsAndAGridShownAgainDropsTheOldHeaders) {
    GridTable* table = MakeGridWidget(nullptr, "HAITOGrid1");
    std::unique_ptr<GridTable> owner(table);
    GridData g;
    g.Resize(4, 3);
    g.FixedRows = 2;
    g.FixedCols = 0;
    g.SetText(0, 1, "単勝");
    g.SetText(1, 1, "複勝");
    ShowGrid(*table, g);
    EXPECT_TRUE(table->isRowHidden(0));
    EXPECT_FALSE(table->isColumnHidden(0));
    EXPECT_FALSE(table->horizontalHeader()->isHidden());
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_EQ(test::Heading(table, Qt::Horizontal, 1), "単勝");
    // The second fixed row is a row of heading cells, not selectable.
    EXPECT_FALSE(table->isRowHidden(1));
    EXPECT_EQ(test::CellBack(table, 1, 1), Rgb(kGridButtonFace));
    EXPECT_FALSE(table->model()->flags(table->model()->index(1, 1)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(table->model()->flags(table->model()->index(2, 1)) & Qt::ItemIsSelectable);

    // Shown again without fixed rows: every row shows as a plain cell row, no header.
    g.FixedRows = 0;
    ShowGrid(*table, g);
    EXPECT_FALSE(table->isRowHidden(0));
    EXPECT_TRUE(table->horizontalHeader()->isHidden());
    EXPECT_TRUE(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsSelectable);

    // An empty grid shows an empty table.
    ShowGrid(*table, GridData{});
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 0);
}

TEST(GridView, AColumnNarrowerThanItsTextsWidensToTheWidestAndAClickNamesTheGridsCell) {
    QWidget window;
    window.resize(900, 200);
    GridTable* table = MakeGridWidget(&window, "KakoSeiFG");
    table->setGeometry(0, 0, 900, 200);
    GridData g;
    g.Resize(4, 6);
    const char* headings[] = {"R番号", "回収金額", "予想Ⅱ", "配当", "短", "広い列"};
    for (int c = 0; c < 6; ++c) g.SetText(0, c, headings[c]);
    g.SetText(1, 0, "01R的中(本線)");  // wider than the heading column's width
    g.SetText(1, 1, "10880");
    g.SetText(2, 1, "1234567890");     // the column's widest text, not its first
    g.SetText(1, 2, "逆順 3→ 5→ 8");
    g.SetText(2, 3, "3→ 5→ 8 1234567890123456789012345678901234567890");
    g.SetText(3, 4, "1");
    g.SetText(3, 5, "1" + std::string(80, ' '));  // trailing blanks draw nothing
    const int given[] = {300, 300, 300, 2000, -1, 3000};  // -1: no width of its own
    for (int c = 0; c < 6; ++c)
        if (given[c] > 0) g.SetColWidth(c, given[c]);
    ShowGrid(*table, g);
    window.show();

    EXPECT_EQ(test::CutTexts(*table), std::vector<std::string>{});
    EXPECT_GT(table->verticalHeader()->width(), TwipsToPixels(300));
    EXPECT_GT(table->columnWidth(1), TwipsToPixels(300));
    EXPECT_GT(table->columnWidth(2), TwipsToPixels(300));
    EXPECT_GT(table->columnWidth(3), TwipsToPixels(2000));
    // A width the texts do not need is kept, and so is the default width of a column without one.
    EXPECT_EQ(table->columnWidth(4), table->horizontalHeader()->defaultSectionSize());
    EXPECT_EQ(table->columnWidth(5), TwipsToPixels(3000));
    // Shown again with short texts, the columns go back to their given widths.
    GridData narrow = g;
    narrow.ClearCells();
    ShowGrid(*table, narrow);
    EXPECT_EQ(table->columnWidth(1), TwipsToPixels(300));

    // A click reports the cell at the grid's coordinates; the table reads its text back.
    ShowGrid(*table, g);
    std::vector<std::pair<int, int>> clicked;
    QObject::connect(table, &GridTable::cellClicked, [&](int r, int c) { clicked.emplace_back(r, c); });
    test::ClickCell(table, 2, 1);
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(Utf8(table->Text(2, 1)), "1234567890");
    test::Snap(window, "GridViewWidened");
}

}  // namespace
}  // namespace gf
