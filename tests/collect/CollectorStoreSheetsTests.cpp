// The workbook a store's run writes: records past the sheet, charts, a store
// that cannot be used, the order files are walked in, a first collection's
// workbook against the one read back later, tallies a run left owing, the
// tallies a run gathers before it writes them, and when the figures summed
// from them are still the store's.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include "CollectorStoreTest.h"
#include "CollectorTestUtil.h"
#include "TestUtil.h"
#include "collect/Collect.h"
#include "collect/sink/store/StoreTallies.h"
#include "collect/sink/store/TallyLedger.h"
#include "model/SpeciesNames.h"
#include "store/Store.h"

using namespace qbx;
using namespace qbx::collect;
using namespace qbx::collect::test_support;

TEST(StoreSheets, RecordsPastTheSheetAreLeftInTheStoreAndSaidSo) {
  TFolder f;
  TCollectOptions o = StoreOptions(f, f.dir.Path() + QStringLiteral("club.sqlite"), f.Out());
  o.RecordsLimit = 4;  // title, two records, the closing line
  const TRunResult r = CollectCapturing(o);
  ASSERT_TRUE(r.Result.Failure.isEmpty()) << r.Err.toStdString();
  const QJsonArray records = ReadBack(f.Out())["Records"];
  ASSERT_EQ(records.size(), 4);
  EXPECT_EQ(
      records[3].toArray(),
      (QJsonArray{QStringLiteral("This sheet holds the first 2 of the 6 records, as many as a sheet holds. All of "
                                 "them are in the store %1, in its table records.")
                      .arg(o.Database)}));
}

