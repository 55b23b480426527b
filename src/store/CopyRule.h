#pragma once
// The rule for copies of one outing, as the store applies it: over every
// whole copy of the outing its files table holds at once, so that which
// copy is kept never hangs on the order the copies came in. The run
// without a store applies the same rule in C++ (collect/prepare/CopyRule.h);
// a test holds the two to the same cases.
//
// Best first: the most records; then, copies alike (the same lines) being
// one list mailed more than once, the group of alike copies whose newest
// copy is newest, at one time the group whose first copy by path comes
// first; within the group, its first copy by path. "First by path" goes by
// the bytes of the file's name on the disk, in both forms.

#include <QString>

namespace qbx::store {

// An expression that orders the files table's rows by the bytes of their
// names; server: a PostgreSQL store.
QString PathOrderSql(bool server);

// The whole copies of the outing bound as its one value, best first, as
// path, hash and native (the files table's columns).
QString RankedCopiesSql(bool server);

}  // namespace qbx::store
