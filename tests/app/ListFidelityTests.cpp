// What another program or an older version wrote survives an open and a
// close; a list read only in part is never saved over its file; entries on
// unticked species are not dropped without a word; the journal keeps a list
// whatever start-up managed.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "ListCommandsTest.h"
#include "app/ListJournal.h"
#include "model/Journal.h"

using namespace qbx;

namespace {

class ListFidelityTest : public ListCommandsTest {
 protected:
  // A list file in the Lists folder, as another program left it.
  QString Foreign(const QString& name, const QByteArray& bytes) {
    return dir.File(QStringLiteral("Lists/") + name, bytes);
  }
  void Type(int col, int row, const QString& text) {
    Click(col, row);
    ASSERT_TRUE(w().List->EditorOpen());
    QTest::keyClicks(w().List->InplaceEditor(), text);
    QTest::keyClick(w().List->InplaceEditor(), Qt::Key_Return);
  }
  QStringList Journals() const { return JournalFilesIn(dir.Path() + QStringLiteral("Lists")); }
};

const QByteArray kHeader = "Type=QBX1\r\nObserver=Bo\r\nArea=Vlei\r\nDate=01/12/2026\r\nStart=06:00\r\nStop=07:00\r\n";

// Lines the window cannot show as they stand are carried, and a row left as
// its line made it is written back as that very line.
TEST_F(ListFidelityTest, ForeignLinesSurviveAnOpenAndAClose) {
  const QByteArray bytes = kHeader +
                           "Count=4\r\n"
                           "101,s,,,,\"two males, one female\"\r\n"  // a quoted comma
                           "231,,3,,,noted\r\n"                      // no sighting letter
                           "38,S,,,,\r\n"                            // a letter the program never writes
                           "245,h,,,9,\r\n";                         // a code with no item
  const QString path = Foreign(QStringLiteral("01122026 Vlei.lst"), bytes);
  Start();
  LoadFile(path);
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_EQ(w().List->GetCellText(8, RowOf("101")), QStringLiteral("two males, one female"));
  EXPECT_EQ(w().Sheet().Carried, (QStringList{"231,,3,,,noted", "38,S,,,,", "245,h,,,9,"}));
  for (const char* key : {"231", "38", "245"}) EXPECT_FALSE(Ticked(3, RowOf(key)) || Ticked(4, RowOf(key))) << key;

  // Closed unchanged: the file is not written at all.
  w().close();
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_EQ(test::ReadBytes(path), bytes);

  // Changed in another cell of the row: the note keeps its comma, and every
  // carried line goes back as it was.
  window.reset();
  Start();
  LoadFile(path);
  dialogs.Clear();
  w().List->SetCellText(6, RowOf("101"), QStringLiteral("5"));
  Save();
  EXPECT_EQ(Shown(), QStringList{"List saved as [01122026 Vlei.lst]"});
  EXPECT_EQ(test::ReadBytes(path), kHeader +
                                       "Count=4\r\n"
                                       "101,s,,5,,\"two males, one female\"\r\n"
                                       "231,,3,,,noted\r\n38,S,,,,\r\n245,h,,,9,\r\n");
}

// A NUL ends the text, and a Count above the lines read says lines are
// missing: either way the window holds part of the list and its file must
// outlive it.
TEST_F(ListFidelityTest, AListReadInPartIsNeverSavedOverItsFile) {
  const struct {
    const char* name;
    QByteArray bytes;
    const char* says;
  } cases[] = {
      {"a NUL in a line",
       kHeader + "Count=4\r\n101,s,,,,\r\n245,h,," + QByteArray(1, '\0') + ",,\r\n38,s,,,,\r\n231,s,,,,\r\n",
       "holds a NUL character after line 8"},
      {"Count too large", kHeader + "Count=5\r\n101,s,,,,\r\n245,h,,,,\r\n", "Count=5, but the file holds only 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Foreign(QStringLiteral("01122026 Vlei.lst"), c.bytes);
    dialogs.Clear();
    Start();
    LoadFile(path);
    ASSERT_EQ(Shown().size(), 2) << Shown().join(u'|').toStdString();
    EXPECT_TRUE(Shown()[0].contains(QString::fromLatin1(c.says))) << Shown()[0].toStdString();
    EXPECT_TRUE(Shown()[1].startsWith(QStringLiteral("Reading stopped at line"))) << Shown()[1].toStdString();
    EXPECT_TRUE(w().Sheet().Partial.has_value());
    // Closed unchanged, nothing is written; changed, it goes beside.
    Click(3, RowOf("231"));
    dialogs.Clear();
    w().close();
    EXPECT_EQ(Shown(), QStringList{"List saved as [01122026 Vlei (incomplete).lst]"});
    EXPECT_EQ(test::ReadBytes(path), c.bytes);
    window.reset();
    QFile::remove(Lists() + "01122026 Vlei (incomplete).lst");
  }
}

TEST_F(ListFidelityTest, AFileLargerThanAnyListIsRefusedBeforeItIsRead) {
  const QString path = Foreign(QStringLiteral("huge.lst"), kHeader + "Count=1\r\n101,s,,,,\r\n");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(17 * 1024 * 1024));
  }
  Start();
  Click(3, RowOf("245"));
  dialogs.Clear();
  LoadFile(path);
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].contains(QStringLiteral("is not opened: it is larger than 16 MB")))
      << Shown()[0].toStdString();
  EXPECT_TRUE(Ticked(3, RowOf("245"))) << "the list in the window stays";
}

