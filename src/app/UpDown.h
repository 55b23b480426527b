#pragma once
// An up-down spinner attached to a one-line edit: its arrows (and the Up and
// Down keys in the edit) step a number within a range, wrapping at both ends,
// and write it into the edit as a plain number.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace qbx {

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  TUpDown(QLineEdit* associate, int min, int max, QWidget* parent);

  int Min() const { return min_; }
  int Max() const { return max_; }
  bool Wrap() const { return wrap_; }
  int Position() const { return position_; }
  void SetPosition(int value);
  QLineEdit* Associate() const { return associate_; }

  // One step up (+1) or down (-1), as a press on an arrow.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int min_;
  int max_;
  bool wrap_ = true;
  int position_ = 0;
};

}  // namespace qbx
