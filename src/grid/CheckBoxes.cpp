#include "grid/CellGrid.h"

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

TCellGraphic* TCellGrid::AddCheckCell(int col, int row, bool state, bool data) {
  TCellGraphic* graphic = AttachCellGraphic(col, row);
  graphic->CellType = data ? ctDataCheckBox : ctCheckBox;
  graphic->CellBoolean = state;
  graphic->CellHAlign = haBeforeText;
  switch (VAlignment) {
    case vtaTop: graphic->CellVAlign = vaTop; break;
    case vtaCenter: graphic->CellVAlign = vaCenter; break;
    case vtaBottom: graphic->CellVAlign = vaBottom; break;
  }
  graphic->CellTransparent = true;
  RepaintCell(col, row);
  return graphic;
}

bool TCellGrid::GetCheckState(int col, int row, bool& state) const {
  const TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic) return false;
  if (graphic->CellType == ctCheckBox) {
    state = graphic->CellBoolean;
    return true;
  }
  if (graphic->CellType == ctDataCheckBox) {
    state = GetCellText(col, row) == CheckTrueText(col, row);
    return true;
  }
  return false;
}

bool TCellGrid::SetCheckState(int col, int row, bool state) {
  TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic) return false;
  if (graphic->CellType == ctCheckBox) {
    graphic->CellBoolean = state;
    RepaintCell(col, row);
    return true;
  }
  if (graphic->CellType == ctDataCheckBox) {
    SetCellText(col, row, state ? CheckTrueText(col, row) : CheckFalseText(col, row));
    return true;
  }
  return false;
}

bool TCellGrid::ToggleCheckCell(int col, int row, bool ask) {
  TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic || (graphic->CellType != ctCheckBox && graphic->CellType != ctDataCheckBox)) return false;
  if (ask && !AskCanEdit(col, row, true)) return false;
  // The handler may have changed the cell; look the record up again.
  graphic = GetCellGraphic(col, row);
  if (!graphic) return false;
  if (graphic->CellType == ctCheckBox) {
    graphic->CellBoolean = !graphic->CellBoolean;
  } else {
    const QString checked = CheckTrueText(col, row);
    Store().SetText(col, row, GetCellText(col, row) != checked ? checked : CheckFalseText(col, row));
  }
  RepaintCell(col, row);
  return true;
}

QString TCellGrid::CellOutputText(int col, int row) const {
  const QString text = GetCellText(col, row);
  if (!text.isEmpty() || GetCellType(col, row) != ctCheckBox) return text;
  return GetCellGraphic(col, row)->CellBoolean ? CheckTrueText(col, row) : CheckFalseText(col, row);
}

}  // namespace qbx
