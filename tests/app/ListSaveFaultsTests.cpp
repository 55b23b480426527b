// The main window's list commands when something is wrong: a faulty or
// partly read file, a second save of one outing, nothing ticked, an area
// name that is no file name or too long for one, a file that cannot be
// written, and closing with a list that cannot be saved.

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include "ListCommandsTest.h"
#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/KeyIndex.h"
#include "app/Main.h"
#include "grid/InplaceEdit.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

using namespace qbx;

TEST_F(ListCommandsTest, AFaultyFileGivesItsMessageAndChangesNothingOrKeepsWhatWasRead) {
  struct Case {
    const char* name;
    QByteArray detail;  // after the header; "" for none
    QByteArray type = "QBX1";
    QByteArray date = "07/12/2026";
    QStringList shown;
    bool changed = true;  // false: the window is as it was
    bool ostrichTicked = false;
  } cases[] = {
      {"type", "", "QBX2", "07/12/2026", {"The list is not of Type \"QBX1\""}, false},
      {"bad date", "101,s,,,,\r\n", "QBX1", "31/02/2026", {"'31/02/2026' is not a valid date."}},
      {"late date", "101,s,,,,\r\n", "QBX1", "13/12/2026", {"Date exceeds maximum of 12/12/2026."}},
      {"integer",
       "101,s,,,,\r\n245,h,,,x,\r\n",
       "QBX1",
       "07/12/2026",
       {"'x' is not a valid integer value."},
       true,
       true},
      {"short", "101,s,,,,\r\n245,h\r\n", "QBX1", "07/12/2026", {"List index out of bounds (2)"}, true, true},
      {"empty line",
       "101,s,,,,\r\n\r\n245,h,,,,\r\n",
       "QBX1",
       "07/12/2026",
       {"List index out of bounds (0)"},
       true,
       true},
  };
  for (const Case& c : cases) {
    SetUp();
    dialogs.Clear();
    Start();
    Click(3, RowOf("231"));
    w().Area->setEditText(QStringLiteral("Before"));
    dialogs.Clear();
    const QString path =
        dir.File(QStringLiteral("bad.lst"), "Type=" + c.type + "\r\nObserver=Ann\r\nArea=Dam walk\r\nDate=" + c.date +
                                                "\r\nStart=06:30\r\nStop=09:15\r\nCount=2\r\n" + c.detail);
    LoadFile(path);
    ASSERT_GE(Shown().size(), c.shown.size()) << c.name;
    EXPECT_EQ(Shown().mid(0, c.shown.size()), c.shown) << c.name;
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list")) << c.name << ": the name is not taken";
    if (!c.changed) {
      EXPECT_EQ(Shown().size(), 1) << c.name;
      EXPECT_TRUE(Ticked(3, RowOf("231"))) << c.name;
      EXPECT_EQ(w().Area->currentText(), QStringLiteral("Before")) << c.name;
    } else {
      EXPECT_EQ(Shown().size(), 2) << c.name << ": and a word on the partly read list";
      EXPECT_TRUE(Shown().back().contains(QStringLiteral("bad.lst"))) << c.name;
      EXPECT_FALSE(Ticked(3, RowOf("231"))) << c.name << ": a new list was started";
      EXPECT_EQ(w().Area->currentText(), QStringLiteral("Dam walk")) << c.name;
      EXPECT_EQ(w().Observer->text(), QStringLiteral("Ann")) << c.name;
      EXPECT_EQ(Ticked(3, RowOf("101")), c.ostrichTicked) << c.name << ": the lines before the fault";
      EXPECT_FALSE(Ticked(4, RowOf("245"))) << c.name << ": the faulty line is not half read";
    }
    window.reset();
  }
  dialogs.Clear();
  Start();
  LoadFile(dir.Path() + "nothing.lst");
  EXPECT_EQ(Shown(), QStringList{"Cannot open file " + dir.Path() + "nothing.lst."});
}

