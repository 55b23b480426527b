#pragma once
// Sizing columns, behind TCellGrid: dragging a border in the header, a
// double-click on one that fits the column to its widest cell, and the
// fitting itself. It works the grid through its public operations, events
// and settings only.

#include <QPoint>

namespace qbx {

class TCellGrid;

class TColumnSizing {
 public:
  explicit TColumnSizing(TCellGrid& grid) : grid_(grid) {}

  // Fits the column to the widest of its cells, header included; false
  // when its width was left as it was.
  bool AutoSize(int col);

  // A left press on a border that may be dragged starts the drag; true when
  // it did, and the press is then the border's alone.
  bool StartDrag(const QPoint& pos);
  // A move with the left button held; true when a border is being dragged.
  bool Drag(const QPoint& pos);
  // The release ends any drag; true when it belongs to a border (dragged or
  // double-clicked) and must not count as a header click.
  bool EndDrag();
  // A move without buttons: the sizing cursor shows over a border.
  void ShowCursor(const QPoint& pos);
  // A double-click on a border fits the column to its left or under it;
  // true when the double-click was the border's.
  bool BorderDoubleClick(const QPoint& pos);

 private:
  bool AllowColumnSize(int col) const;
  // The column whose right border's band holds the point in the header
  // rows, when it may be sized; -1 otherwise.
  int ColumnBorderAt(const QPoint& pos) const;

  TCellGrid& grid_;
  int sizingCol_ = -1;  // the column whose border is being dragged
  int sizingStartX_ = 0;
  int sizingStartWidth_ = 0;
  bool sizingCursor_ = false;
  bool noSortOnRelease_ = false;  // the next release is a border's, not a header click
};

}  // namespace qbx
