// TMAPIMail against the recording provider, which QBX_MAPI_LIBRARY names for
// the whole of this test program.

#include <gtest/gtest.h>

#include <QWidget>

#include "mail/Recorder.h"
#include "mail/SendMail.h"
#include "mail/UseProvider.h"

using namespace qbx;
using namespace qbx::test;

namespace {

// Kept as a namespace-scope constant so the environment is registered during static
// initialisation, before the tests run. gtest takes ownership of the TUseProvider object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TUseProvider(QBX_RECORDER_PATH));

// Each test gets a fresh TMAPIMail and a recorder cleared of what earlier tests left behind.
class MailTest : public ::testing::Test {
 protected:
  // The recorder lives inside the loaded provider library and outlives every test, so its mails,
  // resolve calls, answers and send result carry over unless cleared here.
  void SetUp() override { recorder.Reset(); }

  // The one message the provider was handed.
  const TRecordedMail& Sent() const {
    // Throws instead of using ASSERT_* because gtest's fatal assertions only work in functions
    // returning void. The exception fails the current test.
    if (recorder.Mails.size() != 1)
      throw std::runtime_error("expected one message, got " + std::to_string(recorder.Mails.size()));
    return recorder.Mails.front();
  }

  // A reference into the provider library's single recorder. RecorderIn loads the library if
  // needed and throws if it cannot, or if the library lacks QbxRecorder.
  TRecorder& recorder = RecorderIn(QBX_RECORDER_PATH);
  TMAPIMail mail;
};

TEST_F(MailTest, HandsSubjectBodyAndFlagsOver) {
  struct TCase {
    bool EditDialog;
    FLAGS Flags;
  };
  // EditDialog false gives MAPI_LOGON_UI alone, and true adds MAPI_DIALOG to it.
  for (const TCase c : {TCase{false, MAPI_LOGON_UI}, TCase{true, MAPI_LOGON_UI | MAPI_DIALOG}}) {
    SCOPED_TRACE(c.EditDialog);
    // Needed inside the loop because Sent() demands exactly one message. Without it the second
    // case would see two.
    recorder.Reset();
    // The non-ASCII characters check that the texts reach the provider as the UTF-8 bytes spelled
    // out below. The CR LF in the body must pass through unchanged.
    mail.Subject = QStringLiteral("Voëllys 12/12/2026");
    mail.Body = QStringLiteral("Kwêvoël\r\nHadeda");
    mail.EditDialog = c.EditDialog;
    EXPECT_TRUE(mail.Transmit());
    EXPECT_EQ(mail.LastResult(), 0u);
    const TRecordedMail& m = Sent();
    EXPECT_EQ(m.Flags, c.Flags);
    EXPECT_EQ(m.Session, 0u);
    EXPECT_EQ(m.Reserved, 0u);
    EXPECT_EQ(m.Subject, "Vo\xC3\xABllys 12/12/2026");
    EXPECT_EQ(m.NoteText, "Kw\xC3\xAAvo\xC3\xABl\r\nHadeda");
  }
}

// With nothing set, the recipient array is still non-null at count zero, while the file array is
// null. There is no originator, and the subject and note text are empty strings rather than null.
TEST_F(MailTest, WithoutRecipientsOrAttachmentsTheMessageIsStillSent) {
  EXPECT_TRUE(mail.Transmit());
  const TRecordedMail& m = Sent();
  EXPECT_TRUE(recorder.Resolves.empty());
  EXPECT_EQ(m.RecipCount, 0u);
  EXPECT_TRUE(m.HasRecipArray);
  EXPECT_EQ(m.FileCount, 0u);
  EXPECT_FALSE(m.HasFileArray);
  EXPECT_FALSE(m.Originator);
  EXPECT_EQ(m.Subject, "");
  EXPECT_EQ(m.NoteText, "");
}

// The cases of about 300 characters check that neither the path nor the name is cut at some
// length. The colon case checks that only '/' ends the folder part.
TEST_F(MailTest, AttachmentsCarryTheWholePathAndTheNameAfterTheLastSeparator) {
  const QString longFolder = QStringLiteral("/home/ann/") + QString(280, u'f');
  struct TCase {
    const char* Label;
    QString Path;
    std::string FileName;
  };
  const TCase cases[] = {
      {"full path", QStringLiteral("/home/ann/devurezi/Lists/12122026 Rietvlei.lst"), "12122026 Rietvlei.lst"},
      {"path of 300 characters", longFolder + QStringLiteral("/12122026 Delta Park.lst"), "12122026 Delta Park.lst"},
      {"name of 300 characters", QStringLiteral("/tmp/") + QString(296, u'n') + QStringLiteral(".lst"),
       std::string(296, 'n') + ".lst"},
      {"colon is part of the name", QStringLiteral("/tmp/list:1.lst"), "list:1.lst"},
      {"no folder", QStringLiteral("bare.lst"), "bare.lst"},
      {"accented", QStringLiteral("/tmp/Kwêvoël.lst"), "Kw\xC3\xAAvo\xC3\xABl.lst"},
  };
  // Attachments go in the order of the cases, and the provider must receive them in that same
  // order.
  for (const TCase& c : cases) mail.Attachments.append(c.Path);
  EXPECT_TRUE(mail.Transmit());
  const TRecordedMail& m = Sent();
  ASSERT_TRUE(m.HasFileArray);
  ASSERT_EQ(m.FileCount, std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Label);
    const TRecordedFile& f = m.Files[i];
    EXPECT_EQ(f.PathName, cases[i].Path.toStdString());
    EXPECT_EQ(f.FileName, cases[i].FileName);
    // Every file descriptor carries all ones as Position, zero Reserved and Flags, and no file
    // type.
    EXPECT_EQ(f.Position, 0xFFFFFFFFu);
    EXPECT_EQ(f.Reserved, 0u);
    EXPECT_EQ(f.Flags, 0u);
    EXPECT_FALSE(f.HasFileType);
  }
}

