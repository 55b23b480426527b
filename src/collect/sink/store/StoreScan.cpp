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
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

#include "collect/Pipeline.h"
#include "collect/prepare/Prepare.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sink/store/StoreCollector.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace qbx::collect {

// The list files the run will look at, for the progress line: the folders
// are walked once more, which costs little beside reading the files (a
// quiet run shows no progress line, and does not count them).
int TStoreRun::CountListFiles() const {
  int n = 0;
  if (options_.Quiet) return n;
  WalkListFolders(options_.Inputs, options_.NativeInputs, [&](const TListFolder& step) {
    for (std::size_t i = 0; i < step.size(); ++i) n += step.HasProblem(i) ? 0 : 1;
  });
  return n;
}

// One folder's files, as WalkListFolders hands them.
class TFolderFiles : public TScanStep {
 public:
  explicit TFolderFiles(const TListFolder& files) : files_(files) {}
  std::size_t size() const override { return files_.size(); }
  bool HasProblem(std::size_t i) const override { return files_.HasProblem(i); }
  TInputFile operator[](std::size_t i) const override { return files_[i]; }
  QByteArray Native(std::size_t i) const override { return files_.Native(i); }

 private:
  const TListFolder& files_;
};

// One folder's files: those new or changed since the last run are read
// (a few ahead, on a thread of their own) and put into the store.
void TStoreRun::TakeFolder(const TListFolder& files) {
  step_ = &files;
  RunStep(TFolderFiles(files), *this);
  step_ = nullptr;
}

TSink::TReading TStoreRun::Reading() const {
  // Packed lists are small: the reader may then run far enough ahead to
  // go on reading while this thread writes a batch into the store.
  return {store_.Sqlite() ? kPackedAhead : 32, true};
}

void TStoreRun::Begin(const TScanStep& files) {
  // The files of a step share their folder (but for a file named on its
  // own): each is looked at by its name in the folder held open, not by
  // its whole path, which the system would walk again for every file.
  folder_.reset();
  stats_.clear();
  // A large folder's files are looked at on a thread of their own while
  // the store is asked what it knows of them, and then on both: a run
  // that little came to spends its time looking at the files.
  std::atomic<std::size_t> next{0};
  std::optional<std::thread> other;
  struct TJoin {
    std::optional<std::thread>& thread;
    ~TJoin() {
      if (thread) thread->join();
    }
  } join{other};
  if (step_ && !step_->Folder().isEmpty() && step_->size() >= kStatAhead) {
    folder_.emplace(step_->Folder() + '/');
    if (folder_->Fd >= 0) {
      stats_.resize(step_->size());
      other.emplace([&] { StatAhead(next); });
    }
  }
  StoredFiles(files);
  if (!stats_.empty()) {
    // Nothing to compare them with: the files are all new.
    if (stored_.empty()) next = stats_.size();
    StatAhead(next);
    other->join();
    other.reset();
    if (stored_.empty()) stats_ = std::vector<TStat>();
  }
  for (std::size_t i = 0; i < files.size() && !stored_.empty() && !folder_; ++i) {
    if (files.HasProblem(i)) continue;
    const QByteArray native = files.Native(i);
    const qsizetype slash = native.lastIndexOf('/');
    if (slash > 0) folder_.emplace(native.left(slash + 1));
    break;
  }
  Fast();
  known_.clear();
  nextKnown_ = 0;
  mends_.clear();
  keys_.clear();
  taken_ = 0;
  rows_ = book_.Early();
}

bool TStoreRun::Wants(const TScanStep& files, std::size_t i) {
  ++result_.Files;
  if (Unchanged(files, i)) {
    ++result_.Unchanged;
    progress_.Update(++done_);
    return false;
  }
  if (rows_) keys_.push_back(KeyOf(files[i]));  // for the early Records rows
  return true;
}

void TStoreRun::Chosen() {
  Mend(mends_);
  stored_.Clear();
  stats_ = std::vector<TStat>();
  folder_.reset();
  fast_ = false;
}