// A note typed before its tick: named before the save, and the member
// decides.
TEST_F(ListFidelityTest, EntriesOnUntickedSpeciesAreNamedBeforeASave) {
  const struct {
    TMsgButton answer;
    bool saved;
    const char* line;  // the species' line in the file, or none
  } cases[] = {
      {mbYes, true, "\r\n101,s,,,,two males\r\n"},
      {mbNo, true, nullptr},
      {mbCancel, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    QDir(Lists()).removeRecursively();
    QDir().mkpath(Lists());
    Start();
    FillHeader();
    Click(3, RowOf("245"));
    w().List->SetCellText(8, RowOf("101"), QStringLiteral("two males"));
    dialogs.Clear();
    dialogs.Answers = {c.answer};
    Save();
    ASSERT_FALSE(dialogs.Messages.empty());
    const TMessage& asked = dialogs.Messages[0];
    EXPECT_EQ(asked.Buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(asked.Default, unsigned(mbCancel)) << "Return goes back";
    EXPECT_TRUE(asked.Text.contains(QStringLiteral(": Common Ostrich."))) << asked.Text.toStdString();
    EXPECT_EQ(ListFiles().size(), c.saved ? 1 : 0);
    if (c.saved) {
      const QByteArray file = test::ReadBytes(Lists() + kListExampleName);
      EXPECT_EQ(file.contains("101,"), c.line != nullptr);
      if (c.line) EXPECT_TRUE(file.contains(c.line)) << file.toStdString();
    }
    window.reset();
  }

  // Closing: going back keeps the window open with the note.
  Start();
  FillHeader();
  Click(3, RowOf("245"));
  w().List->SetCellText(8, RowOf("101"), QStringLiteral("two males"));
  dialogs.Clear();
  dialogs.Answers = {mbCancel};
  w().close();
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().List->GetCellText(8, RowOf("101")), QStringLiteral("two males"));
}

// The species count shows the rows the window can tick; the file still
// holds the others, and an edit of the header must reach it.
TEST_F(ListFidelityTest, AListOfSpeciesTheCatalogueLacksIsSaved) {
  const QByteArray bytes = kHeader + "Count=2\r\n900,s,,,,\r\n901,h,,,,\r\n";
  const QString path = Foreign(QStringLiteral("01122026 Vlei.lst"), bytes);
  Start();
  LoadFile(path);
  w().Observer->setText(QStringLiteral("Bo Botha"));
  dialogs.Clear();
  w().close();
  EXPECT_EQ(Shown(), QStringList{"List saved as [01122026 Vlei.lst]"});
  EXPECT_EQ(test::ReadBytes(path),
            QByteArray(kHeader).replace("Observer=Bo", "Observer=Bo Botha") + "Count=2\r\n900,s,,,,\r\n901,h,,,,\r\n");
}

// Keys of mixed kinds have no one consistent order; the file's order must
// still depend on the keys alone, not on how the rows were sorted before.
TEST_F(ListFidelityTest, TwoSavesOfAnUnchangedListWriteTheSameBytes) {
  dir.File(QStringLiteral("devurezi.txt"),
           "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
           "A,Alpha,1,18,,,,,,\r\nB,Bravo,1,Zz,,,,,,\r\nC,Charlie,1,9,,,,,,\r\nD,Delta,1,10a,,,,,,\r\n"
           "E,Echo,1,10A,,,,,,\r\nF,Foxtrot,1,2b,,,,,,\r\n");
  Start();
  FillHeader();
  for (const char* key : {"18", "Zz", "9", "10a", "10A", "2b"}) Click(3, RowOf(key));
  Save();
  const QByteArray first = test::ReadBytes(Lists() + kListExampleName);
  for (int col : {0, 2, 1, 2}) {
    w().List->SortSettings.Direction = col == 1 ? sdDescending : sdAscending;
    w().List->SortRowsByColumn(col);
    Save();
    EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), first) << "after a sort by column " << col;
  }
}

TEST_F(ListFidelityTest, TheJournalKeepsAListWhateverStartUpManaged) {
  // A list left by a crash, then a start without areas.txt: the offer waits
  // for File > New, which brings the catalogue.
  Start();
  Click(3, RowOf("101"));
  ASSERT_EQ(Journals().size(), 1);
  window.reset();
  QFile::rename(dir.Path() + "areas.txt", dir.Path() + "areas.away");
  dialogs.Clear();
  Start();
  ASSERT_EQ(Shown().size(), 1) << Shown().join(u'|').toStdString();
  EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("Cannot open file ")));
  dialogs.Clear();
  dialogs.Answers = {mbYes};
  w().ItemNew->trigger();
  ASSERT_EQ(Shown().size(), 1) << Shown().join(u'|').toStdString();
  EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("Restore the unsaved list"))) << Shown()[0].toStdString();
  EXPECT_TRUE(Ticked(3, RowOf("101")));

  // A list started after such a start is journalled like any other.
  w().ItemSave->trigger();
  ASSERT_TRUE(Journals().isEmpty());
  Click(3, RowOf("245"));
  EXPECT_EQ(Journals().size(), 1) << "a tick after a failed start-up is kept against a crash";
}

TEST_F(ListFidelityTest, FindIsEmptiedByNew) {
  Start();
  QTest::keyClicks(w().FindEdit, QStringLiteral("ostr"));
  ASSERT_EQ(w().FindEdit->text(), QStringLiteral("ostr"));
  w().ItemNew->trigger();
  EXPECT_EQ(w().FindEdit->text(), QString());
}

}  // namespace
