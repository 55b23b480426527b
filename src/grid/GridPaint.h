#pragma once
// The grid's side of the cell painter: the paint options and a cell's paint
// item as a grid gives them, and a grid's cell painted, coloured or sized
// the way the grid draws it.
//
// Painting raises no event. What the application says of a cell through
// events (its alignment, and whether a data check box's text is the
// checked text) is asked before a paint starts (AskCellAnswers) and kept
// in TPaintAnswers, which the paint then reads: a handler may change the
// grid while it answers, and the paint that follows sees the grid as the
// handler left it.

#include <QHash>
#include <QRect>
#include <vector>

#include "grid/CellPainter.h"

namespace qbx {

class TCellGrid;

// The grid's drawing settings and shape, for one paint.
TCellPaintOptions GridPaintOptions(const TCellGrid& grid);

// What a cell's events answer: OnGetAlignment's alignment (preset with the
// cell's own horizontal alignment and the grid's VAlignment) and a check
// box's state, which for a data check box asks OnGetCheckTrue.
struct TCellAnswers {
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = vtaTop;
  bool Checked = false;
};
TCellAnswers AskCellAnswers(const TCellGrid& grid, int col, int row);

// The answers asked before a paint, by cell.
class TPaintAnswers {
 public:
  void Clear() { answers_.clear(); }
  void Put(int col, int row, const TCellAnswers& answers) { answers_.insert(Key(col, row), answers); }
  const TCellAnswers* Find(int col, int row) const {
    const auto it = answers_.constFind(Key(col, row));
    return it == answers_.constEnd() ? nullptr : &*it;
  }

 private:
  static quint64 Key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
  QHash<quint64, TCellAnswers> answers_;
};

// A cell as the painter needs it for its brush and font: where it is and
// its own settings.
TCellPaintItem GridPaintItem(const TCellGrid& grid, int col, int row);
// With its content too: text and graphic, and what was answered for it.
// Without answers (a cell that came into view after they were asked), the
// cell's own alignment, the grid's VAlignment and the box's state as the
// grid holds it stand in; no event is raised either way.
TCellPaintItem GridPaintItem(const TCellGrid& grid, int col, int row, const TCellAnswers* answers);

// A cell on the screen and where it is drawn.
struct TPaintedCell {
  int Col = 0;
  int Row = 0;
  TRect Rect;
};
// The cells a paint of the dirty part of the viewport draws, in screen
// order: the fixed rows and columns, then from the first visible scrollable
// one until the viewport is full.
std::vector<TPaintedCell> CellsToPaint(const TCellGrid& grid, const QRect& dirty);

// One cell painted as the grid paints it, into any canvas: its events are
// asked first, then it is drawn.
void PaintCell(TCanvas& canvas, const TCellGrid& grid, int col, int row, const TRect& rect, TGridDrawState state,
               const QSize& fixedExtent = {});
QColor CellBrush(const TCellGrid& grid, int col, int row);
QFont CellFont(const TCellGrid& grid, int col, int row);
int CheckBoxSize(const TCellGrid& grid);

}  // namespace qbx
