// Which files a run into a store reads, its batches, what it tells, and
// the files that are gone (StoreCollector.h).
//
// What each file held is kept in the table files (path, size, time, content
// hash, header, fault), the kept copy of each outing in lists with its
// records, and what each species came to per day in tallies, which every
// change of a list adds to or takes from in the same transaction. The
// Species sheet is summed from tallies, so it costs the same however many
// records the store holds.

#include "collect/sink/store/IntoStore.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>

#include "collect/read/FileRead.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sink/store/StoreCollector.h"
#include "model/SpeciesKey.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace qbx::collect {
namespace {

// Lists per transaction: enough that committing costs little and that the
// lists of one day share their tallies' rows, few enough that a transaction
// run again after a lost race repeats little. SQLite lets one writer in at
// a time, so its transactions may be longer; a batch is held in memory with
// its records packed, so the records bound it too.
constexpr std::size_t kBatch = 500;
constexpr std::size_t kSqliteBatch = 5000;
constexpr qint64 kSqliteBatchRecords = 200000;
// Files read ahead of the run when their records are packed: enough to
// keep reading through much of a batch's writing, a few MB held.
constexpr std::size_t kPackedAhead = 1024;

}  // namespace

TCollectResult TStoreRun::Gather() {
  ledger_.Recover();
  book_.StartEarly();
  SaveNames();
  ForEachListFolder(options_.Inputs, options_.NativeInputs, [&](std::vector<TInputFile>&& folder) { Take(folder); });
  Flush(batch_);
  ledger_.Settle();
  if (options_.Prune) Prune();
  progress_.Finish(done_);
  QSqlQuery& count = store_.Run(QStringLiteral("SELECT COUNT(*) FROM lists"));
  result_.Stored = count.next() ? count.value(0).toInt() : 0;
  count.finish();
  QSqlQuery& problems = store_.Run(QStringLiteral("SELECT COUNT(*) FROM files WHERE whole = 0"));
  result_.StoredProblems = problems.next() ? problems.value(0).toInt() : 0;
  problems.finish();
  return result_;
}

// The list files the run will look at, for the progress line: the folders
// are walked once more, which costs little beside reading the files.
int TStoreRun::CountListFiles() const {
  int n = 0;
  ForEachListFolder(options_.Inputs, options_.NativeInputs, [&](std::vector<TInputFile>&& folder) {
    for (const TInputFile& f : folder) n += f.Problem.isEmpty() ? 1 : 0;
  });
  return n;
}

