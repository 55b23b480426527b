// A fresh Bird list from the species catalogue.

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "app/Main.h"

namespace qbx {

void TF_Main::SetSightDate(const QDate& date) {
  // The picker's latest date is the day of start-up. A program left running
  // past midnight must still be able to start a list dated today, so the
  // limit moves forward rather than refusing the date.
  if (Sight->maximumDate() < date) Sight->setMaximumDate(date);
  Sight->setDate(date);
}

void TF_Main::NewList() {
  List->ClearAllCells();
  List->LoadDelimitedFile(ProgramFolder + QStringLiteral("devurezi.txt"));

  // Widths of the ten catalogue columns, set before a name column goes so
  // that they move with their columns.
  const int widths[] = {180, 180, 40, 40, 40, 40, 40, 70, 70, 250};
  for (int c = 0; c < 10; ++c) List->SetRealColumnWidth(c, widths[c]);
  List->RemoveColumns(NameLanguage == QStringLiteral("Afrikaans") ? 1 : 0, 1);

  for (int r = 1; r < List->RowCount(); ++r) {
    List->AddCheckCell(3, r, false, false);
    List->AddCheckCell(4, r, false, false);
  }

  Selected->setText(QStringLiteral("0"));
  Area->setEditText(QStringLiteral("New list"));
  SetSightDate(Today());
  for (QLineEdit* edit : {StartH, StartM, StopH, StopM}) edit->setText(QStringLiteral("00"));
  CurrentListName = QStringLiteral("New list");
  SetTitle(CurrentListName);
}

}  // namespace qbx
