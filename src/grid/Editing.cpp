// Editing cells in place: when an editor may open, which one, and what a
// commit, an escape or a walk to the next cell does.

#include <QApplication>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <limits>

#include "grid/CellGrid.h"
#include "grid/CellPainter.h"
#include "grid/InplaceEdit.h"

namespace qbx {
namespace {

bool InTextEditorGroup(TEditorType kind) {
  switch (kind) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
      return true;
    default:
      return false;
  }
}

void Deliver(QWidget* target, const QKeyEvent* key) {
  if (!key) return;
  QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
  QCoreApplication::sendEvent(target, &copy);
}

}  // namespace

void TCellGrid::AddComboItem(const QString& item) { combo_->addItem(item); }
void TCellGrid::ClearComboItems() { combo_->clear(); }

QStringList TCellGrid::ComboItems() const {
  QStringList items;
  if (!combo_) return items;
  for (int i = 0; i < combo_->count(); ++i) items << combo_->itemText(i);
  return items;
}

QColor TCellGrid::CellBackgroundColor(int col, int row) const { return CellBrush(*this, col, row); }

bool TCellGrid::IsEditorlessCell(int col, int row) const {
  const TCellType type = GetCellType(col, row);
  return type == ctCheckBox || type == ctDataCheckBox || type == ctRadio;
}

void TCellGrid::SelectCellPermission() {
  bool canEdit = (Options & goEditing) != 0 || reenableEditing_;
  if (OnCanEditCell) OnCanEditCell(this, Row(), Col(), canEdit);
  if (canEdit) {
    reenableEditing_ = false;
    Options |= goEditing;
  } else if (Options & goEditing) {
    Options &= ~goEditing;
    reenableEditing_ = true;
  }
}

void TCellGrid::CurrentCellMoving() {
  // Leaving a cell commits what was typed into it.
  if (editorOpen_) CloseEditor();
}

void TCellGrid::CurrentCellMoved() {
  SelectCellPermission();
  RunClick();
}

void TCellGrid::ShowEditor(const QKeyEvent* startKey) {
  if (editorOpen_) return;
  const int col = Col();
  const int row = Row();
  if (col < FixedCols() || row < FixedRows() || col >= ColCount() || row >= RowCount()) return;
  if (!(Options & goEditing) || IsEditorlessCell(col, row)) return;

  preEditText_ = GetCellText(col, row);
  editCol_ = col;
  editRow_ = row;
  TEditorType kind = edNormal;
  if (OnGetEditorType) OnGetEditorType(this, col, row, kind);
  editorKind_ = kind;
  if (InTextEditorGroup(kind)) {
    OpenTextEditor(startKey);
  } else if (kind == edComboList) {
    OpenComboEditor(startKey);
  } else {
    // Other dedicated editors are not part of this program: the cell simply
    // does not open the text editor.
    editorKind_ = edNormal;
  }
}

void TCellGrid::OpenTextEditor(const QKeyEvent* startKey) {
  if (!inplaceEdit_) inplaceEdit_ = new TCellInplaceEdit(this);
  editorOpen_ = true;
  QPalette pal = inplaceEdit_->palette();
  pal.setColor(QPalette::Base, CellBackgroundColor(editCol_, editRow_));
  inplaceEdit_->setPalette(pal);
  // No limit must mean none: the line edit's own default would cut a longer
  // cell text as it opens, and the commit would lose the rest.
  inplaceEdit_->setMaxLength(MaxEditLength > 0 ? MaxEditLength : std::numeric_limits<int>::max());
  inplaceEdit_->setText(preEditText_);
  inplaceEdit_->selectAll();
  PlaceEditor();
  inplaceEdit_->show();
  inplaceEdit_->setFocus(Qt::OtherFocusReason);
  Deliver(inplaceEdit_, startKey);
}

void TCellGrid::OpenComboEditor(const QKeyEvent* startKey) {
  editorOpen_ = true;
  combo_->setEnabled(true);
  combo_->setMaxVisibleItems(8);
  const int match = combo_->findText(preEditText_, Qt::MatchFixedString);
  combo_->setCurrentIndex(match >= 0 ? match : (combo_->count() > 0 ? 0 : -1));
  QPalette pal = combo_->palette();
  pal.setColor(QPalette::Base, CellBackgroundColor(editCol_, editRow_));
  pal.setColor(QPalette::Button, CellBackgroundColor(editCol_, editRow_));
  combo_->setPalette(pal);
  PlaceEditor();

  if (Navigation.AutoComboDropSize) {
    const QFontMetrics fm(combo_->font());
    int w = combo_->width();
    const bool scrolls = combo_->count() > 8;
    for (int i = 0; i < combo_->count(); ++i) {
      const int tw = fm.horizontalAdvance(combo_->itemText(i));
      if (scrolls && tw > w - 25) w = tw + 25;
      else if (!scrolls && tw > w - 5) w = tw + 8;
    }
    combo_->view()->setMinimumWidth(w);
  }

  combo_->show();
  combo_->setFocus(Qt::OtherFocusReason);
  if (MouseActions.DirectComboDrop) combo_->showPopup();
  Deliver(combo_, startKey);
}

void TCellGrid::PlaceEditor() {
  if (!editorOpen_) return;
  const QRect cell = CellRect(editCol_, editRow_);
  QWidget* editor = editorKind_ == edComboList ? static_cast<QWidget*>(combo_) : inplaceEdit_;
  if (!editor) return;
  if (cell.isEmpty()) {
    // Scrolled out of view: the editor waits off-screen until the cell is back.
    editor->move(-10000, -10000);
    return;
  }
  // The editor writes in the font its cell is drawn in, which the zoom
  // changes while it is open too.
  const QFont font = CellFont(*this, editCol_, editRow_);
  if (editor->font() != font) editor->setFont(font);
  // One pixel narrower and lower than the cell, so the grid lines show; the
  // list editor too, although its style would rather be taller.
  editor->setGeometry(cell.left(), cell.top(), cell.width() - 1, cell.height() - 1);
}

