// The collection into a store: the files new or changed since the last run
// are read and their lists put into the store, which keeps one list per
// outing by the collector's rule for copies; the workbook is then written
// from the store.
//
// What each file held is kept in the table files (path, size, time, content
// hash, header, fault), the kept copy of each outing in lists with its
// records, and what each species came to per day in tallies, which every
// change of a list adds to or takes from in the same transaction. The
// Species sheet is summed from tallies, so it costs the same however many
// records the store holds.

#include "StoreRun.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <map>

#include "FileRead.h"
#include "Progress.h"
#include "ReadAhead.h"
#include "Rows.h"
#include "Store.h"
#include "model/BreedingCodes.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {
namespace {

// Lists per transaction: enough that committing costs little and that the
// lists of one day share their tallies' rows, few enough that a transaction
// run again after a lost race repeats little. SQLite lets one writer in at
// a time, so its transactions may be longer.
constexpr std::size_t kBatch = 500;
constexpr std::size_t kSqliteBatch = 2000;

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// A text for a column that holds no NULL: Qt SQL binds a null string as
// NULL, and a value a list leaves out is read as one.
QVariant Text(const QString& text) { return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text); }

// A text as a JSON string.
void AppendJson(QString& out, const QString& text) {
  out += u'"';
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c.unicode() < 0x20) {
      out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  out += u'"';
}

void AppendJson(QString& out, qint64 n) { out += QString::number(n); }

// What a list adds to a species' tally of a day.
struct TDelta {
  QString Key;  // as written, for a species new to the store
  qint64 Lists = 0, Counted = 0, Total = 0;
  std::array<qint64, 5> Breeding{};
  bool IsZero() const {
    return Lists == 0 && Counted == 0 && Total == 0 && std::all_of(Breeding.begin(), Breeding.end(), [](qint64 b) {
             return b == 0;
           });
  }
};
// (species, day) -> change; species and day joined by a tab.
using TDeltas = QHash<QString, TDelta>;

// One record as the tallies weigh it.
struct TTallied {
  QString Key;
  QString No;
  int BreedingIndex = 0;
};

// Adds (sign 1) or takes away (sign -1) a list's records from the tallies.
void Tally(TDeltas& deltas, const QString& day, const std::vector<TTallied>& records, int sign) {
  QSet<QString> counted;
  counted.reserve(qsizetype(records.size()));
  for (const TTallied& r : records) {
    const QString species = r.Key.toUpper();
    TDelta& d = deltas[species + u'\t' + day];
    if (d.Key.isEmpty()) d.Key = r.Key;
    if (!counted.contains(species)) {
      counted.insert(species);
      d.Lists += sign;
    }
    if (const qint64 n = WholeCount(r.No); n >= 0) {
      d.Counted += sign;
      d.Total += sign * n;
    }
    if (r.BreedingIndex >= 1 && r.BreedingIndex <= 5) d.Breeding[std::size_t(r.BreedingIndex - 1)] += sign;
  }
}

// A file read in this run, as the store will hold it.
struct TItem {
  QString Shown;           // as messages name it
  QString Display;         // as the Lists sheet names it
  QString Path;            // the store's key: the absolute path
  TReadFile Read;
  bool Known = false;      // the store has a row for the path
  QString OldOuting;       // what the file recorded before, when known
  bool Touched = false;    // known, same bytes: only its size and time are new
  bool LeftOut = false;
  bool Whole = false;
  QDate Date;
  QString Outing;          // empty when the header cannot be read
  QString Fault;
  QString Remark;
  QByteArray Content;
  // After the transaction:
  bool Kept = false;
  QString PassedOver;      // why another copy was kept
};

class TStoreRun {
 public:
  TStoreRun(const TCollectOptions& options, const TSpeciesNames& names)
      : options_(options),
        names_(names),
        store_(options.Database),
        progress_(CountListFiles(), options.ProgressAfter, options.Quiet, options.WriteError, options.Now) {}

  TCollectResult Gather() {
    SaveNames();
    ForEachListFolder(options_.Inputs, options_.NativeInputs, [&](std::vector<TInputFile>&& folder) { Take(folder); });
    Flush(batch_);
    if (options_.Prune) Prune();
    progress_.Finish(done_);
    QSqlQuery& count = store_.Run(QStringLiteral("SELECT COUNT(*) FROM lists"));
    result_.Stored = count.next() ? count.value(0).toInt() : 0;
    count.finish();
    return result_;
  }

