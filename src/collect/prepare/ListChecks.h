#pragma once
// What a run makes of a file it read, whichever sink the list goes to:
// whether the dates and area asked for leave it out, and what is wrong
// with a file that is no whole list.

#include <QDate>
#include <QString>
#include <optional>

#include "collect/Collect.h"
#include "collect/read/ReadAhead.h"
#include "model/ListFile.h"

namespace qbx::collect {

// --from, --to and --area. A list whose date cannot be read is never left
// out: it is a problem of its own.
class TListFilter {
 public:
  explicit TListFilter(const TCollectOptions& options) : from_(options.From), to_(options.To), area_(options.Area) {}
  bool LeftOut(const TListFile& list) const;

 private:
  std::optional<QDate> from_, to_;
  QString area_;
};

// Why a file that is no whole list is not collected, as standard error
// says it (after its file and line): the reader's words, or why the file
// could not be read. Empty for a whole list.
QString ProblemOf(const TReadFile& file);
// The same as the Lists sheet and the remarks on copies say it, with the
// line in front ("Line 9: ...").
QString FaultOf(const TReadFile& file);
// The line of the problem, 0 for the file as a whole.
int ProblemLine(const TReadFile& file);

}  // namespace qbx::collect
