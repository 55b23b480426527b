#pragma once
// A member's own lists in an SQLite file beside them, so that the program
// finds a list by what it records without reading every file: the store's
// tables, one list per file. Putting a file's list again replaces what the
// index held for it; a file that is gone is forgotten.
//
// The index keeps no tallies and no files rows, which only the collector
// needs: it is a file of its own, never a collector's store.

#include <QString>
#include <memory>
#include <vector>

#include "model/CatalogueChanges.h"
#include "model/ListFile.h"
#include "store/Store.h"

namespace qbx::store {

// A list the index holds, with its header as the list gave it (the date in
// ISO form where the list's date can be read).
struct TIndexedList {
  QString File;
  QString Observer, Area, Date, Start, Stop;
  int Records = 0;
  qint64 Modified = 0;  // the file's last change, as it was put
};

class TListIndex {
 public:
  // Opens the index at file, making it when there is none and bringing an
  // older one up to date. Throws EQbxError as TStore does.
  explicit TListIndex(const QString& file) : store_(file) {}

  // The catalogue's changes the lists put from now on are counted by
  // (CountedKeys.h); without them each record counts under its own key.
  void SetChanges(std::shared_ptr<const TCatalogueChanges> changes) {
    if (changes) changes_ = std::move(changes);
  }
  const TCatalogueChanges& Changes() const { return *changes_; }

  // Puts the list of file in the index, with its records, in place of what
  // the index held for that file.
  void Put(const QString& file, const TListFile& list, qint64 modified);
  // Takes the list of file out; false when the index held none.
  bool Forget(const QString& file);

  // Every list, by date, then by file.
  std::vector<TIndexedList> Lists();
  // The records of a file's list in the order of their lines; none when the
  // index holds no list of the file.
  std::vector<TListEntry> Records(const QString& file);
  // The files whose lists record the species of key (letter case aside),
  // under that key or a key the changes count under it, in the order of
  // their paths.
  std::vector<QString> FilesWith(const QString& key);

  TStore& Store() { return store_; }

 private:
  void Drop(qint64 id);

  TStore store_;
  std::shared_ptr<const TCatalogueChanges> changes_ = std::make_shared<const TCatalogueChanges>();
};

}  // namespace qbx::store