  void WriteWorkbook();

 private:
  // The list files the run will look at, for the progress line: the folders
  // are walked once more, which costs little beside reading the files.
  int CountListFiles() const {
    int n = 0;
    ForEachListFolder(options_.Inputs, options_.NativeInputs, [&](std::vector<TInputFile>&& folder) {
      for (const TInputFile& f : folder) n += f.Problem.isEmpty() ? 1 : 0;
    });
    return n;
  }

  // One folder's files: those new or changed since the last run are read
  // (a few ahead, on a thread of their own) and put into the store.
  void Take(std::vector<TInputFile>& files) {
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
    };
    QHash<QString, TStored> stored;
    for (const TInputFile& f : files) {
      if (!f.Problem.isEmpty()) continue;
      const QString key = KeyOf(f);
      QSqlQuery& q = store_.Run(
          QStringLiteral("SELECT path, size, modified, outing, hash FROM files WHERE folder = ?"), {FolderOf(key)});
      while (q.next())
        stored.insert(q.value(0).toString(),
                      {q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString(), q.value(4).toString()});
      q.finish();
      break;  // the files of one call share their folder, but for a file named on its own
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      const TInputFile& f = files[i];
      if (!f.Problem.isEmpty()) {
        ++result_.Folders;
        Report(f.Path, 0, QStringLiteral("the folder cannot be read (%1); the lists in it are not collected")
                              .arg(f.Problem));
        continue;
      }
      ++result_.Files;
      const QString key = KeyOf(f);
      if (options_.Prune) found_.insert(key);
      auto was = stored.constFind(key);
      if (was == stored.constEnd() && files.size() == 1) {
        QSqlQuery& q = store_.Run(QStringLiteral("SELECT path, size, modified, outing, hash FROM files WHERE path = ?"),
                                  {key});
        if (q.next())
          was = stored.insert(key, {q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString(),
                                    q.value(4).toString()});
        q.finish();
      }
      if (was != stored.constEnd()) {
        struct stat st {};
        const bool stated = ::stat(f.Native.constData(), &st) == 0;
        const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (stated && was->Size == qint64(st.st_size) && was->Modified == modified) {
          ++result_.Unchanged;
          progress_.Update(++done_);
          continue;
        }
        known.push_back({i, was->Outing, was->Hash});
      }
      toRead.push_back(i);
    }
    if (toRead.empty()) return;

