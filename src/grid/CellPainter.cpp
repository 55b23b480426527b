#include "grid/CellPainter.h"

#include "grid/HtmlCell.h"
#include "markup/RichText.h"

namespace qbx {
namespace {

constexpr int kTextInset = 2;
constexpr int kSortMarkRoom = 14;
// Zooming out stops making a font smaller here: below it letters are no
// longer drawn as anything one can tell apart, and at 0 Qt refuses the size.
constexpr int kMinPixelSize = 6;
constexpr int kMinPointSize = 5;
// Nor does a check box shrink below this.
constexpr int kMinCheckSize = 5;

enum class TDrawnTextKind { Plain, Calculated, Rich, Html };

struct TCellLook {
  QFont Font;
  QColor FontColor;
  QColor Brush;
  bool Fixed = false;
  bool Selected = false;
};

TDrawnTextKind KindOf(const QString& raw, bool enableHtml) {
  const QString text = raw + u' ';
  if (text.size() < 2) return TDrawnTextKind::Plain;
  if (text.startsWith(u'=')) return TDrawnTextKind::Calculated;
  if (text.startsWith(QLatin1String("{\\"))) return TDrawnTextKind::Rich;
  if (enableHtml &&
      (text.contains(QLatin1String("</")) || text.contains(QLatin1String("<B")) || text.contains(QLatin1String("<I"))))
    return TDrawnTextKind::Html;
  return TDrawnTextKind::Plain;
}

// The grid's colour, or the row's band colour where the bands are active.
TColor BandedBrush(const TCellPaintOptions& g, int col, int row) {
  const TGridShape& shape = g.Shape;
  const TBands& bands = g.Settings.Bands;
  if (bands.Active() && col >= shape.FixedCols && col < shape.ColCount - shape.FixedRightCols &&
      row >= shape.FixedRows && row < shape.RowCount - shape.FixedFooters) {
    const int total = std::max(1, bands.PrimaryLength() + bands.SecondaryLength());
    return (row - shape.FixedRows) % total < bands.PrimaryLength() ? bands.PrimaryColor() : bands.SecondaryColor();
  }
  return g.Settings.Color;
}

// The font, font colour and brush of a cell, as the grid's settings, the
// cell's own settings, the bands and (optionally) the selection decide.
TCellLook ResolveLook(const TCellPaintOptions& g, const TCellPaintItem& cell, const TGridDrawState& state,
                      bool withSelection) {
  const int col = cell.Col;
  const int row = cell.Row;
  const TCellLookSettings& set = g.Settings;
  const TGridShape& shape = g.Shape;
  const QPalette& pal = g.Palette;
  TCellLook look;
  const bool headerCell = col < shape.FixedCols || row < shape.FixedRows;
  look.Font = headerCell ? set.FixedFont : g.Font;
  look.FontColor = ToQColor(headerCell ? set.FixedFontColor : set.FontColor, pal);
  TColor brush = clNone;

  const TCellProperties* props = cell.Properties;
  auto applyCellSettings = [&] {
    if (!props) return;
    if (props->BrushColor != clNone) brush = props->BrushColor;
    if (props->FontColor != clNone) look.FontColor = ToQColor(props->FontColor, pal);
    if (props->FontStyle & 1) look.Font.setBold(true);
    if (props->FontStyle & 2) look.Font.setItalic(true);
    if (props->FontStyle & 4) look.Font.setUnderline(true);
    if (props->FontSize > 0) look.Font.setPointSize(props->FontSize);
    if (!props->FontName.isEmpty()) look.Font.setFamily(props->FontName);
  };
  applyCellSettings();

  if (brush == clNone) brush = BandedBrush(g, col, row);
  if (state.Fixed || headerCell || cell.FixedByPlace) {
    brush = set.FixedColor;
    look.FontColor = ToQColor(set.FixedFontColor, pal);
    look.Fixed = true;
  }
  if (set.ActiveCellShow && look.Fixed && ((col == 0 && row == shape.Row) || (row == 0 && col == shape.Col))) {
    look.Font = set.ActiveCellFont;
    brush = set.ActiveCellColor;
    applyCellSettings();
  }
  if (g.CellColor) {
    TGridDrawState drawn = state;
    drawn.Fixed = drawn.Fixed || look.Fixed;
    g.CellColor(row, col, drawn, brush, look.Font);
  }
  look.Brush = ToQColor(brush, pal);
  if (withSelection && set.ShowSelection && state.Selected && !look.Fixed) {
    look.Brush = ToQColor(set.SelectionColor, pal);
    look.FontColor = ToQColor(set.SelectionTextColor, pal);
    look.Selected = true;
  }
  return look;
}

// The smallest a size zoomed out may go; a font already smaller than that
// keeps its own size.
int ZoomedSize(int size, int zoom, int least) { return std::max(std::min(size, least), size + zoom); }

QFont Zoomed(QFont font, int zoom) {
  if (zoom == 0) return font;
  if (font.pointSize() > 0) font.setPointSize(ZoomedSize(font.pointSize(), zoom, kMinPointSize));
  else if (font.pixelSize() > 0) font.setPixelSize(ZoomedSize(font.pixelSize(), zoom, kMinPixelSize));
  // A face made of fixed-size bitmaps (MS Sans Serif, the header font) has
  // no size but its own and would be drawn unzoomed, cut off by its zoomed
  // row. Zoomed, a font is drawn from outlines: for such a face, from the
  // outline face that stands in for it.
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::ForceOutline));
  return font;
}

