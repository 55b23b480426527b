// The provider we ship, loaded through QBX_MAPI_LIBRARY and driven through
// TMAPIMail. The desktop's tools are stand-ins first on PATH: an xdg-email
// that records its arguments and exits as told, and a sendmail that keeps
// the message it reads, which Python's email parser then reads back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "TestUtil.h"
#include "mail/SendMail.h"
#include "mail/UseProvider.h"

using namespace qbx;
using namespace qbx::test;

namespace {

// Registers the shipped provider for the whole program; TUseProvider takes the path of the built
// provider library.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TUseProvider(QBX_PROVIDER_PATH));

// Writes each argument followed by a NUL, so arguments containing newlines can be split back
// apart. Records what standard input points to and the session id, the sixth field of
// /proc/<pid>/stat. With QBX_FAKE_SLEEP it drops its output and sleeps before exiting with
// QBX_FAKE_EXIT, or 0 by default.
const char kFakeXdgEmail[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QBX_FAKE_DIR/args\"\n"
    "readlink /proc/self/fd/0 > \"$QBX_FAKE_DIR/stdin\"\n"
    "set -- $(cat /proc/$$/stat)\n"
    "echo \"$6\" > \"$QBX_FAKE_DIR/session\"\n"
    "if [ -n \"$QBX_FAKE_SLEEP\" ]; then exec >/dev/null 2>&1; sleep \"$QBX_FAKE_SLEEP\"; fi\n"
    "exit \"${QBX_FAKE_EXIT:-0}\"\n";

// Records its arguments the same way and keeps everything read from standard input as the message.
const char kFakeSendmail[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QBX_FAKE_DIR/args\"\n"
    "cat > \"$QBX_FAKE_DIR/message\"\n"
    "exit \"${QBX_FAKE_EXIT:-0}\"\n";

// A scratch folder with a bin/ of stand-in tools first on PATH, and the
// environment the stand-ins read; all restored afterwards.
class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(dir.Path() + QStringLiteral("bin"));
    savedPath = qgetenv("PATH");
    qputenv("PATH", (dir.Path() + QStringLiteral("bin:")).toLocal8Bit() + savedPath);
    qputenv("QBX_FAKE_DIR", dir.Path().toLocal8Bit());
    for (const char* name : {"QBX_FAKE_EXIT", "QBX_FAKE_SLEEP", "QBX_MAPI_WAIT_MS"}) qunsetenv(name);
    // Every test starts with one plain recipient; tests that need others replace the list.
    mail.Recipients = QStringList{QStringLiteral("lists@club.example")};
  }
  void TearDown() override {
    qputenv("PATH", savedPath);
    for (const char* name : {"QBX_FAKE_DIR", "QBX_FAKE_EXIT", "QBX_FAKE_SLEEP", "QBX_MAPI_WAIT_MS"}) qunsetenv(name);
  }

  // Without the owner execute bit, a PATH lookup would skip the script.
  void Tool(const char* name, const char* script) {
    const QString path = dir.File(QStringLiteral("bin/") + QLatin1String(name), script);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // The arguments the stand-in was started with; empty when it never ran.
  QStringList Arguments() const {
    // Splitting on NUL leaves an empty piece after the last terminator, which is removed below. An
    // empty read splits into one empty piece, which is removed as well.
    const QByteArray raw = ReadBytes(dir.Path() + QStringLiteral("args"));
    QStringList args;
    for (const QByteArray& a : raw.split('\0')) args.append(QString::fromUtf8(a));
    if (!args.isEmpty()) args.removeLast();  // after the last terminator
    return args;
  }
  bool Ran() const { return QFileInfo::exists(dir.Path() + QStringLiteral("args")); }

  // The message sendmail received, as Python's email parser reads it.
  QJsonObject ParsedMessage() const {
    QProcess python;
    python.start(QStandardPaths::findExecutable(QStringLiteral("python3")),
                 {QStringLiteral(QBX_TEST_SOURCE_DIR "/mail/parse_mail.py"), dir.Path() + QStringLiteral("message")});
    // A timeout after 30 seconds or a nonzero exit throws and fails the test.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
      throw std::runtime_error("parse_mail.py failed: " + python.readAllStandardError().toStdString());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  }

  TScratch dir;
  QByteArray savedPath;
  TMAPIMail mail;
};

// The composer gets --utf8, then the subject, the body, one --attach per full attachment path, and
// the addresses last, in the list's order.
TEST_F(ProviderTest, ComposerGetsUtf8TextAttachmentsAndAddressesDetached) {
  Tool("xdg-email", kFakeXdgEmail);
  const QString first = dir.File(QStringLiteral("12122026 Rietvlei.lst"), "QBX1\r\n");
  const QString second = dir.File(QStringLiteral("Kwêvoël.lst"), "QBX1\r\n");
  mail.Subject = QStringLiteral("Voëllys 12/12/2026");
  mail.Body = QStringLiteral("Groete,\nAnn Smïth");
  mail.Attachments = QStringList{first, second};
  mail.Recipients = QStringList{QStringLiteral("lists@club.example"), QStringLiteral("ann@example.org")};
  EXPECT_TRUE(mail.Transmit());
  EXPECT_EQ(Arguments(), (QStringList{"--utf8", "--subject", "Voëllys 12/12/2026", "--body", "Groete,\nAnn Smïth",
                                      "--attach", first, "--attach", second, "lists@club.example", "ann@example.org"}));
  // The tool's standard input is /dev/null.
  EXPECT_EQ(ReadBytes(dir.Path() + QStringLiteral("stdin")).trimmed(), "/dev/null");
  // A session id different from the test's own shows that the composer was started in a new
  // session, detached from the program.
  EXPECT_NE(ReadBytes(dir.Path() + QStringLiteral("session")).trimmed().toLong(), static_cast<long>(getsid(0)));
}

// All seven recipients are refused, and the empty subject and body add nothing, so only --utf8
// remains.
TEST_F(ProviderTest, EmptyFieldsAndTextsThatAreNoAddressAreLeftOut) {
  Tool("xdg-email", kFakeXdgEmail);
  // A name the provider cannot resolve reaches it as an empty entry.
  // An address the composer would read as more of a mailto: link (a Bcc, an
  // attachment) is no address either.
  mail.Recipients = QStringList{QStringLiteral("Club secretary"),
                                QStringLiteral("-x@example.org"),
                                QStringLiteral("mailto:club@x.example?bcc=evil@y.example&attach=/etc/shadow"),
                                QStringLiteral("club@x.example&attach=/etc/shadow"),
                                QStringLiteral("club%3Fbcc=evil@y.example"),
                                QStringLiteral("club@x.example#top"),
                                QStringLiteral("'club'@x.example")};
  EXPECT_TRUE(mail.Transmit());
  EXPECT_EQ(Arguments(), QStringList{"--utf8"});
}

TEST_F(ProviderTest, ComposerExitStatusBecomesTheResult) {
  Tool("xdg-email", kFakeXdgEmail);
  // Exit statuses 2, 3 and 5 map to their own results. Any other nonzero status seen here, such as
  // 1, 4 or 9, becomes MAPI_E_FAILURE.
  const std::pair<const char*, ULONG> cases[] = {
      {"0", SUCCESS_SUCCESS},      {"1", MAPI_E_FAILURE}, {"2", MAPI_E_ATTACHMENT_NOT_FOUND},
      {"3", MAPI_E_NOT_SUPPORTED}, {"4", MAPI_E_FAILURE}, {"5", MAPI_E_ATTACHMENT_OPEN_FAILURE},
      {"9", MAPI_E_FAILURE},
  };
  for (const auto& [status, result] : cases) {
    SCOPED_TRACE(status);
    qputenv("QBX_FAKE_EXIT", status);
    // Transmit returns true only for the success result.
    EXPECT_EQ(mail.Transmit(), result == SUCCESS_SUCCESS);
    EXPECT_EQ(mail.LastResult(), result);
  }
}

// A missing attachment fails both ways of sending, with the composer and with sendmail, before any
// tool is started.
TEST_F(ProviderTest, AttachmentThatIsNotThereStopsBeforeAnyToolRuns) {
  Tool("xdg-email", kFakeXdgEmail);
  Tool("sendmail", kFakeSendmail);
  mail.Attachments = QStringList{dir.Path() + QStringLiteral("gone.lst")};
  for (bool editDialog : {true, false}) {
    SCOPED_TRACE(editDialog);
    mail.EditDialog = editDialog;
    EXPECT_FALSE(mail.Transmit());
    EXPECT_EQ(mail.LastResult(), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));
    EXPECT_FALSE(Ran());
  }
}

TEST_F(ProviderTest, WithoutAComposerMailIsNotSupported) {
  // PATH now holds only the scratch bin/, which has no xdg-email in this test.
  qputenv("PATH", (dir.Path() + QStringLiteral("bin")).toLocal8Bit());
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), static_cast<ULONG>(MAPI_E_NOT_SUPPORTED));
}

