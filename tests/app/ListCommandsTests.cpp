// The main window's list commands, driven as a user drives them: menu
// items, mouse clicks on the boxes, the header fields, and the dialogs
// answered from a script.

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
#include "model/SpeciesNames.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

using namespace qbx;

// The list commands as a user reaches them: from the File menu with the
// mouse, and New, Load and Save from their keys in the grid. Each does its
// work: Save writes the list, Load and Save as XLS ask for a file, New
// starts an empty list.
TEST_F(ListCommandsTest, TheListCommandsAnswerTheMenuAndTheirKeys) {
  // The menu clicks and key sequences below need an active window, so the test waits for it before
  // the loop starts.
  Start();
  w().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w().windowHandle()));
  // fromMenu clicks the centre of the File menu's title in the menu bar, waits until the popup is
  // exposed, then clicks the centre of the item's place in it. An ASSERT inside the lambda returns
  // only from the lambda, so the failure is recorded but the pass goes on.
  const auto fromMenu = [this](QAction* item) {
    QMenuBar* bar = w().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(w().ItemFile->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w().ItemFile));
    QTest::mouseClick(w().ItemFile, Qt::LeftButton, Qt::NoModifier, w().ItemFile->actionGeometry(item).center());
  };
  // fromKey needs the action to have a shortcut. It gives the grid focus so the sequence is
  // delivered there, as a user typing in the grid would send it.
  const auto fromKey = [this](QAction* item) {
    ASSERT_FALSE(item->shortcut().isEmpty()) << item->text().toStdString();
    w().List->setFocus();
    QTest::keySequence(w().List, item->shortcut());
  };
  // The same script runs twice, first through the menu and then through the keys. Each pass first
  // removes the list files left by the earlier pass (ListFiles leaves journals out), so both
  // passes' Save meets the same folder.
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "from the menu" : "from the keys");
    // run captures the loop's flag by reference and picks the route each time it is called.
    const auto run = [&](QAction* item) { menu ? fromMenu(item) : fromKey(item); };
    for (const QString& name : ListFiles()) QFile::remove(Lists() + name);
    FillHeader();
    Click(3, RowOf("101"));
    // Cleared here so that Shown and FileRequests hold only what the commands below cause.
    dialogs.Clear();

    run(w().ItemSave);
    EXPECT_EQ(Shown(), QStringList{"List saved as [" + kListExampleName + "]"});
    EXPECT_TRUE(QFileInfo::exists(Lists() + kListExampleName));

    // Each pair names a command that asks for a file and whether its request is a save: Load asks
    // to open one, Save as XLS to save one. No file answer is queued, so both end cancelled.
    const std::vector<std::pair<QAction*, bool>> asking{{w().ItemLoad, false}, {w().ItemExcel, true}};
    for (const auto& [item, save] : asking) {
      // A command without a shortcut is still tried from the menu, but skipped in the key pass,
      // where fromKey would fail its assertion.
      if (!menu && item->shortcut().isEmpty()) continue;
      dialogs.Clear();
      run(item);
      ASSERT_EQ(dialogs.FileRequests.size(), 1u) << item->text().toStdString();
      EXPECT_EQ(dialogs.FileRequests[0].Save, save) << item->text().toStdString();
      EXPECT_TRUE(Ticked(3, RowOf("101"))) << "cancelled: the list stays";
    }

    // New comes last in each pass, so the next pass starts from an empty grid and ticks 101 again.
    run(w().ItemNew);
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
    EXPECT_FALSE(Ticked(3, RowOf("101")));
  }
}

