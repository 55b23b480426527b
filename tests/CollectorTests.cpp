// The club's collector over a small folder of members' lists: the workbook
// read back with openpyxl, problems reported and passed over, duplicates
// counted once, the filters, the progress line and the exit statuses.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "Collector.h"
#include "TestUtil.h"

using namespace qbx;
using namespace qbx::collect;

namespace {

// Keys 101, 38 and 245, in that order. The order is the one the Species sheet follows, and 38's
// Afrikaans name holds non-ASCII letters in UTF-8.
const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n"
    "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,38,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n";

// The header's Count is always 0 here, whatever the details hold, so any count the workbook shows
// comes from the detail lines.
QByteArray List(const QByteArray& observer, const QByteArray& area, const QByteArray& date, const QByteArray& details) {
  return "Type=QBX1\r\nObserver=" + observer + "\r\nArea=" + area + "\r\nDate=" + date +
         "\r\nStart=06:30\r\nStop=09:15\r\nCount=0\r\n" + details;
}

// Three sound lists (one in a subfolder, one with its extension in capitals),
// the first again under another name with its observer in other letter
// case, a file that is not a list, a list that stops at line 9, and a file
// that is not a list file at all.
struct TFolder {
  test::TScratch dir;
  TFolder() {
    QDir(dir.Path()).mkpath(QStringLiteral("lists/june"));
    // The catalogue lies outside the lists folder, so it is never taken for an input.
    dir.File(QStringLiteral("devurezi.txt"), kCatalogue);
    dir.File(QStringLiteral("lists/01062026 Dam.lst"),
             List("Ann", "Dam", "01/06/2026", "101,s,2,,1,\"at the <dam> & reeds, early\"\r\n245,h,ca 5,,,\r\n"));
    dir.File(QStringLiteral("lists/june/15062026 Hill.lst"),
             List("Ben", "Hill", "15-06-2026", "101,s,3,,4,\r\n38,s,,,,\r\n101,h,1,,,\r\n"));
    dir.File(QStringLiteral("lists/june/20062026 DAM.LST"),
             List("Cy", "Dam north", "20.06.2026", "999,s,7,,,\r\n"));
    dir.File(QStringLiteral("lists/mailed twice.lst"),
             List("ANN ", "Dam", "01/06/2026", "101,s,2,,1,\r\n245,h,ca 5,,,\r\n"));
    dir.File(QStringLiteral("lists/notes.lst"), "Shopping list\r\neggs\r\n");
    dir.File(QStringLiteral("lists/partial.lst"), List("Dee", "Vlei", "02/06/2026", "101,s,,,,\r\n38,s\r\n245,s,,,,\r\n"));
    dir.File(QStringLiteral("lists/readme.txt"), "not a list file\r\n");
  }
  QString Lists() const { return dir.Path() + QStringLiteral("lists"); }
  QString Out() const { return dir.Path() + QStringLiteral("club.xlsx"); }
};

struct TRunResult {
  TCollectResult Result;
  QString Err;
};

// The lambda holds r by reference, which is sound because Collect finishes before r is returned.
TRunResult CollectCapturing(TCollectOptions options) {
  TRunResult r;
  options.WriteError = [&r](const QString& text) { r.Err += text; };
  r.Result = Collect(options);
  return r;
}

TCollectOptions Options(const TFolder& f) {
  TCollectOptions o;
  o.Inputs = {f.Lists()};
  o.Output = f.Out();
  o.Catalogue = f.dir.Path() + QStringLiteral("devurezi.txt");
  return o;
}

// The sheets as openpyxl reads them: name -> rows of cells, a number as a
// double, an empty cell as "".
QMap<QString, QJsonArray> ReadBack(const QString& path) {
  QProcess reader;
  // The reader's "cells" mode prints JSON holding a "sheets" array of names and rows. On failure
  // the map comes back empty, so the later checks on sheet names fail.
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), QStringLiteral("cells"), path});
  if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
    ADD_FAILURE() << "openpyxl: " << reader.readAllStandardError().toStdString();
    return {};
  }
  QMap<QString, QJsonArray> sheets;
  for (const QJsonValue s : QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[u"sheets"].toArray())
    sheets[s[u"name"].toString()] = s[u"rows"].toArray();
  return sheets;
}

