// The member's records: the index of their list files kept up to date by
// size and time, and the views over it, checked against rows worked out by
// hand from a small fixture (RecordsFixture.h). The marks the window shows
// while ticking are checked here from a table, and in the window itself
// (RecordsWindowTests.cpp).

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "RecordsFixture.h"
#include "TestUtil.h"
#include "records/FirstRecords.h"
#include "records/RecordViews.h"
#include "records/RecordsIndex.h"
#include "records/SpeciesTable.h"

using namespace qbx;
using namespace qbx::records;
using namespace qbx::test;

// How a view's rows show in a failure: found by the printer beside their
// types.
namespace qbx::records {

// Fields in the order the Row helper below takes them: key, name, position, first date, first
// area, last date, list count. The two numbers are turned into text so that every field goes
// through one join.
static void PrintTo(const TSpeciesRow& r, std::ostream* os) {
  *os << (QStringList{r.Key, r.Name, QString::number(r.Position), r.FirstDate, r.FirstArea, r.LastDate,
                      QString::number(r.Lists)}
              .join(QStringLiteral(" | "))
              .toStdString());
}
// Fields in the order the history tables below list them: file, date, area, observer, sighting
// letter, number, count, breeding.
static void PrintTo(const THistoryRow& r, std::ostream* os) {
  *os << (QStringList{r.File, r.Date, r.Area, r.Observer, r.Sighting, r.No, r.Count, r.Breeding}
              .join(QStringLiteral(" | "))
              .toStdString());
}
// Prints the file, date, observer, area and species count of a list row.
static void PrintTo(const TListRow& r, std::ostream* os) {
  *os << (QStringList{r.File, r.Date, r.Observer, r.Area, QString::number(r.Species)}
              .join(QStringLiteral(" | "))
              .toStdString());
}

}  // namespace qbx::records

namespace {

// Members are built in declaration order, not initializer order: scratch comes first because
// fixture is given scratch.Path(), and names comes before the constructor body that points
// catalogue at it. Each test gets its own scratch folder, so no index or list file carries over
// between tests.
class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() : fixture(scratch.Path()), names(TSpeciesNames::FromBytes(kRecordsCatalogue)) {
    // catalogue keeps only a pointer to names. Both are members of this object, and names is
    // declared first, so it outlives catalogue.
    catalogue.Names = &names;
  }
  // The database file lies in the scratch folder, beside the lists it indexes. A second name lets
  // a test keep two indexes over the same folders side by side.
  std::unique_ptr<TRecordsIndex> Open(const QString& name = QStringLiteral("records.sqlite")) {
    auto index = std::make_unique<TRecordsIndex>(scratch.Path() + name);
    // Three folders are covered: Lists, the member's folder, and the setting "Archive", which
    // resolves under the member's folder (see the first test).
    index->SetFolders(
        IndexedFolders(scratch.Path() + QStringLiteral("Lists"), scratch.Path(), QStringLiteral("Archive")));
    return index;
  }
  // Ann over all dates and areas. heardToo false keeps only what was seen, as the "seen only"
  // cases show.
  static TRecordFilter Ann(bool heardToo = true) { return {QStringLiteral("Ann"), {}, {}, {}, heardToo}; }

  TScratch scratch;
  TRecordsFixture fixture;
  TSpeciesNames names;
  TCatalogue catalogue;
};

// Builds a row from C strings so that the expected tables stay one line per species.
TSpeciesRow Row(const char* key, const char* name, int position, const char* first, const char* area, const char* last,
                int lists) {
  return {QString::fromUtf8(key),  QString::fromUtf8(name), position, QString::fromUtf8(first),
          QString::fromUtf8(area), QString::fromUtf8(last), lists};
}

