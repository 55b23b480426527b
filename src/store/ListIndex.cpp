/*
 * Keeps the index's lists and records in step with a member's files. Put and Forget each run one
 * transaction that first drops every lists row for the file, along with that row's records. Put
 * then inserts the list, and each record with its counted key through the changes set on the
 * index. Lists, Records and FilesWith read the rows back. Each query is finished after use so that
 * its statement, cached by TStore under its SQL text, can run again.
 */
#include "store/ListIndex.h"

#include <QSqlQuery>

#include "model/SpeciesKey.h"
#include "store/CountedKeys.h"
#include "store/StoredValues.h"

namespace qbx::store {

// The lists table keeps one list per outing, as the collector keeps the
// best copy of each. The index keeps every file's list, copies of one
// outing too: its outing column holds the file.
void TListIndex::Put(const QString& file, const TListFile& list, qint64 modified) {
  // Dropping the old rows and putting the new ones in one transaction means a failure leaves the
  // file's old list as it was; InTransaction runs the work again when it loses a race.
  store_.InTransaction([&] {
    QSqlQuery& was = store_.Run(QStringLiteral("SELECT id FROM lists WHERE file = ?"), {file});
    // The ids are collected and the query finished before Drop runs its deletes.
    std::vector<qint64> old;
    while (was.next()) old.push_back(was.value(0).toLongLong());
    was.finish();
    for (qint64 id : old) Drop(id);
    // A date that cannot be read is stored as the list wrote it, and an ISO date is stored where
    // it can be read.
    const std::optional<QDate> date = ReadListDate(list.Date, u'/');
    // outing is given the file path, so copies of one outing keep a row each. records is the
    // number of entries.
    QSqlQuery& put = store_.Run(
        QStringLiteral("INSERT INTO lists (outing, file, observer, observer_key, area, date, start, stop, records, "
                       "content, modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?) RETURNING id"),
        {file, file, Text(list.Observer), Text(list.Observer.trimmed().toCaseFolded()), Text(list.Area),
         Text(date ? date->toString(Qt::ISODate) : list.Date), Text(list.Start), Text(list.Stop),
         qint64(list.Entries.size()), modified});
    put.next();
    const qint64 id = put.value(0).toLongLong();
    put.finish();
    for (const TListEntry& e : list.Entries) {
      // A list whose date cannot be read passes an invalid QDate, which lets every step of the
      // changes apply.
      const QString counted = CountedKey(*changes_, e.Key, list.Area, date.value_or(QDate()));
      // species holds the folded counted key that FilesWith matches, and key holds the key the
      // list wrote. Absent notes are bound as a typed null, which Records reads back as no notes.
      store_.Run(QStringLiteral("INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, "
                                "breeding_index, notes, counted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, e.Line, Text(FoldedKey(counted)), Text(e.Key), Text(SightingLetter(e.Sighting).toString()),
                  Text(e.No), Text(e.Count), Text(e.Breeding), e.BreedingIndex,
                  e.Notes ? Text(*e.Notes) : QVariant(QMetaType::fromType<QString>()), Text(counted)});
    }
  });
}

bool TListIndex::Forget(const QString& file) {
  bool had = false;
  store_.InTransaction([&] {
    QSqlQuery& was = store_.Run(QStringLiteral("SELECT id FROM lists WHERE file = ?"), {file});
    std::vector<qint64> old;
    while (was.next()) old.push_back(was.value(0).toLongLong());
    was.finish();
    for (qint64 id : old) Drop(id);
    had = !old.empty();
  });
  return had;
}

// A list's records go before its row, so no record is left pointing at a missing list.
void TListIndex::Drop(qint64 id) {
  store_.Run(QStringLiteral("DELETE FROM records WHERE list_id = ?"), {id});
  store_.Run(QStringLiteral("DELETE FROM lists WHERE id = ?"), {id});
}

std::vector<TIndexedList> TListIndex::Lists() {
  std::vector<TIndexedList> lists;
  // On PostgreSQL, Binary() orders files by their bytes; on SQLite it adds nothing, and the
  // default binary collation does the same.
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT file, observer, area, date, start, stop, records, modified FROM "
                                           "lists ORDER BY date, file %1")
                                .arg(store_.Binary()));
  while (q.next())
    lists.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toInt(), q.value(7).toLongLong()});
  q.finish();
  return lists;
}

std::vector<TListEntry> TListIndex::Records(const QString& file) {
  std::vector<TListEntry> records;
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT r.line, r.key, r.seen, r.no, r.count, r.breeding, "
                                           "r.breeding_index, r.notes FROM records r JOIN lists l ON l.id = "
                                           "r.list_id WHERE l.file = ? ORDER BY r.line"),
                            {file});
  while (q.next()) {
    TListEntry e;
    e.Line = q.value(0).toInt();
    e.Key = q.value(1).toString();
    // SightingOf reads back the letter that SightingLetter wrote in Put.
    e.Sighting = SightingOf(q.value(2).toString());
    e.No = q.value(3).toString();
    e.Count = q.value(4).toString();
    e.Breeding = q.value(5).toString();
    e.BreedingIndex = q.value(6).toInt();
    if (!q.value(7).isNull()) e.Notes = q.value(7).toString();
    records.push_back(std::move(e));
  }
  q.finish();
  return records;
}

std::vector<QString> TListIndex::FilesWith(const QString& key) {
  std::vector<QString> files;
  // Matching on the folded counted key finds "ABC" and "abc" alike, and also records the changes
  // moved onto key. DISTINCT lists a file with several such records once.
  QSqlQuery& q = store_.Run(QStringLiteral("SELECT DISTINCT l.file FROM lists l JOIN records r ON r.list_id = l.id "
                                           "WHERE r.species = ? ORDER BY l.file %1")
                                .arg(store_.Binary()),
                            {FoldedKey(key)});
  while (q.next()) files.push_back(q.value(0).toString());
  q.finish();
  return files;
}

}  // namespace qbx::store
