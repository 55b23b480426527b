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
#include <functional>
#include <optional>

#include "collect/prepare/Prepare.h"
#include "collect/read/FileRead.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sink/store/StoreCollector.h"
#include "model/SpeciesKey.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "store/CopyRule.h"
#include "store/CountedKeys.h"

namespace qbx::collect {

TCollectResult TStoreRun::Gather() {
  CountAgain();
  ledger_.Recover();
  book_.StartEarly();
  SaveNames();
  WalkListFolders(options_.Inputs, options_.NativeInputs, [&](const TListFolder& step) { TakeFolder(step); });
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
      item.Read.Counted = CountedKeys(list, ChangesOf(options_));
      item.Remark = ListRemarks(list, item.Read.Counted, names_);
    }
  }
  // Packed, the records are all the batch needs of them.
  if (item.Read.Packed) {
    // Assigned anew: a vector emptied by "= {}" keeps its memory.
    item.Read.Read.List.Entries = std::vector<TListEntry>();
    item.Read.Counted = std::vector<QString>();
    item.Read.Found = std::vector<const TSpeciesName*>();
  }
}

// A store counted by other changes of the catalogue than this run's (a new
// catalogue package) has its records counted again, and its tallies with
// them, before any list of this run goes in.
void TStoreRun::CountAgain() {
  store_.InTransaction([&] {
    if (store::RecountStoredKeys(store_, ChangesOf(options_), options_.ChangesFingerprint)) writer_.Recount();
  });
}

void TStoreRun::SaveNames() {
  if (names_.All().empty()) return;
  store_.InTransaction([&] {
    for (const TSpeciesName& s : names_.All())
      store_.Run(QStringLiteral("INSERT INTO species (species, key, english, afrikaans, position) VALUES (?, ?, ?, "
                                "?, ?) ON CONFLICT (species) DO UPDATE SET key = excluded.key, english = "
                                "excluded.english, afrikaans = excluded.afrikaans, position = excluded.position "
                                // A name as it was is not written again: a run that
                                // finds nothing new writes nothing.
                                "WHERE species.key <> excluded.key OR species.english <> excluded.english OR "
                                "species.afrikaans <> excluded.afrikaans OR species.position <> excluded.position"),
                 {Text(FoldedKey(s.Key)), Text(s.Key), Text(s.English), Text(s.Afrikaans), s.Position});
  });
}

// --- One transaction's work ---

void TStoreRun::Flush(std::vector<TItem>& batch) {
  if (batch.empty()) return;
  int attempt = 0;
  store_.InTransaction([&] {
    ledger_.Begin(attempt++);
    keeper_.Begin();
    QSet<QString> inBatch;
    for (TItem& item : batch) {
      item.Kept = false;
      item.Moved = false;
      item.PassedOver.clear();
      item.Replaced.clear();
      inBatch.insert(item.Path);
    }
    for (TItem& item : batch) Put(item, inBatch);
    keeper_.Settle(batch);
    for (TItem& item : batch) Conclude(item, inBatch);
    ledger_.End();
  });
  ledger_.Committed();
  for (TItem& item : batch) Tell(item);
  Counted(batch);
  batch.clear();
}

