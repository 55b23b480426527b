#include "grid/InplaceEdit.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "platform/Errors.h"

namespace qbx {

TCellInplaceEdit::TCellInplaceEdit(QWidget* parent, TInplaceEditorHost* host) : QLineEdit(parent), host_(host) {
  setObjectName(QStringLiteral("InplaceEdit"));
  setFrame(false);
  hide();
}

void TCellInplaceEdit::keyPressEvent(QKeyEvent* event) {
  Guard([&] {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: host_->EditorEnter(); return;
      case Qt::Key_Escape: host_->EditorEscape(); return;
      case Qt::Key_Left:
        if (plain && !hasSelectedText() && cursorPosition() == 0) {
          host_->WalkEditor(-1);
          return;
        }
        break;
      case Qt::Key_Right:
        if (plain && !hasSelectedText() && cursorPosition() == text().size()) {
          host_->WalkEditor(+1);
          return;
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down: host_->EditorLeaveRow(event->key() == Qt::Key_Up ? -1 : +1); return;
      case Qt::Key_Backspace: break;
      default:
        // A positive length limit refuses further characters once reached,
        // unless typing would replace a selection.
        if (host_->MaxEditLength() > 0 && !event->text().isEmpty() && event->text()[0] >= QChar(32) &&
            !hasSelectedText() && text().size() >= host_->MaxEditLength())
          return;
    }
    QLineEdit::keyPressEvent(event);
  });
}

void TCellInplaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  Guard([&] { host_->TextEditorFocusLost(); });
}

TGridCombo::TGridCombo(QWidget* parent, TInplaceEditorHost* host) : QComboBox(parent), host_(host) {
  setObjectName(QStringLiteral("GridCombo"));
  setEditable(false);
  setMaxVisibleItems(8);
  setEnabled(false);
  hide();
}

void TGridCombo::showPopup() {
  // While the list is dropped down its keys go to the list view, and the
  // standard popup would take Enter and Escape for itself, only closing the
  // drop-down. They must end the edit in both states. The view is watched
  // from its first drop-down: asked for earlier, it would be made with
  // the grid, list and all, for a window that may never edit a code.
  if (!watchingView_) {
    view()->installEventFilter(this);
    watchingView_ = true;
  }
  QComboBox::showPopup();
}

bool TGridCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      if (key != Qt::Key_Escape && view()->currentIndex().isValid()) setCurrentIndex(view()->currentIndex().row());
      hidePopup();
      Guard([&] {
        if (key == Qt::Key_Escape) host_->ComboEscape();
        else host_->ComboEnter();
      });
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

bool TGridCombo::event(QEvent* event) {
  // Tab would otherwise move the focus on before the grid could commit.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  return QComboBox::event(event);
}

void TGridCombo::keyPressEvent(QKeyEvent* event) {
  Guard([&] {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: host_->ComboEnter(); return;
      case Qt::Key_Escape: host_->ComboEscape(); return;
      case Qt::Key_Tab: host_->ComboLeave(+1, true); return;
      case Qt::Key_Backtab: host_->ComboLeave(-1, true); return;
      case Qt::Key_Left: host_->ComboLeave(-1, false); return;
      case Qt::Key_Right: host_->ComboLeave(+1, false); return;
      default: QComboBox::keyPressEvent(event);
    }
  });
}

void TGridCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Dropping the list down moves the focus to the popup; that is not leaving.
  if (event->reason() == Qt::PopupFocusReason) return;
  Guard([&] { host_->ComboFocusLost(); });
}

}  // namespace qbx
