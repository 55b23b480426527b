#pragma once
// The grid's side of the cell painter: the paint options and a cell's paint
// item as a grid gives them, and a grid's cell painted, coloured or sized
// the way the grid draws it.

#include "grid/CellPainter.h"

namespace qbx {

class TCellGrid;

// The grid's drawing settings and shape, for one paint.
TCellPaintOptions GridPaintOptions(const TCellGrid& grid);

// A cell as the painter needs it. With content, its text, graphic and check
// state are read too, and OnGetAlignment and (for a check box)
// OnCanEditCell are asked, as they are every time the cell is painted.
TCellPaintItem GridPaintItem(const TCellGrid& grid, int col, int row, bool withContent);

void PaintCell(TCanvas& canvas, const TCellGrid& grid, int col, int row, const TRect& rect, TGridDrawState state,
               const QSize& fixedExtent = {});
QColor CellBrush(const TCellGrid& grid, int col, int row);
QFont CellFont(const TCellGrid& grid, int col, int row);
int CheckBoxSize(const TCellGrid& grid);

}  // namespace qbx
