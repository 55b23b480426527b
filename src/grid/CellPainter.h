#pragma once
// How one cell is drawn. The control only works out where cells are, fills
// the paint options once per paint and, for each cell, what the painter is
// to know of it; the painter draws from these values alone, so a single
// cell can be drawn into an image and the painter never reads the control.

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

#include "grid/CellTypes.h"
#include "grid/GridLook.h"
#include "grid/GridOptions.h"
#include "grid/SortSettings.h"
#include "platform/Canvas.h"

namespace qbx {

struct TGridDrawState {
  bool Selected = false;
  bool Focused = false;
  bool Fixed = false;
};

// The grid's shape, current cell and selection as they stand for one paint.
struct TGridShape {
  int ColCount = 0;
  int RowCount = 0;
  int FixedCols = 0;
  int FixedRows = 0;
  int FixedRightCols = 0;
  int FixedFooters = 0;
  int Col = 0;
  int Row = 0;
  QRect Selection;
};

// The sort mark in the header, from the grid's sort settings.
struct TSortMark {
  bool Show = false;
  int Row = 0;
  int Column = 0;
  bool FixedCols = false;
  TSortDirection Direction = sdAscending;
  QImage UpGlyph;
  QImage DownGlyph;
};

// What the painter reads for one paint: the grid's look settings whole, and
// what else of the grid stands for this paint.
struct TCellPaintOptions {
  TCellLookSettings Settings;
  QPalette Palette;
  QFont Font;
  unsigned Options = 0;  // TGridOption bits
  // The grid's window is active and its keys go to another control: the
  // selection frame is drawn thin and grey, so a glance tells whether the
  // grid holds the focus.
  bool FocusElsewhere = false;
  TGridShape Shape;
  TSortMark Sort;
  // The picture an image tag in cell markup names.
  std::function<QImage(const QString& source)> Picture;
  // The grid's OnGetCellColor, when it has one.
  std::function<void(int row, int col, TGridDrawState state, TColor& brush, QFont& font)> CellColor;
};

// What the painter is to know of one cell, read from the grid just before
// the cell is drawn. Properties points into the grid's store and is good
// only while the cell is being painted.
struct TCellPaintItem {
  int Col = 0;
  int Row = 0;
  bool FixedByPlace = false;  // a header row or column, or a footer
  const TCellProperties* Properties = nullptr;
  // The rest is needed only to paint the cell, not for its font or brush.
  QString Text;
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = vtaTop;
  std::optional<TCellGraphic> Graphic;
  bool Checked = false;
};

// Paints the cell into the rectangle; fixedExtent is the width and height
// of the fixed columns and rows, for the clip of cells that lie partly
// under them.
void PaintCell(TCanvas& canvas, const TCellPaintOptions& options, const TCellPaintItem& cell, const TRect& rect,
               TGridDrawState state, const QSize& fixedExtent = {});

// The background a cell is drawn on, without the selection colours.
QColor CellBrush(const TCellPaintOptions& options, const TCellPaintItem& cell);

// The font a cell's text is drawn in, the zoom included.
QFont CellFont(const TCellPaintOptions& options, const TCellPaintItem& cell);

// The side of a check box as drawn, the zoom included.
int CheckBoxSize(const TControlLook& look, int zoom);

}  // namespace qbx
