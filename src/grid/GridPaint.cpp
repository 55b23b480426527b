#include "grid/GridPaint.h"

#include "grid/CellGrid.h"
#include "markup/PictureContainer.h"

namespace qbx {

TCellPaintOptions GridPaintOptions(const TCellGrid& g) {
  TCellPaintOptions o;
  o.Palette = g.palette();
  o.Font = g.font();
  o.FixedFont = g.FixedFont;
  o.ActiveCellFont = g.ActiveCellFont;
  o.Color = g.Color;
  o.FixedColor = g.FixedColor;
  o.FontColor = g.FontColor;
  o.FixedFontColor = g.FixedFontColor;
  o.ActiveCellColor = g.ActiveCellColor;
  o.SelectionColor = g.SelectionColor;
  o.SelectionTextColor = g.SelectionTextColor;
  o.GridLineColor = g.GridLineColor;
  o.GridLineWidth = g.GridLineWidth;
  o.Options = g.Options;
  o.VAlignment = g.VAlignment;
  o.ShowSelection = g.ShowSelection;
  o.SelectionRectangle = g.SelectionRectangle;
  o.SelectionRectangleColor = g.SelectionRectangleColor;
  // An inactive window shows where its keys will go when it is back.
  o.FocusElsewhere = g.isActiveWindow() && !g.HoldsFocus();
  o.HideFocusRect = g.HideFocusRect;
  o.ActiveCellShow = g.ActiveCellShow;
  o.Flat = g.Flat;
  o.EnableHTML = g.EnableHTML;
  o.WordWrap = g.WordWrap;
  o.Multilinecells = g.Multilinecells;
  o.Look = g.Look;
  o.ControlLook = g.ControlLook;
  o.Zoom = g.Zoom;

  o.BandsActive = g.Bands.Active();
  o.BandPrimaryColor = g.Bands.PrimaryColor();
  o.BandPrimaryLength = g.Bands.PrimaryLength();
  o.BandSecondaryColor = g.Bands.SecondaryColor();
  o.BandSecondaryLength = g.Bands.SecondaryLength();

  o.ColCount = g.ColCount();
  o.RowCount = g.RowCount();
  o.FixedCols = g.FixedCols();
  o.FixedRows = g.FixedRows();
  o.FixedRightCols = g.FixedRightCols();
  o.FixedFooters = g.FixedFooters();
  o.Col = g.Col();
  o.Row = g.Row();
  o.Selection = g.Selection();

  const TSortSettings& sort = g.SortSettings;
  o.SortShow = sort.Show;
  o.SortRow = sort.Row();
  o.SortColumn = sort.Column;
  o.SortFixedCols = sort.FixedCols;
  o.SortDirection = sort.Direction;
  o.SortUpGlyph = sort.UpGlyph;
  o.SortDownGlyph = sort.DownGlyph;

  o.URLColor = g.URLColor;
  TPictureContainer* pictures = g.PictureContainer();
  const QList<QImage>* images = &g.GridImages;
  o.Picture = [pictures, images](const QString& source) { return pictures->Picture(source, *images); };
  return o;
}

TCellPaintItem GridPaintItem(const TCellGrid& g, int col, int row, bool withContent) {
  TCellPaintItem cell;
  cell.Col = col;
  cell.Row = row;
  cell.FixedByPlace = g.IsFixedCell(col, row);
  cell.Properties = g.GetCellProperties(col, row);
  if (!withContent) return cell;

  cell.HAlign = cell.Properties ? cell.Properties->Alignment : taLeftJustify;
  cell.VAlign = g.VAlignment;
  if (g.OnGetAlignment) g.OnGetAlignment(const_cast<TCellGrid*>(&g), row, col, cell.HAlign, cell.VAlign);
  TCellGraphic scratch;
  if (const TCellGraphic* graphic = g.PeekCellGraphic(col, row, scratch)) cell.Graphic = *graphic;
  cell.Text = g.GetCellText(col, row);
  if (cell.Graphic && (cell.Graphic->CellType == ctCheckBox || cell.Graphic->CellType == ctDataCheckBox)) {
    g.GetCheckState(col, row, cell.Checked);
    // Asked as the box is drawn; the glyph look draws enabled and disabled alike.
    g.AskCanEdit(col, row, true);
  }
  return cell;
}

void PaintCell(TCanvas& canvas, const TCellGrid& grid, int col, int row, const TRect& rect, TGridDrawState state,
               const QSize& fixedExtent) {
  PaintCell(canvas, GridPaintOptions(grid), GridPaintItem(grid, col, row, true), rect, state, fixedExtent);
}

QColor CellBrush(const TCellGrid& grid, int col, int row) {
  return CellBrush(GridPaintOptions(grid), GridPaintItem(grid, col, row, false));
}

QFont CellFont(const TCellGrid& grid, int col, int row) {
  return CellFont(GridPaintOptions(grid), GridPaintItem(grid, col, row, false));
}

int CheckBoxSize(const TCellGrid& grid) { return CheckBoxSize(grid.ControlLook, grid.Zoom); }

}  // namespace qbx
