/*
 * Turns grid movement into plain arithmetic on axis counts and pixel sizes, with no widget or
 * shared state involved. FullyVisible, MaxFirst and LeastScroll measure which scrollable indices
 * fit in the viewport once the leading fixed ones take their pixels. Navigate passes a key through
 * MoveByKey, keeps any scroll it changed and the cell inside their ranges, then scrolls as little
 * as shows a moved cell and resets the anchor. AdvanceStep, WheelTargetRow, ZoomAfterNotch and
 * PanDirection each stand alone.
 */
#include "grid/Navigation.h"

#include <algorithm>

namespace qbx {
namespace {

// Pixels the leading fixed indices take; a Sizes span shorter than Fixed counts only the sizes it
// has.
int FixedExtent(const TNavAxis& axis) {
  int used = 0;
  for (int i = 0; i < axis.Fixed && i < static_cast<int>(axis.Sizes.size()); ++i) used += axis.Sizes[i];
  return used;
}

// Any index outside Sizes counts as 0 pixels, so the loops below never read past the span.
int SizeOf(const TNavAxis& axis, int index) {
  return index >= 0 && index < static_cast<int>(axis.Sizes.size()) ? axis.Sizes[index] : 0;
}

}  // namespace

// For example Count 10 and Trailing 2 give 7. The max keeps the result at least Fixed, so Clamp
// never hands std::clamp a reversed range.
int TNavAxis::LastNormal() const { return std::max(Fixed, Count - Trailing - 1); }

int TNavAxis::Clamp(int index) const { return std::clamp(index, FirstNormal(), LastNormal()); }

TAdvanceStep AdvanceStep(int col, int row, const TNavAxis& cols, const TNavAxis& rows, bool downFirst, bool addRow) {
  // A start among fixed or trailing cells walks on from the nearest normal cell.
  col = cols.Clamp(col);
  row = rows.Clamp(row);
  const bool lastRow = row == rows.LastNormal();
  // A new row goes under the last normal one; below footer rows it would
  // land among them, so with footers the walk wraps instead.
  const bool add = addRow && rows.Trailing == 0;
  if (downFirst) {
    if (!lastRow) return {col, row + 1};
    if (add) return {col, row + 1, true};
    // Past the last row, going down wraps to the top of the next column, and from the last column
    // back to the first.
    return {col == cols.LastNormal() ? cols.FirstNormal() : col + 1, rows.FirstNormal()};
  }
  if (col < cols.LastNormal()) return {col + 1, row};
  if (!lastRow) return {cols.FirstNormal(), row + 1};
  if (add) return {cols.FirstNormal(), row + 1, true};
  return {cols.FirstNormal(), rows.FirstNormal()};
}

// With Extent 100, fixed sizes summing to 20 and every size 30, avail is 80: two indices fit (60),
// and a third would reach 90, so n is 2.
int FullyVisible(const TNavAxis& axis, int first) {
  const int avail = axis.Extent - FixedExtent(axis);
  int used = 0;
  int n = 0;
  for (int i = std::max(first, axis.Fixed); i <= axis.LastNormal() && i < axis.Count; ++i) {
    used += SizeOf(axis, i);
    if (used > avail) break;
    ++n;
  }
  return std::max(1, n);
}

// Walks back from just past the last normal index while sizes still fit. With avail 80, LastNormal
// 9 and sizes of 30, first goes 10, 9, 8 and stops there, since 7 would need 90.
int MaxFirst(const TNavAxis& axis) {
  const int avail = axis.Extent - FixedExtent(axis);
  int first = axis.LastNormal() + 1;
  int used = 0;
  while (first > axis.Fixed) {
    const int size = SizeOf(axis, first - 1);
    if (used + size > avail) break;
    used += size;
    --first;
  }
  return std::clamp(first, axis.Fixed, std::max(axis.Fixed, axis.Count - 1));
}

int LeastScroll(const TNavAxis& axis, int first, int index) {
  if (index < axis.Fixed) return first;
  if (index < first) return index;
  // Already fully shown: the view stays where it is.
  if (index < first + FullyVisible(axis, first)) return first;
  // The greatest first index that still shows the index in full.
  const int avail = axis.Extent - FixedExtent(axis);
  int start = index;
  int used = SizeOf(axis, index);
  while (start > axis.Fixed && used + SizeOf(axis, start - 1) <= avail) used += SizeOf(axis, --start);
  // The max means showing an index below the screen never scrolls the view backwards.
  return std::max(start, first);
}

std::optional<TNavInput> NavInputFromKey(int key, Qt::KeyboardModifiers modifiers) {
  // Alt and Meta with a movement key belong to the window, not the grid.
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  TNavInput input;
  input.Shift = (modifiers & Qt::ShiftModifier) != 0;
  input.Ctrl = (modifiers & Qt::ControlModifier) != 0;
  switch (key) {
    case Qt::Key_Left: input.Key = TNavKey::Left; break;
    case Qt::Key_Right: input.Key = TNavKey::Right; break;
    case Qt::Key_Up: input.Key = TNavKey::Up; break;
    case Qt::Key_Down: input.Key = TNavKey::Down; break;
    case Qt::Key_PageUp: input.Key = TNavKey::PageUp; break;
    case Qt::Key_PageDown: input.Key = TNavKey::PageDown; break;
    case Qt::Key_Home: input.Key = TNavKey::Home; break;
    case Qt::Key_End: input.Key = TNavKey::End; break;
    default: return std::nullopt;
  }
  return input;
}

namespace {

// The current cell and the view's first column and row as a key moves them,
// before they are kept inside the grid.
struct TNavMove {
  int Col;
  int Row;
  int LeftCol;
  int TopRow;
};

TNavMove MoveByKey(const TNavPlace& from, TNavInput input, const TNavAxis& cols, const TNavAxis& rows,
                   const TNavSettings& settings) {
  // PageUp and PageDown move the row and the top row together, and Ctrl with Left or Right moves
  // the column and left column together, so the cell keeps its place on screen.
  TNavMove m{from.Col, from.Row, from.LeftCol, from.TopRow};
  const int pageCols = FullyVisible(cols, m.LeftCol);
  const int pageRows = FullyVisible(rows, m.TopRow);
  const bool alongRow = settings.HomeEndKey == heFirstLastColumn;
  if (!input.Ctrl) {
    switch (input.Key) {
      case TNavKey::Left: --m.Col; break;
      case TNavKey::Right: ++m.Col; break;
      case TNavKey::Up: --m.Row; break;
      case TNavKey::Down: ++m.Row; break;
      case TNavKey::PageUp:
        m.Row -= pageRows;
        m.TopRow -= pageRows;
        break;
      case TNavKey::PageDown:
        m.Row += pageRows;
        m.TopRow += pageRows;
        break;
      case TNavKey::Home:
        if (alongRow) m.Col = cols.FirstNormal();
        else m.Row = rows.FirstNormal();
        break;
      case TNavKey::End:
        if (alongRow) m.Col = cols.LastNormal();
        else m.Row = rows.LastNormal();
        break;
    }
    return m;
  }
  switch (input.Key) {
    case TNavKey::Left:
      m.Col -= pageCols;
      m.LeftCol -= pageCols;
      break;
    case TNavKey::Right:
      m.Col += pageCols;
      m.LeftCol += pageCols;
      break;
    case TNavKey::Up: --m.TopRow; break;  // only the view moves
    case TNavKey::Down: ++m.TopRow; break;
    // Ctrl with PageUp or PageDown goes to the top or bottom fully shown row without scrolling.
    case TNavKey::PageUp: m.Row = m.TopRow; break;
    case TNavKey::PageDown: m.Row = m.TopRow + pageRows - 1; break;
    case TNavKey::Home:
      m.Col = cols.FirstNormal();
      m.Row = rows.FirstNormal();
      break;
    case TNavKey::End:
      m.Col = cols.LastNormal();
      m.Row = rows.LastNormal();
      break;
  }
  return m;
}

}  // namespace

TNavPlace Navigate(const TNavPlace& from, TNavInput input, const TNavAxis& cols, const TNavAxis& rows,
                   const TNavSettings& settings) {
  const TNavMove moved = MoveByKey(from, input, cols, rows, settings);
  int col = moved.Col;
  int row = moved.Row;
  int left = moved.LeftCol;
  int top = moved.TopRow;

  // A scroll position the key did not touch is left as it is, even where it
  // lies past the usual end.
  if (left != from.LeftCol) left = std::clamp(left, cols.Fixed, std::max(cols.Fixed, MaxFirst(cols)));
  if (top != from.TopRow) top = std::clamp(top, rows.Fixed, std::max(rows.Fixed, MaxFirst(rows)));
  col = cols.Clamp(col);
  row = rows.Clamp(row);

  TNavPlace to = from;
  to.LeftCol = left;
  to.TopRow = top;
  // Ctrl with Up or Down reaches this return, since it changes only the top row.
  if (col == from.Col && row == from.Row) return to;  // nothing moves: the view may leave the cell behind
  to.Col = col;
  to.Row = row;
  // LeastScroll runs after the clamps, so the view is fitted to the cell's final place.
  to.LeftCol = LeastScroll(cols, left, col);
  to.TopRow = LeastScroll(rows, top, row);
  // With Shift and RangeSelect both set, the anchor stays put and the selection runs from it to
  // the new cell.
  if (!(input.Shift && settings.RangeSelect)) {
    to.AnchorCol = col;
    to.AnchorRow = row;
  }
  return to;
}

int WheelTargetRow(int row, bool towardsUser, int step, const TNavAxis& rows) {
  return rows.Clamp(towardsUser ? row + step : row - step);
}

std::optional<int> ZoomAfterNotch(int zoom, bool towardsUser, int step) {
  const int next = zoom + (towardsUser ? step : -step);
  // A notch that would leave the range gives nothing rather than a clamped value, so the zoom
  // stays where it was.
  if (next < -10 || next > 10) return std::nullopt;
  return next;
}

QPoint PanDirection(const QPoint& origin, const QPoint& pointer, TIntelliPan mode) {
  // A dead zone of 5 pixels on each side: with origin x 100, a pointer x of 105 gives 0 and 106
  // gives 1.
  auto along = [](int from, int to) { return to > from + 5 ? 1 : to < from - 5 ? -1 : 0; };
  const bool vertical = mode == ipVertical || mode == ipBoth;
  const bool horizontal = mode == ipHorizontal || mode == ipBoth;
  return QPoint(horizontal ? along(origin.x(), pointer.x()) : 0, vertical ? along(origin.y(), pointer.y()) : 0);
}

}  // namespace qbx
