// The store as a library: a store of version 1, with rows, opened and
// brought up to date in place on SQLite and on a PostgreSQL server of the
// test's own; a store of a newer version refused untouched; a member's
// index of their own lists kept by file.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <string>
#include <variant>
#include <vector>

#include "PostgresServer.h"
#include "TestUtil.h"
#include "platform/Errors.h"
#include "store/ListIndex.h"
#include "store/Schema.h"
#include "store/Store.h"

using namespace qbx;
using namespace qbx::store;
using qbx::collect::test_support::TPostgres;
using qbx::collect::test_support::TStopPostgres;

namespace {

// gtest takes ownership of the registered environment and calls its TearDown after the last test
// of the run; the variable exists only so that registration happens during static initialisation.
[[maybe_unused]] ::testing::Environment* const stopPostgres = ::testing::AddGlobalTestEnvironment(new TStopPostgres);

// The tables as the collectors of version 1 made them, written out here as
// they were, so that a change of the program's schema cannot change them.
// {NATIVE} is files.native, which the earliest of those stores lack.
const char* const kVersion1[] = {
    "CREATE TABLE devurezi_schema (version INTEGER NOT NULL)",
    "CREATE TABLE species (species TEXT PRIMARY KEY, key TEXT NOT NULL, english TEXT NOT NULL, afrikaans TEXT NOT "
    "NULL, position INTEGER NOT NULL)",
    "CREATE TABLE files (path TEXT {BIN} PRIMARY KEY, folder TEXT {BIN} NOT NULL, display TEXT NOT NULL, size BIGINT "
    "NOT NULL, modified BIGINT NOT NULL, hash TEXT NOT NULL, outing TEXT, observer TEXT NOT NULL, area TEXT NOT NULL, "
    "date TEXT NOT NULL, start TEXT NOT NULL, stop TEXT NOT NULL, whole INTEGER NOT NULL, records INTEGER NOT NULL, "
    "content TEXT NOT NULL, fault TEXT NOT NULL, remark TEXT NOT NULL{NATIVE})",
    "CREATE INDEX files_outing ON files (outing)",
    "CREATE INDEX files_folder ON files (folder)",
    "CREATE TABLE lists (id {ID}, outing TEXT NOT NULL UNIQUE, file TEXT {BIN} NOT NULL, observer TEXT NOT NULL, "
    "observer_key TEXT NOT NULL, area TEXT NOT NULL, date TEXT NOT NULL, start TEXT NOT NULL, stop TEXT NOT NULL, "
    "records INTEGER NOT NULL, content TEXT NOT NULL, modified BIGINT NOT NULL)",
    "CREATE INDEX lists_file ON lists (file)",
    "CREATE INDEX lists_date ON lists (date)",
    "CREATE TABLE records (list_id BIGINT NOT NULL REFERENCES lists (id), line INTEGER NOT NULL, species TEXT NOT "
    "NULL, key TEXT NOT NULL, seen TEXT NOT NULL, no TEXT NOT NULL, count TEXT NOT NULL, breeding TEXT NOT NULL, "
    "breeding_index INTEGER NOT NULL, notes TEXT, PRIMARY KEY (list_id, line)) {COMPACT}",
    "CREATE TABLE tallies (species TEXT NOT NULL, day TEXT NOT NULL, key TEXT NOT NULL, lists INTEGER NOT NULL, "
    "counted INTEGER NOT NULL, total BIGINT NOT NULL, b1 INTEGER NOT NULL, b2 INTEGER NOT NULL, b3 INTEGER NOT NULL, "
    "b4 INTEGER NOT NULL, b5 INTEGER NOT NULL, PRIMARY KEY (species, day)) {COMPACT}",
    "INSERT INTO devurezi_schema (version) VALUES (1)",
    "INSERT INTO species VALUES ('101', '101', 'Common Ostrich', 'Volstruis', 3)",
    "INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, area, date, start, stop, whole, "
    "records, content, fault, remark) VALUES ('/club/a.lst', '/club', '/club/a.lst', 120, 5, 'ab', 'o1', 'Ann', "
    "'Dam', '2026-06-01', '06:30', '09:15', 1, 2, 'cd', '', '')",
    "INSERT INTO lists (id, outing, file, observer, observer_key, area, date, start, stop, records, content, "
    "modified) VALUES (7, 'o1', '/club/a.lst', 'Ann', 'ann', 'Dam', '2026-06-01', '06:30', '09:15', 2, 'cd', 5)",
    "INSERT INTO records VALUES (7, 9, '101', '101', 's', '2', '', 'Nest', 3, 'at the dam')",
    "INSERT INTO records VALUES (7, 10, '999', '999', 'h', '', '', '', 0, NULL)",
    "INSERT INTO tallies VALUES ('101', '2026-06-01', '101', 1, 1, 2, 0, 0, 1, 0, 0)",
};

// The two back ends that each StoreSchema test runs on, one instantiation per value.
enum TKind { kSqlite, kPostgres };

// Each TEST_P below runs once per TKind; SQLite stores are files in dir_, while PostgreSQL stores
// are new databases on the test's server.
class StoreSchema : public ::testing::TestWithParam<TKind> {
 protected:
  // GTEST_SKIP in SetUp skips the test body, so the PostgreSQL instance reports a skip with its
  // reason instead of failing when no server could be had.
  void SetUp() override {
    if (GetParam() == kPostgres && !TPostgres::Get())
      GTEST_SKIP() << "No PostgreSQL server for the test: " << TPostgres::Why().toStdString();
  }
  // Each SQLite call gives a fresh file named by the pre-incremented counter, e.g. store1.sqlite
  // and then store2.sqlite within one test. For PostgreSQL it returns whatever NewDatabase gives,
  // which Version1Store reads as a URL.
  QString NewStore() {
    if (GetParam() == kSqlite) return dir_.Path() + QStringLiteral("store%1.sqlite").arg(++stores_);
    return TPostgres::Get()->NewDatabase();
  }
  // A store as a collector of version 1 left it, through a plain
  // connection of its own.
  QString Version1Store(bool native) {
    // The same name is later handed to TStore, so this plain connection and the store reach the
    // same database.
    const QString name = NewStore();
    const bool server = GetParam() == kPostgres;
    {
      // The connection lives in its own block so that db is destroyed before removeDatabase is
      // called for the "version1" name.
      QSqlDatabase db = QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                  QStringLiteral("version1"));
      if (server) {
        // The server's address is read from the URL: host from its "host" query item, user from
        // its user part, and database name from its path without the leading slash.
        const QUrl url(name);
        db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host")));
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
      } else {
        db.setDatabaseName(name);
      }
      // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void
      // and this one returns the name; a failure is still recorded.
      EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
      QSqlQuery q(db);
      for (const char* statement : kVersion1) {
        // Each placeholder becomes the dialect's form. {ID} is an identity key on PostgreSQL and
        // an INTEGER PRIMARY KEY on SQLite. {BIN} is a "C" collation on PostgreSQL only, and
        // {COMPACT} is WITHOUT ROWID on SQLite only. With native set, the files table ends "remark
        // TEXT NOT NULL, native TEXT)".
        const QString sql =
            QString::fromLatin1(statement)
                .replace(QStringLiteral("{ID}"), server ? QStringLiteral("BIGINT GENERATED BY DEFAULT "
                                                                         "AS IDENTITY PRIMARY KEY")
                                                        : QStringLiteral("INTEGER PRIMARY KEY"))
                .replace(QStringLiteral("{BIN}"), server ? QStringLiteral("COLLATE \"C\"") : QString())
                .replace(QStringLiteral("{COMPACT}"), server ? QString() : QStringLiteral("WITHOUT ROWID"))
                .replace(QStringLiteral("{NATIVE}"), native ? QStringLiteral(", native TEXT") : QString());
        EXPECT_TRUE(q.exec(sql)) << statement << ": " << q.lastError().text().toStdString();
      }
      db.close();
    }
    // Called only after db has left scope and been closed, so the named connection is no longer in
    // use when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("version1"));
    return name;
  }
  // Returns the first column of the first row as text, or "(no row)" when there is none, so that
  // an empty result fails a comparison against any expected value.
  static QString One(TStore& s, const char* sql) {
    QSqlQuery& q = s.Run(QString::fromLatin1(sql));
    const QString value = q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
    // Run hands back a query the store holds by reference, so finish releases its result before
    // the next statement uses it.
    q.finish();
    return value;
  }

