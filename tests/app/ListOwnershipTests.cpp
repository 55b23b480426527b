// A list file is replaced only by a save of the list it belongs to: two
// outings of one date and area, a list opened from elsewhere, a second copy
// of the program or a file changed behind the program's back never cost a
// list. Opening and saving a list gives back what the file held, species the
// catalogue lacks included, and a workbook or eBird file replaces nothing
// without the user's word.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Memo.h"
#include "platform/Errors.h"

using namespace qbx;

namespace {

const QString kDamWalk = QStringLiteral("07122026 Dam walk.lst");
const QString kDamWalk2 = QStringLiteral("07122026 Dam walk (2).lst");
const QString kDamWalk3 = QStringLiteral("07122026 Dam walk (3).lst");

class ListOwnershipTest : public test::TMainWindowTest {
 protected:
  void SetUp() override { LayOut(test::kFourSpecies); }

  void FillHeader(TF_Main& win, const QString& area = QStringLiteral("Dam walk")) {
    win.Observer->setText(QStringLiteral("Observer One"));
    win.Area->setEditText(area);
    win.Sight->setDate(QDate(2026, 12, 7));
  }
  // Ticks a species seen in the window and gives it a note, so that each
  // outing's file says whose it is.
  void Tick(TF_Main& win, const char* key, const QString& note = {}) {
    for (int r = 1; r < win.List->RowCount(); ++r) {
      if (win.List->GetCellText(2, r) != QLatin1String(key)) continue;
      bool seen = false;
      win.List->GetCheckState(3, r, seen);
      if (!seen) {
        const QRect cell = win.List->CellRect(3, r);
        QTest::mouseClick(win.List->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
      }
      win.List->SetCellText(8, r, note);
    }
  }
  QByteArray File(const QString& name) const { return test::ReadBytes(Lists() + name); }
  QStringList ListFiles() const { return QDir(Lists()).entryList({QStringLiteral("*.lst")}, QDir::Files); }
  void Load(const QString& path) {
    Guard([&] { w().LoadFile(path); });
  }
};

TEST_F(ListOwnershipTest, TwoOutingsOfOneDateAndAreaKeepAFileEach) {
  Start();
  FillHeader(w());
  Tick(w(), "101", QStringLiteral("first walk"));
  w().ItemNew->trigger();  // saves the first outing
  FillHeader(w());
  Tick(w(), "245", QStringLiteral("second walk"));
  w().ItemSave->trigger();
  Tick(w(), "38", QStringLiteral("second walk"));
  w().ItemSave->trigger();  // the same list again keeps its name
  EXPECT_EQ(Shown(), (QStringList{"List saved as [" + kDamWalk + "]", "List saved as [" + kDamWalk2 + "]",
                                  "List saved as [" + kDamWalk2 + "]"}));
  EXPECT_TRUE(File(kDamWalk).endsWith("\r\n101,s,,,,first walk\r\n"));
  EXPECT_TRUE(File(kDamWalk2).endsWith("\r\n38,s,,,,second walk\r\n245,s,,,,second walk\r\n"));
  EXPECT_EQ(w().windowTitle(), "Devurezi: " + kDamWalk2);

  // The first outing opened again and saved replaces its own file only.
  dialogs.Clear();
  Load(Lists() + kDamWalk);
  Tick(w(), "231", QStringLiteral("first walk"));
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + kDamWalk + "]"});
  EXPECT_TRUE(File(kDamWalk).contains("\r\n231,s,,,,first walk\r\n"));
  EXPECT_TRUE(File(kDamWalk2).endsWith("\r\n245,s,,,,second walk\r\n"));
  EXPECT_EQ(ListFiles(), (QStringList{kDamWalk2, kDamWalk}));
}

