// The recovery journal in the main window: it records a user's changes,
// offers a journal left behind at the next start, restores or sets it aside,
// and removes it when the list is saved or left.

#include <gtest/gtest.h>
#include <sys/file.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <optional>

#include "Faults.h"
#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "grid/InplaceEdit.h"
#include "model/Journal.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

using namespace qbx;

namespace {

constexpr qint64 kMorning = 1796451600000;  // 2026-12-07 06:20 UTC

TJournalRow Row(const QString& key, TSighting s, const QString& c5 = {}, const QString& c8 = {}) {
  return TJournalRow{key, s, c5, {}, {}, c8};
}

const QByteArray& kJournalCatalogue = test::kFourSpecies;
const QByteArray& kJournalExample = test::kDamWalkList;

class JournalTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    LayOut(kJournalCatalogue, "Dam walk\r\nPan\r\n");
    FormatSettings().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
  }

  // The program ends without closing its window, as in a crash: nothing is
  // saved and the journal stays where it is.
  void Crash() { window.reset(); }

  // Types into a cell's text editor and commits with Enter.
  void Type(int col, int row, const QString& text) {
    Click(col, row);
    ASSERT_TRUE(w().List->EditorOpen());
    QTest::keyClicks(w().List->InplaceEditor(), text);
    QTest::keyClick(w().List->InplaceEditor(), Qt::Key_Return);
  }
  // Picks a breeding code from the drop-down list.
  void PickCode(int row, int item) {
    Click(7, row);
    ASSERT_TRUE(w().List->EditorOpen());
    for (int i = 0; i < item; ++i) QTest::keyClick(w().List->ComboEditor(), Qt::Key_Down);
    QTest::keyClick(w().List->ComboEditor(), Qt::Key_Return);
  }
  void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QStringList Journals() const { return JournalFilesIn(dir.Path() + QStringLiteral("Lists")); }
  QStringList SetAside() const {
    return QDir(Lists()).entryList({QStringLiteral("Unsaved list *.journal")}, QDir::Files);
  }
  // Puts a journal where a crashed program would have left it.
  QString Leave(const QByteArray& bytes, const QString& name = QStringLiteral(".unsaved-left.journal")) {
    return dir.File(QStringLiteral("Lists/") + name, bytes);
  }
};

QString Question(qint64 msecs, int species) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(msecs);
  return QStringLiteral("Restore the unsaved list from %1 %2 (%3 species)?")
      .arg(t.toString(QStringLiteral("dd/MM/yyyy")), t.toString(QStringLiteral("hh:mm")))
      .arg(species);
}