    std::vector<QByteArray> paths;
    paths.reserve(toRead.size());
    for (std::size_t i : toRead) paths.push_back(files[i].Native);
    TReadAhead reader(std::move(paths));
    auto old = known.begin();
    for (std::size_t i : toRead) {
      TItem item;
      item.Shown = files[i].Path;
      item.Display = files[i].Display;
      item.Path = KeyOf(files[i]);
      item.Read = reader.Next();
      if (old != known.end() && old->File == i) {
        item.Known = true;
        item.OldOuting = old->Outing;
        // Touched but the same bytes: nothing to read into the store.
        item.Touched = item.Read.IoError.isEmpty() && Hex(item.Read.Hash) == old->Hash;
        ++old;
      }
      Describe(item);
      batch_.push_back(std::move(item));
      if (batch_.size() >= (store_.IsServer() ? kBatch : kSqliteBatch)) Flush(batch_);
      progress_.Update(++done_);
    }
  }

  static QString FolderOf(const QString& key) { return key.left(key.lastIndexOf(u'/')); }

  QString KeyOf(const TInputFile& f) const {
    QByteArray native = f.Native;
    if (!native.startsWith('/')) native = QFile::encodeName(QDir::currentPath()) + '/' + native;
    return QDir::cleanPath(DecodeText(native));
  }

  void Report(const QString& path, int line, const QString& reason) {
    progress_.Interrupt();
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(path).arg(line) : path + QStringLiteral(": ");
    options_.WriteError(where + reason + u'\n');
  }

  bool LeftOut(const TListFile& list) const {
    const std::optional<QDate> date = ReadListDate(list.Date, u'/');
    if (!date) return false;
    return (options_.From && *date < *options_.From) || (options_.To && *date > *options_.To) ||
           (!options_.Area.isEmpty() && !list.Area.contains(options_.Area, Qt::CaseInsensitive));
  }

  void Describe(TItem& item) {
    const TReadFile& r = item.Read;
    const TListFile& list = r.Read.List;
    item.Whole = r.IoError.isEmpty() && !r.Read.Error;
    if (!r.IoError.isEmpty())
      item.Fault = QStringLiteral("The file cannot be read: ") + r.IoError;
    else if (r.Read.Error)
      item.Fault = Where(r.Read.Error->Line) + r.Read.Error->Message;
    if (r.IoError.isEmpty() && list.Type == kListType)
      if (const std::optional<QDate> date = ReadListDate(list.Date, u'/')) {
        item.Date = *date;
        item.Outing = Hex(OutingDigest(list, *date));
      }
    item.LeftOut = r.IoError.isEmpty() && LeftOut(list);
    if (item.Whole) {
      item.Content = ContentDigest(list);
      item.Remark = ListRemarks(list, names_);
    }
  }

  void SaveNames() {
    if (names_.All().empty()) return;
    store_.InTransaction([&] {
      for (const TSpeciesName& s : names_.All())
        store_.Run(QStringLiteral("INSERT INTO species (species, key, english, afrikaans, position) VALUES (?, ?, ?, "
                                  "?, ?) ON CONFLICT (species) DO UPDATE SET key = excluded.key, english = "
                                  "excluded.english, afrikaans = excluded.afrikaans, position = excluded.position"),
                   {Text(s.Key.toUpper()), Text(s.Key), Text(s.English), Text(s.Afrikaans), s.Position});
    });
  }

  // --- One transaction's work ---

  void Flush(std::vector<TItem>& batch) {
    if (batch.empty()) return;
    store_.InTransaction([&] {
      deltas_.clear();
      QSet<QString> again;   // outings whose kept copy went: the other copies are weighed anew
      QSet<QString> inBatch;
      for (TItem& item : batch) {
        item.Kept = false;
        item.PassedOver.clear();
        inBatch.insert(item.Path);
      }
      for (TItem& item : batch) {
        if (item.Touched) {
          store_.Run(QStringLiteral("UPDATE files SET size = ?, modified = ? WHERE path = ?"),
                     {item.Read.Size, item.Read.Modified, item.Path});
          continue;
        }
        if (item.LeftOut) continue;
        if (item.Known && !item.OldOuting.isEmpty() && RemoveListOf(item.Path, item.OldOuting))
          again.insert(item.OldOuting);
        SaveFile(item);
        if (item.Whole && !item.Outing.isEmpty()) item.Kept = Offer(item.Path, item.Read, item.Date, item.Outing, item.Content);
      }
      for (const QString& outing : again) Reweigh(outing, inBatch);
      for (TItem& item : batch)
        if (item.Whole && !item.Outing.isEmpty() && !item.Kept && !item.LeftOut && !item.Touched) item.PassedOver = PassedOverFor(item);
      SaveTallies();
    });
    for (TItem& item : batch) Tell(item);
    batch.clear();
  }

  void Tell(const TItem& item) {
    if (item.Touched) {
      ++result_.Unchanged;
      return;
    }
    if (item.LeftOut) {
      ++result_.LeftOut;
      return;
    }
    if (!item.Whole) {
      ++result_.Problems;
      Report(item.Shown, item.Read.Read.Error ? item.Read.Read.Error->Line : 0,
             (item.Read.IoError.isEmpty() ? item.Read.Read.Error->Message
                                          : QStringLiteral("The file cannot be read: %1").arg(item.Read.IoError)) +
                 QStringLiteral("; the list is not collected"));
      return;
    }
    if (!item.Kept) {
      ++result_.Duplicates;
      Report(item.Shown, 0, item.PassedOver);
      return;
    }
    ++result_.Collected;
    if (!item.Remark.isEmpty()) {
      ++result_.Remarks;
      Report(item.Shown, 0, item.Remark);
    }
  }

  void SaveFile(const TItem& item) {
    const TListFile& list = item.Read.Read.List;
    store_.Run(QStringLiteral("INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, area, "
                              "date, start, stop, whole, records, content, fault, remark) VALUES (?, ?, ?, ?, ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (path) DO UPDATE SET display = excluded.display, "
                              "size = excluded.size, modified = excluded.modified, hash = excluded.hash, outing = "
                              "excluded.outing, observer = excluded.observer, area = excluded.area, date = "
                              "excluded.date, start = excluded.start, stop = excluded.stop, whole = excluded.whole, "
                              "records = excluded.records, content = excluded.content, fault = excluded.fault, "
                              "remark = excluded.remark"),
               {item.Path, FolderOf(item.Path), Text(item.Display), item.Read.Size, item.Read.Modified, Text(Hex(item.Read.Hash)),
                item.Outing.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(item.Outing),
                Text(list.Observer), Text(list.Area), Text(list.Date), Text(list.Start), Text(list.Stop),
                item.Whole ? 1 : 0, item.Whole ? int(list.Entries.size()) : 0, Text(Hex(item.Content)),
                Text(item.Fault), Text(item.Remark)});
  }

  // Takes the list a file gave out of the store, when it is the kept copy of
  // its outing. Returns whether it was.
  bool RemoveListOf(const QString& path, const QString& outing) {
    // The update changes nothing but holds the row against other collectors
    // until the transaction ends.
    QSqlQuery& q = store_.Run(QStringLiteral("UPDATE lists SET file = file WHERE outing = ? AND file = ? RETURNING id, "
                                             "date"),
                              {outing, path});
    if (!q.next()) return false;
    const qint64 id = q.value(0).toLongLong();
    const QString day = q.value(1).toString();
    q.finish();
    DropRecords(id, day);
    store_.Run(QStringLiteral("DELETE FROM lists WHERE id = ?"), {id});
    return true;
  }

  void DropRecords(qint64 id, const QString& day) {
    std::vector<TTallied> old;
    QSqlQuery& q = store_.Run(QStringLiteral("SELECT key, no, breeding_index FROM records WHERE list_id = ?"), {id});
    while (q.next()) old.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    q.finish();
    if (old.empty()) return;
    Tally(deltas_, day, old, -1);
    store_.Run(QStringLiteral("DELETE FROM records WHERE list_id = ?"), {id});
  }

  // Offers a whole list to the store. It goes in when the store has no list
  // of its outing, or when it wins over the one there by the rule for
  // copies: a copy earlier by path stays unless the later one has more
  // records, or as many, other ones, and is newer. Returns whether it went in.
  bool Offer(const QString& path, const TReadFile& read, const QDate& date, const QString& outing,
             const QByteArray& content) {
    const TListFile& list = read.Read.List;
    const QString day = date.toString(Qt::ISODate);
    bool existed = true;
    if (!store_.IsServer()) {
      QSqlQuery& there = store_.Run(QStringLiteral("SELECT 1 FROM lists WHERE outing = ?"), {outing});
      existed = there.next();
      there.finish();
    }
    QSqlQuery& q = store_.Run(
        QStringLiteral(
            "INSERT INTO lists (outing, file, observer, observer_key, area, date, start, stop, records, content, "
            "modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (outing) DO UPDATE SET file = "
            "excluded.file, observer = excluded.observer, observer_key = excluded.observer_key, area = excluded.area, "
            "date = excluded.date, start = excluded.start, stop = excluded.stop, records = excluded.records, content "
            "= excluded.content, modified = excluded.modified WHERE excluded.file = lists.file OR CASE WHEN "
            "excluded.file < lists.file THEN NOT (lists.records > excluded.records OR (lists.records = "
            "excluded.records AND lists.content <> excluded.content AND lists.modified > excluded.modified)) ELSE "
            "(excluded.records > lists.records OR (excluded.records = lists.records AND excluded.content <> "
            "lists.content AND excluded.modified > lists.modified)) END RETURNING id"),
        {outing, path, Text(list.Observer), Text(list.Observer.trimmed().toCaseFolded()), Text(list.Area), day,
         Text(list.Start), Text(list.Stop), int(list.Entries.size()), Text(Hex(content)), read.Modified});
    if (!q.next()) return false;
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    // The copy it replaced, if any: its records go, and what they added.
    // (SQLite lets one writer in at a time, so a list that was not there
    // before the statement was inserted by it and has no records yet.)
    if (store_.IsServer() || existed) DropRecords(id, day);
    InsertRecords(id, list.Entries);
    std::vector<TTallied> added;
    added.reserve(list.Entries.size());
    for (const TListEntry& e : list.Entries) added.push_back({e.Key, e.No, e.BreedingIndex});
    Tally(deltas_, day, added, 1);
    return true;
  }

  void InsertRecords(qint64 id, const std::vector<TListEntry>& entries) {
    if (entries.empty()) return;
    static const QString sql = QStringLiteral(
        "INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes) SELECT ?, "
        "CAST(e.value ->> 0 AS INTEGER), e.value ->> 1, e.value ->> 2, e.value ->> 3, e.value ->> 4, e.value ->> 5, "
        "e.value ->> 6, CAST(e.value ->> 7 AS INTEGER), e.value ->> 8 FROM %1 AS e");
    if (recordsSql_.isEmpty()) recordsSql_ = sql.arg(store_.JsonRows());
    QString rows;
    rows.reserve(qsizetype(entries.size()) * 48);
    rows += u'[';
    for (const TListEntry& e : entries) {
      if (rows.size() > 1) rows += u',';
      rows += u'[';
      AppendJson(rows, e.Line);
      rows += u',';
      AppendJson(rows, e.Key.toUpper());
      rows += u',';
      AppendJson(rows, e.Key);
      rows += e.Sighting == siHeard ? QStringLiteral(",\"h\",") : e.Sighting == siSeen ? QStringLiteral(",\"s\",")
                                                                                    : QStringLiteral(",\"\",");
      AppendJson(rows, e.No);
      rows += u',';
      AppendJson(rows, e.Count);
      rows += u',';
      AppendJson(rows, e.Breeding);
      rows += u',';
      AppendJson(rows, e.BreedingIndex);
      rows += u',';
      if (e.Notes)
        AppendJson(rows, *e.Notes);
      else
        rows += QStringLiteral("null");
      rows += u']';
    }
    rows += u']';
    store_.Run(recordsSql_, {id, rows});
  }

  // The kept copy of an outing went (its file changed or is gone): every
  // other whole copy the store knows is read again and offered, so the
  // best of them is kept.
  void Reweigh(const QString& outing, const QSet<QString>& inBatch) {
    std::vector<std::pair<QString, QString>> copies;  // path, hash
    QSqlQuery& q = store_.Run(
        QStringLiteral("SELECT path, hash FROM files WHERE outing = ? AND whole = 1 ORDER BY path"), {outing});
    while (q.next()) copies.emplace_back(q.value(0).toString(), q.value(1).toString());
    q.finish();
    for (const auto& [path, hash] : copies) {
      if (inBatch.contains(path)) continue;  // offered already, as it is now
      const TReadFile read = ReadOneListFile(QFile::encodeName(path));
      // A copy that changed since it was read is offered when its turn
      // comes in a run, as any changed file.
      if (Hex(read.Hash) != hash || !read.IoError.isEmpty() || read.Read.Error) continue;
      const std::optional<QDate> date = ReadListDate(read.Read.List.Date, u'/');
      if (!date) continue;
      Offer(path, read, *date, outing, ContentDigest(read.Read.List));
    }
  }

  QString PassedOverFor(const TItem& item) {
    QSqlQuery& q = store_.Run(QStringLiteral("SELECT l.records, l.content, l.modified, f.display FROM lists l JOIN "
                                             "files f ON f.path = l.file WHERE l.outing = ?"),
                              {item.Outing});
    TCopyFacts kept;
    if (q.next()) {
      kept.Whole = true;
      kept.Records = q.value(0).toInt();
      kept.Content = QByteArray::fromHex(q.value(1).toString().toLatin1());
      kept.Modified = q.value(2).toLongLong();
      kept.Display = q.value(3).toString();
    }
    q.finish();
    const TCopyFacts self{item.Display, true, int(item.Read.Read.List.Entries.size()),
                          item.Read.Modified, item.Content, {}};
    return PassedOverText(kept, self);
  }

  void SaveTallies() {
    // In one order, so that two collectors changing the same tallies take
    // their rows in the same order.
    QStringList keys;
    for (auto it = deltas_.cbegin(); it != deltas_.cend(); ++it)
      if (!it->IsZero()) keys << it.key();
    if (keys.isEmpty()) return;
    keys.sort();
    static const QString sql = QStringLiteral(
        "INSERT INTO tallies (species, day, key, lists, counted, total, b1, b2, b3, b4, b5) SELECT e.value ->> 0, "
        "e.value ->> 1, e.value ->> 2, CAST(e.value ->> 3 AS INTEGER), CAST(e.value ->> 4 AS INTEGER), "
        "CAST(e.value ->> 5 AS BIGINT), CAST(e.value ->> 6 AS INTEGER), CAST(e.value ->> 7 AS INTEGER), "
        "CAST(e.value ->> 8 AS INTEGER), CAST(e.value ->> 9 AS INTEGER), CAST(e.value ->> 10 AS INTEGER) FROM %1 AS e "
        "WHERE true ON CONFLICT (species, day) DO UPDATE SET lists = tallies.lists + excluded.lists, counted = "
        "tallies.counted + excluded.counted, total = tallies.total + excluded.total, b1 = tallies.b1 + excluded.b1, "
        "b2 = tallies.b2 + excluded.b2, b3 = tallies.b3 + excluded.b3, b4 = tallies.b4 + excluded.b4, b5 = "
        "tallies.b5 + excluded.b5");
    if (talliesSql_.isEmpty()) talliesSql_ = sql.arg(store_.JsonRows());
    constexpr qsizetype kPerStatement = 5000;
    for (qsizetype from = 0; from < keys.size(); from += kPerStatement) {
      QString rows = QStringLiteral("[");
      for (qsizetype k = from; k < std::min(keys.size(), from + kPerStatement); ++k) {
        const QString& key = keys[k];
        const TDelta& d = deltas_[key];
        if (rows.size() > 1) rows += u',';
        rows += u'[';
        const qsizetype tab = key.indexOf(u'\t');
        AppendJson(rows, key.left(tab));
        rows += u',';
        AppendJson(rows, key.mid(tab + 1));
        rows += u',';
        AppendJson(rows, d.Key);
        for (qint64 n : {d.Lists, d.Counted, d.Total, d.Breeding[0], d.Breeding[1], d.Breeding[2], d.Breeding[3],
                         d.Breeding[4]}) {
          rows += u',';
          AppendJson(rows, n);
        }
        rows += u']';
      }
      rows += u']';
      store_.Run(talliesSql_, {rows});
    }
  }

  // --- Files that are gone ---

  void Prune() {
    const QSet<QString>& found = found_;
    std::vector<std::pair<QString, QString>> gone;  // path, outing
    for (qsizetype n = 0; n < options_.Inputs.size(); ++n) {
      const QByteArray native = options_.NativeInputs.size() == options_.Inputs.size()
                                    ? options_.NativeInputs[n]
                                    : QFile::encodeName(options_.Inputs[n]);
      const QString key = KeyOf(TInputFile{{}, {}, native, {}});
      struct stat st {};
      const bool folder = ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
      // Paths under the folder: after "folder/" and before "folder0", the
      // character after '/'.
      QSqlQuery& q = folder ? store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path > ? AND path < ?"),
                                         {key + u'/', key + u'0'})
                            : store_.Run(QStringLiteral("SELECT path, outing FROM files WHERE path = ?"), {key});
      while (q.next())
        if (!found.contains(q.value(0).toString())) gone.emplace_back(q.value(0).toString(), q.value(1).toString());
      q.finish();
    }
    for (std::size_t from = 0; from < gone.size(); from += kBatch) {
      const std::size_t to = std::min(gone.size(), from + kBatch);
      store_.InTransaction([&] {
        deltas_.clear();
        QSet<QString> again, inBatch;
        for (std::size_t i = from; i < to; ++i) inBatch.insert(gone[i].first);
        for (std::size_t i = from; i < to; ++i) {
          const auto& [path, outing] = gone[i];
          if (!outing.isEmpty() && RemoveListOf(path, outing)) again.insert(outing);
          store_.Run(QStringLiteral("DELETE FROM files WHERE path = ?"), {path});
        }
        for (const QString& outing : again) Reweigh(outing, inBatch);
        SaveTallies();
      });
    }
    result_.Pruned = int(gone.size());
  }

  const TCollectOptions& options_;
  const TSpeciesNames& names_;
  TStore store_;
  TProgress progress_;
  int done_ = 0;
  std::vector<TItem> batch_;
  QSet<QString> found_;  // with --prune: the files found in this run
  QString recordsSql_, talliesSql_;  // made for the store's kind on first use
  TDeltas deltas_;
  TCollectResult result_;
};

