#pragma once
// Shows a grid's plain contents in a QTableWidget. The first fixed row and the first fixed
// column are frozen: they are the table's own header views (with the corner cell over both), in
// the button-face colour, and stay in view while the cells scroll. Every cell keeps its item at
// the grid's (row, column), also the heading cells behind the headers, so a click, a test or a
// header section names a cell by the grid's coordinates. Further fixed rows and columns show in
// the button-face colour without freezing. Widths and heights are given in twips.
#include "common/Grid.h"

class QFont;
class QLabel;
class QTableWidget;
class QWidget;

namespace gf {

// The 9-point Japanese user-interface font of the system's grids, from a list of families (the
// first one installed is used).
QFont GridFont();

// A table widget set up as the system's grids are: the grid font, cell selection, no editing,
// headers only for the fixed row and column ShowGrid puts there, and a click on a header does
// nothing.
QTableWidget* MakeGridWidget(QWidget* parent, const char* name);

void ShowGrid(QTableWidget& table, const GridData& grid);

// The corner cell over both headers of a table made by MakeGridWidget (nullptr for another).
QLabel* GridCorner(QTableWidget& table);

}  // namespace gf
