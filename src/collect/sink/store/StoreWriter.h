#pragma once
// The rows a run writes into the store: an SQLite store's through SQLite
// itself, on statements prepared once (TFastStatement); a PostgreSQL
// store's many rows at a time, as one JSON value per statement.

#include <QString>
#include <memory>
#include <vector>

#include "collect/sink/store/StoreItem.h"
#include "collect/sink/store/StoreTallies.h"
#include "model/ListFile.h"

namespace qbx::collect {

class TStoreWriter {
 public:
  explicit TStoreWriter(TStore& store) : store_(store) {}

  // The file's row in files, made or brought up to date.
  void SaveFile(const TItem& item);
  void InsertPacked(qint64 id, const TPackedList& list);
  // counted: the key each entry counts under (collect/prepare/Prepare.h).
  void InsertRecords(qint64 id, const std::vector<TListEntry>& entries, const std::vector<QString>& counted);
  // Adds what the lists added to (or took from) each species and day.
  void SaveTallies(TDeltas& deltas);
  // The same, of the rows deltas.Ordered() gave.
  void SaveTallies(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered);
  // Every tally counted from the records, in the transaction under way.
  void Recount();
  // The SQLite store's statement in slot, prepared on first use.
  TFastStatement& Fast(std::unique_ptr<TFastStatement>& slot, const char* sql);

 private:
  TFastStatement& RecordStatement();
  // The tallies' rows, on the SQLite store's statements or as the JSON a
  // PostgreSQL store takes.
  void SaveTalliesFast(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered);
  void SaveTalliesAsJson(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered);

  TStore& store_;
  QString recordsSql_, talliesSql_;  // made for the store's kind on first use
  std::unique_ptr<TFastStatement> fastRecord_, fastRecords_, fastTallies_, fastFile_;
};

}  // namespace qbx::collect