  // Scratch directory for this test's SQLite files.
  test::TScratch dir_;
  // Counter that keeps SQLite file names distinct within one test.
  int stores_ = 0;
};

// The empty prefix and the name generator give test names such as
// StoreSchema.ANewStoreIsMadeAtThisVersion/SQLite.
INSTANTIATE_TEST_SUITE_P(, StoreSchema, ::testing::Values(kSqlite, kPostgres),
                         [](const ::testing::TestParamInfo<TKind>& info) {
                           return info.param == kSqlite ? "SQLite" : "PostgreSQL";
                         });

TEST_P(StoreSchema, AVersion1StoreIsBroughtUpToDateWithItsRows) {
  // Both shapes of a version 1 store, with and without files.native, must come through the upgrade
  // the same way.
  struct Case {
    const char* name;
    bool native;
  } cases[] = {{"as the last collectors of version 1 left it", true},
               {"as the earliest left it, without the native column", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = Version1Store(c.native);
    // The first TStore upgrades the store in place, and the second must accept it unchanged. The
    // COUNT(*) of 1 shows the version row is updated, not added to.
    for (int opening = 0; opening < 2; ++opening) {  // the second finds it up to date
      TStore s(name);
      EXPECT_EQ(One(s, "SELECT MAX(version) FROM devurezi_schema"), QString::number(kStoreSchemaVersion));
      EXPECT_EQ(One(s, "SELECT COUNT(*) FROM devurezi_schema"), QStringLiteral("1"));
      EXPECT_EQ(One(s, "SELECT english FROM species WHERE species = '101'"), QStringLiteral("Common Ostrich"));
      // native is NULL for the existing row in both cases; in the earliest shape the column exists
      // only because the upgrade added it.
      EXPECT_EQ(One(s, "SELECT display || ' ' || hash || ' ' || COALESCE(native, 'none') FROM files"),
                QStringLiteral("/club/a.lst ab none"));
      EXPECT_EQ(One(s, "SELECT id || ' ' || file || ' ' || records FROM lists"), QStringLiteral("7 /club/a.lst 2"));
      // MIN(breeding) is the second record's empty text and MAX(notes) skips its NULL. That gives
      // "2", a space, an empty string, a space and the note, hence the two spaces.
      EXPECT_EQ(One(s, "SELECT COUNT(*) || ' ' || MIN(breeding) || ' ' || MAX(notes) FROM records WHERE list_id = 7"),
                QStringLiteral("2  at the dam"));
      EXPECT_EQ(One(s, "SELECT total || ' ' || b3 FROM tallies"), QStringLiteral("2 1"));
      // Counted by no changes yet: each record under its own key.
      EXPECT_EQ(One(s, "SELECT COUNT(*) FROM records WHERE counted = key"), QStringLiteral("2"));
      // The upgrade creates catalogue_changes without filling it.
      EXPECT_EQ(One(s, "SELECT COUNT(*) FROM catalogue_changes"), QStringLiteral("0"));
    }
    // What a collector writes goes in beside the rows that were there.
    TStore s(name);
    // An insert naming native succeeds in both cases, another sign that the upgraded files table
    // has the column whatever the starting shape.
    s.InTransaction([&] {
      s.Run(QStringLiteral(
          "INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, area, "
          "date, start, stop, whole, records, content, fault, remark, native) VALUES ('/club/\xc3\xa9.lst', "
          "'/club', '/club/e.lst', 1, 1, 'ef', 'o2', 'Ben', 'Hill', '2026-06-02', '', '', 1, 0, '', '', "
          "'', '2f636c75622fe92e6c7374')"));
    });
    EXPECT_EQ(One(s, "SELECT COUNT(*) FROM files WHERE native IS NOT NULL"), QStringLiteral("1"));
    // The files that are not whole lists, which every run counts, are
    // counted without reading the whole table of an SQLite store.
    s.InTransaction([&] {
      // A row with whole = 0 and a NULL outing, so the count below has exactly one match.
      s.Run(
          QStringLiteral("INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, area, "
                         "date, start, stop, whole, records, content, fault, remark) VALUES ('/club/f.lst', '/club', "
                         "'/club/f.lst', 1, 1, 'ff', NULL, '', '', '', '', '', 0, 0, '', 'no list', '')"));
    });
    EXPECT_EQ(One(s, "SELECT COUNT(*) FROM files WHERE whole = 0"), QStringLiteral("1"));
    // Only SQLite is checked for the plan. Column 3 of EXPLAIN QUERY PLAN is its detail text,
    // which must name the files_not_whole index.
    if (GetParam() == kSqlite) {
      QSqlQuery& plan = s.Run(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM files WHERE whole = 0"));
      QString details;
      while (plan.next()) details += plan.value(3).toString() + u'\n';
      plan.finish();
      EXPECT_TRUE(details.contains(QStringLiteral("files_not_whole"))) << details.toStdString();
    }
  }
}

// A store made from nothing starts at kStoreSchemaVersion, with its tables present and empty.
TEST_P(StoreSchema, ANewStoreIsMadeAtThisVersion) {
  TStore s(NewStore());
  EXPECT_EQ(One(s, "SELECT MAX(version) FROM devurezi_schema"), QString::number(kStoreSchemaVersion));
  EXPECT_EQ(One(s, "SELECT COUNT(*) FROM lists"), QStringLiteral("0"));
}

// Version 1 is only the starting point here: TStore first brings it to the current version, and
// then the store is marked newer by hand.
TEST_P(StoreSchema, AStoreOfANewerVersionIsRefusedUntouched) {
  const QString name = Version1Store(true);
  const int newer = kStoreSchemaVersion + 1;
  {
    // This store is closed at the end of the block, before the second TStore opens the same
    // database.
    TStore s(name);
    s.Exec(QStringLiteral("UPDATE devurezi_schema SET version = %1").arg(newer));
    s.Exec(QStringLiteral("ALTER TABLE lists ADD COLUMN later TEXT"));
  }
  // The constructor must throw EQbxError; reaching ADD_FAILURE means it opened. An exception of
  // any other type escapes and fails the test.
  try {
    TStore s(name);
    ADD_FAILURE() << "a store of a newer version was opened";
  } catch (const EQbxError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("made by a newer devurezi-collect (schema %1, this one knows %2)")
                                         .arg(newer)
                                         .arg(kStoreSchemaVersion)))
        << e.Message().toStdString();
  }
  // A refused store is left for the newer program as it was.
  const bool server = GetParam() == kPostgres;
  // A plain Qt connection under its own name checks the database without going through TStore.
  QSqlDatabase db =
      QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), QStringLiteral("after"));
  if (server) {
    const QUrl url(name);
    db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host")));
    db.setUserName(url.userName());
    db.setDatabaseName(url.path().mid(1));
  } else {
    db.setDatabaseName(name);
  }
  ASSERT_TRUE(db.open());
  {
    QSqlQuery q(db);
    // Still the newer version and still one row, so refusing the store rewrote nothing.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT MAX(version), COUNT(*) FROM devurezi_schema")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), newer);
    EXPECT_EQ(q.value(1).toInt(), 1);
  }
  db.close();
  // Dropping the last handle before removeDatabase keeps the "after" connection from being removed
  // while still in use.
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("after"));
}

