// The collector with a store (--db): the workbook it writes from the store
// against the one written from the files alone, runs that read only what
// changed, copies of one outing mailed in later runs, files gone, and two
// collectors feeding one store at once. Each runs against a real SQLite file
// and a real PostgreSQL server of the test's own. The store's workbook on
// its own is in CollectorStoreSheetsTests.cpp.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "CollectorStoreTest.h"
#include "CollectorTestUtil.h"
#include "PostgresServer.h"
#include "TestUtil.h"
#include "collect/Collect.h"
#include "collect/sink/store/StoreTallies.h"
#include "model/SpeciesKey.h"
#include "model/SpeciesNames.h"
#include "store/Store.h"

using namespace qbx;
using namespace qbx::collect;
using namespace qbx::collect::test_support;

namespace {

// Registered once for the program: the server stops before the application object goes.
[[maybe_unused]] ::testing::Environment* const stopPostgres = ::testing::AddGlobalTestEnvironment(new TStopPostgres);

enum TKind { kSqlite, kPostgres };

class Store : public ::testing::TestWithParam<TKind> {
 protected:
  // A new store of the kind under test; empty when none can be had.
  QString NewStore(const TFolder& f) {
    if (GetParam() == kSqlite) return f.dir.Path() + QStringLiteral("store%1.sqlite").arg(++stores_);
    TPostgres* server = TPostgres::Get();
    return server ? server->NewDatabase() : QString();
  }
  void SetUp() override {
    if (GetParam() == kPostgres && !TPostgres::Get())
      GTEST_SKIP() << "No PostgreSQL server for the test: " << TPostgres::Why().toStdString();
  }
  int stores_ = 0;
};

INSTANTIATE_TEST_SUITE_P(, Store, ::testing::Values(kSqlite, kPostgres),
                         [](const ::testing::TestParamInfo<TKind>& info) {
                           return info.param == kSqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

TEST_P(Store, TheWorkbookIsTheFileOnlyOneWithMonths) {
  TFolder f;
  const QString store = NewStore(f);
  const TRunResult plain = CollectCapturing(Options(f));
  const QString fromStore = f.dir.Path() + QStringLiteral("store.xlsx");
  const TRunResult first = CollectCapturing(StoreOptions(f, store, fromStore));
  ASSERT_TRUE(first.Result.Failure.isEmpty()) << first.Err.toStdString();
  EXPECT_EQ(first.Result.Collected, plain.Result.Collected);
  EXPECT_EQ(first.Result.Problems, plain.Result.Problems);
  EXPECT_EQ(first.Result.Duplicates, plain.Result.Duplicates);
  EXPECT_EQ(first.Result.Remarks, plain.Result.Remarks);
  EXPECT_EQ(first.Result.ExitStatus(), plain.Result.ExitStatus());
  EXPECT_EQ(first.Result.Stored, 3);

  auto expected = ReadBack(f.Out());
  auto got = ReadBack(fromStore);
  EXPECT_EQ(SheetOrder(fromStore), (QStringList{"Lists", "Species", "Months", "Records"}));
  EXPECT_EQ(got["Lists"], expected["Lists"]);
  EXPECT_EQ(Table(got["Species"]), expected["Species"]);
  EXPECT_EQ(got["Records"], expected["Records"]);
  EXPECT_EQ(got["Months"],
            (QJsonArray{QJsonArray{"Month", "Lists", "Observers", "Species"}, QJsonArray{"2026-06", 3.0, 3.0, 4.0}}));

  // Nothing changed: nothing is read, and the workbook is the same.
  const TRunResult second = CollectCapturing(StoreOptions(f, store, fromStore));
  EXPECT_EQ(second.Result.Unchanged, 6);
  EXPECT_EQ(second.Result.Collected, 0);
  EXPECT_EQ(second.Result.Stored, 3);
  EXPECT_EQ(second.Result.ExitStatus(), 0) << "the problems were told in the run that read them";
  auto again = ReadBack(fromStore);
  EXPECT_EQ(again["Lists"], got["Lists"]);
  EXPECT_EQ(again["Species"], got["Species"]);
  EXPECT_EQ(again["Records"], got["Records"]);
}

TEST_P(Store, TextsComeBackFromTheStoreAsTheyWent) {
  // Records go into the store read where the packed list holds them
  // (SQLite), or as JSON (PostgreSQL): quotes, backslashes, control
  // characters, letters beyond ASCII, a key that is no number, and notes
  // left out (five fields) beside notes that are empty.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  f.dir.File(QStringLiteral("lists/a.lst"), List("Zo\xC3\xAB \"Z\"", "D\\am", "01/06/2026",
                                                 "101,s,2,,1,\"he said \"\"hi\"\", C:\\lists\\x\"\r\n"
                                                 "245,h,ca 5,\\n,,tab\there \xF0\x9F\x90\xA6 \x01 end\r\n"
                                                 "abc\"d,s,,,,\r\n"));
  QByteArray many;
  for (int i = 0; i < 19; ++i)
    many += QByteArray::number(300 + i) + (i % 2 ? ",h," : ",s,") + QByteArray::number(i) + ",," +
            (i % 6 || i % 3 == 0 ? QByteArray::number(1 + i % 5) : QByteArray()) +
            (i % 3 == 0   ? QByteArray()
             : i % 3 == 1 ? QByteArray(",")
                          : ",v\xC3\xA5l " + QByteArray::number(i)) +
            "\r\n";
  f.dir.File(QStringLiteral("lists/b.lst"), List("Ann", "Vlei", "02/06/2026", many));
  const QString store = NewStore(f);
  CollectCapturing(Options(f));
  const auto expected = ReadBack(f.Out());
  const QString fromStore = f.dir.Path() + QStringLiteral("store.xlsx");
  const TRunResult r = CollectCapturing(StoreOptions(f, store, fromStore));
  ASSERT_TRUE(r.Result.Failure.isEmpty()) << r.Err.toStdString();
  const auto got = ReadBack(fromStore);
  EXPECT_EQ(got["Records"], expected["Records"]);
  EXPECT_EQ(got["Lists"], expected["Lists"]);
  EXPECT_EQ(Table(got["Species"]), expected["Species"]);
  EXPECT_EQ(expected["Records"].size(), 4 + 19);
}

// A list's records packed for an SQLite store hold each field as the
// store's column does: the species as FoldedKey folds the counted key
// (ASCII ones folded as they are copied), the rest as written, in UTF-8.
TEST(StorePacking, EveryFieldIsTheColumnsText) {
  const std::pair<const char*, const char*> keys[] = {
      {"101", "101"},
      {"10a", "10a"},
      {"abc\"d", "aBc"},
      {"Stra\xC3\x9F"
       "e",
       "stra\xC3\x9F"
       "e"},
      {"K\xC3\xAA", "k\xC3\xAA"},
      {"", ""},
      {"z~{", "z~{"},
  };
  TListFile list;
  std::vector<QString> counted;
  int line = 8;
  for (const auto& [key, countedKey] : keys) {
    TListEntry e;
    e.Line = ++line;
    e.Key = QString::fromUtf8(key);
    e.Sighting = line % 2 ? siHeard : siSeen;
    e.No = QStringLiteral("ca %1").arg(line);
    e.Breeding = QStringLiteral("\u00e9");
    if (line % 3) e.Notes = QStringLiteral("n\u00e9 %1").arg(line);
    list.Entries.push_back(e);
    counted.push_back(QString::fromUtf8(countedKey));
  }
  TSpeciesNumbers numbers;
  const auto packed = TPackedList::Of(list, counted, numbers);
  ASSERT_EQ(packed->Records.size(), list.Entries.size());
  const auto text = [&](const TPackedList::TRecord& r, TPackedList::TField f) {
    const std::string_view bytes = packed->Field(r, f);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  };
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    const TListEntry& e = list.Entries[i];
    const TPackedList::TRecord& r = packed->Records[i];
    EXPECT_EQ(text(r, TPackedList::pfSpecies), FoldedKey(counted[i])) << i;
    EXPECT_EQ(text(r, TPackedList::pfKey), e.Key) << i;
    EXPECT_EQ(text(r, TPackedList::pfSeen), SightingLetter(e.Sighting)) << i;
    EXPECT_EQ(text(r, TPackedList::pfNo), e.No) << i;
    EXPECT_EQ(text(r, TPackedList::pfBreeding), e.Breeding) << i;
    EXPECT_EQ(text(r, TPackedList::pfNotes), e.Notes.value_or(QString())) << i;
    EXPECT_EQ(r.Notes, e.Notes.has_value()) << i;
    EXPECT_EQ(text(r, TPackedList::pfCounted), counted[i]) << i;
    EXPECT_EQ(r.Line, e.Line);
  }
}

