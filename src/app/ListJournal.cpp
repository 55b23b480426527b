#include "app/ListJournal.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

#include "app/ListSheet.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

namespace qbx {
namespace {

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

TListJournal::TListJournal(TF_Main& window, TListSheet& sheet) : w_(window), sheet_(sheet) {}

TListJournal::~TListJournal() = default;

// --- Recording ---

void TListJournal::Start() {
  // Restoring into a window without a catalogue would show nothing of the
  // list; the offer waits for a New that brings one.
  if (!offered_ && w_.HasSpecies()) {
    offered_ = true;
    OfferLeftovers();
  }
  if (armed_) return;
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

QByteArray TListJournal::Snapshot(qint64 now) const {
  QByteArray bytes = JournalBegin(now) + JournalName(now, w_.CurrentListName);
  if (sheet_.Partial) bytes += JournalPartialRecord(now, {sheet_.Partial->Source, {}, {}});
  if (const auto& own = sheet_.Own)
    bytes += JournalOwnFileRecord(now, {own->Name, own->BuiltName, own->Size, own->Crc});
  for (const QString& line : sheet_.Carried) bytes += JournalCarriedRecord(now, line);
  for (const QString& field : kJournalHeaderFields) bytes += JournalHeader(now, field, HeaderValue(field));
  for (int r = sheet_.Grid().FixedRows(); r < sheet_.Grid().RowCount(); ++r) {
    const TJournalRow row = sheet_.RowState(r);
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
    ShowMessage(QCoreApplication::translate("qbx::TListJournal",
                                            "Changes to this list can no longer be kept safe against a crash (%1). "
                                            "Save the list to keep them.")
                    .arg(e.Message()));
  }
}

bool TListJournal::Noted() {
  if (!armed_ || paused_ != 0) return false;
  changed_ = true;
  return !failed_;
}

void TListJournal::HeaderChanged(const QString& field) {
  if (!Noted()) return;
  const QString value = HeaderValue(field);
  if (file_ && header_.value(field) == value) return;
  Record(JournalHeader(Now(), field, value));
  header_.insert(field, value);
}

void TListJournal::RowChanged(int row) {
  if (!sheet_.IsSpeciesRow(row) || !Noted()) return;
  Record(JournalRowRecord(Now(), sheet_.RowState(row)));
}

void TListJournal::CellCommitted(int col, int row, const QString& value) {
  if (!sheet_.IsSpeciesRow(row) || !Noted()) return;
  const std::optional<TJournalRow> state = sheet_.RowStateWith(col, row, value);
  if (!state) return;
  if (!file_) {
    // The snapshot is taken before the grid holds the value.
    Record({});
    if (!file_) return;
  }
  Record(JournalRowRecord(Now(), *state));
}

bool TListJournal::KeepForNextStart() {
  const bool kept = file_ != nullptr;
  // Closing the file lets the lock go; the file stays under its name.
  file_.reset();
  header_.clear();
  failed_ = false;
  changed_ = false;
  return kept;
}

void TListJournal::Drop() {
  failed_ = false;
  changed_ = false;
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
  std::stable_sort(leftovers.begin(), leftovers.end(),
                   [](const TLeftover& a, const TLeftover& b) { return a.State.LastChange > b.State.LastChange; });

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
        ShowMessage(QCoreApplication::translate("qbx::TListJournal",
                                                "An unsaved list was found, but it could not be read: the file that "
                                                "kept it is damaged, so nothing of it is in the window. The file was "
                                                "put aside as %1.")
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
      changed_ = true;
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

QString TListJournal::Question(const TJournalState& state, bool damaged) const {
  const QDateTime when = state.LastChange.toLocalTime();
  // The species of the journal that the catalogue still has, ticked.
  const int restorable = sheet_.RestorableTicks(state.Rows);
  const auto T = [](const char* text) { return QCoreApplication::translate("qbx::TListJournal", text); };
  // Counts take the plural form of the language in force ("1 species was",
  // "2 species were"; "1 spesie", "2 spesies").
  QString text =
      QCoreApplication::translate("qbx::TListJournal", "Restore the unsaved list from %1 %2 (%n species)?", nullptr,
                                  restorable)
          .arg(when.date().toString(FormatSettings().ShortDateFormat), when.time().toString(QStringLiteral("hh:mm")));
  // The count is what the window will hold; when the journal held more, or
  // held more than could be read, the user is told why before choosing.
  const int ticked = state.Ticked();
  if (const int missing = ticked - restorable; missing > 0)
    text += QCoreApplication::translate("qbx::TListJournal", "\n\n%n species were ticked in the unsaved list; ",
                                        nullptr, ticked) +
            QCoreApplication::translate("qbx::TListJournal",
                                        "%n of them are not in this catalogue: the list keeps them in its file, "
                                        "but the window cannot show them.",
                                        nullptr, missing);
  if (damaged)
    text += T(QT_TRANSLATE_NOOP("qbx::TListJournal",
                                "\n\nThe file that kept the list is damaged after the change made at %1, so any "
                                "later changes cannot be restored. The file will be kept as %2."))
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

  sheet_.Forget();
  sheet_.Carried = state.Carried;
  sheet_.RestoreRows(state.Rows);

  if (state.Partial) sheet_.Partial = TListSheet::TPartialList{state.Partial->Source};
  // Without a record of its own file (a journal of an older version) the
  // restored list replaces no file: its first save picks a free name.
  if (state.Own)
    sheet_.Own = TListSheet::TOwnFile{state.Own->Name, state.Own->BuiltName, state.Own->Size, state.Own->Crc};
  if (!state.ListName.isEmpty()) w_.CurrentListName = state.ListName;
  w_.SetTitle(w_.CurrentListName);
  sheet_.BackToTop();
  w_.CountSights();
}

}  // namespace qbx