// --- The workbook from the store ---

void TStoreRun::WriteWorkbook() {
  TXlsxStream book(options_.Output);
  TRow row;
  const int listsSheet = book.AddTable(QStringLiteral("Lists"), ListsTitles(), ListsFormats());
  std::vector<TCellFormat> speciesFormats = SpeciesFormats();
  speciesFormats.resize(12, cfGeneral);
  speciesFormats[11] = cfPercent;
  const int speciesSheet = book.AddTable(QStringLiteral("Species"), SpeciesTitles(), speciesFormats,
                                         {QStringLiteral("Highest reporting rates"), QStringLiteral("Reporting rate")});
  const int monthsSheet =
      book.AddTable(QStringLiteral("Months"), {QStringLiteral("Month"), QStringLiteral("Lists"),
                                               QStringLiteral("Observers"), QStringLiteral("Species")});
  const int recordsSheet = book.AddTable(QStringLiteral("Records"), RecordsTitles());

  // Lists: every file the store knows, by path, numbered as the file-only
  // workbook numbers them.
  struct TCollected {
    qint64 Id;
    int Number;
  };
  std::vector<TCollected> collected;
  qint64 records = 0;
  const qint64 recordRows = std::max(options_.RecordsLimit - 1, 1);
  {
    QSqlQuery& q = store_.Run(QStringLiteral(
        "SELECT f.path, f.display, f.observer, f.area, f.date, f.start, f.stop, f.whole, f.records, f.content, "
        "f.modified, f.fault, f.remark, l.id, l.file, l.records, l.content, l.modified, k.display FROM files f LEFT "
        "JOIN lists l ON l.outing = f.outing LEFT JOIN files k ON k.path = l.file ORDER BY f.path"));
    int number = 0;
    while (q.next()) {
      ++number;
      TListFile header;
      header.Observer = q.value(2).toString();
      header.Area = q.value(3).toString();
      header.Date = q.value(4).toString();
      header.Start = q.value(5).toString();
      header.Stop = q.value(6).toString();
      const bool whole = q.value(7).toInt() != 0;
      const int count = q.value(8).toInt();
      const std::optional<int> shown = whole ? std::optional<int>(count) : std::nullopt;
      QString problem;
      if (!q.value(14).isNull() && q.value(14).toString() == q.value(0).toString()) {
        problem = q.value(12).toString();
        if (records < recordRows) collected.push_back({q.value(13).toLongLong(), number});
        records += count;
      } else if (!q.value(13).isNull()) {
        const TCopyFacts kept{q.value(18).toString(), true, q.value(15).toInt(),
                              q.value(17).toLongLong(), QByteArray::fromHex(q.value(16).toString().toLatin1()), {}};
        const TCopyFacts self{q.value(1).toString(), whole, count, q.value(10).toLongLong(),
                              QByteArray::fromHex(q.value(9).toString().toLatin1()), q.value(11).toString()};
        problem = PassedOverText(kept, self);
      } else if (!whole) {
        problem = q.value(11).toString() + QStringLiteral(". Not collected.");
      }
      ListRowCells(row, number, q.value(1).toString(), header, shown, problem);
      book.AppendRow(listsSheet, row);
    }
    q.finish();
  }

  // Species, summed from the tallies of each day.
  QSqlQuery& total = store_.Run(QStringLiteral("SELECT COUNT(*) FROM lists"));
  const int lists = total.next() ? total.value(0).toInt() : 0;
  total.finish();
  const TSpeciesSummary summary = StoreSpeciesSummary(store_);
  const std::vector<const TSpeciesTally*> ordered = summary.Ordered(names_);
  std::vector<const TSpeciesTally*> top = ordered;
  std::stable_sort(top.begin(), top.end(), [](const TSpeciesTally* a, const TSpeciesTally* b) { return a->Lists > b->Lists; });
  top.resize(std::min<std::size_t>(top.size(), 20));
  TXlsxChart rates;
  rates.Kind = TXlsxChart::ckBar;
  rates.Title = QStringLiteral("The %1 species with the highest reporting rate").arg(top.size());
  rates.Categories = {10, 1, int(top.size())};
  rates.Series.push_back({QStringLiteral("Reporting rate"), {11, 1, int(top.size())}, {}});
  rates.Percent = true;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    SpeciesRowCells(row, *ordered[i], names_, lists);
    if (i < top.size()) {
      const TSpeciesName* s = names_.Find(top[i]->Key);
      const QString name = s && !s->English.isEmpty() ? s->English : top[i]->Key;
      row.push_back(TWorkbookCell{});
      row.push_back(FitText(name));
      row.push_back(NumberCell(double(top[i]->Lists) / lists));
      rates.CategoryTexts << Fit(name);
      rates.Series[0].Values.push_back(double(top[i]->Lists) / lists);
    }
    book.AppendRow(speciesSheet, row);
  }
  if (!top.empty()) {
    rates.From = {13, 1};
    // Tall enough that every one of twenty names shows beside its bar.
    rates.To = {23, 1 + std::max<int>(34, int(top.size()) + 2)};
    book.AddChart(speciesSheet, rates);
  }

  // Months: lists, observers and species.
  {
    std::map<QString, std::array<qint64, 3>> months;
    QSqlQuery& q = store_.Run(QStringLiteral("SELECT substr(date, 1, 7), COUNT(*), COUNT(DISTINCT observer_key) FROM "
                                             "lists GROUP BY substr(date, 1, 7)"));
    while (q.next()) months[q.value(0).toString()] = {q.value(1).toLongLong(), q.value(2).toLongLong(), 0};
    q.finish();
    QSqlQuery& s = store_.Run(QStringLiteral("SELECT substr(day, 1, 7), COUNT(DISTINCT species) FROM tallies WHERE "
                                             "lists > 0 GROUP BY substr(day, 1, 7)"));
    while (s.next()) months[s.value(0).toString()][2] = s.value(1).toLongLong();
    s.finish();
    TXlsxChart chart;
    chart.Kind = TXlsxChart::ckColumn;
    chart.Title = QStringLiteral("Lists and species per month");
    const int n = int(months.size());
    chart.Categories = {0, 1, n};
    chart.Series = {{QStringLiteral("Lists"), {1, 1, n}, {}}, {QStringLiteral("Species"), {3, 1, n}, {}}};
    for (const auto& [month, figures] : months) {
      row = {TextCell(month), NumberCell(double(figures[0])), NumberCell(double(figures[1])),
             NumberCell(double(figures[2]))};
      book.AppendRow(monthsSheet, row);
      chart.CategoryTexts << month;
      chart.Series[0].Values.push_back(double(figures[0]));
      chart.Series[1].Values.push_back(double(figures[2]));
    }
    if (n > 0) {
      chart.From = {5, 1};
      chart.To = {5 + std::max(9, n), 22};
      book.AddChart(monthsSheet, chart);
    }
  }

  // Records, as far as a sheet holds them.
  const qint64 room = records <= recordRows ? recordRows : recordRows - 1;
  qint64 written = 0;
  for (const TCollected& c : collected) {
    QSqlQuery& q = store_.Run(QStringLiteral("SELECT key, seen, no, count, breeding, breeding_index, notes FROM "
                                             "records WHERE list_id = ? ORDER BY line"),
                              {c.Id});
    while (written < room && q.next()) {
      TListEntry e;
      e.Key = q.value(0).toString();
      const QString seen = q.value(1).toString();
      e.Sighting = seen == u"h" ? siHeard : seen == u"s" ? siSeen : siNone;
      e.No = q.value(2).toString();
      e.Count = q.value(3).toString();
      e.Breeding = q.value(4).toString();
      e.BreedingIndex = q.value(5).toInt();
      if (!q.value(6).isNull()) e.Notes = q.value(6).toString();
      RecordRowCells(row, c.Number, e, names_.Find(e.Key));
      book.AppendRow(recordsSheet, row);
      ++written;
    }
    q.finish();
    if (written >= room) break;
  }
  if (written < records) {
    row = {TextCell(QStringLiteral("This sheet holds the first %L1 of the %L2 records, as many as a sheet holds. All "
                                   "of them are in the store %3, in its table records.")
                        .arg(written).arg(records).arg(store_.Shown()))};
    book.AppendRow(recordsSheet, row);
  }
  book.Commit();
}

}  // namespace