TEST_P(Store, ARunReadsOnlyWhatChangedAndKeepsWhatIsGone) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QString store = NewStore(f);
  const QString a = f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n"));
  f.dir.File(QStringLiteral("lists/b.lst"), List("Ben", "Hill", "02/07/2026", "101,s,1,,,\r\n245,s,,,,\r\n"));
  auto run = [&](bool prune = false) {
    TCollectOptions o = StoreOptions(f, store, f.Out());
    o.Prune = prune;
    return CollectCapturing(o);
  };
  auto figures = [&] {
    return std::vector<qint64>{Count(store, "SELECT COUNT(*) FROM lists"), Count(store, "SELECT COUNT(*) FROM records"),
                               Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '101'"),
                               Count(store, "SELECT SUM(total) FROM tallies WHERE species = '101'")};
  };
  ASSERT_EQ(run().Result.Collected, 2);
  EXPECT_EQ(figures(), (std::vector<qint64>{2, 3, 2, 3}));

  // Touched, the same bytes: nothing is read again.
  QFile touched(a);
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
  touched.close();
  TRunResult r = run();
  EXPECT_EQ(r.Result.Unchanged, 2);
  EXPECT_EQ(r.Result.Collected, 0);

  // Changed: what the file gave before is replaced, records and sums alike.
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,5,,,\r\n38,s,,,4,\r\n"));
  r = run();
  EXPECT_EQ(r.Result.Collected, 1);
  EXPECT_EQ(r.Result.Unchanged, 1);
  EXPECT_EQ(figures(), (std::vector<qint64>{2, 4, 2, 6}));

  // A change of date is another outing: the old one goes.
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "03/06/2026", "101,s,5,,,\r\n"));
  r = run();
  EXPECT_EQ(figures(), (std::vector<qint64>{2, 3, 2, 6}));
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists WHERE date = '2026-06-01'"), 0);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '38'"), 0);

  // A list that stops part-way now: what it gave goes, and it is told.
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "03/06/2026", "101,s,5,,,\r\n").chopped(2));
  r = run();
  EXPECT_EQ(r.Result.Problems, 1);
  EXPECT_EQ(figures(), (std::vector<qint64>{1, 2, 1, 1}));
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "03/06/2026", "101,s,5,,,\r\n"));
  run();

  // Gone: kept without --prune, forgotten with it.
  QFile::remove(a);
  r = run();
  EXPECT_EQ(r.Result.Files, 1);
  EXPECT_EQ(r.Result.Stored, 2);
  EXPECT_EQ(ReadBack(f.Out())["Lists"].size(), 3) << "the gone file's list is still in the workbook";
  r = run(true);
  EXPECT_EQ(r.Result.Pruned, 1);
  EXPECT_EQ(r.Result.Stored, 1);
  EXPECT_EQ(figures(), (std::vector<qint64>{1, 2, 1, 1}));
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 1);
}

