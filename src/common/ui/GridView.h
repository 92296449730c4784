#pragma once
// Shows a grid's plain contents in a QTableWidget. A fixed heading row 0 and column 0 are
// frozen: their texts are the table's header sections, so they stay in view when the grid
// scrolls, and cell (0, 0) is painted in the table's corner. The table keeps one item per grid
// cell at the grid's own row and column, the fixed ones in a hidden row and column, so
// item(r, c) and cellClicked(r, c) speak the grid's coordinates. Other cells are white unless
// coloured; widths and heights come from twips.
#include "common/Grid.h"

class QFont;
class QTableWidget;
class QWidget;

namespace gf {

// The 9-point Japanese user-interface font of the system's grids, from a list of families
// (the first one installed is used).
QFont GridFont();

// A table widget set up as the system's grids are: header clicks do nothing, cells are not
// editable, one cell at a time can be selected.
QTableWidget* MakeGridWidget(QWidget* parent, const char* name);

// Mirrors `grid` into `table`. Items are reused when the size is unchanged, so a large grid
// shown again costs no new items.
void ShowGrid(QTableWidget& table, const GridData& grid);

}  // namespace gf
