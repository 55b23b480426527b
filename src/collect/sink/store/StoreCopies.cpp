// The rule for copies across runs (CopyKeeper.h).

#include <QSqlQuery>

#include "collect/prepare/CopyRule.h"
#include "collect/prepare/Prepare.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sink/store/CopyKeeper.h"
#include "store/CopyRule.h"

namespace qbx::collect {
namespace {

// A list goes in for an outing that has none; a list that takes the place
// of another is put in when its outing is weighed.
constexpr const char* kListColumns =
    "INSERT INTO lists (outing, file, observer, observer_key, area, date, start, stop, records, content, "
    "modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (outing) ";
constexpr const char* kOfferSql = "DO NOTHING RETURNING id";
constexpr const char* kPutSql =
    "DO UPDATE SET file = excluded.file, observer = excluded.observer, observer_key = excluded.observer_key, area = "
    "excluded.area, date = excluded.date, start = excluded.start, stop = excluded.stop, records = excluded.records, "
    "content = excluded.content, modified = excluded.modified RETURNING id";

// The list's row in lists, through SQLite itself or Qt SQL: its id, none
// when an offered list found its outing taken.
std::optional<qint64> InsertList(TStore& store, TStoreWriter& writer, std::unique_ptr<TFastStatement>& slot,
                                 const char* what, const QString& path, const TListFile& list, int records,
                                 const QString& day, const QString& outing, const QByteArray& content,
                                 qint64 modified) {
  const QByteArray sql = QByteArray(kListColumns) + what;
  if (!store.IsServer()) {
    // SQLite gathers what RETURNING gives in a table of its own for every
    // row: an offered list, a new outing's, asks SQLite whether it went in
    // and under which id instead.
    const bool offer = qstrcmp(what, kOfferSql) == 0;
    static const QByteArray offerSql = QByteArray(kListColumns) + "DO NOTHING";
    TFastStatement& q = writer.Fast(slot, offer ? offerSql.constData() : sql.constData());
    q.Bind(1, outing);
    q.Bind(2, path);
    q.Bind(3, list.Observer);
    q.Bind(4, list.Observer.trimmed().toCaseFolded());
    q.Bind(5, list.Area);
    q.Bind(6, day);
    q.Bind(7, list.Start);
    q.Bind(8, list.Stop);
    q.Bind(9, qint64(records));
    q.Bind(10, Hex(content));
    q.Bind(11, modified);
    if (offer) {
      q.Step();
      if (q.Changes() == 0) return std::nullopt;
      return q.LastRowid();  // lists.id is the row's own number
    }
    if (!q.Step()) return std::nullopt;
    const qint64 id = q.Number(0);
    q.Reset();
    return id;
  }
  QSqlQuery& q =
      store.Run(QString::fromLatin1(sql),
                {outing, path, Text(list.Observer), Text(list.Observer.trimmed().toCaseFolded()), Text(list.Area), day,
                 Text(list.Start), Text(list.Stop), records, Text(Hex(content)), modified});
  if (!q.next()) return std::nullopt;
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

}  // namespace

void TCopyKeeper::Begin() {
  before_.clear();
  weighed_.clear();
  putIn_.clear();
  kept_.clear();
}

QString TCopyKeeper::KeptFile(const QString& outing) {
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT file FROM lists WHERE outing = ?"), {outing});
  const QString file = q.next() ? q.value(0).toString() : QString();
  q.finish();
  return file;
}

void TCopyKeeper::Weigh(const QString& outing) {
  if (outing.isEmpty()) return;
  if (!before_.contains(outing)) before_.insert(outing, KeptFile(outing));
  weighed_.insert(outing);
}

bool TCopyKeeper::RemoveListOf(const QString& path, const QString& outing) {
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
  // A list taken out is not one that another replaced.
  if (before_.value(outing) == path) before_.insert(outing, QString());
  return true;
}

void TCopyKeeper::DropRecords(qint64 id, const QString& day) {
  std::vector<TTallied> old;
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT counted, no, breeding_index FROM records WHERE list_id = ?"), {id});
  while (q.next()) old.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
  q.finish();
  if (old.empty()) return;
  Tally(ledger_.Deltas(), day, old, -1);
  store_.Run(QStringLiteral("DELETE FROM records WHERE list_id = ?"), {id});
}

void TCopyKeeper::AddRecords(qint64 id, const TReadFile& read, const QString& day) {
  if (read.Packed) {
    writer_.InsertPacked(id, *read.Packed);
    Tally(ledger_.Deltas(), day, *read.Packed, 1);
  } else {
    // A copy read again to be kept was not prepared: its keys are counted
    // here.
    const std::vector<TListEntry>& entries = read.Read.List.Entries;
    std::vector<QString> own;
    if (read.Counted.size() != entries.size()) own = CountedKeys(read.Read.List, changes_);
    const std::vector<QString>& counted = own.empty() ? read.Counted : own;
    writer_.InsertRecords(id, entries, counted);
    Tally(ledger_.Deltas(), day, entries, counted, 1);
  }
}

void TCopyKeeper::Offer(const TItem& item) {
  if (weighed_.contains(item.Outing)) return;  // weighed at the end
  const QString day = item.Date.toString(Qt::ISODate);
  const std::optional<qint64> id = InsertList(store_, writer_, fastOffer_, kOfferSql, item.Path, item.Read.Read.List,
                                              item.Records, day, item.Outing, item.Content, item.Read.Modified);
  if (!id) {
    Weigh(item.Outing);
    return;
  }
  if (!before_.contains(item.Outing)) before_.insert(item.Outing, QString());
  putIn_.insert(item.Outing, item.Path);
  AddRecords(*id, item.Read, day);
}

void TCopyKeeper::Put(const QString& path, const TReadFile& read, int records, const QDate& date, const QString& outing,
                      const QByteArray& content) {
  const QString day = date.toString(Qt::ISODate);
  const std::optional<qint64> id = InsertList(store_, writer_, fastPut_, kPutSql, path, read.Read.List, records, day,
                                              outing, content, read.Modified);
  // The list it replaced, if any: its records go, and what they added.
  DropRecords(*id, day);
  AddRecords(*id, read, day);
}

void TCopyKeeper::Settle(const std::vector<TItem>& batch) {
  for (const QString& outing : weighed_) SettleOne(outing, batch);
}

// The copies best first; the first that can be had as it was read is kept.
// A copy read in this transaction is taken as it was read; another is read
// again by the bytes the disk holds, and passed over when it changed since
// (it is weighed when its turn comes in a run, as any changed file).
void TCopyKeeper::SettleOne(const QString& outing, const std::vector<TItem>& batch) {
  struct TRanked {
    QString Path, Hash;
    QByteArray Native;
  };
  std::vector<TRanked> ranked;
  QSqlQuery& q = store_.Run(store::RankedCopiesSql(store_.IsServer()), {outing});
  while (q.next())
    ranked.push_back(
        {q.value(0).toString(), q.value(1).toString(), NativeOfStored(q.value(0).toString(), q.value(2).toString())});
  q.finish();
  const QString kept = KeptFile(outing);
  for (const TRanked& c : ranked) {
    if (c.Path == kept) break;
    const auto item = std::find_if(batch.begin(), batch.end(), [&](const TItem& i) { return i.Path == c.Path; });
    if (item != batch.end()) {
      if (item->LeftOut || !item->Whole || item->Outing != outing) continue;
      Put(item->Path, item->Read, item->Records, item->Date, outing, item->Content);
      break;
    }
    const TReadFile read = ReadOneListFile(c.Native);
    if (!read.IoError.isEmpty()) {
      // Not to be had now (its folder unreadable, say), though it may be
      // there still: its size and hash are set to none, so that the first
      // run that can read it reads it again as a changed file rather than
      // take it as unchanged, and its outing gets its list back.
      store_.Run(QStringLiteral("UPDATE files SET size = -1, hash = '' WHERE path = ?"), {c.Path});
      continue;
    }
    if (Hex(read.Hash) != c.Hash || read.Read.Error) continue;
    const std::optional<QDate> date = ReadListDate(read.Read.List.Date, u'/');
    if (!date) continue;
    Put(c.Path, read, int(read.Read.List.Entries.size()), *date, outing, ContentDigest(read.Read.List));
    break;
  }
  kept_.insert(outing, KeptFile(outing));
}

bool TCopyKeeper::Keeps(const TItem& item) {
  if (item.Outing.isEmpty()) return false;
  if (weighed_.contains(item.Outing)) return kept_.value(item.Outing) == item.Path;
  return putIn_.value(item.Outing) == item.Path;
}

QString TCopyKeeper::PassedOverFor(const TItem& item) {
  QSqlQuery& q =
      store_.Run(QStringLiteral("SELECT l.records, l.content, l.modified, f.display, f.path FROM lists l JOIN "
                                "files f ON f.path = l.file WHERE l.outing = ?"),
                 {item.Outing});
  TCopyFacts kept;
  if (q.next()) {
    kept.Whole = true;
    kept.Records = q.value(0).toInt();
    kept.Content = QByteArray::fromHex(q.value(1).toString().toLatin1());
    kept.Modified = q.value(2).toLongLong();
    kept.Display = DisplayOfStored(q.value(4).toString(), q.value(3).toString());
  }
  q.finish();
  const TCopyFacts self{item.Display, true, item.Records, item.Read.Modified, item.Content, {}};
  return PassedOverText(kept, self);
}

}  // namespace qbx::collect