TEST_F(ListCommandsTest, AFullListIsWrittenAndReadBack) {
  Start();
  FillHeader();
  const int ostrich = RowOf("101");
  Click(3, ostrich);
  Click(4, RowOf("245"));
  w().List->SetCellText(5, ostrich, QStringLiteral("2"));
  w().List->SetCellText(6, ostrich, QStringLiteral("3,4"));
  // Column 8 gets only blanks, which must read back as empty.
  w().List->SetCellText(7, ostrich, QStringLiteral("1 = None"));
  w().List->SetCellText(8, ostrich, QStringLiteral("  "));
  ASSERT_EQ(w().Selected->text(), QStringLiteral("2"));

  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + kListExampleName + "]"});
  // Compared with the stored example byte for byte, so the values typed above are exactly what
  // that file holds.
  EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), kListExample) << "the format, byte for byte";
  EXPECT_EQ(w().CurrentListName, kListExampleName);
  EXPECT_EQ(w().windowTitle(), "Devurezi: " + kListExampleName);
  // Row 1 holding key 38 shows the grid was sorted by key during the save.
  EXPECT_EQ(w().List->GetCellText(2, 1), QStringLiteral("38")) << "the grid stays sorted by key";

  dialogs.Clear();
  // The list stands as in its file, so New shows no message and leaves the file unchanged.
  w().ItemNew->trigger();
  EXPECT_EQ(Shown(), QStringList()) << "New writes no list that is in its file as it stands";
  EXPECT_EQ(test::ReadBytes(Lists() + kListExampleName), kListExample);
  EXPECT_EQ(w().Selected->text(), QStringLiteral("0"));
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));

  dialogs.Clear();
  LoadFile(Lists() + kListExampleName);
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_EQ(w().Observer->text(), QStringLiteral("Observer One"));
  EXPECT_EQ(w().Area->currentText(), QStringLiteral("Dam walk"));
  EXPECT_EQ(w().Sight->date(), QDate(2026, 12, 7));
  // The four time fields are joined into one string: start 06:30 and stop 09:15, read from the
  // file.
  EXPECT_EQ(w().StartH->text() + w().StartM->text() + w().StopH->text() + w().StopM->text(),
            QStringLiteral("06300915"));
  const int row = RowOf("101");
  EXPECT_TRUE(Ticked(3, row));
  EXPECT_FALSE(Ticked(4, row));
  EXPECT_TRUE(Ticked(4, RowOf("245")));
  EXPECT_FALSE(Ticked(3, RowOf("38")));
  EXPECT_EQ(w().List->GetCellText(5, row), QStringLiteral("2"));
  EXPECT_EQ(w().List->GetCellText(6, row), QStringLiteral("3+4")) << "a comma in column 6 is stored as +";
  EXPECT_EQ(w().List->GetCellText(7, row), QStringLiteral("1 = None"));
  EXPECT_EQ(w().List->GetCellText(8, row), QString());
  EXPECT_EQ(w().List->GetCellText(7, RowOf("245")), QString()) << "no code reads back as no code";
  EXPECT_EQ(w().Selected->text(), QStringLiteral("2"));
  EXPECT_EQ(w().CurrentListName, kListExampleName);
  EXPECT_EQ(w().windowTitle(), "Devurezi: " + kListExampleName);
  EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
}

// New, Load and closing save the list without sorting the rows that are
// about to go, but the file must be the one Save writes.
TEST_F(ListCommandsTest, AListSavedAsItLeavesIsTheFileSaveWrites) {
  Start();
  FillHeader();
  // The ticks are made out of key order; the rows themselves stay in catalogue order until
  // something sorts them.
  for (const char* key : {"245", "38", "101"}) Click(3, RowOf(key));
  const QStringList catalogueOrder = Column(2);

  // SaveBeforeLeaving writes the file but leaves the grid's row order as it was.
  w().SaveBeforeLeaving();
  const QByteArray leaving = test::ReadBytes(Lists() + kListExampleName);
  EXPECT_EQ(Column(2), catalogueOrder) << "the rows stay where they are";

  w().ItemSave->trigger();
  EXPECT_EQ(leaving, test::ReadBytes(Lists() + kListExampleName));
  // The file still lists the rows sorted by key (38, 101, 245), whatever the order on screen.
  EXPECT_TRUE(leaving.endsWith("\r\n38,s,,,,\r\n101,s,,,,\r\n245,s,,,,\r\n")) << leaving.toStdString();
  // Only Save also sorts the grid, so the column now differs from the catalogue order.
  EXPECT_NE(Column(2), catalogueOrder) << "Save sorts the rows by key";
}

