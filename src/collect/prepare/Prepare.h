#pragma once
// What the reader thread works out of a list for the sink it goes to, so
// that the thread writing the workbook or the store need not.

#include <QString>
#include <vector>

#include "collect/read/ReadAhead.h"
#include "model/CatalogueChanges.h"
#include "model/ListFile.h"

namespace qbx::collect {

// The Records sheet's rows of a prepared list (PrepareList), all but the
// list's number, which only the writer knows.
void MakeRecordRows(TReadFile& file);

// The key each record of the list counts under: its key read through the
// catalogue's changes for the list's area and date (store/CountedKeys.h),
// which the workbook and the store count by alike.
std::vector<QString> CountedKeys(const TListFile& list, const TCatalogueChanges& changes);

}  // namespace qbx::collect
