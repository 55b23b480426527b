/*
 * TBaseGrid keeps the grid's counts, one height per row and one width per column in vectors sized
 * to those counts, the current cell with its anchor, and the scroll position as the first
 * scrollable column and row (leftCol_, topRow_); cell content lives in store_. Setters first
 * resize or clamp, then call ClampCurrent or UpdateScrollBars and repaint the viewport. ColX,
 * RowY, CellRect and MouseToCell all measure the same way: the fixed cells first, then the cells
 * from the scroll position on. The scroll bars count scrollable rows and columns, and
 * syncingScrollBars_ stops scrollContentsBy from writing their values back while UpdateScrollBars
 * is setting them. SelectCellRange and MoveCurrentCell fire the CurrentCellMoving,
 * CurrentCellChanged and CurrentCellMoved hooks for the layers above.
 */
#include "grid/BaseGrid.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace qbx {

TBaseGrid::TBaseGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  // colWidths_ and rowHeights_ start with one entry for each of the default 5 columns and rows;
  // the setters below keep each vector's size equal to its count.
  colWidths_.assign(colCount_, defaultColWidth_);
  rowHeights_.assign(rowCount_, defaultRowHeight_);
  // A step of 1 moves by one row or column, because scroll bar values count cells, not pixels.
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

TBaseGrid::~TBaseGrid() = default;

QString TBaseGrid::GetCellText(int col, int row) const { return store_.Text(col, row); }

QAnyStringView TBaseGrid::CellTextView(int col, int row) const { return store_.TextView(col, row); }

void TBaseGrid::SetCellText(int col, int row, const QString& text) {
  store_.SetText(col, row, text);
  RepaintCell(col, row);
}

void TBaseGrid::SetRowCount(int value) {
  // With fixedRows_ = 1, SetRowCount(1) lowers fixedRows_ to 0, so at least one row is left to
  // scroll.
  if (value <= 0) value = 1;
  if (value <= fixedRows_) fixedRows_ = value - 1;
  rowCount_ = value;
  // Existing heights are kept; only added rows get the default height.
  rowHeights_.resize(value, defaultRowHeight_);
  ClampCurrent();
}

void TBaseGrid::SetColCount(int value) {
  if (value <= 0) value = 1;
  if (value <= fixedCols_) fixedCols_ = value - 1;
  const int old = colCount_;
  colCount_ = value;
  colWidths_.resize(value, defaultColWidth_);
  // Widths remembered by SetRealColumnWidth are applied once the count reaches their column. For
  // example, a width set for column 7 while the count is 5 is used by SetColCount(8) and then
  // forgotten. Columns cut off by shrinking the count come back later at the default width.
  for (int c = old; c < value; ++c) {
    const auto later = laterWidths_.find(c);
    if (later == laterWidths_.end()) continue;
    colWidths_[c] = later->second;
    laterWidths_.erase(later);
  }
  ClampCurrent();
}

void TBaseGrid::SetFixedRows(int value) {
  // The upper bound of rowCount_ - 1 always leaves at least one row that is not fixed.
  fixedRows_ = std::clamp(value, 0, rowCount_ - 1);
  ClampCurrent();
}

void TBaseGrid::SetFixedCols(int value) {
  fixedCols_ = std::clamp(value, 0, colCount_ - 1);
  ClampCurrent();
}

// Keeps the current cell, the anchor and the scroll position inside the
// scrollable area after a count or a fixed count changed.
void TBaseGrid::ClampCurrent() {
  // The max keeps the upper bound from dropping below fixedCols_, because std::clamp needs lo <=
  // hi.
  auto clampCol = [this](int c) { return std::clamp(c, fixedCols_, std::max(fixedCols_, colCount_ - 1)); };
  auto clampRow = [this](int r) { return std::clamp(r, fixedRows_, std::max(fixedRows_, rowCount_ - 1)); };
  col_ = clampCol(col_);
  row_ = clampRow(row_);
  anchorCol_ = clampCol(anchorCol_);
  anchorRow_ = clampRow(anchorRow_);
  leftCol_ = clampCol(leftCol_);
  topRow_ = clampRow(topRow_);
  UpdateScrollBars();
  viewport()->update();
}

void TBaseGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = value;
  // Resets the height of every row, fixed rows included, and overwrites heights that were set one
  // at a time.
  rowHeights_.assign(rowCount_, value);
  UpdateScrollBars();
  viewport()->update();
}

void TBaseGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = value;
  // Bumping the version lets a mouse release see that the widths changed.
  ++colWidthsVersion_;
  colWidths_.assign(colCount_, value);
  // Widths remembered for columns that do not exist yet are dropped as well.
  laterWidths_.clear();
  UpdateScrollBars();
  viewport()->update();
}

// An index out of range gives the default width instead of failing.
int TBaseGrid::ColWidths(int col) const { return col >= 0 && col < colCount_ ? colWidths_[col] : defaultColWidth_; }

void TBaseGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  colWidths_[col] = std::max(0, width);
  ++colWidthsVersion_;
  UpdateScrollBars();
  viewport()->update();
}

void TBaseGrid::SetRealColumnWidth(int col, int width) {
  // A negative column goes to SetColWidths, which ignores it.
  if (col >= colCount_) laterWidths_[col] = std::max(0, width);
  else SetColWidths(col, width);
}

int TBaseGrid::RowHeights(int row) const { return row >= 0 && row < rowCount_ ? rowHeights_[row] : defaultRowHeight_; }

void TBaseGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_[row] = std::max(0, height);
  UpdateScrollBars();
  viewport()->update();
}

void TBaseGrid::SetFixedColWidth(int width) {
  for (int c = 0; c < fixedCols_; ++c) colWidths_[c] = std::max(0, width);
  ++colWidthsVersion_;
  UpdateScrollBars();
  viewport()->update();
}

void TBaseGrid::SwapRowHeights(int row1, int row2) {
  if (row1 < 0 || row2 < 0 || row1 >= rowCount_ || row2 >= rowCount_) return;
  // Does not repaint; the caller repaints once it has finished sorting.
  std::swap(rowHeights_[row1], rowHeights_[row2]);
}

void TBaseGrid::PermuteRowHeights(int first, const std::vector<int>& order) {
  const int n = static_cast<int>(order.size());
  // order[i] is an absolute old row index, so every order[i] must be below rowCount_.
  if (first < 0 || first + n > rowCount_) return;
  std::vector<int> heights(n);
  for (int i = 0; i < n; ++i) heights[i] = rowHeights_[order[i]];
  // The heights are collected into a copy first, because writing them in place would let later
  // reads pick up heights already moved. For example, first = 1 and order {2, 1} swap the heights
  // of rows 1 and 2.
  std::copy(heights.begin(), heights.end(), rowHeights_.begin() + first);
}

void TBaseGrid::EndUpdate() {
  // An EndUpdate call made when the count is already 0 is ignored. Only the step down to 0
  // repaints.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  UpdateScrollBars();
  viewport()->update();
}

void TBaseGrid::SetFixedRowHeight(int height) {
  for (int r = 0; r < fixedRows_; ++r) rowHeights_[r] = std::max(0, height);
  UpdateScrollBars();
  viewport()->update();
}

TCellProperties* TBaseGrid::GetCellProperties(int col, int row) const { return store_.Properties(col, row); }

TCellGraphic* TBaseGrid::GetCellGraphic(int col, int row) const {
  if (store_.CompactBox(col, row)) {
    // The caller may change the record it gets, so the box becomes one.
    auto& self = const_cast<TBaseGrid&>(*this);
    // EnsureProperties turns the compact box into a full record, so later calls find the record.
    return self.store_.EnsureProperties(&self, col, row).Graphic.get();
  }
  return RecordGraphic(col, row);
}