// Each case gives what is typed into columns 5 to 8 and what must read back. For example, key 38's
// column 6 "x,y" comes back as "x+y", and column 8's ", z " comes back as "+ z".
TEST_F(ListCommandsTest, ValuesAreKeptWholeAndCodesReadBack) {
  Start();
  FillHeader();
  struct Case {
    const char* key;
    QString col5, col6, breeding, col8;
    QString back5, back6, backBreeding, back8;
  } cases[] = {
      {"38", "a, b", "x,y", "3 = Probably", ", z ", "a, b", "x+y", "3 = Probably", "+ z"},
      {"101", " 2", "\"big\" one", " ", "say \"hi\"", " 2", "\"big\" one", " ", "say \"hi\""},
      {"231", "", "", "", "", "", "", "", ""},
      {"245", "\"", "5 = In past", "5 = In past", "end,", "\"", "5 = In past", "5 = In past", "end+"},
  };
  // Each case's row is ticked in column 3 first, so it is in the list when saved.
  for (const Case& c : cases) {
    const int r = RowOf(c.key);
    Click(3, r);
    w().List->SetCellText(5, r, c.col5);
    w().List->SetCellText(6, r, c.col6);
    w().List->SetCellText(7, r, c.breeding);
    w().List->SetCellText(8, r, c.col8);
  }
  // Save runs through Guard, as the menu runs it, so a failure becomes a message.
  Save();
  const QByteArray bytes = test::ReadBytes(Lists() + kListExampleName);
  // Column 5's comma is kept inside quotes, while columns 6 and 8 turn theirs into "+". The
  // breeding text "3 = Probably" is written as the bare code 3.
  EXPECT_TRUE(bytes.contains("\r\n38,s,\"a, b\",x+y,3,+ z\r\n")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("\r\n231,s,,,,\r\n")) << "nothing quoted that needs no quotes";
  // New empties the window, so the values checked below can only come from the file.
  Guard([this] { w().New(); });
  LoadFile(Lists() + kListExampleName);
  for (const Case& c : cases) {
    const int r = RowOf(c.key);
    EXPECT_TRUE(Ticked(3, r)) << c.key;
    EXPECT_EQ(w().List->GetCellText(5, r), c.back5) << c.key;
    EXPECT_EQ(w().List->GetCellText(6, r), c.back6) << c.key;
    EXPECT_EQ(w().List->GetCellText(7, r), c.backBreeding) << c.key;
    EXPECT_EQ(w().List->GetCellText(8, r), c.back8) << c.key;
  }
}

TEST_F(ListCommandsTest, ReadingKeepsUnknownSpeciesAndTicksBothMarksOfOne) {
  Start();
  // The Count line says 4 and a blank line comes before it; neither decides what is read.
  const QString path = dir.File(QStringLiteral("mixed.lst"),
                                "type=QBX1\r\nArea=Dam walk\r\nDate=07/12/2026\r\nStart=6\r\nStop=\r\n\r\nCount=4\r\n"
                                "999,s,,,9,\r\n"  // not in the catalogue: carried, its bad code unread
                                "101,s,,,,\r\n"
                                "101,h,,,,\r\n"
                                "231,x,note,,7,wide\r\n");  // no row can show it as it stands: carried
  // Key 101 appears twice, once as s and once as h. Both marks are ticked on one row, and the
  // message says the list will be saved under another name.
  LoadFile(path);
  EXPECT_EQ(Shown(), QStringList{"[mixed.lst] holds more than one line with different entries for the species 101; "
                                 "the window shows them together. The file is left as it is: this list will be "
                                 "saved under a name of its own, never over it."});
  EXPECT_TRUE(Ticked(3, RowOf("101")));
  EXPECT_TRUE(Ticked(4, RowOf("101")));
  const int r = RowOf("231");
  EXPECT_FALSE(Ticked(3, r) || Ticked(4, r)) << "only s and h tick";
  EXPECT_EQ(w().List->GetCellText(5, r), QString()) << "the line is carried, not half shown";
  EXPECT_EQ(w().List->GetCellText(8, r), QString());
  // Carried lines are kept verbatim and in file order: the key missing from the catalogue, and the
  // line whose mark is neither s nor h.
  EXPECT_EQ(w().Sheet().Carried, (QStringList{"999,s,,,9,", "231,x,note,,7,wide"}));
  // The file's Count of 4 is ignored. One species is ticked, even though it is ticked in both
  // columns.
  EXPECT_EQ(w().Selected->text(), QStringLiteral("1")) << "the count is recounted, not read";
  EXPECT_EQ(w().Observer->text(), QString()) << "a missing key reads as empty";
  // "Start=6" reads as hour 06, and an empty Stop gives minutes 00.
  EXPECT_EQ(w().StartH->text(), QStringLiteral("06"));
  EXPECT_EQ(w().StopM->text(), QStringLiteral("00"));
}