TEST_P(Store, CopiesInLaterRunsFollowTheRuleForCopies) {
  const QByteArray three = "101,s,1,,,\r\n245,s,2,,,\r\n38,s,,,,\r\n";
  const QByteArray two = "101,s,1,,,\r\n245,s,2,,,\r\n";
  struct TCopy {
    const char* file;
    QByteArray bytes;
    int age;  // seconds before now the file was last changed
  };
  struct Case {
    const char* name;
    TCopy first, second;
  } cases[] = {
      {"a cut-short copy and a whole one",
       {"a.lst",
        "Type=QBX1\r\nObserver=Ann\r\nArea=Dam\r\nDate=01/06/2026\r\nStart=06:30\r\nStop=09:15\r\nCount=3\r\n"
        "101,s,1,,,\r\n",
        0},
       {"b.lst", List("Ann", "Dam", "01/06/2026", three), 60}},
      {"more records win over a newer file",
       {"a.lst", List("Ann", "Dam", "01/06/2026", three), 60},
       {"b.lst", List("ann", "Dam", "01/06/2026", two), 0}},
      {"as many records: the newer file",
       {"a.lst", List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,3,,,\r\n"), 60},
       {"b.lst", List("Ann", "Dam", "01/06/2026", two), 0}},
      {"the same list twice: the first by path",
       {"a.lst", List("Ann", "Dam", "01/06/2026", two), 60},
       {"b.lst", List("Ann", "Dam", "01/06/2026", two), 0}},
  };
  for (const Case& c : cases) {
    for (const bool firstEarlier : {true, false}) {
      const std::string name = std::string(c.name) + (firstEarlier ? ", a.lst in the first run" : ", b.lst first");
      TFolder f;
      QDir(f.Lists()).removeRecursively();
      QDir().mkpath(f.Lists());
      auto put = [&](const TCopy& copy) {
        const QString path = f.dir.File(QStringLiteral("lists/") + copy.file, copy.bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-copy.age), QFileDevice::FileModificationTime);
      };
      put(c.first);
      put(c.second);
      CollectCapturing(Options(f));
      const auto expected = ReadBack(f.Out());

      QDir(f.Lists()).removeRecursively();
      QDir().mkpath(f.Lists());
      const QString store = NewStore(f);
      const QString fromStore = f.dir.Path() + QStringLiteral("store.xlsx");
      put(firstEarlier ? c.first : c.second);
      CollectCapturing(StoreOptions(f, store, fromStore));
      put(firstEarlier ? c.second : c.first);
      const TRunResult later = CollectCapturing(StoreOptions(f, store, fromStore));
      const auto got = ReadBack(fromStore);
      EXPECT_EQ(got["Lists"], expected["Lists"]) << name << "\n" << later.Err.toStdString();
      EXPECT_EQ(got["Records"], expected["Records"]) << name;
      EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists"), 1) << name;
    }
  }
}