// One folder's files: those new or changed since the last run are read
// (a few ahead, on a thread of their own) and put into the store.
void TStoreRun::Take(std::vector<TInputFile>& files) {
  struct TKnown {
    std::size_t File;
    QString Outing, Hash;
  };
  std::vector<std::size_t> toRead;
  std::vector<TKnown> known;
  // What the store knows of the folder's files, in one query: a run over
  // a large store that little came to spends its time here.
  struct TStored {
    qint64 Size = 0, Modified = 0;
    QString Outing, Hash;
    bool Native = false;  // its native column is set
    QString Display;
  };
  QHash<QString, TStored> stored;
  auto storedOf = [](QSqlQuery& q) {
    return TStored{q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString(), q.value(4).toString(),
                   !q.value(5).toString().isEmpty(), q.value(6).toString()};
  };
  for (const TInputFile& f : files) {
    if (!f.Problem.isEmpty()) continue;
    const QString key = KeyOf(f);
    QSqlQuery& q = store_.Run(
        QStringLiteral("SELECT path, size, modified, outing, hash, native, display FROM files WHERE folder = ?"),
        {FolderOf(key)});
    while (q.next()) stored.insert(q.value(0).toString(), storedOf(q));
    q.finish();
    break;  // the files of one call share their folder, but for a file named on its own
  }
  // Unchanged files whose row names them otherwise than this run does: a
  // row an older collector wrote (a name that is not UTF-8 without its
  // bytes, a display relative to the folder that run was given).
  struct TMend {
    QString Key, Native, Display;
  };
  std::vector<TMend> mends;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const TInputFile& f = files[i];
    if (!f.Problem.isEmpty()) {
      ++result_.Folders;
      report_.Unreadable(f);
      unread_.push_back({KeyOf(f), f.Display, f.Problem, Key1252Of(f)});
      continue;
    }
    ++result_.Files;
    const QString key = KeyOf(f);
    if (options_.Prune) found_.insert(key);
    auto was = stored.constFind(key);
    if (was == stored.constEnd() && files.size() == 1) {
      QSqlQuery& q = store_.Run(
          QStringLiteral("SELECT path, size, modified, outing, hash, native, display FROM files WHERE path = ?"), {key});
      if (q.next()) was = stored.insert(key, storedOf(q));
      q.finish();
    }
    if (was != stored.constEnd()) {
      struct stat st {};
      const bool stated = ::stat(f.Native.constData(), &st) == 0;
      const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      if (stated && was->Size == qint64(st.st_size) && was->Modified == modified) {
        TMend mend{key, {}, {}};
        if (!was->Native && std::any_of(f.Native.cbegin(), f.Native.cend(), [](char c) { return c & 0x80; }))
          mend.Native = NativeColumn(key, NativeKeyOf(f));
        if (was->Display != f.Display) mend.Display = f.Display;
        if (!mend.Native.isEmpty() || !mend.Display.isEmpty()) mends.push_back(std::move(mend));
        ++result_.Unchanged;
        progress_.Update(++done_);
        continue;
      }
      known.push_back({i, was->Outing, was->Hash});
    }
    toRead.push_back(i);
  }
  if (!mends.empty())
    store_.InTransaction([&] {
      for (const TMend& m : mends) {
        if (!m.Native.isEmpty())
          store_.Run(QStringLiteral("UPDATE files SET native = ? WHERE path = ?"), {m.Native, m.Key});
        if (!m.Display.isEmpty())
          store_.Run(QStringLiteral("UPDATE files SET display = ? WHERE path = ?"), {m.Display, m.Key});
      }
    });
  if (toRead.empty()) return;

  std::vector<QByteArray> paths;
  std::vector<QString> keys;  // for the early Records rows
  paths.reserve(toRead.size());
  const bool rows = book_.Early();
  for (std::size_t i : toRead) {
    paths.push_back(files[i].Native);
    if (rows) keys.push_back(KeyOf(files[i]));
  }
  const bool pack = store_.Sqlite() != nullptr;
  std::size_t next = 0;  // the reader's file, in the order of paths
  // Packed lists are small: the reader may then run far enough ahead to
  // go on reading while this thread writes a batch into the store.
  TReadAhead reader(std::move(paths), pack ? kPackedAhead : 32, [this, pack, rows, &keys, &next](TReadFile& file) {
    std::exception_ptr failed;
    try {
      PrepareList(file, names_, true);
      // Rows only while the sheet has room for them, and the store may
      // still take them.
      if (file.Prepared && rows && book_.WantsRows()) {
        const std::vector<TListEntry>& entries = file.Read.List.Entries;
        file.Rows.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) RecordRowCells(file.Rows[i], 0, entries[i], file.Found[i]);
      }
      if (file.Prepared && pack) file.Packed = TPackedList::Of(file.Read.List, ledger_.Species());
    } catch (...) {
      failed = std::current_exception();
      file.Prepared = false;
    }
    // Every file, so that the numbers stay in step.
    if (rows) book_.Foresee(keys[next++], file);
    if (failed) std::rethrow_exception(failed);
    // Packed, the records are all the batch needs of them (their number
    // is the packed list's).
    if (file.Packed) {
      file.Read.List.Entries = {};
      file.Found = {};
    }
  });
  auto old = known.begin();
  for (std::size_t i : toRead) {
    // A batch that filled with the last file of the folder before is
    // written here, while the reader is already at this folder's files.
    if (store_.IsServer() ? batch_.size() >= kBatch
                          : batch_.size() >= kSqliteBatch || batchRecords_ >= kSqliteBatchRecords) {
      Flush(batch_);
      batchRecords_ = 0;
    }
    TItem item;
    item.Shown = files[i].Path;
    item.Display = files[i].Display;
    item.Path = KeyOf(files[i]);
    item.Native = NativeKeyOf(files[i]);
    item.Read = reader.Next();
    if (old != known.end() && old->File == i) {
      item.Known = true;
      item.OldOuting = old->Outing;
      // Touched but the same bytes: nothing to read into the store.
      item.Touched = item.Read.IoError.isEmpty() && Hex(item.Read.Hash) == old->Hash;
      ++old;
    }
    Describe(item);
    batchRecords_ += item.Records;
    batch_.push_back(std::move(item));
    progress_.Update(++done_);
  }
}

