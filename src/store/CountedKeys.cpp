/*
 * Works out and keeps the key each stored record counts under. ChangesFingerprint turns a changes
 * file's bytes into a SHA-256 hex string, and CountedKey reads one key through the changes.
 * RecountStoredKeys compares a new fingerprint with the one stored. Only when they differ does it
 * read every record, with its list's area and date, and collect the ones whose counted key moves.
 * It finishes that read before it runs any update, then replaces the stored fingerprint.
 */
#include "store/CountedKeys.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <vector>

#include "model/SpeciesKey.h"
#include "store/StoredValues.h"

namespace qbx::store {

QString ChangesFingerprint(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString CountedKey(const TCatalogueChanges& changes, const QString& key, const QString& area, const QDate& listDate) {
  if (changes.Empty()) return key;
  return changes.Map(key, area, listDate).Key;
}

QString StoredChangesFingerprint(TStore& store) {
  QSqlQuery& q = store.Run(QStringLiteral("SELECT fingerprint FROM catalogue_changes"));
  const QString fingerprint = q.next() ? q.value(0).toString() : QString();
  q.finish();
  return fingerprint;
}

bool RecountStoredKeys(TStore& store, const TCatalogueChanges& changes, const QString& fingerprint) {
  // Equal fingerprints, two empty ones included, mean the records already count by these changes,
  // so nothing is read or written.
  if (StoredChangesFingerprint(store) == fingerprint) return false;
  struct TChange {
    qint64 List = 0;
    qint64 Line = 0;
    QString Counted;
  };
  std::vector<TChange> moved;
  // Every record is weighed again from its key as written: a record the
  // old changes moved may stay where it is under the new ones.
  QSqlQuery& q = store.Run(QStringLiteral(
      "SELECT r.list_id, r.line, r.key, r.counted, l.area, l.date FROM records r JOIN lists l ON l.id = r.list_id"));
  while (q.next()) {
    const QString counted = CountedKey(changes, q.value(2).toString(), q.value(4).toString(),
                                       QDate::fromString(q.value(5).toString(), Qt::ISODate));
    // Only records whose counted key differs are kept, so a recount that moves nothing writes no
    // record rows.
    if (counted != q.value(3).toString()) moved.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), counted});
  }
  q.finish();
  for (const TChange& c : moved)
    store.Run(QStringLiteral("UPDATE records SET species = ?, counted = ? WHERE list_id = ? AND line = ?"),
              {Text(FoldedKey(c.Counted)), Text(c.Counted), c.List, c.Line});
  // Deleting before inserting keeps catalogue_changes at one row, the row StoredChangesFingerprint
  // reads.
  store.Exec(QStringLiteral("DELETE FROM catalogue_changes"));
  store.Run(QStringLiteral("INSERT INTO catalogue_changes (fingerprint) VALUES (?)"), {Text(fingerprint)});
  return !moved.empty();
}

}  // namespace qbx::store