// A glyph's background colour is that of its bottom-left pixel.
void DrawGlyph(TCanvas& c, int x, int y, const QImage& glyph) {
  c.DrawTransparent(x, y, glyph, glyph.pixelColor(0, glyph.height() - 1));
}

// The box: the check box's glyph, or the plain box of the styles without one.
void PaintCheckGlyph(TCanvas& c, const TCellPaintOptions& g, const TRect& content, const TCellGraphic& graphic,
                     bool checked, TAlignment hAlign, int textWidth) {
  const TControlLook& controlLook = g.Settings.ControlLook;
  const TRect r = content.Inflated(1, 1);
  const int s = CheckBoxSize(controlLook, g.Settings.Zoom);
  const int t = textWidth > 0 ? textWidth + 2 : 0;
  int x = r.Left + 1;
  if (hAlign == taRightJustify) {
    x = std::max(r.Right - t - s - 1, r.Left + 1);
  } else if (hAlign == taCenter) {
    x = t == 0 ? r.Left + std::max(0, r.Right - s - r.Left) / 2 : r.Left + std::max(0, r.Right - t - r.Left) / 2 - s;
    x = std::max(x, r.Left + 1);
  }
  int y = r.Top + 1;
  if (graphic.CellVAlign == vaBottom) y = r.Bottom - s - 1;
  else if (graphic.CellVAlign == vaCenter) y = s < r.Height() ? r.Top + (r.Height() - s) / 2 : r.Top + 1;

  if (controlLook.ControlStyle == csGlyph) {
    const QImage& glyph = checked ? controlLook.CheckedGlyph : controlLook.UnCheckedGlyph;
    if (glyph.isNull()) return;
    // The glyph grows and shrinks with the box, as the row does with the
    // zoom, so it stays between the grid lines.
    const int by = s - controlLook.CheckSize;
    const TRect place{x, y, x + std::max(1, glyph.width() + by), y + std::max(1, glyph.height() + by)};
    // A row made lower than its box by other means still keeps its lines.
    const bool spills = place.Right > content.Right || place.Bottom > content.Bottom;
    if (spills) {
      c.Painter().save();
      c.Painter().setClipRect(content.ToQRect(), Qt::IntersectClip);
    }
    if (by == 0) DrawGlyph(c, x, y, glyph);
    else c.DrawTransparent(place, glyph, glyph.pixelColor(0, glyph.height() - 1));
    if (spills) c.Painter().restore();
    return;
  }
  // The plain box of the other styles.
  const int box = std::min(s, 13);
  c.PenColor = ToQColor(controlLook.Color, g.Palette);
  c.PenWidth = 1;
  c.BrushColor = Qt::white;
  c.Rectangle({x, y, x + box, y + box});
  if (checked) {
    c.PenWidth = 2;
    c.MoveTo(x + 3, y + box / 2);
    c.LineTo(x + box / 2 - 1, y + box - 3);
    c.LineTo(x + box - 2, y + 2);
    c.PenWidth = 1;
  }
}

// The header cell that shows the sort mark.
bool IsSortCell(const TCellPaintOptions& g, int col, int row) {
  const TSortMark& sort = g.Sort;
  return sort.Show && row == sort.Row && g.Shape.RowCount > 2 && g.Shape.FixedRows > 0 && col == sort.Column &&
         (col >= g.Shape.FixedCols || sort.FixedCols);
}

