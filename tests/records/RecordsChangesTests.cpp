// The member's records counted through the catalogue's changes: a list of
// ten years ago written under old keys counts each bird once under the key
// of the catalogue in use, in the life and year lists, the first-record
// marks and a species' history; a new changes file counts the index again.

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include "CatalogueVersionsFixture.h"
#include "TestUtil.h"
#include "records/FirstRecords.h"
#include "records/RecordViews.h"
#include "records/RecordsIndex.h"
#include "records/SpeciesTable.h"

using namespace qbx;
using namespace qbx::records;
using namespace qbx::test;

namespace {

class RecordsChangesTest : public ::testing::Test {
 protected:
  RecordsChangesTest() : names(TSpeciesNames::FromBytes(kVersionsCatalogue)) {
    catalogue.Names = &names;
    QDir().mkpath(Lists());
    for (const TVersionsList& l : VersionsLists()) scratch.File(QStringLiteral("Lists/") + l.Name, l.Bytes);
  }
  QString Lists() const { return scratch.Path() + QStringLiteral("Lists"); }
  std::unique_ptr<TRecordsIndex> Open(const QString& name, const QByteArray& changes) {
    auto index = std::make_unique<TRecordsIndex>(scratch.Path() + name);
    index->SetFolders({QDir::cleanPath(Lists())});
    index->SetChanges(changes);
    return index;
  }
  // The records as the index counts them, for comparing two indexes.
  static QString Counted(TRecordsIndex& index) {
    QStringList out;
    QSqlQuery& q = index.Store().Run(
        QStringLiteral("SELECT l.file, r.line, r.key, r.counted, r.species FROM records r JOIN lists l ON l.id = "
                       "r.list_id ORDER BY l.file, r.line"));
    while (q.next()) {
      QStringList fields;
      for (int c = 0; c < q.record().count(); ++c) fields << q.value(c).toString();
      out << fields.join(u'|');
    }
    q.finish();
    return out.join(u'\n');
  }

  TScratch scratch;
  TSpeciesNames names;
  TCatalogue catalogue;
};

TEST_F(RecordsChangesTest, EachBirdCountsOnceUnderTheKeyOfTheCatalogueInUse) {
  auto index = Open(QStringLiteral("records.sqlite"), kVersionsChanges);
  index->Update();
  const auto table = TSpeciesTable::Read(index->Store());
  const TRecordFilter all;
  const std::vector<TSpeciesRow> life = table->LifeList(all, catalogue);
  EXPECT_EQ(life, LifeList(index->Store(), all, catalogue)) << "the queries count as the records in memory do";
  EXPECT_EQ(int(life.size()), kVersionsSpecies);
  const std::vector<TYearTotal> totals = table->YearTotals(all);
  ASSERT_FALSE(totals.empty());
  EXPECT_EQ(totals.front(), (TYearTotal{2015, kVersionsSpecies2015, 1}));
  EXPECT_EQ(totals, YearTotals(index->Store(), all));

  const auto first = TFirstRecords::Read(index->Store());
  const TOwnList fresh;
  for (const TVersionsCase& c : kVersionsCases) {
    const QString key = QString::fromUtf8(c.Key);
    const auto row = std::find_if(life.begin(), life.end(), [&](const TSpeciesRow& r) { return r.Key == key; });
    if (c.Lists == 0) {
      EXPECT_EQ(row, life.end()) << c.Name;
    } else if (row == life.end()) {
      ADD_FAILURE() << c.Name << ": no row";
    } else {
      EXPECT_EQ(row->Lists, c.Lists) << c.Name;
      EXPECT_EQ(row->FirstDate, QString::fromUtf8(c.FirstDate)) << c.Name;
      // The window shows the name of the species it counts under.
      EXPECT_EQ(row->Name, catalogue.NameOf(key)) << c.Name;
    }
    // The history finds the records written under older keys.
    EXPECT_EQ(int(table->SpeciesHistory(all, key).size()), c.Records) << c.Name;
    EXPECT_EQ(int(SpeciesHistory(index->Store(), all, key).size()), c.Records) << c.Name;
    // A species Ann recorded under any key is no lifer on a new list.
    const bool lifer = first->MarksOf(key, QStringLiteral("Ann"), 2026, QStringLiteral("Rietvlei"), fresh) & fmLifer;
    EXPECT_EQ(lifer, c.Lists == 0) << c.Name;
  }
  // The records keep their keys as written.
  EXPECT_EQ(index->Index().Records(QDir::cleanPath(Lists() + QStringLiteral("/01032015 Rietvlei.lst"))).front().Key,
            QStringLiteral("10"));
}

TEST_F(RecordsChangesTest, ANewChangesFileCountsTheIndexAgainAsIfMadeAfresh) {
  // Made with the changes from the start: the update's own writer.
  auto fresh = Open(QStringLiteral("fresh.sqlite"), kVersionsChanges);
  fresh->Update();
  // Made list by list, as Save and Load put them: TListIndex::Put.
  auto put = Open(QStringLiteral("put.sqlite"), kVersionsChanges);
  for (const TVersionsList& l : VersionsLists())
    EXPECT_TRUE(put->Refresh(Lists() + QStringLiteral("/") + QString::fromUtf8(l.Name)));
  EXPECT_EQ(Counted(*put), Counted(*fresh));

  // Made before the package brought the changes: each record under its own
  // key, until the changes come.
  QString own;
  {
    auto before = Open(QStringLiteral("records.sqlite"), {});
    before->Update();
    own = Counted(*before);
    EXPECT_NE(own, Counted(*fresh));
    EXPECT_TRUE(before->SetChanges(kVersionsChanges));
    EXPECT_EQ(Counted(*before), Counted(*fresh));
    EXPECT_FALSE(before->SetChanges(kVersionsChanges)) << "the same changes count nothing again";
  }
  // The index remembers what it was counted by.
  auto again = Open(QStringLiteral("records.sqlite"), {});
  EXPECT_EQ(Counted(*again), own) << "a package without changes: each record under its own key again";
  EXPECT_FALSE(again->SetChanges({}));
  EXPECT_TRUE(again->SetChanges(kVersionsChanges));
  // A list saved after the changes came is counted by them.
  scratch.File(QStringLiteral("Lists/01032026 Marievale.lst"), VersionsList("Marievale", "01/03/2026", "30,s,,,,\r\n"));
  EXPECT_TRUE(again->Refresh(Lists() + QStringLiteral("/01032026 Marievale.lst"), true));
  EXPECT_EQ(TSpeciesTable::Read(again->Store())->LifeList({}, catalogue).size(), std::size_t(kVersionsSpecies));
}

}  // namespace