// Whatever way a list came into the window, it replaces a file of its date
// and area only if that file is its own and unchanged since.
TEST_F(ListOwnershipTest, AListNeverReplacesAFileThatIsNotItsOwnAsItLeftIt) {
  const QByteArray other = test::kDamWalkList;
  struct Case {
    const char* name;
    std::function<void()> begin;  // brings a list of 7 December at Dam walk into the window
    QString savedAs;
  } cases[] = {
      {"a new list left in the window", [&] { FillHeader(w()); }, kDamWalk2},
      {"a list opened from another folder",
       [&] {
         QDir(dir.Path()).mkpath(QStringLiteral("mail"));
         Load(dir.File(QStringLiteral("mail/") + kDamWalk, other));
       },
       kDamWalk2},
      {"its own file, rewritten by someone else since it was opened",
       [&] {
         Load(Lists() + kDamWalk);
         test::WriteBytes(Lists() + kDamWalk, other + "38,s,,,,added elsewhere\r\n");
       },
       kDamWalk2},
      {"a second list after its own file became another list's",
       [&] {
         Load(Lists() + kDamWalk);
         w().ItemSave->trigger();
         test::WriteBytes(Lists() + kDamWalk, other + "38,h,,,,another list\r\n");
       },
       kDamWalk2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(Lists()).removeRecursively();
    QDir(dir.Path()).mkpath(QStringLiteral("Lists"));
    test::WriteBytes(Lists() + kDamWalk, other);
    Start();
    c.begin();
    const QByteArray before = File(kDamWalk);
    Tick(w(), "231", QStringLiteral("mine"));
    dialogs.Clear();
    w().ItemSave->trigger();
    EXPECT_EQ(Shown(), QStringList{"List saved as [" + c.savedAs + "]"});
    EXPECT_EQ(File(kDamWalk), before) << "the other list is untouched";
    EXPECT_TRUE(File(c.savedAs).contains("\r\n231,s,,,,mine\r\n"));
    window.reset();
  }
}

TEST_F(ListOwnershipTest, TwoCopiesOfTheProgramOnOneFolderKeepTheirListsApart) {
  Start();
  TF_Main other(dir.Path());
  other.Today = [] { return QDate(2026, 12, 12); };
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  FillHeader(w());
  FillHeader(other);
  Tick(w(), "101", QStringLiteral("first copy"));
  Tick(other, "245", QStringLiteral("second copy"));
  w().ItemSave->trigger();
  other.ItemSave->trigger();
  Tick(w(), "38", QStringLiteral("first copy"));
  w().ItemSave->trigger();
  other.close();
  // The second copy closes on a list it saved and has not changed since:
  // nothing more is written.
  EXPECT_EQ(Shown(), (QStringList{"List saved as [" + kDamWalk + "]", "List saved as [" + kDamWalk2 + "]",
                                  "List saved as [" + kDamWalk + "]"}));
  EXPECT_FALSE(File(kDamWalk).contains("second copy"));
  EXPECT_FALSE(File(kDamWalk2).contains("first copy"));
  EXPECT_TRUE(File(kDamWalk).contains("38,s,,,,first copy"));
}

TEST_F(ListOwnershipTest, ARestoredListReplacesItsOwnFileOnlyWhileItIsUnchanged) {
  for (const bool changedMeanwhile : {false, true}) {
    SCOPED_TRACE(changedMeanwhile ? "its file changed before the restore" : "its file as it left it");
    QDir(Lists()).removeRecursively();
    QDir(dir.Path()).mkpath(QStringLiteral("Lists"));
    Start();
    FillHeader(w());
    Tick(w(), "101", QStringLiteral("saved"));
    w().ItemSave->trigger();
    Tick(w(), "245");  // journaled, not saved
    window.reset();    // a crash
    if (changedMeanwhile) test::WriteBytes(Lists() + kDamWalk, test::kDamWalkList);
    const QByteArray before = File(kDamWalk);

    dialogs.Clear();
    Start();  // the restore question is answered Yes
    ASSERT_EQ(Shown().size(), 1);
    dialogs.Clear();
    w().ItemSave->trigger();
    const QString savedAs = changedMeanwhile ? kDamWalk2 : kDamWalk;
    EXPECT_EQ(Shown(), QStringList{"List saved as [" + savedAs + "]"});
    EXPECT_TRUE(File(savedAs).endsWith("\r\n101,s,,,,saved\r\n245,s,,,,\r\n"));
    if (changedMeanwhile) EXPECT_EQ(File(kDamWalk), before);
    window.reset();
  }
}

// A list the program wrote comes back byte for byte through Load and Save,
// whatever its lines hold: no code and the blank code, quoted values, and
// species the catalogue in use does not have (with their own Count).
TEST_F(ListOwnershipTest, OpeningAndSavingAListGivesBackWhatItsFileHeld) {
  const QByteArray header =
      "Type=QBX1\r\nObserver=Observer One\r\nArea=Dam walk\r\nDate=07/12/2026\r\nStart=06:30\r\nStop=09:15\r\n";
  const struct {
    const char* name;
    QByteArray details;
    QByteArray count;
  } cases[] = {
      {"no code and the blank code", "101,s,2,,,\r\n245,h,,, ,\r\n", "2"},
      {"quoted values", "38,s,\"a, b\",x+y,3,z\r\n231,h,\"\"\"\",,5,end+\r\n", "2"},
      {"species the catalogue lacks",
       "101,s,,,1,\r\n245,h,,,,\r\n9999,s,3,,2,from a newer catalogue\r\n"
       "77a,h,,,,\r\n",
       "4"},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = header + "Count=" + c.count + "\r\n" + c.details;
    test::WriteBytes(Lists() + kDamWalk, bytes);
    dialogs.Clear();
    Load(Lists() + kDamWalk);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
    w().ItemSave->trigger();
    EXPECT_EQ(File(kDamWalk), bytes);
    // Leaving the list writes it the same way.
    w().ItemNew->trigger();
    EXPECT_EQ(File(kDamWalk), bytes);
    EXPECT_EQ(ListFiles(), QStringList{kDamWalk});
  }
  EXPECT_EQ(w().List->GetCellText(7, 1), QString()) << "a new list has no codes";
}

TEST_F(ListOwnershipTest, WorkbooksAndEbirdFilesReplaceAFileOnlyWhenTheUserSaysSo) {
  Start();
  FillHeader(w());
  Tick(w(), "101");
  const QByteArray list = test::kDamWalkList;
  const struct {
    const char* name;
    QAction* command;
    QString file;
    QString question;
  } cases[] = {
      {"a workbook over a list", w().ItemExcel, kDamWalk,
       kDamWalk + " is a bird list. Replace it, and lose the list it holds?"},
      {"a workbook over a workbook", w().ItemExcel, QStringLiteral("old.xlsx"),
       QStringLiteral("old.xlsx already exists. Do you want to replace it?")},
      {"an eBird file", w().ItemEbird, QStringLiteral("old.csv"),
       QStringLiteral("old.csv already exists. Do you want to replace it?")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(Lists() + c.file, list);
    for (const TMsgButton answer : {mbNo, mbYes}) {
      dialogs.Clear();
      dialogs.FileAnswers = {{Lists() + c.file}};
      dialogs.Answers = {answer, mbOK};
      c.command->trigger();
      ASSERT_GE(Shown().size(), 1u);
      EXPECT_EQ(Shown()[0], c.question);
      EXPECT_EQ(dialogs.Messages[0].Buttons, unsigned(mbYes | mbNo));
      if (answer == mbNo) EXPECT_EQ(File(c.file), list) << "No keeps the file";
      else EXPECT_NE(File(c.file), list) << "Yes replaces it";
    }
  }
}

// The workbook's name is the user's; an area that cannot be part of a list
// file's name stops only the list file.
TEST_F(ListOwnershipTest, AnAreaNoFileNameCanHoldStillGoesToAWorkbook) {
  Start();
  FillHeader(w(), QStringLiteral("Dam/walk: north?"));
  Tick(w(), "101");
  dialogs.FileAnswers = {{Lists() + QStringLiteral("north.xlsx")}};
  w().ItemExcel->trigger();
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_EQ(dialogs.FileRequests[0].FileName, QStringLiteral("07122026 Dam_walk_ north_.xls"));
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_TRUE(File(QStringLiteral("north.xlsx")).startsWith("PK"));
  // The index of the member's lists is kept beside them from the start.
  QStringList written = QDir(dir.Path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  written.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("records.sqlite")); });
  EXPECT_EQ(written, (QStringList{"Lists", "areas.txt", "defaults.txt", "devurezi.txt"}))
      << "nothing written outside the folder chosen";
}