// The step's files looked at by their names in its folder, a share at a
// time, by whichever thread takes the next.
void TStoreRun::StatAhead(std::atomic<std::size_t>& next) {
  constexpr std::size_t kShare = 256;
  for (;;) {
    const std::size_t from = next.fetch_add(kShare);
    if (from >= stats_.size()) return;
    for (std::size_t i = from; i < std::min(stats_.size(), from + kShare); ++i) {
      struct stat st {};
      TStat& s = stats_[i];
      s.Ok = ::fstatat(folder_->Fd, step_->CName(i), &st, 0) == 0;
      s.Size = qint64(st.st_size);
      s.Modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
  }
}

namespace {

bool IsAscii(QByteArrayView bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
}

}  // namespace

// Whether the step's files may be looked up by their names alone: its
// folder held open, its path UTF-8, so that the key of a file whose name
// is ASCII is the folder's key, "/" and the name (a path that is not UTF-8
// reads as Windows-1252 whole, the folder's name too), its display the
// folder's and the name, and its bytes those of its key. The first such
// file is made whole and compared, to be sure.
void TStoreRun::Fast() {
  fast_ = false;
  if (!step_ || step_->Folder().isEmpty() || stored_.empty() || !folder_ || folder_->Fd < 0) return;
  const TInputFile folder{{}, {}, step_->Folder(), {}};
  QByteArray absolute = step_->Folder();
  if (!absolute.startsWith('/')) absolute = WorkingFolder() + '/' + absolute;
  if (DecodeText(absolute).toUtf8() != absolute) return;
  key_ = KeyOf(folder).toUtf8();
  if (key_ != NativeKeyOf(folder)) return;
  if (!key_.endsWith('/')) key_ += '/';
  keyFolder_ = key_.size();
  displayFolder_ = step_->DisplayFolder().toUtf8();
  for (std::size_t i = 0; i < step_->size(); ++i) {
    const QByteArrayView name = step_->Name(i);
    if (!IsAscii(name)) continue;
    const TInputFile f = (*step_)[i];
    const QString key = KeyOf(f);
    fast_ = key.toUtf8() == key_ + name.toByteArray() && f.Display.toUtf8() == displayFolder_ + name.toByteArray() &&
            NativeColumn(key, NativeKeyOf(f)).isEmpty() && folder_->Path == step_->Folder() + '/';
    return;
  }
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
  // The files are taken in the order they were chosen in.
  item.Path = taken_ < keys_.size() ? keys_[taken_] : KeyOf(f);
  ++taken_;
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
  // Room for a whole batch at once: grown a step at a time, it would be
  // copied with the old room and the new held together.
  if (batch_.empty()) batch_.reserve(store_.IsServer() ? kBatch : kSqliteBatch);
  batch_.push_back(std::move(item));
  progress_.Update(++done_);
}

// What the store knows of the folder's files, in a query or two: a run
// over a large store that little came to spends its time here. The outing
// and the hash are asked for only of the files that changed (ChangedFile).
// A file whose name is not UTF-8 has its whole path read as Windows-1252,
// the folder's name too, so that a folder whose name is UTF-8 has its files
// under two names of it: both are asked for.
void TStoreRun::StoredFiles(const TScanStep& files) {
  stored_.Clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files.HasProblem(i)) continue;
    const TInputFile f = files[i];
    QStringList names{FolderOf(KeyOf(f))};
    if (const qsizetype slash = f.Native.lastIndexOf('/'); slash > 0) {
      const TInputFile folder{{}, {}, f.Native.left(slash), {}};
      for (const QString& name : {KeyOf(folder), Key1252Of(folder)})
        if (!names.contains(name)) names << name;
    }
    for (const QString& name : names) {
      if (store_.Sqlite()) {
        // Read straight from SQLite: through Qt SQL, every value of every
        // row became a QVariant first.
        TFastStatement& q = writer_.Fast(fastStored_,
                                         "SELECT path, size, modified, coalesce(native, '') <> '', display FROM files "
                                         "WHERE folder = ?");
        q.Bind(1, name);
        while (q.Step()) stored_.Add(q.Utf8(0), q.Utf8(4), q.Number(1), q.Number(2), q.Number(3) != 0);
        continue;
      }
      QSqlQuery& q = store_.Run(
          QStringLiteral("SELECT path, size, modified, native, display FROM files WHERE folder = ?"), {name});
      while (q.next())
        stored_.Add(q.value(0).toString().toUtf8(), q.value(4).toString().toUtf8(), q.value(1).toLongLong(),
                    q.value(2).toLongLong(), !q.value(3).toString().isEmpty());
      q.finish();
    }
    break;  // the files of one call share their folder, but for a file named on its own
  }
  stored_.Sort();
}

