// File > Print field card and File > Print list: what the window shows, put
// into the printed forms of Printing.h.

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "app/Main.h"
#include "app/Printing.h"
#include "model/ListFile.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"

namespace qbx {

void TF_Main::ItemPrintCardClick() {
  List->CloseEditor();
  // The species rows as the window shows them: in the list's language and
  // in the order the grid has them in.
  std::vector<TCardSpecies> species;
  for (int r = List->FixedRows(); r < List->RowCount(); ++r)
    species.push_back({sheet_->Name(r), sheet_->Code(r), sheet_->Key(r)});
  if (species.empty()) {
    ShowMessage(
        tr("The species catalogue has no species, so there is no field card to print. Put the club's "
           "catalogue in place, then choose File > New"));
    return;
  }
  PrintThroughDialog(tr("Print field card"), tr("Field card"),
                     [&](const TPrintTarget& printer) { PrintFieldCard(printer, species); });
}

void TF_Main::ItemPrintListClick() {
  List->CloseEditor();
  const std::vector<int> rows = sheet_->TickedRows();
  if (rows.empty() && sheet_->Carried.isEmpty()) {
    ShowMessage(tr("No records in active file"));
    return;
  }
  TPrintedList list;
  list.Title = tr("Bird list");
  list.Observer = Observer->text();
  list.Area = Area->currentText();
  list.Date = ListDateText(Sight->date(), FormatSettings().DateSeparator);
  list.Start = StartH->text() + u':' + StartM->text();
  list.Stop = StopH->text() + u':' + StopM->text();
  for (const int r : rows) {
    TPrintedEntry e;
    e.Name = sheet_->Name(r);
    e.Code = sheet_->Code(r);
    e.Key = sheet_->Key(r);
    const TSighting sighting = sheet_->Sighting(r);
    e.Seen = sighting == siSeen;
    e.Heard = sighting == siHeard;
    e.No = List->GetCellText(TListSheet::colNo, r);
    e.Count = List->GetCellText(TListSheet::colCount, r);
    e.Breeding = List->GetCellText(TListSheet::colBreeding, r);
    e.Notes = List->GetCellText(TListSheet::colNotes, r);
    list.Entries.push_back(std::move(e));
  }
  // Lines about species this catalogue lacks belong to the list as well;
  // they are printed with what the file says of them.
  for (const QString& line : sheet_->Carried) {
    TPrintedEntry e;
    e.Name = tr("(not in the species catalogue)");
    const TListEntry read = ReadDetailLeniently(SplitListFields(line), 0);
    e.Key = read.Key;
    e.Seen = read.Sighting == siSeen;
    e.Heard = read.Sighting == siHeard;
    e.No = read.No;
    e.Count = read.Count;
    e.Breeding = read.Breeding.isEmpty() ? QString() : List->ComboItems().value(read.BreedingIndex);
    e.Notes = read.Notes.value_or(QString());
    list.Entries.push_back(std::move(e));
  }
  PrintThroughDialog(tr("Print list"), CurrentListName, [&](const TPrintTarget& printer) { PrintList(printer, list); });
}

}  // namespace qbx