// The row whose first cell (or the given column) holds the value.
QJsonArray RowWith(const QJsonArray& rows, int col, const QJsonValue& value) {
  // When no row matches, an empty array comes back, and its at() gives an undefined value that
  // fails the comparison rather than crashing.
  for (const QJsonValue row : rows)
    if (row.toArray().at(col) == value) return row.toArray();
  return {};
}

}  // namespace

TEST(Collector, ReadsTheSoundListsAndReportsTheRest) {
  TFolder f;
  const TRunResult run = CollectCapturing(Options(f));
  // The six .lst and .LST files break down as 3 collected, 2 problems and 1 duplicate. The
  // readme.txt is not counted.
  EXPECT_EQ(run.Result.Files, 6) << "the .txt file is not a list file; .LST is";
  EXPECT_EQ(run.Result.Collected, 3);
  EXPECT_EQ(run.Result.Problems, 2);
  EXPECT_EQ(run.Result.Duplicates, 1);
  EXPECT_EQ(run.Result.ExitStatus(), 1);

  const QString lists = f.Lists() + u'/';
  EXPECT_TRUE(run.Err.contains(lists + "notes.lst:1: The list is not of Type \"QBX1\"")) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(lists + "partial.lst:9: List index out of bounds (2)")) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(lists + "mailed twice.lst: the same list as 01062026 Dam.lst, counted once"))
      << run.Err.toStdString();

  auto book = ReadBack(f.Out());
  ASSERT_EQ(book.keys(), (QStringList{"Lists", "Records", "Species"}));

  const QJsonArray& l = book["Lists"];
  // One heading row plus one row for each of the six files, whatever became of them.
  ASSERT_EQ(l.size(), 7);
  EXPECT_EQ(l[0].toArray().at(8), QJsonValue("Problem"));
  // Sorted by path: the folder's own files, then the subfolder's.
  EXPECT_EQ(l[1].toArray(), (QJsonArray{1.0, "01062026 Dam.lst", "Ann", "Dam", "2026-06-01", "06:30", "09:15", 2.0}));
  EXPECT_EQ(RowWith(l, 1, "mailed twice.lst").at(8), QJsonValue("Duplicate of 01062026 Dam.lst; counted once."));
  EXPECT_EQ(RowWith(l, 1, "notes.lst").at(8), QJsonValue("Line 1: The list is not of Type \"QBX1\". Not collected."));
  const QJsonArray partial = RowWith(l, 1, "partial.lst");
  EXPECT_EQ(partial.at(2), QJsonValue("Dee")) << "what was read of the header is shown";
  EXPECT_EQ(partial.at(8), QJsonValue("Line 9: List index out of bounds (2). Not collected."));
  EXPECT_EQ(RowWith(l, 1, "june/20062026 DAM.LST").at(4), QJsonValue("2026-06-20")) << "dates with any separator";

  // Records: one row per detail line of the collected lists, linked to the
  // Lists sheet by its number; nothing of the partial list or the duplicate.
  const QJsonArray& r = book["Records"];
  // The heading row, then Dam's 2 lines, Hill's 3 and the one line of 20062026 DAM.LST.
  ASSERT_EQ(r.size(), 1 + 2 + 3 + 1);
  EXPECT_EQ(r[0].toArray(), (QJsonArray{"List", "Key", "English", "Afrikaans", "Seen or heard", "No", "Count",
                                        "Breeding", "Notes"}));
  EXPECT_EQ(r[1].toArray(), (QJsonArray{1.0, 101.0, "Common Ostrich", "Volstruis", "s", 2.0, "", "1 = None",
                                        "at the <dam> & reeds, early"}));
  // This row reads back with six cells: the empty ones at its end are not there.
  EXPECT_EQ(r[2].toArray(), (QJsonArray{1.0, 245.0, "Hadeda Ibis", "Hadeda", "h", "ca 5"}));
  const QJsonArray unknown = RowWith(r, 1, 999.0);
  EXPECT_EQ(unknown.at(2), QJsonValue("")) << "a key the catalogue lacks is kept, without names";
  EXPECT_EQ(RowWith(r, 1, 38.0).at(3), QJsonValue(QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl")));

  // Species: reporting rate over the three collected lists; the ostrich's
  // two lines in Ben's list count once, and only whole numbers add up.
  const QJsonArray& s = book["Species"];
  // The heading row, the three catalogue species and key 999, which the catalogue lacks.
  ASSERT_EQ(s.size(), 1 + 4);
  EXPECT_EQ(s[0].toArray(), (QJsonArray{"Key", "English", "Afrikaans", "Lists", "Reporting rate", "First date",
                                        "Last date", "Highest breeding code", "Sum of No"}));
  // The ostrich is in 2 of 3 lists, which gives a rate of 2/3. Sum of No adds every line: 2 from
  // Dam plus 3 and 1 from Hill's two lines make 6. The highest breeding code, 4, comes from Hill.
  EXPECT_EQ(s[1].toArray(), (QJsonArray{101.0, "Common Ostrich", "Volstruis", 2.0, 2.0 / 3, "2026-06-01",
                                        "2026-06-15", "4 = Confirmed", 6.0}))
      << "catalogue order";
  EXPECT_EQ(s[2].toArray(), (QJsonArray{38.0, "Grey Go-away-bird", QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl"), 1.0,
                                        1.0 / 3, "2026-06-15", "2026-06-15", "", 0.0}));
  EXPECT_EQ(s[3].toArray().at(0), QJsonValue(245.0));
  EXPECT_EQ(s[3].toArray().at(8), QJsonValue(0.0)) << "\"ca 5\" is no whole number";
  EXPECT_EQ(s[4].toArray(), (QJsonArray{999.0, "", "", 1.0, 1.0 / 3, "2026-06-20", "2026-06-20", "", 7.0}))
      << "keys the catalogue lacks come last";
}

// With from 2 June, Hill and DAM are collected, while Dam and its copy are left out. With to 15
// June, Dam and Hill are collected and DAM is left out, the copy staying a duplicate. Between the
// two dates only Hill remains. The area "dam" matches Dam and "Dam north" but leaves Hill out.
TEST(Collector, DatesAndAreaChooseTheLists) {
  TFolder f;
  struct Case {
    const char* name;
    std::optional<QDate> from, to;
    QString area;
    int collected, leftOut;
  } cases[] = {
      {"from (the copy mailed twice is left out with its first)", QDate(2026, 6, 2), {}, {}, 2, 2},
      {"to, inclusive", {}, QDate(2026, 6, 15), {}, 2, 1},
      {"between", QDate(2026, 6, 2), QDate(2026, 6, 19), {}, 1, 3},
      {"area, any case, part of the name", {}, {}, QStringLiteral("dam"), 2, 1},
  };
  for (const Case& c : cases) {
    TCollectOptions o = Options(f);
    o.From = c.from;
    o.To = c.to;
    o.Area = c.area;
    const TRunResult run = CollectCapturing(o);
    EXPECT_EQ(run.Result.Collected, c.collected) << c.name;
    EXPECT_EQ(run.Result.LeftOut, c.leftOut) << c.name;
    // The notes file has no date, and partial's date of 2 June lies within each range, so both
    // problems are reported under every filter.
    EXPECT_EQ(run.Result.Problems, 2) << c.name << ": files that are no lists are reported whatever the filter";
  }
}

// A threshold of an hour is never reached, while one of zero shows the line from the first file.
TEST(Collector, TheProgressLineComesOnlyForLongRuns) {
  TFolder f;
  struct Case {
    const char* name;
    std::chrono::milliseconds after;
    bool quiet, shown;
  } cases[] = {
      {"run shorter than the threshold", std::chrono::hours(1), false, false},
      {"run past the threshold", std::chrono::milliseconds(0), false, true},
      {"--quiet", std::chrono::milliseconds(0), true, false},
  };
  for (const Case& c : cases) {
    TCollectOptions o = Options(f);
    o.ProgressAfter = c.after;
    o.Quiet = c.quiet;
    const TRunResult run = CollectCapturing(o);
    // The line is rewritten in place after a carriage return, from 1/6 up to 6/6, since six list
    // files are read.
    EXPECT_EQ(run.Err.contains(QStringLiteral("\r6/6 files, ")), c.shown) << c.name << ": " << run.Err.toStdString();
    EXPECT_EQ(run.Err.contains(QStringLiteral("\r1/6 files")), c.shown) << c.name;
    if (c.shown) {
      // A problem reported while the line shows starts on a line of its own.
      EXPECT_FALSE(run.Err.contains(QRegularExpression(QStringLiteral("files/s[^\r\n]")))) << run.Err.toStdString();
      EXPECT_TRUE(run.Err.contains(QStringLiteral("files/s\n3 of 6 list files collected"))) << run.Err.toStdString();
    }
    EXPECT_EQ(run.Err.contains(QStringLiteral("list files collected")), !c.quiet) << c.name;
    EXPECT_TRUE(run.Err.contains(QStringLiteral("partial.lst:9:"))) << c.name << ": problems are always reported";
  }
}

// Runs the built executable itself, so arguments and exit codes are checked as a user would meet
// them.
TEST(Collector, ExitStatuses) {
  TFolder f;
  const QString good = f.dir.Path() + QStringLiteral("good");
  QDir().mkpath(good);
  // The good folder holds one sound list, so reading it ends with status 0.
  QFile::copy(f.Lists() + QStringLiteral("/01062026 Dam.lst"), good + QStringLiteral("/a.lst"));
  const QString out = f.Out();
  struct Case {
    const char* name;
    QStringList args;
    int status;
  } cases[] = {
      {"every file read", {"-o", out, good}, 0},
      {"a file named on its own", {"-o", out, good + "/a.lst"}, 0},
      {"some files with problems", {"-o", out, f.Lists()}, 1},
      {"no workbook named", {good}, kExitBadArguments},
      {"no input", {"-o", out}, kExitBadArguments},
      {"an input that does not exist", {"-o", out, good + "/none"}, kExitBadArguments},
      {"a date that is none", {"--from", "31/02/2026", "-o", out, good}, kExitBadArguments},
      {"from after to", {"--from", "2026-06-02", "--to", "2026-06-01", "-o", out, good}, kExitBadArguments},
      {"not .xlsx", {"-o", f.dir.Path() + "club.xls", good}, kExitBadArguments},
      {"an unreadable catalogue", {"--catalogue", good + "/none.txt", "-o", out, good}, kExitBadArguments},
      {"an unknown option", {"--colour", "-o", out, good}, kExitBadArguments},
      {"a workbook in a missing folder", {"-o", f.dir.Path() + "none/club.xlsx", good}, 3},
  };
  for (const Case& c : cases) {
    QProcess p;
    p.start(QStringLiteral(QBX_COLLECT_EXE), c.args);
    ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(p.exitCode(), c.status) << c.name << ": " << p.readAllStandardError().toStdString();
  }
  // The .xls output is refused before anything is written, so no file of that name appears.
  EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + QStringLiteral("club.xls")));
}

TEST(Collector, AWorkbookThatCannotBeWrittenLeavesTheOldOne) {
  TFolder f;
  test::WriteBytes(f.Out(), "the last collection");
  // A folder made read-only lets no new file be made in it, so the workbook cannot be written
  // beside the old one.
  QFile::setPermissions(f.dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
  const TRunResult run = CollectCapturing(Options(f));
  // Permissions are restored before any check, so the scratch folder can be cleaned up even when a
  // check fails.
  QFile::setPermissions(f.dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A user allowed to write anywhere succeeds despite the permissions, and then there is nothing
  // to test.
  if (run.Result.Failure.isEmpty()) GTEST_SKIP() << "running as a user who may write anywhere";
  EXPECT_EQ(run.Result.ExitStatus(), 3);
  EXPECT_EQ(test::ReadBytes(f.Out()), QByteArray("the last collection"));
  EXPECT_TRUE(run.Err.contains(QStringLiteral("The workbook was not written"))) << run.Err.toStdString();
}
