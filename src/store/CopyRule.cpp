#include "store/CopyRule.h"

namespace qbx::store {

// Paths are ordered by their bytes, as the files table's key orders them
// (the column's collation, on PostgreSQL "C").
QString RankedCopiesSql() {
  return QStringLiteral(
      "SELECT path, hash, native FROM (SELECT path, hash, native, records, MAX(modified) OVER alike AS newest, "
      "MIN(path) OVER alike AS first FROM files WHERE outing = ? AND whole = 1 "
      "WINDOW alike AS (PARTITION BY records, content)) AS copies ORDER BY records DESC, newest DESC, first, path");
}

}  // namespace qbx::store
