// What a store must never lose or give away: the lists of a folder that
// could not be read, a copy whose name is not UTF-8, the password of the
// database, another program's database, and a club folder that moved.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdio>

#include "CollectorStoreTest.h"
#include "CollectorTestUtil.h"
#include "PostgresServer.h"
#include "TestUtil.h"
#include "collect/Collect.h"
#include "platform/Errors.h"
#include "store/Store.h"

using namespace qbx;
using namespace qbx::collect;
using namespace qbx::collect::test_support;

namespace {

// The collector's program run as a user who may not read what is locked:
// as nobody when the tests run as root (for whom permissions stop nothing),
// else as the user running the tests. Empty Why when it ran.
struct TRun {
  int Status = -1;
  QString Err;
  QString Why;
};

QString DropPrivileges(QStringList& program) {
  if (::geteuid() != 0) return {};
  if (!::getpwnam("nobody")) return QStringLiteral("running as root, and there is no user nobody to run as");
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (!setpriv.isEmpty()) {
    program = QStringList{setpriv, QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups"), QStringLiteral("--")} +
              program;
    return {};
  }
  const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
  if (!runuser.isEmpty()) {
    program = QStringList{runuser, QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + program;
    return {};
  }
  return QStringLiteral("running as root, and neither setpriv nor runuser is there to run as nobody");
}

TRun RunUnprivileged(const QStringList& args) {
  TRun r;
  QStringList program = QStringList{QStringLiteral(QBX_COLLECT_EXE)} + args;
  r.Why = DropPrivileges(program);
  if (!r.Why.isEmpty()) return r;
  QProcess p;
  p.start(program.takeFirst(), program);
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
  }
  r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

// Everything under the folder given to nobody, so that the collector run
// as nobody may read it and write its store there.
void GiveToNobody(const QString& folder) {
  if (::geteuid() != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return;
  QProcess chown;
  chown.start(QStringLiteral("chown"),
              {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(nobody->pw_uid).arg(nobody->pw_gid), folder});
  chown.waitForFinished();
  ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A list file whose name is bytes that need not be UTF-8.
void WriteNative(const QByteArray& path, const QByteArray& bytes) {
  FILE* file = std::fopen(path.constData(), "wb");
  ASSERT_TRUE(file) << path.toStdString();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
  std::fclose(file);
}

}  // namespace

TEST(StoreKeeps, PruneForgetsNoListOfAFolderThatCouldNotBeRead) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists() + QStringLiteral("/locked"));
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n"));
  f.dir.File(QStringLiteral("lists/locked/b.lst"), List("Ben", "Hill", "02/06/2026", "101,s,1,,,\r\n245,s,,,,\r\n"));
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  const QString book = f.dir.Path() + QStringLiteral("store.xlsx"), plain = f.dir.Path() + QStringLiteral("plain.xlsx");
  GiveToNobody(f.dir.Path());
  const QStringList db{QStringLiteral("--catalogue"),
                       f.dir.Path() + QStringLiteral("devurezi.txt"),
                       QStringLiteral("--db"),
                       store,
                       QStringLiteral("--prune"),
                       QStringLiteral("-o"),
                       book,
                       f.Lists()};
  TRun first = RunUnprivileged(db);
  if (!first.Why.isEmpty()) GTEST_SKIP() << first.Why.toStdString();
  ASSERT_EQ(first.Status, 0) << first.Err.toStdString();
  ASSERT_EQ(Count(store, "SELECT COUNT(*) FROM lists"), 2);

  const QByteArray locked = QFile::encodeName(f.Lists() + QStringLiteral("/locked"));
  ASSERT_EQ(::chmod(locked.constData(), 0), 0);
  const TRun second = RunUnprivileged(db);
  const TRun withoutStore =
      RunUnprivileged({QStringLiteral("--catalogue"), f.dir.Path() + QStringLiteral("devurezi.txt"),
                       QStringLiteral("-o"), plain, f.Lists()});
  ::chmod(locked.constData(), 0755);
  EXPECT_EQ(second.Status, 1) << second.Err.toStdString();
  EXPECT_TRUE(
      second.Err.contains(QStringLiteral("locked/: the folder cannot be read (you are not allowed to read it)")))
      << second.Err.toStdString();
  EXPECT_FALSE(second.Err.contains(QStringLiteral("gone"))) << second.Err.toStdString();
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists"), 2) << "the locked folder's list is still there";
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 2);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '245'"), 1);

  // The Lists sheet says which folder could not be read, with a store as
  // without one.
  const QString folderProblem = QStringLiteral(
      "The folder cannot be read (you are not allowed to read it). The lists in it "
      "are not collected.");
  ASSERT_EQ(withoutStore.Status, 1) << withoutStore.Err.toStdString();
  const QJsonArray plainRows = ReadBack(plain)["Lists"], storeRows = ReadBack(book)["Lists"];
  EXPECT_FALSE(RowWith(plainRows, 8, folderProblem).isEmpty()) << QJsonDocument(plainRows).toJson().toStdString();
  const QJsonArray row = RowWith(storeRows, 8, folderProblem);
  ASSERT_FALSE(row.isEmpty()) << QJsonDocument(storeRows).toJson().toStdString();
  EXPECT_EQ(storeRows.size(), 4) << "the title, a.lst, the folder, and the stored locked/b.lst";
}

TEST(StoreKeeps, ACopyWhoseNameIsNotUtf8IsReopenedByItsBytes) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QByteArray bytes = List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n245,s,,,,\r\n");
  const QString first = f.dir.File(QStringLiteral("lists/a.lst"), bytes);
  // "zé.lst" in Windows-1252, as a member's older machine names it.
  WriteNative(QFile::encodeName(f.Lists()) + "/z\xE9.lst", bytes);
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  TCollectOptions o = StoreOptions(f, store, f.Out());
  o.Prune = true;
  TRunResult r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Collected, 1) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Duplicates, 1);

  ASSERT_TRUE(QFile::remove(first));
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Pruned, 1) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Stored, 1) << "the copy left takes over";
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM records"), 2);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '245'"), 1);
  const QJsonArray records = ReadBack(f.Out())["Records"];
  EXPECT_EQ(records.size(), 3) << "the title and the copy's two records";
  // The temporary folder's removal goes by names as text, which this one is not.
  ::unlink((QFile::encodeName(f.Lists()) + "/z\xE9.lst").constData());
}