// Rows handed to SQLite through the store's row table: each value a
// number, a text (UTF-8) or NULL.
class TTestRows : public TRowSource {
 public:
  using TValue = std::variant<std::nullptr_t, qint64, std::string>;
  // The rows are moved in and held for the object's lifetime.
  explicit TTestRows(std::vector<std::vector<TValue>> rows) : rows_(std::move(rows)) {}
  // True for each index below the number of rows, e.g. 0 and 1 for two rows.
  bool Has(std::size_t row) const override { return row < rows_.size(); }
  // The variant's alternative chooses the TCell setter: qint64 gives Number, std::string gives
  // Utf8, and nullptr gives Null. column must be below that row's length, since nothing here
  // checks it.
  void Cell(std::size_t row, int column, TCell& cell) const override {
    const TValue& v = rows_[row][std::size_t(column)];
    if (const auto* n = std::get_if<qint64>(&v)) cell.Number(*n);
    else if (const auto* t = std::get_if<std::string>(&v)) cell.Utf8(*t);
    else cell.Null();
  }

 private:
  std::vector<std::vector<TValue>> rows_;
};

// What an SQLite store's table holds, row by row, each value with its type.
QStringList Dump(TStore& s, const QString& table) {
  // Each row becomes "type:text" values joined by '|', or NULL for a null, so that an empty text
  // and a NULL stay apart and so do a number and its text.
  QStringList rows;
  QSqlQuery& q = s.Run(QStringLiteral("SELECT * FROM %1").arg(table));
  while (q.next()) {
    QStringList values;
    for (int c = 0; c < q.record().count(); ++c)
      values << (q.value(c).isNull()
                     ? QStringLiteral("NULL")
                     : QStringLiteral("%1:%2").arg(q.value(c).metaType().name(), q.value(c).toString()));
    rows << values.join(u'|');
  }
  q.finish();
  return rows;
}

