#include "store/CopyRule.h"

namespace qbx::store {

// The bytes of the file's name, as the run without a store orders the
// files it finds: the native column where the name is not UTF-8, else the
// path's UTF-8, both in hex in small letters (SQLite's hex writes
// capitals), which orders as the bytes do under a binary collation.
QString PathOrderSql(bool server) {
  return server ? QStringLiteral("(COALESCE(native, encode(convert_to(path, 'UTF8'), 'hex')) COLLATE \"C\")")
                : QStringLiteral("COALESCE(native, lower(hex(path)))");
}

QString RankedCopiesSql(bool server) {
  return QStringLiteral(
             "SELECT path, hash, native FROM (SELECT path, hash, native, records, %1 AS bytes, MAX(modified) OVER "
             "alike AS newest, MIN(%1) OVER alike AS first FROM files WHERE outing = ? AND whole = 1 "
             "WINDOW alike AS (PARTITION BY records, content)) AS copies ORDER BY records DESC, newest DESC, first, "
             "bytes")
      .arg(PathOrderSql(server));
}

}  // namespace qbx::store
