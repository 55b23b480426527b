// Moving the current cell with the keys, the wheel and the middle button,
// and zooming with Ctrl and the wheel. Where a move leads is worked out in
// Navigation.cpp; this applies it to the widget.

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>

#include "grid/CellGrid.h"
#include "grid/Editing.h"
#include "grid/PanImages.h"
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
  if (!panning_) {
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

// ---------------------------------------------------------------------------
// Middle-button panning

void TCellGrid::StartPanning(const QPoint& origin) {
  if (panning_ || IntelliPan == ipNone || RowCount() <= FixedRows()) return;
  if (!panTimer_) {
    panTimer_ = new QTimer(this);
    panTimer_->setInterval(10);
    connect(panTimer_, &QTimer::timeout, this, [this] { Guard([this] { PanTick(); }); });
  }
  hadCursorBeforePan_ = viewport()->testAttribute(Qt::WA_SetCursor);
  cursorBeforePan_ = viewport()->cursor();
  panDirection_ = QPoint();
  viewport()->setCursor(PanCursor(panDirection_, IntelliPan));
  panning_ = true;
  panOrigin_ = origin;
  panTimer_->start();
  viewport()->grabMouse();
  // Any key or button press ends panning, wherever in the program it goes.
  qApp->installEventFilter(this);
  viewport()->update(QRect(panOrigin_, QSize(kPanMarkSize, kPanMarkSize)));
}

void TCellGrid::EndPanning() {
  if (!panning_) return;
  qApp->removeEventFilter(this);
  viewport()->releaseMouse();
  panTimer_->stop();
  if (hadCursorBeforePan_) viewport()->setCursor(cursorBeforePan_);
  else viewport()->unsetCursor();
  panning_ = false;
  viewport()->update(QRect(panOrigin_, QSize(32, 32)));
}

void TCellGrid::PanTick() {
  if (!panning_) return;
  const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
  const QPoint direction = PanDirection(panOrigin_, pointer, IntelliPan);
  int col = ColAxis().Clamp(Col());
  int row = RowAxis().Clamp(Row());
  if (direction.x() < 0 && col > FixedCols()) --col;
  if (direction.x() > 0 && col < ColCount() - FixedRightCols() - 1) ++col;
  if (direction.y() < 0 && row > FixedRows()) --row;
  if (direction.y() > 0 && row < RowCount() - FixedFooters() - 1) ++row;
  if (col != Col() || row != Row()) MoveCurrentCell(col, row);
  if (direction != panDirection_) {
    panDirection_ = direction;
    viewport()->setCursor(PanCursor(direction, IntelliPan));
  }
}

void TCellGrid::PaintPanMark(TCanvas& canvas) {
  if (!panning_) return;
  const QImage mark = PanMark(IntelliPan);
  // The mark's background shows as white, a badge on a white square.
  canvas.BrushColor = Qt::white;
  canvas.FillRect(TRect{panOrigin_.x(), panOrigin_.y(), panOrigin_.x() + mark.width(), panOrigin_.y() + mark.height()});
  canvas.DrawTransparent(panOrigin_.x(), panOrigin_.y(), mark, mark.pixelColor(0, 0));
}

bool TCellGrid::eventFilter(QObject* watched, QEvent* event) {
  if (panning_) {
    switch (event->type()) {
      case QEvent::KeyPress:
        EndPanning();  // and the key goes on as usual
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
          EndPanning();
        } else if (button == Qt::MiddleButton) {
          // The middle button only ends what it began; handled on, it would
          // start panning again at once.
          EndPanning();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return TBaseGrid::eventFilter(watched, event);
}

}  // namespace qbx