TSpeciesSummary StoreSpeciesSummary(TStore& store) {
  TSpeciesSummary summary;
  {
    QSqlQuery& q = store.Run(QStringLiteral(
        "SELECT species, MIN(key), SUM(lists), MIN(day), MAX(day), SUM(counted), SUM(total), SUM(b1), SUM(b2), "
        "SUM(b3), SUM(b4), SUM(b5) FROM tallies WHERE lists > 0 GROUP BY species"));
    while (q.next()) {
      TSpeciesTally t;
      t.Key = q.value(1).toString();
      t.Lists = q.value(2).toInt();
      t.First = QDate::fromString(q.value(3).toString(), Qt::ISODate);
      t.Last = QDate::fromString(q.value(4).toString(), Qt::ISODate);
      t.Counted = q.value(5).toLongLong() > 0;
      t.Sum = q.value(6).toLongLong();
      for (int b = 5; b >= 1; --b)
        if (q.value(6 + b).toLongLong() > 0) {
          t.HighestBreeding = b;
          break;
        }
      summary.Put(t);
    }
    q.finish();
  }
  return summary;
}

TCollectResult CollectIntoStore(const TCollectOptions& options, const TSpeciesNames& names) {
  TCollectResult result;
  std::optional<TStoreRun> run;
  try {
    run.emplace(options, names);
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