// Copies A and C alike, B of other lines, newer than A but older than C:
// weighed a pair at a time, the copy kept once hung on the order the files
// came to the store (B when A and B came first, A when C came before B).
// Now it is A in every order, as the run without a store keeps it.
TEST_P(Store, ThreeCopiesKeepOneCopyWhicheverOrderTheyCome) {
  struct TCopy {
    const char* file;
    QByteArray lines;
    int age;  // seconds before now the file was last changed
  };
  const TCopy copies[] = {{"a.lst", "101,s,1,,,\r\n245,s,2,,,\r\n", 300},
                          {"b.lst", "101,s,1,,,\r\n38,s,,,,\r\n", 200},
                          {"c.lst", "101,s,1,,,\r\n245,s,2,,,\r\n", 100}};
  TFolder f;
  const auto put = [&](const TCopy& copy) {
    QFile file(f.dir.File(QStringLiteral("lists/") + copy.file, List("Ann", "Dam", "01/06/2026", copy.lines)));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-copy.age), QFileDevice::FileModificationTime);
  };
  const auto fresh = [&] {
    QDir(f.Lists()).removeRecursively();
    QDir().mkpath(f.Lists());
  };
  fresh();
  for (const TCopy& c : copies) put(c);
  ASSERT_TRUE(CollectCapturing(Options(f)).Result.Failure.isEmpty());
  const auto expected = ReadBack(f.Out());
  EXPECT_EQ(RowWith(expected["Lists"], 1, f.Place("a.lst")).size(), 8) << "the run without a store keeps A";
  // Each order of the three, a run for each file, and all three in one run.
  std::vector<std::vector<int>> orders{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {}};
  for (const std::vector<int>& order : orders) {
    const std::string name = order.empty() ? std::string("all in one run")
                                           : "in the order " + std::to_string(order[0]) + std::to_string(order[1]) +
                                                 std::to_string(order[2]);
    fresh();
    const QString store = NewStore(f);
    const QString fromStore = f.dir.Path() + QStringLiteral("store.xlsx");
    if (order.empty())
      for (const TCopy& c : copies) put(c);
    for (int k : order) {
      put(copies[k]);
      CollectCapturing(StoreOptions(f, store, fromStore));
    }
    const TRunResult last = CollectCapturing(StoreOptions(f, store, fromStore));
    const auto got = ReadBack(fromStore);
    EXPECT_EQ(got["Lists"], expected["Lists"]) << name << "\n" << last.Err.toStdString();
    EXPECT_EQ(got["Records"], expected["Records"]) << name;
    EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists"), 1) << name;
    EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '38'"), 0) << name << ": B's tallies";
  }
}