TEST_F(ListCommandsTest, APartlyReadListNeverReplacesTheCompleteFile) {
  Start();
  const QByteArray complete = kListExample + "38,s,,,x,\r\n231,s,,,,\r\n";
  dir.File(QStringLiteral("Lists/") + kListExampleName, complete);
  LoadFile(Lists() + kListExampleName);
  ASSERT_EQ(Shown().size(), 2);
  ASSERT_EQ(w().Area->currentText(), QStringLiteral("Dam walk"));
  ASSERT_EQ(w().Sight->date(), QDate(2026, 12, 7));

  // The user goes on with it: ticks another species and saves.
  Click(3, RowOf("231"));
  dialogs.Clear();
  w().ItemSave->trigger();
  const QString ownName = QStringLiteral("07122026 Dam walk (incomplete).lst");
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + ownName + "]"});
  EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), complete);
  EXPECT_TRUE(test::ReadBytes(Lists() + ownName).contains("\r\n231,s,,,,\r\n"));

  // Saving again replaces its own file, not the complete one; so do New and
  // closing after another partial read.
  w().ItemSave->trigger();
  w().ItemNew->trigger();
  EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), complete);
  EXPECT_EQ(ListFiles(), (QStringList{ownName, kListExampleName}));

  LoadFile(Lists() + kListExampleName);
  Click(3, RowOf("231"));
  dialogs.Clear();
  w().close();
  EXPECT_EQ(Shown(), QStringList{"List saved as [07122026 Dam walk (incomplete 2).lst]"});
  EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), complete);
}

TEST_F(ListCommandsTest, ASecondSaveOfTheSameDateAndAreaReplacesTheFirst) {
  Start();
  FillHeader();
  Click(3, RowOf("101"));
  Save();
  w().List->SetCellText(5, RowOf("101"), QStringLiteral("7"));
  Save();
  EXPECT_EQ(Shown(),
            (QStringList{"List saved as [" + kListExampleName + "]", "List saved as [" + kListExampleName + "]"}));
  EXPECT_TRUE(test::ReadBytes(Lists() + kListExampleName).endsWith("\r\n101,s,7,,,\r\n"));
  EXPECT_EQ(ListFiles(), QStringList{kListExampleName}) << "no temporary file is left beside it";
}

TEST_F(ListCommandsTest, NothingIsSavedWhileNoSpeciesIsTicked) {
  Start();
  FillHeader();
  w().ItemSave->trigger();
  w().ItemExcel->trigger();
  w().close();
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(dialogs.FileRequests.empty());
  EXPECT_TRUE(ListFiles().isEmpty());
}

TEST_F(ListCommandsTest, AnAreaNameThatIsNoFileNameIsRefusedAndWritesNothing) {
  Start();
  Click(3, RowOf("101"));
  // The message names the first character at fault, by its code where the
  // field cannot show it.
  const struct {
    QString area;
    QString named;
  } cases[] = {{"../../escape", "\"/\""}, {"a/b", "\"/\""},
               {"/tmp/x", "\"/\""},       {"a\\b", "\"\\\""},
               {"C:drive", "\":\""},      {"star*", "\"*\""},
               {"what?", "\"?\""},        {"\"q\"", "\"\"\""},
               {"<a>", "\"<\""},          {"a|b", "\"|\""},
               {"tab\there", "U+0009"},   {QStringLiteral("nul") + QChar(0) + QStringLiteral("x"), "U+0000"}};
  const QMap<QString, QByteArray> before = AllFiles();
  for (const auto& c : cases) {
    dialogs.Clear();
    w().Area->setEditText(c.area);
    w().ItemSave->trigger();
    ASSERT_EQ(Shown().size(), 1) << c.area.toStdString();
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("I/O error 123: the area name \""))) << Shown()[0].toStdString();
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("holds the character ") + c.named + QStringLiteral(", ")))
        << Shown()[0].toStdString();
    EXPECT_TRUE(Shown()[0].endsWith(QStringLiteral("Change the area name, then save again.")));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list")) << c.area.toStdString();
  }
  EXPECT_EQ(AllFiles(), before);
}

