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
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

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
// a time, so its transactions may be longer; a batch is held in memory with
// its records packed, so the records bound it too.
constexpr std::size_t kBatch = 500;
constexpr std::size_t kSqliteBatch = 5000;
constexpr qint64 kSqliteBatchRecords = 200000;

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
  int Stamp = 0;  // the last list that added to it, to count a list once
  bool IsZero() const {
    return Lists == 0 && Counted == 0 && Total == 0 && std::all_of(Breeding.begin(), Breeding.end(), [](qint64 b) {
             return b == 0;
           });
  }
};
// The species keys in capitals (UTF-8, as the store holds them) by a
// number of their own. The reader thread numbers the species of the lists
// it packs, and this thread those of the lists it reads again, so a tally
// is found by two numbers rather than by its texts.
class TSpeciesNumbers {
 public:
  std::uint32_t Of(QByteArrayView species) {
    std::lock_guard lock(mutex_);
    return OfLocked(species);
  }
  // For many at once, under one lock.
  template <class Work>
  void Locked(Work work) {
    std::lock_guard lock(mutex_);
    work();
  }
  std::uint32_t OfLocked(QByteArrayView species) {
    const auto found = numbers_.constFind(QByteArray::fromRawData(species.data(), species.size()));
    if (found != numbers_.constEnd()) return *found;
    const auto n = std::uint32_t(texts_.size());
    texts_.push_back(species.toByteArray());
    numbers_.insert(texts_.back(), n);
    return n;
  }
  const QByteArray& TextLocked(std::uint32_t number) const { return texts_[number]; }

 private:
  std::mutex mutex_;
  QHash<QByteArray, std::uint32_t> numbers_;
  std::vector<QByteArray> texts_;
};

class TDeltas {
 public:
  explicit TDeltas(TSpeciesNumbers& species) : species_(species) {}

  // Before each list's records, with the list's day (YYYY-MM-DD): a list
  // counts once in a tally, however many of its lines name the species.
  void NextList(const QString& day) {
    ++stamp_;
    const QByteArray text = day.toUtf8();
    auto found = days_.constFind(text);
    if (found == days_.constEnd()) {
      found = days_.insert(text, std::uint32_t(dayTexts_.size()));
      dayTexts_.push_back(text);
    }
    day_ = *found;
  }
  // Adds (sign 1) or takes away (sign -1) one record of the species
  // numbered so. written gives the key as written, asked for only when the
  // tally is new.
  template <class Written>
  void Add(std::uint32_t species, Written written, qint64 whole, int breeding, int sign) {
    TDelta& d = map_[quint64(species) << 32 | day_];
    if (d.Key.isEmpty()) d.Key = written();
    if (d.Stamp != stamp_) {
      d.Stamp = stamp_;
      d.Lists += sign;
    }
    if (whole >= 0) {
      d.Counted += sign;
      d.Total += sign * whole;
    }
    if (breeding >= 1 && breeding <= 5) d.Breeding[std::size_t(breeding - 1)] += sign;
  }
  std::uint32_t Species(QByteArrayView species) { return species_.Of(species); }
  void clear() { map_.clear(); }

  // A tally's row: the species (in capitals) and the day, as the store
  // holds them, and what changes in it.
  struct TRow {
    QByteArray Species;
    QByteArray Day;
    const TDelta* Delta;
  };
  // The changes that change something, in the order of their rows (by
  // species, then day), so that two collectors changing the same tallies
  // take their rows in the same order.
  std::vector<TRow> Ordered() {
    std::vector<TRow> out;
    out.reserve(std::size_t(map_.size()));
    species_.Locked([&] {
      for (auto it = map_.cbegin(); it != map_.cend(); ++it)
        if (!it->IsZero())
          out.push_back({species_.TextLocked(std::uint32_t(it.key() >> 32)),
                         dayTexts_[std::size_t(it.key() & 0xffffffffu)], &it.value()});
    });
    std::sort(out.begin(), out.end(), [](const TRow& a, const TRow& b) {
      if (const int c = a.Species.compare(b.Species); c != 0) return c < 0;
      return a.Day < b.Day;
    });
    return out;
  }

 private:
  TSpeciesNumbers& species_;
  QHash<quint64, TDelta> map_;
  QHash<QByteArray, std::uint32_t> days_;
  std::vector<QByteArray> dayTexts_;
  std::uint32_t day_ = 0;
  int stamp_ = 0;
};