void PaintSortMark(TCanvas& c, const TSortMark& sort, const TRect& r, int textWidth, TAlignment h, TVAlignment v) {
  const bool descending = sort.Direction == sdDescending;
  const int m = std::max(0, std::min(r.Width() - 16, textWidth));
  int x = r.Left + 8;
  if (h == taLeftJustify) x = r.Left + m + 10;
  else if (h == taRightJustify) x = r.Right - m - 10;
  int y = r.Top + 8;
  if (v == vtaCenter) y = r.Top + r.Height() / 2;
  else if (v == vtaBottom) y = r.Bottom - 8;
  if (!sort.UpGlyph.isNull() && !sort.DownGlyph.isNull()) {
    const QImage& glyph = descending ? sort.DownGlyph : sort.UpGlyph;
    DrawGlyph(c, x - 4, y - 4, glyph);
    return;
  }
  c.PenWidth = 1;
  const QColor shadow(128, 128, 128);
  if (!descending) {
    c.PenColor = Qt::white;
    c.MoveTo(x - 4, y + 4);
    c.LineTo(x + 4, y + 4);
    c.LineTo(x, y - 4);
    c.PenColor = shadow;
    c.LineTo(x - 4, y + 4);
  } else {
    c.PenColor = Qt::white;
    c.MoveTo(x + 4, y - 4);
    c.LineTo(x, y + 4);
    c.PenColor = shadow;
    c.LineTo(x - 4, y - 4);
    c.LineTo(x + 4, y - 4);
  }
  c.PenColor = Qt::black;
}

// The text as it is drawn: rich text as plain text, and a single-line cell
// cut at its first line break.
struct TDrawnText {
  QString Text;
  TDrawnTextKind Kind = TDrawnTextKind::Plain;
};

TDrawnText DrawnText(const TCellPaintOptions& g, const QString& raw) {
  TDrawnText drawn{raw, KindOf(raw, g.Settings.EnableHTML)};
  if (drawn.Kind == TDrawnTextKind::Rich) drawn.Text = RtfToPlainText(drawn.Text);
  if (drawn.Kind != TDrawnTextKind::Html && !g.Settings.Multilinecells && !g.Settings.WordWrap) {
    const qsizetype cr = drawn.Text.indexOf(u'\r');
    if (cr >= 0) drawn.Text.truncate(cr);
  }
  return drawn;
}

// The rectangle the text goes in: the content rectangle less the inset, the
// room a check box takes beside, above or under the text, and the room of
// the sort mark in the header.
TRect TextRect(const TCellPaintOptions& g, const TCellPaintItem& cell, const TRect& R, int graphicSize) {
  const TCellGraphic* graphic = cell.Graphic ? &*cell.Graphic : nullptr;
  const TAlignment hAlign = cell.HAlign;
  TRect tr{R.Left + kTextInset, R.Top + kTextInset, R.Right - kTextInset, R.Bottom};
  if (graphic && graphicSize > 0 && hAlign != taCenter) {
    switch (graphic->CellHAlign) {
      case haBeforeText: tr.Left += graphicSize; break;
      case haAfterText: tr.Right -= graphicSize; break;
      default: break;
    }
  }
  if (graphic && graphicSize > 0) {
    if (graphic->CellVAlign == vaAboveText) tr.Top += graphicSize;
    if (graphic->CellVAlign == vaUnderText) tr.Bottom -= graphicSize;
  }
  if (cell.Row == 0 && g.Sort.Show && cell.Col == g.Sort.Column) {
    if (hAlign == taLeftJustify) tr.Right -= kSortMarkRoom;
    else tr.Left += kSortMarkRoom;
    if (hAlign == taCenter && cell.Row == g.Sort.Row) tr.Left += 10;
  }
  return tr;
}

// Draws the text; its width with a margin where a graphic is placed beside
// it, else 0.
int PaintText(TCanvas& c, const TCellPaintOptions& g, const TCellPaintItem& cell, const TRect& tr,
              const TDrawnText& drawn, bool selected) {
  if (drawn.Text.isEmpty()) return 0;
  const bool graphic = cell.Graphic.has_value();
  if (drawn.Kind == TDrawnTextKind::Html) {
    // Markup lays itself out; the cell's alignment does not apply to it.
    const int width = DrawCellHtml(c, g, tr, drawn.Text, selected).Width;
    return graphic ? width + 2 : 0;
  }
  unsigned format = dtNoPrefix | dtExpandTabs | dtSingleLine;
  format |= cell.HAlign == taRightJustify ? dtRight : cell.HAlign == taCenter ? dtCenter : dtLeft;
  format |= cell.VAlign == vtaCenter ? dtVCenter : cell.VAlign == vtaBottom ? dtBottom : dtTop;
  c.TextRect(tr, drawn.Text, format);
  return graphic ? c.TextWidth(drawn.Text) + 2 : 0;
}