// The rows an INSERT ... SELECT of the row table writes are those the same
// values bound one by one write, of the same types (an empty text is not
// NULL; a number into a text column becomes text as a bound one does); a
// row that breaks a key undoes its whole transaction, the rows before it
// too; and nothing of the row table is in the file.
TEST(StoreRows, WriteWhatBoundValuesWriteAndFailWhole) {
  test::TScratch dir;
  TStore s(dir.Path() + QStringLiteral("rows.sqlite"));
  const std::vector<std::vector<TTestRows::TValue>> rows = {
      {qint64(7), qint64(9), std::string("101"), std::string("101"), std::string("s"), std::string("2"),
       std::string(""), std::string("Nest"), qint64(3), std::string("at the dam \xc3\xa9"), std::string("101")},
      {qint64(7), qint64(10), std::string("999"), std::string("999"), std::string(""), std::string(""), std::string(""),
       std::string(""), qint64(0), nullptr, qint64(999)},
  };
  const char* const columns =
      "records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes, counted)";
  // INSERT OR ROLLBACK ... SELECT reads the eleven columns c0 to c10 of the store's row table,
  // which StepWith fills from TTestRows.
  s.InTransaction([&] {
    TFastStatement insert(s, QStringLiteral("INSERT OR ROLLBACK INTO %1 SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, "
                                            "c9, c10 FROM %2")
                                 .arg(QLatin1String(columns), QLatin1String(kRowsTable))
                                 .toUtf8()
                                 .constData());
    insert.StepWith(TTestRows(rows));
  });
  const QStringList selected = Dump(s, QStringLiteral("records"));
  // The table is emptied so the bound insert below writes the same keys again without conflict.
  s.Exec(QStringLiteral("DELETE FROM records"));
  s.InTransaction([&] {
    // Bound parameters are numbered from 1, hence c + 1 for column c.
    TFastStatement bound(s, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(QLatin1String(columns))
                                .toUtf8()
                                .constData());
    for (const auto& row : rows) {
      for (int c = 0; c < int(row.size()); ++c) {
        const auto& v = row[std::size_t(c)];
        if (const auto* n = std::get_if<qint64>(&v)) bound.Bind(c + 1, *n);
        else if (const auto* t = std::get_if<std::string>(&v)) bound.BindUtf8(c + 1, *t);
        else bound.BindNull(c + 1);
      }
      bound.Step();
    }
  });
  EXPECT_EQ(selected, Dump(s, QStringLiteral("records")));
  ASSERT_EQ(selected.size(), 2);
  EXPECT_TRUE(selected[0].endsWith(QStringLiteral("at the dam \u00e9|QString:101"))) << selected[0].toStdString();
  // The second row's seen and no columns come back as two empty texts in a row, not as NULLs.
  EXPECT_TRUE(selected[1].contains(QStringLiteral("|QString:|QString:|"))) << selected[1].toStdString();
  // The null note stays NULL, and 999 bound as a number into counted comes back as the text "999".
  EXPECT_TRUE(selected[1].endsWith(QStringLiteral("|NULL|QString:999"))) << selected[1].toStdString();

  // A row whose key is taken: the transaction goes whole, the list added
  // before it in the same transaction with it.
  EXPECT_THROW(s.InTransaction([&] {
    // Runs inside the same transaction as the failing insert, so its fate shows that the whole
    // transaction is undone.
    s.Exec(QStringLiteral("INSERT INTO species VALUES ('5', '5', 'Grebe', 'Dobbertjie', 1)"));
    TFastStatement insert(s, QStringLiteral("INSERT OR ROLLBACK INTO %1 SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, "
                                            "c9, c10 FROM %2")
                                 .arg(QLatin1String(columns), QLatin1String(kRowsTable))
                                 .toUtf8()
                                 .constData());
    std::vector<std::vector<TTestRows::TValue>> again = rows;
    again[0][1] = qint64(11);  // new, then the second row's key again
    insert.StepWith(TTestRows(again));
  }),
               EQbxError);
  // Records are unchanged and the species row from this transaction is gone too.
  EXPECT_EQ(Dump(s, QStringLiteral("records")), selected);
  EXPECT_TRUE(Dump(s, QStringLiteral("species")).isEmpty());
  // The store goes on as before.
  s.InTransaction([&] { s.Exec(QStringLiteral("INSERT INTO species VALUES ('5', '5', 'Grebe', 'Dobbertjie', 1)")); });
  EXPECT_EQ(Dump(s, QStringLiteral("species")).size(), 1);
  // "%%1%" becomes the row table's name between two % signs. No schema entry in sqlite_master may
  // mention it, so the row table is not kept in the file.
  QSqlQuery& named = s.Run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE ?"),
                           {QStringLiteral("%%1%").arg(QLatin1String(kRowsTable))});
  ASSERT_TRUE(named.next());
  EXPECT_EQ(named.value(0).toInt(), 0);
  named.finish();
}

