// The File menu's list commands: Save, Save as XLS, New, Load, and reading a
// list file into the window. The format itself is in ListFile.

#include <QAction>

#include <zlib.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "app/ListJournal.h"
#include "app/Main.h"
#include "model/ListFile.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "platform/FormatSettings.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace qbx {

void TF_Main::WireListCommands() {
  connect(ItemLoad, &QAction::triggered, this, [this] { Guard([this] { Load(); }); });
  connect(ItemSave, &QAction::triggered, this, [this] { Guard([this] { Save(ItemSave); }); });
  connect(ItemExcel, &QAction::triggered, this, [this] { Guard([this] { Save(ItemExcel); }); });
  connect(ItemEbird, &QAction::triggered, this, [this] { Guard([this] { SaveForEbird(); }); });
}

void TF_Main::Save(QObject* Sender) { SaveList(Sender, true); }

void TF_Main::SaveBeforeLeaving() { SaveList(nullptr, false); }

void TF_Main::SaveList(QObject* Sender, bool sortRows) {
  // A value still being typed belongs to the list.
  List->CloseEditor();
  bool ok = false;
  int count = Selected->text().toInt(&ok);
  if (!ok)
    throw EConvertError(
        QCoreApplication::translate("model", "'%1' is not a valid integer value").arg(Selected->text()));
  // A list leaving the window as it was read or last saved is in its file
  // already: writing it again would change nothing but the file's time, and
  // a list read from another program's file would be rewritten for no
  // change of the member's.
  const bool leaving = !sortRows && Sender == nullptr;
  if (leaving && !journal_->Changed() && (sheet_->Own || sheet_->Partial || !sheet_->ReadFrom.isEmpty())) return;
  // Entries typed on a species left unticked would not be in the file.
  if (Sender != ItemExcel && AskAboutUntickedEntries()) count = Selected->text().toInt();
  // Species the catalogue lacks are in the list all the same.
  if (count == 0 && sheet_->Carried.isEmpty()) return;

  List->SortSettings.Direction = sdAscending;
  if (sortRows) {
    sheet_->SortByKey();
    ShowSplitMarks();
  }

  const QString builtName = ListFileName(Sight->date(), Area->currentText());
  if (Sender == ItemExcel) {
    SaveAsWorkbook(builtName);
    return;
  }
  const QString folder = ListsFolder();
  RefuseUnsavableName(builtName, folder);

  // The file's lines go in key order whatever order the rows are in on
  // screen, so that an unchanged list saved again gives the same bytes.
  // A key that the catalogue's changes would read as another species in a
  // list of this date is written as the older key that reads back as it.
  TListFile written = CurrentList(true);
  KeysToWrite(written);
  const QByteArray bytes = EncodeLines(ListFileLines(written));
  QString note;  // why the list is not under the name it had
  CurrentListName = WriteListFile(folder, builtName, bytes, note);
  OwnListFile(CurrentListName, builtName, bytes);
  // The list is safe in its file now.
  journal_->ListSaved();
  RecordsListChanged(folder + u'/' + CurrentListName, true);

  ShowMessage(note.isEmpty() ? tr("List saved as [%1]").arg(CurrentListName)
                             : note + u'\n' + tr("List saved as [%1]").arg(CurrentListName));
  SetTitle(CurrentListName);
}

void TF_Main::SaveAsWorkbook(const QString& builtName) {
  // The workbook's name is the user's to choose in the dialog; only the
  // name proposed there comes from the list, made fit to be a file name.
  // The list takes the name its next save would write: its own file's, or
  // a free one beside another list of the same date and area, never that
  // other list's.
  if (IsValidListFileName(builtName)) CurrentListName = SaveNameFor(builtName);
  ExcelDlg.FileName = ProposedFileName(builtName, QStringLiteral(".xls"));
  const QStringList chosen = Dialogs().RunFileDialog(ExcelDlg);
  if (!chosen.isEmpty() && MayReplace(chosen.front())) List->ExportToWorkbook(chosen.front());
}

