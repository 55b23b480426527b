#include "grid/Editing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <limits>

#include "grid/CellGrid.h"
#include "grid/GridPaint.h"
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
    case edUpperCase: return true;
    default: return false;
  }
}

void Deliver(QWidget* target, const QKeyEvent* key) {
  if (!key) return;
  QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
  QCoreApplication::sendEvent(target, &copy);
}

}  // namespace

TGridEditing::TGridEditing(TCellGrid& grid) : grid_(grid) {
  // The list editor lives as long as the grid, hidden and disabled until a
  // cell opens it; the text editor is made on first use.
  combo_ = new TGridCombo(grid.viewport(), this);
}

TGridEditing::~TGridEditing() { Release(); }

void TGridEditing::Release() {
  open_ = false;
  TGridCombo* combo = combo_;
  combo_ = nullptr;  // tells the editors' focus handlers that the grid is going
  delete inplaceEdit_;
  inplaceEdit_ = nullptr;
  delete combo;
}

int TGridEditing::MaxEditLength() const { return grid_.MaxEditLength; }

bool TGridEditing::IsEditorlessCell(int col, int row) const {
  const TCellType type = grid_.GetCellType(col, row);
  return type == ctCheckBox || type == ctDataCheckBox || type == ctRadio;
}

void TGridEditing::SelectCellPermission() {
  bool canEdit = (grid_.Options & goEditing) != 0 || reenableEditing_;
  if (grid_.OnCanEditCell) grid_.OnCanEditCell(&grid_, grid_.Row(), grid_.Col(), canEdit);
  if (canEdit) {
    reenableEditing_ = false;
    grid_.Options |= goEditing;
  } else if (grid_.Options & goEditing) {
    grid_.Options &= ~goEditing;
    reenableEditing_ = true;
  }
}

void TGridEditing::ShowEditor(const QKeyEvent* startKey) {
  if (open_) return;
  const int col = grid_.Col();
  const int row = grid_.Row();
  if (col < grid_.FixedCols() || row < grid_.FixedRows() || col >= grid_.ColCount() || row >= grid_.RowCount()) return;
  if (!(grid_.Options & goEditing) || IsEditorlessCell(col, row)) return;

  preEditText_ = grid_.GetCellText(col, row);
  editCol_ = col;
  editRow_ = row;
  TEditorType kind = edNormal;
  if (grid_.OnGetEditorType) grid_.OnGetEditorType(&grid_, col, row, kind);
  kind_ = kind;
  if (InTextEditorGroup(kind)) {
    OpenTextEditor(startKey);
  } else if (kind == edComboList) {
    OpenComboEditor(startKey);
  } else {
    // Other dedicated editors are not part of this program: the cell simply
    // does not open the text editor.
    kind_ = edNormal;
  }
}

// A screen reader names the editor after its column and describes it as
// the cell is described, else by the row's first cell.
void TGridEditing::NameForReader(QWidget* editor) const {
  QString name;
  QString description;
  if (grid_.FixedRows() > 0) grid_.GetAccessibleText(editCol_, 0, name, description);
  QString cellName;
  grid_.GetAccessibleText(editCol_, editRow_, cellName, description);
  if (description.isEmpty() && grid_.FixedCols() > 0) description = grid_.GetCellText(0, editRow_);
  editor->setAccessibleName(name);
  editor->setAccessibleDescription(description);
}

void TGridEditing::OpenTextEditor(const QKeyEvent* startKey) {
  if (!inplaceEdit_) inplaceEdit_ = new TCellInplaceEdit(grid_.viewport(), this);
  open_ = true;
  QPalette pal = inplaceEdit_->palette();
  pal.setColor(QPalette::Base, grid_.CellBackgroundColor(editCol_, editRow_));
  inplaceEdit_->setPalette(pal);
  // No limit must mean none: the line edit's own default would cut a longer
  // cell text as it opens, and the commit would lose the rest.
  inplaceEdit_->setMaxLength(grid_.MaxEditLength > 0 ? grid_.MaxEditLength : std::numeric_limits<int>::max());
  inplaceEdit_->setText(preEditText_);
  inplaceEdit_->selectAll();
  PlaceEditor();
  NameForReader(inplaceEdit_);
  inplaceEdit_->show();
  inplaceEdit_->setFocus(Qt::OtherFocusReason);
  Deliver(inplaceEdit_, startKey);
}

