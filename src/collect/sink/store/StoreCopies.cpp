// The collector's rule for copies across runs: the store keeps one list
// per outing, and when a file's list goes, the other copies the store knows
// are weighed anew.

#include <QFile>
#include <QSqlQuery>

#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sink/store/StoreCollector.h"

namespace qbx::collect {
namespace {

constexpr const char* kOfferSql =
    "INSERT INTO lists (outing, file, observer, observer_key, area, date, start, stop, records, content, "
    "modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (outing) DO UPDATE SET file = "
    "excluded.file, observer = excluded.observer, observer_key = excluded.observer_key, area = excluded.area, "
    "date = excluded.date, start = excluded.start, stop = excluded.stop, records = excluded.records, content "
    "= excluded.content, modified = excluded.modified WHERE excluded.file = lists.file OR CASE WHEN "
    "excluded.file < lists.file THEN NOT (lists.records > excluded.records OR (lists.records = "
    "excluded.records AND lists.content <> excluded.content AND lists.modified > excluded.modified)) ELSE "
    "(excluded.records > lists.records OR (excluded.records = lists.records AND excluded.content <> "
    "lists.content AND excluded.modified > lists.modified)) END RETURNING id";

}  // namespace

// Takes the list a file gave out of the store, when it is the kept copy of
// its outing. Returns whether it was.
bool TStoreRun::RemoveListOf(const QString& path, const QString& outing) {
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

void TStoreRun::DropRecords(qint64 id, const QString& day) {
  std::vector<TTallied> old;
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT key, no, breeding_index FROM records WHERE list_id = ?"), {id});
  while (q.next()) old.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
  q.finish();
  if (old.empty()) return;
  Tally(ledger_.Deltas(), day, old, -1);
  store_.Run(QStringLiteral("DELETE FROM records WHERE list_id = ?"), {id});
}

// Offers a whole list to the store. It goes in when the store has no list
// of its outing, or when it wins over the one there by the rule for
// copies: a copy earlier by path stays unless the later one has more
// records, or as many, other ones, and is newer. Returns whether it went in.
// records: the list's records, which read holds, or read.Packed.
bool TStoreRun::Offer(const QString& path, const TReadFile& read, int records, const QDate& date,
                      const QString& outing, const QByteArray& content, QString* replaced) {
  const TListFile& list = read.Read.List;
  const QString day = date.toString(Qt::ISODate);
  bool existed = true;
  qint64 id = 0;
  QString before;  // the file of the copy the store held
  if (!store_.IsServer()) {
    TFastStatement& there = writer_.Fast(fastThere_, "SELECT file FROM lists WHERE outing = ?");
    there.Bind(1, outing);
    existed = there.Step();
    if (existed) {
      if (replaced) before = there.Text(0);
      there.Reset();
    }
    TFastStatement& offer = writer_.Fast(fastOffer_, kOfferSql);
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
    if (replaced) {
      QSqlQuery& there = store_.Run(QStringLiteral("SELECT file FROM lists WHERE outing = ?"), {outing});
      if (there.next()) before = there.value(0).toString();
      there.finish();
    }
    QSqlQuery& q = store_.Run(QString::fromLatin1(kOfferSql),
                              {outing, path, Text(list.Observer), Text(list.Observer.trimmed().toCaseFolded()),
                               Text(list.Area), day, Text(list.Start), Text(list.Stop), records,
                               Text(Hex(content)), read.Modified});
    if (!q.next()) return false;
    id = q.value(0).toLongLong();
    q.finish();
  }
  if (replaced && before != path) *replaced = before;
  // The copy it replaced, if any: its records go, and what they added.
  // (SQLite lets one writer in at a time, so a list that was not there
  // before the statement was inserted by it and has no records yet.)
  if (store_.IsServer() || existed) DropRecords(id, day);
  if (read.Packed) {
    writer_.InsertPacked(id, *read.Packed);
    Tally(ledger_.Deltas(), day, *read.Packed, 1);
  } else {
    writer_.InsertRecords(id, list.Entries);
    Tally(ledger_.Deltas(), day, list.Entries, 1);
  }
  return true;
}

// The kept copy of an outing went (its file changed or is gone): every
// other whole copy the store knows is read again and offered, so the
// best of them is kept.
void TStoreRun::Reweigh(const QString& outing, const QSet<QString>& inBatch) {
  struct TStoredCopy {
    QString Path, Hash;
    QByteArray Native;
  };
  std::vector<TStoredCopy> copies;
  QSqlQuery& q = store_.Run(
      QStringLiteral("SELECT path, hash, native FROM files WHERE outing = ? AND whole = 1 ORDER BY path"), {outing});
  while (q.next())
    copies.push_back({q.value(0).toString(), q.value(1).toString(),
                      NativeOfStored(q.value(0).toString(), q.value(2).toString())});
  q.finish();
  for (const auto& [path, hash, native] : copies) {
    if (inBatch.contains(path)) continue;  // offered already, as it is now
    // By the bytes the disk holds: a name that is not UTF-8 is not found
    // by its path re-encoded.
    const TReadFile read = ReadOneListFile(native);
    // A copy that changed since it was read is offered when its turn
    // comes in a run, as any changed file.
    if (Hex(read.Hash) != hash || !read.IoError.isEmpty() || read.Read.Error) continue;
    const std::optional<QDate> date = ReadListDate(read.Read.List.Date, u'/');
    if (!date) continue;
    Offer(path, read, int(read.Read.List.Entries.size()), *date, outing, ContentDigest(read.Read.List));
  }
}

QString TStoreRun::PassedOverFor(const TItem& item) {
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT l.records, l.content, l.modified, f.display, f.path FROM lists l JOIN "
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
  const TCopyFacts self{item.Display, true, item.Records,
                        item.Read.Modified, item.Content, {}};
  return PassedOverText(kept, self);
}

}  // namespace qbx::collect