TEST_F(JournalTest, TicksEntriesAndHeaderComeBackAfterACrash) {
  Start();
  EXPECT_TRUE(Journals().isEmpty()) << "nothing to keep yet";
  const int ostrich = RowOf("101");
  const int hadeda = RowOf("245");
  const int eagle = RowOf("231");
  Retype(w().Observer, QStringLiteral("Observer One"));
  w().Area->setCurrentIndex(0);
  w().Sight->setDate(QDate(2026, 12, 7));
  Retype(w().StartH, QStringLiteral("6"));
  Retype(w().StopM, QStringLiteral("15"));
  Click(3, ostrich);
  Click(4, hadeda);
  Click(3, eagle);
  Click(3, eagle);  // and unticked again
  Type(5, ostrich, QStringLiteral("2"));
  Type(6, ostrich, QStringLiteral("3,4"));
  PickCode(ostrich, 2);
  Type(8, hadeda, QStringLiteral("pair, young\\"));
  ASSERT_EQ(Journals().size(), 1);
  const TJournalState written = ReadJournal(test::ReadBytes(Journals()[0]));
  ASSERT_TRUE(written.Begun);
  Crash();

  Start();
  ASSERT_EQ(dialogs.Messages.size(), 1u) << Shown().join(u'|').toStdString();
  EXPECT_EQ(dialogs.Messages[0].Text, Question(written.LastChange.toMSecsSinceEpoch(), 2));
  EXPECT_EQ(dialogs.Messages[0].Buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(w().Observer->text(), QStringLiteral("Observer One"));
  EXPECT_EQ(w().Area->currentText(), QStringLiteral("Dam walk"));
  EXPECT_EQ(w().Sight->date(), QDate(2026, 12, 7));
  EXPECT_EQ(w().StartH->text(), QStringLiteral("06"));
  EXPECT_EQ(w().StartM->text(), QStringLiteral("00"));
  EXPECT_EQ(w().StopM->text(), QStringLiteral("15"));
  EXPECT_TRUE(Ticked(3, ostrich));
  EXPECT_FALSE(Ticked(4, ostrich));
  EXPECT_TRUE(Ticked(4, hadeda));
  EXPECT_FALSE(Ticked(3, eagle));
  EXPECT_EQ(w().List->GetCellText(5, ostrich), QStringLiteral("2"));
  EXPECT_EQ(w().List->GetCellText(6, ostrich), QStringLiteral("3,4"));
  EXPECT_EQ(w().List->GetCellText(7, ostrich), QStringLiteral("2 = Possibly"));
  EXPECT_EQ(w().List->GetCellText(8, hadeda), QStringLiteral("pair, young\\"));
  EXPECT_EQ(w().Selected->text(), QStringLiteral("2"));
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
  ASSERT_EQ(Journals().size(), 1) << "the restored list is journaled at once";
  EXPECT_TRUE(SetAside().isEmpty());

  // Work goes on, and a second crash keeps that too.
  Click(3, RowOf("38"));
  Crash();
  Start();
  EXPECT_TRUE(dialogs.Messages.back().Text.endsWith(QStringLiteral(" (3 species)?")));
  EXPECT_TRUE(Ticked(3, RowOf("38")));
  EXPECT_EQ(w().List->GetCellText(7, ostrich), QStringLiteral("2 = Possibly"));

  // Saving it gives the list file the club expects.
  dialogs.Clear();
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [07122026 Dam walk.lst]"});
  EXPECT_EQ(test::ReadBytes(Lists() + "07122026 Dam walk.lst").toStdString(),
            std::string("Type=QBX1\r\nObserver=Observer One\r\nArea=Dam walk\r\nDate=07/12/2026\r\nStart=06:00\r\n"
                        "Stop=00:15\r\nCount=3\r\n38,s,,,,\r\n101,s,2,3+4,2,\r\n245,h,,,,pair+ young\\\r\n"));
  EXPECT_TRUE(Journals().isEmpty());
}

TEST_F(JournalTest, AJournalCutInItsLastRecordRestoresTheRecordsBeforeIt) {
  const QByteArray before = JournalBegin(kMorning) + JournalName(kMorning, "New list") +
                            JournalHeader(kMorning, "Observer", "Observer One") +
                            JournalRowRecord(kMorning, Row("101", siSeen, "2"));
  const QByteArray last = JournalRowRecord(kMorning + 120000, Row("245", siHeard, "5"));
  for (qsizetype cut = 0; cut < last.size(); ++cut) {
    SCOPED_TRACE(cut);
    const QString path = Leave(before + last.left(cut));
    dialogs.Clear();
    Start();
    ASSERT_EQ(Shown(), QStringList{Question(kMorning, 1)});
    EXPECT_EQ(w().Observer->text(), QStringLiteral("Observer One"));
    EXPECT_TRUE(Ticked(3, RowOf("101")));
    EXPECT_EQ(w().List->GetCellText(5, RowOf("101")), QStringLiteral("2"));
    EXPECT_FALSE(Ticked(4, RowOf("245")));
    EXPECT_EQ(w().List->GetCellText(5, RowOf("245")), QString());
    EXPECT_FALSE(QFileInfo::exists(path)) << "a torn tail holds nothing more to keep";
    EXPECT_TRUE(SetAside().isEmpty());
    ASSERT_EQ(Journals().size(), 1);
    window.reset();
    QFile::remove(Journals()[0]);
  }
}

TEST_F(JournalTest, NoSetsTheJournalAsideUnderADatedName) {
  const QByteArray bytes = JournalBegin(kMorning) + JournalRowRecord(kMorning, Row("101", siSeen));
  const QString path = Leave(bytes);
  dialogs.Answers = {mbNo};
  Start();
  EXPECT_EQ(Shown(), QStringList{Question(kMorning, 1)});
  EXPECT_FALSE(Ticked(3, RowOf("101")));
  EXPECT_FALSE(QFileInfo::exists(path));
  const QString name =
      "Unsaved list " + QDateTime::fromMSecsSinceEpoch(kMorning).toString("yyyyMMdd hhmmss") + ".journal";
  EXPECT_EQ(SetAside(), QStringList{name});
  EXPECT_EQ(test::ReadBytes(Lists() + name), bytes) << "kept as it was";
  EXPECT_TRUE(Journals().isEmpty());

  // Not offered again; a second one of the same second gets a name of its
  // own, and so does a third, past a link that leads nowhere.
  QFile::link(dir.Path() + "nowhere", Lists() + name.chopped(8) + " (2).journal");
  Leave(bytes);
  dialogs.Clear();
  dialogs.Answers = {mbNo};
  Start();
  EXPECT_EQ(Shown().size(), 1);
  EXPECT_EQ(SetAside().size(), 2) << "the link is no file";
  EXPECT_TRUE(QFileInfo::exists(Lists() + name.chopped(8) + " (3).journal"));
  EXPECT_TRUE(Journals().isEmpty());
  Crash();
  dialogs.Clear();
  Start();
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(JournalTest, SavingOrLeavingTheListRemovesItsJournal) {
  Start();
  const auto fill = [this] {
    w().Area->setEditText(QStringLiteral("Dam walk"));
    w().Sight->setDate(QDate(2026, 12, 7));
    Click(3, RowOf("101"));
    ASSERT_EQ(Journals().size(), 1);
  };
  fill();
  w().ItemSave->trigger();
  EXPECT_TRUE(Journals().isEmpty()) << "Save";
  Click(4, RowOf("245"));
  EXPECT_EQ(Journals().size(), 1) << "a change after the save starts a new one";
  const TJournalState s = ReadJournal(test::ReadBytes(Journals()[0]));
  EXPECT_EQ(s.Ticked(), 2) << "beginning with the whole list";
  EXPECT_EQ(s.ListName, QStringLiteral("07122026 Dam walk.lst"));

  w().ItemExcel->trigger();  // cancelled: writes no list file
  EXPECT_EQ(Journals().size(), 1) << "Save as XLS";
  w().ItemLoad->trigger();  // saves, then the dialog is cancelled
  EXPECT_TRUE(Journals().isEmpty()) << "Load saves first";
  Click(3, RowOf("38"));
  dialogs.FileAnswers.push_back({Lists() + "07122026 Dam walk.lst"});
  w().ItemLoad->trigger();
  EXPECT_TRUE(Journals().isEmpty()) << "Load";

  // A list left with no tick is dropped on purpose, whatever was typed.
  w().ItemNew->trigger();
  Retype(w().Observer, QStringLiteral("Someone"));
  ASSERT_EQ(Journals().size(), 1);
  w().ItemNew->trigger();
  EXPECT_TRUE(Journals().isEmpty()) << "New with no tick";
  Retype(w().Observer, QStringLiteral("Someone"));
  ASSERT_EQ(Journals().size(), 1);
  w().close();
  EXPECT_TRUE(Journals().isEmpty()) << "closing with no tick";

  // A save that fails keeps it, and so does closing anyway: the list is
  // unsaved, and the next start offers it.
  Start();
  Click(3, RowOf("101"));
  w().Area->setEditText(QStringLiteral("a/b"));
  dialogs.Answers = {mbOK, mbNo};
  w().close();
  EXPECT_EQ(Journals().size(), 1);
  dialogs.Answers = {mbOK, mbYes};
  w().close();
  EXPECT_EQ(Journals().size(), 1);
  EXPECT_TRUE(SetAside().isEmpty());
}

TEST_F(JournalTest, AnotherRunningProgramsJournalIsLeftAlone) {
  Start();
  Click(3, RowOf("101"));
  ASSERT_EQ(Journals().size(), 1);
  const QString theirs = Journals()[0];
  auto first = std::move(window);

  Start();  // a second program on the same Lists folder
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_FALSE(Ticked(3, RowOf("101")));
  Click(3, RowOf("38"));
  EXPECT_EQ(Journals().size(), 2) << "each keeps its own";
  EXPECT_TRUE(QFileInfo::exists(theirs));

  first.reset();  // the first one crashes
  Crash();        // and so does the second
  dialogs.Answers = {mbYes};
  Start();
  ASSERT_EQ(dialogs.Messages.size(), 1u) << "the newest is offered; the other waits for the next start";
  EXPECT_TRUE(Ticked(3, RowOf("38")));
  EXPECT_FALSE(Ticked(3, RowOf("101")));
  EXPECT_TRUE(QFileInfo::exists(theirs));
}

TEST_F(JournalTest, SpeciesTheCatalogueNoLongerHasAreKeptInTheList) {
  Leave(JournalBegin(kMorning) + JournalCarriedRecord(kMorning, QStringLiteral("77a,h,,,,read from the file")) +
        JournalRowRecord(kMorning, Row("999", siSeen, "gone, but kept")) +
        JournalRowRecord(kMorning, Row("101", siSeen)));
  Start();
  EXPECT_EQ(Shown(), QStringList{Question(kMorning, 1) +
                                 "\n\n2 species were ticked in the unsaved list; 1 of them is not in this catalogue: "
                                 "the list keeps them in its file, but the window cannot show them."})
      << "the count says why it is short";
  EXPECT_TRUE(Ticked(3, RowOf("101")));
  EXPECT_EQ(w().Selected->text(), QStringLiteral("1"));
  w().Sight->setDate(QDate(2026, 12, 7));
  w().Area->setEditText(QStringLiteral("Pan"));
  w().ItemSave->trigger();
  EXPECT_TRUE(
      test::ReadBytes(Lists() + "07122026 Pan.lst")
          .endsWith("\r\nCount=3\r\n101,s,,,,\r\n77a,h,,,,read from the file\r\n999,s,\"gone, but kept\",,,\r\n"))
      << test::ReadBytes(Lists() + "07122026 Pan.lst").toStdString();
}

TEST_F(JournalTest, AJournalDamagedBeforeItsEndIsRestoredAsFarAsItGoesAndKept) {
  const QByteArray good = JournalBegin(kMorning) + JournalRowRecord(kMorning, Row("101", siSeen));
  const QByteArray bytes = good + "00000000 damaged\n" + JournalRowRecord(kMorning, Row("245", siSeen));
  Leave(bytes);
  Start();
  const QString kept =
      "Unsaved list " + QDateTime::fromMSecsSinceEpoch(kMorning).toString("yyyyMMdd hhmmss") + ".journal";
  EXPECT_EQ(Shown(),
            QStringList{Question(kMorning, 1) + "\n\nThe file that kept the list is damaged after the change made at " +
                        QDateTime::fromMSecsSinceEpoch(kMorning).toString("hh:mm:ss") +
                        ", so any later changes cannot be restored. The file will be kept as " + Lists() + kept + "."})
      << "the question says why the list is short";
  EXPECT_TRUE(Ticked(3, RowOf("101")));
  EXPECT_FALSE(Ticked(3, RowOf("245")));
  ASSERT_EQ(SetAside(), QStringList{kept}) << "what could not be read is not thrown away";
  EXPECT_EQ(test::ReadBytes(Lists() + kept), bytes);

  // One that cannot be read at all is set aside, and the user is told where;
  // an empty one is simply gone.
  window.reset();
  for (const QString& path : Journals()) QFile::remove(path);
  QFile::remove(Lists() + kept);
  const QString garbage = Leave("garbage\n", QStringLiteral(".unsaved-a.journal"));
  const QString aside = "Unsaved list " + QFileInfo(garbage).lastModified().toString("yyyyMMdd hhmmss") + ".journal";
  Leave({}, QStringLiteral(".unsaved-b.journal"));
  dialogs.Clear();
  Start();
  EXPECT_EQ(Shown(), QStringList{"An unsaved list was found, but it could not be read: the file that kept it is "
                                 "damaged, so nothing of it is in the window. The file was put aside as " +
                                 Lists() + aside + "."});
  EXPECT_TRUE(Journals().isEmpty());
  EXPECT_EQ(SetAside(), QStringList{aside});
  EXPECT_EQ(test::ReadBytes(Lists() + aside), QByteArray("garbage\n"));
}

// A journal larger than any list's changes make is read only as far as the
// bound; the rest is kept, as damage is. Here a record of a later kind runs
// past the bound, and a tick after it is not reached.
TEST_F(JournalTest, AJournalIsReadNoFurtherThanItsBound) {
  const QByteArray bytes = JournalBegin(kMorning) + JournalRowRecord(kMorning, Row("101", siSeen)) +
                           JournalRecord(kMorning, u'X', {QString(kMaxJournalBytes, u'x')}) +
                           JournalRowRecord(kMorning, Row("245", siSeen));
  Leave(bytes);
  Start();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].contains("The file that kept the list is damaged")) << Shown()[0].toStdString();
  EXPECT_TRUE(Ticked(3, RowOf("101")));
  EXPECT_FALSE(Ticked(3, RowOf("245")));
  ASSERT_EQ(SetAside().size(), 1);
  EXPECT_EQ(QFileInfo(Lists() + SetAside()[0]).size(), bytes.size());
}