TEST_P(Store, ACopyTakesOverWhenTheKeptOneIsGone) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QString store = NewStore(f);
  const QString kept =
      f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/b.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n"));
  TRunResult r = CollectCapturing(StoreOptions(f, store, f.Out()));
  EXPECT_EQ(r.Result.Duplicates, 1);
  QFile::remove(kept);
  TCollectOptions o = StoreOptions(f, store, f.Out());
  o.Prune = true;
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Pruned, 1);
  EXPECT_EQ(r.Result.Stored, 1) << "the other copy is collected now";
  EXPECT_EQ(Count(store, "SELECT records FROM lists"), 1);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '245'"), 0);
  const auto book = ReadBack(f.Out());
  EXPECT_EQ(book["Lists"].size(), 2);
  EXPECT_EQ(RowWith(book["Lists"], 1, f.Place("b.lst")).size(), 8) << "collected, no problem";
}

TEST_P(Store, TwoCollectorsAtOnceStoreEveryListOnce) {
  // Two secretaries' folders, a third of whose outings both hold: some the
  // same file, some a copy with a record more.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  const int each = 300, shared = 100;
  for (const char* who : {"one", "two"}) QDir().mkpath(f.Lists() + u'/' + who);
  auto list = [](int n, bool more) {
    const QDate date = QDate(2026, 1, 1).addDays(n % 200);
    return List("Observer " + QByteArray::number(n % 7), "Area " + QByteArray::number(n),
                date.toString(u"dd/MM/yyyy").toUtf8(),
                "101,s,1,,,\r\n245,s,2,,3,\r\n" + QByteArray(more ? "38,s,,,,\r\n" : ""));
  };
  for (int n = 0; n < each; ++n) {
    f.dir.File(QStringLiteral("lists/one/%1.lst").arg(n), list(n, false));
    const int other = n < shared ? n : n + each;  // the first hundred are outings of both
    f.dir.File(QStringLiteral("lists/two/%1.lst").arg(other), list(other, n < shared && n % 2 == 0));
  }
  const QString store = NewStore(f);
  QProcess one, two;
  for (auto [p, folder] : {std::pair{&one, "one"}, std::pair{&two, "two"}})
    p->start(QStringLiteral(QBX_COLLECT_EXE),
             {QStringLiteral("--quiet"), QStringLiteral("--db"), store, f.Lists() + u'/' + folder});
  for (QProcess* p : {&one, &two}) {
    ASSERT_TRUE(p->waitForFinished(240000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  const qint64 outings = 2 * each - shared;
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists"), outings);
  EXPECT_EQ(Count(store, "SELECT COUNT(DISTINCT outing) FROM lists"), outings);
  // The copies with a record more are kept: 2 records a list, 3 for fifty.
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM records"), outings * 2 + shared / 2);
  EXPECT_EQ(Count(store, "SELECT SUM(records) FROM lists"), outings * 2 + shared / 2);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '101'"), outings);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '38'"), shared / 2);
  EXPECT_EQ(Count(store, "SELECT SUM(b3) FROM tallies"), outings);
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 2 * each);
}