// The selection frame around the selected range, on the edges of it this
// cell has. Fixed cells too: before each search of a list load the current
// cell is in a fixed column, and this frame is the only mark of where it is.
void PaintSelectionFrame(TCanvas& c, const TCellPaintOptions& g, int col, int row, const TRect& R) {
  const QRect sel = g.Shape.Selection;
  if (!g.Settings.SelectionRectangle || !sel.contains(col, row)) return;
  const int w = g.Settings.GridLineWidth;
  c.PenColor = g.FocusElsewhere ? QColor(128, 128, 128) : ToQColor(g.Settings.SelectionRectangleColor, g.Palette);
  c.PenWidth = g.FocusElsewhere ? 1 : 2;
  if (col == sel.left()) {
    c.MoveTo(R.Left - w + 1, R.Bottom - 1);
    c.LineTo(R.Left - w + 1, R.Top - w + 1);
  }
  if (col == sel.right()) {
    c.MoveTo(R.Right - 1, R.Bottom - 1);
    c.LineTo(R.Right - 1, R.Top - w + 1);
  }
  if (row == sel.top()) {
    c.MoveTo(R.Left - w + 1, R.Top - w + 1);
    c.LineTo(R.Right - 1, R.Top - w + 1);
  }
  if (row == sel.bottom()) {
    c.MoveTo(R.Left - w + 1, R.Bottom - 1);
    c.LineTo(R.Right - 1, R.Bottom - 1);
  }
  c.PenWidth = 1;
}

// The raised edges of a fixed cell in the soft look.
void PaintBevel(TCanvas& c, const TCellPaintOptions& g, const TRect& R) {
  // The content rectangle grown by 2 with its bottom one up: (cell Left - 1,
  // Top - 1, Right + 1, Bottom). The light edges then fall on the cell's
  // first row and column, the shadow on its last, and the light line drawn
  // one pixel past the right edge is the next cell's (which draws it again).
  const int L = R.Left - 2;
  const int T = R.Top - 2;
  const int Rt = R.Right + 2;
  const int B = R.Bottom + 1;
  const QColor face = ToQColor(g.Settings.FixedColor, g.Palette);
  const QColor shadow(face.red() / 2, face.green() / 2, face.blue() / 2);
  if (g.Options & goFixedHorzLine) {
    c.PenColor = shadow;
    c.MoveTo(L, B - 1);
    c.LineTo(Rt - 1, B - 1);
    c.PenColor = Qt::white;
    c.MoveTo(Rt, T + 1);
    c.LineTo(L + 1, T + 1);
    c.LineTo(L + 1, B - 1);
  }
  if (g.Options & goFixedVertLine) {
    c.PenColor = shadow;
    c.MoveTo(Rt - 2, T);
    c.LineTo(Rt - 2, B - 1);
    c.PenColor = Qt::white;
    c.MoveTo(Rt - 1, T);
    c.LineTo(Rt - 1, B - 1);
  }
}

// The dotted focus rectangle around the current cell.
void PaintFocus(TCanvas& c, const TCellPaintOptions& g, const TRect& R) {
  TRect f = R.Inflated(g.Settings.GridLineWidth, g.Settings.GridLineWidth);
  f.Right -= 1;
  f.Bottom -= 1;
  c.DrawFocusRect(f);
}

bool IsCheckBox(const TCellPaintItem& cell) {
  return cell.Graphic && (cell.Graphic->CellType == ctCheckBox || cell.Graphic->CellType == ctDataCheckBox);
}