// A folder entry holds 255 bytes; the date, a blank and ".lst" take 13 of
// them. An area that leaves the name longer is refused with words that say
// it is the area and how long it may be, and nothing is written.
TEST_F(ListCommandsTest, AnAreaNameTooLongForAFileNameSaysSo) {
  Start();
  Click(3, RowOf("101"));
  w().Sight->setDate(QDate(2026, 12, 7));
  const QString refused = QStringLiteral(
      "I/O error 206: the area name is too long to be part of the list's file name. Shorten it to at most 242 "
      "letters (fewer if it has accented letters), then save again.");
  struct Case {
    const char* name;
    QString area;
    bool saved;
  } cases[] = {
      {"242 letters", QString(242, u'a'), true},
      {"243 letters", QString(243, u'a'), false},
      {"122 accented letters, 244 bytes", QString(122, u'\u00EA'), false},
      {"121 accented letters", QString(121, u'\u00EA'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QMap<QString, QByteArray> before = AllFiles();
    dialogs.Clear();
    w().Area->setEditText(c.area);
    w().ItemSave->trigger();
    if (c.saved) {
      EXPECT_EQ(Shown(), QStringList{"List saved as [07122026 " + c.area + ".lst]"});
    } else {
      EXPECT_EQ(Shown(), QStringList{refused});
      EXPECT_EQ(AllFiles(), before);
    }
  }
}

// A list whose own file was made read-only is saved beside it under a free
// name, and the member is told why; the read-only file is left as it is.
TEST_F(ListCommandsTest, AFileThatCannotBeWrittenGivesThePlatformsMessage) {
  Start();
  FillHeader();
  Click(3, RowOf("101"));

  // The list's own file, made read-only after its first save.
  Save();
  const QByteArray kept = test::ReadBytes(Lists() + kListExampleName);
  QFile::setPermissions(Lists() + kListExampleName, QFile::ReadOwner | QFile::ReadGroup);
  w().List->SetCellText(5, RowOf("101"), QStringLiteral("7"));
  dialogs.Clear();
  Save();
  const QString beside = QStringLiteral("07122026 Dam walk (2).lst");
  EXPECT_EQ(Shown(), QStringList{"[" + kListExampleName +
                                 "] cannot be written (it is read-only), so the list was "
                                 "saved under a new name beside it.\nList saved as [" +
                                 beside + "]"});
  EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), kept);
  EXPECT_TRUE(test::ReadBytes(Lists() + beside).endsWith("\r\n101,s,7,,,\r\n"));
  EXPECT_EQ(w().CurrentListName, beside);
  // The new file is the list's own from now on.
  w().List->SetCellText(5, RowOf("101"), QStringLiteral("8"));
  dialogs.Clear();
  Save();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + beside + "]"});

  dialogs.Clear();
  QDir(Lists()).removeRecursively();
  Save();
  EXPECT_EQ(Shown(), QStringList{"Invalid filename."}) << "the Lists folder is missing";
  EXPECT_FALSE(QFileInfo::exists(Lists()));
}

TEST_F(ListCommandsTest, ClosingSavesATickedListAndAsksWhenItCannot) {
  Start();
  FillHeader();
  Click(3, RowOf("101"));
  w().close();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + kListExampleName + "]"});
  EXPECT_FALSE(w().isVisible());
  EXPECT_TRUE(test::ReadBytes(Lists() + kListExampleName).endsWith("\r\n101,s,,,,\r\n"));

  // The save fails: the user may keep the window and the list.
  window.reset();
  dialogs.Clear();
  Start();
  Click(3, RowOf("101"));
  w().Area->setEditText(QStringLiteral("a/b"));
  // Return on the error, and Return again on the question, by habit.
  w().close();
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("I/O error 123:")));
  EXPECT_EQ(dialogs.Messages[1].Buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(dialogs.Messages[1].Default, unsigned(mbNo)) << "Return must not close on an unsaved list";
  EXPECT_TRUE(w().isVisible()) << "the list is still there";
  EXPECT_TRUE(Ticked(3, RowOf("101")));

  // Closed all the same: the list's journal stays for the next start.
  dialogs.Clear();
  dialogs.Answers = {mbOK, mbYes};
  w().close();
  EXPECT_FALSE(w().isVisible());
  EXPECT_TRUE(Shown()[1].contains(QStringLiteral("offers it again the next time it starts")));
  window.reset();
  dialogs.Clear();
  dialogs.Answers = {mbYes};
  Start();
  ASSERT_FALSE(Shown().isEmpty());
  EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("Restore the unsaved list"))) << Shown()[0].toStdString();
  EXPECT_TRUE(Ticked(3, RowOf("101"))) << "the tick came back";
  EXPECT_EQ(w().Area->currentText(), QStringLiteral("a/b"));
}
