// The store keeps each field of the species row in the column the row's
// declaration names, so that a field added there has its column made by
// the store's migration.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "TestUtil.h"
#include "model/SpeciesRow.h"
#include "store/Store.h"

using namespace qbx;
using namespace qbx::store;

TEST(StoreSchema, EveryFieldOfTheSpeciesRowHasItsDeclaredColumn) {
  const test::TScratch dir;
  TStore store(dir.Path() + QStringLiteral("club.sqlite"));
  QSqlQuery& q = store.Run(QStringLiteral("SELECT name FROM pragma_table_info('records')"));
  QStringList columns;
  while (q.next()) columns << q.value(0).toString();
  q.finish();
  for (const TRowField& field : kRowFields) {
    const QString column = QString::fromUtf8(field.StoreColumn.data(), qsizetype(field.StoreColumn.size()));
    EXPECT_TRUE(columns.contains(column)) << column.toStdString() << " among " << columns.join(u' ').toStdString();
  }
}
