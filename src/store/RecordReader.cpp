// The records of a store's lists, read through SQLite itself on a
// connection of their own.

#include "store/RecordReader.h"

#include <sqlite3.h>
#include <QFile>

namespace qbx::store {

QString ReadStoredRecords(
    const QString& file, const std::vector<TCollected>& lists, qint64 room,
    const std::function<bool(int number, const TListEntry& entry, const QString& counted)>& take) {
  sqlite3* db = nullptr;
  // TClose finalizes the statement and then closes the connection on every return. It holds db by
  // reference, so it closes the handle opened below.
  struct TClose {
    sqlite3*& db;
    sqlite3_stmt* statement = nullptr;
    ~TClose() {
      sqlite3_finalize(statement);
      sqlite3_close(db);
    }
  } close{db};
  // sqlite3_open_v2 can leave db null when memory runs out, which is why there is a fallback text.
  auto error = [&] { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); };
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK)
    return error();
  sqlite3_busy_timeout(db, 120000);
  if (sqlite3_prepare_v2(db,
                         "SELECT key, seen, no, count, breeding, breeding_index, notes, counted FROM records "
                         "WHERE list_id = ? ORDER BY line",
                         -1, &close.statement, nullptr) != SQLITE_OK)
    return error();
  sqlite3_stmt* q = close.statement;
  auto text = [&](int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, column));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(q, column)) : QString();
  };
  // made counts records across all the lists. For example, with room 5 and lists of 3 and 4 lines,
  // all 3 of the first list are handed and 2 of the second.
  qint64 made = 0;
  TListEntry e;
  for (const TCollected& c : lists) {
    if (made >= room) break;
    // The statement is reset before it is bound to the next list's id.
    sqlite3_reset(q);
    sqlite3_bind_int64(q, 1, c.Id);
    int rc = SQLITE_ROW;
    while (made < room && (rc = sqlite3_step(q)) == SQLITE_ROW) {
      e.Key = text(0);
      e.Sighting = SightingOf(text(1));
      e.No = text(2);
      e.Count = text(3);
      e.Breeding = text(4);
      e.BreedingIndex = sqlite3_column_int(q, 5);
      // e is reused from row to row, so notes from an earlier record must be cleared.
      if (sqlite3_column_type(q, 6) == SQLITE_NULL) e.Notes.reset();
      else e.Notes = text(6);
      ++made;
      if (!take(c.Number, e, text(7))) return {};
    }
    // When room stops the loop, rc is still SQLITE_ROW, which is not reported as an error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return error();
  }
  return {};
}

}  // namespace qbx::store
