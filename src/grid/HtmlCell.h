#pragma once
// The grid's side of the markup renderer: a cell's markup is drawn in the
// canvas's current font and font colour, with the grid's link colour, image
// list and picture container.

#include "markup/HtmlText.h"

namespace qbx {

class TCellGrid;

THtmlLayout DrawCellHtml(TCanvas& canvas, const TCellGrid& grid, const TRect& textRect, const QString& text,
                         bool selected, bool paint = true);

}  // namespace qbx
