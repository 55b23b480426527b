#pragma once
// Editing cells in place, behind TCellGrid: when an editor may open, which
// one, and what a commit, an escape or a walk to the next cell does. It
// owns the two editors and answers their keys and focus changes; it works
// the grid through the grid's public operations and events only.

#include <QPoint>
#include <QString>

#include "grid/CellTypes.h"
#include "grid/InplaceEdit.h"

class QKeyEvent;

namespace qbx {

class TCellGrid;

class TGridEditing final : public TInplaceEditorHost {
 public:
  explicit TGridEditing(TCellGrid& grid);
  ~TGridEditing();
  TGridEditing(const TGridEditing&) = delete;
  TGridEditing& operator=(const TGridEditing&) = delete;

  // Takes the editors down while the grid is still whole: deleting a
  // focused editor reports a focus change back, which must find nothing
  // left to commit.
  void Release();

  TCellInplaceEdit* InplaceEditor() const { return inplaceEdit_; }
  TGridCombo* ComboEditor() const { return combo_; }
  bool Open() const { return open_; }
  TEditorType Kind() const { return kind_; }
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }

  void ShowEditor(const QKeyEvent* startKey);
  // Puts the open text editor's caret where a press at pos (viewport
  // coordinates) fell, instead of selecting the whole text.
  void PlaceCaret(const QPoint& pos);
  // After Enter has committed an edit: moves to the next cell when the
  // grid's navigation asks for it (AdvanceOnEnter, AdvanceInsert).
  void AdvanceAfterEnter();
  void CloseEditor() { CommitEditor(nullptr); }
  // Keeps an open editor over its cell after the cell moved on screen.
  void PlaceEditor();
  // Asked whenever a cell becomes current: switches editing off for a cell
  // the application refuses, and back on for one it allows.
  void SelectCellPermission();
  // Cells whose value is changed by a click or the space key, not typed.
  bool IsEditorlessCell(int col, int row) const;

  // The editors' reports.
  int MaxEditLength() const override;
  void EditorEnter() override;
  void EditorEscape() override;
  void EditorLeaveRow(int delta) override;
  void WalkEditor(int direction) override;
  void TextEditorFocusLost() override;
  void ComboEnter() override;
  void ComboEscape() override;
  void ComboLeave(int direction, bool wrapRows) override;
  void ComboFocusLost() override;

 private:
  void OpenTextEditor(const QKeyEvent* startKey);
  void NameForReader(QWidget* editor) const;
  void OpenComboEditor(const QKeyEvent* startKey);
  // Offers a value that differs from the pre-edit text to OnCellValidate.
  bool Validate(QString& value);
  // CloseEditor's work. A value that Enter has already validated is written
  // as it stands, so one commit asks OnCellValidate once.
  void CommitEditor(const QString* validated);

  TCellGrid& grid_;
  TCellInplaceEdit* inplaceEdit_ = nullptr;  // made on first use
  TGridCombo* combo_ = nullptr;
  bool open_ = false;
  TEditorType kind_ = edNormal;
  QString preEditText_;
  int editCol_ = -1;
  int editRow_ = -1;
  bool reenableEditing_ = false;
};

}  // namespace qbx
