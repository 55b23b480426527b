#pragma once
// The records of a store's lists read straight from an SQLite store, on a
// connection of their own: the collector reads them on a thread of its own
// while another writes the workbook, and Qt SQL's connections belong to
// the thread that made them.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

#include "model/ListFile.h"

namespace qbx::store {

// A list whose records are read, and the number it is known by.
struct TCollected {
  qint64 Id;
  int Number;
};

// Hands the records of lists (in their order, each list's in the order of
// its lines), each with the key it counts under (CountedKeys.h), to take, until room records were handed or take
// returns false. file: the SQLite store, opened read-only. Returns what went wrong, in the database's words; nothing
// when it went well.
QString ReadStoredRecords(const QString& file, const std::vector<TCollected>& lists, qint64 room,
                          const std::function<bool(int number, const TListEntry& entry, const QString& counted)>& take);

}  // namespace qbx::store
