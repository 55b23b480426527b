// Replacing a file whole or not at all, on a real full file system too.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <functional>

#include "Faults.h"
#include "TestUtil.h"
#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "platform/TextFile.h"

using namespace qbx;

namespace {

int CodeOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return 0;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions) {
  test::TScratch dir;
  const QString path = dir.File(QStringLiteral("list.lst"), "old");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  WriteFileAtomically(path, "new contents");
  EXPECT_EQ(test::ReadBytes(path), QByteArray("new contents"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir.Path()), QStringList{"list.lst"}) << "nothing left beside it";
}

TEST(AtomicFile, AFileThatCannotBeWrittenIsLeftAsItWas) {
  test::TScratch dir;
  const QString readOnly = dir.File(QStringLiteral("read-only.lst"), "kept");
  QFile::setPermissions(readOnly, QFile::ReadOwner);
  QDir(dir.Path()).mkdir(QStringLiteral("folder.lst"));
  struct Case {
    const char* name;
    QString path;
    int code;
    const char* message;
  } cases[] = {
      {"missing folder", dir.Path() + "Lists/x.lst", 3, "Invalid filename"},
      {"read-only file", readOnly, 5, "File access denied"},
      {"folder in the way", dir.Path() + "folder.lst", 5, "File access denied"},
      {"name too long", dir.Path() + QString(300, u'x'), 206,
       "I/O error 206: the file name is too long. Choose a shorter name"},
  };
  const QStringList before = Entries(dir.Path());
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(c.path, "new"); }), c.code) << c.name;
    EXPECT_EQ(InOutError(c.code).Message(), QString::fromLatin1(c.message)) << c.name;
  }
  EXPECT_EQ(test::ReadBytes(readOnly), QByteArray("kept"));
  EXPECT_EQ(Entries(dir.Path()), before) << "no file left behind";
  EXPECT_EQ(InOutError(2).Message(), QStringLiteral("File not found"));
}

// A full disk used to empty the file and report success: the bytes waited in
// a buffer, the write failed at commit and the rename went ahead anyway. The
// test fills a real 64 KiB tmpfs, mounted in a mount namespace of a child
// process; where that is not allowed, a file-size limit in the child makes
// the write fail the same way.
TEST(AtomicFile, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  test::TScratch dir;
  const QString folder = dir.Path() + "disk";
  ASSERT_TRUE(QDir().mkpath(folder));
  const int rc = test::InChild([&] {
    const QByteArray mountPoint = QFile::encodeName(folder);
    const bool tmpfs = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") == 0;
    const QString path = folder + "/list.lst";
    const QByteArray old = "Type=QBX1\r\nArea=Dam walk\r\n";
    test::WriteBytes(path, old);
    if (tmpfs) {
      // Fill the disk to the last block.
      QFile filler(folder + "/filler");
      if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 10;
      const QByteArray block(4096, 'x');
      while (filler.write(block) > 0) {
      }
      filler.close();
    } else {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{16, 16};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    }
    // 32 bytes, as a short list header is.
    const QStringList lines = {QStringLiteral("Type=QBX1"), QStringLiteral("Observer=Ann Smith")};
    try {
      WriteTextLines(path, lines);
      return 20;  // reported success
    } catch (const EFCreateError&) {
    }
    if (test::ReadBytes(path) != old) return 21;
    const int code = CodeOf([&] { WriteFileAtomically(folder + "/new.lst", EncodeLines(lines)); });
    if (code != (tmpfs ? 112 : 223)) return 22;
    if (QFileInfo::exists(folder + "/new.lst")) return 23;
    const QStringList left = Entries(folder);
    if (left != (tmpfs ? QStringList{"filler", "list.lst"} : QStringList{"list.lst"})) return 24;
    return tmpfs ? 0 : 1;
  });
  ASSERT_TRUE(rc == 0 || rc == 1) << "child failed with " << rc;
  std::printf("full disk: %s\n", rc == 0 ? "64 KiB tmpfs" : "file-size limit");
}

// Workbooks are copies the user agreed to replace: the same writer goes over
// a read-only file, keeping its permissions, and a writer that only takes a
// file name must still be able to open the temporary file, also where
// permission bits bind (a temporary file made read-only from the start
// would refuse it).
TEST(FileReplacement, ACopyGoesOverAReadOnlyFileWrittenByName) {
  test::TScratch dir;
  const QString path = dir.File(QStringLiteral("morning.xls"), "old workbook");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
  {
    test::TPermissionBitsApply asUser;
    TFileReplacement file(path, TReplaceOptions::Copy());
    QFile byName(file.TempPath());
    ASSERT_TRUE(byName.open(QIODevice::WriteOnly | QIODevice::Truncate)) << byName.errorString().toStdString();
    byName.write("new workbook");
    byName.close();
    file.Commit();
  }
  EXPECT_EQ(test::ReadBytes(path), QByteArray("new workbook"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0440u);
  EXPECT_EQ(Entries(dir.Path()), QStringList{"morning.xls"});
}

// A copy that fails names the file it was for, and one never committed
// leaves nothing behind.
TEST(FileReplacement, AFailedOrAbandonedCopyLeavesNothing) {
  test::TScratch dir;
  const QString missing = dir.Path() + "Lists/morning.xls";
  try {
    TFileReplacement file(missing, TReplaceOptions::Copy());
    ADD_FAILURE() << "a file in a missing folder was created";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + missing);
  }
  {
    TFileReplacement file(dir.Path() + "morning.xlsx", TReplaceOptions::Copy());
    file.Write("half a workbook");
  }
  EXPECT_TRUE(Entries(dir.Path()).isEmpty());
}

// Two copies of the program may choose the same free name at once: the one
// that finishes second must not replace the first one's list, whatever
// appeared there (a file, a link to nowhere) while it was writing.
TEST(FileReplacement, ANewFileNeverReplacesOneThatAppearedMeanwhile) {
  test::TScratch dir;
  const QString path = dir.Path() + "07122026 Dam walk.lst";
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    QFile::remove(path);
    TReplaceOptions options;
    options.NewFileOnly = true;
    TFileReplacement file(path, options);
    file.Write("mine");
    if (link) ASSERT_TRUE(QFile::link(dir.Path() + "nowhere", path));
    else test::WriteBytes(path, "the other program's list");
    EXPECT_THROW(file.Commit(), ENameTaken);
    if (!link) EXPECT_EQ(test::ReadBytes(path), "the other program's list");
    else EXPECT_TRUE(QFileInfo(path).isSymLink());
  }
  QFile::remove(path);
  EXPECT_TRUE(Entries(dir.Path()).isEmpty()) << "no temporary file is left";
  EXPECT_TRUE(WriteNewFileAtomically(path, "mine"));
  EXPECT_FALSE(WriteNewFileAtomically(path, "again"));
  EXPECT_EQ(test::ReadBytes(path), "mine");
}
