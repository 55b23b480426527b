#pragma once
// The pictures of middle-button panning, drawn in code: the mark left at the
// point where panning began, and the cursors that show which way it goes.

#include <QCursor>
#include <QImage>
#include <QPoint>

#include "grid/Navigation.h"

namespace qbx {

// The size of the origin mark; ending panning repaints this square.
constexpr int kPanMarkSize = 28;

// The origin mark for the pan mode: a round badge with arrows along the axes
// the mode pans. Its top-left pixel holds the background colour, which the
// grid shows as white.
QImage PanMark(TIntelliPan mode);

// The cursor for a panning direction (-1, 0 or 1 on each axis): with no
// direction the origin badge, otherwise an arrow pointing that way.
QCursor PanCursor(const QPoint& direction, TIntelliPan mode);

}  // namespace qbx