// A file whose name is not UTF-8 in a folder whose name is: its whole path
// is read as Windows-1252, the folder's letters too. --prune over the
// folder once left such a file's list in the store after the file moved
// out, and must not take the files of a folder whose UTF-8 name reads as
// the other folder's name read so.
TEST(StoreKeeps, PruneOverAFolderForgetsItsFilesWhoseNamesAreNotUtf8) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QByteArray lists = QFile::encodeName(f.Lists());
  const QByteArray folder = lists + "/Gem\xC3\xA4lde", alias = lists + "/Gem\xC3\x83\xC2\xA4lde";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  ASSERT_EQ(::mkdir(alias.constData(), 0755), 0);
  WriteNative(folder + "/K\xF6nig.lst", List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n"));
  WriteNative(alias + "/b.lst", List("Ben", "Hill", "02/06/2026", "245,s,,,,\r\n"));
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  TCollectOptions o = StoreOptions(f, store, QString());
  o.Prune = true;
  TRunResult r = CollectCapturing(o);
  ASSERT_EQ(r.Result.Stored, 2) << r.Err.toStdString();

  // Moved out of the folder, to where this run does not look.
  ASSERT_EQ(::rename((folder + "/K\xF6nig.lst").constData(), (lists + "/K\xF6nig.lst").constData()), 0);
  o.Inputs = {QFile::decodeName(folder)};
  o.NativeInputs = {folder};
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Pruned, 1) << r.Err.toStdString();
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists WHERE observer = 'Ann'"), 0)
      << "no list is kept from a file that is gone";
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM lists WHERE observer = 'Ben'"), 1) << "the other folder's list stays";
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 1);
  // The temporary folder's removal goes by names as text, which these are not.
  ::unlink((lists + "/K\xF6nig.lst").constData());
}