// A new SQLite store is made with pages of 16 KB; one made before keeps
// the size it has.
TEST(StoreRows, OnlyANewStoreGetsLargerPages) {
  test::TScratch dir;
  const auto pageSize = [](const QString& file) {
    TStore s(file);
    QSqlQuery& q = s.Run(QStringLiteral("PRAGMA page_size"));
    const int size = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return size;
  };
  EXPECT_EQ(pageSize(dir.Path() + QStringLiteral("new.sqlite")), 16384);
  const QString old = dir.Path() + QStringLiteral("old.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
    db.setDatabaseName(old);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // SQLite applies page_size only before the database's first table exists, so this must come
    // before the CREATE TABLE for the file to keep 4096.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size=4096")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE devurezi_schema (version INTEGER NOT NULL)")));
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("old"));
  EXPECT_EQ(pageSize(old), 4096);
}

TListFile AList(const char* observer, const char* date, std::vector<std::pair<const char*, const char*>> records) {
  TListFile list;
  list.Observer = QString::fromUtf8(observer);
  list.Area = QStringLiteral("Dam");
  list.Date = QString::fromLatin1(date);
  list.Start = QStringLiteral("06:30");
  list.Stop = QStringLiteral("09:15");
  int line = 8;
  for (const auto& [key, no] : records) {
    TListEntry e;
    e.Line = ++line;
    e.Key = QString::fromUtf8(key);
    e.Sighting = siSeen;
    e.No = QString::fromUtf8(no);
    list.Entries.push_back(e);
  }
  return list;
}

