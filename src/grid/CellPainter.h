#pragma once
// How one cell is drawn. The control only works out where cells are and
// hands each to PaintCell, so a single cell can be drawn into an image.

#include <QPainter>
#include <QRect>

namespace qbx {

class TCellGrid;

struct TGridDrawState {
  bool Selected = false;
  bool Focused = false;
  bool Fixed = false;
};

void PaintCell(QPainter& painter, const TCellGrid& grid, int col, int row, const QRect& rect,
               const TGridDrawState& state);

// The square of a check box drawn at the top-left of a cell rectangle.
QRect CheckBoxRect(const QRect& cellRect);

}  // namespace qbx