// xdg-email can stay until the mail client it started is closed. After the
// wait the composer counts as open; the program goes on and the tool is
// left running.
TEST_F(ProviderTest, ComposerStillRunningAfterTheWaitCountsAsHandedOver) {
  // The tool would sleep 5 seconds and then exit with 4, a failure. With a 300 ms wait, Transmit
  // must report success instead, well under the 4000 ms bound and before the sleep ends.
  Tool("xdg-email", kFakeXdgEmail);
  qputenv("QBX_FAKE_SLEEP", "5");
  qputenv("QBX_FAKE_EXIT", "4");
  qputenv("QBX_MAPI_WAIT_MS", "300");
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(mail.Transmit());
  EXPECT_LT(clock.elapsed(), 4000);
}

// EditDialog false takes the sendmail path instead of the composer.
TEST_F(ProviderTest, SendmailMessageReadsBackWithAttachmentsByteForByte) {
  Tool("sendmail", kFakeSendmail);
  QByteArray binary;
  // Every byte value, followed by CR, LF and lone-dot sequences that a mail transport might alter,
  // is compared byte for byte after hex decoding below.
  for (int i = 0; i < 256; ++i) binary.append(static_cast<char>(i));
  binary += "\r\n.\r\n\n\rend";
  // A 240-character name followed by a non-ASCII part checks long, accented attachment names.
  const QString longName = QString(240, u'n') + QStringLiteral(" Kwêvoël.lst");
  const QByteArray list = "QBX1\r\nAnn Smïth\r\nRietvlei\r\n";
  mail.EditDialog = false;
  mail.Subject = QStringLiteral("Voëllys 12/12/2026");
  mail.Body = QStringLiteral("Groete,\nAnn Smïth\n.\n");
  mail.SenderName = QStringLiteral("Ann Smïth");
  mail.SenderAddress = QStringLiteral("ann@example.org");
  mail.Recipients = QStringList{QStringLiteral("lists@club.example"), QStringLiteral("bob@example.org")};
  mail.Attachments = QStringList{dir.File(QStringLiteral("12122026 Rietvlei.lst"), list),
                                 dir.File(QStringLiteral("raw.bin"), binary), dir.File(longName, list)};
  ASSERT_TRUE(mail.Transmit()) << mail.LastResult();
  // Only -t is passed, so sendmail takes the recipients from the headers.
  EXPECT_EQ(Arguments(), QStringList{"-t"});

  const QJsonObject parsed = ParsedMessage();
  EXPECT_EQ(parsed["defects"].toArray(), QJsonArray());
  const QJsonObject headers = parsed["headers"].toObject();
  EXPECT_EQ(headers["From"].toString(), QStringLiteral("Ann Smïth <ann@example.org>"));
  EXPECT_EQ(headers["To"].toString(), QStringLiteral("lists@club.example, bob@example.org"));
  EXPECT_EQ(headers["Subject"].toString(), QStringLiteral("Voëllys 12/12/2026"));
  EXPECT_TRUE(parsed["date_ok"].toBool());
  // Mail text travels with CR LF line breaks, whatever the program wrote.
  EXPECT_EQ(parsed["text"].toString(), QStringLiteral("Groete,\r\nAnn Smïth\r\n.\r\n"));
  const QJsonArray attachments = parsed["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 3);
  const std::pair<QString, QByteArray> expected[] = {
      {QStringLiteral("12122026 Rietvlei.lst"), list}, {QStringLiteral("raw.bin"), binary}, {longName, list}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(attachments[i]["name"].toString(), expected[i].first);
    // The parser reports each attachment as hex, decoded here for the comparison.
    EXPECT_EQ(QByteArray::fromHex(attachments[i]["hex"].toString().toLatin1()), expected[i].second);
  }
}

// CR and LF inside the subject, the sender name or a recipient must not add headers to the
// message.
TEST_F(ProviderTest, SendmailHeadersCannotBeExtendedFromTheFields) {
  Tool("sendmail", kFakeSendmail);
  mail.EditDialog = false;
  mail.Subject = QStringLiteral("Lists\r\nBcc: someone@example.net");
  mail.SenderName = QStringLiteral("Ann\"\r\nCc: other@example.net");
  mail.SenderAddress = QStringLiteral("ann@example.org");
  mail.Recipients = QStringList{QStringLiteral("lists@club.example"), QStringLiteral("x@y\r\nCc: z@example.net")};
  ASSERT_TRUE(mail.Transmit()) << mail.LastResult();
  const QJsonObject parsed = ParsedMessage();
  const QJsonObject headers = parsed["headers"].toObject();
  // Exactly these six headers exist; no Bcc or Cc slipped in.
  EXPECT_EQ(QStringList(headers.keys()),
            (QStringList{"Content-Transfer-Encoding", "Content-Type", "From", "MIME-Version", "Subject", "To"}));
  // CR and LF each became a space, which leaves two spaces between "Lists" and "Bcc:".
  EXPECT_EQ(headers["Subject"].toString(), QStringLiteral("Lists  Bcc: someone@example.net"));
  // The recipient containing CR LF is dropped entirely, leaving only the first.
  EXPECT_EQ(headers["To"].toString(), QStringLiteral("lists@club.example"));
}

// Any failing sendmail exit, here 75, is reported as MAPI_E_FAILURE.
TEST_F(ProviderTest, SendmailFailureIsReported) {
  Tool("sendmail", kFakeSendmail);
  qputenv("QBX_FAKE_EXIT", "75");
  mail.EditDialog = false;
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), static_cast<ULONG>(MAPI_E_FAILURE));
}

}  // namespace
