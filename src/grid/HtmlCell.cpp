#include "grid/HtmlCell.h"

#include "grid/CellGrid.h"
#include "markup/PictureContainer.h"

namespace qbx {

THtmlLayout DrawCellHtml(TCanvas& canvas, const TCellGrid& grid, const TRect& textRect, const QString& text,
                         bool selected, bool paint) {
  THtmlStyle style;
  style.Font = canvas.Font;
  style.FontColor = canvas.FontColor;
  style.Palette = grid.palette();
  style.LinkColor = ToQColor(grid.ShowSelection && selected ? grid.SelectionTextColor : grid.URLColor, style.Palette);
  TPictureContainer* pictures = grid.PictureContainer();
  const QList<QImage>* images = &grid.GridImages;
  style.Picture = [pictures, images](const QString& source) { return pictures->Picture(source, *images); };
  return DrawHtmlText(canvas, textRect, text, style, paint);
}

}  // namespace qbx