void TF_Main::RefuseUnsavableName(const QString& builtName, const QString& folder) {
  // The area name becomes part of a file name: one that could reach outside
  // the Lists folder, or that the club's Windows machines cannot store, is
  // refused as the platform refuses an invalid name, and nothing is written.
  // The message names the character, which may be one the field cannot
  // show (a tab or another control character pasted in).
  if (!IsValidListFileName(builtName)) throw InvalidAreaName(Area->currentText());
  // Nor may it be longer than one folder entry holds (255 bytes here, 255
  // characters there); the platform's "I/O error 206" would not say whose
  // fault it is.
  if (const qsizetype room = 255 - QFile::encodeName(ListFileName(Sight->date(), {})).size();
      QFile::encodeName(builtName).size() > 255 || builtName.size() > 255)
    throw EInOutError(tr("I/O error 206: the area name is too long to be part of the list's file name. "
                         "Shorten it to at most %1 letters (fewer if it has accented letters), then save "
                         "again")
                          .arg(room),
                      206);

  // A file named Lists stands where the folder belongs (start-up could not
  // make the folder); the platform's "Invalid filename" would not say so.
  if (const QFileInfo info(folder); info.isSymLink() && !info.exists())
    throw EInOutError(tr("Cannot save the list: %1 is a link to %2, which does not exist. Make that "
                         "folder, or remove the link so that a folder named Lists can be made in its "
                         "place, then save again.")
                          .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(info.symLinkTarget())),
                      3);
  if (const QFileInfo info(folder); info.exists() && !info.isDir())
    throw EInOutError(tr("Cannot save the list: %1 is a file, and lists are kept in a folder of that "
                         "name. Rename the file and make a folder named Lists in its place, then save "
                         "again.")
                          .arg(QDir::toNativeSeparators(folder)),
                      3);
}

QString TF_Main::WriteListFile(const QString& folder, const QString& builtName, const QByteArray& bytes,
                               QString& note) {
  QString name = SaveNameFor(builtName);
  for (int attempt = 1;; ++attempt) {
    // Names taken one after another faster than they can be tried: some
    // other program is filling the folder, and the member should know.
    if (attempt > 100) throw InOutError(80);
    const QString path = folder + u'/' + name;
    const bool own = sheet_->Own && sheet_->Own->Name == name;
    try {
      // Only the list's own file, as the list left it, is replaced. Any
      // other name is new, and a file that appears under it while this one
      // is written (another copy of the program saving the same date and
      // area) is never written over: the list takes the next free name.
      if (own) WriteFileAtomically(path, bytes);
      else if (!WriteNewFileAtomically(path, bytes)) {
        name = SaveNameFor(builtName, name);
        continue;
      }
    } catch (const EInOutError& e) {
      if (e.ErrorCode != 5) throw;
      constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
      if (own && !(QFile::permissions(path) & kWrite)) {
        // The list's own file cannot be written (made read-only, or
        // locked): the list goes under a free name beside it. It stays the
        // list's own until that save succeeds.
        note = tr("[%1] cannot be written (it is read-only), so the list was saved under a new name beside "
                  "it.")
                   .arg(name);
        name = SaveNameFor(builtName, name);
        continue;
      }
      throw EInOutError(tr("File access denied: the list cannot be saved in %1, because that folder cannot be "
                           "written (it is read-only, or belongs to another user). Make the folder writable, "
                           "then save again; until then the list stays in the window and in its safety copy.")
                            .arg(QDir::toNativeSeparators(folder)),
                        5);
    }
    return name;
  }
}

EInOutError TF_Main::InvalidAreaName(const QString& area) {
  QString bad;
  for (const QChar c : area) {
    if (IsValidListFileName(QString(c))) continue;
    bad = c.unicode() < 32 ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                           : QStringLiteral("\"%1\"").arg(c);
    break;
  }
  return EInOutError(
      tr("I/O error 123: the area name \"%1\" holds the character %2, which a file name cannot "
         "hold (nor any of \\ / : * ? \" < > | or a control character). Change the area "
         "name, then save again.")
          .arg(QString(area).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")), QStringLiteral("\u2423")),
               bad),
      123);
}

