#pragma once
// Cells abut: each cell draws its own separating lines inside its rectangle,
// so a column takes exactly its width on screen.
//
// The grid's foundation: the cell store, row and column counts, fixed cells,
// sizes, the current cell with its anchor, and the scroll position. It knows
// nothing of what cells look like or how the user works them; TCellGrid adds
// that.

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <map>
#include <vector>

#include "grid/CellStore.h"
#include "grid/CellTypes.h"
#include "grid/Navigation.h"

namespace qbx {

class TBaseGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TBaseGrid(QWidget* parent = nullptr);
  ~TBaseGrid() override;

  // Cell text. Cells beyond the counts can be written and read.
  QString GetCellText(int col, int row) const;
  void SetCellText(int col, int row, const QString& text);
  // The same text without making a QString of it, for reading many cells
  // quickly: UTF-16 or Latin-1, valid until any cell is next written.
  QAnyStringView CellTextView(int col, int row) const;

  // Counts. A count of 0 or less stores 1; a count not above the matching
  // fixed count first lowers the fixed count to the new count minus 1.
  int RowCount() const { return rowCount_; }
  void SetRowCount(int value);
  int ColCount() const { return colCount_; }
  void SetColCount(int value);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int value);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  int FixedFooters() const { return fixedFooters_; }
  int FixedRightCols() const { return fixedRightCols_; }

  // Sizes in pixels.
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value);  // also resets every row's height
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int value);  // also resets every column's width
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  void SetFixedColWidth(int width);    // every fixed column at once
  void SetFixedRowHeight(int height);  // every fixed row at once
  // Like SetColWidths, but a column at or beyond ColCount keeps the width
  // until the count grows to include it (widths are set before a catalogue
  // says how many columns it has).
  void SetRealColumnWidth(int col, int width);

  // Per-cell records. A plain check box kept compactly has no properties
  // record; GetCellGraphic makes its record on the spot.
  TCellProperties* GetCellProperties(int col, int row) const;
  TCellGraphic* GetCellGraphic(int col, int row) const;
  // The cell's graphic for reading: its record, or a compact box written
  // into `scratch`; nullptr when the cell has none. Makes no record.
  const TCellGraphic* PeekCellGraphic(int col, int row, TCellGraphic& scratch) const;
  TCellType GetCellType(int col, int row) const;
  TCellGraphic* AttachCellGraphic(int col, int row);

  // Bulk operations.
  void ClearCellRange(int col1, int row1, int col2, int row2);
  void ClearAllCells();
  void RemoveColumns(int col, int count);

  // Current cell, anchor and selection (normalised rectangle of the two).
  int Col() const { return col_; }
  int Row() const { return row_; }
  int AnchorCol() const { return anchorCol_; }
  int AnchorRow() const { return anchorRow_; }
  QRect Selection() const;
  bool IsSelected(int col, int row) const;
  void SelectCellRange(int col1, int col2, int row1, int row2);
  // Makes (col, row) the current cell as a user's move would: the anchor
  // follows unless extend is set, and the view scrolls the least it can.
  void MoveCurrentCell(int col, int row, bool extend = false);

  // Scroll position and what fits on screen.
  int FirstVisibleCol() const { return leftCol_; }
  void SetFirstVisibleCol(int col);
  int FirstVisibleRow() const { return topRow_; }
  void SetFirstVisibleRow(int row);
  int FullyVisibleCols() const;
  int FullyVisibleRows() const;
  void ScrollCellIntoView(int col, int row);
  // The columns and the rows as the navigation works them out: counts, fixed
  // ones, sizes, scroll position and the viewport's room.
  TNavAxis ColAxis() const;
  TNavAxis RowAxis() const;

  // Geometry in viewport coordinates; an empty rectangle for a cell that is
  // scrolled out of view.
  QRect CellRect(int col, int row) const;
  // The cell under a viewport point; false when the point is past the cells.
  bool MouseToCell(const QPoint& pos, int& col, int& row) const;
  void RepaintCell(int col, int row);

  // Painting is suspended while the update count is above 0; the count
  // returning to 0 repaints the whole grid once.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Clears the type-ahead lookup text.
  void ClearLookup() { lookupText_.clear(); }
  const QString& LookupText() const { return lookupText_; }

 protected:
  // Hooks for the layers above.
  virtual void CellsChanged(const QRect& r) { Q_UNUSED(r); }
  // Called after the view scrolled, by the user or by the program.
  virtual void ViewScrolled() {}
  // Called before the current cell moves to another cell, by any means.
  virtual void CurrentCellMoving() {}
  // Called after the current cell moved by a user's move; the editing layer
  // lets an open editor follow, the control raises its click event.
  virtual void CurrentCellMoved() {}
  // Called after the current cell changed, by any means, whoever moved it.
  virtual void CurrentCellChanged() {}

  TCellStore& Store() { return store_; }
  // The graphic of the cell's record; nullptr without one (a compact box too).
  TCellGraphic* RecordGraphic(int col, int row) const;
  const TCellStore& Store() const { return store_; }
  void RaiseCellsChanged(int left, int top, int right, int bottom);
  void ScrollToShow(int col, int row);  // the least scroll that shows the cell
  void UpdateScrollBars();
  int MaxTopRow() const;
  int MaxLeftCol() const;
  // Exchanges two rows' heights without repainting; sorting repaints once
  // when it is done.
  void SwapRowHeights(int row1, int row2);
  // New row first + i takes the height old row order[i] had.
  void PermuteRowHeights(int first, const std::vector<int>& order);
  // Goes up whenever a column width changes, so a mouse release can tell
  // whether the press that preceded it dragged a border.
  unsigned ColWidthsVersion() const { return colWidthsVersion_; }
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  QString lookupText_;

  // Repaints the cells of the selection, where the focus shows.
  void InvalidateSelection();

 private:
  void ClampCurrent();
  int ColX(int col) const;  // left edge on screen, or -1 when not shown
  int RowY(int row) const;

  TCellStore store_;
  int rowCount_ = 5;
  int colCount_ = 5;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int fixedFooters_ = 0;
  int fixedRightCols_ = 0;
  int defaultRowHeight_ = 21;
  int defaultColWidth_ = 64;
  std::vector<int> colWidths_;
  std::map<int, int> laterWidths_;  // widths set for columns not there yet
  std::vector<int> rowHeights_;
  int col_ = 1;
  int row_ = 1;
  int anchorCol_ = 1;
  int anchorRow_ = 1;
  int leftCol_ = 1;
  int topRow_ = 1;
  bool syncingScrollBars_ = false;
  int updateCount_ = 0;
  unsigned colWidthsVersion_ = 0;
};

}  // namespace qbx
