#pragma once
// Shows a grid's plain contents in a QTableWidget: fixed rows and columns as frozen heading
// cells in the button-face colour, the other cells white unless coloured, widths and heights
// from twips.
#include "common/Grid.h"

class QTableWidget;
class QWidget;

namespace gf {

// A table widget set up as the system's grids are: no own headers, cell selection.
QTableWidget* MakeGridWidget(QWidget* parent, const char* name);

void ShowGrid(QTableWidget& table, const GridData& grid);

}  // namespace gf