// A catalogue may hold keys that differ only in letter case; the list names
// one of them, and reading it back must tick that one.
TEST_F(ListCommandsTest, KeysMatchWithoutRegardToCaseUnlessOneMatchesExactly) {
  // A three-species catalogue: the first two keys differ only in letter case, and the third is
  // k7x.
  dir.File(QStringLiteral("devurezi.txt"),
           "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
           "A,First,1,k\xC3\xAB"
           "7,,,,,,\r\nB,Second,1,K\xC3\x8B"
           "7,,,,,,\r\nC,Third,1,k7x,,,,,,\r\n");
  Start();
  // After Type and Date come five empty header lines, then four rows: the second row's exact key,
  // K7X in other case, k7 (only the start of k7x) and an empty key.
  const QString path = dir.File(QStringLiteral("keys.lst"),
                                "Type=QBX1\r\nDate=07/12/2026\r\n\r\n\r\n\r\n\r\n\r\n"
                                "K\xC3\x8B"
                                "7,s,,,,\r\nK7X,s,,,,\r\nk7,h,,,,\r\n,s,,,,\r\n");
  LoadFile(path);
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_TRUE(Ticked(3, 2)) << "KË7 is the second row's very key";
  EXPECT_FALSE(Ticked(3, 1)) << "and not the first's, whose key differs in letter case only";
  EXPECT_TRUE(Ticked(3, 3)) << "K7X has no row of its very key: k7x takes it";
  EXPECT_FALSE(Ticked(4, 3)) << "the whole key must match";
  EXPECT_EQ(w().Selected->text(), QStringLiteral("2")) << "an empty key matches nothing";
}

TEST_F(ListCommandsTest, AListFromAnOlderMachineReadsInItsOwnCodePage) {
  Start();
  // One line in Windows-1252, the rest in UTF-8.
  const QString path = dir.File(QStringLiteral("old.lst"),
                                "Type=QBX1\r\nObserver=Zo\xEB\r\nArea=Kw\xC3\xAAvo\xC3\xAB\x6C Dam\r\n"
                                "Date=07/12/2026\r\nStart=06:30\r\nStop=09:15\r\nCount=1\r\n38,s,,,,\r\n");
  // Each line is decoded on its own: the Observer line in Windows-1252 and the Area line in UTF-8.
  LoadFile(path);
  EXPECT_EQ(w().Observer->text(), QStringLiteral("Zoë"));
  EXPECT_EQ(w().Area->currentText(), QStringLiteral("Kwêvoël Dam"));
}

TEST_F(ListCommandsTest, TheCommandLineFileOpensAtStart) {
  dir.File(QStringLiteral("Lists/") + kListExampleName, kListExample);
  // Only the first argument is opened; the second is ignored and raises no message.
  Start({Lists() + kListExampleName, QStringLiteral("ignored")});
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_EQ(w().windowTitle(), "Devurezi: " + kListExampleName);
  EXPECT_TRUE(Ticked(3, RowOf("101")));
  EXPECT_EQ(w().Selected->text(), QStringLiteral("2"));
}