// Only an ordinary file under a journal's name is taken for one. A link is
// never followed: what it points at is neither read, locked, moved nor
// offered; a pipe or a device never holds start-up.
TEST_F(JournalTest, OnlyAnOrdinaryFileIsTakenForAJournal) {
  const QByteArray journal = JournalBegin(kMorning) + JournalRowRecord(kMorning, Row("101", siSeen));
  const QString elsewhere = dir.File("elsewhere.journal", journal);
  const QString name = Lists() + ".unsaved-planted.journal";
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a link to a journal elsewhere", [&] { QFile::link(elsewhere, name); }},
      {"a link to /dev/zero", [&] { QFile::link("/dev/zero", name); }},
      {"a named pipe", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<test::TPipe> pipe;
    if (QString(c.name).contains("pipe")) pipe.emplace(name);
    c.make();
    dialogs.Clear();
    QElapsedTimer timer;
    timer.start();
    Start();
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
    EXPECT_FALSE(Ticked(3, RowOf("101")));
    EXPECT_TRUE(QFileInfo(name).isSymLink() || pipe) << "left where it is";
    EXPECT_TRUE(SetAside().isEmpty());
    if (pipe) EXPECT_EQ(pipe->Readers(), 0) << "the pipe was never opened";
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(::flock(target.handle(), LOCK_EX | LOCK_NB), 0) << "the file it points at is not locked";
    target.close();
    EXPECT_EQ(test::ReadBytes(elsewhere), journal);
    window.reset();
    pipe.reset();
    QFile::remove(name);
  }
}

