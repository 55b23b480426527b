// What a screen reader is told of the window: a name and a description for
// every control, the labels tied to their fields, and the species grid's
// cells worded as a member reads the list ("Hadeda Ibis, seen, ticked").
// The grid itself makes the table (grid/GridAccessible.h); only the window
// knows what its columns mean.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

#include "app/Main.h"
#include "app/Memo.h"
#include "app/UpDown.h"

namespace qbx {

namespace {

void Describe(QWidget* widget, const QString& name, const QString& description) {
  widget->setAccessibleName(name);
  widget->setAccessibleDescription(description);
}

}  // namespace

void TF_Main::TieLabels() {
  labels_.Observer->setBuddy(Observer);
  labels_.Area->setBuddy(Area);
  labels_.Sight->setBuddy(Sight);
  labels_.From->setBuddy(StartH);
  labels_.To->setBuddy(StopH);
  labels_.Count->setBuddy(Selected);
  labels_.Find->setBuddy(FindEdit);
}

void TF_Main::NameControls() {
  Describe(Observer, tr("Observer name"), tr("The name of the observer who kept this list"));
  Describe(Area, tr("Area name"), tr("Select from the list or enter the name of the area"));
  Describe(Sight, tr("Recorded on"), tr("The day of the outing"));
  Describe(StartH, tr("Start hour"), tr("The hour the outing started, 00 to 23; Up and Down step it"));
  Describe(StartM, tr("Start minutes"), tr("The minutes of the start, 00 to 59; Up and Down step them"));
  Describe(StopH, tr("Stop hour"), tr("The hour the outing ended, 00 to 23; Up and Down step it"));
  Describe(StopM, tr("Stop minutes"), tr("The minutes of the end, 00 to 59; Up and Down step them"));
  // The spinner and its two arrows, named after the field they step.
  const auto DescribeSpinner = [](TUpDown* updown, const QString& field) {
    Describe(updown, field, tr("The arrows that step %1").arg(field));
    for (QToolButton* arrow : updown->findChildren<QToolButton*>()) {
      if (arrow->arrowType() == Qt::UpArrow)
        Describe(arrow, tr("%1 up").arg(field), tr("Adds one; after the highest comes the lowest"));
      else Describe(arrow, tr("%1 down").arg(field), tr("Takes one off; before the lowest comes the highest"));
    }
  };
  DescribeSpinner(UD1, tr("Start hour"));
  DescribeSpinner(UD2, tr("Start minutes"));
  DescribeSpinner(UD3, tr("Stop hour"));
  DescribeSpinner(UD4, tr("Stop minutes"));
  Describe(Selected, tr("Species count"), tr("The number of species ticked in this list"));
  Describe(FindEdit, tr("Find"), tr("Type part of a species name or a species key; Enter or F3 finds the next"));
  for (QToolButton* clear : FindEdit->findChildren<QToolButton*>())
    Describe(clear, tr("Clear"), tr("Empties the find box"));
  Describe(List, tr("Species list"),
           tr("One species a row: Space ticks seen or heard; Enter or typing edits an entry; Ctrl+F finds a species"));
  Describe(menuBar(), tr("Menu"), tr("F10 opens the menu"));
  Describe(Panel1, tr("List header"), tr("Who, where and when"));
}

void TF_Main::ListGetAccessibleText(TCellGrid*, int ACol, int ARow, QString& Name, QString& Description) {
  const bool seen = ACol == TListSheet::colSeen;
  const bool heard = ACol == TListSheet::colHeard;
  if (ARow < List->FixedRows()) {
    // The header's "s" and "h" say little read aloud.
    if (seen) Name = tr("seen");
    if (heard) Name = tr("heard");
    return;
  }
  if (!sheet_->IsSpeciesRow(ARow)) return;
  const QString species = sheet_->Name(ARow);
  if (ACol == TListSheet::colName || seen || heard) DescribeFirstRecords(ARow, Description);
  if (ACol <= TListSheet::colHeard && sheet_->Unconfirmed(ARow))
    Description = Description.isEmpty() ? UnconfirmedSplitText() : UnconfirmedSplitText() + u'\n' + Description;
  if (seen || heard) {
    bool ticked = false;
    List->GetCheckState(ACol, ARow, ticked);
    if (seen) Name = ticked ? tr("%1, seen, ticked").arg(species) : tr("%1, seen, not ticked").arg(species);
    else Name = ticked ? tr("%1, heard, ticked").arg(species) : tr("%1, heard, not ticked").arg(species);
    return;
  }
  if (ACol < TListSheet::kFixedCols) return;
  const QString caption = List->GetCellText(ACol, 0);
  Description = QStringLiteral("%1, %2").arg(species, caption);
  // An empty entry has no text to read; a screen reader would say nothing
  // at all as the member moves onto it. The reader names the column as the
  // member moves into it, and the row's species with the row.
  if (List->GetCellText(ACol, ARow).trimmed().isEmpty()) Name = tr("empty");
}

void TF_Main::NameMemo(bool help) {
  // The window's caption stays "."; a reader hears what it holds.
  TF_Memo* memo = F_Memo();
  if (help) {
    Describe(memo, tr("Help"), tr("How to keep and send a bird list"));
    Describe(memo->Pad, tr("Help text"), tr("Read-only; Escape closes the window"));
  } else {
    Describe(memo, tr("Startup settings"), tr("The settings read at the next start, one Key=value a line"));
    Describe(memo->Pad, tr("Startup settings"), tr("Close the window to keep the changes"));
  }
}

}  // namespace qbx
