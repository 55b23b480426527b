// Send > "Active file" and "List selection" against the recording mail
// provider, which QBX_MAPI_LIBRARY names for the whole of this program.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "mail/Recorder.h"
#include "mail/UseProvider.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

using namespace qbx;
using namespace qbx::test;

namespace {

// Registering the environment at static initialisation puts the recording provider in force before
// any test builds a window. RecorderIn below reaches the same recorder by this path.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TUseProvider(QBX_RECORDER_PATH));

const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n";

class SendTest : public TMainWindowTest {
 protected:
  // The tests also call SetUp by hand after window.reset(), so it rebuilds everything from the
  // recorder onward. The reset lets recorder.Mails start empty on each pass.
  void SetUp() override {
    recorder.Reset();
    // mailbox is read only here, so a test that changes it must call SetUp again for the new value
    // to reach defaults.txt.
    LayOut(kCatalogue, "Rietvlei\r\n", "Observer=Ann Smith\r\nClubMailbox=" + mailbox + "\r\n");
    Start();
    // A list ready to send: one species ticked, the header filled.
    w().List->SetCheckState(3, 1, true);
    w().CountSights();
    SetAreaAndTimes(QStringLiteral("Rietvlei"));
    // Clearing here keeps start-up messages and answers out of what each test then expects from
    // Texts().
    dialogs.Clear();
  }

  void Send(QAction* item) {
    Guard([&] { w().Send(item); });
  }
  // Only files directly in Lists are listed. The tests remove the folder between passes so that
  // lists from an earlier pass are not counted.
  QStringList SavedLists() const { return QDir(dir.Path() + "Lists").entryList(QDir::Files); }
  // The message the provider was handed.
  const TRecordedMail& Sent() const {
    // Throwing rather than asserting lets Sent() be used inside expressions. googletest reports an
    // exception escaping a test body as a failure, so zero or two mails fail the test.
    if (recorder.Mails.size() != 1) throw std::runtime_error("expected one message");
    return recorder.Mails.front();
  }

  // Kept as a QByteArray so it joins the defaults text in SetUp without conversion.
  QByteArray mailbox = "lists@club.example";  // the ClubMailbox setting
  TRecorder& recorder = RecorderIn(QBX_RECORDER_PATH);
};

}  // namespace

// Each case starts from a list that would send and changes one thing. The expected text is the
// single message of the first check that fails.
TEST_F(SendTest, ActiveFileChecksTheListInOrderAndSendsNothingOnAFailure) {
  const struct {
    const char* name;
    std::function<void(TF_Main&)> change;
    const char* message;
  } cases[] = {
      {"no ticks", [](TF_Main& m) { m.List->SetCheckState(3, 1, false), m.CountSights(); },
       "No records in active file"},
      {"no ticks, the rest empty too",
       [](TF_Main& m) {
         // The comma operator runs both calls in one statement. The observer is also cleared to
         // show that the ticks are checked before the observer.
         m.List->SetCheckState(3, 1, false), m.CountSights();
         m.Observer->clear();
       },
       "No records in active file"},
      {"no observer", [](TF_Main& m) { m.Observer->clear(); }, "No observer name exist"},
      {"the picker's unset date",
       [](TF_Main& m) {
         // The test expects this date, the day before the picker's new minimum, to count as unset.
         m.Sight->setMinimumDate(QDate(2000, 1, 1));
         m.Sight->setDate(QDate(2001, 12, 31));
       },
       "No date set"},
      {"start 00:00", [](TF_Main& m) { m.StartH->setText("00"), m.StartM->setText("00"); }, "No start time set"},
      {"stop 00:00", [](TF_Main& m) { m.StopH->setText("00"), m.StopM->setText("00"); }, "No stop time set"},
  };
  for (const auto& c : cases) {
    // Each case starts afresh: no list and no recovery journal of the last.
    window.reset();
    QDir(dir.Path() + "Lists").removeRecursively();
    SetUp();
    c.change(w());
    Send(w().ItemSendActive);
    // Only the check's message may appear: no "List saved as" notice, no mail and no file written.
    EXPECT_EQ(dialogs.Texts(), QStringList{c.message}) << c.name;
    EXPECT_TRUE(recorder.Mails.empty()) << c.name;
    EXPECT_TRUE(SavedLists().isEmpty()) << c.name << ": nothing saved";
  }
}

