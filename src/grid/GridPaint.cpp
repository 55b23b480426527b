/*
 * Adapts a TCellGrid to the generic cell painter. It copies the grid's look, shape, sort mark and
 * callbacks into TCellPaintOptions, and a cell's place, settings, text and graphic into
 * TCellPaintItem. The events that answer for a cell are asked once by AskCellAnswers and then
 * passed in as TCellAnswers, so building a paint item never raises one. Each public helper here
 * builds fresh options from the grid on every call, so each reflects the grid as it is at that
 * moment.
 */
#include "grid/GridPaint.h"

#include "grid/CellGrid.h"
#include "markup/PictureContainer.h"

namespace qbx {
namespace {

TGridShape GridShape(const TCellGrid& g) {
  TGridShape shape;
  shape.ColCount = g.ColCount();
  shape.RowCount = g.RowCount();
  shape.FixedCols = g.FixedCols();
  shape.FixedRows = g.FixedRows();
  shape.FixedRightCols = g.FixedRightCols();
  shape.FixedFooters = g.FixedFooters();
  shape.Col = g.Col();
  shape.Row = g.Row();
  shape.Selection = g.Selection();
  return shape;
}

TSortMark SortMark(const TSortSettings& sort) {
  TSortMark mark;
  mark.Show = sort.Show;
  mark.Row = sort.Row();
  mark.Column = sort.Column;
  mark.FixedCols = sort.FixedCols;
  mark.Direction = sort.Direction;
  mark.UpGlyph = sort.UpGlyph;
  mark.DownGlyph = sort.DownGlyph;
  return mark;
}

bool IsBox(const TCellGraphic& graphic) { return graphic.CellType == ctCheckBox || graphic.CellType == ctDataCheckBox; }

// A box's state as the grid holds it: a data check box's text compared with
// the grid's checked text as it is set, not as OnGetCheckTrue would word it.
bool HeldCheckState(const TCellGrid& g, const TCellGraphic& graphic, int col, int row) {
  if (graphic.CellType == ctDataCheckBox) return g.GetCellText(col, row) == g.CheckedText();
  bool state = false;
  g.GetCheckState(col, row, state);
  return state;
}

}  // namespace

// The returned options hold lambdas that capture the grid by reference, so they are only good
// while the grid lives.
TCellPaintOptions GridPaintOptions(const TCellGrid& g) {
  TCellPaintOptions o;
  o.Settings = g.LookSettings();
  o.Palette = g.palette();
  o.Font = g.font();
  o.Options = g.Options;
  // An inactive window shows where its keys will go when it is back.
  o.FocusElsewhere = g.isActiveWindow() && !g.HoldsFocus();
  o.Shape = GridShape(g);
  o.Sort = SortMark(g.SortSettings);
  TPictureContainer* pictures = g.PictureContainer();
  const QList<QImage>* images = &g.GridImages;
  o.Picture = [pictures, images](const QString& source) { return pictures->Picture(source, *images); };
  // CellColor is only set when the grid has an OnGetCellColor handler; it passes the handler a
  // non-const grid pointer, as the handler's signature takes.
  if (g.OnGetCellColor)
    o.CellColor = [&g](int row, int col, TGridDrawState state, TColor& brush, QFont& font) {
      g.OnGetCellColor(const_cast<TCellGrid*>(&g), row, col, state, brush, font);
    };
  return o;
}

TCellAnswers AskCellAnswers(const TCellGrid& g, int col, int row) {
  TCellAnswers answers;
  const TCellProperties* properties = g.GetCellProperties(col, row);
  // A cell without properties starts from left alignment; the handler sees this preset and may
  // replace either value.
  answers.HAlign = properties ? properties->Alignment : taLeftJustify;
  answers.VAlign = g.VAlignment;
  if (g.OnGetAlignment) g.OnGetAlignment(const_cast<TCellGrid*>(&g), row, col, answers.HAlign, answers.VAlign);
  // The handler may have changed the cell: its graphic is looked up afresh.
  TCellGraphic scratch;
  const TCellGraphic* graphic = g.PeekCellGraphic(col, row, scratch);
  // Only check boxes and data check boxes get a state; for any other cell Checked stays false.
  if (graphic && IsBox(*graphic)) g.GetCheckState(col, row, answers.Checked);
  return answers;
}

TCellPaintItem GridPaintItem(const TCellGrid& g, int col, int row) {
  TCellPaintItem cell;
  cell.Col = col;
  cell.Row = row;
  // This lighter item reads no text, graphic or event, and serves the brush and font queries.
  cell.FixedByPlace = g.IsFixedCell(col, row);
  cell.Properties = g.GetCellProperties(col, row);
  return cell;
}

TCellPaintItem GridPaintItem(const TCellGrid& g, int col, int row, const TCellAnswers* answers) {
  TCellPaintItem cell = GridPaintItem(g, col, row);
  TCellGraphic scratch;
  if (const TCellGraphic* graphic = g.PeekCellGraphic(col, row, scratch)) cell.Graphic = *graphic;
  cell.Text = g.GetCellText(col, row);
  if (answers) {
    cell.HAlign = answers->HAlign;
    cell.VAlign = answers->VAlign;
    // Checked is true only when the graphic is a box and the answer said so, so a stale answer
    // cannot mark a cell whose graphic is no longer a box.
    cell.Checked = cell.Graphic && IsBox(*cell.Graphic) && answers->Checked;
  } else {
    cell.HAlign = cell.Properties ? cell.Properties->Alignment : taLeftJustify;
    cell.VAlign = g.VAlignment;
    // With no answers, HeldCheckState reads the state directly; for a data check box it compares
    // the text with CheckedText and asks no handler.
    cell.Checked = cell.Graphic && IsBox(*cell.Graphic) && HeldCheckState(g, *cell.Graphic, col, row);
  }
  return cell;
}

std::vector<TPaintedCell> CellsToPaint(const TCellGrid& g, const QRect& dirty) {
  const int width = g.viewport()->width();
  const int height = g.viewport()->height();
  // Rows and columns in screen order: the fixed ones, then from the first
  // visible scrollable one until the viewport is full.
  auto visible = [](int fixed, int first, int count, auto size, int limit, auto fn) {
    int pos = 0;
    for (int i = 0; i < count && pos < limit; ++i) {
      if (i == fixed && first > i) i = first;
      if (i >= count) break;
      fn(i, pos);
      pos += size(i);
    }
  };
  std::vector<TPaintedCell> cells;
  visible(
      g.FixedRows(), g.FirstVisibleRow(), g.RowCount(), [&g](int r) { return g.RowHeights(r); }, height,
      [&](int row, int y) {
        const int h = g.RowHeights(row);
        // A row is skipped when it ends at or above the dirty top or starts below its bottom;
        // QRect's bottom and right are inclusive, hence the mixed comparisons.
        if (y + h <= dirty.top() || y > dirty.bottom()) return;
        // The whole column walk is repeated for each row that meets the dirty area.
        visible(
            g.FixedCols(), g.FirstVisibleCol(), g.ColCount(), [&g](int c) { return g.ColWidths(c); }, width,
            [&](int col, int x) {
              const int w = g.ColWidths(col);
              if (x + w <= dirty.left() || x > dirty.right()) return;
              cells.push_back({col, row, TRect{x, y, x + w, y + h}});
            });
      });
  return cells;
}

void PaintCell(TCanvas& canvas, const TCellGrid& grid, int col, int row, const TRect& rect, TGridDrawState state,
               const QSize& fixedExtent) {
  const TCellAnswers answers = AskCellAnswers(grid, col, row);
  // Answers are asked before the options and the item are built, so both see any change a handler
  // made to the grid.
  PaintCell(canvas, GridPaintOptions(grid), GridPaintItem(grid, col, row, &answers), rect, state, fixedExtent);
}

QColor CellBrush(const TCellGrid& grid, int col, int row) {
  // Uses the item without text, graphic or answers, which is all the brush needs.
  return CellBrush(GridPaintOptions(grid), GridPaintItem(grid, col, row));
}

QFont CellFont(const TCellGrid& grid, int col, int row) {
  return CellFont(GridPaintOptions(grid), GridPaintItem(grid, col, row));
}

int CheckBoxSize(const TCellGrid& grid) { return CheckBoxSize(grid.ControlLook, grid.Zoom); }

}  // namespace qbx
