#pragma once
// What the tests of the collector's store share: a figure read from a store,
// the table part of a store's Species sheet, and the options of a run into
// a store.

#include <QJsonArray>
#include <QJsonValue>
#include <QSqlQuery>
#include <QString>

#include "CollectorTestUtil.h"
#include "collect/Collect.h"
#include "store/Store.h"

namespace qbx::collect::test_support {

using store::TStore;

// A figure the store holds.
inline qint64 Count(const QString& store, const QString& sql) {
  TStore s(store);
  QSqlQuery& q = s.Run(sql);
  const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
  q.finish();
  return n;
}

// The first nine columns of each row: the Species sheet of a store's
// workbook has the chart's figures beside the table.
inline QJsonArray Table(const QJsonArray& rows) {
  QJsonArray out;
  for (const QJsonValue row : rows) {
    QJsonArray cells = row.toArray();
    while (cells.size() > 9) cells.removeLast();
    while (!cells.isEmpty() && cells.last() == QJsonValue(QStringLiteral(""))) cells.removeLast();
    out.append(cells);
  }
  return out;
}

inline TCollectOptions StoreOptions(const TFolder& f, const QString& store, const QString& output) {
  TCollectOptions o = Options(f);
  o.Database = store;
  o.Output = output;
  return o;
}

}  // namespace qbx::collect::test_support