// The cell's content inside its lines, in this order: text, selection
// frame, sort mark, bevel, box, focus.
void PaintContent(TCanvas& c, const TCellPaintOptions& g, const TCellPaintItem& cell, const TRect& R,
                  const TGridDrawState& state) {
  const TCellLookSettings& set = g.Settings;
  TCellLook look = ResolveLook(g, cell, state, false);
  if (set.ShowSelection && state.Selected && !look.Fixed && (!state.Focused || (g.Options & goDrawFocusSelected))) {
    look.Brush = ToQColor(set.SelectionColor, g.Palette);
    look.FontColor = ToQColor(set.SelectionTextColor, g.Palette);
  }
  c.Font = Zoomed(look.Font, set.Zoom);
  c.FontColor = look.FontColor;
  c.BrushColor = look.Brush;

  const bool isCheck = IsCheckBox(cell);
  const TDrawnText drawn = DrawnText(g, cell.Text);
  const TRect tr = TextRect(g, cell, R, isCheck ? CheckBoxSize(set.ControlLook, set.Zoom) : 0);
  const int textWidth = PaintText(c, g, cell, tr, drawn, state.Selected);
  PaintSelectionFrame(c, g, cell.Col, cell.Row, R);
  if (IsSortCell(g, cell.Col, cell.Row)) PaintSortMark(c, g.Sort, R, c.TextWidth(drawn.Text), cell.HAlign, cell.VAlign);
  if (look.Fixed && set.Look == glSoft && !set.Flat) PaintBevel(c, g, R);
  if (isCheck) PaintCheckGlyph(c, g, R, *cell.Graphic, cell.Checked, cell.HAlign, textWidth);
  if (!set.HideFocusRect && state.Focused && !(g.Options & goRowSelect) && !look.Fixed) PaintFocus(c, g, R);
}

// The cell's grid lines, on its right and bottom edges inside its rectangle.
void PaintGridLines(TCanvas& c, const TCellPaintOptions& g, const TRect& rect, bool fixed) {
  const int lineWidth = g.Settings.GridLineWidth;
  int d = 1;
  if (fixed) {
    c.PenColor = QColor(128, 128, 128);
    c.PenWidth = 1;
  } else {
    if (lineWidth > 0) c.PenColor = ToQColor(g.Settings.GridLineColor, g.Palette);
    c.PenWidth = lineWidth;
    d = (lineWidth + 1) / 2;
  }
  const bool lines = fixed || lineWidth > 0;
  if (lines && (((g.Options & goHorzLine) && !fixed) || ((g.Options & goFixedHorzLine) && fixed))) {
    c.MoveTo(rect.Left - d + 1, rect.Bottom - d);
    c.LineTo(rect.Right - d, rect.Bottom - d);
  }
  if (lines && (((g.Options & goVertLine) && !fixed) || ((g.Options & goFixedVertLine) && fixed))) {
    c.MoveTo(rect.Right - d, rect.Bottom - d);
    c.LineTo(rect.Right - d, rect.Top - d);
  }
  c.PenWidth = 1;
}

}  // namespace

QColor CellBrush(const TCellPaintOptions& options, const TCellPaintItem& cell) {
  return ResolveLook(options, cell, TGridDrawState{}, false).Brush;
}

QFont CellFont(const TCellPaintOptions& options, const TCellPaintItem& cell) {
  return Zoomed(ResolveLook(options, cell, TGridDrawState{}, false).Font, options.Settings.Zoom);
}

int CheckBoxSize(const TControlLook& look, int zoom) {
  const int size = look.CheckSize;
  return zoom == 0 ? size : ZoomedSize(size, zoom, kMinCheckSize);
}

void PaintCell(TCanvas& c, const TCellPaintOptions& g, const TCellPaintItem& cell, const TRect& rect,
               TGridDrawState state, const QSize& fixedExtent) {
  const bool fixed = cell.FixedByPlace;
  if (fixed) state = {false, state.Focused, true};

  const bool colScrolls = cell.Col >= g.Shape.FixedCols;
  const bool rowScrolls = cell.Row >= g.Shape.FixedRows;
  const bool underFixed =
      (colScrolls && rect.Left < fixedExtent.width()) || (rowScrolls && rect.Top < fixedExtent.height());
  if (underFixed) {
    c.Painter().save();
    c.SetClipRect({colScrolls ? fixedExtent.width() : 0, rowScrolls ? fixedExtent.height() : 0,
                   c.Painter().device()->width(), c.Painter().device()->height()});
  }

  c.PenWidth = 1;
  const TCellLook look = ResolveLook(g, cell, state, true);
  state.Selected = look.Selected;
  c.BrushColor = look.Brush;
  c.FillRect(rect);
  PaintGridLines(c, g, rect, fixed);

  const int shrink = fixed ? 1 : g.Settings.GridLineWidth;
  const TRect content{rect.Left + shrink, rect.Top + shrink, rect.Right - shrink, rect.Bottom - shrink};
  PaintContent(c, g, cell, content, state);

  if (underFixed) c.Painter().restore();
}

}  // namespace qbx
