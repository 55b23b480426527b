#include "grid/InplaceEdit.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "grid/CellGrid.h"
#include "platform/Errors.h"

namespace qbx {

TCellInplaceEdit::TCellInplaceEdit(TCellGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
  setObjectName(QStringLiteral("InplaceEdit"));
  setFrame(false);
  hide();
}

void TCellInplaceEdit::keyPressEvent(QKeyEvent* event) {
  Guard([&] {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        grid_->EditorEnter();
        return;
      case Qt::Key_Escape:
        grid_->EditorEscape();
        return;
      case Qt::Key_Left:
        if (plain && !hasSelectedText() && cursorPosition() == 0) {
          grid_->WalkEditor(-1);
          return;
        }
        break;
      case Qt::Key_Right:
        if (plain && !hasSelectedText() && cursorPosition() == text().size()) {
          grid_->WalkEditor(+1);
          return;
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        grid_->EditorLeaveRow(event->key() == Qt::Key_Up ? -1 : +1);
        return;
      case Qt::Key_Backspace:
        break;
      default:
        // A positive length limit refuses further characters once reached,
        // unless typing would replace a selection.
        if (grid_->MaxEditLength > 0 && !event->text().isEmpty() && event->text()[0] >= QChar(32) &&
            !hasSelectedText() && text().size() >= grid_->MaxEditLength)
          return;
    }
    QLineEdit::keyPressEvent(event);
  });
}

void TCellInplaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  Guard([&] { grid_->TextEditorFocusLost(); });
}

TGridCombo::TGridCombo(TCellGrid* grid) : QComboBox(grid->viewport()), grid_(grid) {
  setObjectName(QStringLiteral("GridCombo"));
  setEditable(false);
  setMaxVisibleItems(8);
  setEnabled(false);
  hide();
  // While the list is dropped down its keys go to the list view, and the
  // standard popup would take Enter and Escape for itself, only closing the
  // drop-down. They must end the edit in both states.
  view()->installEventFilter(this);
}

bool TGridCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      if (key != Qt::Key_Escape && view()->currentIndex().isValid()) setCurrentIndex(view()->currentIndex().row());
      hidePopup();
      Guard([&] {
        if (key == Qt::Key_Escape) grid_->ComboEscape();
        else grid_->ComboEnter();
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
      case Qt::Key_Enter:
        grid_->ComboEnter();
        return;
      case Qt::Key_Escape:
        grid_->ComboEscape();
        return;
      case Qt::Key_Tab:
        grid_->ComboLeave(+1, true);
        return;
      case Qt::Key_Backtab:
        grid_->ComboLeave(-1, true);
        return;
      case Qt::Key_Left:
        grid_->ComboLeave(-1, false);
        return;
      case Qt::Key_Right:
        grid_->ComboLeave(+1, false);
        return;
      default:
        QComboBox::keyPressEvent(event);
    }
  });
}

void TGridCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Dropping the list down moves the focus to the popup; that is not leaving.
  if (event->reason() == Qt::PopupFocusReason) return;
  Guard([&] { grid_->ComboFocusLost(); });
}

}  // namespace qbx