TEST(StoreSheets, TheSpeciesAndMonthsSheetsCarryCharts) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  // 25 species over April, June and August; species k is in k of the 25
  // lists.
  const auto species = TSpeciesNames::Read(QStringLiteral(QBX_DATA_DIR "/devurezi.txt")).All();
  ASSERT_GE(species.size(), 25u);
  for (int n = 0; n < 25; ++n) {
    QByteArray lines;
    for (int k = 0; k < 25; ++k)
      if (k + n >= 24) lines += species[std::size_t(k)].Key.toUtf8() + ",s,1,,,\r\n";
    f.dir.File(QStringLiteral("lists/%1.lst").arg(n),
               List("Ann", "Dam", QDate(2026, 4 + 2 * (n % 3), 1 + n).toString(u"dd/MM/yyyy").toUtf8(), lines));
  }
  TCollectOptions o = StoreOptions(f, f.dir.Path() + QStringLiteral("club.sqlite"), f.Out());
  o.Catalogue = QStringLiteral(QBX_DATA_DIR "/devurezi.txt");
  ASSERT_EQ(CollectCapturing(o).Result.Stored, 25);

  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), QStringLiteral("charts"), f.Out()});
  ASSERT_TRUE(reader.waitForFinished(120000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[u"sheets"].toArray();
  ASSERT_EQ(sheets.size(), 4);
  const QJsonArray rates = sheets[1][u"charts"].toArray();
  ASSERT_EQ(rates.size(), 1);
  EXPECT_EQ(rates[0][u"direction"], QJsonValue("bar"));
  EXPECT_EQ(rates[0][u"title"], QJsonValue("The 20 species with the highest reporting rate"));
  EXPECT_EQ(rates[0][u"axis"].toObject(), (QJsonObject{{"min", 0.0}, {"max", ""}}))
      << "the bars start at nothing, and the axis ends where the rates do";
  EXPECT_EQ(rates[0][u"series"].toArray(),
            (QJsonArray{QJsonObject{{"categories", "'Species'!$K$2:$K$21"}, {"values", "'Species'!$L$2:$L$21"}}}));
  const QJsonArray months = sheets[2][u"charts"].toArray();
  ASSERT_EQ(months.size(), 1);
  EXPECT_EQ(months[0][u"direction"], QJsonValue("col"));
  EXPECT_EQ(months[0][u"series"].toArray(),
            (QJsonArray{QJsonObject{{"categories", "'Months'!$A$2:$A$6"}, {"values", "'Months'!$B$2:$B$6"}},
                        QJsonObject{{"categories", "'Months'!$A$2:$A$6"}, {"values", "'Months'!$D$2:$D$6"}}}));
  // The months without lists are there, so the chart shows the gaps.
  const QJsonArray monthRows = ReadBack(f.Out())["Months"];
  ASSERT_EQ(monthRows.size(), 6);
  EXPECT_EQ(monthRows[2].toArray(), (QJsonArray{"2026-05", 0.0, 0.0, 0.0}));
  EXPECT_EQ(monthRows[4].toArray(), (QJsonArray{"2026-07", 0.0, 0.0, 0.0}));
  // The cells the bar chart draws: the most reported species first.
  const QJsonArray rows = ReadBack(f.Out())["Species"];
  const TSpeciesName& most = species[24];
  EXPECT_EQ(rows[1].toArray().at(10), QJsonValue(most.English));
  EXPECT_EQ(rows[1].toArray().at(11), QJsonValue(1.0));
  EXPECT_EQ(rows[20].toArray().at(11), QJsonValue(6.0 / 25));
  EXPECT_EQ(rows[21].toArray().size(), 9) << "twenty, no more";
}

TEST(StoreSheets, AStoreThatCannotBeUsedIsToldAndLeftAlone) {
  TFolder f;
  const QString other = f.dir.Path() + QStringLiteral("other.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    db.setDatabaseName(other);
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE accounts (id INTEGER)"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  const QString newer = f.dir.Path() + QStringLiteral("newer.sqlite");
  CollectCapturing(StoreOptions(f, newer, QString()));
  {
    TStore s(newer);
    s.Exec(QStringLiteral("UPDATE devurezi_schema SET version = 99"));
  }
  const QString text = f.dir.File(QStringLiteral("notes.sqlite"), "my notes, not a database");
  const QString lists = f.Lists();
  struct Case {
    const char* name;
    QStringList args;
    int status;
    const char* says;
  } cases[] = {
      {"a store in a missing folder", {"--db", f.dir.Path() + "none/club.sqlite", lists}, 3, "does not exist"},
      {"a file that is no database", {"--db", text, lists}, 3, "is not a database"},
      {"another program's database", {"--db", other, lists}, 3, "is a database of another program"},
      {"a store of a newer collector", {"--db", newer, lists}, 3, "made by a newer devurezi-collect (schema 99"},
      {"an input that does not exist",
       {"--db", f.dir.Path() + "fresh.sqlite", lists + "/none"},
       kExitBadArguments,
       "no such file or folder"},
      {"--prune without a store", {"--prune", "-o", f.Out(), lists}, kExitBadArguments, "name the store with --db"},
      {"a server that is not there",
       {"--db", "postgresql://nobody@/club?host=" + f.dir.Path() + "none", lists},
       3,
       "cannot be opened"},
  };
  // Another program's database is refused before anything is written to
  // it: its header says rollback journal (bytes 18 and 19 are 1), as it did.
  const QByteArray otherBytes = test::ReadBytes(other);
  ASSERT_EQ(otherBytes.mid(18, 2), QByteArray("\x01\x01"));
  for (const Case& c : cases) {
    QProcess p;
    p.start(QStringLiteral(QBX_COLLECT_EXE), c.args);
    ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), c.status) << c.name << ": " << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << c.name << ": " << err.toStdString();
  }
  EXPECT_EQ(test::ReadBytes(text), QByteArray("my notes, not a database"));
  EXPECT_EQ(test::ReadBytes(other), otherBytes) << "another program's database is not written to";
  EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("-wal")));
  EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + QStringLiteral("fresh.sqlite")))
      << "no store made for a run that cannot start";
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    db.setDatabaseName(other);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1) << "no tables of the collector were made in another program's database";
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

TEST(StoreSheets, TheFilesAreWalkedInTheOrderOfTheirPaths) {
  // The store numbers its files by path, and a first collection's Records
  // rows are numbered as the files are walked: the walk must hand the files
  // over in the same order as the file-only run finds them, a folder's
  // files that sort after a subfolder after that subfolder's.
  TFolder f;
  QDir(f.Lists()).mkpath(QStringLiteral("june x/deeper"));
  f.dir.File(QStringLiteral("lists/june x/a.lst"), List("Eve", "Pan", "03/06/2026", "38,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/june x/deeper/b.lst"), List("Eve", "Pan", "04/06/2026", "38,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/june x/c.lst"), List("Eve", "Pan", "05/06/2026", "38,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/june.lst"), List("Eve", "Pan", "06/06/2026", "38,s,,,,\r\n"));
  const QStringList inputs{f.Lists()};
  QStringList walked;
  ForEachListFolder(inputs, {}, [&](std::vector<TInputFile>&& files) {
    for (const TInputFile& file : files) walked << file.Path;
  });
  QStringList found;
  const TListFileNames names = FindListFiles(inputs);
  for (std::size_t i = 0; i < names.size(); ++i) found << names[i].Path;
  const auto text = [](const QStringList& paths) { return paths.join(u'\n').toStdString(); };
  EXPECT_EQ(text(walked), text(found));
  QStringList sorted = walked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(text(walked), text(sorted));
  EXPECT_EQ(walked.size(), 10);
}