TEST_P(Store, EveryRunNamesAFileByOnePathWhicheverFolderItWasGiven) {
  // Two runs, one given a season's folder and one the club's folder that
  // holds it, name the same files: in Lists and in the copy remarks.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists() + QStringLiteral("/season1"));
  const QString store = NewStore(f);
  f.dir.File(QStringLiteral("lists/season1/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n"));
  f.dir.File(QStringLiteral("lists/season1/b.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/c.lst"), List("Ben", "Hill", "02/06/2026", "38,s,,,,\r\n"));
  const QString club = QFileInfo(f.Lists()).canonicalFilePath();
  const QString a = club + QStringLiteral("/season1/a.lst"), b = club + QStringLiteral("/season1/b.lst");
  const QString c = club + QStringLiteral("/c.lst");
  const QString remark =
      QStringLiteral("Not collected: %1, a copy of this list with more records (2, this one 1), is collected instead.")
          .arg(b);
  auto run = [&](const QString& input) {
    TCollectOptions o = StoreOptions(f, store, f.Out());
    o.Inputs = {input};
    const TRunResult r = CollectCapturing(o);
    EXPECT_TRUE(r.Result.Failure.isEmpty()) << r.Err.toStdString();
    return ReadBack(f.Out())["Lists"];
  };
  const QJsonArray season = run(f.Lists() + QStringLiteral("/season1"));
  EXPECT_EQ(RowWith(season, 1, a).at(8), QJsonValue(remark));
  EXPECT_EQ(RowWith(season, 1, b).size(), 8) << "collected, no remark";
  const QJsonArray whole = run(f.Lists());
  EXPECT_EQ(RowWith(whole, 1, a).at(8), QJsonValue(remark));
  EXPECT_EQ(RowWith(whole, 1, c).size(), 8);
  EXPECT_EQ(run(f.Lists() + QStringLiteral("/season1")), whole) << "the season's run names the files as the club's did";

  // The run without a store names them as the store does.
  CollectCapturing(Options(f));
  EXPECT_EQ(ReadBack(f.Out())["Lists"], whole);

  // A store an older collector wrote names its files relative to the
  // folder one run was given: a row is named by its path until a run sees
  // its file, and then as every run names it.
  {
    TStore s(store);
    s.Run(QStringLiteral("UPDATE files SET display = substr(path, length(folder) + 2)"));
  }
  const QString other = f.dir.Path() + QStringLiteral("other");
  QDir().mkpath(other);
  const QJsonArray unseen = run(other);
  const QJsonArray row = RowWith(unseen, 1, QDir::cleanPath(f.Lists()) + QStringLiteral("/season1/a.lst"));
  ASSERT_FALSE(row.isEmpty()) << QJsonDocument(unseen).toJson().toStdString();
  EXPECT_EQ(row.at(8).toString().left(15), QStringLiteral("Not collected: "));
  EXPECT_TRUE(row.at(8).toString().contains(QStringLiteral("/season1/b.lst")));
  run(f.Lists());
  EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(*) FROM files WHERE display LIKE '/%'")), 3);
  EXPECT_EQ(run(f.Lists() + QStringLiteral("/season1")), whole);
}

