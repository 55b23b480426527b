#pragma once
// Many lists put into the index in one transaction, through SQLite's own
// statements: the rows store::TListIndex::Put writes for a list, and the
// index's note of the file (record_files), for the update that reads a
// member's lists at start-up. TListIndex::Put, a transaction and Qt SQL's
// values per list, took the ten years of a keen member past the goal of
// three seconds by itself. A Save or Load puts its one list through
// TListIndex; the tests hold the two to the same rows.

#include <QString>
#include <memory>

#include "model/CatalogueChanges.h"
#include "model/ListFile.h"
#include "store/Store.h"

namespace qbx::records {

class TListWriter {
 public:
  // An SQLite index only; use it inside a transaction of the store's.
  // changes: what the records count by (store/CountedKeys.h).
  TListWriter(store::TStore& store, const TCatalogueChanges& changes);
  ~TListWriter();
  TListWriter(const TListWriter&) = delete;
  TListWriter& operator=(const TListWriter&) = delete;

  // The file's list in place of what the index held for it; none: the
  // file holds no list, and what the index held for it goes.
  void Put(const QString& file, const TListFile* list, qint64 modified);
  // The note of the file: its size and time as read, and why it could not
  // be read whole (empty when it could).
  void Note(const QString& file, qint64 size, qint64 modified, const QString& fault);

 private:
  const TCatalogueChanges& changes_;
  std::unique_ptr<store::TFastStatement> find_, dropRecords_, dropList_, putList_, putRecord_, note_;
};

}  // namespace qbx::records