TEST(StoreSheets, AFirstCollectionsWorkbookIsTheOneReadBackLater) {
  // A first collection into an SQLite store writes the Records rows as it
  // reads the files, and sums the Species and Months sheets from the
  // tallies it wrote; a later run reads them back from the store. Both
  // workbooks must be the same whatever the files hold and however the
  // store numbers them.
  const QByteArray odd = List("Zo\xC3\xAB \"Z\"", "D\\am", "01/06/2026",
                              "101,s,2,,1,\"he said \"\"hi\"\", C:\\lists\\x\"\r\n"
                              "245,h,ca 5,\\n,,tab\there \xF0\x9F\x90\xA6 \x01 end\r\n"
                              "abc\"d,s,,,,\r\n38,s,1,,2\r\n");
  const QByteArray one = List("Ann", "Dam", "02/06/2026", "101,s,1,,,\r\n");
  const QByteArray two = List("ann", "Dam", "02/06/2026", "101,s,1,,,\r\n38,h,,,3,\r\n");
  const QByteArray other = List("Ben", "Hill", "03/06/2026", "245,s,4,,2,\r\n");
  QByteArray lines;  // 41 records: in statements of 32, 8 and one
  for (int i = 0; i < 41; ++i)
    lines += QByteArray::number(300 + i) + (i % 2 ? ",h," : ",s,") + QByteArray::number(i) + ",," +
             QByteArray::number(i % 6) + (i % 3 ? ",n" + QByteArray::number(i) : QByteArray()) + "\r\n";
  const QByteArray longer = List("Cy", "Vlei", "04/06/2026", lines);
  // One species written in two ways (its tally named by the least as
  // written), a key that is not ASCII, and days in two months.
  const QByteArray lower = List("Di", "Vlei", "30/06/2026", "zz9,s,3,,1,\r\n\xC3\xA9t\xC3\xA9,h,,,4,\r\n");
  const QByteArray upper = List("Ed", "Vlei", "01/07/2026", "ZZ9,s,x,,5,\r\n\xC3\xA9t\xC3\xA9,s,2,,,\r\n");
  const QByteArray july = List("Ed", "Vlei", "30/07/2026", "zZ9,s,7,,,\r\n101,s,1,,,\r\n");
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files;
    int recordsLimit;
    qsizetype recordsRows;  // the Records sheet's rows, its title among them
  } cases[] = {
      {"files walked in the order of their paths",
       {{"a.lst", odd}, {"b.lst", other}, {"c.lst", "Shopping list\r\n"}, {"d.lst", longer}, {"z/e.lst", one}},
       1048576,
       48},
      {"a folder's files after its subfolder's", {{"a/x.lst", odd}, {"b.lst", other}}, 1048576, 6},
      {"a later copy with more records takes over", {{"a.lst", one}, {"b.lst", two}, {"c.lst", other}}, 1048576, 4},
      {"a later copy passed over", {{"a.lst", two}, {"b.lst", one}, {"c.lst", other}}, 1048576, 4},
      {"more records than the sheet holds", {{"a.lst", odd}, {"b.lst", other}}, 4, 4},
      {"the sheet full to its last row", {{"a.lst", odd}, {"b.lst", other}}, 6, 6},
      {"a species written in two ways over months",
       {{"a.lst", lower}, {"b.lst", upper}, {"c.lst", july}, {"d.lst", one}, {"e.lst", two}},
       1048576,
       9},
  };
  for (const Case& c : cases) {
    TFolder f;
    QDir(f.Lists()).removeRecursively();
    for (const auto& [name, bytes] : c.files) {
      QDir().mkpath(QFileInfo(f.Lists() + u'/' + QString::fromUtf8(name)).absolutePath());
      f.dir.File(QStringLiteral("lists/") + QString::fromUtf8(name), bytes);
    }
    const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
    const QString first = f.dir.Path() + QStringLiteral("first.xlsx"),
                  later = f.dir.Path() + QStringLiteral("later.xlsx");
    TCollectOptions o = StoreOptions(f, store, first);
    o.RecordsLimit = c.recordsLimit;
    const TRunResult r = CollectCapturing(o);
    ASSERT_TRUE(r.Result.Failure.isEmpty()) << c.name << ": " << r.Err.toStdString();
    o.Output = later;
    EXPECT_EQ(CollectCapturing(o).Result.Unchanged, int(c.files.size())) << c.name;
    const auto got = ReadBack(first), expected = ReadBack(later);
    ASSERT_EQ(got.keys(), expected.keys()) << c.name;
    EXPECT_EQ(expected["Records"].size(), c.recordsRows) << c.name;
    for (const QString& sheet : expected.keys())
      EXPECT_EQ(got[sheet], expected[sheet]) << c.name << ", sheet " << sheet.toStdString();
  }
}