void TGridEditing::PlaceCaret(const QPoint& pos) {
  if (!open_ || !inplaceEdit_ || !InTextEditorGroup(kind_)) return;
  inplaceEdit_->deselect();
  inplaceEdit_->setCursorPosition(inplaceEdit_->cursorPositionAt(pos - inplaceEdit_->pos()));
}

void TGridEditing::AdvanceAfterEnter() {
  const TNavigation& nav = grid_.Navigation;
  if (!nav.AdvanceOnEnter || open_) return;
  const TAdvanceStep step = AdvanceStep(grid_.Col(), grid_.Row(), grid_.ColAxis(), grid_.RowAxis(),
                                        nav.AdvanceDirection == adTopBottom, nav.AdvanceInsert);
  if (step.NewRow) grid_.SetRowCount(grid_.RowCount() + 1);
  grid_.MoveCurrentCell(step.Col, step.Row);
}

void TGridEditing::OpenComboEditor(const QKeyEvent* startKey) {
  open_ = true;
  combo_->setEnabled(true);
  combo_->setMaxVisibleItems(8);
  const int match = combo_->findText(preEditText_, Qt::MatchFixedString);
  combo_->setCurrentIndex(match >= 0 ? match : (combo_->count() > 0 ? 0 : -1));
  QPalette pal = combo_->palette();
  pal.setColor(QPalette::Base, grid_.CellBackgroundColor(editCol_, editRow_));
  pal.setColor(QPalette::Button, grid_.CellBackgroundColor(editCol_, editRow_));
  combo_->setPalette(pal);
  PlaceEditor();

  if (grid_.Navigation.AutoComboDropSize) {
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

  NameForReader(combo_);
  combo_->show();
  combo_->setFocus(Qt::OtherFocusReason);
  if (grid_.MouseActions.DirectComboDrop) combo_->showPopup();
  Deliver(combo_, startKey);
}

void TGridEditing::PlaceEditor() {
  if (!open_) return;
  const QRect cell = grid_.CellRect(editCol_, editRow_);
  QWidget* editor = kind_ == edComboList ? static_cast<QWidget*>(combo_) : inplaceEdit_;
  if (!editor) return;
  if (cell.isEmpty()) {
    // Scrolled out of view: the editor waits off-screen until the cell is back.
    editor->move(-10000, -10000);
    return;
  }
  // The editor writes in the font its cell is drawn in, which the zoom
  // changes while it is open too.
  const QFont font = CellFont(grid_, editCol_, editRow_);
  if (editor->font() != font) editor->setFont(font);
  // One pixel narrower and lower than the cell, so the grid lines show; the
  // list editor too, although its style would rather be taller.
  editor->setGeometry(cell.left(), cell.top(), cell.width() - 1, cell.height() - 1);
}

bool TGridEditing::Validate(QString& value) {
  if (value == preEditText_ || !grid_.OnCellValidate) return true;
  bool valid = true;
  grid_.OnCellValidate(&grid_, editCol_, editRow_, value, valid);
  return valid;
}

void TGridEditing::CommitEditor(const QString* validated) {
  if (!open_) return;
  const bool dedicated = kind_ != edNormal && !InTextEditorGroup(kind_);
  QWidget* editor = dedicated ? static_cast<QWidget*>(combo_) : inplaceEdit_;
  QString value = validated ? *validated : dedicated ? combo_->currentText() : inplaceEdit_->text();
  // Cleared first: hiding the editor moves the focus away, and its focus
  // handler must then find nothing left to commit.
  open_ = false;
  kind_ = edNormal;
  if (validated || Validate(value)) grid_.SetCellText(editCol_, editRow_, value);
  else grid_.SetCellText(editCol_, editRow_, preEditText_);
  if (editor->hasFocus()) grid_.setFocus(Qt::OtherFocusReason);
  editor->hide();
  if (dedicated) combo_->setEnabled(false);
  SelectCellPermission();
  if (dedicated && grid_.OnEditingDone) grid_.OnEditingDone(&grid_);
}

void TGridEditing::EditorEnter() {
  QString value = inplaceEdit_->text();
  if (!Validate(value)) {
    inplaceEdit_->setText(grid_.GetCellText(editCol_, editRow_));
    return;
  }
  inplaceEdit_->setText(value);
  CommitEditor(&value);
  AdvanceAfterEnter();
}

void TGridEditing::EditorEscape() {
  inplaceEdit_->setText(preEditText_);
  grid_.SetCellText(editCol_, editRow_, preEditText_);
}

void TGridEditing::EditorLeaveRow(int delta) {
  CloseEditor();
  grid_.MoveCurrentCell(grid_.Col(), grid_.Row() + delta);
}

void TGridEditing::WalkEditor(int direction) {
  if (!grid_.Navigation.CursorWalkEditor) return;
  const int firstCol = grid_.FixedCols();
  const int lastCol = grid_.ColCount() - 1;
  const int firstRow = grid_.FixedRows();
  const int lastRow = grid_.RowCount() - 1 - grid_.FixedFooters();
  if (firstCol > lastCol || firstRow > lastRow) return;
  int col = grid_.Col();
  int row = grid_.Row();
  // Every normal cell is tried at most once, so a grid where nothing may be
  // edited ends the walk where it began.
  const long long cells = static_cast<long long>(grid_.ColCount()) * (lastRow - firstRow + 1);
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
    if (col == grid_.Col() && row == grid_.Row()) return;
    if (col < grid_.FixedCols() || row < grid_.FixedRows()) continue;
    if (!grid_.AskCanEdit(col, row, true)) continue;
    grid_.MoveCurrentCell(col, row);
    if (!grid_.IsCheckCell(col, row)) ShowEditor(nullptr);
    else grid_.setFocus(Qt::OtherFocusReason);
    return;
  }
}

