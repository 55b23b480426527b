#pragma once
// The grid's side of the markup renderer: a cell's markup is drawn in the
// canvas's current font and font colour, with the grid's link colour and
// the pictures its paint options name.

#include "markup/HtmlText.h"

namespace qbx {

struct TCellPaintOptions;

THtmlLayout DrawCellHtml(TCanvas& canvas, const TCellPaintOptions& options, const TRect& textRect, const QString& text,
                         bool selected, bool paint = true);

}  // namespace qbx