QString TStoreRun::KeyOf(const TInputFile& f) const {
  QByteArray native = f.Native;
  if (!native.startsWith('/')) native = QFile::encodeName(QDir::currentPath()) + '/' + native;
  return QDir::cleanPath(DecodeText(native));
}

QByteArray TStoreRun::NativeKeyOf(const TInputFile& f) {
  QByteArray native = f.Native;
  if (!native.startsWith('/')) native = QFile::encodeName(QDir::currentPath()) + '/' + native;
  // Cleaned as the key is, byte for byte: Latin-1 carries every byte over.
  return QDir::cleanPath(QString::fromLatin1(native)).toLatin1();
}

// A byte that is never UTF-8 makes the text decode as Windows-1252, as a
// path with a name that is not UTF-8 decodes; the byte's letter is cut off.
QString TStoreRun::Key1252Of(const TInputFile& f) const {
  QByteArray native = f.Native;
  if (!native.startsWith('/')) native = QFile::encodeName(QDir::currentPath()) + '/' + native;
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

void TStoreRun::Describe(TItem& item) {
  const TReadFile& r = item.Read;
  const TListFile& list = r.Read.List;
  item.Whole = r.IoError.isEmpty() && !r.Read.Error;
  item.Fault = FaultOf(r);
  if (r.IoError.isEmpty() && list.Type == kListType)
    if (const std::optional<QDate> date = ReadListDate(list.Date, u'/')) {
      item.Date = *date;
      item.Outing = Hex(OutingDigest(list, *date));
    }
  item.LeftOut = r.IoError.isEmpty() && LeftOut(list);
  item.Records = int(r.Packed ? r.Packed->Records.size() : list.Entries.size());
  if (item.Whole) {
    if (r.Prepared) {
      item.Content = r.Content;
      item.Remark = r.Remark;
    } else {
      item.Content = ContentDigest(list);
      item.Remark = ListRemarks(list, names_);
    }
  }
  // Packed, the records are all the batch needs of them.
  if (item.Read.Packed) {
    item.Read.Read.List.Entries = {};
    item.Read.Found = {};
  }
}

void TStoreRun::SaveNames() {
  if (names_.All().empty()) return;
  store_.InTransaction([&] {
    for (const TSpeciesName& s : names_.All())
      store_.Run(QStringLiteral("INSERT INTO species (species, key, english, afrikaans, position) VALUES (?, ?, ?, "
                                "?, ?) ON CONFLICT (species) DO UPDATE SET key = excluded.key, english = "
                                "excluded.english, afrikaans = excluded.afrikaans, position = excluded.position"),
                 {Text(FoldedKey(s.Key)), Text(s.Key), Text(s.English), Text(s.Afrikaans), s.Position});
  });
}

// --- One transaction's work ---

void TStoreRun::Flush(std::vector<TItem>& batch) {
  if (batch.empty()) return;
  int attempt = 0;
  store_.InTransaction([&] {
    ledger_.Begin(attempt++);
    QSet<QString> again;   // outings whose kept copy went: the other copies are weighed anew
    QSet<QString> inBatch;
    QHash<QString, std::size_t> keptIn;  // outing -> the item of the batch that holds it
    for (TItem& item : batch) {
      item.Kept = false;
      item.Moved = false;
      item.PassedOver.clear();
      item.Replaced.clear();
      inBatch.insert(item.Path);
    }
    for (TItem& item : batch) {
      if (item.Touched) {
        // A copy left out is weighed with its new time when a run takes it
        // in: its row keeps the old time, so that that run finds it touched.
        if (item.LeftOut) continue;
        store_.Run(QStringLiteral("UPDATE files SET size = ?, modified = ? WHERE path = ?"),
                   {item.Read.Size, item.Read.Modified, item.Path});
        if (!item.Whole || item.Outing.isEmpty()) continue;
        // The rule for copies weighs the files' times, as the run without
        // a store weighs them afresh every run: a touched copy of an outing
        // with other copies is offered again with its new time. Alone, the
        // kept list only learns that time.
        QSqlQuery& others = store_.Run(
            QStringLiteral("SELECT 1 FROM files WHERE outing = ? AND whole = 1 AND path <> ? LIMIT 1"),
            {item.Outing, item.Path});
        const bool copies = others.next();
        others.finish();
        if (!copies) {
          store_.Run(QStringLiteral("UPDATE lists SET modified = ? WHERE outing = ? AND file = ?"),
                     {item.Read.Modified, item.Outing, item.Path});
          continue;
        }
        if (RemoveListOf(item.Path, item.Outing)) again.insert(item.Outing);
        QString replaced;
        item.Kept = Offer(item.Path, item.Read, item.Records, item.Date, item.Outing, item.Content,
                          CountedOuting(item.Outing) ? &replaced : nullptr);
        if (item.Kept && !replaced.isEmpty() && CountedFile(replaced)) item.Replaced = replaced;
      } else {
        if (item.LeftOut) continue;
        if (item.Known && !item.OldOuting.isEmpty() && RemoveListOf(item.Path, item.OldOuting))
          again.insert(item.OldOuting);
        const bool keptMoved = !item.Known && TakeOverMoved(item, inBatch);
        writer_.SaveFile(item);
        QString replaced;
        if (keptMoved) {
          item.Kept = true;
          // The kept list now has another path, and of copies alike the
          // rule keeps the first by path: the other copies are weighed
          // against it anew, as the run without a store weighs them.
          again.insert(item.Outing);
        } else if (item.Whole && !item.Outing.isEmpty())
          item.Kept = Offer(item.Path, item.Read, item.Records, item.Date, item.Outing, item.Content,
                            CountedOuting(item.Outing) ? &replaced : nullptr);
        if (item.Kept && !replaced.isEmpty() && CountedFile(replaced)) item.Replaced = replaced;
      }
      // A copy kept a moment ago and replaced by a better one of the same
      // batch was not collected after all: it is counted once, as the
      // copy passed over, and named so.
      if (item.Kept && !item.Outing.isEmpty()) {
        const auto before = keptIn.constFind(item.Outing);
        if (before != keptIn.constEnd() && &batch[*before] != &item) {
          batch[*before].Kept = false;
          if (item.Replaced.isEmpty()) item.Replaced = std::move(batch[*before].Replaced);
          batch[*before].Replaced.clear();
        }
        keptIn.insert(item.Outing, std::size_t(&item - batch.data()));
      }
    }
    for (const QString& outing : again) Reweigh(outing, inBatch);
    for (TItem& item : batch)
      if (item.Whole && !item.Outing.isEmpty() && !item.Kept && !item.LeftOut && !item.Touched) item.PassedOver = PassedOverFor(item);
    ledger_.End();
  });
  ledger_.Committed();
  for (TItem& item : batch) Tell(item);
  Counted(batch);
  batch.clear();
}

namespace {

quint64 HashOf(const QString& text) { return quint64(qHash(QStringView(text), 0x5eed)); }

void AddSorted(std::vector<quint64>& to, std::vector<quint64>&& added) {
  std::sort(added.begin(), added.end());
  const auto middle = to.insert(to.end(), added.begin(), added.end());
  std::inplace_merge(to.begin(), middle, to.end());
}

}  // namespace

// Eight bytes a list for each: a million lists collected hold 16 MB.
void TStoreRun::Counted(const std::vector<TItem>& batch) {
  std::vector<quint64> outings, files;
  for (const TItem& item : batch)
    if (item.Kept && !item.Touched && !item.Moved) {
      outings.push_back(HashOf(item.Outing));
      files.push_back(HashOf(item.Path));
    }
  AddSorted(countedOutings_, std::move(outings));
  AddSorted(countedFiles_, std::move(files));
}

bool TStoreRun::CountedOuting(const QString& outing) const {
  return std::binary_search(countedOutings_.cbegin(), countedOutings_.cend(), HashOf(outing));
}

bool TStoreRun::CountedFile(const QString& path) const {
  return std::binary_search(countedFiles_.cbegin(), countedFiles_.cend(), HashOf(path));
}

// The copy an earlier transaction of this run collected, and counted, was
// replaced by this one: it is counted once, as a copy passed over, and
// named so, as a copy replaced within one transaction is.
void TStoreRun::TellReplaced(const TItem& item) {
  QSqlQuery& q = store_.Run(
      QStringLiteral("SELECT display, whole, records, modified, content, fault, remark FROM files WHERE path = ?"),
      {item.Replaced});
  if (!q.next()) {
    q.finish();
    return;
  }
  const TCopyFacts self{DisplayOfStored(item.Replaced, q.value(0).toString()), q.value(1).toInt() != 0,
                        q.value(2).toInt(), q.value(3).toLongLong(),
                        QByteArray::fromHex(q.value(4).toString().toLatin1()), q.value(5).toString()};
  const bool remark = !q.value(6).toString().isEmpty();
  q.finish();
  const TCopyFacts kept{item.Display, true, item.Records, item.Read.Modified, item.Content, {}};
  --result_.Collected;
  if (remark) --result_.Remarks;
  ++result_.Duplicates;
  book_.GiveUpEarly();
  Report(self.Display, 0, PassedOverText(kept, self));
}

// A file new to the store whose bytes are those of a stored file of its
// outing that is no longer where the store knows it (its folder was read
// and it is not there) is that file, moved or renamed: the stored file's
// row goes, and its list, when it is the kept copy, is this file's now.
// A file is no copy of itself. Returns whether the file took over a kept
// list. A copy still in its place is a copy, and weighed as one.
bool TStoreRun::TakeOverMoved(TItem& item, const QSet<QString>& inBatch) {
  if (item.Outing.isEmpty() || !item.Read.IoError.isEmpty()) return false;
  struct TCandidate {
    QString Path;
    QByteArray Native;
  };
  std::vector<TCandidate> candidates;
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT path, native FROM files WHERE outing = ? AND hash = ? AND path <> ? "
                                           "ORDER BY path"),
                            {item.Outing, Hex(item.Read.Hash), item.Path});
  while (q.next()) candidates.push_back({q.value(0).toString(), NativeOfStored(q.value(0).toString(), q.value(1).toString())});
  q.finish();
  if (candidates.empty()) return false;
  // Of copies alike, the one of the same name first: a folder moved whole.
  const QString name = item.Path.mid(item.Path.lastIndexOf(u'/') + 1);
  std::stable_partition(candidates.begin(), candidates.end(),
                        [&](const TCandidate& c) { return c.Path.mid(c.Path.lastIndexOf(u'/') + 1) == name; });
  for (const TCandidate& c : candidates) {
    if (inBatch.contains(c.Path)) continue;
    struct stat st {};
    if (::lstat(c.Native.constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) continue;
    QSqlQuery& kept = store_.Run(QStringLiteral("UPDATE lists SET file = ?, modified = ? WHERE outing = ? AND file = ? "
                                                "RETURNING id"),
                                 {item.Path, item.Read.Modified, item.Outing, c.Path});
    const bool took = kept.next();
    kept.finish();
    store_.Run(QStringLiteral("DELETE FROM files WHERE path = ?"), {c.Path});
    item.Moved = true;
    return took;
  }
  return false;
}

