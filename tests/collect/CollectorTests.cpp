// The club's collector over a small folder of members' lists: the workbook
// read back with openpyxl, problems reported and passed over, duplicates
// counted once, the filters, the progress line and the exit statuses.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>
#include <optional>
#include <string_view>
#include <tuple>

#include "CollectorTestUtil.h"
#include "TestUtil.h"
#include "collect/Collect.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "model/ListFile.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

using namespace qbx;
using namespace qbx::collect;

using namespace qbx::collect::test_support;

TEST(Collector, ReadsTheSoundListsAndReportsTheRest) {
  TFolder f;
  const TRunResult run = CollectCapturing(Options(f));
  EXPECT_EQ(run.Result.Files, 6) << "the .txt file is not a list file; .LST is";
  EXPECT_EQ(run.Result.Collected, 3);
  EXPECT_EQ(run.Result.Problems, 2);
  EXPECT_EQ(run.Result.Duplicates, 1);
  EXPECT_EQ(run.Result.Remarks, 1) << "the key the catalogue lacks";
  // With problems, a duplicate and a remark in the run, the status expected is 1, not 0.
  EXPECT_EQ(run.Result.ExitStatus(), 1);

  // Standard error names a file by the input folder as given plus the part below it. Only the
  // duplicate message names the kept copy by its canonical path from Place.
  const QString lists = f.Lists() + u'/';
  EXPECT_TRUE(run.Err.contains(lists + "notes.lst:1: This is not a list file: a list starts with the line Type=QBX1"))
      << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(lists + "partial.lst:9: The species line has 2 of the five fields it needs"))
      << run.Err.toStdString();
  // This copy's observer is "ANN " while the first list's is "Ann", yet it is still matched.
  // Letter case and the trailing space do not keep two copies apart.
  EXPECT_TRUE(
      run.Err.contains(lists + "mailed twice.lst: Duplicate of " + f.Place("01062026 Dam.lst") + "; counted once."))
      << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(lists + "june/20062026 DAM.LST: Species keys not in the catalogue: 999;"))
      << run.Err.toStdString();

  // ReadBack runs the Python reader and fails the test through ADD_FAILURE, with an empty map, if
  // the reader does not finish cleanly.
  auto book = ReadBack(f.Out());
  ASSERT_EQ(book.keys().size(), 3);
  EXPECT_EQ(SheetOrder(f.Out()), (QStringList{"Lists", "Species", "Records"}));

  const QJsonArray& l = book["Lists"];
  // A title row plus one row per list file; readme.txt gets none.
  ASSERT_EQ(l.size(), 7);
  EXPECT_EQ(l[0].toArray(),
            (QJsonArray{"List", "File", "Observer", "Area", "Date", "Start", "Stop", "Records", "Problem"}));
  // Sorted by path: the folder's own files, then the subfolder's.
  EXPECT_EQ(l[1].toArray(), (QJsonArray{1.0, f.Place("01062026 Dam.lst"), "Ann", "Dam", "date:2026-06-01", "time:06:30",
                                        "time:09:15", 2.0}));
  // The first row has eight cells, one fewer than the title: a list without a problem has no
  // Problem cell in what the reader returns. Dates and times come back tagged "date:" and "time:"
  // by the reader.
  EXPECT_EQ(RowWith(l, 1, f.Place("mailed twice.lst")).at(7), QJsonValue(2.0)) << "a duplicate shows its records";
  EXPECT_EQ(RowWith(l, 1, f.Place("mailed twice.lst")).at(8),
            QJsonValue(QStringLiteral("Duplicate of %1; counted once.").arg(f.Place("01062026 Dam.lst"))));
  // The cell has the form "Line N: text. Not collected.", while standard error gives the same text
  // as "file:N: text".
  EXPECT_EQ(RowWith(l, 1, f.Place("notes.lst")).at(8),
            QJsonValue("Line 1: This is not a list file: a list starts with the line Type=QBX1. Not collected."));
  const QJsonArray partial = RowWith(l, 1, f.Place("partial.lst"));
  EXPECT_EQ(partial.at(2), QJsonValue("Dee")) << "what was read of the header is shown";
  EXPECT_EQ(partial.at(4), QJsonValue("date:2026-06-02")) << "as a date, as in every other row";
  EXPECT_EQ(partial.at(8), QJsonValue("Line 9: The species line has 2 of the five fields it needs (key, s or h, No, "
                                      "Count, breeding code). Not collected."));
  // Hill's date used dashes and this one dots; both are read as dates like the slashed ones.
  const QJsonArray dam = RowWith(l, 1, f.Place("june/20062026 DAM.LST"));
  EXPECT_EQ(dam.at(4), QJsonValue("date:2026-06-20")) << "dates with any separator";
  EXPECT_EQ(dam.at(8), QJsonValue("Species keys not in the catalogue: 999; their records are kept without names."));

  // Records: one row per detail line of the collected lists, linked to the
  // Lists sheet by its number; nothing of the partial list or the duplicate.
  const QJsonArray& r = book["Records"];
  // The title row, then Dam's two detail lines, Hill's three and DAM.LST's one.
  ASSERT_EQ(r.size(), 1 + 2 + 3 + 1);
  EXPECT_EQ(r[0].toArray(), (QJsonArray{"List", "Key", "English", "Afrikaans", "Seen or heard", "No", "Count",
                                        "Breeding", "Notes", "Counted as"}));
  // Breeding code 1 is shown as "1 = None". The quoted Notes field keeps its comma, angle bracket
  // and ampersand as typed. "Counted as" repeats the key here.
  EXPECT_EQ(r[1].toArray(), (QJsonArray{1.0, 101.0, "Common Ostrich", "Volstruis", "s", 2.0, "", "1 = None",
                                        "at the <dam> & reeds, early", 101.0}));
  // No "2" above became the number 2.0, while "ca 5" stays text in the same column.
  EXPECT_EQ(r[2].toArray(), (QJsonArray{1.0, 245.0, "Hadeda Ibis", "Hadeda", "h", "ca 5", "", "", "", 245.0}));
  // Column 1 of a Records row is the key, so this finds DAM.LST's record for 999.
  const QJsonArray unknown = RowWith(r, 1, 999.0);
  EXPECT_EQ(unknown.at(2), QJsonValue("")) << "a key the catalogue lacks is kept, without names";
  EXPECT_EQ(RowWith(r, 1, 38.0).at(3), QJsonValue(QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl")));

  // Species: reporting rate over the three collected lists; the ostrich's
  // two lines in Ben's list count once, and only whole numbers add up.
  const QJsonArray& s = book["Species"];
  // The title row, the three catalogue species and key 999.
  ASSERT_EQ(s.size(), 1 + 4);
  EXPECT_EQ(s[0].toArray(), (QJsonArray{"Key", "English", "Afrikaans", "Lists", "Reporting rate", "First date",
                                        "Last date", "Highest breeding code", "Sum of No"}));
  // The ostrich is in Dam (No 2) and twice in Hill (No 3 and 1), which makes 2 of 3 lists, so the
  // rate is 2/3. The sum is 2+3+1 = 6, and the highest breeding code is Hill's 4 over Dam's 1.
  EXPECT_EQ(s[1].toArray(), (QJsonArray{101.0, "Common Ostrich", "Volstruis", 2.0, 2.0 / 3, "date:2026-06-01",
                                        "date:2026-06-15", "4 = Confirmed", 6.0}))
      << "catalogue order";
  // The go-away-bird is only in Hill, with neither No nor breeding code. The row ends after Last
  // date, at seven cells, because both trailing cells are empty.
  EXPECT_EQ(s[2].toArray(), (QJsonArray{38.0, "Grey Go-away-bird", QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl"), 1.0,
                                        1.0 / 3, "date:2026-06-15", "date:2026-06-15"}))
      << "no whole number given: the sum is empty, not 0";
  // The Hadeda is counted from Dam alone, since the mailed copy is a duplicate, and it has no
  // breeding code.
  EXPECT_EQ(s[3].toArray().at(0), QJsonValue(245.0));
  EXPECT_EQ(s[3].toArray().size(), 7) << "\"ca 5\" is no whole number";
  // Empty names and breeding code inside the row read back as "", while the sum 7 comes from
  // DAM.LST's No.
  EXPECT_EQ(s[4].toArray(), (QJsonArray{999.0, "", "", 1.0, 1.0 / 3, "date:2026-06-20", "date:2026-06-20", "", 7.0}))
      << "keys the catalogue lacks come last";
}

// Each case reruns on the same folder. "from 2 June" leaves out Dam and its duplicate (2) and
// collects Hill and DAM (2). "to 15 June" leaves out only DAM. "between" keeps Hill alone. "dam"
// matches "Dam" and "Dam north" and leaves out Hill.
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
    // partial.lst would fail the area and some of the date filters, yet it is still reported. So
    // problems are told before, or regardless of, the filters.
    EXPECT_EQ(run.Result.Problems, 2) << c.name << ": files that are no lists are reported whatever the filter";
  }
}