TEST_P(Store, ATouchedCopyIsWeighedAsTheRunWithoutAStoreWeighsIt) {
  // Two copies with as many records, other ones: the newer file is kept.
  // A touch that makes the other one newer keeps that one, in both runs.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QString store = NewStore(f);
  const QString fromStore = f.dir.Path() + QStringLiteral("store.xlsx");
  const QString a =
      f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,3,,,\r\n"));
  const QString b =
      f.dir.File(QStringLiteral("lists/b.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,2,,,\r\n"));
  auto age = [](const QString& path, int seconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
  };
  age(a, 120);
  age(b, 60);
  ASSERT_TRUE(CollectCapturing(StoreOptions(f, store, fromStore)).Result.Failure.isEmpty());
  EXPECT_EQ(Count(store, QStringLiteral("SELECT SUM(total) FROM tallies WHERE species = '245'")), 2) << "b.lst kept";
  for (const auto& [newer, older, total] : {std::tuple{a, b, 3}, std::tuple{b, a, 2}}) {
    age(newer, 10);
    age(older, 30);
    const TRunResult r = CollectCapturing(StoreOptions(f, store, fromStore));
    EXPECT_EQ(r.Result.Unchanged, 2) << "touched, not read in again";
    EXPECT_EQ(r.Result.Collected, 0);
    CollectCapturing(Options(f));
    EXPECT_EQ(ReadBack(fromStore)["Lists"], ReadBack(f.Out())["Lists"]) << newer.toStdString();
    EXPECT_EQ(Count(store, QStringLiteral("SELECT SUM(total) FROM tallies WHERE species = '245'")), total);
    EXPECT_EQ(Count(store, QStringLiteral("SELECT SUM(lists) FROM tallies WHERE species = '101'")), 1);
    EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(*) FROM records")), 2);
  }
}

TEST_P(Store, ACopyReplacedInALaterTransactionIsCountedOnce) {
  // a.lst is collected in the run's first transaction; z.lst, its copy
  // with a record more, comes after the transaction is full (a list of
  // 200,000 records into SQLite, 500 lists into PostgreSQL) and replaces it.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QString store = NewStore(f);
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n"));
  int lists = 2;
  if (GetParam() == kSqlite) {
    f.dir.File(QStringLiteral("lists/big.lst"),
               List("Ben", "Hill", "02/06/2026", QByteArray("101,s,,,,\r\n").repeated(200000)));
  } else {
    for (int n = 0; n < 499; ++n)
      f.dir.File(QStringLiteral("lists/m%1.lst").arg(n, 3, 10, QChar(u'0')),
                 List("Ben", "Hill " + QByteArray::number(n), "02/06/2026", "38,s,,,,\r\n"));
    lists = 500;
  }
  f.dir.File(QStringLiteral("lists/z.lst"), List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,,,,\r\n"));
  TCollectOptions o = StoreOptions(f, store, {});
  const TRunResult r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Stored, lists);
  EXPECT_EQ(r.Result.Collected, lists) << r.Err.right(600).toStdString();
  EXPECT_EQ(r.Result.Duplicates, 1);
  const QString z = QFileInfo(f.Lists()).canonicalFilePath() + QStringLiteral("/z.lst");
  EXPECT_TRUE(r.Err.contains(QStringLiteral("a.lst: Not collected: %1, a copy of this list with more records").arg(z)))
      << r.Err.right(600).toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("%1 lists collected from them into").arg(lists)))
      << r.Err.right(600).toStdString();
}