// Everything the index holds, in one text, for comparing two indexes: every
// column but the lists' numbers, which the database hands out.
QString Dump(TRecordsIndex& index) {
  // The lists table is ordered by file and the records are joined to their list's file. This way
  // two databases that numbered their lists differently still dump alike.
  QStringList out;
  // quote() gives SQLite's literal form of the notes, so a NULL note and an empty one dump
  // differently.
  for (const char* sql :
       {"SELECT outing, file, observer, observer_key, area, date, start, stop, records, content, modified FROM lists "
        "ORDER BY file",
        "SELECT l.file, r.line, r.species, r.key, r.counted, r.seen, r.no, r.count, r.breeding, r.breeding_index, "
        "quote(r.notes) FROM records r JOIN lists l ON l.id = r.list_id ORDER BY l.file, r.line"}) {
    // The query belongs to the store and is reused. finish() releases its result before the next
    // statement runs on it.
    QSqlQuery& rows = index.Store().Run(QString::fromLatin1(sql));
    while (rows.next()) {
      QStringList fields;
      // Every column goes in as text, whatever its SQL type, joined by '|'.
      for (int c = 0; c < rows.record().count(); ++c) fields << rows.value(c).toString();
      out << fields.join(u'|');
    }
    rows.finish();
  }
  // The same lists as seen through the in-memory list index. A writer that updated the tables but
  // not this view, or the other way round, would show here.
  for (const store::TIndexedList& l : index.Index().Lists()) {
    out << QStringList{l.File,
                       l.Observer,
                       l.Area,
                       l.Date,
                       l.Start,
                       l.Stop,
                       QString::number(l.Records),
                       QString::number(l.Modified)}
               .join(u'|');
    // One indented line per record of the list: line, key, sighting letter, number and breeding.
    for (const TListEntry& e : index.Index().Records(l.File))
      out << QStringLiteral("  %1 %2 %3 %4 %5")
                 .arg(e.Line)
                 .arg(e.Key, SightingLetter(e.Sighting).toString(), e.No, e.Breeding);
  }
  // The size and time recorded per file are what the update compares to skip unchanged files.
  // Dumping them, with the fault column, means two indexes must also agree on files that are no
  // lists.
  QSqlQuery& q =
      index.Store().Run(QStringLiteral("SELECT path, size, modified, fault FROM record_files ORDER BY path"));
  while (q.next())
    out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() + u'|' +
               q.value(3).toString();
  q.finish();
  return out.join(u'\n');
}

// " Archive " is trimmed and resolved under /m/. "/old/lists" is kept as it stands. The second
// "Archive", the empty item between ";;" and " /m/Lists" (the Lists folder itself) are each
// dropped, so every folder appears once with Lists first.
TEST_F(RecordsTest, FoldersOfTheSettingAreAddedOnceEachAndRelativeToTheMembersFolder) {
  EXPECT_EQ(IndexedFolders(QStringLiteral("/m/Lists"), QStringLiteral("/m/"),
                           QStringLiteral(" Archive ; /old/lists;Archive;; /m/Lists")),
            (QStringList{QStringLiteral("/m/Lists"), QStringLiteral("/m/Archive"), QStringLiteral("/old/lists")}));
  // A trailing slash on the Lists folder is dropped, and an empty setting adds nothing.
  EXPECT_EQ(IndexedFolders(QStringLiteral("/m/Lists/"), QStringLiteral("/m/"), {}),
            QStringList{QStringLiteral("/m/Lists")});
}

TEST_F(RecordsTest, AnUpdateReadsOnlyWhatIsNewOrChangedAndForgetsWhatIsGone) {
  auto index_ = Open();
  TRecordsIndex& index = *index_;
  // Seven files, the one that is no list among them.
  EXPECT_EQ(index.Update(), (TIndexUpdate{7, 0, 0}));
  // Nothing changed on disk, so all seven files count as unchanged and none is read again.
  EXPECT_EQ(index.Update(), (TIndexUpdate{0, 0, 7}));
  fixture.Edit();
  // The edit changes one file and deletes another. One file is read again, one forgotten, and five
  // left alone. The six files left include the one that is no list, which is why five lists
  // remain.
  EXPECT_EQ(index.Update(), (TIndexUpdate{1, 1, 5}));
  EXPECT_EQ(index.Index().Lists().size(), 5u);
}

