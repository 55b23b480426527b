#pragma once
// The collection into a store (Collector.h, TCollectOptions::Database).

#include <QString>
#include <vector>

#include "Collector.h"
#include "model/SpeciesNames.h"

namespace qbx::collect {

TCollectResult CollectIntoStore(const TCollectOptions& options, const TSpeciesNames& names,
                                std::vector<TInputFile> files);

// Where the workbook failed, in plain words: what the secretary can do.
QString WorkbookFailure(const QString& output, const QString& message);

}  // namespace qbx::collect
