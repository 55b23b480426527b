// A fresh Bird list from the species catalogue.

#include <QByteArrayView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "app/ListJournal.h"
#include "app/Main.h"
#include "model/SpeciesNames.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"

namespace qbx {
namespace {

// A catalogue far beyond a real one (a wrong file put in its place) would
// take the program long and much of the memory to show, so it is refused
// before the list in the window goes. The limits (kMaxCatalogueBytes with
// them) leave room for catalogues a hundred times a real one: a million
// species open in about a second.
constexpr qsizetype kMaxCatalogueSpecies = 1'000'000;
// One line that long is no catalogue; shown, it would be laid out whole in
// a header cell at every paint.
constexpr qint64 kMaxCatalogueLine = 64 * 1024;

QString Megabytes(qint64 bytes) {
  return QCoreApplication::translate("qbx::TF_Main", "%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString SpeciesCount(qsizetype species) {
  const int count = species > INT_MAX ? INT_MAX : int(species);
  return QCoreApplication::translate("qbx::TF_Main", "%n species", nullptr, count);
}

struct TCatalogueFile {
  std::optional<std::size_t> Fingerprint;  // of its bytes; none when unread
  qsizetype Species = 0;                   // lines after the captions
};

// Refuses a catalogue too large to be one. What it learns on the way comes
// back: a fingerprint of the bytes and the number of species lines (the
// reader reports a file that cannot be read).
TCatalogueFile CheckCatalogueSize(const QString& path) {
  QFile file;
  try {
    // A pipe or a device in its place is refused here, before the list in
    // the window goes.
    OpenRegularFile(file, path);
  } catch (const ENotRegularFile&) {
    throw;
  } catch (const EFOpenError&) {
    return {};
  }
  const qint64 size = file.size();
  // A catalogue line ends at CR; the first line holds the captions. Read in
  // pieces: one buffer grown to the whole file would be thrown away at once.
  qsizetype species = -1;
  qint64 longest = 0;
  std::size_t fingerprint = std::size_t(size);
  bool whole = false;
  qint64 read = 0;
  if (size <= kMaxCatalogueBytes) {
    std::vector<char> piece(1 << 16);
    qint64 line = 0;
    qint64 n = 0;
    for (; (n = file.read(piece.data(), qint64(piece.size()))) > 0;) {
      // A file whose size says nothing (a device, a pipe) is read only as
      // far as a catalogue may go.
      read += n;
      if (read > kMaxCatalogueBytes) break;
      fingerprint = qHash(QByteArrayView(piece.data(), n), fingerprint);
      for (const char* at = piece.data(); at < piece.data() + n;) {
        const char* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(piece.data() + n - at)));
        if (!cr) {
          line += piece.data() + n - at;
          break;
        }
        line += cr - at;
        longest = std::max(longest, line);
        line = 0;
        ++species;
        at = cr + 1;
      }
    }
    longest = std::max(longest, line);
    whole = n == 0;
  }
  QString what;
  if (std::max(size, read) > kMaxCatalogueBytes) what = Megabytes(std::max(size, read));
  else if (species > kMaxCatalogueSpecies) what = SpeciesCount(species);
  else if (longest > kMaxCatalogueLine)
    what = QCoreApplication::translate("qbx::TF_Main", "a line of %1").arg(Megabytes(longest));
  else return {whole ? std::optional(fingerprint) : std::nullopt, species};
  throw EQbxError(QCoreApplication::translate("qbx::TF_Main",
                                              "The species catalogue %1 is too large to be one (%2): a catalogue "
                                              "holds at most %3 species in %4 MB, in lines of at most %5 KB. Put the "
                                              "club's catalogue in its place, then choose File > New")
                      .arg(QDir::toNativeSeparators(path), what, QString::number(kMaxCatalogueSpecies),
                           QString::number(kMaxCatalogueBytes / (1024 * 1024)),
                           QString::number(kMaxCatalogueLine / 1024)));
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
  QByteArray bytes;
  try {
    bytes = ReadRegularFile(path, kMaxCatalogueBytes);
  } catch (const EQbxError&) {
    // Gone or replaced since it was read: the message below still holds.
  }
  QString text;
  if (bytes.contains('\n') && !bytes.contains('\r')) {
    text =
        tr("The species catalogue %1 has no species: its lines end in LF only, and a catalogue line ends only at "
           "CR (or CR LF), so the whole file was read as one caption line. Save the file with Windows line ends "
           "(CR LF), then choose File > New.");
  } else if (bytes.trimmed().isEmpty()) {
    text =
        tr("The species catalogue %1 is empty, so the list has no species. Put the column captions on the first "
           "line and one species a line after it, then choose File > New.");
  } else {
    text =
        tr("The species catalogue %1 has only its caption line and no species. Add one species a line after it, "
           "then choose File > New.");
  }
  ShowMessage(text.arg(QDir::toNativeSeparators(path)));
}

void TF_Main::NewList() {
  // The list before leaves the window: saved already, or dropped on purpose.
  journal_->ListLeft();
  const TListJournal::TPause quiet(*journal_);
  const QString catalogue = SideFile(u"devurezi.txt");
  const TCatalogueFile file = CheckCatalogueSize(catalogue);
  List->ClearAllCells();
  // The ticks are gone with the cells. Should the catalogue fail to load,
  // the count must not outlive them: a save on close would otherwise write
  // an empty list over the one just saved.
  Selected->setText(QStringLiteral("0"));
  // One name column stays out of the grid; the finder learns both names
  // from the file once the list is shown. It knows names and keys, not
  // rows, so the same bytes read again (a New or Load on the same
  // catalogue) need no new index.
  const int nameLeftOut =
      NameLanguage == QStringLiteral("Afrikaans") ? TListSheet::catEnglish : TListSheet::catAfrikaans;
  // Bytes the finder is learning already go on being learnt where it is.
  const bool beingLearnt = namesToLearn_ && file.Fingerprint && namesToLearn_->Fingerprint == file.Fingerprint;
  const bool learn = !beingLearnt && (!file.Fingerprint || file.Fingerprint != indexedCatalogue_);
  const int firstRow = List->FixedCellsInFiles ? 0 : List->FixedRows();
  if (learn) {
    indexedCatalogue_.reset();
    namesToLearn_.reset();
    Finder.Clear();
  }
  // The names are learnt on a thread of their own while the grid reads
  // the same file here: on a large catalogue the first search then finds
  // them learnt, or nearly.
  if (learn) StartLearningNames(catalogue, file.Fingerprint, file.Species, firstRow);
  List->LoadDelimitedFile(catalogue, nameLeftOut, {});
  // A catalogue of one line or none takes the header row's fixedness with
  // it; the next one that has species gets it back.
  if (List->FixedRows() < 1) List->SetFixedRows(1);

  TranslateCaptions();
  sheet_->LayOutColumns(nameLeftOut);
  FitBreedingColumn();

  Selected->setText(QStringLiteral("0"));
  Area->setEditText(tr("New list"));
  SetSightDate(Today());
  for (QLineEdit* edit : {StartH, StartM, StopH, StopM}) edit->setText(QStringLiteral("00"));
  CurrentListName = tr("New list");
  SetTitle(CurrentListName);
  // A search typed for the list before means nothing for this one.
  FindEdit->clear();
  if (List->RowCount() <= 1) ReportCatalogueWithoutSpecies(catalogue);
  else hasSpecies_ = true;
  RecordsListChanged({});
}

}  // namespace qbx