// A file named on its own that its folder's rows do not hold, by its path.
const TStoreRun::TStoredFiles::TRow* TStoreRun::StoredFile(const QString& path) {
  QSqlQuery& q =
      store_.Run(QStringLiteral("SELECT path, size, modified, native, display FROM files WHERE path = ?"), {path});
  const QByteArray key = path.toUtf8();
  if (q.next()) {
    stored_.Add(key, q.value(4).toString().toUtf8(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                !q.value(3).toString().isEmpty());
    stored_.Sort();
  }
  q.finish();
  return stored_.Find(key);
}

void TStoreRun::TStoredFiles::Clear() {
  // Assigned anew, so that a large folder's memory goes with it.
  bytes_ = QByteArray();
  rows_ = std::vector<TRow>();
  next_ = 0;
}

void TStoreRun::TStoredFiles::Add(QByteArrayView path, QByteArrayView display, qint64 size, qint64 modified,
                                  bool native) {
  if (quint64(bytes_.size()) + quint64(path.size()) + quint64(display.size()) > 0xFFFFFFFFu)
    throw EQbxError(QStringLiteral("the store holds more files in one folder than one run can look over"));
  TRow row;
  row.Path = quint32(bytes_.size());
  row.PathSize = quint32(path.size());
  bytes_.append(path);
  // Most displays are the path: held once.
  if (display == path) {
    row.Display = row.Path;
  } else {
    row.Display = quint32(bytes_.size());
    bytes_.append(display);
  }
  row.DisplaySize = quint32(display.size());
  row.Size = size;
  row.Modified = modified;
  row.Native = native;
  rows_.push_back(row);
}

void TStoreRun::TStoredFiles::Sort() {
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TRow& a, const TRow& b) { return PathOf(a) < PathOf(b); });
}

const TStoreRun::TStoredFiles::TRow* TStoreRun::TStoredFiles::Find(QByteArrayView path) {
  // The files come in the order of their paths, as the rows are: the row
  // after the one found last is tried first.
  if (next_ < rows_.size() && PathOf(rows_[next_]) == path &&
      (next_ + 1 == rows_.size() || PathOf(rows_[next_ + 1]) != path))
    return &rows_[next_++];
  // The last of rows alike, as a later row took an earlier one's place.
  const auto it = std::upper_bound(rows_.cbegin(), rows_.cend(), path,
                                   [&](QByteArrayView p, const TRow& row) { return p < PathOf(row); });
  if (it == rows_.cbegin() || PathOf(*std::prev(it)) != path) return nullptr;
  next_ = std::size_t(it - rows_.cbegin());
  return &*std::prev(it);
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
// mended. A file the store knows and that changed goes to known_.
bool TStoreRun::Unchanged(const TScanStep& files, std::size_t i) {
  // The files of a step of many share their folder, and the store knows
  // none in it: nothing to compare (a first collection's every file).
  if (stored_.empty() && files.size() > 1 && !options_.Prune) return false;
  const QByteArrayView name = fast_ ? step_->Name(i) : QByteArrayView();
  const bool fast = fast_ && IsAscii(name);
  std::optional<TInputFile> f;  // made whole only when needed
  QString key;
  const TStoredFiles::TRow* was = nullptr;
  if (fast) {
    key_.truncate(keyFolder_);
    key_.append(name);
    was = stored_.Find(key_);
  } else {
    f = files[i];
    key = KeyOf(*f);
    was = stored_.Find(key.toUtf8());
    if (!was && files.size() == 1) was = StoredFile(key);
  }
  const auto keyText = [&] { return key.isEmpty() ? QString::fromUtf8(key_) : key; };
  if (options_.Prune) found_.insert(keyText());
  if (!was) return false;
  TStat now;
  if (!stats_.empty()) {
    now = stats_[i];
  } else {
    struct stat st {};
    now.Ok = fast ? ::fstatat(folder_->Fd, step_->CName(i), &st, 0) == 0 : StatOf(f->Native, st);
    now.Size = qint64(st.st_size);
    now.Modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  if (!now.Ok || was->Size != now.Size || was->Modified != now.Modified) {
    known_.push_back(ChangedFile(i, keyText()));
    return false;
  }
  if (fast) {
    // Its bytes are its key's (Fast): only the display may differ.
    const QByteArrayView display = stored_.Display(*was);
    if (display.size() == displayFolder_.size() + name.size() && display.startsWith(displayFolder_) &&
        display.sliced(displayFolder_.size()) == name)
      return true;
    f = files[i];
    key = keyText();
  }
  TMend mend{key, {}, {}};
  if (!was->Native && std::any_of(f->Native.cbegin(), f->Native.cend(), [](char c) { return c & 0x80; }))
    mend.Native = NativeColumn(key, NativeKeyOf(*f));
  if (stored_.Display(*was) != f->Display.toUtf8()) mend.Display = f->Display;
  if (!mend.Native.isEmpty() || !mend.Display.isEmpty()) mends_.push_back(std::move(mend));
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