// The same folder's files named in UTF-8 and not: the store knows them
// under two readings of the folder's name. Looking under the first file's
// reading alone, a run took an edited list.lst for a file new to it, found
// its outing kept (from list.lst itself) and kept the old records.
TEST(StoreKeeps, AFileChangedBesideANameNotInUtf8ReachesTheStore) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QByteArray folder = QFile::encodeName(f.Lists()) + "/Gem\xC3\xA4lde";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  WriteNative(folder + "/Caf\xE9.lst", List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n"));
  WriteNative(folder + "/list.lst", List("Ben", "Hill", "02/06/2026", "245,s,ca 5,,,\r\n"));
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  TCollectOptions o = StoreOptions(f, store, QString());
  TRunResult r = CollectCapturing(o);
  ASSERT_EQ(r.Result.Stored, 2) << r.Err.toStdString();

  WriteNative(folder + "/list.lst", List("Ben", "Hill", "02/06/2026", "245,s,2,,,\r\n"));
  ::utime((folder + "/list.lst").constData(), nullptr);
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Stored, 2) << r.Err.toStdString();
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM records WHERE species = '245' AND no = '2'"), 1)
      << "the edited line is in the store";
  EXPECT_EQ(Count(store, "SELECT SUM(total) FROM tallies WHERE species = '245'"), 2);
  ::unlink((folder + "/Caf\xE9.lst").constData());
}

TEST(StoreKeeps, TheStoreIsNamedAsItCanBeGivenAgain) {
  // Without its password, and otherwise as --db takes it: a socket folder
  // read as part of the database's name, or a port left out, would name
  // another database.
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"postgresql://secretary:SeKrEt99@/atlas?host=/run/postgresql",
       "postgresql://secretary@/atlas?host=/run/postgresql"},
      {"postgresql://secretary@/atlas?host=/run/postgresql&port=5433&password=SeKrEt99",
       "postgresql://secretary@/atlas?host=/run/postgresql&port=5433"},
      {"postgresql://secretary:SeKrEt99@atlas.example:5433/atlas?sslmode=require",
       "postgresql://secretary@atlas.example:5433/atlas"},
      {"postgresql://secretary@atlas.example/atlas", "postgresql://secretary@atlas.example/atlas"},
      {"postgresql:///atlas?host=/run/postgresql&password=SeKrEt99", "postgresql:///atlas?host=/run/postgresql"},
      {"club.sqlite", "club.sqlite"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TStore::ShownName(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown)) << c.given;
}

