/*
 * Works out a list's record rows and the counted key of each record. MakeRecordRows indexes
 * Counted and Found alongside Entries, so both need an element per entry.
 */
#include "collect/prepare/Prepare.h"

#include "collect/sheets/Rows.h"
#include "store/CountedKeys.h"

namespace qbx::collect {

void MakeRecordRows(TReadFile& file) {
  if (!file.Prepared) return;
  const std::vector<TListEntry>& entries = file.Read.List.Entries;
  file.Rows.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    RecordRowCells(file.Rows[i], 0, entries[i], file.Counted[i], file.Found[i]);
}

std::vector<QString> CountedKeys(const TListFile& list, const TCatalogueChanges& changes) {
  std::vector<QString> counted;
  counted.reserve(list.Entries.size());
  // A date that cannot be read becomes a null QDate for CountedKey.
  const QDate date = ReadListDate(list.Date, u'/').value_or(QDate());
  for (const TListEntry& e : list.Entries) counted.push_back(store::CountedKey(changes, e.Key, list.Area, date));
  return counted;
}

}  // namespace qbx::collect
