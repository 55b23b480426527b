#pragma once
// A member's lists small enough to work out by hand what every records
// view must show: two observers, a species first heard then seen, a key the
// catalogue lacks, a list read only in part, an archive folder beside
// Lists, and (Edit) a list changed and another deleted after indexing.

#include <QDir>
#include <QFile>
#include <QString>

#include "TestUtil.h"

namespace qbx::test {

inline const QByteArray kRecordsCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
    "Kuifkopdobbertjie,Great Crested Grebe,3,2,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,10,,,,,,\r\n"
    "Huismossie,House Sparrow,1,20,,,,,,\r\n"
    "Bontrokkie,African Stonechat,2,30,,,,,,\r\n";

inline QByteArray ListBytes(const char* observer, const char* area, const char* date, const char* details) {
  return QByteArray("Type=QBX1\r\nObserver=") + observer + "\r\nArea=" + area + "\r\nDate=" + date +
         "\r\nStart=06:00\r\nStop=09:00\r\nCount=\r\n" + details;
}

class TRecordsFixture {
 public:
  explicit TRecordsFixture(const QString& user) : user_(user) {
    QDir().mkpath(user + QStringLiteral("Lists"));
    QDir().mkpath(user + QStringLiteral("Archive/2023"));
    Write(QStringLiteral("Archive/2023/20112023 Rietvlei.lst"),
          ListBytes("Ann", "Rietvlei", "20/11/2023", "20,s,,,,\r\nZZ9,s,,,,\r\n"));
    Write(QStringLiteral("Lists/01032024 Rietvlei.lst"),
          ListBytes("Ann", "Rietvlei", "01/03/2024", "1,s,2,5,,\r\n10,h,,,,\r\n"));
    Write(QStringLiteral("Lists/15062024 Marievale.lst"),
          ListBytes("Ann", "Marievale", "15/06/2024", "2,h,,,,\r\n10,s,,,,\r\n"));
    Write(QStringLiteral("Lists/07072024 Rietvlei.lst"), ListBytes("ann ", "Rietvlei", "07/07/2024", "2,s,,,,\r\n"));
    Write(QStringLiteral("Lists/02022025 Rietvlei.lst"),
          ListBytes("Bob", "Rietvlei", "02/02/2025", "1,h,,,,\r\n2,s,1,,,\r\n"));
    // Reading stops at the third line: the lines before it are the list.
    Write(QStringLiteral("Lists/05052025 Marievale.lst"),
          ListBytes("Ann", "Marievale", "05/05/2025", "20,h,,,,\r\nbad line\r\n1,s,,,,\r\n"));
    // Not a list at all.
    Write(QStringLiteral("Lists/notes.lst"), "shopping: bread, milk\r\n");
  }

  // After a first index: the Marievale list of 2024 gets its grebe seen,
  // with a breeding code, and the list of July 2024 is deleted.
  void Edit() const {
    Write(QStringLiteral("Lists/15062024 Marievale.lst"),
          ListBytes("Ann", "Marievale", "15/06/2024", "2,s,1,,3,nest\r\n10,s,,,,\r\n"));
    QFile::remove(user_ + QStringLiteral("Lists/07072024 Rietvlei.lst"));
  }

  QString Path(const QString& relative) const { return QDir::cleanPath(user_ + relative); }

  void Write(const QString& relative, const QByteArray& bytes) const {
    WriteBytes(user_ + relative, bytes);
    // A change within the file system's clock tick must still be seen.
    QFile f(user_ + relative);
    if (f.open(QIODevice::ReadWrite)) {
      static int tick = 0;
      f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(++tick), QFileDevice::FileModificationTime);
    }
  }

 private:
  QString user_;
};

}  // namespace qbx::test
