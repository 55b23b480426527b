#pragma once
// The two editors the grid reuses for every cell it edits in place: a line
// edit for text and a choose-only drop-down list. They only translate keys
// and focus changes; the grid decides what a commit or a walk means.

#include <QComboBox>
#include <QLineEdit>

namespace qbx {

// What the editors report to the part of the grid that edits: the keys that
// end or walk an edit, and the loss of focus.
class TInplaceEditorHost {
 public:
  virtual int MaxEditLength() const = 0;  // 0: no limit
  virtual void EditorEnter() = 0;
  virtual void EditorEscape() = 0;
  virtual void EditorLeaveRow(int delta) = 0;
  virtual void WalkEditor(int direction) = 0;
  virtual void TextEditorFocusLost() = 0;
  virtual void ComboEnter() = 0;
  virtual void ComboEscape() = 0;
  virtual void ComboLeave(int direction, bool wrapRows) = 0;
  virtual void ComboFocusLost() = 0;

 protected:
  ~TInplaceEditorHost() = default;
};

class TCellInplaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Made hidden on the parent (the grid's viewport).
  TCellInplaceEdit(QWidget* parent, TInplaceEditorHost* host);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TInplaceEditorHost* host_;
  bool watchingView_ = false;
};

class TGridCombo : public QComboBox {
  Q_OBJECT

 public:
  TGridCombo(QWidget* parent, TInplaceEditorHost* host);
  void showPopup() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TInplaceEditorHost* host_;
  bool watchingView_ = false;
};

}  // namespace qbx