// One record as the tallies weigh it.
struct TTallied {
  QString Key;
  QString No;
  int BreedingIndex = 0;
};

void Tally(TDeltas& deltas, const QString& day, const std::vector<TTallied>& records, int sign) {
  deltas.NextList(day);
  for (const TTallied& r : records)
    deltas.Add(deltas.Species(r.Key.toUpper().toUtf8()), [&] { return r.Key; }, WholeCount(r.No), r.BreedingIndex,
               sign);
}

void Tally(TDeltas& deltas, const QString& day, const std::vector<TListEntry>& entries, int sign) {
  deltas.NextList(day);
  for (const TListEntry& e : entries)
    deltas.Add(deltas.Species(e.Key.toUpper().toUtf8()), [&] { return e.Key; }, WholeCount(e.No), e.BreedingIndex,
               sign);
}

}  // namespace

// A list's records as an SQLite store writes them, made on the reader
// thread: the UTF-8 of every field one after another, and what the tallies
// weigh. A batch of lists held so is a fraction of the lists themselves, so
// a transaction can take many more of them.
struct TPackedList {
  enum TField { pfSpecies, pfKey, pfSeen, pfNo, pfCount, pfBreeding, pfNotes, pfEnd };
  struct TRecord {
    qint64 Line = 0;
    std::uint32_t Species = 0;  // its number in the run's TSpeciesNumbers
    int BreedingIndex = 0;
    bool Notes = false;  // the line has notes (else they are NULL)
    qint64 Whole = -1;   // No as a whole number; -1 when it is none
    std::array<std::uint32_t, pfEnd + 1> At{};
  };
  std::string Text;
  std::vector<TRecord> Records;

  std::string_view Field(const TRecord& r, TField f) const {
    return std::string_view(Text).substr(r.At[f], r.At[f + 1] - r.At[f]);
  }

  static std::shared_ptr<const TPackedList> Of(const TListFile& list, TSpeciesNumbers& numbers) {
    auto packed = std::make_shared<TPackedList>();
    packed->Records.reserve(list.Entries.size());
    auto put = [&](const QString& text) {
      // Most fields are ASCII, copied as they are.
      const char16_t* p = QStringView(text).utf16();
      const qsizetype n = text.size();
      qsizetype ascii = 0;
      while (ascii < n && p[ascii] < 0x80) ++ascii;
      if (ascii == n) {
        for (qsizetype i = 0; i < n; ++i) packed->Text += char(p[i]);
      } else {
        const QByteArray bytes = text.toUtf8();
        packed->Text.append(bytes.constData(), std::size_t(bytes.size()));
      }
    };
    for (const TListEntry& e : list.Entries) {
      TRecord r;
      r.Line = e.Line;
      r.BreedingIndex = e.BreedingIndex;
      r.Notes = e.Notes.has_value();
      r.Whole = WholeCount(e.No);
      auto mark = [&](TField f) { r.At[f] = std::uint32_t(packed->Text.size()); };
      mark(pfSpecies);
      put(e.Key.toUpper());
      mark(pfKey);
      put(e.Key);
      mark(pfSeen);
      packed->Text += e.Sighting == siHeard ? "h" : e.Sighting == siSeen ? "s" : "";
      mark(pfNo);
      put(e.No);
      mark(pfCount);
      put(e.Count);
      mark(pfBreeding);
      put(e.Breeding);
      mark(pfNotes);
      if (e.Notes) put(*e.Notes);
      mark(pfEnd);
      packed->Records.push_back(r);
    }
    numbers.Locked([&] {
      for (TRecord& r : packed->Records) {
        const std::string_view species = packed->Field(r, pfSpecies);
        r.Species = numbers.OfLocked(QByteArrayView(species.data(), qsizetype(species.size())));
      }
    });
    return packed;
  }
};