TEST_P(Store, ALargeFolderIsLookedOverFileByFile) {
  // A folder of enough files that they are looked at on two threads, its
  // name UTF-8 but not ASCII, with names beside them in UTF-8 and not in
  // UTF-8 at all: a run reads again each file that changed and no other,
  // mends a row an older collector named otherwise, and with --prune
  // forgets the files gone.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  const QByteArray folder = QFile::encodeName(f.Lists()) + "/Gem\xC3\xA4lde";
  ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
  const auto write = [&](const QByteArray& name, const QByteArray& bytes) {
    FILE* file = std::fopen((folder + '/' + name).constData(), "wb");
    ASSERT_TRUE(file) << name.toStdString();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
    std::fclose(file);
  };
  constexpr int kFiles = 600;
  for (int n = 0; n < kFiles; ++n)
    write(QByteArray::number(n) + ".lst", List("Ann", "Dam " + QByteArray::number(n), "01/06/2026", "101,s,1,,,\r\n"));
  write("Caf\xC3\xA9.lst", List("Ben", "Hill", "02/06/2026", "101,s,1,,,\r\n"));
  write("K\xF6nig.lst", List("Cy", "Vlei", "03/06/2026", "101,s,1,,,\r\n"));
  const QString store = NewStore(f);
  const auto run = [&](bool prune = false) {
    TCollectOptions o = StoreOptions(f, store, {});
    o.Prune = prune;
    return CollectCapturing(o);
  };
  TRunResult r = run();
  ASSERT_EQ(r.Result.Collected, kFiles + 2) << r.Err.toStdString();
  r = run();
  EXPECT_EQ(r.Result.Unchanged, kFiles + 2);
  EXPECT_EQ(r.Result.Collected, 0);

  write("7.lst", List("Ann", "Dam 7", "01/06/2026", "101,s,12,,,\r\n"));
  write("Caf\xC3\xA9.lst", List("Ben", "Hill", "02/06/2026", "101,s,13,,,\r\n"));
  write("K\xF6nig.lst", List("Cy", "Vlei", "03/06/2026", "101,s,14,,,\r\n"));
  QFile touched(QFile::decodeName(folder + "/9.lst"));
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
  touched.close();
  {
    TStore s(store);
    s.InTransaction(
        [&] { s.Run(QStringLiteral("UPDATE files SET display = 'Gem\u00e4lde/8.lst' WHERE path LIKE '%/8.lst'")); });
  }
  r = run();
  EXPECT_EQ(r.Result.Collected, 3) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Unchanged, kFiles - 1);
  EXPECT_EQ(Count(store, "SELECT SUM(total) FROM tallies WHERE species = '101'"), kFiles - 1 + 12 + 13 + 14);
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files WHERE display LIKE '/%'"), kFiles + 2)
      << "the row named otherwise is mended";
  r = run();
  EXPECT_EQ(r.Result.Unchanged, kFiles + 2);

  ASSERT_EQ(::unlink((folder + "/5.lst").constData()), 0);
  ASSERT_EQ(::unlink((folder + "/K\xF6nig.lst").constData()), 0);
  r = run(true);
  EXPECT_EQ(r.Result.Pruned, 2);
  EXPECT_EQ(r.Result.Unchanged, kFiles);
  EXPECT_EQ(r.Result.Stored, kFiles);
}

TEST_P(Store, AFirstCollectionOfManyDaysKeepsEveryTallyOnce) {
  // More tallies (a species and a day each) than go into the store in one
  // statement: none lost or counted twice where one statement ends and the
  // next begins.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(f.Lists()));
  constexpr int kDays = 1400;
  const QDate first(2020, 1, 1);
  for (int d = 0; d < kDays; ++d)
    f.dir.File(QStringLiteral("lists/%1.lst").arg(d),
               List("Ann", "Dam", first.addDays(d).toString(QStringLiteral("dd/MM/yyyy")).toLatin1(),
                    "101,s,1,,,\r\n38,s,2,,,\r\n245,h,,,,\r\n"));
  const QString store = NewStore(f);
  const TRunResult r = CollectCapturing(StoreOptions(f, store, {}));
  ASSERT_EQ(r.Result.Collected, kDays) << r.Err.toStdString();
  EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(*) FROM tallies")), 3 * kDays);
  EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(*) FROM tallies WHERE lists <> 1")), 0);
  EXPECT_EQ(Count(store, QStringLiteral("SELECT SUM(total) FROM tallies WHERE species = '38'")), 2 * kDays);
}