// ProgressAfter is the time before the progress line starts. An hour never comes in this run, and
// zero starts the line at once.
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
    // The line is redrawn from its start with a carriage return. When shown, both the first count,
    // 1/6, and the last, 6/6, must appear.
    EXPECT_EQ(run.Err.contains(QStringLiteral("\r6/6 files, ")), c.shown) << c.name << ": " << run.Err.toStdString();
    EXPECT_EQ(run.Err.contains(QStringLiteral("\r1/6 files")), c.shown) << c.name;
    if (c.shown) {
      // A problem reported while the line shows starts on a line of its own.
      EXPECT_FALSE(run.Err.contains(QRegularExpression(QStringLiteral("files/s[^\r\n]")))) << run.Err.toStdString();
      EXPECT_TRUE(run.Err.contains(QStringLiteral("files/s\n3 of 6 list files collected"))) << run.Err.toStdString();
    }
    // The closing summary appears unless Quiet, and the problem lines appear in every case.
    EXPECT_EQ(run.Err.contains(QStringLiteral("list files collected")), !c.quiet) << c.name;
    EXPECT_TRUE(run.Err.contains(QStringLiteral("partial.lst:9:"))) << c.name << ": problems are always reported";
  }
}

// Runs the built program as its own process, so the statuses are those a command line sees. good
// holds one whole list and a non-list old.xlsx.
TEST(Collector, ExitStatuses) {
  TFolder f;
  const QString good = f.dir.Path() + QStringLiteral("good");
  QDir().mkpath(good);
  QFile::copy(f.Lists() + QStringLiteral("/01062026 Dam.lst"), good + QStringLiteral("/a.lst"));
  test::WriteBytes(good + QStringLiteral("/old.xlsx"), "last year's collection");
  // A named pipe as the catalogue. Opening it for reading could block, so the 60-second wait below
  // turns a hang into a failure.
  const QString pipe = f.dir.Path() + QStringLiteral("catalogue.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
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
      {"the workbook is one of the files named",
       {"-o", good + "/old.xlsx", good, good + "/old.xlsx"},
       kExitBadArguments},
      {"a catalogue that is a pipe", {"--catalogue", pipe, "-o", out, good}, kExitBadArguments},
  };
  for (const Case& c : cases) {
    QProcess p;
    p.start(QStringLiteral(QBX_COLLECT_EXE), c.args);
    // On a timeout the process is killed and reaped, so the next case starts alone.
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << c.name << ": hangs";
      continue;
    }
    // NormalExit rules out a crash, whose exit code would mean nothing.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(p.exitCode(), c.status) << c.name << ": " << p.readAllStandardError().toStdString();
  }
  // The refused ".xls" name must leave no file behind.
  EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + QStringLiteral("club.xls")));
  // old.xlsx was named as both output and input; the refused run must leave its bytes untouched.
  EXPECT_EQ(test::ReadBytes(good + QStringLiteral("/old.xlsx")), QByteArray("last year's collection"));
}