TEST_F(RecordsTest, AnIndexRebuiltFromNothingEqualsOneBroughtUpToDateStepByStep) {
  auto stepwise_ = Open();
  TRecordsIndex& stepwise = *stepwise_;
  stepwise.Update();
  fixture.Edit();
  // A list saved and one more read as a Load would leave them: these go in
  // through TListIndex::Put, the rest through the update's own writer, and
  // the index rebuilt below has every list from the writer.
  fixture.Write(QStringLiteral("Lists/01012026 Rietvlei.lst"),
                ListBytes(" Ann ", "Rietvlei", "01/01/2026", "30,s,2,,1,first one\r\nzz9,h,,,\r\nbad\r\n"));
  EXPECT_TRUE(stepwise.Refresh(fixture.Path(QStringLiteral("Lists/01012026 Rietvlei.lst"))));
  EXPECT_TRUE(stepwise.Refresh(fixture.Path(QStringLiteral("Lists/15062024 Marievale.lst"))));
  EXPECT_TRUE(stepwise.Refresh(fixture.Path(QStringLiteral("Lists/07072024 Rietvlei.lst"))));
  // Each Refresh records the file's size and time, so the Update that follows finds all three
  // files unchanged.
  const QString afterRefresh = Dump(stepwise);
  stepwise.Update();
  EXPECT_EQ(Dump(stepwise), afterRefresh) << "the refreshes left nothing for the update to do";

  // A second database over the same folders, filled by one update, must dump exactly like the one
  // built by steps and refreshes.
  auto rebuilt_ = Open(QStringLiteral("rebuilt.sqlite"));
  TRecordsIndex& rebuilt = *rebuilt_;
  rebuilt.Update();
  EXPECT_EQ(Dump(rebuilt), Dump(stepwise));
  // A file outside the folders covered is not taken in.
  fixture.Write(QStringLiteral("elsewhere.lst"), ListBytes("Ann", "Rietvlei", "01/01/2026", "30,s,,,,\r\n"));
  // Refresh reports false for a path outside the covered folders and leaves the index as it was.
  EXPECT_FALSE(stepwise.Refresh(scratch.Path() + QStringLiteral("elsewhere.lst")));
}

TEST_F(RecordsTest, AnIndexDeletedIsMadeAgainFromTheFiles) {
  QString before;
  {
    auto index_ = Open();
    TRecordsIndex& index = *index_;
    index.Update();
    before = Dump(index);
  }
  // SQLite's write-ahead log keeps "-wal" and "-shm" files beside the database. Removing them too
  // leaves nothing of the old index to reopen.
  for (const char* suffix : {"", "-wal", "-shm"})
    QFile::remove(scratch.Path() + QStringLiteral("records.sqlite") + QString::fromLatin1(suffix));
  auto again_ = Open();
  TRecordsIndex& again = *again_;
  // All seven files are read again, and the dump must match the one taken before the deletion.
  EXPECT_EQ(again.Update().Read, 7);
  EXPECT_EQ(Dump(again), before);
}

