#pragma once
// The Records sheet of the workbook written from an SQLite store, its rows
// made on a thread of their own.

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "collect/sheets/Rows.h"
#include "model/SpeciesNames.h"
#include "store/RecordReader.h"

namespace qbx::collect {

// A list whose records the Records sheet shows, under its number.
using store::TCollected;

// The Records sheet's rows, made on a thread of their own over a
// connection of their own to an SQLite store, while the workbook's thread
// writes the other sheets and then these rows. The queue is short, so
// memory holds a few thousand rows at most.
class TRecordRows {
 public:
  TRecordRows(const QString& file, const QString& shown, std::vector<TCollected> lists, qint64 room,
              const TSpeciesNames& names)
      : file_(file), shown_(shown), lists_(std::move(lists)), room_(room), names_(names), thread_([this] { Run(); }) {}
  ~TRecordRows();

  // The next rows; none when every row was handed over. Throws EQbxError
  // when the store could not be read.
  std::vector<TRow> Next();

 private:
  static constexpr std::size_t kChunk = 512;
  static constexpr std::size_t kDepth = 8;

  void Run();
  bool Hand(std::vector<TRow>& rows);

  const QString file_, shown_;
  const std::vector<TCollected> lists_;
  const qint64 room_;
  const TSpeciesNames& names_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<TRow>> ready_;
  QString failure_;
  bool stop_ = false, done_ = false;
  std::thread thread_;  // last, so that it starts after the rest is set up
};

}  // namespace qbx::collect