void TCellGrid::ViewScrolled() { PlaceEditor(); }

void TCellGrid::resizeEvent(QResizeEvent* event) {
  TBaseGrid::resizeEvent(event);
  PlaceEditor();
}

bool TCellGrid::Validate(QString& value) {
  if (value == preEditText_ || !OnCellValidate) return true;
  bool valid = true;
  OnCellValidate(this, editCol_, editRow_, value, valid);
  return valid;
}

void TCellGrid::CloseEditor() { CommitEditor(nullptr); }

void TCellGrid::CommitEditor(const QString* validated) {
  if (!editorOpen_) return;
  const bool dedicated = editorKind_ != edNormal && !InTextEditorGroup(editorKind_);
  QWidget* editor = dedicated ? static_cast<QWidget*>(combo_) : inplaceEdit_;
  QString value = validated ? *validated : dedicated ? combo_->currentText() : inplaceEdit_->text();
  // Cleared first: hiding the editor moves the focus away, and its focus
  // handler must then find nothing left to commit.
  editorOpen_ = false;
  editorKind_ = edNormal;
  if (validated || Validate(value)) SetCellText(editCol_, editRow_, value);
  else SetCellText(editCol_, editRow_, preEditText_);
  if (editor->hasFocus()) setFocus(Qt::OtherFocusReason);
  editor->hide();
  if (dedicated) combo_->setEnabled(false);
  SelectCellPermission();
  if (dedicated && OnEditingDone) OnEditingDone(this);
}

void TCellGrid::EditorEnter() {
  QString value = inplaceEdit_->text();
  if (!Validate(value)) {
    inplaceEdit_->setText(GetCellText(editCol_, editRow_));
    return;
  }
  inplaceEdit_->setText(value);
  CommitEditor(&value);
}

void TCellGrid::EditorEscape() {
  inplaceEdit_->setText(preEditText_);
  SetCellText(editCol_, editRow_, preEditText_);
}

void TCellGrid::EditorLeaveRow(int delta) {
  CloseEditor();
  MoveCurrentCell(Col(), Row() + delta);
}

void TCellGrid::WalkEditor(int direction) {
  if (!Navigation.CursorWalkEditor) return;
  const int firstCol = FixedCols();
  const int lastCol = ColCount() - 1;
  const int firstRow = FixedRows();
  const int lastRow = RowCount() - 1 - FixedFooters();
  if (firstCol > lastCol || firstRow > lastRow) return;
  int col = Col();
  int row = Row();
  // Every normal cell is tried at most once, so a grid where nothing may be
  // edited ends the walk where it began.
  const long long cells = static_cast<long long>(ColCount()) * (lastRow - firstRow + 1);
  for (long long tried = 0; tried < cells; ++tried) {
    if (direction > 0) {
      if (++col > lastCol) {
        col = firstCol;
        if (++row > lastRow) row = firstRow;
      }
    } else {
      if (--col < firstCol) {
        col = lastCol;
        if (--row < firstRow) row = lastRow;
      }
    }
    if (col == Col() && row == Row()) return;
    if (col < FixedCols() || row < FixedRows()) continue;
    if (!AskCanEdit(col, row, true)) continue;
    MoveCurrentCell(col, row);
    if (!IsCheckCell(col, row)) ShowEditor();
    else setFocus(Qt::OtherFocusReason);
    return;
  }
}

void TCellGrid::TextEditorFocusLost() {
  if (!combo_) return;  // the grid is being taken down
  const bool toGrid = QApplication::focusWidget() == this;
  if (editorOpen_ && !toGrid) CloseEditor();
  if (OnEditingDone) OnEditingDone(this);
}

void TCellGrid::ComboEnter() {
  QString value = combo_->currentText();
  if (!Validate(value)) {
    const int own = combo_->findText(GetCellText(editCol_, editRow_), Qt::MatchFixedString);
    if (own >= 0) combo_->setCurrentIndex(own);
    return;
  }
  CommitEditor(&value);
  setFocus(Qt::OtherFocusReason);
}

void TCellGrid::ComboEscape() {
  const QString text = GetCellText(editCol_, editRow_);
  const int own = combo_->findText(text, Qt::MatchFixedString);
  if (own >= 0) {
    combo_->setCurrentIndex(own);
    CloseEditor();
  } else {
    // A cell holding none of the items (an empty one) keeps its text: the
    // item the list opened on was never the cell's, and Escape takes back.
    CommitEditor(&text);
  }
  setFocus(Qt::OtherFocusReason);
}

void TCellGrid::ComboLeave(int direction, bool wrapRows) {
  CloseEditor();
  setFocus(Qt::OtherFocusReason);
  int col = Col() + direction;
  int row = Row();
  if (wrapRows) {
    if (col >= ColCount()) {
      col = FixedCols();
      row = row + 1 < RowCount() ? row + 1 : FixedRows();
    } else if (col < FixedCols()) {
      col = ColCount() - 1;
      row = row - 1 >= FixedRows() ? row - 1 : RowCount() - 1;
    }
  }
  MoveCurrentCell(col, row);
}

void TCellGrid::ComboFocusLost() {
  if (!editorOpen_ || !combo_) return;
  // Focus that moved into the combo's own drop-down is still inside it.
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == combo_ || combo_->isAncestorOf(focus) || focus == combo_->view())) return;
  CloseEditor();
}

}  // namespace qbx