const TCellGraphic* TBaseGrid::PeekCellGraphic(int col, int row, TCellGraphic& scratch) const {
  if (const std::optional<TCellStore::TCompactBox> box = store_.CompactBox(col, row)) {
    // The returned pointer is &scratch, so it is only valid while scratch lives, and the next call
    // overwrites it.
    scratch = PlainCheckBox(box->Checked, box->VAlign);
    return &scratch;
  }
  return RecordGraphic(col, row);
}

TCellGraphic* TBaseGrid::RecordGraphic(int col, int row) const {
  const TCellProperties* props = store_.Properties(col, row);
  return props ? props->Graphic.get() : nullptr;
}

TCellType TBaseGrid::GetCellType(int col, int row) const {
  // A compact box counts as a check box even though it has no record.
  if (store_.CompactBox(col, row)) return ctCheckBox;
  const TCellGraphic* graphic = RecordGraphic(col, row);
  return graphic ? graphic->CellType : ctEmpty;
}

TCellGraphic* TBaseGrid::AttachCellGraphic(int col, int row) {
  TCellProperties& props = store_.EnsureProperties(this, col, row);
  // Replaces any graphic the cell already had.
  props.Graphic = std::make_unique<TCellGraphic>();
  return props.Graphic.get();
}

void TBaseGrid::RaiseCellsChanged(int left, int top, int right, int bottom) {
  CellsChanged(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void TBaseGrid::ClearCellRange(int col1, int row1, int col2, int row2) {
  store_.ClearRange(col1, row1, col2, row2);
  viewport()->update();
  RaiseCellsChanged(col1, row1, col2, row2);
}

void TBaseGrid::ClearAllCells() {
  if (rowCount_ > 0 && colCount_ > 0) ClearCellRange(0, 0, colCount_ - 1, rowCount_ - 1);
  ClearLookup();
}

void TBaseGrid::RemoveColumns(int col, int count) {
  if (rowCount_ > 0 && colCount_ > 0 && count > 0) {
    // The columns' cells are reported cleared as before they go; the store
    // drops their content with the columns themselves, so clearing it
    // first would only rewrite every packed row once more.
    viewport()->update();
    // This report names the columns as they are before the store drops them.
    RaiseCellsChanged(col, 0, col + count - 1, rowCount_ - 1);
  }
  if (col < 0 || count <= 0) return;
  store_.RemoveColumns(col, count);
  // Widths travel with their columns, the remembered ones of columns not
  // there yet too.
  for (int i = col; i < colCount_; ++i)
    colWidths_[i] = i + count < colCount_ ? colWidths_[i + count] : defaultColWidth_;
  std::map<int, int> shifted;
  for (const auto& [c, w] : laterWidths_) {
    // Remembered widths below col stay, those inside the removed range are dropped, and those
    // beyond it move down by count.
    if (c < col) shifted[c] = w;
    else if (c >= col + count) shifted[c - count] = w;
  }
  laterWidths_ = std::move(shifted);
  ++colWidthsVersion_;
  // SetColCount also lowers fixedCols_ when needed and clamps the current cell, the anchor and the
  // scroll position.
  SetColCount(colCount_ - count);
  RaiseCellsChanged(col, 0, col + count, rowCount_ - 1);
}

QRect TBaseGrid::Selection() const {
  return QRect(QPoint(std::min(col_, anchorCol_), std::min(row_, anchorRow_)),
               QPoint(std::max(col_, anchorCol_), std::max(row_, anchorRow_)));
}

bool TBaseGrid::IsSelected(int col, int row) const { return Selection().contains(col, row); }

void TBaseGrid::InvalidateSelection() {
  // min and max normalise the rectangle, so the anchor can be on either side of the current cell.
  const QRect sel = Selection();
  QRect area;
  for (int r = sel.top(); r <= sel.bottom(); ++r) {
    for (int c = sel.left(); c <= sel.right(); ++c) area |= CellRect(c, r);
    // Rows past the viewport's bottom are not walked further. CellRect gives an empty rectangle
    // for cells out of view, so the union holds only visible cells, widened by one pixel on each
    // side.
    if (RowY(r) > viewport()->height()) break;
  }
  viewport()->update(area.adjusted(-1, -1, 1, 1));
}

void TBaseGrid::SelectCellRange(int col1, int col2, int row1, int row2) {
  // Only a change of the current cell fires the hooks; moving only the anchor fires none. Unlike
  // MoveCurrentCell, this neither clamps nor scrolls.
  const bool moves = col2 != col_ || row2 != row_;
  if (moves) CurrentCellMoving();
  // Invalidating before and after the change repaints both the old and the new selection.
  InvalidateSelection();
  anchorCol_ = col1;
  anchorRow_ = row1;
  col_ = col2;
  row_ = row2;
  InvalidateSelection();
  if (moves) CurrentCellChanged();
}

void TBaseGrid::MoveCurrentCell(int col, int row, bool extend) {
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  const bool moves = col != col_ || row != row_;
  if (moves) CurrentCellMoving();
  InvalidateSelection();
  col_ = col;
  row_ = row;
  if (!extend) {
    anchorCol_ = col;
    anchorRow_ = row;
  }
  // Scrolling comes before the second invalidation, so the new selection's rectangles are worked
  // out at the new scroll position.
  ScrollToShow(col, row);
  InvalidateSelection();
  if (moves) CurrentCellChanged();
  // Fires on every call, even when the cell stayed where it was.
  CurrentCellMoved();
}

int TBaseGrid::ColX(int col) const {
  int x = 0;
  // Fixed columns always sit at the left edge, whatever the scroll position.
  if (col < fixedCols_) {
    for (int c = 0; c < col; ++c) x += colWidths_[c];
    return x;
  }
  if (col < leftCol_) return -1;
  for (int c = 0; c < fixedCols_; ++c) x += colWidths_[c];
  for (int c = leftCol_; c < col && c < colCount_; ++c) {
    x += colWidths_[c];
    // The x returned here is past the width, which CellRect treats as out of view.
    if (x > viewport()->width()) return x;  // far enough: off to the right
  }
  return x;
}

int TBaseGrid::RowY(int row) const {
  int y = 0;
  if (row < fixedRows_) {
    for (int r = 0; r < row; ++r) y += rowHeights_[r];
    return y;
  }
  if (row < topRow_) return -1;
  for (int r = 0; r < fixedRows_; ++r) y += rowHeights_[r];
  for (int r = topRow_; r < row && r < rowCount_; ++r) {
    y += rowHeights_[r];
    if (y > viewport()->height()) return y;
  }
  return y;
}

QRect TBaseGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
  const int x = ColX(col);
  const int y = RowY(row);
  if (x < 0 || y < 0 || x > viewport()->width() || y > viewport()->height()) return {};
  return QRect(x, y, colWidths_[col], rowHeights_[row]);
}

bool TBaseGrid::MouseToCell(const QPoint& pos, int& col, int& row) const {
  // Walks the fixed entries first, then the entries from the scroll position on, skipping those
  // scrolled off. It returns -1 past the last entry.
  auto find = [](int p, int fixed, int first, int count, const std::vector<int>& sizes) {
    int edge = 0;
    for (int i = 0; i < fixed; ++i) {
      edge += sizes[i];
      if (p < edge) return i;
    }
    for (int i = first; i < count; ++i) {
      edge += sizes[i];
      if (p < edge) return i;
    }
    return -1;
  };
  // When the point is negative, col and row are left unwritten.
  if (pos.x() < 0 || pos.y() < 0) return false;
  col = find(pos.x(), fixedCols_, leftCol_, colCount_, colWidths_);
  row = find(pos.y(), fixedRows_, topRow_, rowCount_, rowHeights_);
  return col >= 0 && row >= 0;
}

void TBaseGrid::RepaintCell(int col, int row) {
  const QRect r = CellRect(col, row);
  if (!r.isEmpty()) viewport()->update(r.adjusted(-1, -1, 1, 1));
}

TNavAxis TBaseGrid::ColAxis() const {
  return TNavAxis{colCount_, fixedCols_, fixedRightCols_, leftCol_, viewport()->width(), colWidths_};
}

TNavAxis TBaseGrid::RowAxis() const {
  return TNavAxis{rowCount_, fixedRows_, fixedFooters_, topRow_, viewport()->height(), rowHeights_};
}

int TBaseGrid::FullyVisibleCols() const { return FullyVisible(ColAxis(), leftCol_); }

int TBaseGrid::FullyVisibleRows() const { return FullyVisible(RowAxis(), topRow_); }

// The top row at which the last row is still fully shown.
int TBaseGrid::MaxTopRow() const { return MaxFirst(RowAxis()); }

int TBaseGrid::MaxLeftCol() const { return MaxFirst(ColAxis()); }

void TBaseGrid::SetFirstVisibleCol(int col) {
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  if (col == leftCol_) return;
  leftCol_ = col;
  UpdateScrollBars();
  viewport()->update();
  ViewScrolled();
}

void TBaseGrid::SetFirstVisibleRow(int row) {
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  if (row == topRow_) return;
  topRow_ = row;
  UpdateScrollBars();
  viewport()->update();
  ViewScrolled();
}

void TBaseGrid::ScrollToShow(int col, int row) {
  if (col >= fixedCols_) SetFirstVisibleCol(LeastScroll(ColAxis(), leftCol_, col));
  if (row >= fixedRows_) SetFirstVisibleRow(LeastScroll(RowAxis(), topRow_, row));
}

void TBaseGrid::ScrollCellIntoView(int col, int row) {
  if (col >= colCount_ || row >= rowCount_) return;
  int newLeft = FirstVisibleCol();
  // A column outside the fully visible range makes it current, keeping the row, and centres it.
  // For example, col 40 with 10 fully visible columns gives newLeft 35.
  if (col < FirstVisibleCol() || col >= FirstVisibleCol() + FullyVisibleCols()) {
    MoveCurrentCell(col, row_);
    newLeft = std::max(col - FullyVisibleCols() / 2, fixedCols_);
  }
  // Read only now: moving to the column scrolls to the current row, which
  // may already be the one asked for, and the top row from before that move
  // would hide it again.
  int newTop = FirstVisibleRow();
  if (row < FirstVisibleRow() || row >= FirstVisibleRow() + FullyVisibleRows()) {
    MoveCurrentCell(col_, row);
    newTop = std::max(row - FullyVisibleRows() / 2, fixedRows_);
  }
  // The caps leave room for one more than a full page, as the grid always has.
  newLeft = std::min(newLeft, colCount_ - FullyVisibleCols() + 1);
  SetFirstVisibleCol(newLeft);
  newTop = std::min(newTop, rowCount_ - FullyVisibleRows() + 1);
  SetFirstVisibleRow(newTop);
}

void TBaseGrid::UpdateScrollBars() {
  // setValue can call scrollContentsBy, which would otherwise reset topRow_ and leftCol_ from a
  // range that is only half updated.
  syncingScrollBars_ = true;
  QScrollBar* v = verticalScrollBar();
  // Taking the max with topRow_ keeps the current position inside the range even when it lies past
  // MaxTopRow. Values are offset by the number of fixed rows.
  v->setRange(0, std::max(MaxTopRow(), topRow_) - fixedRows_);
  v->setPageStep(std::max(1, FullyVisibleRows()));
  v->setValue(topRow_ - fixedRows_);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(MaxLeftCol(), leftCol_) - fixedCols_);
  h->setPageStep(std::max(1, FullyVisibleCols()));
  h->setValue(leftCol_ - fixedCols_);
  syncingScrollBars_ = false;
}

void TBaseGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport size changes how many cells fit and the greatest first row and column.
  UpdateScrollBars();
}

void TBaseGrid::scrollContentsBy(int, int) {
  if (syncingScrollBars_) return;
  // The pixel deltas are ignored; the scroll bar value counts scrollable rows from the first row
  // that is not fixed.
  topRow_ = fixedRows_ + verticalScrollBar()->value();
  leftCol_ = fixedCols_ + horizontalScrollBar()->value();
  viewport()->update();
  ViewScrolled();
}

}  // namespace qbx
