#include "app/ListJournal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

#include "app/KeyIndex.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

namespace qbx {
namespace {

constexpr int kSeenCol = 3;
constexpr int kHeardCol = 4;

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

struct TLeftover {
  std::unique_ptr<TJournalFile> File;
  TJournalState State;
  qint64 Size = 0;  // of the file
  qint64 Read = 0;  // of it that was read
  // Records after the last whole one could not be read. Bytes without a
  // line end at the very end of the file are a write cut short by the crash,
  // which is no damage; anything else after the last whole record is.
  bool Damaged() const { return State.WholeBytes < Size && !(State.TornTail && Read == Size); }
};

}  // namespace

TListJournal::TListJournal(TF_Main& window) : w_(window) {}

TListJournal::~TListJournal() = default;

// --- Recording ---

void TListJournal::Start() {
  if (armed_) return;
  OfferLeftovers();
  armed_ = true;

  connect(w_.Observer, &QLineEdit::textChanged, this, [this] { HeaderChanged(QStringLiteral("Observer")); });
  connect(w_.Area, &QComboBox::editTextChanged, this, [this] { HeaderChanged(QStringLiteral("Area")); });
  connect(w_.Sight, &QDateEdit::dateChanged, this, [this] { HeaderChanged(QStringLiteral("Date")); });
  connect(w_.StartH, &QLineEdit::textChanged, this, [this] { HeaderChanged(QStringLiteral("StartH")); });
  connect(w_.StartM, &QLineEdit::textChanged, this, [this] { HeaderChanged(QStringLiteral("StartM")); });
  connect(w_.StopH, &QLineEdit::textChanged, this, [this] { HeaderChanged(QStringLiteral("StopH")); });
  connect(w_.StopM, &QLineEdit::textChanged, this, [this] { HeaderChanged(QStringLiteral("StopM")); });
  // The grid raises this for every value an editor writes that differs from
  // what the cell held, just before writing it; the window sets no other
  // handler, so the value given is the value written.
  w_.List->OnCellValidate = [this](TCellGrid*, int col, int row, QString& value, bool&) {
    CellCommitted(col, row, value);
  };
}

QString TListJournal::HeaderValue(const QString& field) const {
  if (field == u"Observer") return w_.Observer->text();
  if (field == u"Area") return w_.Area->currentText();
  if (field == u"Date") return w_.Sight->date().toString(Qt::ISODate);
  if (field == u"StartH") return w_.StartH->text();
  if (field == u"StartM") return w_.StartM->text();
  if (field == u"StopH") return w_.StopH->text();
  if (field == u"StopM") return w_.StopM->text();
  return {};
}

TJournalRow TListJournal::RowState(int row) const {
  TJournalRow state;
  state.Key = w_.List->GetCellText(2, row);
  bool seen = false;
  bool heard = false;
  w_.List->GetCheckState(kSeenCol, row, seen);
  w_.List->GetCheckState(kHeardCol, row, heard);
  state.Sighting = heard ? siHeard : seen ? siSeen : siNone;
  state.Col5 = w_.List->GetCellText(5, row);
  state.Col6 = w_.List->GetCellText(6, row);
  state.Col7 = w_.List->GetCellText(7, row);
  state.Col8 = w_.List->GetCellText(8, row);
  return state;
}

QByteArray TListJournal::Snapshot(qint64 now) const {
  QByteArray bytes = JournalBegin(now) + JournalName(now, w_.CurrentListName);
  if (w_.partial_) bytes += JournalPartialRecord(now, {w_.partial_->Source, {}, {}});
  if (w_.own_) bytes += JournalOwnFileRecord(now, {w_.own_->Name, w_.own_->BuiltName, w_.own_->Size, w_.own_->Crc});
  for (const QString& line : w_.carried_) bytes += JournalCarriedRecord(now, line);
  for (const QString& field : kJournalHeaderFields) bytes += JournalHeader(now, field, HeaderValue(field));
  for (int r = w_.List->FixedRows(); r < w_.List->RowCount(); ++r) {
    const TJournalRow row = RowState(r);
    if (!row.Empty()) bytes += JournalRowRecord(now, row);
  }
  return bytes;
}

void TListJournal::Record(const QByteArray& record) {
  try {
    if (!file_) {
      // The snapshot already holds the change that started the journal.
      file_ = TJournalFile::Create(w_.ListsFolder(), Snapshot(Now()));
      for (const QString& field : kJournalHeaderFields) header_.insert(field, HeaderValue(field));
      return;
    }
    file_->Append(record);
  } catch (const EQbxError& e) {
    // The list itself is fine; only its safety copy is not. Saying so on
    // every tick would make the program unusable, so once is enough.
    failed_ = true;
    ShowMessage(QStringLiteral("Changes to this list can no longer be kept safe against a crash (%1). "
                               "Save the list to keep them.")
                    .arg(e.Message()));
  }
}

void TListJournal::HeaderChanged(const QString& field) {
  if (!Recording()) return;
  const QString value = HeaderValue(field);
  if (file_ && header_.value(field) == value) return;
  Record(JournalHeader(Now(), field, value));
  header_.insert(field, value);
}

void TListJournal::RowChanged(int row) {
  if (!Recording() || row < w_.List->FixedRows() || row >= w_.List->RowCount()) return;
  Record(JournalRowRecord(Now(), RowState(row)));
}

void TListJournal::CellCommitted(int col, int row, const QString& value) {
  if (!Recording() || row < w_.List->FixedRows() || row >= w_.List->RowCount() || col < 5 || col > 8) return;
  TJournalRow state = RowState(row);
  QString* cells[] = {&state.Col5, &state.Col6, &state.Col7, &state.Col8};
  *cells[col - 5] = value;
  if (!file_) {
    // The snapshot is taken before the grid holds the value.
    Record({});
    if (!file_) return;
  }
  Record(JournalRowRecord(Now(), state));
}

void TListJournal::Drop() {
  failed_ = false;
  header_.clear();
  if (file_) file_->Remove();
  file_.reset();
}

// --- Start-up ---

void TListJournal::OfferLeftovers() {
  std::vector<TLeftover> leftovers;
  for (const QString& path : JournalFilesIn(w_.ListsFolder())) {
    // One that another program holds is that program's open list.
    std::unique_ptr<TJournalFile> file = TJournalFile::Claim(path);
    if (!file) continue;
    TLeftover left{std::move(file), {}, 0, 0};
    left.Size = left.File->Size();
    QByteArray bytes;
    try {
      bytes = left.File->Read(kMaxJournalBytes);
    } catch (const EQbxError&) {
      // A file that cannot be read is one nothing can be restored from.
    }
    left.Read = bytes.size();
    left.State = ReadJournal(bytes);
    leftovers.push_back(std::move(left));
  }
  std::stable_sort(leftovers.begin(), leftovers.end(), [](const TLeftover& a, const TLeftover& b) {
    return a.State.LastChange > b.State.LastChange;
  });

  bool restored = false;
  for (TLeftover& left : leftovers) {
    Guard([&] {
      if (left.Size == 0) {
        // Created and never written: there is nothing in it to keep.
        left.File->Remove();
        return;
      }
      if (!left.State.Begun) {
        // Nothing in it can be read back, but it may still be worth a look,
        // and the user should know that a list was lost and where it went.
        const QString kept = left.File->SetAside(QFileInfo(left.File->Path()).lastModified());
        ShowMessage(QStringLiteral("An unsaved list was found, but it could not be read: the file that kept it is "
                                   "damaged, so nothing of it is in the window. The file was put aside as %1.")
                        .arg(QDir::toNativeSeparators(kept)));
        return;
      }
      // Once one is restored the window is taken; the others wait for the
      // next start.
      if (restored) return;
      const TMsgButton answer = Dialogs().ShowMessage(
          {TMsgKind::mkConfirmation, ApplicationTitle(), Question(left.State, left.Damaged()), mbYes | mbNo});
      if (answer != mbYes) {
        left.File->SetAside(left.State.LastChange);
        return;
      }
      Restore(left.State);
      restored = true;
      // The restored list is unsaved, so it gets a journal of its own at
      // once; only then does the old one go. Records that could not be read
      // (damage before the end, not a write cut short) stay on the disk.
      Record({});
      if (!file_) return;
      if (left.Damaged()) left.File->SetAside(left.State.LastChange);
      else left.File->Remove();
    });
  }
}

namespace {
QStringList KeysOf(const TJournalState& state) {
  QStringList keys;
  keys.reserve(qsizetype(state.Rows.size()));
  for (const TJournalRow& row : state.Rows) keys << row.Key;
  return keys;
}
}  // namespace

namespace {
// A cell's text as a list file stores it, as the window's save cleans it.
QString Cleaned(QString t) {
  t.replace(u',', u'+');
  while (!t.isEmpty() && t.front().unicode() <= 32) t.remove(0, 1);
  while (!t.isEmpty() && t.back().unicode() <= 32) t.chop(1);
  return t;
}

// A journal row as the detail line a list file would hold for it.
TListEntry CarriedEntry(const TJournalRow& row) {
  TListEntry e;
  e.Key = row.Key;
  e.Sighting = row.Sighting;
  e.Col5 = row.Col5;
  e.Col6 = Cleaned(row.Col6);
  e.Breeding = BreedingCodeOf(row.Col7);
  e.Col8 = Cleaned(row.Col8);
  return e;
}
}  // namespace

int TListJournal::RestorableTicks(const TJournalState& state) const {
  const TKeyIndex keys(*w_.List, KeysOf(state));
  int n = 0;
  for (const TJournalRow& row : state.Rows)
    if (row.Sighting != siNone && keys.RowOf(row.Key) >= w_.List->FixedRows()) ++n;
  return n;
}

QString TListJournal::Question(const TJournalState& state, bool damaged) const {
  const QDateTime when = state.LastChange.toLocalTime();
  const int restorable = RestorableTicks(state);
  QString text = QStringLiteral("Restore the unsaved list from %1 %2 (%3 species)?")
                     .arg(when.date().toString(FormatSettings().ShortDateFormat),
                          when.time().toString(QStringLiteral("hh:mm")))
                     .arg(restorable);
  // The count is what the window will hold; when the journal held more, or
  // held more than could be read, the user is told why before choosing.
  const int ticked = state.Ticked();
  if (const int missing = ticked - restorable; missing > 0)
    text += QStringLiteral("\n\n%1 species %2 ticked in the unsaved list; %3 of them %4 not in this catalogue: "
                           "the list keeps them in its file, but the window cannot show them.")
                .arg(ticked)
                .arg(ticked == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                .arg(missing)
                .arg(missing == 1 ? QStringLiteral("is") : QStringLiteral("are"));
  if (damaged)
    text += QStringLiteral("\n\nThe file that kept the list is damaged after the change made at %1, so any later "
                           "changes cannot be restored. The file will be kept as %2.")
                .arg(when.time().toString(QStringLiteral("hh:mm:ss")),
                     QDir::toNativeSeparators(SetAsideName(w_.ListsFolder(), state.LastChange)));
  return text;
}

void TListJournal::Restore(const TJournalState& state) {
  const TPause quiet(*this);
  w_.NewList();

  const auto header = [&](const char* field) -> std::optional<QString> {
    const auto it = state.Header.constFind(QString::fromLatin1(field));
    return it == state.Header.cend() ? std::nullopt : std::optional<QString>(*it);
  };
  if (const auto v = header("Observer")) w_.Observer->setText(*v);
  if (const auto v = header("Area")) w_.Area->setEditText(*v);
  if (const auto v = header("Date")) {
    const QDate date = QDate::fromString(*v, Qt::ISODate);
    if (date.isValid() && date >= w_.Sight->minimumDate()) w_.SetSightDate(date);
  }
  if (const auto v = header("StartH")) w_.StartH->setText(*v);
  if (const auto v = header("StartM")) w_.StartM->setText(*v);
  if (const auto v = header("StopH")) w_.StopH->setText(*v);
  if (const auto v = header("StopM")) w_.StopM->setText(*v);

  w_.ForgetListFile();
  w_.carried_ = state.Carried;
  // Species the catalogue no longer has are carried along unseen, as when a
  // list file is read, so that the saved list still holds them.
  const TKeyIndex keys(*w_.List, KeysOf(state));
  for (const TJournalRow& row : state.Rows) {
    const int r = keys.RowOf(row.Key);
    if (r < w_.List->FixedRows()) {
      if (row.Sighting != siNone) w_.carried_ << DetailLine(CarriedEntry(row));
      continue;
    }
    w_.List->SetCheckState(kSeenCol, r, row.Sighting == siSeen);
    w_.List->SetCheckState(kHeardCol, r, row.Sighting == siHeard);
    w_.List->SetCellText(5, r, row.Col5);
    w_.List->SetCellText(6, r, row.Col6);
    w_.List->SetCellText(7, r, row.Col7);
    w_.List->SetCellText(8, r, row.Col8);
  }

  if (state.Partial) w_.partial_ = TF_Main::TPartialList{state.Partial->Source};
  // Without a record of its own file (a journal of an older version) the
  // restored list replaces no file: its first save picks a free name.
  if (state.Own) w_.own_ = TF_Main::TOwnFile{state.Own->Name, state.Own->BuiltName, state.Own->Size, state.Own->Crc};
  if (!state.ListName.isEmpty()) w_.CurrentListName = state.ListName;
  w_.SetTitle(w_.CurrentListName);
  w_.List->ScrollCellIntoView(kSeenCol, 1);
  w_.List->SelectCellRange(2, 2, 1, 1);
  w_.CountSights();
}

}  // namespace qbx