// The scratch folder is made read-and-enter only, so no file can be created in it. Permissions are
// restored before any check, so the folder can still be removed.
TEST(Collector, AWorkbookThatCannotBeWrittenLeavesTheOldOne) {
  TFolder f;
  test::WriteBytes(f.Out(), "the last collection");
  QFile::setPermissions(f.dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
  const TRunResult run = CollectCapturing(Options(f));
  QFile::setPermissions(f.dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A user allowed to write anywhere gets no Failure, so there is nothing to check.
  if (run.Result.Failure.isEmpty()) GTEST_SKIP() << "running as a user who may write anywhere";
  EXPECT_EQ(run.Result.ExitStatus(), 3);
  // The refused write leaves the earlier workbook's bytes as they were.
  EXPECT_EQ(test::ReadBytes(f.Out()), QByteArray("the last collection"));
  EXPECT_TRUE(run.Err.contains(QStringLiteral("you are not allowed to write in the folder"))) << run.Err.toStdString();
}

// The collector names species as the program does, so it reads no
// catalogue the program refuses as too large to be one; it read up to 512 MB
// where the program stops at 64 MB.
TEST(Collector, RefusesACatalogueTheProgramRefuses) {
  TFolder f;
  TCollectOptions o = Options(f);
  {
    // The inner block closes the file before Collect opens the catalogue.
    QFile big(o.Catalogue);
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(big.resize(kMaxCatalogueBytes + 1));  // sparse: costs no disk
  }
  // The inner try checks the message and rethrows, so EXPECT_THROW still sees the EQbxError.
  // Collect throws here rather than returning a Failure.
  EXPECT_THROW(
      {
        try {
          CollectCapturing(o);
        } catch (const EQbxError& e) {
          EXPECT_TRUE(e.Message().contains(QStringLiteral("larger than 64 MB"))) << e.Message().toStdString();
          throw;
        }
      },
      EQbxError);
  // Nothing is written when the catalogue is refused.
  EXPECT_FALSE(QFile::exists(f.Out()));
}

TEST(Collector, AWorkbookFailureSaysWhatToMend) {
  TFolder f;
  TCollectOptions o = Options(f);
  o.Output = f.dir.Path() + QStringLiteral("none/club.xlsx");
  const TRunResult run = CollectCapturing(o);
  EXPECT_EQ(run.Result.ExitStatus(), 3);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("The workbook %1 was not written: the folder %2 does not exist.")
                                   .arg(o.Output, f.dir.Path() + QStringLiteral("none"))))
      << run.Err.toStdString();
  // Only the plain-words message may show, not the lower-level one.
  EXPECT_FALSE(run.Err.contains(QStringLiteral("Cannot create file"))) << run.Err.toStdString();
}