void TGridEditing::TextEditorFocusLost() {
  if (!combo_) return;  // the grid is being taken down
  const bool toGrid = QApplication::focusWidget() == &grid_;
  if (open_ && !toGrid) CloseEditor();
  if (grid_.OnEditingDone) grid_.OnEditingDone(&grid_);
}

void TGridEditing::ComboEnter() {
  QString value = combo_->currentText();
  if (!Validate(value)) {
    const int own = combo_->findText(grid_.GetCellText(editCol_, editRow_), Qt::MatchFixedString);
    if (own >= 0) combo_->setCurrentIndex(own);
    return;
  }
  CommitEditor(&value);
  grid_.setFocus(Qt::OtherFocusReason);
  AdvanceAfterEnter();
}

void TGridEditing::ComboEscape() {
  const QString text = grid_.GetCellText(editCol_, editRow_);
  const int own = combo_->findText(text, Qt::MatchFixedString);
  if (own >= 0) {
    combo_->setCurrentIndex(own);
    CloseEditor();
  } else {
    // A cell holding none of the items (an empty one) keeps its text: the
    // item the list opened on was never the cell's, and Escape takes back.
    CommitEditor(&text);
  }
  grid_.setFocus(Qt::OtherFocusReason);
}

void TGridEditing::ComboLeave(int direction, bool wrapRows) {
  CloseEditor();
  grid_.setFocus(Qt::OtherFocusReason);
  int col = grid_.Col() + direction;
  int row = grid_.Row();
  if (wrapRows) {
    if (col >= grid_.ColCount()) {
      col = grid_.FixedCols();
      row = row + 1 < grid_.RowCount() ? row + 1 : grid_.FixedRows();
    } else if (col < grid_.FixedCols()) {
      col = grid_.ColCount() - 1;
      row = row - 1 >= grid_.FixedRows() ? row - 1 : grid_.RowCount() - 1;
    }
  }
  grid_.MoveCurrentCell(col, row);
}

void TGridEditing::ComboFocusLost() {
  if (!open_ || !combo_) return;
  // Focus that moved into the combo's own drop-down is still inside it.
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == combo_ || combo_->isAncestorOf(focus) || focus == combo_->view())) return;
  CloseEditor();
}

}  // namespace qbx
