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
  QString Display;  // its file, as the Lists sheet names it
  bool Whole = false;
  int Records = 0;
  qint64 Modified = 0;  // nanoseconds since 1970
  QByteArray Content;   // ContentDigest
  QString Fault;        // what is wrong with a copy that is not whole
};

// The kept copy of copies given in the order of their paths; none when no
// copy is whole. A whole copy, then the one with more records, then the
// newer; copies alike (the same lines) are one list mailed more than once:
// they count as new as the newest of them, and the first of them by path
// is kept. The kept copy is the same in whichever order the copies were
// found: with copies A and C alike and B of other lines, newer than A but
// older than C, A is kept (its lines are the newest), never B.
std::optional<std::size_t> KeptCopy(const std::vector<TCopyFacts>& copies);

// Why a copy is passed over for the kept one, for its row.
QString PassedOverText(const TCopyFacts& kept, const TCopyFacts& self);

}  // namespace qbx::collect