TEST_F(SendTest, ActiveFileSavesAndHandsTheListToTheComposerAddressedToTheClub) {
  Send(w().ItemSendActive);
  // The saved name is the recorded date as ddmmyyyy, then the area. For example, 12/12/2026 at
  // Rietvlei gives "12122026 Rietvlei.lst".
  EXPECT_EQ(dialogs.Texts(), QStringList{"List saved as [12122026 Rietvlei.lst]"});
  ASSERT_EQ(SavedLists(), QStringList{"12122026 Rietvlei.lst"});
  const TRecordedMail& m = Sent();
  EXPECT_EQ(m.Subject, "QBX list from Ann Smith");
  // The provider gets lines split by a bare line feed.
  EXPECT_EQ(m.NoteText, "Area: Rietvlei\nRecorded date: 12/12/2026");
  // MAPI_DIALOG asks the mail program to show its composer with the message filled in rather than
  // send at once. MAPI_LOGON_UI lets it ask for a logon.
  EXPECT_EQ(m.Flags, FLAGS(MAPI_LOGON_UI | MAPI_DIALOG)) << "the composer shows everything filled in";
  ASSERT_EQ(m.Files.size(), 1u);
  EXPECT_EQ(m.Files[0].PathName, (dir.Path() + "Lists/12122026 Rietvlei.lst").toStdString());
  EXPECT_EQ(m.Files[0].FileName, "12122026 Rietvlei.lst");
  ASSERT_EQ(m.Recips.size(), 1u);
  // The only recipient is a To line holding the ClubMailbox value.
  EXPECT_EQ(m.Recips[0].Class, ULONG(MAPI_TO));
  EXPECT_EQ(m.Recips[0].Address, "lists@club.example");
}

TEST_F(SendTest, ActiveFileWithoutAnAreaSendsItAsNewListAndAStartOfAQuarterPastPasses) {
  // An empty area is written back into the combo as "New list" before saving, and that text
  // becomes part of the file name.
  w().Area->setEditText(QString());
  w().StartH->setText(QStringLiteral("00"));
  w().StartM->setText(QStringLiteral("15"));
  Send(w().ItemSendActive);
  EXPECT_EQ(w().Area->currentText(), QStringLiteral("New list"));
  ASSERT_EQ(Sent().Files.size(), 1u);
  EXPECT_EQ(Sent().Files[0].FileName, "12122026 New list.lst");
  EXPECT_EQ(SavedLists(), QStringList{"12122026 New list.lst"});
}

TEST_F(SendTest, ListSelectionMailsTheChosenFilesWithoutCheckingOrSavingTheScreen) {
  const QStringList files{dir.File("a.lst", "Type=QBX1\r\n"), dir.File("b.lst", "Type=QBX1\r\n"),
                          dir.File("c.lst", "Type=QBX1\r\n")};
  // The observer is cleared and the start set to 00:00, either of which stops an active-file send.
  // No message appears, which shows that these checks are skipped here.
  w().Observer->clear();
  w().StartH->setText(QStringLiteral("00"));
  w().StartM->setText(QStringLiteral("00"));
  dialogs.FileAnswers.push_back(files);
  Send(w().ItemSendFiles);
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(u'|').toStdString();
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.FileRequests[0].MultiSelect);
  EXPECT_EQ(dialogs.FileRequests[0].Filter, QStringLiteral("Bird lists|*.lst"));
  const TRecordedMail& m = Sent();
  // With no observer, the subject and note end right after "from".
  EXPECT_EQ(m.Subject, "QBX list from ");
  EXPECT_EQ(m.NoteText, "QBX lists from ");
  ASSERT_EQ(m.Files.size(), 3u);
  // Files are attached in the order the picker returned them, with their full paths.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Files[i].PathName, files[i].toStdString());
  EXPECT_TRUE(SavedLists().isEmpty());
  // The title still shows "New list", so the screen was neither saved nor renamed.
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
}

TEST_F(SendTest, ListSelectionCancelledSendsNothing) {
  // No file answer is queued, so the picker comes back empty, as after a cancel: nothing is mailed
  // and nothing is said.
  Send(w().ItemSendFiles);
  EXPECT_TRUE(recorder.Mails.empty());
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(SendTest, ACancelInTheComposerIsSilentButNoMailProgramIsExplained) {
  // A user abort in the composer leaves only the save notice.
  recorder.SendResult = MAPI_USER_ABORT;
  Send(w().ItemSendActive);
  EXPECT_EQ(dialogs.Texts(), QStringList{"List saved as [12122026 Rietvlei.lst]"});

  // Both results mean no mail program took the list. A second message names the club's address and
  // the saved file so the list can be mailed by hand.
  for (ULONG result : {ULONG(MAPI_E_NOT_SUPPORTED), ULONG(MAPI_E_FAILURE)}) {
    dialogs.Clear();
    recorder.SendResult = result;
    Send(w().ItemSendActive);
    ASSERT_EQ(dialogs.Messages.size(), 2u) << result;
    const QString text = dialogs.Messages[1].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("No mail program was found"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("lists@club.example"))) << text.toStdString();
    EXPECT_TRUE(text.contains(dir.Path() + "Lists/12122026 Rietvlei.lst")) << text.toStdString();
  }
}

