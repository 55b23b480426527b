#pragma once
// The rule for copies of one outing: which copy a run keeps, and what the
// others' rows say. The run without a store weighs the copies it finds
// with KeptCopy; a store weighs them with the same rule in SQL
// (store/CopyRule.h), and a test holds the two to the same cases.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace qbx::collect {

// One copy of an outing, as the rule weighs it.
struct TCopyFacts {
  QString Display;      // its file, as the Lists sheet names it
  bool Whole = false;
  int Records = 0;
  qint64 Modified = 0;  // nanoseconds since 1970
  QByteArray Content;   // ContentDigest
  QString Fault;        // what is wrong with a copy that is not whole
};

// The kept copy of copies given in the order of their paths: a whole one,
// then the one with more records, then the newer file; copies alike (the
// same lines) are one list mailed twice, and the first of them by path
// stays. None when no copy is whole.
std::optional<std::size_t> KeptCopy(const std::vector<TCopyFacts>& copies);

// Why a copy is passed over for the kept one, for its row.
QString PassedOverText(const TCopyFacts& kept, const TCopyFacts& self);

}  // namespace qbx::collect
