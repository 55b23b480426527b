/*
 * Decides which lists the date and area options leave out, and words a file's problem for standard
 * error or, with its line in front, for the Lists sheet. An I/O error is told in place of any
 * reader's error.
 */
#include "collect/prepare/ListChecks.h"

#include "collect/sheets/Rows.h"

namespace qbx::collect {

bool TListFilter::LeftOut(const TListFile& list) const {
  const std::optional<QDate> date = ReadListDate(list.Date, u'/');
  if (!date) return false;
  // The area matches as a substring of the list's area, in any case.
  return (from_ && *date < *from_) || (to_ && *date > *to_) ||
         (!area_.isEmpty() && !list.Area.contains(area_, Qt::CaseInsensitive));
}

QString ProblemOf(const TReadFile& file) {
  if (!file.IoError.isEmpty()) return QStringLiteral("The file cannot be read: %1").arg(file.IoError);
  return file.Read.Error ? file.Read.Error->Message : QString();
}

QString FaultOf(const TReadFile& file) {
  if (!file.IoError.isEmpty()) return ProblemOf(file);
  return file.Read.Error ? Where(file.Read.Error->Line) + file.Read.Error->Message : QString();
}

int ProblemLine(const TReadFile& file) { return file.Read.Error ? file.Read.Error->Line : 0; }

}  // namespace qbx::collect