// One file of the batch into the store: its row in files, and its list
// offered, or its outing weighed anew.
void TStoreRun::Put(TItem& item, const QSet<QString>& inBatch) {
  // A copy left out is weighed with its new time when a run takes it in:
  // a touched one's row keeps the old time, so that that run finds it
  // touched.
  if (item.LeftOut) return;
  if (item.Touched) {
    store_.Run(QStringLiteral("UPDATE files SET size = ?, modified = ? WHERE path = ?"),
               {item.Read.Size, item.Read.Modified, item.Path});
    if (!item.Whole || item.Outing.isEmpty()) return;
    // The rule for copies weighs the files' times, as the run without a
    // store weighs them afresh every run: the outing of a touched copy
    // with other copies is weighed again with its new time. Alone, the
    // kept list only learns that time.
    const bool copies =
        store_.Holds(QStringLiteral("SELECT 1 FROM files WHERE outing = ? AND whole = 1 AND path <> ? LIMIT 1"),
                     {item.Outing, item.Path});
    if (copies) keeper_.Weigh(item.Outing);
    store_.Run(QStringLiteral("UPDATE lists SET modified = ? WHERE outing = ? AND file = ?"),
               {item.Read.Modified, item.Outing, item.Path});
    return;
  }
  // What the file recorded before goes, and its outing's copies are
  // weighed without it: it may have been the kept copy, or the newest of
  // copies alike.
  if (item.Known && !item.OldOuting.isEmpty()) {
    keeper_.Weigh(item.OldOuting);
    keeper_.RemoveListOf(item.Path, item.OldOuting);
  }
  const bool moved = !item.Known && TakeOverMoved(item, inBatch);
  writer_.SaveFile(item);
  // A kept list that now has another path is weighed anew: of copies
  // alike the rule keeps the first by path.
  if (!moved && item.Whole && !item.Outing.isEmpty()) keeper_.Offer(item);
}

// After the outings were weighed: whether the file's list is kept, which
// copy it replaced, and why it was passed over.
void TStoreRun::Conclude(TItem& item, const QSet<QString>& inBatch) {
  if (item.LeftOut || !item.Whole || item.Outing.isEmpty()) return;
  item.Kept = keeper_.Keeps(item);
  // The copy an earlier transaction of this run collected, and counted,
  // that this one took the place of.
  const QString before = keeper_.KeptBefore(item.Outing);
  if (item.Kept && !item.Moved && !before.isEmpty() && before != item.Path && !inBatch.contains(before) &&
      CountedOuting(item.Outing) && CountedFile(before))
    item.Replaced = before;
  if (!item.Kept && !item.Touched) item.PassedOver = keeper_.PassedOverFor(item);
}

namespace {

quint64 HashOf(const QString& text) { return quint64(qHash(QStringView(text), 0x5eed)); }

}  // namespace

void TStoreRun::THashes::Add(std::vector<quint64>&& hashes) {
  if (hashes.empty()) return;
  std::sort(hashes.begin(), hashes.end());
  hashes.shrink_to_fit();
  runs_.push_back(std::move(hashes));
}

bool TStoreRun::THashes::Holds(quint64 hash) const {
  return std::any_of(runs_.cbegin(), runs_.cend(), [&](const std::vector<quint64>& run) {
    return std::binary_search(run.cbegin(), run.cend(), hash);
  });
}

// Eight bytes a list for each: a million lists collected hold 16 MB.
void TStoreRun::Counted(const std::vector<TItem>& batch) {
  std::vector<quint64> outings, files;
  for (const TItem& item : batch)
    if (item.Kept && !item.Touched && !item.Moved) {
      outings.push_back(HashOf(item.Outing));
      files.push_back(HashOf(item.Path));
    }
  countedOutings_.Add(std::move(outings));
  countedFiles_.Add(std::move(files));
}

bool TStoreRun::CountedOuting(const QString& outing) const { return countedOutings_.Holds(HashOf(outing)); }