TEST_F(ListCommandsTest, LoadSavesFirstThenOpensOneChosenFile) {
  dir.File(QStringLiteral("Lists/other.lst"), kListExample);
  Start();
  FillHeader(QStringLiteral("Pan"));
  Click(3, RowOf("38"));
  // MultiSelect is left set beforehand; the request below must still ask for a single file.
  w().LoadDlg.MultiSelect = true;  // as a Send of several files leaves it
  dialogs.FileAnswers.push_back({Lists() + "other.lst"});
  // Load first saves the open Pan list, which gives the one message, then opens the chosen file.
  w().ItemLoad->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [07122026 Pan.lst]"});
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_FALSE(dialogs.FileRequests[0].MultiSelect);
  EXPECT_FALSE(dialogs.FileRequests[0].Save);
  EXPECT_EQ(dialogs.FileRequests[0].Filter, QStringLiteral("Bird lists|*.lst"));
  EXPECT_EQ(dialogs.FileRequests[0].InitialDir, dir.Path() + "Lists");
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: other.lst"));

  // Cancelled: the list on screen stays.
  Click(3, RowOf("231"));
  // No answer is queued this time, so the dialog is cancelled and nothing is loaded.
  w().ItemLoad->trigger();
  EXPECT_TRUE(Ticked(3, RowOf("231")));
}

TEST_F(ListCommandsTest, SaveAsXlsOffersTheListNameAndWritesNoListFile) {
  Start();
  FillHeader();
  Click(3, RowOf("101"));
  w().ItemExcel->trigger();  // cancelled
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.FileRequests[0].Save);
  // The proposed name is the list's name with ".xls" in place of ".lst".
  EXPECT_EQ(dialogs.FileRequests[0].FileName, QStringLiteral("07122026 Dam walk.xls"));
  EXPECT_EQ(dialogs.FileRequests[0].InitialDir, dir.Path() + "Lists");
  // The list name is worked out for the dialog, yet the title stays "New list" because nothing was
  // saved.
  EXPECT_EQ(w().CurrentListName, kListExampleName);
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(ListFiles().isEmpty());
}

TEST_F(ListCommandsTest, TextStillBeingTypedIsSaved) {
  Start();
  FillHeader();
  const int r = RowOf("101");
  Click(3, r);
  // The editor is opened on column 5 and "12" is typed but never committed; Save must take it from
  // the editor.
  w().List->SelectCellRange(5, 5, r, r);
  w().List->ShowEditor();
  ASSERT_TRUE(w().List->EditorOpen());
  QTest::keyClicks(w().List->InplaceEditor(), QStringLiteral("12"));
  w().ItemSave->trigger();
  EXPECT_TRUE(test::ReadBytes(Lists() + kListExampleName).endsWith("\r\n101,s,12,,,\r\n"));
}

TEST_F(ListCommandsTest, AfterLoadingTheCurrentCellIsTheFirstKeyCell) {
  // Enough species that the loaded ones lie below the first page.
  QByteArray catalogue = "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n";
  // Rows for keys 1 to 80, so keys 79 and 80 lie below the first page.
  for (int k = 1; k <= 80; ++k) catalogue += "A,B,1," + QByteArray::number(k) + ",,,,,,\r\n";
  dir.File(QStringLiteral("devurezi.txt"), catalogue);
  const QString path = dir.File(QStringLiteral("far.lst"),
                                "Type=QBX1\r\nDate=07/12/2026\r\n\r\n\r\n\r\n\r\n\r\n79,s,,,,\r\n80,h,,,,\r\n");
  Start();
  LoadFile(path);
  ASSERT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  // After loading, the view goes back to the top and the current cell is the key column of row 1.
  EXPECT_EQ(w().List->FirstVisibleRow(), 1);
  EXPECT_EQ(w().List->Col(), 2);
  EXPECT_EQ(w().List->Row(), 1);
  w().List->setFocus();
  // Space on a key cell ticks nothing, and the count stays at the two species loaded.
  QTest::keyClick(w().List, Qt::Key_Space);
  EXPECT_FALSE(Ticked(3, 1)) << "a stray Space ticks nothing";
  EXPECT_EQ(w().Selected->text(), QStringLiteral("2"));
}

