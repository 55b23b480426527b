#include "collect/prepare/Prepare.h"

#include "collect/sheets/Rows.h"

namespace qbx::collect {

void MakeRecordRows(TReadFile& file) {
  if (!file.Prepared) return;
  const std::vector<TListEntry>& entries = file.Read.List.Entries;
  file.Rows.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) RecordRowCells(file.Rows[i], 0, entries[i], file.Found[i]);
}

}  // namespace qbx::collect