TEST_F(JournalTest, ACommandLineFileOpensFirstAndARestoredListTakesItsPlace) {
  const QString file = dir.File(QStringLiteral("Lists/07122026 Dam walk.lst"), kJournalExample);
  Leave(JournalBegin(kMorning) + JournalName(kMorning, "New list") + JournalRowRecord(kMorning, Row("38", siSeen)));
  dialogs.Answers = {mbNo};
  Start({file});
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: 07122026 Dam walk.lst")) << "No: the file stays";
  EXPECT_TRUE(Ticked(3, RowOf("101")));

  window.reset();
  const QString aside = Lists() + SetAside()[0];
  QFile::rename(aside, Lists() + ".unsaved-back.journal");
  dialogs.Clear();
  Start({file});
  EXPECT_EQ(Shown().size(), 1);
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
  EXPECT_TRUE(Ticked(3, RowOf("38")));
  EXPECT_FALSE(Ticked(3, RowOf("101")));
  EXPECT_EQ(test::ReadBytes(file), kJournalExample);
}

TEST_F(JournalTest, ARestoredPartlyReadListStillNeverReplacesTheCompleteFile) {
  QByteArray faulty = kJournalExample;
  faulty.replace("245,h,,,,", "245,h,,,x,");  // the second detail line stops reading
  const QString file = dir.File(QStringLiteral("Lists/07122026 Dam walk.lst"), faulty);
  Start({file});
  ASSERT_TRUE(Ticked(3, RowOf("101")));
  Click(3, RowOf("38"));
  Crash();

  dialogs.Clear();
  Start();
  ASSERT_TRUE(Ticked(3, RowOf("38")));
  dialogs.Clear();
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [07122026 Dam walk (incomplete).lst]"});
  EXPECT_EQ(test::ReadBytes(file), faulty);
}