bool TF_Main::AskAboutUntickedEntries() {
  std::vector<int> rows;
  QStringList names;
  // Row 0 holds the captions even when a catalogue without species left it
  // unfixed.
  for (int r = std::max(1, List->FixedRows()); r < List->RowCount(); ++r) {
    const auto typed = [&](int col) {
      const QString text = List->GetCellText(col, r);
      return !text.isEmpty() && !text.trimmed().isEmpty();
    };
    if (!typed(TListSheet::colNo) && !typed(TListSheet::colCount) && !typed(TListSheet::colNotes) &&
        !typed(TListSheet::colBreeding))
      continue;
    if (sheet_->Sighting(r) == siNone) {
      rows.push_back(r);
      if (names.size() < 10) names << sheet_->Name(r);
    }
  }
  if (rows.empty()) return false;
  QString species = names.join(QStringLiteral(", "));
  if (qsizetype(rows.size()) > names.size()) species += tr(" and %n more", nullptr, int(rows.size()) - names.size());
  const TMsgButton answer = Dialogs().ShowMessage(
      {TMsgKind::mkConfirmation, ApplicationTitle(),
       tr("Entries were typed for %n species with no tick: %1. A list keeps only ticked species.\n\n"
          "Yes: tick them as seen and keep their entries.\nNo: leave their entries out of the list.\n"
          "Cancel: go back to the list.",
          nullptr, int(rows.size()))
           .arg(species),
       mbYes | mbNo | mbCancel, mbCancel});
  if (answer == mbCancel) throw EAbort();
  if (answer != mbYes) return false;
  for (const int r : rows) {
    List->SetCheckState(TListSheet::colSeen, r, true);
    journal_->RowChanged(r);
  }
  CountSights();
  return true;
}

TListFile TF_Main::CurrentList(bool inKeyOrder) const {
  TListFile list;
  list.Observer = Observer->text();
  list.Area = Area->currentText();
  list.Date = ListDateText(Sight->date(), FormatSettings().DateSeparator);
  list.Start = StartH->text() + u':' + StartM->text();
  list.Stop = StopH->text() + u':' + StopM->text();
  // The species the file holds, those the catalogue lacks included.
  bool counted = false;
  const int ticked = Selected->text().toInt(&counted);
  const QStringList& carried = sheet_->Carried;
  list.Count = counted && !carried.isEmpty() ? QString::number(ticked + carried.size()) : Selected->text();
  sheet_->FillEntries(list, inKeyOrder);
  return list;
}

namespace {

quint32 Crc(const QByteArray& bytes) {
  return quint32(
      crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), std::size_t(bytes.size())));
}

// A name is taken by anything standing there, a link to nowhere included.
bool Taken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// Whether the file is as the list left it, or gone (then writing it again
// loses nothing either). Read only when its size still fits.
bool StillAsLeft(const QString& path, qint64 size, quint32 crc) {
  const QFileInfo info(path);
  if (!Taken(path)) return true;
  if (!info.isFile() || info.isSymLink() || info.size() != size) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return Crc(file.readAll()) == crc;
}

}  // namespace

QString TF_Main::SaveNameFor(const QString& builtName, const QString& after) {
  const QString folder = ListsFolder() + u'/';
  const std::optional<TListSheet::TOwnFile>& own = sheet_->Own;
  if (after.isEmpty() && own && own->BuiltName == builtName && StillAsLeft(folder + own->Name, own->Size, own->Crc))
    return own->Name;
  // Another list has this date and area, or this list's file was changed by
  // someone else: this list gets a name of its own beside it.
  const QString stem = builtName.chopped(4);  // without ".lst"
  for (int n = 1;; ++n) {
    QString name;
    if (sheet_->Partial)
      name = n == 1 ? stem + QStringLiteral(" (incomplete).lst") : stem + QStringLiteral(" (incomplete %1).lst").arg(n);
    else name = n == 1 ? builtName : stem + QStringLiteral(" (%1).lst").arg(n);
    if (name != after && !Taken(folder + name)) return name;
  }
}