bool TStoreRun::CountedFile(const QString& path) const { return countedFiles_.Holds(HashOf(path)); }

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
  const TCopyFacts self{DisplayOfStored(item.Replaced, q.value(0).toString()),
                        q.value(1).toInt() != 0,
                        q.value(2).toInt(),
                        q.value(3).toLongLong(),
                        QByteArray::fromHex(q.value(4).toString().toLatin1()),
                        q.value(5).toString()};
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
  const QString sql =
      QStringLiteral("SELECT path, native FROM files WHERE outing = ? AND hash = ? AND path <> ? ORDER BY ") +
      store::PathOrderSql(store_.IsServer());
  if (store_.Sqlite()) {
    // Asked of every new file: straight from SQLite, without Qt SQL's values.
    static const QByteArray sqliteSql = sql.toUtf8();
    TFastStatement& q = writer_.Fast(fastMoved_, sqliteSql.constData());
    q.Bind(1, item.Outing);
    q.Bind(2, Hex(item.Read.Hash));
    q.Bind(3, item.Path);
    while (q.Step()) candidates.push_back({q.Text(0), NativeOfStored(q.Text(0), q.IsNull(1) ? QString() : q.Text(1))});
  } else {
    QSqlQuery& q = store_.Run(sql, {item.Outing, Hex(item.Read.Hash), item.Path});
    while (q.next())
      candidates.push_back({q.value(0).toString(), NativeOfStored(q.value(0).toString(), q.value(1).toString())});
    q.finish();
  }
  if (candidates.empty()) return false;
  // Of copies alike, the one of the same name first: a folder moved whole.
  const QString name = item.Path.mid(item.Path.lastIndexOf(u'/') + 1);
  std::stable_partition(candidates.begin(), candidates.end(),
                        [&](const TCandidate& c) { return c.Path.mid(c.Path.lastIndexOf(u'/') + 1) == name; });
  for (const TCandidate& c : candidates) {
    if (inBatch.contains(c.Path)) continue;
    struct stat st {};
    if (::lstat(c.Native.constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) continue;
    keeper_.Weigh(item.Outing);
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
    const TInputFile input{{}, {}, native, {}};
    const QString key = KeyOf(input);
    struct stat st {};
    // An input that is gone was a folder or a file: whatever the store
    // knows under it is gone with it.
    const bool there = ::stat(native.constData(), &st) == 0;
    const bool folder = there && S_ISDIR(st.st_mode);
    // A file is gone only where the folder that holds it was read and the
    // file is not in it; one under a folder that could not be read is
    // there still, as far as anyone can tell.
    const auto take = [&](QSqlQuery& q, const std::function<bool(const QSqlQuery&)>& under) {
      while (q.next())
        if (under(q) && (!there || (!found.contains(q.value(0).toString()) && !Unread(q.value(0).toString()))))
          gone.emplace_back(q.value(0).toString(), q.value(1).toString());
      q.finish();
    };
    const auto any = [](const QSqlQuery&) { return true; };
    if (!folder) take(store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path = ?"), {key}), any);
    if (folder || !there) {
      // Paths under the folder: after "folder/" and before "folder0", the
      // character after '/'.
      take(store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path > ? AND path < ?"),
                      {key + u'/', key + u'0'}),
           any);
      // A file whose name is not UTF-8 has its whole path read as
      // Windows-1252, the folder's UTF-8 letters too: its key lies under
      // the folder's key read so. Another folder may read the same, so
      // only the files whose bytes lie under the folder's are its own.
      const QString key1252 = Key1252Of(input);
      const QByteArray bytes = NativeKeyOf(input) + '/';
      if (key1252 != key)
        take(store_.Run(QStringLiteral("SELECT path, outing, native FROM files WHERE path > ? AND path < ?"),
                        {key1252 + u'/', key1252 + u'0'}),
             [&](const QSqlQuery& q) {
               return NativeOfStored(q.value(0).toString(), q.value(2).toString()).startsWith(bytes);
             });
    }
  }
  if (!gone.empty()) ledger_.Forget();
  for (std::size_t from = 0; from < gone.size(); from += kBatch) {
    const std::size_t to = std::min(gone.size(), from + kBatch);
    store_.InTransaction([&] {
      ledger_.Deltas().clear();
      keeper_.Begin();
      for (std::size_t i = from; i < to; ++i) {
        const auto& [path, outing] = gone[i];
        if (!outing.isEmpty()) {
          keeper_.Weigh(outing);
          keeper_.RemoveListOf(path, outing);
        }
        store_.Run(QStringLiteral("DELETE FROM files WHERE path = ?"), {path});
      }
      keeper_.Settle({});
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
    result.Failure = QStringLiteral(
                         "The lists were not collected: %1. What earlier runs collected is kept as it "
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