TEST(StoreSheets, TalliesARunLeftOwingAreCountedByTheNext) {
  // A first collection writes its tallies when its last list is in. One
  // that stopped before (a crash, a power cut, the disk full) left its
  // lists without tallies and its row in tallies_owed: the next run counts
  // them from the records, and the Species sheet is the file-only one.
  TFolder f;
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  QDir().mkpath(f.dir.Path() + QStringLiteral("later"));
  const QString late =
      f.dir.File(QStringLiteral("later/e.lst"), List("Eve", "Pan", "03/07/2026", "38,s,12,,2,\r\n245,s,x,,,\r\n"));
  CollectCapturing(StoreOptions(f, store, QString()));
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM tallies_owed"), 0);
  {
    TStore s(store);
    s.Exec(QStringLiteral("DELETE FROM tallies"));
    s.Exec(QStringLiteral("INSERT INTO tallies_owed (run) VALUES (7)"));
  }
  TCollectOptions o = StoreOptions(f, store, f.dir.Path() + QStringLiteral("store.xlsx"));
  o.Inputs << QFileInfo(late).absolutePath();
  const TRunResult r = CollectCapturing(o);
  ASSERT_TRUE(r.Result.Failure.isEmpty()) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Collected, 1);
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM tallies_owed"), 0);
  TCollectOptions plain = Options(f);
  plain.Inputs = o.Inputs;
  CollectCapturing(plain);
  EXPECT_EQ(Table(ReadBack(o.Output)["Species"]), ReadBack(f.Out())["Species"]);
  EXPECT_EQ(Count(store, "SELECT SUM(total) FROM tallies WHERE species = '38'"), 12);
  EXPECT_EQ(Count(store, "SELECT SUM(b2) FROM tallies"), 1);
}

TEST(StoreSheets, TalliesGatheredAtOnceAreWhatEachRecordAdds) {
  // Enough species and days that the table of tallies grows several times
  // over; records added and taken away again, as a list replaced is. Each
  // tally against one counted apart, in the order of species, then day,
  // with the key as its first record wrote it; those that come to nothing
  // are left out.
  TSpeciesNumbers species;
  TDeltas deltas(species);
  struct TFigures {
    qint64 Lists = 0, Counted = 0, Total = 0, B2 = 0;
    QString Key;
  };
  std::map<std::pair<QByteArray, QByteArray>, TFigures> expected;
  QRandomGenerator random(5);
  for (int list = 0; list < 3000; ++list) {
    const int sign = list % 7 == 6 ? -1 : 1;
    const QString day = QDate(2026, 1, 1).addDays(int(random.bounded(90))).toString(Qt::ISODate);
    deltas.NextList(day);
    std::set<QByteArray> counted;
    for (int r = 0; r < 12; ++r) {
      const int n = int(random.bounded(120));
      const QByteArray folded = "K" + QByteArray::number(n);
      // Some keys written in two ways: the first written names the tally.
      const QString written = n % 5 == 0 && r % 2 ? QStringLiteral("k%1").arg(n) : QString::fromLatin1(folded);
      const qint64 whole = r % 3 == 0 ? -1 : qint64(r);
      const int breeding = r % 4 == 1 ? 2 : 0;
      deltas.Add(
          deltas.Species(folded), [&] { return QAnyStringView(written); }, whole, breeding, sign);
      TFigures& e = expected[{folded, day.toUtf8()}];
      if (e.Key.isNull()) e.Key = written;
      if (counted.insert(folded).second) e.Lists += sign;
      if (whole >= 0) {
        e.Counted += sign;
        e.Total += sign * whole;
      }
      if (breeding == 2) e.B2 += sign;
    }
  }
  std::vector<std::tuple<QByteArray, QByteArray, QString, qint64, qint64, qint64, qint64>> want, got;
  for (const auto& [key, e] : expected)
    if (e.Lists != 0 || e.Counted != 0 || e.Total != 0 || e.B2 != 0)
      want.emplace_back(key.first, key.second, e.Key, e.Lists, e.Counted, e.Total, e.B2);
  for (const std::uint32_t place : deltas.Ordered()) {
    const auto [s, day, key, d] = deltas.Row(place);
    got.emplace_back(*s, *day, *key, d->Lists, d->Counted, d->Total, d->Breeding[1]);
  }
  ASSERT_GT(want.size(), 5000u);
  EXPECT_TRUE(got == want) << got.size() << " tallies against " << want.size();
  deltas.clear();
  EXPECT_TRUE(deltas.Ordered().empty());
}

