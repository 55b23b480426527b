// Where the shipped files and the user's files are found: the program folder
// of its own, the installed layout (../share/devurezi) and the user's folder
// under the XDG base directory conventions.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "Faults.h"
#include "TestUtil.h"
#include "platform/DataFolders.h"

using namespace qbx;

namespace {

QProcessEnvironment Env(const QString& home, const QString& dataHome = QString()) {
  QProcessEnvironment env;
  env.insert(QStringLiteral("HOME"), home);
  if (!dataHome.isNull()) env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  return env;
}

// A scratch root with an installed layout (usr/bin, usr/share/devurezi), a
// program folder of its own (program/) and a home.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir root(dir.Path());
    root.mkpath(QStringLiteral("usr/bin"));
    root.mkpath(QStringLiteral("usr/share/devurezi"));
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("home"));
    for (const char* folder : {"usr/share/devurezi/", "program/"}) {
      dir.File(QString::fromLatin1(folder) + "devurezi.txt", "catalogue\r\n");
      dir.File(QString::fromLatin1(folder) + "defaults.txt", "Observer=Shipped\r\n");
    }
  }
  QString P(const char* path) const { return dir.Path() + QString::fromLatin1(path); }

  test::TScratch dir;
};

}  // namespace

TEST_F(DataFoldersTest, TheLayoutDecidesWhereTheUsersFilesGo) {
  struct Case {
    const char* name;
    const char* program;
    QString dataHome;  // null: XDG_DATA_HOME unset
    const char* shared;
    const char* user;
  } cases[] = {
      {"a program folder of its own keeps everything", "program", {}, "program/", "program/"},
      {"installed: the user's folder in ~/.local/share",
       "usr/bin",
       {},
       "usr/share/devurezi/",
       "home/.local/share/devurezi/"},
      {"installed: XDG_DATA_HOME is honoured", "usr/bin", P("xdg"), "usr/share/devurezi/", "xdg/devurezi/"},
      {"installed: an empty XDG_DATA_HOME counts as unset", "usr/bin", QStringLiteral(""), "usr/share/devurezi/",
       "home/.local/share/devurezi/"},
      {"installed: a relative XDG_DATA_HOME is ignored", "usr/bin", QStringLiteral("xdg"), "usr/share/devurezi/",
       "home/.local/share/devurezi/"},
      {"no catalogue anywhere: the program folder, where it is reported", "home", {}, "home/", "home/"},
  };
  for (const Case& c : cases) {
    const TDataFolders f = FindDataFolders(P(c.program), Env(P("home"), c.dataHome));
    EXPECT_EQ(f.Shared, P(c.shared)) << c.name;
    EXPECT_EQ(f.User, P(c.user)) << c.name;
    EXPECT_EQ(f.Separate(), QString::fromLatin1(c.shared) != QString::fromLatin1(c.user)) << c.name;
  }
}

// A program folder with its data that the user may not write into (one
// unpacked by the administrator): the shipped files stay, the user's go to
// their own folder. Read-only for root too (see TPermissionBitsApply).
TEST_F(DataFoldersTest, AProgramFolderThatCannotBeWrittenSendsTheUserHome) {
  ASSERT_TRUE(QFile::setPermissions(P("program"), QFile::ReadOwner | QFile::ExeOwner));
  TDataFolders f;
  {
    test::TPermissionBitsApply asUser;
    f = FindDataFolders(P("program"), Env(P("home")));
  }
  QFile::setPermissions(P("program"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(f.Shared, P("program/"));
  EXPECT_EQ(f.User, P("home/.local/share/devurezi/"));
}

TEST_F(DataFoldersTest, SeedingMakesThePrivateFolderAndCopiesTheDefaultsOnce) {
  const TDataFolders f = FindDataFolders(P("usr/bin"), Env(P("home")));
  ASSERT_TRUE(f.Separate());
  ASSERT_TRUE(f.Seed());
  EXPECT_EQ(test::ReadBytes(f.User + "defaults.txt"), "Observer=Shipped\r\n");
  const QFile::Permissions others =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFileInfo(f.User).permissions() & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
      << "the user's lists are the user's alone";
  EXPECT_FALSE(QFileInfo::exists(f.User + "devurezi.txt")) << "the catalogue is read where it was shipped";

  // The user's edits survive the next start, and a changed shipped file
  // does not reach a defaults.txt the user has.
  test::WriteBytes(f.User + "defaults.txt", "Observer=Own\r\n");
  dir.File("usr/share/devurezi/defaults.txt", "Observer=Newer\r\n");
  ASSERT_TRUE(f.Seed());
  EXPECT_EQ(test::ReadBytes(f.User + "defaults.txt"), "Observer=Own\r\n");

  // Whatever stands in its place is the user's too.
  QFile::remove(f.User + "defaults.txt");
  QDir().mkdir(f.User + "defaults.txt");
  EXPECT_TRUE(f.Seed());
  EXPECT_TRUE(QFileInfo(f.User + "defaults.txt").isDir());
}

TEST_F(DataFoldersTest, SeedingThatCannotWriteSaysSoAndTheShippedDefaultsAreRead) {
  dir.File("blocked", "a file where the data folder should be");
  const TDataFolders f = FindDataFolders(P("usr/bin"), Env(P("home"), P("blocked")));
  EXPECT_FALSE(f.Seed());
  EXPECT_EQ(f.SideFile(u"defaults.txt"), P("usr/share/devurezi/defaults.txt"));
}

TEST_F(DataFoldersTest, AUsersOwnSideFileWinsOverTheShippedOne) {
  const TDataFolders f = FindDataFolders(P("usr/bin"), Env(P("home")));
  ASSERT_TRUE(f.Seed());
  EXPECT_EQ(f.SideFile(u"devurezi.txt"), P("usr/share/devurezi/devurezi.txt"));
  EXPECT_EQ(f.SideFile(u"defaults.txt"), f.User + "defaults.txt");
  test::WriteBytes(f.User + "devurezi.txt", "own catalogue\r\n");
  EXPECT_EQ(f.SideFile(u"devurezi.txt"), f.User + "devurezi.txt");

  const TDataFolders portable = FindDataFolders(P("program"), Env(P("other-home")));
  EXPECT_TRUE(portable.Seed());
  EXPECT_EQ(portable.SideFile(u"devurezi.txt"), P("program/devurezi.txt"));
  EXPECT_FALSE(QFileInfo::exists(P("other-home"))) << "a program folder of its own makes nothing elsewhere";
}
