// Which files a run into a store reads: the folders walked a folder at a
// time, the files the store read before and that are as they were passed
// over, the rest read a few ahead and put into batches (StoreCollector.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <optional>

#include "collect/Pipeline.h"
#include "collect/prepare/Prepare.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sink/store/StoreCollector.h"
#include "platform/TextFile.h"

namespace qbx::collect {

// The list files the run will look at, for the progress line: the folders
// are walked once more, which costs little beside reading the files (a
// quiet run shows no progress line, and does not count them).
int TStoreRun::CountListFiles() const {
  int n = 0;
  if (options_.Quiet) return n;
  ForEachListFolder(options_.Inputs, options_.NativeInputs, [&](std::vector<TInputFile>&& folder) {
    for (const TInputFile& f : folder) n += f.Problem.isEmpty() ? 1 : 0;
  });
  return n;
}

// One folder's files, as ForEachListFolder hands them.
class TFolderFiles : public TScanStep {
 public:
  explicit TFolderFiles(const std::vector<TInputFile>& files) : files_(files) {}
  std::size_t size() const override { return files_.size(); }
  bool HasProblem(std::size_t i) const override { return !files_[i].Problem.isEmpty(); }
  TInputFile operator[](std::size_t i) const override { return files_[i]; }
  QByteArray Native(std::size_t i) const override { return files_[i].Native; }

 private:
  const std::vector<TInputFile>& files_;
};

// One folder's files: those new or changed since the last run are read
// (a few ahead, on a thread of their own) and put into the store.
void TStoreRun::TakeFolder(std::vector<TInputFile>& files) { RunStep(TFolderFiles(files), *this); }

TSink::TReading TStoreRun::Reading() const {
  // Packed lists are small: the reader may then run far enough ahead to
  // go on reading while this thread writes a batch into the store.
  return {store_.Sqlite() ? kPackedAhead : 32, true};
}

void TStoreRun::Begin(const TScanStep& files) {
  stored_ = StoredFiles(files);
  // The files of a step share their folder (but for a file named on its
  // own): each is looked at by its name in the folder held open, not by
  // its whole path, which the system would walk again for every file.
  folder_.reset();
  for (std::size_t i = 0; i < files.size() && !stored_.isEmpty(); ++i) {
    if (files.HasProblem(i)) continue;
    const QByteArray native = files.Native(i);
    const qsizetype slash = native.lastIndexOf('/');
    if (slash > 0) folder_.emplace(native.left(slash + 1));
    break;
  }
  known_.clear();
  nextKnown_ = 0;
  mends_.clear();
  keys_.clear();
  rows_ = book_.Early();
}

bool TStoreRun::Wants(const TScanStep& files, std::size_t i) {
  ++result_.Files;
  const TInputFile f = files[i];
  if (Unchanged(f, i, files.size() == 1, stored_, known_, mends_)) {
    ++result_.Unchanged;
    progress_.Update(++done_);
    return false;
  }
  if (rows_) keys_.push_back(KeyOf(f));  // for the early Records rows
  return true;
}

void TStoreRun::Chosen() {
  Mend(mends_);
  stored_.clear();
  folder_.reset();
}

TStoreRun::TOpenFolder::TOpenFolder(const QByteArray& path)
    : Path(path), Fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

TStoreRun::TOpenFolder::~TOpenFolder() {
  if (Fd >= 0) ::close(Fd);
}

// The file's status, by its name in the step's folder where it is in it.
bool TStoreRun::StatOf(const QByteArray& native, struct stat& st) const {
  if (folder_ && folder_->Fd >= 0 && native.size() > folder_->Path.size() && native.startsWith(folder_->Path) &&
      native.indexOf('/', folder_->Path.size()) < 0)
    return ::fstatat(folder_->Fd, native.constData() + folder_->Path.size(), &st, 0) == 0;
  return ::stat(native.constData(), &st) == 0;
}

void TStoreRun::Unreadable(const TInputFile& folder, std::size_t) {
  ++result_.Folders;
  report_.Unreadable(folder);
  unread_.push_back({KeyOf(folder), folder.Display, folder.Problem, Key1252Of(folder)});
}

// A file read: into the batch.
void TStoreRun::Take(const TScanStep& files, std::size_t i, TReadFile&& file) {
  // A batch that filled with the last file of the folder before is written
  // here, while the reader is already at this folder's files.
  if (store_.IsServer() ? batch_.size() >= kBatch
                        : batch_.size() >= kSqliteBatch || batchRecords_ >= kSqliteBatchRecords) {
    Flush(batch_);
    batchRecords_ = 0;
  }
  const TInputFile f = files[i];
  TItem item;
  item.Shown = f.Path;
  item.Display = f.Display;
  item.Path = KeyOf(f);
  item.Native = NativeKeyOf(f);
  item.Read = std::move(file);
  if (nextKnown_ < known_.size() && known_[nextKnown_].File == i) {
    const TKnownFile& old = known_[nextKnown_++];
    item.Known = true;
    item.OldOuting = old.Outing;
    // Touched but the same bytes: nothing to read into the store.
    item.Touched = item.Read.IoError.isEmpty() && Hex(item.Read.Hash) == old.Hash;
  }
  Describe(item);
  batchRecords_ += item.Records;
  batch_.push_back(std::move(item));
  progress_.Update(++done_);
}

// What the store knows of the folder's files, in a query or two: a run
// over a large store that little came to spends its time here. The outing
// and the hash are asked for only of the files that changed (ChangedFile).
// A file whose name is not UTF-8 has its whole path read as Windows-1252,
// the folder's name too, so that a folder whose name is UTF-8 has its files
// under two names of it: both are asked for.
QHash<QString, TStoreRun::TStoredFile> TStoreRun::StoredFiles(const TScanStep& files) {
  QHash<QString, TStoredFile> stored;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files.HasProblem(i)) continue;
    const TInputFile f = files[i];
    QStringList names{FolderOf(KeyOf(f))};
    if (const qsizetype slash = f.Native.lastIndexOf('/'); slash > 0) {
      const TInputFile folder{{}, {}, f.Native.left(slash), {}};
      for (const QString& name : {KeyOf(folder), Key1252Of(folder)})
        if (!names.contains(name)) names << name;
    }
    stored.reserve(qsizetype(files.size()));
    for (const QString& name : names) {
      if (store_.Sqlite()) {
        // Read straight from SQLite: through Qt SQL, every value of every
        // row became a QVariant first.
        TFastStatement& q = writer_.Fast(fastStored_,
                                         "SELECT path, size, modified, coalesce(native, '') <> '', display FROM files "
                                         "WHERE folder = ?");
        q.Bind(1, name);
        while (q.Step()) stored.insert(q.Text(0), TStoredFile{q.Number(1), q.Number(2), q.Number(3) != 0, q.Text(4)});
        continue;
      }
      QSqlQuery& q = store_.Run(
          QStringLiteral("SELECT path, size, modified, native, display FROM files WHERE folder = ?"), {name});
      while (q.next())
        stored.insert(q.value(0).toString(), TStoredFile{q.value(1).toLongLong(), q.value(2).toLongLong(),
                                                         !q.value(3).toString().isEmpty(), q.value(4).toString()});
      q.finish();
    }
    break;  // the files of one call share their folder, but for a file named on its own
  }
  return stored;
}