// An originator appears only when the sender address is non-empty. With a name and no address
// there is still none. With an empty name, the address stands in as the name.
TEST_F(MailTest, OriginatorOnlyWithASenderAddress) {
  struct TCase {
    QString Name, Address;
    TText ExpectedName;  // none: no originator at all
  };
  const TCase cases[] = {
      {{}, {}, {}},
      {QStringLiteral("Ann Smith"), {}, {}},
      {{}, QStringLiteral("ann@example.org"), "ann@example.org"},
      {QStringLiteral("Ann Smïth"), QStringLiteral("ann@example.org"), "Ann Sm\xC3\xAFth"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name.toStdString() + " / " + c.Address.toStdString());
    recorder.Reset();
    mail.SenderName = c.Name;
    mail.SenderAddress = c.Address;
    // The result is ignored; only what the provider was handed matters here.
    mail.Transmit();
    const TRecordedMail& m = Sent();
    if (!c.ExpectedName) {
      EXPECT_FALSE(m.Originator);
      continue;
    }
    ASSERT_TRUE(m.Originator);
    // The originator has reserved 0, class MAPI_ORIG, the expected name, the address, and an empty
    // entry identifier.
    EXPECT_EQ(*m.Originator, (TRecordedRecip{0, MAPI_ORIG, c.ExpectedName, c.Address.toStdString(), {}}));
  }
}