void TF_Main::OwnListFile(const QString& name, const QString& builtName, const QByteArray& bytes) {
  sheet_->Own = TListSheet::TOwnFile{name, builtName, bytes.size(), Crc(bytes)};
}

QString TF_Main::ProposedFileName(const QString& builtName, const QString& extension) {
  QString base = builtName.chopped(4);
  for (QChar& c : base)
    if (!IsValidListFileName(QString(c))) c = u'_';
  return base + extension;
}

bool TF_Main::MayReplace(const QString& path) {
  if (!Taken(path)) return true;
  const QString name = QFileInfo(path).fileName();
  const QString question = path.endsWith(QStringLiteral(".lst"), Qt::CaseInsensitive)
                               ? tr("%1 is a bird list. Replace it, and lose the list it holds?").arg(name)
                               : tr("%1 already exists. Do you want to replace it?").arg(name);
  return Dialogs().ShowMessage({TMsgKind::mkConfirmation, ApplicationTitle(), question, mbYes | mbNo}) == mbYes;
}

void TF_Main::New() {
  SaveBeforeLeaving();
  NewList();
  sheet_->Forget();
  // A start-up that found no catalogue could not offer a list left by a
  // crash; the first list with species can.
  journal_->Start();
}

void TF_Main::Load() {
  SaveBeforeLeaving();
  // One existing file; a Send of several files may have left other options.
  LoadDlg.Save = false;
  LoadDlg.MultiSelect = false;
  LoadDlg.FileName.clear();
  const QStringList chosen = Dialogs().RunFileDialog(LoadDlg);
  if (!chosen.isEmpty()) LoadFile(chosen.front());
}

void TF_Main::LoadFile(const QString& path) {
  // Reading is no change of the user's: a journal starts with the first one.
  const TListJournal::TPause quiet(*journal_);
  // A file that cannot be read, or is not a list, changes nothing. One far
  // larger than any list is refused before it is read whole.
  const QByteArray bytes = ReadRegularFile(path, kMaxListFileBytes + 1);
  if (bytes.size() > kMaxListFileBytes) {
    ShowMessage(tr("[%1] is not opened: it is larger than %2 MB, far larger than any bird list, so it is "
                   "not a list this program wrote. Choose the list file itself.")
                    .arg(QDir::toNativeSeparators(path), QString::number(kMaxListFileBytes >> 20)));
    return;
  }
  QStringList lines = SplitLines(DecodeText(bytes));
  // A NUL ends the text. The line it cuts is not whole, and is not read.
  const qsizetype nul = bytes.indexOf('\0');
  if (nul > 0 && bytes[nul - 1] != '\n' && bytes[nul - 1] != '\r' && lines.size() > kListHeaderLines)
    lines.removeLast();
  const TListFile header = ReadListHeader(lines);
  if (header.Type != kListType) {
    ShowMessage(tr("The list is not of Type \"QBX1\""));
    return;
  }

  NewList();
  sheet_->Forget();
  // Keys the file holds on more than one line with different entries: the
  // window can show only one row of each.
  QStringList clashes;
  int line = 0;  // the line being read, for the message if reading stops
  try {
    ShowListHeader(header, lines, line);
    ReadThroughChanges();
    clashes = sheet_->ReadDetails(lines, line);
    // A NUL ends the text, and what follows it cannot be read; a Count
    // above the detail lines read says that lines are missing. Either way
    // the window does not hold the whole list, and saving it over its file
    // would shorten the file.
    line = int(lines.size()) + 1;
    bool counted = false;
    const int count = header.Count.trimmed().toInt(&counted);
    if (nul >= 0)
      throw EListError(tr("The file holds a NUL character after line %1, and the text after it cannot be "
                          "read")
                           .arg(lines.size()));
    if (counted && count > lines.size() - kListHeaderLines)
      throw EListError(tr("Count=%1, but the file holds only %2 species lines")
                           .arg(count)
                           .arg(std::max<qsizetype>(0, lines.size() - kListHeaderLines)));
  } catch (...) {
    // The lines read so far stay in the window for the user to see, but the
    // complete file must outlive this part of it.
    sheet_->Partial = TListSheet::TPartialList{QFileInfo(path).fileName()};
    HandleException(std::current_exception());
    ShowMessage(tr("Reading stopped at line %1 of [%2]; the window holds the lines before it. "
                   "The file is left as it is: this incomplete list will be saved under a name "
                   "of its own, never over a list file.")
                    .arg(QString::number(line), sheet_->Partial->Source));
    // The species count shows the ticks that stay.
    CountSights();
    ShowSplitMarks();
    RecordsListChanged(path);
    return;
  }
  ListFileRead(path, clashes);
}