TEST(StoreKeeps, NoMessageShowsTheDatabasePassword) {
  TPostgres* server = TPostgres::Get();
  if (!server) GTEST_SKIP() << "No PostgreSQL server for the test: " << TPostgres::Why().toStdString();
  const QString secret = QStringLiteral("SeKrEt99");
  // The test's server trusts its socket, so the password is taken and not
  // needed: the run goes through to its summary.
  const QString plain = server->NewDatabase();
  const QString withPassword =
      QString(plain).replace(QStringLiteral("//devurezi@"), QStringLiteral("//devurezi:") + secret + u'@');
  ASSERT_NE(withPassword, plain);
  const QString asQuery = server->NewDatabase() + QStringLiteral("&password=") + secret;
  TFolder f;
  for (const QString& store : {withPassword, asQuery}) {
    TCollectOptions o = StoreOptions(f, store, f.Out());
    o.RecordsLimit = 3;  // the Records sheet's closing line names the store
    const TRunResult r = CollectCapturing(o);
    ASSERT_TRUE(r.Result.Failure.isEmpty()) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("postgresql://devurezi@"))) << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains(secret)) << r.Err.toStdString();
    const auto book = ReadBack(f.Out());
    for (const QString& sheet : book.keys())
      EXPECT_FALSE(QJsonDocument(book[sheet]).toJson().contains(secret.toUtf8())) << sheet.toStdString();
  }

  // The messages of a store that cannot be used.
  {
    TStore s(withPassword);
    s.Exec(QStringLiteral("UPDATE devurezi_schema SET version = 99"));
  }
  struct Case {
    const char* name;
    QString store;
    const char* says;
  } cases[] = {
      {"a server that is not there",
       QStringLiteral("postgresql://devurezi:%1@/club?host=%2none").arg(secret, f.dir.Path()), "cannot be opened"},
      {"a password as a setting",
       QStringLiteral("postgresql:///club?host=%1none&password=%2").arg(f.dir.Path(), secret), "cannot be opened"},
      {"no database named", QStringLiteral("postgresql://devurezi:%1@localhost/").arg(secret), "names no database"},
      {"a store of a newer collector", withPassword, "made by a newer devurezi-collect"},
  };
  for (const Case& c : cases) {
    QProcess p;
    p.start(QStringLiteral(QBX_COLLECT_EXE), {QStringLiteral("--db"), c.store, f.Lists()});
    ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 3) << c.name << ": " << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << c.name << ": " << err.toStdString();
    EXPECT_FALSE(err.contains(secret)) << c.name << ": " << err.toStdString();
  }
}

TEST(StoreKeeps, AMovedClubFolderIsNoCopyOfItself) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  const QString old = f.dir.Path() + QStringLiteral("club"), moved = f.dir.Path() + QStringLiteral("club 2026");
  QDir().mkpath(old + QStringLiteral("/june"));
  const QByteArray list = List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n245,s,,,,\r\n");
  f.dir.File(QStringLiteral("club/june/a.lst"), list);
  f.dir.File(QStringLiteral("club/june/b.lst"), list);  // a copy mailed twice
  f.dir.File(QStringLiteral("club/c.lst"), List("Ben", "Hill", "02/06/2026", "38,s,,,,\r\n"));
  f.dir.File(QStringLiteral("club/notes.lst"), "Shopping list\r\n");
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  TCollectOptions o = StoreOptions(f, store, f.Out());
  o.Inputs = {old};
  TRunResult r = CollectCapturing(o);
  ASSERT_EQ(r.Result.Collected, 2) << r.Err.toStdString();
  ASSERT_EQ(r.Result.Duplicates, 1);

  ASSERT_TRUE(QDir().rename(old, moved));
  o.Inputs = {moved};
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Moved, 3) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Collected, 0);
  EXPECT_EQ(r.Result.Duplicates, 0);
  EXPECT_FALSE(r.Err.contains(QStringLiteral("Duplicate of"))) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Stored, 2);
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM records"), 3);
  EXPECT_EQ(Count(store, "SELECT SUM(lists) FROM tallies WHERE species = '101'"), 1);
  EXPECT_EQ(Count(store, QStringLiteral("SELECT COUNT(*) FROM lists WHERE file LIKE '%1/%'").arg(moved)), 2);
  // A file that is no list has no outing to be known by: it stays under
  // its old path until --prune names the folder that is gone.
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 5);

  o.Inputs = {old, moved};
  o.Prune = true;
  r = CollectCapturing(o);
  ASSERT_TRUE(r.Result.Failure.isEmpty()) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Pruned, 1) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(old + QStringLiteral(": no longer there"))) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Stored, 2);
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 4);
  const QJsonArray rows = ReadBack(f.Out())["Lists"];
  EXPECT_EQ(rows.size(), 5) << QJsonDocument(rows).toJson().toStdString();

  // A copy in its place is a copy, not a move.
  f.dir.File(QStringLiteral("club 2026/june/d.lst"), list);
  o.Inputs = {moved};
  o.Prune = false;
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Moved, 0);
  EXPECT_EQ(r.Result.Duplicates, 1);
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM files"), 5);

  // A folder gone with no folder to have held it is still a mistake.
  o.Inputs = {f.dir.Path() + QStringLiteral("none/club")};
  o.Prune = true;
  EXPECT_THROW(CollectCapturing(o), EQbxError);
}

