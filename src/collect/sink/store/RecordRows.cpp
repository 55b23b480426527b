// The Records sheet's rows from an SQLite store, made on a thread of their
// own while the workbook's thread writes the other sheets.

#include "collect/sink/store/RecordRows.h"

#include <exception>

#include "platform/Errors.h"
#include "store/RecordReader.h"

namespace qbx::collect {

// Setting stop_ under the lock and waking all waiters makes a Hand that is blocked on a full queue
// return false, so Run ends and join does not hang.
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
  // Chunks that are ready are handed out before any failure is thrown; an empty result after the
  // last chunk means the end.
  changed_.wait(lock, [this] { return !ready_.empty() || done_; });
  if (ready_.empty()) {
    if (!failure_.isEmpty()) throw EQbxError(failure_);
    return {};
  }
  std::vector<TRow> rows = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  // Wakes Hand, which may be waiting for room in the queue.
  changed_.notify_all();
  return rows;
}

void TRecordRows::Run() {
  QString failure;
  std::vector<TRow> rows;
  try {
    failure =
        store::ReadStoredRecords(file_, lists_, room_, [&](int number, const TListEntry& e, const QString& counted) {
          rows.emplace_back();
          RecordRowCells(rows.back(), number, e, counted, names_.Find(counted));
          // Rows gather until there are kChunk of them, then go to Hand; a false from Hand ends
          // the read early.
          return rows.size() < kChunk || Hand(rows);
        });
    if (failure.isEmpty() && !rows.empty()) Hand(rows);
  } catch (const std::exception& e) {
    failure = QString::fromLocal8Bit(e.what());
  }
  std::lock_guard lock(mutex_);
  // failure_ is set before done_, under the same lock, so Next sees it as soon as the queue is
  // empty.
  if (!failure.isEmpty()) failure_ = QStringLiteral("the store %1 could not be read: %2").arg(shown_, failure);
  done_ = true;
  changed_.notify_all();
}

// False when the reader is no longer wanted.
bool TRecordRows::Hand(std::vector<TRow>& rows) {
  std::unique_lock lock(mutex_);
  // Blocks while kDepth chunks are waiting, so memory holds at most that many.
  changed_.wait(lock, [this] { return stop_ || ready_.size() < kDepth; });
  if (stop_) return false;
  ready_.push_back(std::move(rows));
  // Emptied after the move, so the callback starts a fresh chunk.
  rows = {};
  lock.unlock();
  changed_.notify_all();
  return true;
}

}  // namespace qbx::collect
