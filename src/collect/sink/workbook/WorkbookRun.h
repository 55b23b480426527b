#pragma once
// The collection into a workbook alone: every file found is read again in
// each run, a few ahead on a thread of their own, and each list's rows are
// written as soon as it is read, so that memory holds the per-species
// summary and the names of the files, never the lists themselves.

#include "collect/Collect.h"
#include "model/SpeciesNames.h"

namespace qbx::collect {

// Throws EQbxError when the workbook cannot be written; a file's problems
// are reported and passed over.
TCollectResult CollectIntoWorkbook(const TCollectOptions& options, const TSpeciesNames& names, TListFileNames files);

}  // namespace qbx::collect
