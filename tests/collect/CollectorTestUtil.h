#pragma once
// What the collector's tests share: a small folder of members' lists, the
// run with standard error captured, and the workbook read back with
// openpyxl.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>

#include "TestUtil.h"
#include "collect/Collect.h"

namespace qbx::collect::test_support {

using namespace qbx;
using namespace qbx::collect;

const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n"
    "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,38,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n";

// A list file as the program writes it: seven header lines, Count the
// number of species lines, every line ended by CR LF.
inline QByteArray List(const QByteArray& observer, const QByteArray& area, const QByteArray& date,
                       const QByteArray& details, const QByteArray& start = "06:30", const QByteArray& stop = "09:15") {
  const QByteArray count = QByteArray::number(details.count("\r\n"));
  return "Type=QBX1\r\nObserver=" + observer + "\r\nArea=" + area + "\r\nDate=" + date + "\r\nStart=" + start +
         "\r\nStop=" + stop + "\r\nCount=" + count + "\r\n" + details;
}

// Three sound lists (one in a subfolder, one with its extension in capitals
// and a key the catalogue lacks), the first again under another name with
// its observer in other letter case, a file that is not a list, a list with
// a species line of two fields, and a file that is not a list file at all.
struct TFolder {
  test::TScratch dir;
  TFolder() {
    QDir(dir.Path()).mkpath(QStringLiteral("lists/june"));
    dir.File(QStringLiteral("devurezi.txt"), kCatalogue);
    dir.File(QStringLiteral("lists/01062026 Dam.lst"),
             List("Ann", "Dam", "01/06/2026", "101,s,2,,1,\"at the <dam> & reeds, early\"\r\n245,h,ca 5,,,\r\n"));
    dir.File(QStringLiteral("lists/june/15062026 Hill.lst"),
             List("Ben", "Hill", "15-06-2026", "101,s,3,,4,\r\n38,s,,,,\r\n101,h,1,,,\r\n"));
    dir.File(QStringLiteral("lists/june/20062026 DAM.LST"), List("Cy", "Dam north", "20.06.2026", "999,s,7,,,\r\n"));
    dir.File(QStringLiteral("lists/mailed twice.lst"),
             List("ANN ", "Dam", "01/06/2026", "101,s,2,,1,\"at the <dam> & reeds, early\"\r\n245,h,ca 5,,,\r\n"));
    dir.File(QStringLiteral("lists/notes.lst"), "Shopping list\r\neggs\r\n");
    dir.File(QStringLiteral("lists/partial.lst"),
             List("Dee", "Vlei", "02/06/2026", "101,s,,,,\r\n38,s\r\n245,s,,,,\r\n"));
    dir.File(QStringLiteral("lists/readme.txt"), "not a list file\r\n");
  }
  QString Lists() const { return dir.Path() + QStringLiteral("lists"); }
  // A file below the lists folder as the Lists sheet names it: the
  // absolute path, its folders' links resolved.
  QString Place(const QString& below) const { return QFileInfo(Lists()).canonicalFilePath() + u'/' + below; }
  QString Out() const { return dir.Path() + QStringLiteral("club.xlsx"); }
};

struct TRunResult {
  TCollectResult Result;
  QString Err;
};

inline TRunResult CollectCapturing(TCollectOptions options) {
  TRunResult r;
  options.WriteError = [&r](const QString& text) { r.Err += text; };
  r.Result = Collect(options);
  return r;
}

inline TCollectOptions Options(const TFolder& f) {
  TCollectOptions o;
  o.Inputs = {f.Lists()};
  o.Output = f.Out();
  o.Catalogue = f.dir.Path() + QStringLiteral("devurezi.txt");
  return o;
}

// The sheets as openpyxl reads them: name -> rows of cells, a number as a
// double, an empty cell as "".
inline QMap<QString, QJsonArray> ReadBack(const QString& path) {
  QProcess reader;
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

// How each sheet is laid out (ReadWorkbook.py layout), in the order of the
// tabs.
inline QJsonArray Layout(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), QStringLiteral("layout"), path});
  if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
    ADD_FAILURE() << "openpyxl: " << reader.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[u"sheets"].toArray();
}

inline QStringList SheetOrder(const QString& path) {
  QStringList names;
  for (const QJsonValue sheet : Layout(path)) names << sheet[u"name"].toString();
  return names;
}

// The row whose first cell (or the given column) holds the value.
inline QJsonArray RowWith(const QJsonArray& rows, int col, const QJsonValue& value) {
  for (const QJsonValue row : rows)
    if (row.toArray().at(col) == value) return row.toArray();
  return {};
}

}  // namespace qbx::collect::test_support
