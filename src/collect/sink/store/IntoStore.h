#pragma once
// The collection into a store (Collect.h, TCollectOptions::Database);
// StoreCollector.h says how it is made.

#include <QString>
#include <vector>

#include "collect/Collect.h"
#include "collect/prepare/SpeciesSummary.h"
#include "model/SpeciesNames.h"
#include "store/Store.h"

namespace qbx::collect {

// The inputs are walked a folder at a time (WalkListFolders). Throws
// EQbxError for an input that does not exist.
// gone: inputs named for --prune that are no longer there, though the
// folder that held them is.
TCollectResult CollectIntoStore(const TCollectOptions& options, const TSpeciesNames& names,
                                const QList<QByteArray>& gone = {});

// What each species came to over every list of the store, summed from the
// tallies of each day.
TSpeciesSummary StoreSpeciesSummary(store::TStore& store);

}  // namespace qbx::collect