TEST(StoreSheets, FiguresSummedAtSettleHoldUntilTheStoreChanges) {
  // A first collection's Species and Months sheets come from the tallies
  // it wrote, summed as it wrote them: only while they are the store's
  // tallies. Another connection's commit, or files pruned after, end that;
  // so does a store that held tallies before.
  test::TScratch dir;
  QString file = dir.Path() + QStringLiteral("first.sqlite");
  const auto settled = [&](TStore& store, TTallyLedger& ledger) {
    store.InTransaction([&] {
      ledger.Begin(0);
      TDeltas& d = ledger.Deltas();
      struct TRecord {
        const char* Day;
        const char* Key;
        qint64 Whole;
      };
      for (const TRecord& r :
           {TRecord{"2026-06-30", "zz9", 3}, TRecord{"2026-07-01", "ZZ9", -1}, TRecord{"2026-07-01", "101", 5}}) {
        const QString key = QString::fromLatin1(r.Key);
        d.NextList(QString::fromLatin1(r.Day));
        d.Add(
            d.Species(FoldedKey(key).toUtf8()), [&] { return QAnyStringView(key); }, r.Whole, 2, 1);
      }
      ledger.End();
    });
    ledger.Committed();
    ledger.Settle();
  };
  {
    TStore store(file);
    TStoreWriter writer(store);
    TTallyLedger ledger(store, writer);
    settled(store, ledger);
    const TTallyFigures* figures = ledger.Figures();
    ASSERT_NE(figures, nullptr);
    ASSERT_EQ(figures->Species.size(), 2u);
    const TSpeciesTally& zz = figures->Species[1];
    EXPECT_EQ(zz.Key, QStringLiteral("ZZ9"));
    EXPECT_EQ(zz.Lists, 2);
    EXPECT_EQ(zz.Sum, 3);
    EXPECT_EQ(zz.First, QDate(2026, 6, 30));
    EXPECT_EQ(zz.Last, QDate(2026, 7, 1));
    EXPECT_EQ(zz.HighestBreeding, 2);
    EXPECT_EQ(figures->MonthSpecies,
              (std::map<QString, qint64>{{QStringLiteral("2026-06"), 1}, {QStringLiteral("2026-07"), 2}}));
    ledger.Forget();
    EXPECT_EQ(ledger.Figures(), nullptr);
  }
  file = dir.Path() + QStringLiteral("changed.sqlite");
  {
    TStore store(file);
    TStoreWriter writer(store);
    TTallyLedger ledger(store, writer);
    settled(store, ledger);
    ASSERT_NE(ledger.Figures(), nullptr);
    TStore other(file);
    other.Exec(QStringLiteral("UPDATE tallies SET total = total + 1"));
    EXPECT_EQ(ledger.Figures(), nullptr);
  }
  file = dir.Path() + QStringLiteral("held.sqlite");
  {
    TStore store(file);
    store.Exec(
        QStringLiteral("INSERT INTO tallies (species, day, key, lists, counted, total, b1, b2, b3, b4, b5) "
                       "VALUES ('ZZ9', '2020-01-01', 'ZZ9', 0, 0, 0, 0, 0, 0, 0, 0)"));
    TStoreWriter writer(store);
    TTallyLedger ledger(store, writer);
    settled(store, ledger);
    EXPECT_EQ(ledger.Figures(), nullptr);
  }
}
