// The rules that make the species grid a Bird list: what may be edited, how
// the columns are aligned, seen and heard excluding each other, the species
// count, the warning for species of a higher code, and the two-digit time
// fields.

#include <QLineEdit>
#include <algorithm>

#include "app/ListJournal.h"
#include "app/Main.h"
#include "platform/Dialogs.h"

namespace qbx {

void TF_Main::ListCanEditCell(TCellGrid*, int, int ACol, bool& CanEdit) {
  // Name, code and key come from the catalogue; the boxes and entries
  // after them are the observer's.
  CanEdit = ACol > 2;
}

void TF_Main::ListGetAlignment(TCellGrid*, int ARow, int ACol, TAlignment& HAlign, TVAlignment&) {
  if (ARow == 0) HAlign = taLeftJustify;
  else if (ACol == 0) HAlign = taRightJustify;
  else if (ACol >= 1 && ACol <= 5) HAlign = taCenter;
  else if (ACol >= 6 && ACol <= 8) HAlign = taLeftJustify;
}

void TF_Main::ListGetEditorType(TCellGrid*, int ACol, int, TEditorType& AEditor) {
  // The breeding code is picked from the fixed items, never typed.
  if (ACol == 7) AEditor = edComboList;
}

void TF_Main::ListCheckBoxClick(TCellGrid*, int ACol, int ARow, bool State) {
  // A species is seen or heard, not both. SetCheckState raises no event, so
  // the other box changes quietly.
  if (State && (ACol == 3 || ACol == 4)) {
    const int other = ACol == 3 ? 4 : 3;
    bool otherTicked = false;
    if (List->GetCheckState(other, ARow, otherTicked) && otherTicked) List->SetCheckState(other, ARow, false);
  }
  // Both boxes of the row are redrawn; the clicked one stays current.
  List->SelectCellRange(3, 4, ARow, ARow);
  List->SelectCellRange(ACol, ACol, ARow, ARow);
  CountSights();
  // Kept before the warning below, which waits for the user.
  journal_->RowChanged(ARow);
  // Codes are compared as texts, so "30" and "A" sort above "3" and warn,
  // while "10" and an empty code do not.
  const QString code = List->GetCellText(1, ARow);
  if (State && code > QStringLiteral("3"))
    ShowMessage(QStringLiteral("The species you recorded is a code ") + code +
                QStringLiteral(" species. Please confirm your selection"));
}

void TF_Main::ListClickSort(TCellGrid*, int ACol) {
  // The sort mark follows the column the user sorted by.
  List->SortSettings.Column = ACol;
}

void TF_Main::CountSights() {
  int n = 0;
  for (int r = 1; r < List->RowCount(); ++r) {
    bool seen = false;
    bool heard = false;
    List->GetCheckState(3, r, seen);
    List->GetCheckState(4, r, heard);
    if (seen || heard) ++n;
  }
  Selected->setText(QString::number(n));
}

QString TF_Main::GetValue(int ACol, int ARow) const {
  // A list file separates its fields with commas, so none may stay in a
  // value; line breaks and blanks at either end would break its lines.
  QString t = List->GetCellText(ACol, ARow);
  t.replace(u',', u'+');
  qsizetype first = 0;
  qsizetype last = t.size();
  while (first < last && t[first].unicode() <= 32) ++first;
  while (last > first && t[last - 1].unicode() <= 32) --last;
  return t.mid(first, last - first);
}

// Every change of a time edit, the user's and the program's: a text shorter
// than two characters gets a "0" in front. Setting the text raises the change
// again, so an empty edit ends up as "00". Longer texts are left alone.
void TF_Main::TimeEditChange(QLineEdit* edit) {
  if (edit->text().size() < 2) edit->setText(QStringLiteral("0") + edit->text());
}

void TF_Main::StartHChange() { TimeEditChange(StartH); }
void TF_Main::StartMChange() { TimeEditChange(StartM); }
void TF_Main::StopHChange() { TimeEditChange(StopH); }
void TF_Main::StopMChange() { TimeEditChange(StopM); }

// The user's typing only. A zero in front is there to fill the field: once
// the user types past two characters it gives way, so clearing the edit and
// typing "1" then "2" gives "12" rather than "012". Nothing else is dropped,
// and two characters always remain: typing "123" keeps "123".
void TF_Main::TimeEditTyped(QLineEdit* edit) {
  const QString t = edit->text();
  qsizetype drop = 0;
  while (t.size() - drop > 2 && t[drop] == u'0') ++drop;
  if (drop == 0) return;
  const int cursor = edit->cursorPosition();
  edit->setText(t.mid(drop));
  edit->setCursorPosition(std::max(0, cursor - static_cast<int>(drop)));
}

}  // namespace qbx