TEST_F(RecordsTest, LifeListsFromTheFixture) {
  auto index_ = Open();
  TRecordsIndex& index = *index_;
  index.Update();
  // Before the edit: the grebe is first heard at Marievale, then seen on
  // the list that is later deleted ("ann " is Ann).
  EXPECT_EQ(LifeList(index.Store(), Ann(), catalogue).back(),
            Row("2", "Great Crested Grebe", 2, "2024-06-15", "Marievale", "2024-07-07", 2));
  fixture.Edit();
  index.Update();
  struct TCase {
    const char* Name;
    TRecordFilter Filter;
    TSpeciesOrder Order;
    std::vector<TSpeciesRow> Rows;
  };
  const TCase cases[] = {
      {"Ann, heard too, by first date; the partial list's ostrich after the fault is not read",
       Ann(),
       TSpeciesOrder::FirstDate,
       {Row("20", "House Sparrow", 4, "2023-11-20", "Rietvlei", "2025-05-05", 2),
        Row("ZZ9", "ZZ9", 0, "2023-11-20", "Rietvlei", "2023-11-20", 1),
        Row("1", "Common Ostrich", 1, "2024-03-01", "Rietvlei", "2024-03-01", 1),
        Row("10", "Hadeda Ibis", 3, "2024-03-01", "Rietvlei", "2024-06-15", 2),
        Row("2", "Great Crested Grebe", 2, "2024-06-15", "Marievale", "2024-06-15", 1)}},
      {"Ann, seen only: the ibis first heard counts from when it was seen",
       Ann(false),
       TSpeciesOrder::FirstDate,
       {Row("20", "House Sparrow", 4, "2023-11-20", "Rietvlei", "2023-11-20", 1),
        Row("ZZ9", "ZZ9", 0, "2023-11-20", "Rietvlei", "2023-11-20", 1),
        Row("1", "Common Ostrich", 1, "2024-03-01", "Rietvlei", "2024-03-01", 1),
        Row("2", "Great Crested Grebe", 2, "2024-06-15", "Marievale", "2024-06-15", 1),
        Row("10", "Hadeda Ibis", 3, "2024-06-15", "Marievale", "2024-06-15", 1)}},
      {"every observer, in catalogue order, the key it lacks last",
       TRecordFilter{},
       TSpeciesOrder::Catalogue,
       {Row("1", "Common Ostrich", 1, "2024-03-01", "Rietvlei", "2025-02-02", 2),
        Row("2", "Great Crested Grebe", 2, "2024-06-15", "Marievale", "2025-02-02", 2),
        Row("10", "Hadeda Ibis", 3, "2024-03-01", "Rietvlei", "2024-06-15", 2),
        Row("20", "House Sparrow", 4, "2023-11-20", "Rietvlei", "2025-05-05", 2),
        Row("ZZ9", "ZZ9", 0, "2023-11-20", "Rietvlei", "2023-11-20", 1)}},
      {"Ann in 2024 by dates",
       TRecordFilter{QStringLiteral("Ann"), QDate(2024, 1, 1), QDate(2024, 12, 31), {}, true},
       TSpeciesOrder::FirstDate,
       {Row("1", "Common Ostrich", 1, "2024-03-01", "Rietvlei", "2024-03-01", 1),
        Row("10", "Hadeda Ibis", 3, "2024-03-01", "Rietvlei", "2024-06-15", 2),
        Row("2", "Great Crested Grebe", 2, "2024-06-15", "Marievale", "2024-06-15", 1)}},
  };
  // The case's Name is printed with any failure, so a broken row names its case.
  for (const TCase& c : cases) EXPECT_EQ(LifeList(index.Store(), c.Filter, catalogue, c.Order), c.Rows) << c.Name;
  // The year list for 2024 must give the rows of the case bounded to 2024.
  EXPECT_EQ(YearList(index.Store(), Ann(), 2024, catalogue), cases[3].Rows);
  // Only Marievale records count here. The sparrow's first date is its Marievale date
  // (2025-05-05), not its first date anywhere (2023-11-20).
  EXPECT_EQ(AreaList(index.Store(), Ann(), QStringLiteral("Marievale"), catalogue),
            (std::vector<TSpeciesRow>{Row("2", "Great Crested Grebe", 2, "2024-06-15", "Marievale", "2024-06-15", 1),
                                      Row("10", "Hadeda Ibis", 3, "2024-06-15", "Marievale", "2024-06-15", 1),
                                      Row("20", "House Sparrow", 4, "2025-05-05", "Marievale", "2025-05-05", 1)}));
  // The numbers fit species and lists per year. 2024 has 3 species, the rows of the case bounded
  // to 2024, over 2 lists, the two the ibis is on.
  EXPECT_EQ(YearTotals(index.Store(), Ann()), (std::vector<TYearTotal>{{2023, 2, 1}, {2024, 3, 2}, {2025, 1, 1}}));
  // The catalogue's second field switches to the other language's names. The expected first row is
  // the sparrow, named "Huismossie" instead of "House Sparrow".
  TCatalogue afrikaans{&names, true};
  EXPECT_EQ(LifeList(index.Store(), Ann(), afrikaans)[0].Name, QStringLiteral("Huismossie"));
}

