#pragma once
// Shows a grid's plain contents in a table view over one table model that reads the grid's own
// data: no object per cell. The first fixed row and the first fixed column are frozen: they are the
// table's own header views (with the corner cell over both), in the button-face colour, and stay in
// view while the cells scroll. Every cell stays at the grid's (row, column), also the heading cells
// behind the headers, so a click, a test or a header section names a cell by the grid's
// coordinates. Further fixed rows and columns show in the button-face colour without freezing.
// Widths and heights are given in twips; a column is widened to its widest text, so that no
// number or name is cut.
#include "common/Grid.h"

#include <QTableView>

class QFont;
class QLabel;
class QWidget;

namespace gf {

class GridModel;

// A table view of the system's grids: the grid font, cell selection, no editing, headers only
// for the fixed row and column ShowGrid puts there, and a click on a header does nothing.
class GridTable : public QTableView {
    Q_OBJECT
public:
    explicit GridTable(QWidget* parent);

    // The grid shown (a copy of the one given to ShowGrid).
    const GridData& Data() const;
    // The cell's text as shown.
    QString Text(int row, int column) const;
    int rowCount() const { return Data().Rows; }
    int columnCount() const { return Data().Cols; }
    // The corner cell over both headers.
    QLabel* Corner() const { return corner_; }

signals:
    // A click on the cell at the grid's (row, column).
    void cellClicked(int row, int column);

protected:
    void updateGeometries() override;

private:
    friend void ShowGrid(GridTable& table, GridData grid);
    GridModel* model_;
    QLabel* corner_;
};

// The 9-point Japanese user-interface font of the system's grids, from a list of families (the
// first one installed is used).
QFont GridFont();

GridTable* MakeGridWidget(QWidget* parent, const char* name);

// Shows the grid; the table keeps it (a grid given as a temporary or moved is not copied).
void ShowGrid(GridTable& table, GridData grid);

// The corner cell over both headers of a grid table.
inline QLabel* GridCorner(GridTable& table) { return table.Corner(); }

// The room a text needs beside it in a cell and in a header section, in pixels: the style's text
// margins and the grid line.
int GridCellTextMargin(const QWidget& table);
int GridHeaderTextMargin(const QWidget& table);

}  // namespace gf
