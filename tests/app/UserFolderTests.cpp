// The main window of an installed program: the shipped files in
// usr/share/devurezi, read only to the program, and the user's lists,
// settings and journal in the user's own folder, made at the first start.
// A first start, a second start with the user's edits, and an upgrade that
// ships a new catalogue and help text.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTimer>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Memo.h"
#include "platform/DataFolders.h"

using namespace qbx;

namespace {

const QByteArray kShippedDefaults = "Observer=Shipped Observer\r\nLanguage=English\r\n";

class UserFolderTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    FormatSettings().DateSeparator = u'/';
    QDir(dir.Path()).mkpath(QStringLiteral("usr/bin"));
    QDir(dir.Path()).mkpath(QStringLiteral("usr/share/devurezi"));
    QDir(dir.Path()).mkpath(QStringLiteral("home"));
    Ship("devurezi.txt", test::kFourSpecies);
    Ship("areas.txt", "Dam walk\r\n");
    Ship("defaults.txt", kShippedDefaults);
    Ship("info.txt", "Help, first edition\r\n");
  }

  void Ship(const char* name, const QByteArray& bytes) {
    dir.File(QStringLiteral("usr/share/devurezi/") + QString::fromLatin1(name), bytes);
  }
  QString Shared() const { return dir.Path() + QStringLiteral("usr/share/devurezi/"); }
  QString User() const { return dir.Path() + QStringLiteral("home/.local/share/devurezi/"); }

  // The program as /usr/bin/devurezi would start, HOME the scratch home.
  TF_Main& StartInstalled() {
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), dir.Path() + QStringLiteral("home"));
    window.reset();
    window = std::make_unique<TF_Main>(FindDataFolders(dir.Path() + QStringLiteral("usr/bin"), env));
    window->Today = [this] { return today; };
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }

  // The shipped files with their bytes: the program never writes there.
  QMap<QString, QByteArray> SharedFiles() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.Path() + QStringLiteral("usr"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      files[path] = test::ReadBytes(path);
    }
    return files;
  }

  void TickOstrich() {
    w().Area->setEditText(QStringLiteral("Dam walk"));
    w().Sight->setDate(QDate(2026, 12, 7));
    Click(3, RowOf(QStringLiteral("101")));
  }

  QString HelpText() {
    w().ItemHelpClick();
    return w().F_Memo()->Pad->toPlainText();
  }
};

}  // namespace

TEST_F(UserFolderTest, TheFirstStartSeedsTheUsersFolderAndKeepsListsAndJournalThere) {
  const QMap<QString, QByteArray> shipped = SharedFiles();
  StartInstalled();
  EXPECT_EQ(test::ReadBytes(User() + "defaults.txt"), kShippedDefaults);
  EXPECT_TRUE(QFileInfo(User() + "Lists").isDir());
  EXPECT_EQ(w().Observer->text(), QStringLiteral("Shipped Observer"));
  EXPECT_EQ(Column(0).size(), 4) << "the shipped catalogue is read";
  EXPECT_EQ(w().LoadDlg.InitialDir, User() + "Lists") << "the file dialogs open in the user's lists";
  EXPECT_EQ(w().ExcelDlg.InitialDir, User() + "Lists");

  TickOstrich();
  QStringList journal = QDir(User() + "Lists").entryList(QDir::Files | QDir::Hidden);
  EXPECT_FALSE(journal.isEmpty()) << "the unsaved list's journal is in the user's folder";
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [07122026 Dam walk.lst]"});
  EXPECT_TRUE(test::ReadBytes(User() + "Lists/07122026 Dam walk.lst").startsWith("Type=QBX1\r\n"));
  EXPECT_EQ(SharedFiles(), shipped) << "nothing is written where the package put its files";

  EXPECT_EQ(HelpText(),
            "Help, first edition\n\nYour lists (the Lists folder) and your startup settings "
            "(defaults.txt) are kept in " +
                User())
      << "the help names the user's folder under its title";
}

TEST_F(UserFolderTest, TheSecondStartKeepsTheUsersSettingsAndLists) {
  StartInstalled();
  TickOstrich();
  w().ItemSave->trigger();
  // File > Startup settings writes the user's copy.
  QTimer::singleShot(0, window.get(), [this] {
    w().F_Memo()->Pad->setPlainText(QStringLiteral("Observer=Own Name\nLanguage=English"));
    w().F_Memo()->close();
  });
  w().ItemDefault->trigger();
  EXPECT_EQ(test::ReadBytes(User() + "defaults.txt"), "Observer=Own Name\r\nLanguage=English\r\n");
  EXPECT_EQ(test::ReadBytes(Shared() + "defaults.txt"), kShippedDefaults);

  Ship("defaults.txt", "Observer=Newer Package\r\n");
  StartInstalled();
  EXPECT_EQ(w().Observer->text(), QStringLiteral("Own Name"));
  EXPECT_EQ(test::ReadBytes(User() + "defaults.txt"), "Observer=Own Name\r\nLanguage=English\r\n");
  EXPECT_TRUE(QFileInfo::exists(User() + "Lists/07122026 Dam walk.lst"));
}

TEST_F(UserFolderTest, ANewerPackagesCatalogueAndHelpReachTheUserButNotOverTheirOwn) {
  StartInstalled();
  ASSERT_EQ(RowOf(QStringLiteral("77")), -1);

  // The upgrade: a fifth species and a new help text.
  Ship("devurezi.txt", test::kFourSpecies + "Piet-my-vrou,Red-chested Cuckoo,1,77,,,,,,\r\n");
  Ship("info.txt", "Help, second edition\r\n");
  StartInstalled();
  EXPECT_NE(RowOf(QStringLiteral("77")), -1) << "the new catalogue reaches a user without one of their own";
  EXPECT_TRUE(HelpText().startsWith("Help, second edition"));

  // A user who keeps a catalogue of their own keeps it through the next
  // upgrade.
  test::WriteBytes(User() + "devurezi.txt",
                   "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\nHadeda,Hadeda Ibis,1,245,,,,,,\r\n");
  Ship("devurezi.txt", test::kFourSpecies + "Hoephoep,African Hoopoe,1,451,,,,,,\r\n");
  StartInstalled();
  EXPECT_EQ(Column(2), QStringList{"245"});
  EXPECT_TRUE(test::ReadBytes(User() + "devurezi.txt").endsWith("Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"));
}
