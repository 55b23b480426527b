#pragma once
// What the reader thread works out of a list for the sink it goes to, so
// that the thread writing the workbook or the store need not.

#include "collect/read/ReadAhead.h"

namespace qbx::collect {

// The Records sheet's rows of a prepared list (PrepareList), all but the
// list's number, which only the writer knows.
void MakeRecordRows(TReadFile& file);

}  // namespace qbx::collect
