// The Records sheet's rows from an SQLite store, read through SQLite itself
// on a connection of their own, while the workbook's thread writes the
// other sheets.

#include "StoreRecordRows.h"

#include <QFile>
#include <sqlite3.h>

#include <exception>

#include "platform/Errors.h"

namespace qbx::collect {

// Setting stop_ under the lock wakes Hand, which returns false so Make stops early; join then
// waits for Run to finish.
TRecordRows::~TRecordRows() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::vector<TRow> TRecordRows::Next() {
  std::unique_lock lock(mutex_);
  // Queued chunks are handed out before the end or a failure is reported, so a failure reaches the
  // caller only after the rows made before it.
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

void TRecordRows::Run() {
  QString failure;
  try {
    failure = Make();
  } catch (const std::exception& e) {
    // A std::exception from Make becomes the failure text, so Next can throw it on the caller's
    // thread.
    failure = QString::fromLocal8Bit(e.what());
  }
  std::lock_guard lock(mutex_);
  if (!failure.isEmpty()) failure_ = QStringLiteral("the store %1 could not be read: %2").arg(shown_, failure);
  done_ = true;
  changed_.notify_all();
}

// Returns what went wrong; nothing when every row was made.
QString TRecordRows::Make() {
  sqlite3* db = nullptr;
  // Finalizes the statement and closes the connection on every return from Make, a failed open
  // included.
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
  // Waits up to two minutes for a writer's lock instead of failing at once.
  sqlite3_busy_timeout(db, 120000);
  if (sqlite3_prepare_v2(db,
                         "SELECT key, seen, no, count, breeding, breeding_index, notes FROM records "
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
    // room_ bounds the rows over all lists: with room_ 3 and two lists of 2 records each, the
    // second list gives one row.
    while (made < room_ && (rc = sqlite3_step(q)) == SQLITE_ROW) {
      e.Key = text(0);
      e.Sighting = SightingOf(text(1));
      e.No = text(2);
      e.Count = text(3);
      e.Breeding = text(4);
      e.BreedingIndex = sqlite3_column_int(q, 5);
      if (sqlite3_column_type(q, 6) == SQLITE_NULL)
        e.Notes.reset();
      else
        e.Notes = text(6);
      rows.emplace_back();
      RecordRowCells(rows.back(), c.Number, e, names_.Find(e.Key));
      ++made;
      // A false from Hand means the destructor asked to stop, not a failure, so nothing is
      // returned.
      if (rows.size() >= kChunk && !Hand(rows)) return {};
    }
    // Any other step result is a read error; a loop left on room_ keeps rc at SQLITE_ROW.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return error();
  }
  if (!rows.empty()) Hand(rows);
  return {};
}

// False when the reader is no longer wanted.
bool TRecordRows::Hand(std::vector<TRow>& rows) {
  std::unique_lock lock(mutex_);
  // At most kDepth chunks of kChunk rows wait in the queue.
  changed_.wait(lock, [this] { return stop_ || ready_.size() < kDepth; });
  if (stop_) return false;
  ready_.push_back(std::move(rows));
  rows = {};
  lock.unlock();
  changed_.notify_all();
  return true;
}

}  // namespace qbx::collect
