#include "grid/Panning.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "grid/CellGrid.h"
#include "grid/PanImages.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

namespace qbx {

TGridPanning::TGridPanning(TCellGrid& grid) : grid_(grid) {}

void TGridPanning::Start(const QPoint& origin) {
  if (active_ || grid_.IntelliPan == ipNone || grid_.RowCount() <= grid_.FixedRows()) return;
  if (!timer_) {
    // The grid's own timer, found among its children like its editors; the
    // connection ends with this part.
    timer_ = new QTimer(&grid_);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, [this] { Guard([this] { Tick(); }); });
  }
  hadCursorBefore_ = grid_.viewport()->testAttribute(Qt::WA_SetCursor);
  cursorBefore_ = grid_.viewport()->cursor();
  direction_ = QPoint();
  grid_.viewport()->setCursor(PanCursor(direction_, grid_.IntelliPan));
  active_ = true;
  origin_ = origin;
  timer_->start();
  grid_.viewport()->grabMouse();
  // Any key or button press ends panning, wherever in the program it goes.
  qApp->installEventFilter(this);
  grid_.viewport()->update(QRect(origin_, QSize(kPanMarkSize, kPanMarkSize)));
}

void TGridPanning::End() {
  if (!active_) return;
  qApp->removeEventFilter(this);
  grid_.viewport()->releaseMouse();
  timer_->stop();
  if (hadCursorBefore_) grid_.viewport()->setCursor(cursorBefore_);
  else grid_.viewport()->unsetCursor();
  active_ = false;
  grid_.viewport()->update(QRect(origin_, QSize(32, 32)));
}

void TGridPanning::Tick() {
  if (!active_) return;
  const QPoint pointer = grid_.viewport()->mapFromGlobal(QCursor::pos());
  const QPoint direction = PanDirection(origin_, pointer, grid_.IntelliPan);
  int col = grid_.ColAxis().Clamp(grid_.Col());
  int row = grid_.RowAxis().Clamp(grid_.Row());
  if (direction.x() < 0 && col > grid_.FixedCols()) --col;
  if (direction.x() > 0 && col < grid_.ColCount() - grid_.FixedRightCols() - 1) ++col;
  if (direction.y() < 0 && row > grid_.FixedRows()) --row;
  if (direction.y() > 0 && row < grid_.RowCount() - grid_.FixedFooters() - 1) ++row;
  if (col != grid_.Col() || row != grid_.Row()) grid_.MoveCurrentCell(col, row);
  if (direction != direction_) {
    direction_ = direction;
    grid_.viewport()->setCursor(PanCursor(direction, grid_.IntelliPan));
  }
}

void TGridPanning::PaintMark(TCanvas& canvas) const {
  if (!active_) return;
  const QImage mark = PanMark(grid_.IntelliPan);
  // The mark's background shows as white, a badge on a white square.
  canvas.BrushColor = Qt::white;
  canvas.FillRect(TRect{origin_.x(), origin_.y(), origin_.x() + mark.width(), origin_.y() + mark.height()});
  canvas.DrawTransparent(origin_.x(), origin_.y(), mark, mark.pixelColor(0, 0));
}

bool TGridPanning::eventFilter(QObject* watched, QEvent* event) {
  if (active_) {
    switch (event->type()) {
      case QEvent::KeyPress:
        End();  // and the key goes on as usual
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
          End();
        } else if (button == Qt::MiddleButton) {
          // The middle button only ends what it began; handled on, it would
          // start panning again at once.
          End();
          return true;
        }
        break;
      }
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qbx
