/*
 * Draws a cell's markup through DrawHtmlText. The style comes from the canvas's current font and
 * colour, plus the paint options' palette, link colour and picture lookup.
 */
#include "grid/HtmlCell.h"

#include "grid/CellPainter.h"

namespace qbx {

THtmlLayout DrawCellHtml(TCanvas& canvas, const TCellPaintOptions& options, const TRect& textRect, const QString& text,
                         bool selected, bool paint) {
  THtmlStyle style;
  style.Font = canvas.Font;
  style.FontColor = canvas.FontColor;
  style.Palette = options.Palette;
  // Links in a selected cell take the selection text colour only while ShowSelection is on;
  // otherwise they take URLColor.
  style.LinkColor = ToQColor(
      options.Settings.ShowSelection && selected ? options.Settings.SelectionTextColor : options.Settings.URLColor,
      style.Palette);
  style.Picture = options.Picture;
  return DrawHtmlText(canvas, textRect, text, style, paint);
}

}  // namespace qbx
