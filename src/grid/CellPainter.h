#pragma once
// How one cell is drawn. The control only works out where cells are and
// hands each to PaintCell, so a single cell can be drawn into an image.

#include "platform/Canvas.h"

namespace qbx {

class TCellGrid;

struct TGridDrawState {
  bool Selected = false;
  bool Focused = false;
  bool Fixed = false;
};

// Paints the cell (col, row) into the rectangle; fixedExtent is the width
// and height of the fixed columns and rows, for the clip of cells that lie
// partly under them.
void PaintCell(TCanvas& canvas, const TCellGrid& grid, int col, int row, const TRect& rect,
               TGridDrawState state, const QSize& fixedExtent = {});

// The background a cell is drawn on, without the selection colours.
QColor CellBrush(const TCellGrid& grid, int col, int row);

// The font a cell's text is drawn in, the zoom included.
QFont CellFont(const TCellGrid& grid, int col, int row);

// The side of a check box as drawn, the zoom included.
int CheckBoxSize(const TCellGrid& grid);

}  // namespace qbx