std::optional<TStoreRun::TStoredFile> TStoreRun::StoredFile(const QString& path) {
  QSqlQuery& q =
      store_.Run(QStringLiteral("SELECT path, size, modified, native, display FROM files WHERE path = ?"), {path});
  std::optional<TStoredFile> was;
  if (q.next())
    was = TStoredFile{q.value(1).toLongLong(), q.value(2).toLongLong(), !q.value(3).toString().isEmpty(),
                      q.value(4).toString()};
  q.finish();
  return was;
}

// A file the store read before that changed since: its outing and hash,
// to weigh its outing again and to tell a file touched but unchanged.
TStoreRun::TKnownFile TStoreRun::ChangedFile(std::size_t i, const QString& path) {
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT outing, hash FROM files WHERE path = ?"), {path});
  TKnownFile known{i, {}, {}};
  if (q.next()) {
    known.Outing = q.value(0).toString();
    known.Hash = q.value(1).toString();
  }
  q.finish();
  return known;
}

// Whether the file is as the store read it (its size and time): it is not
// read again, but a row that names it otherwise than this run does is
// mended. A file the store knows and that changed goes to known.
bool TStoreRun::Unchanged(const TInputFile& f, std::size_t i, bool alone, const QHash<QString, TStoredFile>& stored,
                          std::vector<TKnownFile>& known, std::vector<TMend>& mends) {
  const QString key = KeyOf(f);
  if (options_.Prune) found_.insert(key);
  std::optional<TStoredFile> was;
  if (const auto it = stored.constFind(key); it != stored.constEnd()) was = *it;
  else if (alone) was = StoredFile(key);
  if (!was) return false;
  struct stat st {};
  const bool stated = StatOf(f.Native, st);
  const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (!stated || was->Size != qint64(st.st_size) || was->Modified != modified) {
    known.push_back(ChangedFile(i, key));
    return false;
  }
  TMend mend{key, {}, {}};
  if (!was->Native && std::any_of(f.Native.cbegin(), f.Native.cend(), [](char c) { return c & 0x80; }))
    mend.Native = NativeColumn(key, NativeKeyOf(f));
  if (was->Display != f.Display) mend.Display = f.Display;
  if (!mend.Native.isEmpty() || !mend.Display.isEmpty()) mends.push_back(std::move(mend));
  return true;
}

