// The streamed .xlsx workbook read back with openpyxl: rows of several sheets
// appended in any interleaving, texts that XML must escape or cannot hold,
// blanks at the ends of a text, numbers.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "TestUtil.h"
#include "platform/Errors.h"
#include "workbook/XlsxStream.h"

using namespace qbx;

namespace {

// The workbook's sheets as the reader beside the tests gives them ("cells":
// each sheet's name and rows).
QJsonArray ReadSheets(const QString& path, const char* mode = "cells") {
  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), QString::fromLatin1(mode), path});
  EXPECT_TRUE(reader.waitForFinished(120000));
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[u"sheets"].toArray();
}

}  // namespace

TEST(XlsxStream, SheetsWrittenTurnAboutReadBackWhole) {
  test::TScratch dir;
  const QString path = dir.Path() + QStringLiteral("book.xlsx");
  {
    TXlsxStream book(path);
    const int a = book.AddSheet(QStringLiteral("Lists"));
    const int b = book.AddSheet(QStringLiteral("Records (2)"));
    book.AppendRow(a, std::vector{TextCell(QStringLiteral(" a<b>&\"c\x01\x1f\t ")), NumberCell(2.5)});
    book.AppendRow(b, std::vector{TWorkbookCell{}, CellOf(u"007"), CellOf(u"-3")});
    book.AppendRow(a, std::vector{TextCell(QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl \xF0\x9F\x90\xA6"))});
    for (int i = 0; i < 20000; ++i) book.AppendRow(b, std::vector{NumberCell(i)});
    EXPECT_THROW(book.AddSheet(QStringLiteral("lists")), EQbxError) << "names differ in more than letter case";
    EXPECT_THROW(book.AppendRow(a, std::vector{TextCell(QString(kMaxCellText + 1, u'x'))}), EQbxError);
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing at the target before the commit";
    book.Commit();
  }
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"})
      << "no temporary files left";

  const QJsonArray sheets = ReadSheets(path);
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(sheets[0][u"name"], QJsonValue("Lists"));
  EXPECT_EQ(sheets[0][u"rows"].toArray(),
            (QJsonArray{QJsonArray{" a<b>&\"c\t ", 2.5},
                        QJsonArray{QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl \xF0\x9F\x90\xA6")}}))
      << "control characters XML cannot hold are left out; blanks at the ends stay";
  const QJsonArray records = sheets[1][u"rows"].toArray();
  ASSERT_EQ(records.size(), 20001);
  EXPECT_EQ(records[0].toArray(), (QJsonArray{"", "007", -3.0}));
  EXPECT_EQ(records[20000].toArray(), (QJsonArray{19999.0}));
}

TEST(XlsxStream, ATableReadsAtAGlance) {
  test::TScratch dir;
  const QString path = dir.Path() + QStringLiteral("book.xlsx");
  {
    TXlsxStream book(path);
    const int plain = book.AddSheet(QStringLiteral("Plain"));
    const int table = book.AddTable(QStringLiteral("Ann's lists"), {"Date", "Start", "Rate", "A rather long title"},
                                    {cfDate, cfTime, cfPercent});
    book.AppendRow(plain, std::vector{NumberCell(1)});
    book.AppendRow(table, std::vector{DateCell(QDate(2026, 6, 1)), TimeCell(6 * 60 + 30), NumberCell(0.0655),
                                      TextCell(QString(90, u'x'))});
    book.AppendRow(table, std::vector{TextCell(QStringLiteral("31/02/2026")), TextCell(QStringLiteral("7h30"))});
    book.Commit();
  }
  const QJsonArray cells = ReadSheets(path);
  ASSERT_EQ(cells.size(), 2);
  // One row of one cell: a lone array in braces would be copied, not nested.
  EXPECT_EQ(cells[0][u"rows"].toArray(), (QJsonArray{QJsonValue(QJsonArray{1.0})})) << "a plain sheet stays plain";
  const QJsonArray rows = cells[1][u"rows"].toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].toArray(), (QJsonArray{"date:2026-06-01", "time:06:30", 0.0655, QString(90, u'x')}));
  EXPECT_EQ(rows[2].toArray(), (QJsonArray{"31/02/2026", "7h30"})) << "a text in a date column stays text";

  const QJsonArray layout = ReadSheets(path, "layout");
  ASSERT_EQ(layout.size(), 2);
  EXPECT_EQ(layout[0][u"frozen"], QJsonValue(""));
  EXPECT_EQ(layout[0][u"filter"], QJsonValue(""));
  const QJsonObject t = layout[1].toObject();
  EXPECT_EQ(t[u"frozen"], QJsonValue("A2")) << "the header row stays in place";
  EXPECT_EQ(t[u"filter"], QJsonValue("A1:D3"));
  EXPECT_EQ(t[u"bold"].toArray(), (QJsonArray{true, true, true, true}));
  EXPECT_EQ(t[u"formats"].toArray(), (QJsonArray{"yyyy\\-mm\\-dd", "hh:mm", "0.00%", "General"}));
  const QJsonArray widths = t[u"widths"].toArray();
  ASSERT_EQ(widths.size(), 4);
  EXPECT_GE(widths[0].toDouble(), 10) << "a date is shown whole";
  EXPECT_GE(widths[3].toDouble(), 21) << "the header with its filter button";
  EXPECT_LE(widths[3].toDouble(), 60) << "a long text does not push the other columns away";
}

// The sheets are compressed on a thread of their own, a chunk at a time.
// Two sheets written turn about, each many chunks long, come out whole and
// each in the order its rows were given.
TEST(XlsxStream, LongSheetsWrittenTurnAboutKeepTheirRowsInOrder) {
  test::TScratch dir;
  const QString path = dir.Path() + QStringLiteral("book.xlsx");
  constexpr int kRows = 30000;
  {
    TXlsxStream book(path);
    const int a = book.AddSheet(QStringLiteral("A"));
    const int b = book.AddSheet(QStringLiteral("B"));
    for (int i = 0; i < kRows; ++i) {
      book.AppendRow(a, std::vector{NumberCell(i), TextCell(QStringLiteral("a row of the first sheet %1").arg(i))});
      book.AppendRow(b, std::vector{TextCell(QStringLiteral("b%1").arg(i)), NumberCell(-i)});
    }
    book.Commit();
  }
  // The rows as the sheets' XML holds them: the row numbers in the order
  // they come, and the first cell of each.
  QProcess check;
  check.start(QStringLiteral(QBX_PYTHON3),
              {QStringLiteral("-c"),
               QStringLiteral("import re, sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "for n in ('xl/worksheets/sheet1.xml', 'xl/worksheets/sheet2.xml'):\n"
                              "    rows = [int(r) for r in re.findall(rb'<row r=\"(\\d+)\"', z.read(n))]\n"
                              "    print(len(rows), int(rows == sorted(rows)), rows[0], rows[-1])\n"),
               path});
  ASSERT_TRUE(check.waitForFinished(120000));
  ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
  const QString expected = QStringLiteral("%1 1 1 %1\n").arg(kRows);
  EXPECT_EQ(QString::fromLatin1(check.readAllStandardOutput()), expected + expected);

  const QJsonArray sheets = ReadSheets(path);
  ASSERT_EQ(sheets.size(), 2);
  const QJsonArray first = sheets[0][u"rows"].toArray(), second = sheets[1][u"rows"].toArray();
  ASSERT_EQ(first.size(), kRows);
  ASSERT_EQ(second.size(), kRows);
  for (int i : {0, 1, kRows / 2, kRows - 1}) {
    EXPECT_EQ(first[i].toArray(), (QJsonArray{double(i), QStringLiteral("a row of the first sheet %1").arg(i)}));
    EXPECT_EQ(second[i].toArray(), (QJsonArray{QStringLiteral("b%1").arg(i), double(-i)}));
  }
}

// A sheet that cannot be written (here: past the largest file the process
// may write) is told as the workbook that could not be made, from the
// thread that compresses it, and nothing is left behind.
TEST(XlsxStream, ASheetThatCannotBeWrittenIsToldAndNothingIsLeft) {
  test::TScratch dir;
  const QString path = dir.Path() + QStringLiteral("book.xlsx");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool told = false;
  try {
    TXlsxStream book(path);
    const int sheet = book.AddSheet(QStringLiteral("Big"));
    // Numbers that do not repeat, so that the compressed sheet passes the
    // limit.
    quint64 x = 88172645463325252ull;
    for (int i = 0; i < 400000; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      book.AppendRow(sheet, std::vector{NumberCell(double(x % 1000000007)), TextCell(QString::number(x, 36))});
    }
    book.Commit();
  } catch (const EQbxError&) {
    told = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal);
  EXPECT_TRUE(told);
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no workbook, no temporary files";
}

// Columns whose texts repeat are written through the workbook's table of
// texts. Whatever goes that way reads back as it was given: texts XML must
// escape, blanks at the ends, cells after gaps, a text too long to share,
// and, once the table is full, the texts that no longer fit it.
TEST(XlsxStream, RepeatingTextsReadBackAsGivenAndTheirTableStaysBounded) {
  test::TScratch dir;
  const QString path = dir.Path() + QStringLiteral("book.xlsx");
  const QString odd = QStringLiteral(" a<b>&\"c\" ");
  const QString bird = QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl \xF0\x9F\x90\xA6");
  const QString longText(300, u'y');
  constexpr int kDistinct = 70000;  // more than the table holds
  {
    TXlsxStream book(path);
    const int sheet = book.AddTable(QStringLiteral("Records"), {"List", "Name", "Gap", "Note", "Code"});
    book.ShareTexts(sheet, {1, 4});
    for (int i = 0; i < 3; ++i) {
      book.AppendRow(sheet, std::vector{NumberCell(i), TextCell(odd), TWorkbookCell{}, TextCell(QStringLiteral("n")),
                                        TextCell(bird)});
      book.AppendRow(
          sheet, std::vector{TWorkbookCell{}, TextCell(bird), TWorkbookCell{}, TWorkbookCell{}, TextCell(longText)});
    }
    for (int i = 0; i < kDistinct; ++i)
      book.AppendRow(sheet, std::vector{NumberCell(i), TextCell(QStringLiteral("name %1").arg(i))});
    book.Commit();
  }
  const QJsonArray sheets = ReadSheets(path);
  ASSERT_EQ(sheets.size(), 1);
  const QJsonArray rows = sheets[0][u"rows"].toArray();
  ASSERT_EQ(rows.size(), 1 + 6 + kDistinct);
  EXPECT_EQ(rows[0].toArray(), (QJsonArray{"List", "Name", "Gap", "Note", "Code"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[1 + 2 * i].toArray(), (QJsonArray{double(i), odd, "", "n", bird}));
    EXPECT_EQ(rows[2 + 2 * i].toArray(), (QJsonArray{"", bird, "", "", longText}));
  }
  for (int i : {0, 1, 65535, 65536, kDistinct - 1})
    EXPECT_EQ(rows[7 + i].toArray(), (QJsonArray{double(i), QStringLiteral("name %1").arg(i)}));

  // The table holds each text once, and no more texts than its bound.
  QProcess check;
  check.start(QStringLiteral(QBX_PYTHON3),
              {QStringLiteral("-c"),
               QStringLiteral("import re, sys, zipfile\n"
                              "x = zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml')\n"
                              "texts = re.findall(rb'<si>(.*?)</si>', x)\n"
                              "print(len(texts), len(set(texts)))\n"),
               path});
  ASSERT_TRUE(check.waitForFinished(120000));
  ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
  EXPECT_EQ(check.readAllStandardOutput().toStdString(), "65536 65536\n");
}