// The startup settings are edited in the window that shows the help text;
// with Help open, the edit must still be modal, and the help text must never
// take the place of the settings being edited.
TEST_F(ListOwnershipTest, StartupSettingsWithHelpOpenNeverWriteTheHelpText) {
  dir.File(QStringLiteral("info.txt"), "Help text\r\n");
  Start();
  w().ItemHelp->trigger();
  ASSERT_TRUE(w().F_Memo()->isVisible());
  QWidget* modal = nullptr;
  QTimer::singleShot(0, window.get(), [&] {
    modal = QApplication::activeModalWidget();
    w().ItemHelp->trigger();  // as a shortcut would, if it got through
    w().F_Memo()->Pad->appendPlainText(QStringLiteral("Added=1"));
    w().F_Memo()->close();
  });
  w().ItemDefault->trigger();
  EXPECT_EQ(modal, w().F_Memo()) << "the settings editor is modal";
  EXPECT_EQ(test::ReadBytes(dir.Path() + QStringLiteral("defaults.txt")),
            QByteArray("Observer=Ann Smith\r\nLanguage=English\r\nAdded=1\r\n"));
  w().ItemHelp->trigger();
  EXPECT_EQ(w().F_Memo()->Pad->toPlainText(), QStringLiteral("Help text")) << "Help works again afterwards";
}

}  // namespace
