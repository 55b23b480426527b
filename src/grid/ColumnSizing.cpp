#include "grid/ColumnSizing.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "grid/CellGrid.h"
#include "grid/GridPaint.h"
#include "markup/RichText.h"

namespace qbx {
namespace {

// How far around a border line the pointer still takes hold of it.
constexpr int kBandLeft = 3;
constexpr int kBandRight = 4;
// A double-click this close to a header cell's side is on the border.
constexpr int kBorderReach = 4;

}  // namespace

bool TColumnSizing::AllowColumnSize(int col) const {
  bool allow = true;
  if (grid_.OnColumnSize) grid_.OnColumnSize(&grid_, col, allow);
  return allow;
}

bool TColumnSizing::AutoSize(int ACol) {
  if (ACol < 0 || ACol >= grid_.ColCount()) return false;
  int widest = 0;
  const TCellPaintOptions paint = GridPaintOptions(grid_);
  for (int row = 0; row < grid_.RowCount(); ++row) {
    // A cell covered by a merge, or one merged across columns, says nothing
    // about this column alone.
    if (const TCellProperties* props = grid_.GetCellProperties(ACol, row);
        props && (!props->IsBaseCell || props->CellSpanX > 0))
      continue;
    QString text = grid_.GetCellText(ACol, row);
    if (text.startsWith(QLatin1String("{\\"))) text = RtfToPlainText(text);
    // Measured as it is painted: a single-line cell shows its text up to the
    // first line break, a multi-line one its widest line.
    QStringList lines = text.split(u'\r');
    if (!grid_.Multilinecells && !grid_.WordWrap) lines = lines.mid(0, 1);
    const QFontMetrics metrics(CellFont(paint, GridPaintItem(grid_, ACol, row)));
    int textWidth = 0;
    for (QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line.remove(u'\n')));
    const int graphic = grid_.IsCheckCell(ACol, row) ? CheckBoxSize(grid_.ControlLook, grid_.Zoom) : 0;
    widest = std::max(widest, graphic + textWidth);
  }
  // Room for the grid lines on both sides, the text margin and two pixels.
  int width = 2 * grid_.GridLineWidth + widest + 2 + 2;
  if (grid_.AutoSizeOnlyGrow && grid_.ColWidths(ACol) >= width) return false;
  if (grid_.OnUpdateColumnSize) grid_.OnUpdateColumnSize(&grid_, ACol, width);
  if (grid_.AutoSizeMinWidth != grid_.AutoSizeMaxWidth) {
    if (grid_.AutoSizeMinWidth > 0) width = std::max(width, grid_.AutoSizeMinWidth);
    if (grid_.AutoSizeMaxWidth > 0) width = std::min(width, grid_.AutoSizeMaxWidth);
  }
  grid_.SetColWidths(ACol, width);
  return true;
}

int TColumnSizing::ColumnBorderAt(const QPoint& pos) const {
  if (!(grid_.Options & goColSizing) || grid_.FixedRows() <= 0) return -1;
  int headerHeight = 0;
  for (int r = 0; r < grid_.FixedRows(); ++r) headerHeight += grid_.RowHeights(r);
  if (pos.y() < 0 || pos.y() >= headerHeight) return -1;
  int found = -1;
  int nearest = kBandRight + 1;
  for (int col = 0; col < grid_.ColCount(); ++col) {
    const QRect cell = grid_.CellRect(col, 0);
    if (cell.isEmpty()) continue;  // scrolled out of view
    // Each cell draws its right grid line on its own last pixel.
    const int line = cell.left() + cell.width() - 1;
    const int d = pos.x() - line;
    if (d >= -kBandLeft && d <= kBandRight && std::abs(d) < nearest) {
      nearest = std::abs(d);
      found = col;
    }
    if (cell.left() > pos.x() + kBandLeft) break;
  }
  return found >= 0 && AllowColumnSize(found) ? found : -1;
}

void TColumnSizing::ShowCursor(const QPoint& pos) {
  const bool onBorder = sizingCol_ >= 0 || ColumnBorderAt(pos) >= 0;
  if (onBorder == sizingCursor_) return;
  sizingCursor_ = onBorder;
  if (onBorder) grid_.viewport()->setCursor(Qt::SplitHCursor);
  else grid_.viewport()->unsetCursor();
}

bool TColumnSizing::BorderDoubleClick(const QPoint& pos) {
  if (!(grid_.Options & goColSizing)) return false;
  int col = -1;
  int row = -1;
  if (!grid_.MouseToCell(pos, col, row) || row >= grid_.FixedRows()) return false;
  const QRect cell = grid_.CellRect(col, row);
  const bool normalCol = col >= grid_.FixedCols() && col < grid_.ColCount() - grid_.FixedRightCols();
  if (pos.x() - cell.left() < kBorderReach) {
    noSortOnRelease_ = true;
    if (col - 1 >= grid_.FixedCols()) {
      if (AllowColumnSize(col - 1)) grid_.AutoSizeColumn(col - 1);
      return true;
    }
  }
  if (cell.left() + cell.width() - pos.x() < kBorderReach && normalCol) {
    noSortOnRelease_ = true;
    if (AllowColumnSize(col)) grid_.AutoSizeColumn(col);
    return true;
  }
  return false;
}

bool TColumnSizing::StartDrag(const QPoint& pos) {
  const int border = ColumnBorderAt(pos);
  if (border < 0) return false;
  sizingCol_ = border;
  sizingStartX_ = pos.x();
  sizingStartWidth_ = grid_.ColWidths(border);
  noSortOnRelease_ = true;
  return true;
}

bool TColumnSizing::Drag(const QPoint& pos) {
  if (sizingCol_ < 0) return false;
  grid_.SetColWidths(sizingCol_, std::max(TCellGrid::kMinDragWidth, sizingStartWidth_ + pos.x() - sizingStartX_));
  return true;
}

bool TColumnSizing::EndDrag() {
  sizingCol_ = -1;
  return std::exchange(noSortOnRelease_, false);
}

}  // namespace qbx
