/*
 * Reads, sets and toggles check-box cells, creates them, and supplies the texts that stand for
 * checked and unchecked. A box is held either as compact bits in the cell store or as a graphic
 * record, and each reader and writer tries the compact form first, falling back to the record. A
 * data check box keeps its state as its cell text, compared with the checked text, which the
 * OnGetCheckTrue and OnGetCheckFalse handlers may change per cell. Each change repaints the cell
 * and announces its new state.
 */
#include "grid/CellGrid.h"

#include "grid/GridAccessible.h"

#include <algorithm>
#include <optional>

namespace qbx {

void TCellGrid::SetCheckedText(const QString& text) {
  checkedText_ = text;
  viewport()->update();
}

void TCellGrid::SetUncheckedText(const QString& text) {
  uncheckedText_ = text;
  viewport()->update();
}

QString TCellGrid::CheckTrueText(int col, int row) const {
  QString value = checkedText_;
  // The handler may replace the grid-wide text for this one cell; the const_cast is there because
  // the handler takes a non-const grid.
  if (OnGetCheckTrue) OnGetCheckTrue(const_cast<TCellGrid*>(this), col, row, value);
  return value;
}

QString TCellGrid::CheckFalseText(int col, int row) const {
  QString value = uncheckedText_;
  if (OnGetCheckFalse) OnGetCheckFalse(const_cast<TCellGrid*>(this), col, row, value);
  return value;
}

bool TCellGrid::IsCheckCell(int col, int row) const {
  const TCellType type = GetCellType(col, row);
  return type == ctCheckBox || type == ctDataCheckBox;
}

namespace {

// A switch rather than a cast, because the enum numbers differ: vtaCenter is 1, but 1 in
// TCellVAlign is vaBottom.
TCellVAlign BoxAlignment(TVAlignment align) {
  switch (align) {
    case vtaTop: return vaTop;
    case vtaCenter: return vaCenter;
    case vtaBottom: return vaBottom;
  }
  return vaTop;
}

}  // namespace

TCellGraphic* TCellGrid::AddCheckCell(int col, int row, bool state, bool data) {
  TCellGraphic* graphic = AttachCellGraphic(col, row);
  *graphic = PlainCheckBox(state, BoxAlignment(VAlignment));
  if (data) graphic->CellType = ctDataCheckBox;
  RepaintCell(col, row);
  return graphic;
}

void TCellGrid::AddCheckCells(int col, int firstRow, int lastRow, bool state) {
  const TCellVAlign align = BoxAlignment(VAlignment);
  // PutCompactBox refuses a cell that already has a record, or one in column kCompactBoxCols (16)
  // or beyond; such a cell gets a full record instead. A negative firstRow starts at row 0.
  for (int r = std::max(firstRow, 0); r <= lastRow; ++r)
    if (!Store().PutCompactBox(col, r, state, align)) AddCheckCell(col, r, state, false);
  viewport()->update();
}

bool TCellGrid::GetCheckState(int col, int row, bool& state) const {
  // The list's own boxes, read for every row at every tick: no record.
  if (const std::optional<TCellStore::TCompactBox> box = Store().CompactBox(col, row)) {
    state = box->Checked;
    return true;
  }
  const TCellGraphic* graphic = RecordGraphic(col, row);
  if (!graphic) return false;
  if (graphic->CellType == ctCheckBox) {
    state = graphic->CellBoolean;
    return true;
  }
  if (graphic->CellType == ctDataCheckBox) {
    // Checked only when the text equals the checked text exactly; empty or any other text counts
    // as unchecked.
    state = GetCellText(col, row) == CheckTrueText(col, row);
    return true;
  }
  return false;
}

bool TCellGrid::SetCheckState(int col, int row, bool state) {
  if (Store().SetCompactBoxChecked(col, row, state)) {
    RepaintCell(col, row);
    AnnounceCellState(*this, col, row);
    return true;
  }
  TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic) return false;
  if (graphic->CellType == ctCheckBox) {
    graphic->CellBoolean = state;
    RepaintCell(col, row);
    AnnounceCellState(*this, col, row);
    return true;
  }
  if (graphic->CellType == ctDataCheckBox) {
    SetCellText(col, row, state ? CheckTrueText(col, row) : CheckFalseText(col, row));
    AnnounceCellState(*this, col, row);
    return true;
  }
  return false;
}

bool TCellGrid::ToggleCheckCell(int col, int row, bool ask) {
  if (!IsCheckCell(col, row)) return false;
  if (ask && !AskCanEdit(col, row, true)) return false;
  // The handler may have changed the cell; look again.
  if (const std::optional<TCellStore::TCompactBox> box = Store().CompactBox(col, row)) {
    Store().SetCompactBoxChecked(col, row, !box->Checked);
    RepaintCell(col, row);
    AnnounceCellState(*this, col, row);
    return true;
  }
  TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic) return false;
  if (graphic->CellType == ctCheckBox) {
    graphic->CellBoolean = !graphic->CellBoolean;
  } else if (graphic->CellType == ctDataCheckBox) {
    const QString checked = CheckTrueText(col, row);
    // Any text other than the exact checked text, empty included, becomes the checked text.
    Store().SetText(col, row, GetCellText(col, row) != checked ? checked : CheckFalseText(col, row));
  } else {
    return false;
  }
  RepaintCell(col, row);
  AnnounceCellState(*this, col, row);
  return true;
}

QString TCellGrid::CellOutputText(int col, int row) const {
  const QString text = GetCellText(col, row);
  // Only a ctCheckBox with empty text gets a substitute. If GetCheckState finds no box, checked
  // stays false, so the unchecked text is returned.
  if (!text.isEmpty() || GetCellType(col, row) != ctCheckBox) return text;
  bool checked = false;
  GetCheckState(col, row, checked);
  return checked ? CheckTrueText(col, row) : CheckFalseText(col, row);
}

}  // namespace qbx
