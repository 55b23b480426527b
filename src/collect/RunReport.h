#pragma once
// What a run tells the secretary on standard error, whichever sink its
// lists go to: a line per problem naming the file (and the line, where
// there is one), the progress line ended before each, and the closing
// summary.

#include <QString>

#include "collect/Collect.h"
#include "collect/Progress.h"

namespace qbx::collect {

class TRunReport {
 public:
  // total: the list files the run will look at, for the progress line.
  TRunReport(const TCollectOptions& options, int total)
      : options_(options), progress_(total, options.ProgressAfter, options.Quiet, options.WriteError, options.Now) {}

  // "path:line: reason", or "path: reason" for line 0.
  void Tell(const QString& path, int line, const QString& reason);
  // A folder of the inputs that cannot be read.
  void Unreadable(const TInputFile& folder);
  // A file whose list is not collected, and why.
  void NotCollected(const QString& path, int line, const QString& reason);
  TProgress& Progress() { return progress_; }

 private:
  const TCollectOptions& options_;
  TProgress progress_;
};

// Where the workbook failed, in plain words: what the secretary can do.
QString WorkbookFailure(const QString& output, const QString& message);

// The closing line, for a run into a workbook alone or into a store.
QString SummaryLine(const TCollectResult& result, const TCollectOptions& options);

}  // namespace qbx::collect
