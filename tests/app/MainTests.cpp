/*
 * Tests the main window's start-up from a program folder the MainTest fixture lays out: which side
 * files it reads, what it reports when they are missing, empty or unreadable, how a new or loaded
 * list sets up its grid, spinners and header, and how closing ends the program. Start from the
 * base fixture builds a TF_Main on the scratch folder, makes today come from the Today hook and
 * waits until the window shows, while scripted dialogs answer and keep every message. Tests that
 * loop over cases reset the window between cases, and some call SetUp again to rewrite the folder,
 * so no case sees the last one's window or missing file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include <sys/stat.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "app/Memo.h"
#include "app/UpDown.h"

using namespace qbx;

namespace {

// Three species after the caption line, with keys 1, 231 and 38 and codes 3, 1 and 1; the second
// Afrikaans name holds ê and ë as UTF-8 bytes, so a misread encoding would show in the names.
const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
    "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,231,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,38,,,,,,\r\n";

// The fixture's today, and so also the latest date the picker allows.
const QDate kStartDay(2026, 12, 12);

// The program folder without a Lists folder, which the program makes itself.
class MainTest : public test::TMainWindowTest {
 protected:
  // Removes the Lists folder that LayOut just made; rmdir works here because the new folder is
  // still empty, so start-up has to make the folder itself.
  void SetUp() override {
    LayOut(kCatalogue, "Rietvlei\r\nMarievale\r\nDelta Park\r\n");
    QDir(dir.Path()).rmdir(QStringLiteral("Lists"));
    today = kStartDay;
  }
};

}  // namespace

// A complete folder gives no message at all: the observer and the language come from defaults.txt,
// the area field shows the list name "New list", and both file dialogs open in the Lists folder
// that start-up made.
TEST_F(MainTest, StartUpReadsTheSideFilesAndStartsANewList) {
  TF_Main& w = Start();
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(u'|').toStdString();
  EXPECT_EQ(w.ProgramFolder, dir.Path());
  ASSERT_EQ(w.Area->count(), 3);
  EXPECT_EQ(w.Area->itemText(2), QStringLiteral("Delta Park"));
  EXPECT_EQ(w.Observer->text(), QStringLiteral("Ann Smith"));
  EXPECT_EQ(w.ObserverDefault, QStringLiteral("Ann Smith"));
  EXPECT_EQ(w.NameLanguage, QStringLiteral("English"));
  EXPECT_EQ(w.List->CheckedText(), QStringLiteral("Yes"));
  EXPECT_EQ(w.List->UncheckedText(), QString());
  EXPECT_EQ(w.List->ComboItems(),
            (QStringList{" ", "1 = None", "2 = Possibly", "3 = Probably", "4 = Confirmed", "5 = In past"}));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Devurezi: New list"));
  EXPECT_EQ(w.CurrentListName, QStringLiteral("New list"));
  EXPECT_EQ(w.Area->currentText(), QStringLiteral("New list"));
  EXPECT_EQ(w.Sight->date(), kStartDay);
  EXPECT_EQ(w.Sight->maximumDate(), kStartDay);
  EXPECT_EQ(w.Selected->text(), QStringLiteral("0"));
  EXPECT_TRUE(QFileInfo(dir.Path() + "Lists").isDir());
  EXPECT_EQ(w.LoadDlg.InitialDir, dir.Path() + "Lists");
  EXPECT_EQ(w.ExcelDlg.InitialDir, dir.Path() + "Lists");
  EXPECT_EQ(w.LoadDlg.Filter, QStringLiteral("Bird lists|*.lst"));
  EXPECT_EQ(w.ExcelDlg.DefaultExt, QStringLiteral(".xls"));
}

// The side files are read in the order areas, defaults, catalogue, and a missing one stops every
// step after it; areasLoaded and observerSet show how far start-up got for each removed file.
TEST_F(MainTest, AMissingSideFileIsReportedAndStopsTheRemainingSteps) {
  struct Case {
    const char* file;
    bool areasLoaded;
    bool observerSet;
  } cases[] = {
      {"areas.txt", false, false},
      {"defaults.txt", true, false},
      {"devurezi.txt", true, true},
  };
  for (const Case& c : cases) {
    // SetUp again writes back the file the previous case removed, so each case lacks only its own
    // file.
    SetUp();
    dialogs.Clear();
    QFile::remove(dir.Path() + c.file);
    TF_Main& w = Start();
    ASSERT_EQ(dialogs.Messages.size(), 1u) << c.file;
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::mkError);
    // The side files say what they are for and what to do; the catalogue
    // keeps the grid reader's own words.
    const QString text = dialogs.Messages[0].Text;
    // Only the catalogue message is the grid reader's short one ending in a full stop; the other
    // two explain the file and end with what to do meanwhile.
    if (QString::fromLatin1(c.file) == u"devurezi.txt") {
      EXPECT_EQ(text, QStringLiteral("Cannot open file ") + dir.Path() + c.file + u'.');
    } else {
      EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot open file ") + dir.Path() + c.file + ": it is missing"))
          << text.toStdString();
      EXPECT_TRUE(text.endsWith(QStringLiteral("Meanwhile choose File > New to keep a list."))) << text.toStdString();
    }
    EXPECT_EQ(w.Area->count() > 0, c.areasLoaded) << c.file;
    EXPECT_EQ(w.Observer->text().isEmpty(), !c.observerSet) << c.file;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QBX Bird lists ")) << c.file << ": the new list never started";
    EXPECT_EQ(w.Area->currentText(), QString()) << c.file << ": loading the areas leaves the field as it was";
    EXPECT_EQ(w.Sight->date(), QDate(2001, 12, 31)) << c.file << ": the picker's own date means no date set";
    // Closing a window that was only partly set up must not fail.
    w.close();
    EXPECT_EQ(dialogs.Messages.size(), 1u) << c.file;
    // Even a start-up that stopped early leaves StartupSettings released once the window closes.
    EXPECT_EQ(w.StartupSettings, nullptr);
    window.reset();
  }
}

// A folder named "lists" in lower case is taken as the Lists folder; the entry list then holds
// only that one folder, so no second "Lists" was made beside it.
TEST_F(MainTest, AnExistingListsFolderInAnyLetterCaseIsTheOneUsed) {
  QDir(dir.Path()).mkdir(QStringLiteral("lists"));
  TF_Main& w = Start();
  EXPECT_EQ(w.ListsFolder(), dir.Path() + "lists");
  EXPECT_EQ(w.LoadDlg.InitialDir, dir.Path() + "lists");
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"lists"});
}

// Something that is there under the name but cannot be read as a list is
// named, and start-up goes on with a new list.
TEST_F(MainTest, CommandLineNameThatCannotBeReadIsReported) {
  // A folder with a list's name and a named pipe both exist but cannot be read as a list file;
  // mkfifo returns 0 on success and 0600 gives the owner read and write.
  QDir(dir.Path()).mkpath(QStringLiteral("a folder.lst"));
  const QString pipe = dir.Path() + "pipe.lst";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // Each case must give one message beginning "Cannot open file <name>: it is ", followed by a
  // reason, and start-up must still go on with a new list.
  for (const QString& arg : {dir.Path() + "a folder.lst", pipe}) {
    dialogs.Clear();
    TF_Main& w = Start({arg});
    ASSERT_EQ(dialogs.Messages.size(), 1u) << arg.toStdString();
    EXPECT_TRUE(dialogs.Messages[0].Text.startsWith("Cannot open file " + arg + ": it is "))
        << dialogs.Messages[0].Text.toStdString();
    EXPECT_EQ(w.CurrentListName, QStringLiteral("New list"));
    window.reset();
  }
}

TEST_F(MainTest, CommandLineWithoutAnExistingFileStartsANewListSilently) {
  // An empty name, a name with no file behind it, and no argument at all each start a new list
  // without any message.
  for (const QStringList& args : {QStringList{QString()}, QStringList{dir.Path() + "missing.lst"}, QStringList{}}) {
    dialogs.Clear();
    TF_Main& w = Start(args);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(w.CurrentListName, QStringLiteral("New list"));
    window.reset();
  }
}

// Exit closes the window and releases the settings held since start-up, and it asks nothing.
TEST_F(MainTest, ExitClosesTheWindowAndReleasesTheStartupSettings) {
  TF_Main& w = Start();
  ASSERT_NE(w.StartupSettings, nullptr);
  w.ExitClick();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.StartupSettings, nullptr);
  EXPECT_TRUE(dialogs.Messages.empty());
}

// Each spinner runs from 0 to its top value and wraps around. From "00", Step(-1) gives the top
// value, for example 23 for hours, and Step(+1) then gives "00" again. After "7" is typed, the Up
// key gives "08", so the spinner steps from the typed text and writes two digits.
TEST_F(MainTest, SpinnersWrapAndWritePlainNumbers) {
  TF_Main& w = Start();
  struct Case {
    const char* name;
    TUpDown* updown;
    QLineEdit* edit;
    int max;
  } cases[] = {{"UD1", w.UD1, w.StartH, 23},
               {"UD2", w.UD2, w.StartM, 59},
               {"UD3", w.UD3, w.StopH, 23},
               {"UD4", w.UD4, w.StopM, 59}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.updown->Associate(), c.edit) << c.name;
    EXPECT_EQ(c.updown->Min(), 0) << c.name;
    EXPECT_EQ(c.updown->Max(), c.max) << c.name;
    EXPECT_TRUE(c.updown->Wrap()) << c.name;
    EXPECT_EQ(c.edit->text(), QStringLiteral("00")) << c.name;
    c.updown->Step(-1);
    EXPECT_EQ(c.edit->text(), QString::number(c.max)) << c.name << ": wraps below 0";
    c.updown->Step(+1);
    EXPECT_EQ(c.edit->text(), QStringLiteral("00")) << c.name << ": wraps above the top";
    c.edit->setText(QStringLiteral("7"));
    QTest::keyClick(c.edit, Qt::Key_Up);
    EXPECT_EQ(c.edit->text(), QStringLiteral("08")) << c.name << ": carries on from what was typed";
  }
}

// Each case writes defaults.txt again before it starts. The Language key matches in any letter
// case, but its value must match a caption column exactly. An empty value, a value in the wrong
// case, or no Language line leaves English. In every case only one name column is kept, so the
// grid has 9 columns.
TEST_F(MainTest, LanguageChoosesTheNameColumnExactly) {
  struct Case {
    const char* defaults;
    const char* firstName;
  } cases[] = {
      {"Language=Afrikaans\r\n", "Volstruis"},
      {"language=Afrikaans\r\n", "Volstruis"},  // the key ignores letter case
      {"Language=English\r\n", "Common Ostrich"},
      {"Language=afrikaans\r\n", "Common Ostrich"},  // the value does not
      {"Language=\r\n", "Common Ostrich"},
      {"Observer=Ann\r\n", "Common Ostrich"},
  };
  for (const Case& c : cases) {
    dir.File(QStringLiteral("defaults.txt"), c.defaults);
    TF_Main& w = Start();
    EXPECT_EQ(w.List->GetCellText(0, 1), QString::fromUtf8(c.firstName)) << c.defaults;
    EXPECT_EQ(w.List->GetCellText(1, 1), QStringLiteral("3")) << c.defaults << ": code follows the name";
    EXPECT_EQ(w.List->GetCellText(2, 1), QStringLiteral("1")) << c.defaults << ": key follows the code";
    EXPECT_EQ(w.List->ColCount(), 9) << c.defaults;
    window.reset();
  }
}

// Columns are the name, code and key (all three fixed), then s, h, two entry columns, breeding and
// notes. Four rows are the caption row and the three species. The caption row has no check box in
// columns 3 and 4, and every species row starts unticked there.
TEST_F(MainTest, NewListGivesTheCatalogueLayoutWithBoxesInSpeciesRowsOnly) {
  TF_Main& w = Start();
  const int widths[] = {180, 40, 40, 40, 40, 40, 70, 70, 250};
  // The breeding column is widened where its items need more room
  // (AfrikaansWindowTest.TheBreedingCodesShowWhole).
  for (int c = 0; c < 9; ++c)
    if (c == TListSheet::colBreeding) EXPECT_GE(w.List->ColWidths(c), widths[c]) << "column " << c;
    else EXPECT_EQ(w.List->ColWidths(c), widths[c]) << "column " << c;
  EXPECT_EQ(w.List->FixedCols(), 3);
  EXPECT_EQ(w.List->FixedRows(), 1);
  EXPECT_EQ(w.List->RowCount(), 4);
  EXPECT_EQ(w.List->DefaultRowHeight(), 18);
  EXPECT_EQ(w.List->GetCellText(0, 0), QStringLiteral("English"));
  EXPECT_EQ(w.List->GetCellType(3, 0), ctEmpty);
  EXPECT_EQ(w.List->GetCellType(4, 0), ctEmpty);
  // GetCheckState returns true only where the cell is a check box, and state is seeded true so a
  // check that never writes it would fail.
  for (int r = 1; r < 4; ++r) {
    bool state = true;
    EXPECT_TRUE(w.List->GetCheckState(3, r, state));
    EXPECT_FALSE(state);
    EXPECT_EQ(w.List->GetCellType(4, r), ctCheckBox);
  }
}

// Row 2 is ticked but the count is typed on row 1, which has no tick. Answering No to the question
// about entries on unticked rows drops that count. New then clears the grid and header but keeps
// the observer.
TEST_F(MainTest, NewListTwiceGivesTheSameCleanGridAndHeader) {
  TF_Main& w = Start();
  w.List->SetCheckState(3, 2, true);
  w.List->SetCellText(5, 1, QStringLiteral("12"));
  w.Area->setEditText(QStringLiteral("Rietvlei"));
  w.StartH->setText(QStringLiteral("06"));
  w.Selected->setText(QStringLiteral("1"));
  w.Observer->setText(QStringLiteral("Ben"));
  w.CurrentListName = QStringLiteral("20261212 Rietvlei.lst");

  // The entry typed on the unticked row is left out, by the member's choice.
  dialogs.Answers = {mbNo};
  w.New();
  ASSERT_FALSE(dialogs.Messages.empty());
  EXPECT_TRUE(dialogs.Messages[0].Text.startsWith(QStringLiteral("Entries were typed for 1 species with no tick: ")))
      << dialogs.Messages[0].Text.toStdString();
  bool state = true;
  EXPECT_TRUE(w.List->GetCheckState(3, 2, state));
  EXPECT_FALSE(state);
  EXPECT_EQ(w.List->GetCellText(5, 1), QString());
  EXPECT_EQ(w.List->RowCount(), 4);
  EXPECT_EQ(w.List->ColCount(), 9);
  EXPECT_EQ(w.Area->currentText(), QStringLiteral("New list"));
  EXPECT_EQ(w.StartH->text(), QStringLiteral("00"));
  EXPECT_EQ(w.Selected->text(), QStringLiteral("0"));
  EXPECT_EQ(w.Observer->text(), QStringLiteral("Ben")) << "the observer carries over";
  EXPECT_EQ(w.CurrentListName, QStringLiteral("New list"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Devurezi: New list"));
}

// The grid has no horizontal scroll bar: a list left scrolled towards its
// notes must not hide the s and h columns of the next one.
TEST_F(MainTest, ANewOrLoadedListShowsTheFirstColumns) {
  // A list file whose header keeps its seven lines with only Type and Date filled in, followed by
  // one seen line for key 1, which loads without any message.
  const QString listFile = dir.File(QStringLiteral("07122026 Rietvlei.lst"),
                                    "Type=QBX1\r\nDate=07/12/2026\r\n\r\n\r\n\r\n\r\n\r\n1,s,,,,\r\n");
  const struct {
    const char* name;
    std::function<void(TF_Main&)> start;
  } cases[] = {
      {"File > New", [](TF_Main& w) { w.New(); }},
      {"a load", [&](TF_Main& w) { w.LoadFile(listFile); }},
  };
  for (const auto& c : cases) {
    TF_Main& w = Start();
    // A long note made its column wide, and the user went there.
    w.List->SetColWidths(8, 700);
    w.List->MoveCurrentCell(8, 1);
    // Confirms the grid really scrolled past the fixed columns, so the check after New or the load
    // means something.
    ASSERT_GT(w.List->FirstVisibleCol(), 3) << c.name;
    c.start(w);
    EXPECT_EQ(w.List->FirstVisibleCol(), w.List->FixedCols()) << c.name;
    EXPECT_FALSE(w.List->CellRect(3, 1).isEmpty()) << c.name << ": the s column shows";
    EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(u'|').toStdString();
    window.reset();
  }
}

// The zoom stays from list to list, and a new list's columns are sized for
// it: unzoomed widths under zoomed fonts cut long names off.
TEST_F(MainTest, ANewListKeepsTheZoomInItsColumnWidths) {
  // Two wheel notches held with Ctrl zoom the grid. The name column must then be exactly Zoom
  // pixels wider, and New must keep that: the notes column is 250 plus Zoom.
  TF_Main& w = Start();
  const int nameWidth = w.List->ColWidths(0);
  const QPoint at = w.List->CellRect(5, 2).center();
  for (int notch = 0; notch < 2; ++notch) {
    // A vertical wheel step of -120 is one notch; the global point maps the cell centre from the
    // viewport to the screen.
    QWheelEvent wheel(at, w.List->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.List->viewport(), &wheel);
  }
  ASSERT_GT(w.List->Zoom, 0);
  const int zoomedName = w.List->ColWidths(0);
  ASSERT_EQ(zoomedName, nameWidth + w.List->Zoom);
  w.New();
  EXPECT_EQ(w.List->ColWidths(0), zoomedName);
  EXPECT_EQ(w.List->ColWidths(8), 250 + w.List->Zoom);
}

// Each catalogue has no species rows: it is empty, has only a caption line, or has lines that end
// in LF only. Each gives a plain OK message naming the file and what was read, and the empty list
// still starts.
TEST_F(MainTest, ACatalogueWithoutSpeciesRowsSaysWhatWasReadAndHowToMendIt) {
  struct Case {
    const char* name;
    QByteArray catalogue;
    const char* says;  // a part of the message
  } cases[] = {
      {"empty", "", "is empty"},
      {"caption line only", "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n", "only its caption line"},
      {"lines ending in LF only",
       "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\nVolstruis,Common Ostrich,3,1,,,,,,\n",
       "end in LF only"},
  };
  for (const Case& c : cases) {
    dialogs.Clear();
    dir.File(QStringLiteral("devurezi.txt"), c.catalogue);
    TF_Main& w = Start();
    ASSERT_EQ(dialogs.Messages.size(), 1u) << c.name;
    const TMessage& m = dialogs.Messages[0];
    EXPECT_EQ(m.Kind, TMsgKind::mkPlain) << c.name;
    EXPECT_EQ(m.Buttons, unsigned(mbOK)) << c.name;
    EXPECT_TRUE(m.Text.contains(dir.Path() + "devurezi.txt")) << m.Text.toStdString();
    EXPECT_TRUE(m.Text.contains(QString::fromLatin1(c.says))) << m.Text.toStdString();
    // The list itself still starts, empty.
    EXPECT_EQ(w.Selected->text(), QStringLiteral("0")) << c.name;
    EXPECT_EQ(w.List->GetCellType(3, 0), ctEmpty) << c.name;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Devurezi: New list")) << c.name;

    // Mended as the message says, a new list has its species and its header row.
    dir.File(QStringLiteral("devurezi.txt"), kCatalogue);
    dialogs.Clear();
    // After the catalogue is mended, New reads it again without any message, so the catalogue is
    // read by New and not only at start-up.
    w.New();
    EXPECT_TRUE(dialogs.Messages.empty()) << c.name;
    EXPECT_EQ(w.List->RowCount(), 4) << c.name;
    EXPECT_EQ(w.List->FixedRows(), 1) << c.name;
    EXPECT_EQ(w.List->GetCellType(3, 0), ctEmpty) << c.name;
    EXPECT_EQ(w.List->GetCellType(3, 1), ctCheckBox) << c.name;
    window.reset();
  }
}

// Closing the main window must end the event loop even while the notes window is open. The
// singleShot with a context object runs only while that object lives, and the three-second timer
// closes the notes window only as a fallback, marking the test stuck.
TEST_F(MainTest, ClosingTheMainWindowEndsTheProgramWithTheNotesWindowOpen) {
  TF_Main& w = Start();
  TF_Memo& memo = *w.F_Memo();
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  // The loop must end by itself; the notes window is closed only if it does
  // not, so that the test cannot hang.
  bool stuck = false;
  QTimer::singleShot(0, &w, [&w] { w.close(); });
  QTimer::singleShot(3000, &memo, [&] {
    stuck = true;
    memo.close();
  });
  QApplication::exec();
  EXPECT_FALSE(stuck) << "the loop ran on until the notes window closed";
}

// Moving today one day later before New must give a new list dated that day, with a fresh header
// and name and no message.
TEST_F(MainTest, NewListAfterMidnightIsCompleteAndDatedToday) {
  TF_Main& w = Start();
  w.Area->setEditText(QStringLiteral("Rietvlei"));
  w.CurrentListName = QStringLiteral("old.lst");
  today = kStartDay.addDays(1);
  w.New();
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(u'|').toStdString();
  EXPECT_EQ(w.Sight->date(), today);
  EXPECT_EQ(w.StartH->text(), QStringLiteral("00"));
  EXPECT_EQ(w.CurrentListName, QStringLiteral("New list"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Devurezi: New list"));
}

// Copies the catalogue from the data folder named by QBX_DATA_DIR and reads it in Afrikaans. It
// must give at least 300 species, each with a code from 1 to 6, and its accented names must come
// through whole.
TEST_F(MainTest, TheShippedCatalogueReadsWithItsAccents) {
  QFile::remove(dir.Path() + "devurezi.txt");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QBX_DATA_DIR "/devurezi.txt"), dir.Path() + "devurezi.txt"));
  dir.File(QStringLiteral("defaults.txt"), "Observer=\r\nLanguage=Afrikaans\r\n");
  TF_Main& w = Start();
  ASSERT_TRUE(dialogs.Messages.empty());
  EXPECT_GE(w.List->RowCount() - 1, 300);
  EXPECT_EQ(w.List->ColCount(), 9);
  QStringList names;
  for (int r = 1; r < w.List->RowCount(); ++r) {
    names << w.List->GetCellText(0, r);
    const int code = w.List->GetCellText(1, r).toInt();
    EXPECT_TRUE(code >= 1 && code <= 6) << "row " << r;
  }
  EXPECT_TRUE(names.contains(QStringLiteral("Kwêvoël")));
  EXPECT_TRUE(names.contains(QStringLiteral("Hadeda")));
}

// A long area name must show whole in the open drop-down: its view is at least as wide as the
// first column needs and wider than the narrow field itself.
TEST_F(MainTest, TheAreaDropDownShowsTheLongestNameWhole) {
  const QString longest = QStringLiteral("Suikerbosrand Nature Reserve and the farms to the south");
  dir.File(QStringLiteral("areas.txt"), "Rietvlei\r\n" + longest.toUtf8() + "\r\nDelta Park\r\n");
  TF_Main& w = Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.Area->showPopup();
  QAbstractItemView* view = w.Area->view();
  EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0));
  EXPECT_GT(view->viewport()->width(), w.Area->width()) << "the field itself stays narrow";
  w.Area->hidePopup();
}

// Every font the window is drawn in is asked for by a family the desktop's
// font database holds: one it lacks has Qt sort every face on the desktop
// for a stand-in on the first draw, some 2 % of the program's start.
TEST_F(MainTest, TheWindowAsksForItsFontsByFamiliesTheDesktopHas) {
  // The desktop font is kept to check that building the window leaves the application font alone
  // while the window sets its own.
  const QFont desktop = QGuiApplication::font();
  TF_Main& w = Start();
  // The window's boxes are made under the window's font; the dialogs it
  // opens afterwards still speak in the desktop's.
  EXPECT_EQ(QGuiApplication::font(), desktop) << QGuiApplication::font().toString().toStdString();
  EXPECT_NE(w.font(), desktop);
  const QStringList families = QFontDatabase::families();
  auto known = [&families](const QFont& font) { return families.contains(font.family(), Qt::CaseInsensitive); };
  EXPECT_TRUE(known(w.font())) << w.font().family().toStdString();
  // Only widgets whose top-level window is the main window are checked; the grid's fixed and
  // active-cell fonts are checked separately below.
  for (const QWidget* child : w.findChildren<QWidget*>())
    if (child->window() == &w)
      EXPECT_TRUE(known(child->font())) << child->metaObject()->className() << " " << child->objectName().toStdString()
                                        << ": " << child->font().family().toStdString();
  EXPECT_TRUE(known(w.List->FixedFont)) << w.List->FixedFont.family().toStdString();
  EXPECT_TRUE(known(w.List->ActiveCellFont)) << w.List->ActiveCellFont.family().toStdString();
}