namespace {

void Tally(TDeltas& deltas, const QString& day, const TPackedList& list, int sign) {
  deltas.NextList(day);
  for (const TPackedList::TRecord& r : list.Records)
    deltas.Add(r.Species,
               [&] {
                 const std::string_view key = list.Field(r, TPackedList::pfKey);
                 return QString::fromUtf8(key.data(), qsizetype(key.size()));
               },
               r.Whole, r.BreedingIndex, sign);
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
  int Records = 0;         // the list's records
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
    const bool pack = store_.Sqlite() != nullptr;
    TReadAhead reader(std::move(paths), 32, [this, pack](TReadFile& file) {
      PrepareList(file, names_);
      if (pack && file.Prepared) file.Packed = TPackedList::Of(file.Read.List, species_);
    });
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
      batchRecords_ += item.Records;
      batch_.push_back(std::move(item));
      if (store_.IsServer() ? batch_.size() >= kBatch
                            : batch_.size() >= kSqliteBatch || batchRecords_ >= kSqliteBatchRecords) {
        Flush(batch_);
        batchRecords_ = 0;
      }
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
    item.Records = int(list.Entries.size());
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
        if (item.Whole && !item.Outing.isEmpty()) item.Kept = Offer(item.Path, item.Read, item.Records, item.Date, item.Outing, item.Content);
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
    static const char* const sql =
        "INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, area, date, start, stop, "
        "whole, records, content, fault, remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON "
        "CONFLICT (path) DO UPDATE SET display = excluded.display, size = excluded.size, modified = "
        "excluded.modified, hash = excluded.hash, outing = excluded.outing, observer = excluded.observer, area = "
        "excluded.area, date = excluded.date, start = excluded.start, stop = excluded.stop, whole = excluded.whole, "
        "records = excluded.records, content = excluded.content, fault = excluded.fault, remark = excluded.remark";
    if (!store_.IsServer()) {
      TFastStatement& file = Fast(fastFile_, sql);
      file.Bind(1, item.Path);
      file.Bind(2, QStringView(item.Path).left(item.Path.lastIndexOf(u'/')));
      file.Bind(3, item.Display);
      file.Bind(4, item.Read.Size);
      file.Bind(5, item.Read.Modified);
      file.Bind(6, Hex(item.Read.Hash));
      if (item.Outing.isEmpty())
        file.BindNull(7);
      else
        file.Bind(7, item.Outing);
      file.Bind(8, list.Observer);
      file.Bind(9, list.Area);
      file.Bind(10, list.Date);
      file.Bind(11, list.Start);
      file.Bind(12, list.Stop);
      file.Bind(13, qint64(item.Whole ? 1 : 0));
      file.Bind(14, qint64(item.Whole ? item.Records : 0));
      file.Bind(15, Hex(item.Content));
      file.Bind(16, item.Fault);
      file.Bind(17, item.Remark);
      file.Step();
      return;
    }
    store_.Run(QString::fromLatin1(sql),
               {item.Path, FolderOf(item.Path), Text(item.Display), item.Read.Size, item.Read.Modified, Text(Hex(item.Read.Hash)),
                item.Outing.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(item.Outing),
                Text(list.Observer), Text(list.Area), Text(list.Date), Text(list.Start), Text(list.Stop),
                item.Whole ? 1 : 0, item.Whole ? item.Records : 0, Text(Hex(item.Content)),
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
  // records: the list's records, which read holds, or read.Packed.
  bool Offer(const QString& path, const TReadFile& read, int records, const QDate& date, const QString& outing,
             const QByteArray& content) {
    const TListFile& list = read.Read.List;
    const QString day = date.toString(Qt::ISODate);
    bool existed = true;
    qint64 id = 0;
    if (!store_.IsServer()) {
      TFastStatement& there = Fast(fastThere_, "SELECT 1 FROM lists WHERE outing = ?");
      there.Bind(1, outing);
      existed = there.Step();
      if (existed) there.Reset();
      TFastStatement& offer = Fast(fastOffer_, kOfferSql);
      offer.Bind(1, outing);
      offer.Bind(2, path);
      offer.Bind(3, list.Observer);
      offer.Bind(4, list.Observer.trimmed().toCaseFolded());
      offer.Bind(5, list.Area);
      offer.Bind(6, day);
      offer.Bind(7, list.Start);
      offer.Bind(8, list.Stop);
      offer.Bind(9, qint64(records));
      offer.Bind(10, Hex(content));
      offer.Bind(11, read.Modified);
      if (!offer.Step()) return false;
      id = offer.Number(0);
      offer.Reset();
    } else {
      QSqlQuery& q = store_.Run(QString::fromLatin1(kOfferSql),
                                {outing, path, Text(list.Observer), Text(list.Observer.trimmed().toCaseFolded()),
                                 Text(list.Area), day, Text(list.Start), Text(list.Stop), records,
                                 Text(Hex(content)), read.Modified});
      if (!q.next()) return false;
      id = q.value(0).toLongLong();
      q.finish();
    }
    // The copy it replaced, if any: its records go, and what they added.
    // (SQLite lets one writer in at a time, so a list that was not there
    // before the statement was inserted by it and has no records yet.)
    if (store_.IsServer() || existed) DropRecords(id, day);
    if (read.Packed) {
      InsertPacked(id, *read.Packed);
      Tally(deltas_, day, *read.Packed, 1);
    } else {
      InsertRecords(id, list.Entries);
      Tally(deltas_, day, list.Entries, 1);
    }
    return true;
  }

  static constexpr const char* kOfferSql =
      "INSERT INTO lists (outing, file, observer, observer_key, area, date, start, stop, records, content, "
      "modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (outing) DO UPDATE SET file = "
      "excluded.file, observer = excluded.observer, observer_key = excluded.observer_key, area = excluded.area, "
      "date = excluded.date, start = excluded.start, stop = excluded.stop, records = excluded.records, content "
      "= excluded.content, modified = excluded.modified WHERE excluded.file = lists.file OR CASE WHEN "
      "excluded.file < lists.file THEN NOT (lists.records > excluded.records OR (lists.records = "
      "excluded.records AND lists.content <> excluded.content AND lists.modified > excluded.modified)) ELSE "
      "(excluded.records > lists.records OR (excluded.records = lists.records AND excluded.content <> "
      "lists.content AND excluded.modified > lists.modified)) END RETURNING id";

  // The SQLite store's statement in slot, prepared on first use.
  TFastStatement& Fast(std::unique_ptr<TFastStatement>& slot, const char* sql) {
    if (!slot) slot = std::make_unique<TFastStatement>(store_, sql);
    return *slot;
  }

  TFastStatement& RecordStatement() {
    return Fast(fastRecord_,
                "INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  }

  // Records go in eight to a statement, which spares SQLite starting and
  // ending a statement for each; the rest of a list one by one.
  static constexpr int kRecordsPerInsert = 8;

  void InsertPacked(qint64 id, const TPackedList& list) {
    if (!fastRecords_) {
      QByteArray sql =
          "INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes) VALUES ";
      for (int k = 0; k < kRecordsPerInsert; ++k) sql += k ? ", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
      fastRecords_ = std::make_unique<TFastStatement>(store_, sql.constData());
    }
    auto bind = [&](TFastStatement& insert, int first, const TPackedList::TRecord& r) {
      insert.Bind(first, id);
      insert.Bind(first + 1, r.Line);
      for (int f = TPackedList::pfSpecies; f <= TPackedList::pfBreeding; ++f)
        insert.BindUtf8(first + 2 + f, list.Field(r, TPackedList::TField(f)));
      insert.Bind(first + 8, qint64(r.BreedingIndex));
      if (r.Notes)
        insert.BindUtf8(first + 9, list.Field(r, TPackedList::pfNotes));
      else
        insert.BindNull(first + 9);
    };
    const std::size_t n = list.Records.size();
    std::size_t i = 0;
    for (; i + kRecordsPerInsert <= n; i += kRecordsPerInsert) {
      for (int k = 0; k < kRecordsPerInsert; ++k) bind(*fastRecords_, 1 + 10 * k, list.Records[i + std::size_t(k)]);
      fastRecords_->Step();
    }
    TFastStatement& one = RecordStatement();
    for (; i < n; ++i) {
      bind(one, 1, list.Records[i]);
      one.Step();
    }
  }

  void InsertRecords(qint64 id, const std::vector<TListEntry>& entries) {
    if (entries.empty()) return;
    if (!store_.IsServer()) {
      TFastStatement& insert = RecordStatement();
      for (const TListEntry& e : entries) {
        insert.Bind(1, id);
        insert.Bind(2, qint64(e.Line));
        insert.Bind(3, e.Key.toUpper());
        insert.Bind(4, e.Key);
        insert.Bind(5, e.Sighting == siHeard ? u"h" : e.Sighting == siSeen ? u"s" : u"");
        insert.Bind(6, e.No);
        insert.Bind(7, e.Count);
        insert.Bind(8, e.Breeding);
        insert.Bind(9, qint64(e.BreedingIndex));
        if (e.Notes)
          insert.Bind(10, *e.Notes);
        else
          insert.BindNull(10);
        insert.Step();
      }
      return;
    }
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
      Offer(path, read, int(read.Read.List.Entries.size()), *date, outing, ContentDigest(read.Read.List));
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
    const TCopyFacts self{item.Display, true, item.Records,
                          item.Read.Modified, item.Content, {}};
    return PassedOverText(kept, self);
  }

  void SaveTallies() {
    const auto ordered = deltas_.Ordered();
    if (ordered.empty()) return;
    static const char* const upsert =
        "INSERT INTO tallies (species, day, key, lists, counted, total, b1, b2, b3, b4, b5) %1 ON CONFLICT (species, "
        "day) DO UPDATE SET lists = tallies.lists + excluded.lists, counted = tallies.counted + excluded.counted, "
        "total = tallies.total + excluded.total, b1 = tallies.b1 + excluded.b1, b2 = tallies.b2 + excluded.b2, b3 = "
        "tallies.b3 + excluded.b3, b4 = tallies.b4 + excluded.b4, b5 = tallies.b5 + excluded.b5";
    if (!store_.IsServer()) {
      if (!fastTally_)
        fastTally_ = std::make_unique<TFastStatement>(
            store_, QString::fromLatin1(upsert)
                        .arg(QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
                        .toLatin1()
                        .constData());
      TFastStatement& tally = *fastTally_;
      for (const auto& [species, day, d] : ordered) {
        tally.BindUtf8(1, species);
        tally.BindUtf8(2, day);
        tally.Bind(3, d->Key);
        int position = 4;
        for (qint64 n : {d->Lists, d->Counted, d->Total, d->Breeding[0], d->Breeding[1], d->Breeding[2],
                         d->Breeding[3], d->Breeding[4]})
          tally.Bind(position++, n);
        tally.Step();
      }
      return;
    }
    // PostgreSQL binds one value far quicker than many: the rows go in as
    // one JSON value per statement.
    if (talliesSql_.isEmpty())
      talliesSql_ = QString::fromLatin1(upsert).arg(
          QStringLiteral("SELECT e.value ->> 0, e.value ->> 1, e.value ->> 2, CAST(e.value ->> 3 AS INTEGER), "
                         "CAST(e.value ->> 4 AS INTEGER), CAST(e.value ->> 5 AS BIGINT), CAST(e.value ->> 6 AS "
                         "INTEGER), CAST(e.value ->> 7 AS INTEGER), CAST(e.value ->> 8 AS INTEGER), CAST(e.value ->> "
                         "9 AS INTEGER), CAST(e.value ->> 10 AS INTEGER) FROM %1 AS e WHERE true")
              .arg(store_.JsonRows()));
    constexpr std::size_t kPerStatement = 5000;
    for (std::size_t from = 0; from < ordered.size(); from += kPerStatement) {
      QString rows = QStringLiteral("[");
      for (std::size_t k = from; k < std::min(ordered.size(), from + kPerStatement); ++k) {
        const auto& [species, day, d] = ordered[k];
        if (rows.size() > 1) rows += u',';
        rows += u'[';
        AppendJson(rows, QString::fromUtf8(species));
        rows += u',';
        AppendJson(rows, QString::fromUtf8(day));
        rows += u',';
        AppendJson(rows, d->Key);
        for (qint64 n : {d->Lists, d->Counted, d->Total, d->Breeding[0], d->Breeding[1], d->Breeding[2],
                         d->Breeding[3], d->Breeding[4]}) {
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
  qint64 batchRecords_ = 0;
  QSet<QString> found_;  // with --prune: the files found in this run
  QString recordsSql_, talliesSql_;  // made for the store's kind on first use
  TSpeciesNumbers species_;  // before deltas_, which uses it
  TDeltas deltas_{species_};
  TCollectResult result_;
  // The SQLite store's busiest statements; before store_ is gone.
  std::unique_ptr<TFastStatement> fastThere_, fastOffer_, fastRecord_, fastRecords_, fastTally_, fastFile_;
};

// --- The workbook from the store ---

// A list whose records the Records sheet shows, under its number.
struct TCollected {
  qint64 Id;
  int Number;
};

// The Records sheet's rows, made on a thread of their own over a
// connection of their own to an SQLite store, while the workbook's thread
// writes the other sheets and then these rows. The queue is short, so
// memory holds a few thousand rows at most.
class TRecordRows {
 public:
  TRecordRows(const QString& file, const QString& shown, std::vector<TCollected> lists, qint64 room,
              const QHash<QString, const TSpeciesName*>& byKey)
      : file_(file), shown_(shown), lists_(std::move(lists)), room_(room), byKey_(byKey), thread_([this] { Run(); }) {}
  ~TRecordRows() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // The next rows; none when every row was handed over. Throws EQbxError
  // when the store could not be read.
  std::vector<TRow> Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || done_; });
    if (ready_.empty()) {
      if (!failure_.isEmpty()) throw EQbxError(failure_);
      return {};
    }
    std::vector<TRow> rows = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return rows;
  }

 private:
  static constexpr std::size_t kChunk = 512;
  static constexpr std::size_t kDepth = 8;

  void Run() {
    QString failure;
    try {
      failure = Make();
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    std::lock_guard lock(mutex_);
    if (!failure.isEmpty()) failure_ = QStringLiteral("the store %1 could not be read: %2").arg(shown_, failure);
    done_ = true;
    changed_.notify_all();
  }

  // Returns what went wrong; nothing when every row was made.
  QString Make() {
    sqlite3* db = nullptr;
    struct TClose {
      sqlite3*& db;
      sqlite3_stmt* statement = nullptr;
      ~TClose() {
        sqlite3_finalize(statement);
        sqlite3_close(db);
      }
    } close{db};
    auto error = [&] { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); };
    if (sqlite3_open_v2(QFile::encodeName(file_).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return error();
    sqlite3_busy_timeout(db, 120000);
    if (sqlite3_prepare_v2(db,
                           "SELECT key, seen, no, count, breeding, breeding_index, notes, species FROM records "
                           "WHERE list_id = ? ORDER BY line",
                           -1, &close.statement, nullptr) != SQLITE_OK)
      return error();
    sqlite3_stmt* q = close.statement;
    auto text = [&](int column) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, column));
      return t ? QString::fromUtf8(t, sqlite3_column_bytes(q, column)) : QString();
    };
    qint64 made = 0;
    std::vector<TRow> rows;
    TListEntry e;
    for (const TCollected& c : lists_) {
      if (made >= room_) break;
      sqlite3_reset(q);
      sqlite3_bind_int64(q, 1, c.Id);
      int rc = SQLITE_ROW;
      while (made < room_ && (rc = sqlite3_step(q)) == SQLITE_ROW) {
        e.Key = text(0);
        const QString seen = text(1);
        e.Sighting = seen == u"h" ? siHeard : seen == u"s" ? siSeen : siNone;
        e.No = text(2);
        e.Count = text(3);
        e.Breeding = text(4);
        e.BreedingIndex = sqlite3_column_int(q, 5);
        if (sqlite3_column_type(q, 6) == SQLITE_NULL)
          e.Notes.reset();
        else
          e.Notes = text(6);
        rows.emplace_back();
        RecordRowCells(rows.back(), c.Number, e, byKey_.value(text(7)));
        ++made;
        if (rows.size() >= kChunk && !Hand(rows)) return {};
      }
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return error();
    }
    if (!rows.empty()) Hand(rows);
    return {};
  }

  // False when the reader is no longer wanted.
  bool Hand(std::vector<TRow>& rows) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || ready_.size() < kDepth; });
    if (stop_) return false;
    ready_.push_back(std::move(rows));
    rows = {};
    lock.unlock();
    changed_.notify_all();
    return true;
  }

  const QString file_, shown_;
  const std::vector<TCollected> lists_;
  const qint64 room_;
  const QHash<QString, const TSpeciesName*>& byKey_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<TRow>> ready_;
  QString failure_;
  bool stop_ = false, done_ = false;
  std::thread thread_;  // last, so that it starts after the rest is set up
};

// The rows of a query, through SQLite itself for an SQLite store and
// through Qt SQL for PostgreSQL, read alike.
class TRows {
 public:
  TRows(TStore& store, const char* sql) : store_(store), sql_(sql) {
    if (store.Sqlite()) fast_ = std::make_unique<TFastStatement>(store, sql);
  }
  ~TRows() { Done(); }
  // Runs the query, with the value given for its one parameter.
  void Run(std::optional<qint64> value = std::nullopt) {
    Done();
    if (fast_) {
      if (value) fast_->Bind(1, *value);
    } else {
      query_ = value ? &store_.Run(QString::fromLatin1(sql_), {*value}) : &store_.Run(QString::fromLatin1(sql_));
    }
  }
  bool Next() { return more_ = fast_ ? fast_->Step() : query_->next(); }
  QString Text(int column) const { return fast_ ? fast_->Text(column) : query_->value(column).toString(); }
  qint64 Number(int column) const { return fast_ ? fast_->Number(column) : query_->value(column).toLongLong(); }
  bool IsNull(int column) const { return fast_ ? fast_->IsNull(column) : query_->value(column).isNull(); }

 private:
  void Done() {
    if (fast_ && more_) fast_->Reset();
    if (query_) query_->finish();
    more_ = false;
  }

  TStore& store_;
  const char* sql_;
  std::unique_ptr<TFastStatement> fast_;
  QSqlQuery* query_ = nullptr;
  bool more_ = false;
};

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
  std::vector<TCollected> collected;
  qint64 records = 0;
  const qint64 recordRows = std::max(options_.RecordsLimit - 1, 1);
  {
    TRows q(store_,
            "SELECT f.path, f.display, f.observer, f.area, f.date, f.start, f.stop, f.whole, f.records, f.content, "
            "f.modified, f.fault, f.remark, l.id, l.file, l.records, l.content, l.modified, k.display FROM files f "
            "LEFT JOIN lists l ON l.outing = f.outing LEFT JOIN files k ON k.path = l.file ORDER BY f.path");
    q.Run();
    int number = 0;
    while (q.Next()) {
      ++number;
      TListFile header;
      header.Observer = q.Text(2);
      header.Area = q.Text(3);
      header.Date = q.Text(4);
      header.Start = q.Text(5);
      header.Stop = q.Text(6);
      const bool whole = q.Number(7) != 0;
      const int count = int(q.Number(8));
      const std::optional<int> shown = whole ? std::optional<int>(count) : std::nullopt;
      QString problem;
      if (!q.IsNull(14) && q.Text(14) == q.Text(0)) {
        problem = q.Text(12);
        if (records < recordRows) collected.push_back({q.Number(13), number});
        records += count;
      } else if (!q.IsNull(13)) {
        const TCopyFacts kept{q.Text(18), true, int(q.Number(15)), q.Number(17),
                              QByteArray::fromHex(q.Text(16).toLatin1()), {}};
        const TCopyFacts self{q.Text(1), whole, count, q.Number(10), QByteArray::fromHex(q.Text(9).toLatin1()),
                              q.Text(11)};
        problem = PassedOverText(kept, self);
      } else if (!whole) {
        problem = q.Text(11) + QStringLiteral(". Not collected.");
      }
      ListRowCells(row, number, q.Text(1), header, shown, problem);
      book.AppendRow(listsSheet, row);
    }
  }

  // The Records rows are made on a thread of their own from here on.
  const qint64 room = records <= recordRows ? recordRows : recordRows - 1;
  // The catalogue by the key in capitals, as the store keeps it beside the
  // key as written.
  QHash<QString, const TSpeciesName*> byKey;
  for (const TSpeciesName& s : names_.All()) byKey.insert(s.Key.toUpper(), &s);
  std::optional<TRecordRows> made;
  if (store_.Sqlite()) made.emplace(options_.Database, store_.Shown(), std::move(collected), room, byKey);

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
  qint64 written = 0;
  if (made) {
    for (std::vector<TRow> rows = made->Next(); !rows.empty(); rows = made->Next())
      for (const TRow& r : rows) {
        book.AppendRow(recordsSheet, r);
        ++written;
      }
  } else {
    TListEntry e;
    TRows q(store_,
            "SELECT key, seen, no, count, breeding, breeding_index, notes, species FROM records WHERE list_id = ? "
            "ORDER BY line");
    for (const TCollected& c : collected) {
      q.Run(c.Id);
      while (written < room && q.Next()) {
        e.Key = q.Text(0);
        const QString seen = q.Text(1);
        e.Sighting = seen == u"h" ? siHeard : seen == u"s" ? siSeen : siNone;
        e.No = q.Text(2);
        e.Count = q.Text(3);
        e.Breeding = q.Text(4);
        e.BreedingIndex = int(q.Number(5));
        if (q.IsNull(6))
          e.Notes.reset();
        else
          e.Notes = q.Text(6);
        RecordRowCells(row, c.Number, e, byKey.value(q.Text(7)));
        book.AppendRow(recordsSheet, row);
        ++written;
      }
      if (written >= room) break;
    }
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
