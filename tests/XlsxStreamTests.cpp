// The streamed .xlsx workbook read back with openpyxl: rows of several sheets
// appended in any interleaving, texts that XML must escape or cannot hold,
// blanks at the ends of a text, numbers.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "TestUtil.h"
#include "platform/Errors.h"
#include "platform/XlsxStream.h"

using namespace qbx;

// Writes two sheets of a streamed workbook with rows appended in alternation, checks that a sheet
// name differing only in letter case and a text one character over kMaxCellText are refused,
// commits, and reads the book back as JSON through a Python reader. Each sheet must return its
// rows in append order, with control characters XML cannot hold dropped and blanks kept.
TEST(XlsxStream, SheetsWrittenTurnAboutReadBackWhole) {
  test::TScratch dir;
  const QString path = dir.Path() + QStringLiteral("book.xlsx");
  {
    TXlsxStream book(path);
    const int a = book.AddSheet(QStringLiteral("Lists"));
    const int b = book.AddSheet(QStringLiteral("Records (2)"));
    book.AppendRow(a, std::vector{TextCell(QStringLiteral(" a<b>&\"c\x01\x1f\t ")), NumberCell(2.5)});
    // The blank cell reads back as "", "007" keeps its leading zeros as text, and "-3" comes back
    // as the number -3.0.
    book.AppendRow(b, std::vector{TWorkbookCell{}, CellOf(u"007"), CellOf(u"-3")});
    book.AppendRow(a, std::vector{TextCell(QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl \xF0\x9F\x90\xA6"))});
    // With the one row above, sheet b holds 20001 rows; the last, index 20000, is
    // NumberCell(19999).
    for (int i = 0; i < 20000; ++i) book.AppendRow(b, std::vector{NumberCell(i)});
    EXPECT_THROW(book.AddSheet(QStringLiteral("lists")), EQbxError) << "names differ in more than letter case";
    EXPECT_THROW(book.AppendRow(a, std::vector{TextCell(QString(kMaxCellText + 1, u'x'))}), EQbxError);
    // Until Commit the output exists only elsewhere, so the target path stays absent.
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing at the target before the commit";
    book.Commit();
  }
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"}) << "no temporary files left";

  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), QStringLiteral("cells"), path});
  // Waits up to 120000 ms, two minutes, for the reader to finish.
  ASSERT_TRUE(reader.waitForFinished(120000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[u"sheets"].toArray();
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(sheets[0][u"name"], QJsonValue("Lists"));
  EXPECT_EQ(sheets[0][u"rows"].toArray(),
            (QJsonArray{QJsonArray{" a<b>&\"c\t ", 2.5}, QJsonArray{QString::fromUtf8("Kw\xC3\xAAvo\xC3\xABl \xF0\x9F\x90\xA6")}}))
      << "control characters XML cannot hold are left out; blanks at the ends stay";
  const QJsonArray records = sheets[1][u"rows"].toArray();
  ASSERT_EQ(records.size(), 20001);
  EXPECT_EQ(records[0].toArray(), (QJsonArray{"", "007", -3.0}));
  EXPECT_EQ(records[20000].toArray(), (QJsonArray{19999.0}));
}
