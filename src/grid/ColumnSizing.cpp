// Sizing columns with the mouse: dragging a border in the header, and a
// double-click on one that fits the column to its widest cell.

#include <QFontMetrics>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "grid/CellGrid.h"
#include "grid/CellPainter.h"
#include "grid/RichText.h"
#include "platform/Errors.h"

namespace qbx {
namespace {

// How far around a border line the pointer still takes hold of it.
constexpr int kBandLeft = 3;
constexpr int kBandRight = 4;
// A double-click this close to a header cell's side is on the border.
constexpr int kBorderReach = 4;

}  // namespace

bool TCellGrid::AllowColumnSize(int col) const {
  bool allow = true;
  if (OnColumnSize) OnColumnSize(const_cast<TCellGrid*>(this), col, allow);
  return allow;
}

void TCellGrid::AutoSizeColumn(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) return;
  int widest = 0;
  for (int row = 0; row < RowCount(); ++row) {
    // A cell covered by a merge, or one merged across columns, says nothing
    // about this column alone.
    if (const TCellProperties* props = GetCellProperties(ACol, row); props && (!props->IsBaseCell || props->CellSpanX > 0))
      continue;
    QString text = GetCellText(ACol, row);
    if (text.startsWith(QLatin1String("{\\"))) text = RtfToPlainText(text);
    // Measured as it is painted: a single-line cell shows its text up to the
    // first line break, a multi-line one its widest line.
    QStringList lines = text.split(u'\r');
    if (!Multilinecells && !WordWrap) lines = lines.mid(0, 1);
    const QFontMetrics metrics(CellFont(*this, ACol, row));
    int textWidth = 0;
    for (QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line.remove(u'\n')));
    const int graphic = IsCheckCell(ACol, row) ? CheckBoxSize(*this) : 0;
    widest = std::max(widest, graphic + textWidth);
  }
  // Room for the grid lines on both sides, the text margin and two pixels.
  int width = 2 * GridLineWidth + widest + 2 + 2;
  if (AutoSizeOnlyGrow && ColWidths(ACol) >= width) return;
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, width);
  if (AutoSizeMinWidth != AutoSizeMaxWidth) {
    if (AutoSizeMinWidth > 0) width = std::max(width, AutoSizeMinWidth);
    if (AutoSizeMaxWidth > 0) width = std::min(width, AutoSizeMaxWidth);
  }
  SetColWidths(ACol, width);
  PlaceEditor();
}

int TCellGrid::ColumnBorderAt(const QPoint& pos) const {
  if (!(Options & goColSizing) || FixedRows() <= 0) return -1;
  int headerHeight = 0;
  for (int r = 0; r < FixedRows(); ++r) headerHeight += RowHeights(r);
  if (pos.y() < 0 || pos.y() >= headerHeight) return -1;
  int found = -1;
  int nearest = kBandRight + 1;
  for (int col = 0; col < ColCount(); ++col) {
    const QRect cell = CellRect(col, 0);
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

void TCellGrid::ShowSizingCursor(const QPoint& pos) {
  const bool onBorder = sizingCol_ >= 0 || ColumnBorderAt(pos) >= 0;
  if (onBorder == sizingCursor_) return;
  sizingCursor_ = onBorder;
  if (onBorder) viewport()->setCursor(Qt::SplitHCursor);
  else viewport()->unsetCursor();
}

bool TCellGrid::BorderDoubleClick(const QPoint& pos) {
  if (!(Options & goColSizing)) return false;
  int col = -1;
  int row = -1;
  if (!MouseToCell(pos, col, row) || row >= FixedRows()) return false;
  const QRect cell = CellRect(col, row);
  const bool normalCol = col >= FixedCols() && col < ColCount() - FixedRightCols();
  if (pos.x() - cell.left() < kBorderReach) {
    noSortOnRelease_ = true;
    if (col - 1 >= FixedCols()) {
      if (AllowColumnSize(col - 1)) AutoSizeColumn(col - 1);
      return true;
    }
  }
  if (cell.left() + cell.width() - pos.x() < kBorderReach && normalCol) {
    noSortOnRelease_ = true;
    if (AllowColumnSize(col)) AutoSizeColumn(col);
    return true;
  }
  return false;
}

void TCellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  bool handled = false;
  if (event->button() == Qt::LeftButton) Guard([&] { handled = BorderDoubleClick(event->position().toPoint()); });
  // Anywhere else a double-click is only a quick second press: it ticks or
  // unticks a box again and sorts again, as a slow one would.
  if (!handled) mousePressEvent(event);
}

}  // namespace qbx