// Each recipient line is resolved; an unknown or ambiguous one is asked
// again with the provider's dialog; what the provider resolved is copied,
// entry identifier included, before its record is released.
TEST_F(MailTest, RecipientsAreResolvedWithTheDialogAsSecondChance) {
  // 290 'a' characters plus the 13 of "@club.example" give 303 characters.
  const std::string longAddress = std::string(290, 'a') + "@club.example";
  struct TCase {
    const char* Label;
    std::string Line;
    // First answers the call without the dialog flag, Second the call with it. A missing First
    // lets the recorder answer with the line itself and "id:" + line.
    std::optional<TResolveAnswer> First, Second;  // none: resolves to itself
    // The flags of each resolve call expected, in order. {0} means a single call without the
    // dialog, and {0, MAPI_DIALOG} means a retry with it.
    std::vector<FLAGS> Calls;
    TRecordedRecip Expected;
  };
  const TCase cases[] = {
      {"known at once",
       "lists@club.example",
       {},
       {},
       {0},
       {0, MAPI_TO, "lists@club.example", "lists@club.example", "id:lists@club.example"}},
      {"unknown, picked in the dialog",
       "Club",
       TResolveAnswer{MAPI_E_UNKNOWN_RECIPIENT},
       TResolveAnswer{0, "Club lists", "lists@club.example", std::string("\x01\x00\x02", 3)},
       {0, MAPI_DIALOG},
       {0, MAPI_TO, "Club lists", "lists@club.example", std::string("\x01\x00\x02", 3)}},
      {"ambiguous, picked in the dialog",
       "Ann",
       TResolveAnswer{MAPI_E_AMBIGUOUS_RECIPIENT},
       TResolveAnswer{0, "Ann Smith", "ann@example.org", "eid"},
       {0, MAPI_DIALOG},
       {0, MAPI_TO, "Ann Smith", "ann@example.org", "eid"}},
      {"unknown even in the dialog",
       "Nobody",
       TResolveAnswer{MAPI_E_UNKNOWN_RECIPIENT},
       TResolveAnswer{MAPI_E_USER_ABORT},
       {0, MAPI_DIALOG},
       {0, MAPI_TO, {}, {}, {}}},
      {"other failure: no dialog", "Broken", TResolveAnswer{MAPI_E_FAILURE}, {}, {0}, {0, MAPI_TO, {}, {}, {}}},
      {"no address: the name is the address",
       "Bob",
       TResolveAnswer{0, "bob@example.org", {}, ""},
       {},
       {0},
       {0, MAPI_TO, "bob@example.org", "bob@example.org", ""}},
      {"empty address: the name is the address",
       "Eve",
       TResolveAnswer{0, "eve@example.org", "", ""},
       {},
       {0},
       {0, MAPI_TO, "eve@example.org", "eve@example.org", ""}},
      {"address of 300 characters",
       longAddress,
       {},
       {},
       {0},
       {0, MAPI_TO, longAddress, longAddress, "id:" + longAddress}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    recorder.Reset();
    // Keyed by the line and by whether MAPI_DIALOG is set, exactly as the recorder's
    // MAPIResolveName looks answers up.
    if (c.First) recorder.Answers[{c.Line, false}] = *c.First;
    if (c.Second) recorder.Answers[{c.Line, true}] = *c.Second;
    mail.Recipients = QStringList{QString::fromStdString(c.Line)};
    EXPECT_TRUE(mail.Transmit());
    std::vector<TResolveCall> calls;
    for (FLAGS f : c.Calls) calls.push_back({c.Line, f});
    EXPECT_EQ(recorder.Resolves, calls);
    const TRecordedMail& m = Sent();
    ASSERT_EQ(m.RecipCount, 1u);
    EXPECT_EQ(m.Recips[0], c.Expected);
    // Zero means every resolved record was handed back to MAPIFreeBuffer. Because that function
    // scribbles over records before freeing them, copying after release would also break the
    // comparison above.
    EXPECT_EQ(recorder.LiveBuffers, 0);
  }
}

// "Nobody" fails both with and without the dialog. It must stay second with empty fields rather
// than being dropped or moved.
TEST_F(MailTest, RecipientsKeepTheirOrderAndAnUnresolvedOneStaysInPlace) {
  recorder.Answers[{"Nobody", false}] = {MAPI_E_UNKNOWN_RECIPIENT};
  recorder.Answers[{"Nobody", true}] = {MAPI_E_UNKNOWN_RECIPIENT};
  mail.Recipients = QStringList{QStringLiteral("a@x.org"), QStringLiteral("Nobody"), QStringLiteral("b@x.org")};
  mail.Transmit();
  const TRecordedMail& m = Sent();
  ASSERT_EQ(m.RecipCount, 3u);
  EXPECT_EQ(m.Recips[0].Address, "a@x.org");
  EXPECT_EQ(m.Recips[1], (TRecordedRecip{0, MAPI_TO, {}, {}, {}}));
  EXPECT_EQ(m.Recips[2].Address, "b@x.org");
}

TEST_F(MailTest, ProviderAnswerBecomesLastResultAndPropertiesStay) {
  mail.Subject = QStringLiteral("s");
  mail.Recipients = QStringList{QStringLiteral("a@x.org")};
  mail.Attachments = QStringList{QStringLiteral("/tmp/a.lst")};
  // MAPISendMail returns this value. Any non-success answer makes Transmit return false and
  // becomes LastResult.
  recorder.SendResult = MAPI_E_USER_ABORT;
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), 1u);
  recorder.SendResult = MAPI_E_ATTACHMENT_NOT_FOUND;
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), 11u);
  recorder.SendResult = SUCCESS_SUCCESS;
  EXPECT_TRUE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), 0u);
  // All three calls reached the provider; a failed Transmit does not stop the next one.
  EXPECT_EQ(recorder.Mails.size(), 3u);
  EXPECT_EQ(mail.Subject, QStringLiteral("s"));
  EXPECT_EQ(mail.Recipients, QStringList{QStringLiteral("a@x.org")});
  EXPECT_EQ(mail.Attachments, QStringList{QStringLiteral("/tmp/a.lst")});
  // EditDialog was never set in this test, so true is its default.
  EXPECT_TRUE(mail.EditDialog);
}

// The UiParam handed over is the top-level window's id, not the id of the inner child that owns
// the mail.
TEST_F(MailTest, ProviderDialogsBelongToTheOwnersWindow) {
  QWidget window;
  QWidget* inner = new QWidget(&window);
  // Shown so that the top-level window gets a native id; the check below demands a nonzero one.
  window.show();
  TMAPIMail owned(inner);
  owned.Transmit();
  ASSERT_NE(window.winId(), 0u);
  EXPECT_EQ(Sent().UiParam, static_cast<ULONG_PTR>(window.winId()));
}

// The provider is looked for on the first Transmit only. The second reuses it even though
// QBX_MAPI_LIBRARY now names a missing file.
TEST_F(MailTest, ASecondTransmitDoesNotRepeatTheAvailabilityTest) {
  mail.Transmit();
  // Were the provider looked for again, it would not be found now.
  qputenv("QBX_MAPI_LIBRARY", "/nonexistent/libqbxmapi.so");
  EXPECT_TRUE(mail.Transmit());
  // Put back because the environment is shared by the whole test program.
  qputenv("QBX_MAPI_LIBRARY", QBX_RECORDER_PATH);
  EXPECT_EQ(recorder.Mails.size(), 2u);
}

}  // namespace