TEST_F(RecordsTest, HistoryListsAndChoosersFromTheFixture) {
  auto index_ = Open();
  TRecordsIndex& index = *index_;
  index.Update();
  fixture.Edit();
  index.Update();
  const QString marievale = fixture.Path(QStringLiteral("Lists/15062024 Marievale.lst"));
  const QString bob = fixture.Path(QStringLiteral("Lists/02022025 Rietvlei.lst"));
  // An empty filter takes every observer, so Bob's record of the grebe follows Ann's in date
  // order.
  EXPECT_EQ(SpeciesHistory(index.Store(), {}, QStringLiteral("2")),
            (std::vector<THistoryRow>{{marievale, "2024-06-15", "Marievale", "Ann", "s", "1", "", "3"},
                                      {bob, "2025-02-02", "Rietvlei", "Bob", "s", "1", "", ""}}));
  // By the key the catalogue lacks, in any letter case.
  const std::vector<THistoryRow> lacked = SpeciesHistory(index.Store(), Ann(), QStringLiteral("zz9"));
  ASSERT_EQ(lacked.size(), 1u);
  EXPECT_EQ(lacked[0].Date, QStringLiteral("2023-11-20"));
  const QString archive = fixture.Path(QStringLiteral("Archive/2023/20112023 Rietvlei.lst"));
  const QString rietvlei = fixture.Path(QStringLiteral("Lists/01032024 Rietvlei.lst"));
  const QString partial = fixture.Path(QStringLiteral("Lists/05052025 Marievale.lst"));
  // Ann's four lists, oldest first, with start and stop times. The partial list counts 0 species.
  EXPECT_EQ(MyLists(index.Store(), Ann(false)),
            (std::vector<TListRow>{{archive, "2023-11-20", "Ann", "Rietvlei", "06:00", "09:00", 2},
                                   {rietvlei, "2024-03-01", "Ann", "Rietvlei", "06:00", "09:00", 1},
                                   {marievale, "2024-06-15", "Ann", "Marievale", "06:00", "09:00", 2},
                                   {partial, "2025-05-05", "Ann", "Marievale", "06:00", "09:00", 0}}));
  // The fifth list is Bob's.
  EXPECT_EQ(MyLists(index.Store(), {}).size(), 5u);
  EXPECT_EQ(Observers(index.Store()), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
  EXPECT_EQ(Areas(index.Store()), (QStringList{QStringLiteral("Marievale"), QStringLiteral("Rietvlei")}));
  // Years come newest first, unlike the totals above.
  EXPECT_EQ(Years(index.Store()), (std::vector<int>{2025, 2024, 2023}));
}

// The views from memory give the rows the queries give, under every
// filter: observers, dates that cut a list off on either side, areas, seen
// only.
TEST_F(RecordsTest, ViewsFromMemoryEqualTheQueries) {
  auto index_ = Open();
  TRecordsIndex& index = *index_;
  index.Update();
  fixture.Edit();
  fixture.Write(QStringLiteral("Lists/01012026 Rietvlei.lst"),
                ListBytes("Bob", "Rietvlei", "01/01/2026", "30,s,,,,\r\nzz9,h,,,,\r\n30,h,,,,\r\n"));
  // A list whose date reads as no date shows among the lists alone.
  fixture.Write(QStringLiteral("Lists/someday.lst"), ListBytes("Ann", " Rietvlei ", "someday", "30,s,,,,\r\n"));
  index.Update();
  // The whole index is read into memory once. Every view below is then asked of both this table
  // and the SQL queries.
  const auto table = TSpeciesTable::Read(index.Store());
  EXPECT_EQ(table->Observers(), Observers(index.Store()));
  EXPECT_EQ(table->Areas(), Areas(index.Store()));
  EXPECT_EQ(table->Years(), Years(index.Store()));
  // " bob" has a leading blank and lower case, so it only matches Bob if observers are trimmed and
  // compared without case, in both paths alike.
  const std::optional<QString> observers[] = {std::nullopt, QStringLiteral("Ann"), QStringLiteral(" bob")};
  const QDate froms[] = {QDate(), QDate(2024, 3, 1), QDate(2024, 3, 2)};
  const QDate tos[] = {QDate(), QDate(2024, 6, 15), QDate(2025, 12, 31)};
  for (const auto& observer : observers)
    for (const QDate& from : froms)
      for (const QDate& to : tos)
        for (const QString& area : {QString(), QStringLiteral("Rietvlei"), QStringLiteral("Nowhere")})
          for (bool heardToo : {true, false})
            for (TSpeciesOrder order : {TSpeciesOrder::FirstDate, TSpeciesOrder::Catalogue}) {
              const TRecordFilter f{observer, from, to, area, heardToo};
              // The filter, spelled out, is streamed with each failing expectation.
              const std::string what = observer.value_or(QStringLiteral("all")).toStdString() + " " +
                                       from.toString(Qt::ISODate).toStdString() + ".." +
                                       to.toString(Qt::ISODate).toStdString() + " " + area.toStdString() +
                                       (heardToo ? " heard too" : " seen");
              EXPECT_EQ(table->LifeList(f, catalogue, order), LifeList(index.Store(), f, catalogue, order)) << what;
              EXPECT_EQ(table->YearTotals(f), YearTotals(index.Store(), f)) << what;
              EXPECT_EQ(table->MyLists(f), MyLists(index.Store(), f)) << what;
              EXPECT_EQ(table->ListsOf(f), ListsOf(index.Store(), f)) << what;
              // "no such key" must give the same empty history from both.
              for (const char* key : {"2", "30", "ZZ9", "no such key"})
                EXPECT_EQ(table->SpeciesHistory(f, QString::fromUtf8(key)),
                          SpeciesHistory(index.Store(), f, QString::fromUtf8(key)))
                    << what << " " << key;
              EXPECT_EQ(table->YearList(f, 2024, catalogue, order), YearList(index.Store(), f, 2024, catalogue, order))
                  << what;
              EXPECT_EQ(table->AreaList(f, QStringLiteral("Marievale"), catalogue, order),
                        AreaList(index.Store(), f, QStringLiteral("Marievale"), catalogue, order))
                  << what;
            }
}

// The window's keeper changes the counts list by list after a Save or a
// Load; they must come out as reading them all again does.
TEST_F(RecordsTest, CountsChangedListByListEqualCountsReadAgain) {
  auto index_ = Open();
  TRecordsIndex& index = *index_;
  index.Update();
  // The counts are read before the edit, then carried forward list by list, never read again until
  // the comparison.
  std::shared_ptr<const TFirstRecords> counts = TFirstRecords::Read(index.Store());
  fixture.Edit();
  fixture.Write(QStringLiteral("Lists/01012026 Rietvlei.lst"),
                ListBytes("Bob", "Rietvlei", "01/01/2026", "30,s,,,,\r\n30,h,,,,\r\n"));
  for (const char* file :
       {"Lists/15062024 Marievale.lst", "Lists/07072024 Rietvlei.lst", "Lists/01012026 Rietvlei.lst"}) {
    const QString path = fixture.Path(QString::fromLatin1(file));
    // The facts of the file must be taken before Refresh. Afterwards the store already holds the
    // new ones, and Changed would see no difference.
    const auto was = TFirstRecords::FactsOf(index.Store(), path);
    index.Refresh(path);
    // Changed returns new counts rather than altering the shared ones. The pointer is replaced
    // with each list.
    counts = counts->Changed(was, TFirstRecords::FactsOf(index.Store(), path));
  }
  const auto read = TFirstRecords::Read(index.Store());
  const TOwnList own{fixture.Path(QStringLiteral("Lists/15062024 Marievale.lst")),
                     QStringLiteral("Ann"),
                     QStringLiteral("Marievale"),
                     2024,
                     {QStringLiteral("2"), QStringLiteral("10")}};
  // 2 own lists × 6 keys × 2 observers × 4 years × 2 areas = 192 comparisons of the carried counts
  // with the counts read afresh.
  for (const TOwnList& o : {TOwnList{}, own})
    for (const char* key : {"1", "2", "10", "20", "30", "ZZ9"})
      for (const char* observer : {"Ann", "Bob"})
        for (int year : {2023, 2024, 2025, 2026})
          for (const char* area : {"Rietvlei", "Marievale"})
            EXPECT_EQ(counts->MarksOf(QString::fromLatin1(key), QString::fromLatin1(observer), year,
                                      QString::fromLatin1(area), o),
                      read->MarksOf(QString::fromLatin1(key), QString::fromLatin1(observer), year,
                                    QString::fromLatin1(area), o))
                << key << " " << observer << " " << year << " " << area << " own " << o.File.toStdString();
}

TEST_F(RecordsTest, FirstRecordMarks) {
  auto index_ = Open();
  TRecordsIndex& index = *index_;
  index.Update();
  fixture.Edit();
  index.Update();
  const auto first = TFirstRecords::Read(index.Store());
  // An empty own list, standing for a list not yet saved to any file.
  const TOwnList fresh;
  const TOwnList partial{fixture.Path(QStringLiteral("Lists/05052025 Marievale.lst")),
                         QStringLiteral("Ann"),
                         QStringLiteral("Marievale"),
                         2025,
                         {QStringLiteral("20")}};
  const TOwnList bobs{fixture.Path(QStringLiteral("Lists/02022025 Rietvlei.lst")),
                      QStringLiteral("Bob"),
                      QStringLiteral("Rietvlei"),
                      2025,
                      {QStringLiteral("1"), QStringLiteral("2")}};
  struct TCase {
    const char* Name;
    const char* Key;
    const char* Observer;
    int Year;
    const char* Area;
    const TOwnList& Own;
    // A set of fm flags, or fmNone.
    unsigned Marks;
  };
  // For example, "30" has never been recorded by Ann, so on a 2025 Rietvlei list it is new for her
  // life, her year and the area. The grebe ("2") has Ann's 2024 Marievale record, so it keeps only
  // the year and area marks.
  const TCase cases[] = {
      {"never recorded", "30", "Ann", 2025, "Rietvlei", fresh, fmLifer | fmYear | fmArea},
      {"recorded, not this year nor here (Bob's record is not Ann's)", "2", "Ann", 2025, "Rietvlei", fresh,
       fmYear | fmArea},
      {"recorded this year and here", "20", "ann", 2025, "rietvlei", fresh, fmNone},
      {"heard only, still recorded", "10", "Ann", 2024, "Rietvlei", fresh, fmNone},
      {"a key the catalogue lacks, in another case", "zz9", "Ann", 2023, "Rietvlei", fresh, fmNone},
      {"the list's own file does not count for it (nor for the year's lists: it was the only one)", "20", "Ann", 2025,
       "Marievale", partial, fmArea},
      {"the year's first list shows no year ticks", "30", "Ann", 2026, "Rietvlei", fresh, fmLifer | fmArea},
      {"nor the area's first list area ticks", "2", "Ann", 2026, "Kruger", fresh, fmNone},
      {"nor a list without an area", "2", "Ann", 2025, " ", fresh, fmYear},
      {"an observer with no lists sees no marks", "30", "Carol", 2025, "Rietvlei", fresh, fmNone},
      {"nor one whose only list is the own one", "30", "Bob", 2025, "Rietvlei", bobs, fmNone},
      {"an observer's second list", "30", "Bob", 2025, "Rietvlei", fresh, fmLifer | fmYear | fmArea},
  };
  // Each case's Name is printed with its failure.
  for (const TCase& c : cases)
    EXPECT_EQ(first->MarksOf(QString::fromUtf8(c.Key), QString::fromUtf8(c.Observer), c.Year, QString::fromUtf8(c.Area),
                             c.Own),
              c.Marks)
        << c.Name;
}

}  // namespace
