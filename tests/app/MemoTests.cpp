/*
 * Tests the notes window the main window uses two ways: it shows info.txt read-only as help beside
 * a usable main window, and it edits defaults.txt modally. SetUp lays out a catalogue, an area
 * list and defaults, adds info.txt and starts the window. EditDefaults plays the user from a timer
 * inside the open editor, then closes it. Defaults reads the written file back, so tests can check
 * its line ends and what survives a failed write.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "app/Memo.h"
#include "platform/Errors.h"

using namespace qbx;

namespace {

class MemoTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    LayOut(
        "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
        "Hadeda,Hadeda Ibis,1,38,,,,,,\r\n",
        "Rietvlei\r\n", "Observer=Ann Smith\nLanguage=English\n");
    dir.File(QStringLiteral("info.txt"), "QBX Bird lists - Help\r\n\r\nTick the species you saw.\r\n");
    Start();
  }

  // Runs the defaults editor; while it is open, `whileOpen` plays the user.
  void EditDefaults(const std::function<void(TF_Memo&)>& whileOpen) {
    // The zero-delay timer runs the user's part once ItemDefaultClick has shown the editor.
    // Closing the editor at the end is what ends the edit and lets the click return.
    QTimer::singleShot(0, window.get(), [this, whileOpen] {
      TF_Memo& memo = *window->F_Memo();
      // This is checked here because once the editor is closed it is hidden, and its modality can
      // no longer be seen.
      modalWhileOpen = memo.isModal() && memo.isVisible();
      whileOpen(memo);
      memo.close();
    });
    Guard([this] { window->ItemDefaultClick(); });
  }

  QString Defaults() const { return QString::fromUtf8(test::ReadBytes(dir.Path() + "defaults.txt")); }

  // This stays false if the editor was not both modal and showing when the timer fired.
  bool modalWhileOpen = false;
};

}  // namespace

TEST_F(MemoTest, TheWindowIsThePlainNotesWindow) {
  TF_Memo& memo = *window->F_Memo();
  EXPECT_FALSE(memo.isVisible());
  EXPECT_EQ(memo.windowTitle(), QStringLiteral("."));
  EXPECT_EQ(memo.geometry().size(), QSize(696, 480));
  memo.show();
  EXPECT_EQ(memo.Pad->geometry(), memo.rect()) << "the pad fills the window";
  memo.hide();
  EXPECT_EQ(memo.Pad->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo.Pad->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(memo.testAttribute(Qt::WA_QuitOnClose)) << "closing the main window must end the program";
}

TEST_F(MemoTest, HelpShowsTheHelpTextReadOnlyBesideAUsableMainWindow) {
  window->ItemHelpClick();
  TF_Memo& memo = *window->F_Memo();
  EXPECT_TRUE(memo.isVisible());
  EXPECT_FALSE(memo.isModal());
  // The file's CR LF line ends show as plain LF, and the trailing line break is dropped.
  EXPECT_EQ(memo.Pad->toPlainText(), QStringLiteral("QBX Bird lists - Help\n\nTick the species you saw."));
  memo.Pad->setFocus();
  // The typing and Backspace leave the text unchanged, which shows the help pad is read-only.
  QTest::keyClicks(memo.Pad, "typed");
  QTest::keyClick(memo.Pad, Qt::Key_Backspace);
  EXPECT_EQ(memo.Pad->toPlainText(), QStringLiteral("QBX Bird lists - Help\n\nTick the species you saw."));
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MemoTest, AMissingSideFileIsReportedAndTheWindowStaysHidden) {
  struct Case {
    const char* file;
    std::function<void(TF_Main&)> command;
  } cases[] = {
      {"info.txt", [](TF_Main& w) { w.ItemHelpClick(); }},
      {"defaults.txt", [](TF_Main& w) { w.ItemDefaultClick(); }},
  };
  for (const Case& c : cases) {
    // One window serves both cases, so the messages of the previous round are cleared first.
    dialogs.Clear();
    QFile::remove(dir.Path() + c.file);
    Guard([&] { c.command(*window); });
    ASSERT_EQ(dialogs.Texts(), QStringList{"Cannot open file " + dir.Path() + c.file + "."}) << c.file;
    EXPECT_FALSE(window->F_Memo()->isVisible()) << c.file;
    // A failed open must not create the file it looked for.
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + c.file)) << c.file << ": nothing is written";
  }
}

TEST_F(MemoTest, StartupSettingsReplaceTheHelpModallyAndRewriteTheFileEvenUnchanged) {
  window->ItemHelpClick();
  QString shown;
  bool editable = false;
  EditDefaults([&](TF_Memo& memo) {
    shown = memo.Pad->toPlainText();
    editable = !memo.Pad->isReadOnly();
  });
  EXPECT_TRUE(modalWhileOpen);
  EXPECT_TRUE(editable);
  EXPECT_EQ(shown, QStringLiteral("Observer=Ann Smith\nLanguage=English"));
  EXPECT_FALSE(window->F_Memo()->isVisible()) << "hidden once the edit ends";
  EXPECT_TRUE(window->F_Memo()->Pad->isReadOnly());
  // The unchanged text is still written back, with CR LF after every line. So "Observer=Ann
  // Smith\nLanguage=English" becomes "Observer=Ann Smith\r\nLanguage=English\r\n", trailing break
  // included.
  EXPECT_EQ(Defaults(), QStringLiteral("Observer=Ann Smith\r\nLanguage=English\r\n")) << "CR LF line ends";
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MemoTest, EditedDefaultsAreWrittenButTakeEffectAtTheNextStart) {
  EditDefaults([](TF_Memo& memo) {
    // Typing over the full selection replaces the whole text. The inserted non-ASCII name checks
    // that it comes back intact when the file is read as UTF-8.
    memo.Pad->selectAll();
    QTest::keyClicks(memo.Pad, "Observer=Piet ");
    memo.Pad->insertPlainText(QStringLiteral("Kwêvoël"));
    QTest::keyClick(memo.Pad, Qt::Key_Return);
    QTest::keyClicks(memo.Pad, "Language=Afrikaans");
  });
  EXPECT_EQ(Defaults(), QStringLiteral("Observer=Piet Kwêvoël\r\nLanguage=Afrikaans\r\n"));
  // The observer field keeps the name read at start.
  EXPECT_EQ(window->Observer->text(), QStringLiteral("Ann Smith"));
}

TEST_F(MemoTest, DefaultsThatCannotBeWrittenKeepTheEditsForTheNextTry) {
  const QString path = dir.Path() + "defaults.txt";
  // The file's place is taken by a folder while the editor is open, so the
  // write at the end fails for real.
  EditDefaults([&](TF_Memo& memo) {
    memo.Pad->setPlainText(QStringLiteral("Observer=Piet\nLanguage=Afrikaans"));
    QFile::remove(path);
    // A folder at the file's path makes the write at close fail.
    QDir().mkdir(path);
  });
  EXPECT_EQ(dialogs.Texts(), QStringList{"Cannot create file " + path + "."});
  EXPECT_TRUE(window->F_Memo()->Pad->isReadOnly()) << "the edit has ended; Help may show its text again";

  QDir().rmdir(path);
  QString shown;
  // The reopened editor shows the unsaved edits rather than the file, and this time the write
  // succeeds.
  EditDefaults([&](TF_Memo& memo) { shown = memo.Pad->toPlainText(); });
  EXPECT_EQ(shown, QStringLiteral("Observer=Piet\nLanguage=Afrikaans"));
  EXPECT_EQ(Defaults(), QStringLiteral("Observer=Piet\r\nLanguage=Afrikaans\r\n"));
  EXPECT_TRUE(window->F_Memo()->Pad->isReadOnly());
}

TEST_F(MemoTest, TheClubMailboxComesFromTheDefaultsOrTheProgram) {
  // With no ClubMailbox line in the defaults, the program's own value is used.
  EXPECT_EQ(window->ClubMailbox, TF_Main::kDefaultClubMailbox);
  // The spaces around the value are trimmed when it is read at the next Start.
  dir.File(QStringLiteral("defaults.txt"), "Observer=Ann\r\nClubMailbox= lists@birdclub.example \r\n");
  Start();
  EXPECT_EQ(window->ClubMailbox, QStringLiteral("lists@birdclub.example"));
}