// Unchanged files whose row names them otherwise than this run does: a row
// an older collector wrote (a name that is not UTF-8 without its bytes, a
// display relative to the folder that run was given).
void TStoreRun::Mend(const std::vector<TMend>& mends) {
  if (mends.empty()) return;
  store_.InTransaction([&] {
    for (const TMend& m : mends) {
      if (!m.Native.isEmpty())
        store_.Run(QStringLiteral("UPDATE files SET native = ? WHERE path = ?"), {m.Native, m.Key});
      if (!m.Display.isEmpty())
        store_.Run(QStringLiteral("UPDATE files SET display = ? WHERE path = ?"), {m.Display, m.Key});
    }
  });
}

// On the reader thread: what the run needs of a list worked out there.
void TStoreRun::Prepare(TReadFile& file, std::size_t k) {
  const bool pack = store_.Sqlite() != nullptr;
  // The file's key, when the early Records rows are still made.
  const QString* key = rows_ ? &keys_[k] : nullptr;
  std::exception_ptr failed;
  try {
    PrepareList(file, names_, ChangesOf(options_), true);
    // Rows only while the sheet has room for them, and the store may
    // still take them.
    if (key && book_.WantsRows()) MakeRecordRows(file);
    if (file.Prepared && pack) file.Packed = TPackedList::Of(file.Read.List, file.Counted, ledger_.Species());
  } catch (...) {
    failed = std::current_exception();
    file.Prepared = false;
  }
  // Every file, so that the numbers stay in step.
  if (key) book_.Foresee(*key, file);
  if (failed) std::rethrow_exception(failed);
  // Packed, the records are all the batch needs of them (their number
  // is the packed list's).
  if (file.Packed) {
    // Assigned an empty vector, not {}, which would keep their memory.
    file.Read.List.Entries = std::vector<TListEntry>();
    file.Counted = std::vector<QString>();
    file.Found = std::vector<const TSpeciesName*>();
  }
}

QString TStoreRun::KeyOf(const TInputFile& f) const {
  QByteArray native = f.Native;
  if (!native.startsWith('/')) native = WorkingFolder() + '/' + native;
  return QDir::cleanPath(DecodeText(native));
}

QByteArray TStoreRun::NativeKeyOf(const TInputFile& f) const {
  QByteArray native = f.Native;
  if (!native.startsWith('/')) native = WorkingFolder() + '/' + native;
  // Cleaned as the key is, byte for byte: Latin-1 carries every byte over.
  return QDir::cleanPath(QString::fromLatin1(native)).toLatin1();
}

// A byte that is never UTF-8 makes the text decode as Windows-1252, as a
// path with a name that is not UTF-8 decodes; the byte's letter is cut off.
QString TStoreRun::Key1252Of(const TInputFile& f) const {
  QByteArray native = f.Native;
  if (!native.startsWith('/')) native = WorkingFolder() + '/' + native;
  return QDir::cleanPath(DecodeText(native + '/' + '\xff')).chopped(2);
}

bool TStoreRun::Unread(const QString& path) const {
  const auto under = [&](const QString& key) {
    return !key.isEmpty() && path.startsWith(key) &&
           (key.endsWith(u'/') || path.size() == key.size() || path[key.size()] == u'/');
  };
  for (const TUnread& folder : unread_)
    if (under(folder.Key) || under(folder.Key1252)) return true;
  return false;
}

}  // namespace qbx::collect