TEST(ListIndex, KeepsOneListPerFileReplacedAndForgotten) {
  test::TScratch dir;
  const QString file = dir.Path() + QStringLiteral("index.sqlite");
  const QString a = QStringLiteral("/lists/a.lst"), b = QStringLiteral("/lists/b.lst");
  {
    // The first index is closed at the end of the block, so the reopened one below reads only what
    // was written to the file.
    TListIndex index(file);
    index.Put(a, AList("Ann", "02/06/2026", {{"101", "2"}, {"245", "ca 5"}}), 10);
    // b is a copy of a's outing: the index keeps both, by file.
    index.Put(b, AList("Ann", "02/06/2026", {{"38", ""}}), 20);
    // A second Put for a replaces its list and records; it does not add a third list.
    index.Put(a, AList("Ann", "01/06/2026", {{"10a", "1"}}), 30);  // a saved again
  }
  TListIndex index(file);  // as the program finds it when it starts again
  const std::vector<TIndexedList> lists = index.Lists();
  // Two lists, one per file, though a and b were given the same observer and date.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].File, a);
  // The date given as day/month/year comes back in year-month-day form.
  EXPECT_EQ(lists[0].Date, QStringLiteral("2026-06-01"));
  EXPECT_EQ(lists[0].Records, 1);
  // Modified is the last Put's value for a, 30.
  EXPECT_EQ(lists[0].Modified, 30);
  EXPECT_EQ(lists[1].File, b);
  const std::vector<TListEntry> records = index.Records(a);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Key, QStringLiteral("10a"));
  EXPECT_EQ(records[0].Line, 9);
  EXPECT_EQ(records[0].Sighting, siSeen);
  EXPECT_FALSE(records[0].Notes.has_value());
  // FilesWith finds a's "10a" record from the key "10A".
  EXPECT_EQ(index.FilesWith(QStringLiteral("10A")), std::vector<QString>{a});  // letter case aside
  EXPECT_TRUE(index.FilesWith(QStringLiteral("101")).empty());                 // a's old records went
  // Forget reports true only when it removed something, so a second call for b gives false.
  EXPECT_TRUE(index.Forget(b));
  EXPECT_FALSE(index.Forget(b));
  EXPECT_TRUE(index.Records(b).empty());
  EXPECT_EQ(index.Lists().size(), 1u);
}

}  // namespace