// Reading a list finds each key's row through an index; it must name the
// row the grid's own search finds: the top one of equal keys, letter case
// aside. Many rows and few keys, so that keys repeat.
// The first row of the very key, else the row the grid's search finds.
TEST(KeyIndex, NamesTheRowOfTheKeyElseTheRowTheGridsSearchFinds) {
  TCellGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(3000);
  grid.SetFixedRows(1);
  test::TDraws next(5);
  const QStringList pool = {"1", "38", "101", "a7", "A7", "\u00e9t\u00e9", "\u00c9T\u00c9", "k 9", "K 9", ""};
  // Each row gets either a number or a pool entry. The pool holds case pairs and an empty key, so
  // equal keys repeat down the column.
  for (int r = 1; r < 3000; ++r) grid.SetCellText(2, r, next(3) ? QString::number(next(4000)) : pool[next(10)]);
  QStringList asked = pool;
  // The keys looked up are the whole pool plus every seventh number from 0 to 4095.
  for (int k = 0; k < 4100; k += 7) asked << QString::number(k);
  const TKeyIndex index(grid, asked);
  for (const QString& key : asked) {
    // FindCellFirst starts from the current cell, so the cell is reset to the key column's first
    // row before each search.
    grid.MoveCurrentCell(2, 1);
    // An empty key is never searched and counts as not found.
    const QPoint found =
        key.isEmpty() ? QPoint(-1, -1)
                      : grid.FindCellFirst(key, TFindOptions(TFindOption::WholeCell) | TFindOption::CurrentColumnOnly);
    // exact is the first row whose text equals the key exactly. The index must name that row when
    // there is one, else the row the grid's search found.
    int exact = -1;
    for (int r = 1; exact < 0 && r < 3000 && !key.isEmpty(); ++r)
      if (grid.GetCellText(2, r) == key) exact = r;
    EXPECT_EQ(index.RowOf(key), exact >= 0 ? exact : found.y()) << key.toStdString();
  }
}

// The window and the collector take a list's key for the same species on
// every machine. Folded by the machine's language, "10i" on a Turkish
// machine became "10" and a dotted capital I, so the window found no row for
// it in a catalogue holding "10I", where the collector counted that species.
TEST(KeyIndex, FoldsKeysAsTheCollectorDoesWhateverTheMachinesLanguage) {
  const QLocale before;
  // The default locale is set to Turkish so that any folding by the machine's language would show
  // in the results.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  const QStringList catalogue = {"10I", "7Q", "STRASSE", "\u0130z"};
  TCellGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(int(catalogue.size()) + 1);
  grid.SetFixedRows(1);
  QString text = QStringLiteral("Afrikaans,English,Code,Key\r\n");
  for (qsizetype i = 0; i < catalogue.size(); ++i) {
    grid.SetCellText(2, int(i) + 1, catalogue[i]);
    text += QStringLiteral("A,B,1,%1\r\n").arg(catalogue[i]);
  }
  // The collector's names are built from the same keys, in the same order as the grid rows.
  const TSpeciesNames names = TSpeciesNames::FromText(text);
  const struct {
    const char* Name;
    QString Key;
    int Row;  // -1: no species
  } cases[] = {
      {"a small i", "10i", 1},
      {"the very key", "10I", 1},
      {"an ASCII letter", "7q", 2},
      {"sharp s, which folds to two letters", "stra\u00dfe", 3},
      {"a dotted capital I is not a plain one", "\u0130Z", 4},
      {"nor is a small i in its place", "iz", -1},
  };
  QStringList asked;
  for (const auto& c : cases) asked << c.Key;
  const TKeyIndex index(grid, asked);
  // Each case is checked against both the index and the collector's Find; a grid row number and a
  // Position must agree, with -1 for no species.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(index.RowOf(c.Key), c.Row);
    const TSpeciesName* s = names.Find(c.Key);
    EXPECT_EQ(s ? s->Position : -1, c.Row);
  }
  // Every check above is an EXPECT, so this line is always reached and the earlier default locale
  // comes back for later tests.
  QLocale::setDefault(before);
}
