#pragma once
// Middle-button panning, behind TCellGrid: a press of the middle button
// leaves a mark where it was, and until any key or button is pressed the
// current cell moves one cell at a time towards the pointer. It works the
// grid through its public operations only.

#include <QCursor>
#include <QObject>
#include <QPoint>

class QTimer;

namespace qbx {

class TCanvas;
class TCellGrid;

class TGridPanning : public QObject {
 public:
  explicit TGridPanning(TCellGrid& grid);

  bool Active() const { return active_; }
  QPoint Origin() const { return origin_; }
  void Start(const QPoint& origin);
  // Lets go of the mouse and of the program's key and button presses.
  void End();
  // One tick of the timer: the current cell moves one cell towards the
  // pointer.
  void Tick();
  void PaintMark(TCanvas& canvas) const;

 protected:
  // Any key or button press ends panning, wherever in the program it goes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCellGrid& grid_;
  QTimer* timer_ = nullptr;
  bool active_ = false;
  QPoint origin_;
  QPoint direction_;
  QCursor cursorBefore_;
  bool hadCursorBefore_ = false;
};

}  // namespace qbx
