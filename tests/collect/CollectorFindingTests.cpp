// Finding the list files: only ordinary files, whatever their names, and
// each file once however it is reached.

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

TEST(Collector, ReadsOnlyOrdinaryFilesWhateverTheirNames) {
  TFolder f;
  QDir(f.Lists()).removeRecursively();
  QDir().mkpath(f.Lists() + QStringLiteral("/__MACOSX/lists"));
  const QByteArray root = QFile::encodeName(f.Lists());
  // A name written on a machine that does not use UTF-8: "café" in Windows-1252.
  {
    const QByteArray latin = root + "/caf\xE9.lst";
    const QByteArray bytes = List("Ann", "Dam", "01/06/2026", "101,s,1,,,\r\n");
    FILE* file = std::fopen(latin.constData(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
    std::fclose(file);
  }
  f.dir.File(QStringLiteral("lists/__MACOSX/lists/._caf.lst"), QByteArray("\x00\x05\x16\x07", 4) + "Mac OS X");
  f.dir.File(QStringLiteral("lists/._other.lst"), QByteArray("\x00\x05\x16\x07", 4) + "Mac OS X");
  ASSERT_EQ(::mkfifo((root + "/pipe.lst").constData(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (root + "/zero.lst").constData()), 0);
  {
    QFile big(f.Lists() + QStringLiteral("/big.lst"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(List("Ben", "Dam", "02/06/2026", "101,s,1,,,\r\n"));
    ASSERT_TRUE(big.resize(qint64(17) << 20));  // sparse: costs no disk
  }
  QDir().mkpath(f.Lists() + QStringLiteral("/locked"));
  f.dir.File(QStringLiteral("lists/locked/x.lst"), List("Cy", "Dam", "03/06/2026", "101,s,1,,,\r\n"));
  QFile::setPermissions(f.Lists() + QStringLiteral("/locked"), QFileDevice::Permissions());
  const bool mayReadAnything = ::access((root + "/locked").constData(), R_OK) == 0;

  QProcess p;
  p.start(QStringLiteral(QBX_COLLECT_EXE),
          {QStringLiteral("--catalogue"), f.dir.Path() + QStringLiteral("devurezi.txt"), QStringLiteral("-o"), f.Out(),
           f.Lists()});
  const bool finished = p.waitForFinished(60000);
  if (!finished) p.kill();
  QFile::setPermissions(f.Lists() + QStringLiteral("/locked"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(finished) << "a pipe or a device must not hold the run up";
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  const QString lists = f.Lists() + u'/';
  EXPECT_TRUE(err.contains(lists + "pipe.lst: The file cannot be read: it is not an ordinary file (a pipe or a "
                                   "device), so it is not read"))
      << err.toStdString();
  EXPECT_TRUE(err.contains(lists + "zero.lst: The file cannot be read: it is not an ordinary file"))
      << err.toStdString();
  EXPECT_TRUE(err.contains(lists + "big.lst: The file cannot be read: it is larger than 16 MB")) << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("._"))) << "a Mac archive's companions are passed over without a word";
  EXPECT_FALSE(err.contains(QStringLiteral("MACOSX")));
  if (mayReadAnything) {
    EXPECT_TRUE(err.contains(QStringLiteral("2 of 5 list files collected"))) << err.toStdString();
  } else {
    EXPECT_TRUE(err.contains(lists + "locked/: the folder cannot be read (you are not allowed to read it)"))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("1 of 4 list files collected"))) << err.toStdString();
  }

  auto book = ReadBack(f.Out());
  const QJsonArray cafe = RowWith(book["Lists"], 1, f.Place(QString::fromUtf8("caf\xC3\xA9.lst")));
  ASSERT_FALSE(cafe.isEmpty()) << "a name that is not UTF-8 is read, and shown as Windows-1252";
  EXPECT_EQ(cafe.at(7), QJsonValue(1.0));

  // The same file named on the command line, as the shell passes its bytes.
  QProcess named;
  named.setWorkingDirectory(f.Lists());
  named.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -o \"$1\" \"$(printf 'caf\\351.lst')\""),
               QStringLiteral(QBX_COLLECT_EXE), f.Out()});
  ASSERT_TRUE(named.waitForFinished(60000));
  EXPECT_EQ(named.exitCode(), 0) << named.readAllStandardError().toStdString();
  EXPECT_EQ(ReadBack(f.Out())["Lists"].size(), 2);
}

TEST(Collector, EachFileIsCollectedOnceHoweverItIsReached) {
  TFolder f;
  const QByteArray lists = QFile::encodeName(f.Lists());
  ASSERT_EQ(::symlink("01062026 Dam.lst", (lists + "/link.lst").constData()), 0);
  ASSERT_EQ(::symlink("june", (lists + "/again").constData()), 0);
  const QString june = f.Lists() + QStringLiteral("/june");
  const QString dam = f.Lists() + QStringLiteral("/01062026 Dam.lst");
  const struct {
    const char* What;
    QStringList Inputs;
    const char* First;  // the file of the first row of the Lists sheet
  } cases[] = {
      {"the folder", {f.Lists()}, "01062026 Dam.lst"},
      {"the folder twice", {f.Lists(), f.Lists() + u'/'}, "01062026 Dam.lst"},
      {"a folder inside it first", {june, f.Lists()}, "june/15062026 Hill.lst"},
      {"a file of it first", {dam, f.Lists(), june}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TCollectOptions o = Options(f);
    o.Inputs = c.Inputs;
    const TRunResult run = CollectCapturing(o);
    EXPECT_EQ(run.Result.Files, 6) << run.Err.toStdString();
    const QJsonArray rows = ReadBack(f.Out())["Lists"];
    ASSERT_EQ(rows.size(), 1 + 6);
    EXPECT_TRUE(RowWith(rows, 1, f.Place("link.lst")).isEmpty()) << "the link leads to a file collected already";
    EXPECT_EQ(rows[1].toArray().at(1), f.Place(c.First ? c.First : "01062026 Dam.lst"));
  }

  for (const QString& output : {dam, f.Lists() + QStringLiteral("/link.lst"), june + QStringLiteral("/../link.lst")}) {
    TCollectOptions o = Options(f);
    o.Output = output;
    const QByteArray before = test::ReadBytes(dam);
    EXPECT_THROW(CollectCapturing(o), EQbxError) << output.toStdString();
    EXPECT_EQ(test::ReadBytes(dam), before);
  }
}