namespace {

// Unlike List, Count is given rather than counted, so a file can claim more species lines than it
// holds. Area, start and stop are fixed.
QByteArray Header(const QByteArray& observer, const QByteArray& date, const QByteArray& count) {
  return "Type=QBX1\r\nObserver=" + observer + "\r\nArea=Dam\r\nDate=" + date +
         "\r\nStart=06:30\r\nStop=09:15\r\nCount=" + count + "\r\n";
}

// The Lists row of the file and its Problem cell.
QString ProblemOf(const QJsonArray& lists, const QString& file) { return RowWith(lists, 1, file).at(8).toString(); }

}  // namespace

// One whole list among twelve faulty files. Each faulty file's Problem cell is its case's text
// plus " Not collected.", and each counts as one problem.
TEST(Collector, EveryFileThatIsNotAWholeListIsReportedInPlainWords) {
  const QByteArray sixteen = [] {
    QByteArray lines;
    for (int i = 0; i < 16; ++i) lines += "101,s,1,,,\r\n";
    return lines;
  }();
  struct Case {
    const char* file;
    QByteArray bytes;
    const char* problem;
  } cases[] = {
      {"count50.lst", Header("A", "01/06/2026", "50"), "Cut short: Count says 50 species, the file holds 0."},
      {"count33.lst", Header("B", "01/06/2026", "33") + sixteen,
       "Cut short: Count says 33 species, the file holds 16."},
      {"note.lst", Header("C", "01/06/2026", "2") + "101,s,1,,,\r\n245,s,,,,\"in the re",
       "Line 9: Cut short: the line stops part-way, without the line end every line of a list has."},
      {"zeros.lst", Header("D", "01/06/2026", "2") + "101,s,1,,,\r\n245,s," + QByteArray(4096, '\0'),
       "Line 9: Cut short: the line stops part-way, without the line end every line of a list has."},
      {"header.lst", "Type=QBX1\r\nObserver=E\r\nAre",
       "Line 3: Cut short: the file stops at line 3, within the seven header lines a list starts with."},
      {"first.lst", "Type=QB", "Line 1: Cut short: the file stops in its first line."},
      {"empty.lst", "", "The file is empty: there is no list in it."},
      {"other.lst", "Type=QBX2\r\nObserver=F\r\n",
       "Line 1: This is not a list file of this program: it says Type=QBX2 where a list says Type=QBX1."},
      {"nodate.lst", Header("G", "", "1") + "101,s,,,,\r\n",
       "Line 4: The date is missing; a list's date is day/month/year, such as 07/12/2026."},
      {"baddate.lst", Header("H", "31/02/2026", "1") + "101,s,,,,\r\n",
       "Line 4: The date '31/02/2026' cannot be read; a list's date is day/month/year, such as 07/12/2026."},
      {"gap.lst", Header("I", "01/06/2026", "2") + "101,s,,,,\r\n\r\n245,s,,,,\r\n",
       "Line 9: The line is empty where a species line should be."},
      {"code.lst", Header("J", "01/06/2026", "1") + "101,s,,,x,\r\n",
       "Line 8: The breeding code 'x' is not a number; a breeding code is 1 to 5 or nothing."},
  };
  // The shared lists are removed, so only these files are read.
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  f.dir.File(QStringLiteral("lists/whole.lst"), List("K", "Dam", "01/06/2026", "101,s,1,,,\r\n"));
  for (const Case& c : cases) f.dir.File(QStringLiteral("lists/") + c.file, c.bytes);
  const TRunResult run = CollectCapturing(Options(f));
  EXPECT_EQ(run.Result.Collected, 1);
  EXPECT_EQ(run.Result.Problems, int(std::size(cases)));
  auto book = ReadBack(f.Out());
  for (const Case& c : cases)
    EXPECT_EQ(ProblemOf(book["Lists"], f.Place(c.file)),
              QString::fromUtf8(c.problem) + QStringLiteral(" Not collected."))
        << c.file;
  // The title row plus whole.lst's single record.
  EXPECT_EQ(book["Records"].size(), 2) << "only the whole list's record";
  // On standard error a cut-short list ends "; the list is not collected" and a line end, not ".
  // Not collected.".
  EXPECT_TRUE(run.Err.contains(f.Lists() + "/count33.lst: Cut short: Count says 33 species, the file holds 16; the "
                                           "list is not collected\n"))
      << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(f.Lists() + "/note.lst:9: Cut short: ")) << run.Err.toStdString();
  // Wording that looks like a parser's or a library's own must never reach the member.
  for (const char* programmers : {"out of bounds", "of Type", "valid integer", "is not a valid date"})
    EXPECT_FALSE(run.Err.contains(QString::fromLatin1(programmers))) << programmers;
}

