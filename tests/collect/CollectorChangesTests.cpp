// The collector counts through the catalogue's changes (changes.txt beside
// the catalogue): the lists of ten years under three catalogue versions
// (CatalogueVersionsFixture.h) count each bird once under the key of the
// catalogue in use, in the workbook from the files, in the store of either
// kind and its workbook, and in a store collected before the changes came.

#include <gtest/gtest.h>

#include <QDir>

#include "CatalogueVersionsFixture.h"
#include "CollectorStoreTest.h"
#include "CollectorTestUtil.h"
#include "PostgresServer.h"
#include "TestUtil.h"
#include "collect/Collect.h"

using namespace qbx;
using namespace qbx::collect;
using namespace qbx::collect::test_support;
using qbx::test::kVersionsCases;

namespace {

enum TDatabase { dbSqlite, dbPostgres };

class CollectorChanges : public ::testing::TestWithParam<TDatabase> {
 protected:
  CollectorChanges() {
    QDir().mkpath(dir.Path() + QStringLiteral("lists"));
    dir.File(QStringLiteral("devurezi.txt"), test::kVersionsCatalogue);
    for (const test::TVersionsList& l : test::VersionsLists())
      dir.File(QStringLiteral("lists/") + QString::fromUtf8(l.Name), l.Bytes);
  }
  void SetUp() override {
    if (GetParam() == dbPostgres && !TPostgres::Get())
      GTEST_SKIP() << "No PostgreSQL server for the test: " << TPostgres::Why().toStdString();
  }
  QString NewStore() {
    if (GetParam() == dbSqlite) return dir.Path() + QStringLiteral("club.sqlite");
    return TPostgres::Get()->NewDatabase();
  }
  TCollectOptions Options(const QString& output, const QString& store = {}) const {
    TCollectOptions o;
    o.Inputs = {dir.Path() + QStringLiteral("lists")};
    o.Output = dir.Path() + output;
    o.Catalogue = dir.Path() + QStringLiteral("devurezi.txt");
    o.Database = store;
    o.Quiet = true;
    return o;
  }
  void ShipChanges() const { dir.File(QStringLiteral("changes.txt"), test::kVersionsChanges); }

  test::TScratch dir;
};

INSTANTIATE_TEST_SUITE_P(, CollectorChanges, ::testing::Values(dbSqlite, dbPostgres),
                         [](const ::testing::TestParamInfo<TDatabase>& info) {
                           return info.param == dbSqlite ? "SQLite" : "PostgreSQL";
                         });

// The Species sheet counts each case as the table says.
void ExpectSpecies(const QJsonArray& species, const char* run) {
  EXPECT_EQ(species.size(), 1 + test::kVersionsSpecies) << run;
  for (const test::TVersionsCase& c : kVersionsCases) {
    const QJsonArray row = RowWith(species, 0, QString::fromUtf8(c.Key).toDouble());
    if (c.Lists == 0) {
      EXPECT_TRUE(row.isEmpty()) << run << ": " << c.Name;
      continue;
    }
    ASSERT_FALSE(row.isEmpty()) << run << ": " << c.Name;
    EXPECT_EQ(row.at(3), QJsonValue(double(c.Lists))) << run << ": " << c.Name;
  }
  // The lump's two lines in 2015 count once; its No entries add up.
  EXPECT_EQ(RowWith(species, 0, 20.0).at(8), QJsonValue(8.0)) << run;
}

}  // namespace

TEST_P(CollectorChanges, EveryRunCountsOneBirdOnceUnderTheKeyInUse) {
  ShipChanges();
  const TRunResult plain = CollectCapturing(Options(QStringLiteral("files.xlsx")));
  ASSERT_TRUE(plain.Result.Failure.isEmpty()) << plain.Err.toStdString();
  EXPECT_EQ(plain.Result.Remarks, 1) << "only the key in no version is unknown to the catalogue";
  auto files = ReadBack(dir.Path() + QStringLiteral("files.xlsx"));
  ExpectSpecies(files["Species"], "from the files");
  // A record shows its key as written, and the names and key of the
  // species it counts under.
  const QJsonArray& records = files["Records"];
  ASSERT_EQ(records.size(), 1 + 16);
  EXPECT_EQ(records[0].toArray().last(), QJsonValue("Counted as"));
  const QJsonArray renumbered = RowWith(records, 1, 10.0);
  EXPECT_EQ(renumbered.at(2), QJsonValue("Hadeda Ibis"));
  EXPECT_EQ(renumbered.last(), QJsonValue(11.0));
  EXPECT_EQ(RowWith(records, 1, 50.0).last(), QJsonValue(52.0)) << "a chain";
  EXPECT_EQ(RowWith(records, 1, 60.0).last(), QJsonValue(60.0)) << "a key in no version";

  const QString store = NewStore();
  const TRunResult stored = CollectCapturing(Options(QStringLiteral("store.xlsx"), store));
  ASSERT_TRUE(stored.Result.Failure.isEmpty()) << stored.Err.toStdString();
  auto fromStore = ReadBack(dir.Path() + QStringLiteral("store.xlsx"));
  EXPECT_EQ(Table(fromStore["Species"]), files["Species"]);
  EXPECT_EQ(fromStore["Records"], files["Records"]);
  // The store keeps the key as written beside the key it counts under.
  EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(*) FROM records WHERE key = '10' AND counted = '11' AND "
                                        "species = '11'")),
            1);
  EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(DISTINCT species) FROM records")), test::kVersionsSpecies);
}

TEST_P(CollectorChanges, AStoreCollectedBeforeTheChangesIsCountedAgainWhenTheyCome) {
  const QString store = NewStore();
  ASSERT_TRUE(CollectCapturing(Options(QStringLiteral("before.xlsx"), store)).Result.Failure.isEmpty());
  const QJsonArray before = Table(ReadBack(dir.Path() + QStringLiteral("before.xlsx"))["Species"]);
  EXPECT_EQ(before.size(), 1 + 14) << "each key as written its own species";

  // The new package: no list changed, and still every tally moves.
  ShipChanges();
  const TRunResult after = CollectCapturing(Options(QStringLiteral("after.xlsx"), store));
  ASSERT_TRUE(after.Result.Failure.isEmpty()) << after.Err.toStdString();
  EXPECT_EQ(after.Result.Collected, 0);
  ExpectSpecies(Table(ReadBack(dir.Path() + QStringLiteral("after.xlsx"))["Species"]), "counted again");

  // The package taken back: each key its own species again.
  QFile::remove(dir.Path() + QStringLiteral("changes.txt"));
  ASSERT_TRUE(CollectCapturing(Options(QStringLiteral("back.xlsx"), store)).Result.Failure.isEmpty());
  EXPECT_EQ(Table(ReadBack(dir.Path() + QStringLiteral("back.xlsx"))["Species"]), before);
}
