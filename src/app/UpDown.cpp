/*
 * Implements a spinner beside a line edit: its two auto-repeating arrow buttons and the Up and
 * Down keys, caught in the edit by an event filter, all go through Step, which picks up a typed
 * number, moves one step, wraps or stops at the range ends and writes the number back.
 */
#include "app/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qbx {

TUpDown::TUpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), associate_(associate), min_(min), max_(max), position_(min) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    // Without focus the buttons leave the keyboard focus in the edit while they are clicked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  associate_->installEventFilter(this);
}

// Clamps the stored value only; the edit's text stays as it is until the next Step.
void TUpDown::SetPosition(int value) { position_ = std::clamp(value, min_, max_); }

void TUpDown::Step(int delta) {
  // The user may have typed into the edit since the last step: carry on from
  // what it shows when that is a number in range.
  bool ok = false;
  const int typed = associate_->text().toInt(&ok);
  if (ok && typed >= min_ && typed <= max_) position_ = typed;
  int next = position_ + delta;
  // With min 1, max 12 and wrap on, a step up from 12 gives 1; with wrap off it stays 12.
  if (next > max_) next = wrap_ ? min_ : max_;
  if (next < min_) next = wrap_ ? max_ : min_;
  position_ = next;
  associate_->setText(QString::number(position_));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == associate_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      // Returning true consumes the key, so the edit never sees it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qbx
