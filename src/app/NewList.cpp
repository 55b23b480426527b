// A fresh Bird list from the species catalogue.

#include <QComboBox>
#include <algorithm>
#include <vector>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "app/ListJournal.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace qbx {
namespace {

// The world has some 11,000 bird species. A catalogue far beyond that (a
// wrong file put in its place) would take the program minutes and most of
// the memory to show, so it is refused before the list in the window goes.
constexpr qint64 kMaxCatalogueBytes = 8 * 1024 * 1024;
constexpr qsizetype kMaxCatalogueSpecies = 100'000;

void CheckCatalogueSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;  // the reader reports it
  const qint64 size = file.size();
  // A catalogue line ends at CR; the first line holds the captions. Read in
  // pieces: one buffer grown to the whole file would be thrown away at once.
  qsizetype species = -1;
  if (size <= kMaxCatalogueBytes) {
    std::vector<char> piece(1 << 16);
    for (qint64 n; (n = file.read(piece.data(), qint64(piece.size()))) > 0;)
      species += std::count(piece.begin(), piece.begin() + n, '\r');
  }
  if (size <= kMaxCatalogueBytes && species <= kMaxCatalogueSpecies) return;
  throw EQbxError(QStringLiteral("The species catalogue %1 is too large to be one (%2): a catalogue holds at most "
                                 "%3 species in %4 MB. Put the club's catalogue in its place, then choose File > "
                                 "New")
                      .arg(QDir::toNativeSeparators(path),
                           size > kMaxCatalogueBytes ? QStringLiteral("%1 MB").arg(double(size) / (1024 * 1024), 0, 'f', 1)
                                                     : QStringLiteral("%1 species").arg(species))
                      .arg(kMaxCatalogueSpecies)
                      .arg(kMaxCatalogueBytes / (1024 * 1024)));
}

}  // namespace

void TF_Main::SetSightDate(const QDate& date) {
  // The picker's latest date is the day of start-up. A program left running
  // past midnight must still be able to start a list dated today, so the
  // limit moves forward rather than refusing the date.
  if (Sight->maximumDate() < date) Sight->setMaximumDate(date);
  Sight->setDate(date);
}

void TF_Main::ReportCatalogueWithoutSpecies(const QString& path) {
  QFile file(path);
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  QString text;
  if (bytes.contains('\n') && !bytes.contains('\r')) {
    text = QStringLiteral(
        "The species catalogue %1 has no species: its lines end in LF only, and a catalogue line ends only at "
        "CR (or CR LF), so the whole file was read as one caption line. Save the file with Windows line ends "
        "(CR LF), then choose File > New.");
  } else if (bytes.trimmed().isEmpty()) {
    text = QStringLiteral(
        "The species catalogue %1 is empty, so the list has no species. Put the column captions on the first "
        "line and one species a line after it, then choose File > New.");
  } else {
    text = QStringLiteral(
        "The species catalogue %1 has only its caption line and no species. Add one species a line after it, "
        "then choose File > New.");
  }
  ShowMessage(text.arg(QDir::toNativeSeparators(path)));
}

void TF_Main::NewList() {
  // The list before leaves the window: saved already, or dropped on purpose.
  journal_->ListLeft();
  const TListJournal::TPause quiet(*journal_);
  const QString catalogue = ProgramFolder + QStringLiteral("devurezi.txt");
  CheckCatalogueSize(catalogue);
  List->ClearAllCells();
  // The ticks are gone with the cells. Should the catalogue fail to load,
  // the count must not outlive them: a save on close would otherwise write
  // an empty list over the one just saved.
  Selected->setText(QStringLiteral("0"));
  List->LoadDelimitedFile(catalogue);
  // A catalogue of one line or none takes the header row's fixedness with
  // it; the next one that has species gets it back.
  if (List->FixedRows() < 1) List->SetFixedRows(1);

  // Widths of the ten catalogue columns, set before a name column goes so
  // that they move with their columns.
  const int widths[] = {180, 180, 40, 40, 40, 40, 40, 70, 70, 250};
  for (int c = 0; c < 10; ++c) List->SetRealColumnWidth(c, widths[c]);
  // Both names are in the grid only until one column goes.
  Finder.IndexCatalogue(*List, 3);
  List->RemoveColumns(NameLanguage == QStringLiteral("Afrikaans") ? 1 : 0, 1);

  List->AddCheckCells(3, 1, List->RowCount() - 1, false);
  List->AddCheckCells(4, 1, List->RowCount() - 1, false);

  Selected->setText(QStringLiteral("0"));
  Area->setEditText(QStringLiteral("New list"));
  SetSightDate(Today());
  for (QLineEdit* edit : {StartH, StartM, StopH, StopM}) edit->setText(QStringLiteral("00"));
  CurrentListName = QStringLiteral("New list");
  SetTitle(CurrentListName);
  if (List->RowCount() <= 1) ReportCatalogueWithoutSpecies(catalogue);
}

}  // namespace qbx
