// Moving the current cell with the keys and the wheel, and zooming with
// Ctrl and the wheel. Where a move leads is worked out in Navigation.cpp;
// this applies it to the widget. Middle-button panning is TGridPanning's.

#include <QApplication>
#include <QWheelEvent>
#include <cstdlib>

#include "grid/CellGrid.h"
#include "grid/Editing.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

namespace qbx {
namespace {

// One wheel notch, as the desktop counts wheel distance.
constexpr int kNotch = 120;

// Painting waits while rows move; it resumes however the move ends.
class TUpdateScope {
 public:
  explicit TUpdateScope(TBaseGrid& grid) : grid_(grid) { grid_.BeginUpdate(); }
  ~TUpdateScope() { grid_.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TBaseGrid& grid_;
};

}  // namespace

void TCellGrid::Navigate(TNavInput input) {
  const TNavPlace from{Col(), Row(), AnchorCol(), AnchorRow(), FirstVisibleCol(), FirstVisibleRow()};
  const TNavSettings settings{(Options & goRangeSelect) != 0, Navigation.HomeEndKey};
  const TNavPlace to = qbx::Navigate(from, input, ColAxis(), RowAxis(), settings);
  SetFirstVisibleCol(to.LeftCol);
  SetFirstVisibleRow(to.TopRow);
  if (to.Col == from.Col && to.Row == from.Row) return;
  const bool keepAnchor = to.AnchorCol != to.Col || to.AnchorRow != to.Row;
  MoveCurrentCell(to.Col, to.Row, keepAnchor);
}

void TCellGrid::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  event->accept();
  Guard([&] {
    // A touchpad sends a notch in small pieces: only whole notches move, so
    // its pieces add up to what a wheel's single message does.
    wheelTotal_ += delta;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    while (std::abs(wheelTotal_) >= kNotch) {
      // The desktop counts a turn towards the user as negative.
      const bool towardsUser = wheelTotal_ < 0;
      wheelTotal_ += towardsUser ? kNotch : -kNotch;
      WheelNotch(towardsUser, ctrl);
    }
  });
}

void TCellGrid::WheelNotch(bool towardsUser, bool ctrl) {
  if (!Panning()) {
    if (ctrl && IntelliZoom) {
      ZoomNotch(towardsUser);
    } else if (EnableWheel) {
      const int target = WheelTargetRow(Row(), towardsUser, WheelStep, RowAxis());
      if (target != Row()) {
        TUpdateScope noPaint(*this);
        MoveCurrentCell(Col(), target);
      }
    }
  }
  // And the one row every scrolling list moves by a notch.
  if (towardsUser) {
    if (Row() < RowCount() - 1) MoveCurrentCell(Col(), Row() + 1);
  } else if (Row() > FixedRows()) {
    MoveCurrentCell(Col(), Row() - 1);
  }
}

void TCellGrid::ZoomNotch(bool towardsUser) {
  const std::optional<int> zoom = ZoomAfterNotch(Zoom, towardsUser, WheelStep);
  if (!zoom) return;
  const int by = *zoom - Zoom;
  Zoom = *zoom;
  {
    TUpdateScope noPaint(*this);
    // A size that would reach 0 stays, so nothing disappears at -10.
    for (int c = 0; c < ColCount(); ++c)
      if (ColWidths(c) + by > 0) SetColWidths(c, ColWidths(c) + by);
    for (int r = 0; r < RowCount(); ++r)
      if (RowHeights(r) + by > 0) SetRowHeights(r, RowHeights(r) + by);
  }
  editing_->PlaceEditor();
}

}  // namespace qbx