TEST(StoreKeeps, TheSummaryCountsInWordsAndCountsACopyOnce) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists() + QStringLiteral("/locked"));
  // Two copies of one outing new in one run: a.lst is kept first, then
  // b.lst, with a record more, replaces it.
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n"));
  f.dir.File(QStringLiteral("lists/b.lst"), List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n245,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/c.lst"), "Shopping list\r\n");
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  TCollectOptions o = StoreOptions(f, store, f.Out());
  TRunResult r = CollectCapturing(o);
  EXPECT_EQ(r.Result.Collected, 1) << r.Err.toStdString();
  EXPECT_EQ(r.Result.Duplicates, 1);
  EXPECT_EQ(r.Result.Stored, 1);
  EXPECT_TRUE(
      r.Err.contains(f.Lists() + QStringLiteral("/a.lst: Not collected: %1, a copy of this list with more records")
                                     .arg(f.Place(QStringLiteral("b.lst")))))
      << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("3 of 3 list files new or changed"))) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral(", 1 list collected from them"))) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("which holds 1 list;"))) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("1 copy of a list collected already"))) << r.Err.toStdString();
  EXPECT_FALSE(r.Err.contains(QStringLiteral(" 1 lists")) || r.Err.contains(QStringLiteral(" 1 copies")) ||
               r.Err.contains(QStringLiteral(" 1 folders")))
      << r.Err.toStdString();

  // Nothing new: the run exits 0, and says the store still holds a file
  // with a problem.
  r = CollectCapturing(o);
  EXPECT_EQ(r.Result.ExitStatus(), 0);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("0 of 3 list files new or changed, 0 lists collected")))
      << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("the store holds 1 file with a problem"))) << r.Err.toStdString();
}

TEST(StoreKeeps, TheSecretaryGuidesYearListFindsEveryName) {
  // The query as the secretary's guide gives it, run on a store whose
  // member writes her name in two letter cases.
  const QString guide = QString::fromUtf8(test::ReadBytes(QStringLiteral(QBX_SECRETARY_GUIDE)));
  const qsizetype from = guide.indexOf(QStringLiteral("    -- one member's year list"));
  ASSERT_GE(from, 0);
  QString sql = guide.mid(from, guide.indexOf(u';', from) - from);
  sql.replace(QStringLiteral("\n    "), QStringLiteral("\n"));
  ASSERT_TRUE(sql.contains(QStringLiteral("'Élise Joubert'"))) << sql.toStdString();
  TFolder f;
  f.dir.File(QStringLiteral("lists/e1.lst"), List("\xC3\x89lise Joubert", "Dam", "01/03/2026", "101,s,1,,,\r\n"));
  f.dir.File(QStringLiteral("lists/e2.lst"), List("\xC3\x89LISE JOUBERT ", "Vlei", "02/03/2026", "38,s,1,,,\r\n"));
  const QString store = f.dir.Path() + QStringLiteral("club.sqlite");
  CollectCapturing(StoreOptions(f, store, QString()));
  TStore s(store);
  QSqlQuery& q = s.Run(sql);
  QStringList keys;
  while (q.next()) keys << q.value(1).toString();
  q.finish();
  EXPECT_EQ(keys, (QStringList{"101", "38"}));
}

TEST(StoreKeeps, TheHelpSaysHowToForgetAMovedFolder) {
  QProcess help;
  help.start(QStringLiteral(QBX_COLLECT_EXE), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(60000));
  const QString text = QString::fromLocal8Bit(help.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(QStringLiteral("A folder given that is gone (a club folder moved or renamed) is accepted")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("what the store knows under it is forgotten"))) << text.toStdString();
}