// The club's address reaches the composer inside a mailto: link, so a setting
// that holds more than an address could add recipients or attach any file
// the user may read. Only a plain address is used; anything else is named
// and nothing is saved or sent, by either command.
TEST_F(SendTest, AClubMailboxThatIsNotAPlainAddressSendsNothing) {
  const char* refused[] = {
      "mailto:club@x.example?bcc=evil@y.example&attach=/etc/shadow",
      "club@x.example?bcc=evil@y.example",
      "club@x.example&attach=/etc/shadow",
      "club%3Fbcc=evil@y.example",
      "club@x.example, evil@y.example",
      "Club <club@x.example>",
      "club @x.example",
      "club@x.example#here",
      "'club'@x.example",
      "club@@x.example",
      "-club@x.example",
      "club@",
      "@x.example",
      "club",
  };
  // Each refused value is tried with both commands, from a fresh window with no Lists folder.
  for (const char* value : refused) {
    SCOPED_TRACE(value);
    for (const bool active : {true, false}) {
      window.reset();
      QDir(dir.Path() + "Lists").removeRecursively();
      mailbox = value;
      SetUp();
      dialogs.FileAnswers.push_back({dir.File("a.lst", "Type=QBX1\r\n")});
      Send(active ? w().ItemSendActive : w().ItemSendFiles);
      // The message quotes the setting exactly as written, so the member can find it in
      // defaults.txt.
      EXPECT_EQ(dialogs.Texts(),
                QStringList{"Nothing was sent: the ClubMailbox setting in defaults.txt is not a mail address. It "
                            "holds \"" +
                            QString::fromUtf8(value) +
                            "\"; it must be the club's address alone, such as lists@birdclub.example. Correct it "
                            "with File > Startup settings and restart the program, then send again."});
      EXPECT_TRUE(recorder.Mails.empty());
      EXPECT_TRUE(SavedLists().isEmpty()) << "nothing saved";
    }
  }

  // These are accepted: a plus sign, dots and hyphens, a deeper domain, and non-ASCII letters in
  // UTF-8. The address reaches the recipient unchanged.
  for (const char* value : {"Lists.Club+2026@bird-club.example.org", "kw\xC3\xAAvo\xC3\xABl@vo\xC3\xABls.example"}) {
    SCOPED_TRACE(value);
    window.reset();
    QDir(dir.Path() + "Lists").removeRecursively();
    mailbox = value;
    SetUp();
    Send(w().ItemSendActive);
    ASSERT_EQ(recorder.Mails.size(), 1u);
    ASSERT_EQ(Sent().Recips.size(), 1u);
    EXPECT_EQ(Sent().Recips[0].Address, std::string(value));
  }
}

// The program's own address is a stand-in in a domain reserved for
// examples: until the club's address is set, neither command saves or sends
// anything, and the member is told how to set it. Start-up that stops before
// defaults.txt is read (areas.txt is missing) leaves the stand-in in force.
TEST_F(SendTest, UntilTheClubsAddressIsSetSendSaysHowToSetIt) {
  const QByteArray shipped = ReadBytes(QStringLiteral(QBX_DATA_DIR "/defaults.txt"));
  // Guards the first case: the shipped defaults.txt must really hold the program's own ClubMailbox
  // value.
  ASSERT_TRUE(shipped.contains("ClubMailbox=" + TF_Main::kDefaultClubMailbox.toUtf8()));
  const struct {
    const char* name;
    QByteArray defaults;
    bool areas = true;
  } cases[] = {
      {"the shipped settings", shipped},
      {"no ClubMailbox line", "Observer=Ann Smith\r\n"},
      {"an empty ClubMailbox line", "Observer=Ann Smith\r\nClubMailbox= \r\n"},
      {"another name at the stand-in's domain", "ClubMailbox=lists@QBX.example.org\r\n"},
      {"settings never read", "ClubMailbox=lists@club.example\r\n", false},
  };
  const QString told = QStringLiteral(
      "Nothing was sent: the club's mail address is not set yet. Ask your club secretary for the address your club "
      "collects lists at, then choose File > Startup settings and set the line ClubMailbox= to it, such as "
      "ClubMailbox=lists@birdclub.example. Restart the program, then send again.");
  for (const auto& c : cases) {
    for (const bool active : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (active ? ", active file" : ", list selection"));
      window.reset();
      QDir(dir.Path() + "Lists").removeRecursively();
      LayOut(kCatalogue, "Rietvlei\r\n", c.defaults);
      // areas.txt is removed after LayOut writes it, so Start() runs without it.
      if (!c.areas) QFile::remove(dir.Path() + "areas.txt");
      Start();
      if (!c.areas) w().ItemNew->trigger();
      w().List->SetCheckState(3, 1, true);
      w().CountSights();
      // Set by hand because some cases' defaults have no Observer line, so the club address is the
      // only check left to fail.
      w().Observer->setText(QStringLiteral("Ann Smith"));
      SetAreaAndTimes(QStringLiteral("Rietvlei"));
      dialogs.Clear();
      dialogs.FileAnswers.push_back({dir.File("a.lst", "Type=QBX1\r\n")});
      Send(active ? w().ItemSendActive : w().ItemSendFiles);
      // Every case, through either command, gets the same single message.
      EXPECT_EQ(dialogs.Texts(), QStringList{told});
      EXPECT_TRUE(recorder.Mails.empty());
      EXPECT_TRUE(SavedLists().isEmpty()) << "nothing saved";
    }
  }
}