void TF_Main::ShowListHeader(const TListFile& header, const QStringList& lines, int& line) {
  Area->setEditText(header.Area);
  Observer->setText(header.Observer);

  // Lists are dated day first; the program shows dates that way from the
  // first list it reads.
  const QChar sep = FormatSettings().DateSeparator;
  FormatSettings().ShortDateFormat = QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy");
  Sight->setDisplayFormat(FormatSettings().ShortDateFormat);
  line = LineOfKey(lines, u"Date");
  const std::optional<QDate> date = ReadListDate(header.Date, sep);
  if (!date || *date < Sight->minimumDate()) throw EConvertError(InvalidDateMessage(header.Date));
  if (*date > Sight->maximumDate())
    throw EConvertError(
        tr("Date exceeds maximum of %1").arg(Sight->maximumDate().toString(FormatSettings().ShortDateFormat)));
  Sight->setDate(*date);

  // Hours and minutes on either side of the ":" the program writes
  // between them: a time edit may hold three digits, and "850:00" read by
  // position came back as "85" and ":0". A value without a ":" is read by
  // position, the third character skipped whatever it is. The time edits
  // pad what is short.
  const auto setTime = [](QLineEdit* hours, QLineEdit* minutes, const QString& value) {
    const qsizetype colon = value.lastIndexOf(u':');
    hours->setText(colon >= 0 ? value.left(colon) : value.mid(0, 2));
    minutes->setText(colon >= 0 ? value.mid(colon + 1) : value.mid(3, 2));
  };
  setTime(StartH, StartM, header.Start);
  setTime(StopH, StopM, header.Stop);
}

void TF_Main::ListFileRead(const QString& path, const QStringList& clashes) {
  CurrentListName = QFileInfo(path).fileName();
  SetTitle(CurrentListName);
  sheet_->ReadFrom = QFileInfo(path).absoluteFilePath();
  if (!clashes.isEmpty()) {
    ShowMessage(tr("[%1] holds more than one line with different entries for the species %2; the "
                   "window shows them together. The file is left as it is: this list will be saved "
                   "under a name of its own, never over it.")
                    .arg(CurrentListName, clashes.join(QStringLiteral(", "))));
  } else if (QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() ==
             QFileInfo(ListsFolder()).canonicalFilePath()) {
    // The file read is this list's own, and saving it unchanged replaces it.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
      OwnListFile(CurrentListName, ListFileName(Sight->date(), Area->currentText()), file.readAll());
  }
  // Back to the top of the list.
  sheet_->BackToTop();
  CountSights();
  ShowSplitMarks();
  RecordsListChanged(path);
  ReportMappedKeys();
}

bool TF_Main::CloseWithoutSaving() {
  // No is the default: Return, pressed once for the error and once more by
  // habit, must not close the window on a list that is not in its file.
  const QString text = journal_->Keeping()
                           ? tr("The list has not been saved. Close the window anyway? The unsaved list is kept, "
                                "and the program offers it again the next time it starts.")
                           : tr("The list has not been saved. Close the window and lose it?");
  return Dialogs().ShowMessage({TMsgKind::mkConfirmation, ApplicationTitle(), text, mbYes | mbNo, mbNo}) == mbYes;
}

}  // namespace qbx
