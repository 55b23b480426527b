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

// The columns' facts are the list sheet's; these answer the grid with them.

void TF_Main::ListCanEditCell(TCellGrid*, int, int ACol, bool& CanEdit) {
  // Name, code and key come from the catalogue; the boxes and entries
  // after them are the observer's.
  CanEdit = TListSheet::MayEdit(ACol);
}

void TF_Main::ListGetAlignment(TCellGrid*, int ARow, int ACol, TAlignment& HAlign, TVAlignment&) {
  TListSheet::Align(ARow, ACol, HAlign);
}

void TF_Main::ListGetEditorType(TCellGrid*, int ACol, int, TEditorType& AEditor) {
  // The breeding code is picked from the fixed items, never typed.
  if (TListSheet::IsBreeding(ACol)) AEditor = edComboList;
}

void TF_Main::ListCheckBoxClick(TCellGrid*, int ACol, int ARow, bool State) {
  sheet_->KeepOneSighting(ACol, ARow, State);
  CountSights();
  // Kept before the warning below, which waits for the user.
  journal_->RowChanged(ARow);
  ConfirmSplit(ARow);
  // Codes are compared as texts, so "30" and "A" sort above "3" and warn,
  // while "10" and an empty code do not. Only a sighting records the
  // species; another yes/no column of the row does not.
  const QString code = sheet_->Code(ARow);
  if (State && TListSheet::IsSighting(ACol) && code > QStringLiteral("3"))
    ShowMessage(tr("The species you recorded is a code %1 species. Please confirm your selection").arg(code));
}

void TF_Main::ListClickSort(TCellGrid*, int ACol) {
  // The sort mark follows the column the user sorted by.
  List->SortSettings.Column = ACol;
}

void TF_Main::CountSights() { Selected->setText(QString::number(sheet_->CountTicked())); }

QString TF_Main::GetValue(int ACol, int ARow) const { return sheet_->Value(ACol, ARow); }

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
