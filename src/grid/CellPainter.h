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

// The grid's drawing settings and shape as they stand for one paint.
struct TCellPaintOptions {
  QPalette Palette;
  QFont Font;
  QFont FixedFont;
  QFont ActiveCellFont;
  TColor Color = clWindow;
  TColor FixedColor = clBtnFace;
  TColor FontColor = clWindowText;
  TColor FixedFontColor = clWindowText;
  TColor ActiveCellColor = clGray;
  TColor SelectionColor = clHighlight;
  TColor SelectionTextColor = clHighlightText;
  TColor GridLineColor = clSilver;
  int GridLineWidth = 1;
  unsigned Options = 0;  // TGridOption bits
  TVAlignment VAlignment = vtaTop;
  bool ShowSelection = true;
  bool SelectionRectangle = false;
  TColor SelectionRectangleColor = clBlack;
  // The grid's window is active and its keys go to another control: the
  // selection frame is drawn thin and grey, so a glance tells whether the
  // grid holds the focus.
  bool FocusElsewhere = false;
  bool HideFocusRect = false;
  bool ActiveCellShow = false;
  bool Flat = false;
  bool EnableHTML = true;
  bool WordWrap = false;
  bool Multilinecells = false;
  TGridLook Look = glSoft;
  TControlLook ControlLook;
  int Zoom = 0;

  // Row bands.
  bool BandsActive = false;
  TColor BandPrimaryColor = clInfoBk;
  int BandPrimaryLength = 1;
  TColor BandSecondaryColor = clWindow;
  int BandSecondaryLength = 1;

  // The grid's shape, current cell and selection.
  int ColCount = 0;
  int RowCount = 0;
  int FixedCols = 0;
  int FixedRows = 0;
  int FixedRightCols = 0;
  int FixedFooters = 0;
  int Col = 0;
  int Row = 0;
  QRect Selection;

  // The sort mark in the header.
  bool SortShow = false;
  int SortRow = 0;
  int SortColumn = 0;
  bool SortFixedCols = false;
  TSortDirection SortDirection = sdAscending;
  QImage SortUpGlyph;
  QImage SortDownGlyph;

  // Cell markup: the colour of links and the picture an image tag names.
  TColor URLColor = RGB(0, 0, 255);
  std::function<QImage(const QString& source)> Picture;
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