void TStoreRun::Tell(const TItem& item) {
  if (item.Moved) {
    // Told when it was first read; the Lists sheet keeps what was said.
    ++result_.Moved;
    return;
  }
  if (item.Touched) {
    if (item.Kept && !item.Replaced.isEmpty()) TellReplaced(item);
    ++result_.Unchanged;
    return;
  }
  if (item.LeftOut) {
    ++result_.LeftOut;
    return;
  }
  if (!item.Whole) {
    ++result_.Problems;
    report_.NotCollected(item.Shown, ProblemLine(item.Read), ProblemOf(item.Read));
    return;
  }
  if (!item.Kept) {
    // Its rows went into the Records sheet as it was read.
    book_.GiveUpEarly();
    ++result_.Duplicates;
    Report(item.Shown, 0, item.PassedOver);
    return;
  }
  if (!item.Replaced.isEmpty()) TellReplaced(item);
  ++result_.Collected;
  if (!item.Remark.isEmpty()) {
    ++result_.Remarks;
    Report(item.Shown, 0, item.Remark);
  }
}

// --- Files that are gone ---

void TStoreRun::Prune() {
  const QSet<QString>& found = found_;
  std::vector<std::pair<QString, QString>> gone;  // path, outing
  QList<QByteArray> inputs;
  for (qsizetype n = 0; n < options_.Inputs.size(); ++n)
    inputs << (options_.NativeInputs.size() == options_.Inputs.size() ? options_.NativeInputs[n]
                                                                      : QFile::encodeName(options_.Inputs[n]));
  for (const QByteArray& native : inputs + gone_) {
    const QString key = KeyOf(TInputFile{{}, {}, native, {}});
    struct stat st {};
    // An input that is gone was a folder or a file: whatever the store
    // knows under it is gone with it.
    const bool there = ::stat(native.constData(), &st) == 0;
    const bool folder = there && S_ISDIR(st.st_mode);
    if (!there) {
      QSqlQuery& q = store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path = ? OR (path > ? AND path < ?)"),
                                {key, key + u'/', key + u'0'});
      while (q.next()) gone.emplace_back(q.value(0).toString(), q.value(1).toString());
      q.finish();
      continue;
    }
    // Paths under the folder: after "folder/" and before "folder0", the
    // character after '/'.
    QSqlQuery& q = folder ? store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path > ? AND path < ?"),
                                       {key + u'/', key + u'0'})
                          : store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path = ?"), {key});
    // A file is gone only where the folder that holds it was read and the
    // file is not in it; one under a folder that could not be read is
    // there still, as far as anyone can tell.
    while (q.next())
      if (!found.contains(q.value(0).toString()) && !Unread(q.value(0).toString()))
        gone.emplace_back(q.value(0).toString(), q.value(1).toString());
    q.finish();
  }
  for (std::size_t from = 0; from < gone.size(); from += kBatch) {
    const std::size_t to = std::min(gone.size(), from + kBatch);
    store_.InTransaction([&] {
      ledger_.Deltas().clear();
      QSet<QString> again, inBatch;
      for (std::size_t i = from; i < to; ++i) inBatch.insert(gone[i].first);
      for (std::size_t i = from; i < to; ++i) {
        const auto& [path, outing] = gone[i];
        if (!outing.isEmpty() && RemoveListOf(path, outing)) again.insert(outing);
        store_.Run(QStringLiteral("DELETE FROM files WHERE path = ?"), {path});
      }
      for (const QString& outing : again) Reweigh(outing, inBatch);
      writer_.SaveTallies(ledger_.Deltas());
    });
  }
  result_.Pruned = int(gone.size());
}

TCollectResult CollectIntoStore(const TCollectOptions& options, const TSpeciesNames& names,
                                const QList<QByteArray>& gone) {
  TCollectResult result;
  std::optional<TStoreRun> run;
  try {
    run.emplace(options, names, gone);
    result = run->Gather();
  } catch (const EQbxError& e) {
    result.Failure = QStringLiteral("The lists were not collected: %1. What earlier runs collected is kept as it "
                                    "was.")
                         .arg(e.Message());
    options.WriteError(result.Failure + u'\n');
    return result;
  }
  if (!options.Output.isEmpty()) {
    try {
      run->WriteWorkbook();
    } catch (const EQbxError& e) {
      result.Failure = WorkbookFailure(options.Output, e.Message());
      options.WriteError(result.Failure + u'\n');
    }
  }
  return result;
}

}  // namespace qbx::collect
