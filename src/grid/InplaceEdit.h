#pragma once
// The two editors the grid reuses for every cell it edits in place: a line
// edit for text and a choose-only drop-down list. They only translate keys
// and focus changes; the grid decides what a commit or a walk means.

#include <QComboBox>
#include <QLineEdit>

namespace qbx {

class TCellGrid;

class TCellInplaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TCellInplaceEdit(TCellGrid* grid);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TCellGrid* grid_;
};

class TGridCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit TGridCombo(TCellGrid* grid);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TCellGrid* grid_;
};

}  // namespace qbx