// Copies share observer (in any letter case), date and area. A whole copy beats a cut-short one,
// more records beat a newer file, the newer wins when counts are equal, and identical copies go by
// path.
TEST(Collector, OfCopiesOfOneOutingTheBestIsKept) {
  const QByteArray three = "101,s,1,,,\r\n245,s,2,,,\r\n38,s,,,,\r\n";
  const QByteArray two = "101,s,1,,,\r\n245,s,2,,,\r\n";
  struct TCopy {
    const char* file;
    QByteArray bytes;
    // The age is set on the file as its modification time, so "newer" is decided by these numbers.
    int age;  // seconds before now the file was last changed
  };
  struct Case {
    const char* name;
    std::vector<TCopy> copies;
    const char* kept;   // nothing when no copy is collected
    const char* other;  // the copy passed over
    const char* why;    // its Problem cell
  } cases[] = {
      {"the cut-short copy sorts first; the mended one is kept",
       {{"a.lst", Header("Ann", "01/06/2026", "3") + "101,s,1,,,\r\n", 0},
        {"b.lst", List("Ann", "Dam", "01/06/2026", three), 60}},
       "b.lst",
       "a.lst",
       "Cut short: Count says 3 species, the file holds 1. Not collected: b.lst, a whole copy of this list, is "
       "collected instead."},
      {"more records win over a newer file",
       {{"a.lst", List("Ann", "Dam", "01/06/2026", three), 60}, {"b.lst", List("ann", "Dam", "01/06/2026", two), 0}},
       "a.lst",
       "b.lst",
       "Not collected: a.lst, a copy of this list with more records (3, this one 2), is collected instead."},
      {"as many records: the newer file",
       {{"a.lst", List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,3,,,\r\n"), 60},
        {"b.lst", List("Ann", "Dam", "01/06/2026", two), 0}},
       "b.lst",
       "a.lst",
       "Not collected: b.lst, a newer copy of this list, is collected instead."},
      {"the same list twice: the first by path",
       {{"a.lst", List("Ann", "Dam", "01/06/2026", two), 60}, {"b.lst", List("Ann", "Dam", "01/06/2026", two), 0}},
       "a.lst",
       "b.lst",
       "Duplicate of a.lst; counted once."},
      {"no copy whole: both reported",
       {{"a.lst", Header("Ann", "01/06/2026", "3"), 0}, {"b.lst", Header("Ann", "01/06/2026", "3") + "101,s", 0}},
       nullptr,
       "a.lst",
       "Cut short: Count says 3 species, the file holds 0. Not collected."},
  };
  // A fresh folder per case, holding only that case's copies.
  for (const Case& c : cases) {
    TFolder f;
    QDir(f.Lists()).removeRecursively();
    QDir().mkpath(f.Lists());
    for (const TCopy& copy : c.copies) {
      const QString path = f.dir.File(QStringLiteral("lists/") + copy.file, copy.bytes);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      // setFileTime needs an open file. It sets the time to now minus age, so a.lst at 60 is older
      // than b.lst at 0.
      file.setFileTime(QDateTime::currentDateTime().addSecs(-copy.age), QFileDevice::FileModificationTime);
    }
    const TRunResult run = CollectCapturing(Options(f));
    // When no copy is whole, both are problems and neither is a duplicate, so both counts are 0.
    EXPECT_EQ(run.Result.Collected, c.kept ? 1 : 0) << c.name;
    EXPECT_EQ(run.Result.Duplicates, c.kept ? 1 : 0) << c.name;
    auto book = ReadBack(f.Out());
    // The kept copy is named by its whole path.
    QString why = QString::fromUtf8(c.why);
    // The expected text names the kept copy by its short name. " b.lst" becomes a space and its
    // canonical path from Place, as the workbook writes it.
    if (c.kept) why.replace(QStringLiteral(" %1").arg(c.kept), u' ' + f.Place(c.kept));
    EXPECT_EQ(ProblemOf(book["Lists"], f.Place(c.other)), why) << c.name;
    // With no copy kept, only the first 20 characters are compared, because standard error words a
    // cut-short list differently from the cell.
    EXPECT_TRUE(
        run.Err.contains(f.Lists() + u'/' + c.other + QStringLiteral(": ") + why.left(c.kept ? why.size() : 20)))
        << c.name << ": " << run.Err.toStdString();
    if (c.kept) {
      const QJsonArray kept = RowWith(book["Lists"], 1, f.Place(c.kept));
      // Eight cells: the kept copy has no Problem cell.
      EXPECT_EQ(kept.size(), 8) << c.name << ": collected, no problem";
      // The Records rows, less the title, are exactly the kept copy's records.
      EXPECT_EQ(book["Records"].size() - 1, kept.at(7).toInt()) << c.name << ": only the kept copy's records";
    }
  }
}

// Runs the same three lists once with the catalogue and once without.
TEST(Collector, UnknownKeysAndLongTextsAreToldAndTheRestCollected) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  const QByteArray note(40000, 'n');
  f.dir.File(QStringLiteral("lists/long.lst"),
             List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n245,s,,,," + note + "\r\n"));
  f.dir.File(QStringLiteral("lists/keys.lst"),
             List("Ben", "Dam", "02/06/2026", "999,s,,,,\r\n998,s,,,,\r\n999,h,,,,\r\nabc,s,,,,\r\n101,s,,,,\r\n"));
  f.dir.File(QStringLiteral("lists/sound.lst"), List("Cy", "Dam", "03/06/2026", "38,s,,,,\r\n"));
  for (bool catalogue : {true, false}) {
    TCollectOptions o = Options(f);
    if (!catalogue) o.Catalogue.clear();
    const TRunResult run = CollectCapturing(o);
    EXPECT_TRUE(run.Result.Failure.isEmpty()) << run.Err.toStdString();
    EXPECT_EQ(run.Result.Collected, 3);
    // With the catalogue, the cut note and the unknown keys give 2 remarks. Without it, only the
    // cut is left.
    EXPECT_EQ(run.Result.Remarks, catalogue ? 2 : 1) << "without a catalogue no key is named unknown";
    EXPECT_EQ(run.Result.ExitStatus(), 1);
    auto book = ReadBack(f.Out());
    const QString cut = QStringLiteral(
        "Texts longer than a workbook cell holds (32767 characters) were cut, marked "
        "[cut], in line 9.");
    EXPECT_EQ(ProblemOf(book["Lists"], f.Place("long.lst")), cut);
    EXPECT_TRUE(run.Err.contains(f.Lists() + "/long.lst: " + cut)) << run.Err.toStdString();
    const QString notes = RowWith(book["Records"], 1, 245.0).at(8).toString();
    // The note is cut so that, with " [cut]" appended, it fills the 32767-character cell limit
    // exactly.
    EXPECT_EQ(notes.size(), 32767);
    EXPECT_TRUE(notes.endsWith(QStringLiteral("nnn [cut]")));
    const QString unknown = QStringLiteral(
        "Species keys not in the catalogue: 999, 998, abc; their records are kept "
        "without names.");
    EXPECT_EQ(ProblemOf(book["Lists"], f.Place("keys.lst")), catalogue ? unknown : QString());
    EXPECT_EQ(run.Err.contains(f.Lists() + "/keys.lst: " + unknown), catalogue) << run.Err.toStdString();
    // The title row, long.lst's two records, all five of keys.lst and sound.lst's one.
    EXPECT_EQ(book["Records"].size(), 1 + 2 + 5 + 1) << "every record is kept";
  }
}

TEST(Collector, TheWorkbookReadsAtAGlance) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists());
  f.dir.File(QStringLiteral("lists/a.lst"), List("Ann", "Dam", "01/06/2026", "101,s,0,,,\r\n38,s,ca 3,,,\r\n"));
  // A member's name for a file, longer than the 60 characters a column is
  // otherwise kept to.
  const QString longName =
      QStringLiteral("Ben Marais - Dam north shore walk - morning count - 02 June 2026 (second copy).lst");
  // The name must be longer than the usual column width for the width check below to mean
  // anything.
  ASSERT_GT(longName.size(), 80);
  f.dir.File(QStringLiteral("lists/") + longName, List("Ben", "Dam", "02/06/2026", "101,s,0,,,\r\n"));
  const TRunResult run = CollectCapturing(Options(f));
  ASSERT_EQ(run.Result.Collected, 2);

  auto book = ReadBack(f.Out());
  // No 0 still sums: the sum is 0, not empty. "ca 3" gives no sum, so that row ends at seven
  // cells.
  EXPECT_EQ(RowWith(book["Species"], 0, 101.0).at(8), QJsonValue(0.0)) << "whole numbers that add up to 0";
  EXPECT_EQ(RowWith(book["Species"], 0, 38.0).size(), 7) << "no whole number: no sum";

  const QJsonArray layout = Layout(f.Out());
  ASSERT_EQ(layout.size(), 3);
  // The number formats as the reader reports them, with the date's dashes escaped.
  const QString date = QStringLiteral("yyyy\\-mm\\-dd"), time = QStringLiteral("hh:mm");
  const struct {
    const char* name;
    int rows;
    QStringList formats;
    const char* last = "I";  // the last column
  } sheets[] = {
      {"Lists", 3, {"General", "General", "General", "General", date, time, time, "General", "General"}},
      {"Species", 3, {"General", "General", "General", "General", "0.00%", date, date, "General", "General"}},
      {"Records",
       4,
       {"General", "General", "General", "General", "General", "General", "General", "General", "General", "General"},
       "J"},
  };
  // Each sheet has its title row frozen (A2), a filter over its full used range and one bold title
  // cell per column.
  for (std::size_t i = 0; i < std::size(sheets); ++i) {
    const QJsonObject s = layout[qsizetype(i)].toObject();
    EXPECT_EQ(s[u"name"].toString(), QString::fromLatin1(sheets[i].name)) << "tab order";
    EXPECT_EQ(s[u"frozen"], QJsonValue("A2")) << sheets[i].name;
    EXPECT_EQ(s[u"filter"],
              QJsonValue(QStringLiteral("A1:%1%2").arg(QString::fromLatin1(sheets[i].last)).arg(sheets[i].rows)))
        << sheets[i].name;
    EXPECT_EQ(s[u"bold"].toArray().size(), sheets[i].formats.size()) << sheets[i].name;
    for (const QJsonValue bold : s[u"bold"].toArray()) EXPECT_EQ(bold, QJsonValue(true)) << sheets[i].name;
    QStringList formats;
    for (const QJsonValue v : s[u"formats"].toArray()) formats << v.toString();
    while (formats.size() < sheets[i].formats.size()) formats << QStringLiteral("General");
    EXPECT_EQ(formats, sheets[i].formats) << sheets[i].name;
    // No column is narrower than 6.
    for (const QJsonValue w : s[u"widths"].toArray()) EXPECT_GE(w.toDouble(), 6) << sheets[i].name;
  }
  // The secretary prints the Lists sheet: one page wide, landscape, the
  // title row on every page, and the files' names whole.
  const QJsonObject lists = layout[0].toObject();
  EXPECT_EQ(lists[u"print"].toObject(), (QJsonObject{{"orientation", "landscape"},
                                                     {"fitToWidth", 1},
                                                     {"fitToHeight", 0},
                                                     {"fitToPage", true},
                                                     {"titleRows", "$1:$1"}}));
  // The File column is at least as wide as the long name, so the name shows whole. The Problem
  // column stays at most 62 wide.
  EXPECT_GE(lists[u"widths"].toArray().at(1).toDouble(), double(longName.size()));
  EXPECT_LE(lists[u"widths"].toArray().at(8).toDouble(), 62) << "a long remark still wraps off the edge";
}