// A journal planted in the Lists folder names a save outside it. The names
// drop out: the list is restored under the name of a new list, stays partly
// read, and Save writes it into the Lists folder under a free name.
TEST_F(JournalTest, APlantedJournalNeverMakesSaveWriteOutsideTheListsFolder) {
  QDir(dir.Path()).mkdir("outside");
  const QString complete = dir.File(QStringLiteral("Lists/07122026 Dam walk.lst"), kJournalExample);
  Leave(JournalBegin(kMorning) + JournalName(kMorning, "../outside/title.lst") +
        JournalPartialRecord(kMorning, {"07122026 Dam walk.lst", "07122026 Dam walk.lst", "../outside/evil.lst"}) +
        JournalHeader(kMorning, "Area", "Dam walk") + JournalHeader(kMorning, "Date", "2026-12-07") +
        JournalRowRecord(kMorning, Row("38", siSeen)));
  Start();
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
  ASSERT_TRUE(Ticked(3, RowOf("38")));
  dialogs.Clear();
  w().ItemSave->trigger();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith("List saved as [07122026 Dam walk ")) << Shown()[0].toStdString();
  EXPECT_TRUE(QDir(dir.Path() + "outside").isEmpty()) << "nothing written outside the Lists folder";
  EXPECT_EQ(test::ReadBytes(complete), kJournalExample) << "nor over the list it was read from";
  EXPECT_EQ(QDir(Lists()).entryList({"*.lst"}, QDir::Files).size(), 2);
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsReportedOnce) {
  Start();
  QDir(Lists()).removeRecursively();
  dir.File(QStringLiteral("Lists"), "a file where the folder was");
  Click(3, RowOf("101"));
  Click(3, RowOf("245"));
  Retype(w().Observer, QStringLiteral("Someone"));
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(
      Shown()[0].startsWith(QStringLiteral("Changes to this list can no longer be kept safe against a crash (")))
      << Shown()[0].toStdString();
  EXPECT_TRUE(Ticked(3, RowOf("101")) && Ticked(3, RowOf("245"))) << "the list itself goes on";
}

// Not a journal matter, but the same start-up step: a list file named with
// blanks and accents, as a file manager passes it.
TEST_F(JournalTest, ACommandLineFileWithBlanksAndAccentsOpens) {
  QDir(dir.Path()).mkpath(QStringLiteral("Mý lists/Vlei wandeling"));
  const QString file = dir.File(QStringLiteral("Mý lists/Vlei wandeling/07122026 Kwêvoël vlei.lst"), kJournalExample);
  Start({file});
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: 07122026 Kwêvoël vlei.lst"));
  EXPECT_TRUE(Ticked(3, RowOf("101")));
}

}  // namespace
