// TMAPIMail sending through a real mail server on 127.0.0.1 (aiosmtpd, with
// STARTTLS or TLS and a certificate made for the test), the provider we ship
// behind it with a stand-in xdg-email first on PATH, the password asked for
// through the scripted dialogs and kept in a secret store in memory.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "TestUtil.h"
#include "mail/SendMail.h"
#include "mail/SmtpServer.h"
#include "mail/UseProvider.h"
#include "platform/Dialogs.h"

using namespace qbx;
using namespace qbx::test;

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TUseProvider(QBX_PROVIDER_PATH));

// An xdg-email that finds no mail program (its exit status 3), or hands the
// message over (0), as QBX_FAKE_EXIT says; it notes that it ran.
const char kFakeXdgEmail[] =
    "#!/bin/sh\n"
    "touch \"$QBX_FAKE_DIR/xdg-email-ran\"\n"
    "exit \"${QBX_FAKE_EXIT:-3}\"\n";

class SmtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QBX_SKIP_WITHOUT_AIOSMTPD();
    QDir().mkpath(dir.Path() + QStringLiteral("bin"));
    const QString tool = dir.File(QStringLiteral("bin/xdg-email"), kFakeXdgEmail);
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    savedPath = qgetenv("PATH");
    qputenv("PATH", (dir.Path() + QStringLiteral("bin:")).toLocal8Bit() + savedPath);
    qputenv("QBX_FAKE_DIR", dir.Path().toLocal8Bit());
    qunsetenv("QBX_FAKE_EXIT");
    TlsFolder();

    mail = std::make_unique<TMAPIMail>();
    mail->Secrets = &store;
    mail->Recipients = QStringList{QStringLiteral("lists@club.example")};
    mail->Subject = QStringLiteral("QBX list from Ann Smïth");
    mail->Body = QStringLiteral("Area: Rietvlei\nRecorded date: 12/12/2026");
    mail->Attachments = QStringList{dir.File(QStringLiteral("12122026 Rietvlei.lst"), kList)};
    // Short limits: a test that goes wrong ends soon.
    mail->SmtpLimits = TSmtpLimits{5000, 10000, 30000};
  }
  void TearDown() override {
    if (!savedPath.isNull()) qputenv("PATH", savedPath);
    qunsetenv("QBX_FAKE_DIR");
    qunsetenv("QBX_FAKE_EXIT");
  }

  // Settings for the server on port, as defaults.txt lines would give them;
  // the lines in more come first, and the first line of a key counts.
  void Settings(int port, const QString& more = {}) {
    QStringList lines = more.split(u'\n', Qt::SkipEmptyParts);
    lines += {QStringLiteral("SmtpServer=127.0.0.1"), QStringLiteral("SmtpPort=%1").arg(port),
              QStringLiteral("SmtpUser=ann"), QStringLiteral("SmtpSender=ann@example.org")};
    mail->Smtp = TSmtpSettings::FromLines(lines);
    ASSERT_EQ(mail->Smtp.Problem, QString());
  }
  bool DesktopRan() const { return QFileInfo::exists(dir.Path() + QStringLiteral("xdg-email-ran")); }
  QString Kept() const {
    auto it = store.Kept.find(QStringLiteral("127.0.0.1:%1:ann").arg(mail->Smtp.EffectivePort()));
    return it == store.Kept.end() ? QString() : it->second;
  }

  const QByteArray kList =
      "Type=QBX1\r\nObserver=Ann Sm\xC3\xAFth\r\nArea=Rietvlei\r\nDate=12/12/2026\r\n"
      "Start=06:30\r\nStop=09:15\r\nCount=1\r\n245,s,,,,\r\n";
  TScratch dir;
  QByteArray savedPath;
  TMemorySecretStore store;
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs{dialogs};
  std::unique_ptr<TMAPIMail> mail;
};

// Each way of securing the connection delivers the same message, which a
// mail program reads back as it was sent; the password is asked for once
// and kept.
TEST_F(SmtpTest, MessageArrivesWholeAndThePasswordIsAskedForOnce) {
  const struct {
    const char* mode;
    const char* security;
  } cases[] = {{"starttls", ""}, {"tls", "SmtpSecurity=tls"}, {"plain", "SmtpSecurity=none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    store.Kept.clear();
    dialogs.Clear();
    TSmtpServer server(QString::fromLatin1(c.mode));
    Settings(server.Port, QString::fromLatin1(c.security));
    dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
    ASSERT_TRUE(mail->Transmit()) << mail->SmtpReport().toStdString();
    EXPECT_TRUE(DesktopRan()) << "the desktop was tried first";
    EXPECT_EQ(mail->LastSmtp().Outcome, soSent);
    EXPECT_EQ(mail->SmtpReport(), QStringLiteral("The list was sent to lists@club.example."));

    ASSERT_EQ(server.Received(), 1);
    const QJsonObject envelope = server.Envelope(1);
    EXPECT_EQ(envelope["mail_from"].toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(envelope["rcpt_tos"].toArray(), QJsonArray{QStringLiteral("lists@club.example")});
    EXPECT_EQ(envelope["login"].toString(), QStringLiteral("ann"));
    const QJsonObject parsed = server.Message(1);
    EXPECT_EQ(parsed["defects"].toArray(), QJsonArray());
    const QJsonObject headers = parsed["headers"].toObject();
    EXPECT_EQ(headers["Subject"].toString(), QStringLiteral("QBX list from Ann Smïth"));
    EXPECT_EQ(headers["To"].toString(), QStringLiteral("lists@club.example"));
    EXPECT_EQ(headers["From"].toString(), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[0-9]+\\.[0-9a-z]+@example\\.org>$"))
                    .match(headers["Message-ID"].toString())
                    .hasMatch())
        << headers["Message-ID"].toString().toStdString();
    EXPECT_EQ(parsed["text"].toString(), QStringLiteral("Area: Rietvlei\r\nRecorded date: 12/12/2026"));
    const QJsonArray attachments = parsed["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["name"].toString(), QStringLiteral("12122026 Rietvlei.lst"));
    EXPECT_EQ(QByteArray::fromHex(attachments[0]["hex"].toString().toLatin1()), kList);

    ASSERT_EQ(dialogs.PasswordRequests.size(), 1u);
    EXPECT_TRUE(dialogs.PasswordRequests[0].Text.contains(QStringLiteral("ann on the mail server 127.0.0.1")));
    EXPECT_TRUE(dialogs.PasswordRequests[0].Text.contains(QStringLiteral("kept in your desktop's keyring")));
    EXPECT_EQ(Kept(), QStringLiteral("secret"));

    // The next list goes with the kept password, without a question.
    ASSERT_TRUE(mail->Transmit()) << mail->SmtpReport().toStdString();
    EXPECT_EQ(dialogs.PasswordRequests.size(), 1u);
    EXPECT_EQ(server.Received(), 2);
    EXPECT_TRUE(dialogs.Messages.empty());
  }
}

TEST_F(SmtpTest, RefusedPasswordIsDroppedAndAskedForAgain) {
  TSmtpServer server(QStringLiteral("starttls"));
  Settings(server.Port);
  // A password kept from before that has since changed.
  store.Kept[QStringLiteral("127.0.0.1:%1:ann").arg(server.Port)] = QStringLiteral("old");
  EXPECT_FALSE(mail->Transmit());
  EXPECT_TRUE(dialogs.PasswordRequests.empty()) << "the kept one was tried first";
  EXPECT_EQ(mail->LastSmtp().Outcome, soLoginRefused);
  EXPECT_EQ(mail->LastResult(), ULONG(MAPI_E_LOGIN_FAILURE));
  EXPECT_TRUE(mail->SmtpReport().startsWith(
      QStringLiteral("The list was not sent: the mail server 127.0.0.1 refused the login of ann")));
  EXPECT_EQ(Kept(), QString()) << "the refused password is dropped";
  EXPECT_EQ(server.Received(), 0);

  // Next time the member is asked, told why, and a wrong answer is not kept.
  dialogs.PasswordAnswers.push_back(QStringLiteral("typo"));
  EXPECT_FALSE(mail->Transmit());
  ASSERT_EQ(dialogs.PasswordRequests.size(), 1u);
  EXPECT_TRUE(
      dialogs.PasswordRequests[0].Text.startsWith(QStringLiteral("The mail server refused the password last time.")));
  EXPECT_EQ(Kept(), QString());

  dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
  EXPECT_TRUE(mail->Transmit()) << mail->SmtpReport().toStdString();
  EXPECT_EQ(dialogs.PasswordRequests.size(), 2u);
  EXPECT_TRUE(dialogs.PasswordRequests[1].Text.startsWith(QStringLiteral("The mail server refused")));
  EXPECT_EQ(Kept(), QStringLiteral("secret"));
  EXPECT_EQ(server.Logins(), (QStringList{"PLAIN refused", "PLAIN refused", "PLAIN ok"}));
  EXPECT_EQ(server.Received(), 1);
}

TEST_F(SmtpTest, WithoutAKeyringThePasswordLastsForTheSessionOnly) {
  store.Running = false;
  TSmtpServer server(QStringLiteral("starttls"));
  Settings(server.Port);
  dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
  ASSERT_TRUE(mail->Transmit()) << mail->SmtpReport().toStdString();
  ASSERT_EQ(dialogs.PasswordRequests.size(), 1u);
  EXPECT_TRUE(dialogs.PasswordRequests[0].Text.contains(QStringLiteral("kept only until the program closes")));
  ASSERT_TRUE(mail->Transmit());
  EXPECT_EQ(dialogs.PasswordRequests.size(), 1u) << "remembered for the session";

  // A new session (the program started again) knows nothing of it.
  Settings(server.Port);
  const TSmtpSettings settings = mail->Smtp;
  mail = std::make_unique<TMAPIMail>();
  mail->Secrets = &store;
  mail->Smtp = settings;
  mail->Recipients = QStringList{QStringLiteral("lists@club.example")};
  EXPECT_FALSE(mail->Transmit()) << "cancelled: no answer queued";
  EXPECT_EQ(dialogs.PasswordRequests.size(), 2u);
  EXPECT_EQ(mail->LastSmtp().Outcome, soCancelled);
  EXPECT_EQ(mail->LastResult(), ULONG(MAPI_USER_ABORT));
  EXPECT_EQ(mail->SmtpReport(), QString()) << "cancelling needs no word";
  EXPECT_EQ(server.Received(), 2);
}

// Only a password the server accepted is kept. One typed for a send that
// ended before the server answered the login may be mistyped: the next send
// asks again rather than try it unseen, with a keyring or without one. Once
// the server takes it, it is kept.
TEST_F(SmtpTest, APasswordIsKeptOnlyOnceTheServerHasAcceptedIt) {
  const struct {
    const char* name;
    const char* mode;
    const char* settings;
    TSmtpOutcome outcome;
    bool keyring;
  } cases[] = {
      {"no secure connection, so no login", "starttls", "SmtpSecurity=tls", soNoSecureConnection, true},
      {"connection broke off at the login", "drop-login", "", soDropped, true},
      {"connection broke off at the login, no keyring", "drop-login", "", soDropped, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.Kept.clear();
    store.Running = c.keyring;
    dialogs.Clear();
    mail = std::make_unique<TMAPIMail>();
    mail->Secrets = &store;
    mail->Recipients = QStringList{QStringLiteral("lists@club.example")};
    mail->Attachments = QStringList{dir.File(QStringLiteral("12122026 Rietvlei.lst"), kList)};
    mail->SmtpLimits = TSmtpLimits{5000, 10000, 30000};
    {
      TSmtpServer failing(QString::fromLatin1(c.mode));
      Settings(failing.Port, QString::fromLatin1(c.settings));
      dialogs.PasswordAnswers.push_back(QStringLiteral("typo"));
      EXPECT_FALSE(mail->Transmit());
      EXPECT_EQ(mail->LastSmtp().Outcome, c.outcome) << mail->LastSmtp().Detail.toStdString();
      EXPECT_FALSE(mail->LastSmtp().LoggedIn);
      if (std::string(c.mode) == "drop-login") EXPECT_EQ(failing.Logins(), QStringList{"PLAIN dropped"});
      // The next send asks; cancelled, nothing goes.
      EXPECT_FALSE(mail->Transmit());
      EXPECT_EQ(dialogs.PasswordRequests.size(), 2u) << "the unconfirmed password was used again";
      EXPECT_EQ(mail->LastSmtp().Outcome, soCancelled);
      EXPECT_EQ(Kept(), QString());
    }
    TSmtpServer server(QStringLiteral("starttls"));
    Settings(server.Port);
    dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
    EXPECT_TRUE(mail->Transmit()) << mail->SmtpReport().toStdString();
    EXPECT_EQ(dialogs.PasswordRequests.size(), 3u);
    EXPECT_EQ(Kept(), c.keyring ? QStringLiteral("secret") : QString());
    EXPECT_TRUE(mail->Transmit()) << "the accepted password is kept";
    EXPECT_EQ(dialogs.PasswordRequests.size(), 3u);
    EXPECT_EQ(server.Received(), 2);
  }
}

// What goes wrong between the program and the server, told apart, each
// with the list's file named; a password the server never took is not kept
// in the keyring.
TEST_F(SmtpTest, FailuresAreToldApartAndTheListIsNamed) {
  const struct {
    const char* name;
    const char* mode;      // the server; none: a port nothing listens on
    const char* settings;  // more settings lines
    TSmtpOutcome outcome;
    ULONG result;
    const char* says;  // the report, after "The list was not sent: "
    bool keptInKeyring;
    bool systemAuthorities = false;  // the test's own authority not trusted
  } cases[] = {
      {"not reached", nullptr, "", soNotReached, MAPI_E_NETWORK_FAILURE,
       "the mail server 127.0.0.1 could not be reached.", false},
      {"certificate nobody vouches for", "untrusted", "", soNotTrusted, MAPI_E_FAILURE,
       "the mail server 127.0.0.1 could not prove that it is that server", false},
      // Without the test's own authority only the system's are trusted, and
      // they know nothing of it.
      {"the system's authorities alone", "starttls", "", soNotTrusted, MAPI_E_FAILURE,
       "the mail server 127.0.0.1 could not prove that it is that server", false, true},
      {"TLS asked of a STARTTLS server", "starttls", "SmtpSecurity=tls", soNoSecureConnection, MAPI_E_FAILURE,
       "no secure connection could be made with the mail server 127.0.0.1.", false},
      {"STARTTLS asked of a server without it", "plain", "", soNoSecureConnection, MAPI_E_FAILURE,
       "no secure connection could be made", false},
      {"size limit announced", "size", "", soTooLarge, MAPI_E_FAILURE,
       "the mail server 127.0.0.1 refused the message as too large (", true},
      {"size refused after the data", "refuse-data", "", soTooLarge, MAPI_E_FAILURE,
       "the mail server 127.0.0.1 refused the message as too large", true},
      {"connection dropped midway", "drop", "", soDropped, MAPI_E_NETWORK_FAILURE,
       "the connection to the mail server 127.0.0.1 broke off before the server confirmed the message.", true},
  };
  // Big enough to pass the size limit of 1000 bytes once encoded.
  mail->Attachments = QStringList{dir.File(QStringLiteral("12122026 Rietvlei.lst"), kList.repeated(6))};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.Kept.clear();
    dialogs.Clear();
    std::unique_ptr<TSmtpServer> server;
    if (c.mode) server = std::make_unique<TSmtpServer>(QString::fromLatin1(c.mode));
    Settings(server ? server->Port : ClosedLocalPort(), QString::fromLatin1(c.settings));
    dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
    const QByteArray testAuthority = qgetenv("QBX_SMTP_TEST_CA_FILE");
    if (c.systemAuthorities) qunsetenv("QBX_SMTP_TEST_CA_FILE");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(mail->Transmit());
    EXPECT_LT(clock.elapsed(), 15000);
    qputenv("QBX_SMTP_TEST_CA_FILE", testAuthority);
    EXPECT_EQ(mail->LastSmtp().Outcome, c.outcome) << mail->LastSmtp().Detail.toStdString();
    EXPECT_EQ(mail->LastResult(), c.result);
    const QString report = mail->SmtpReport();
    EXPECT_TRUE(report.startsWith(QStringLiteral("The list was not sent: ") + QString::fromUtf8(c.says)))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("Nothing is lost; the list is kept in:\n") + mail->Attachments[0]))
        << report.toStdString();
    EXPECT_EQ(!Kept().isEmpty(), c.keptInKeyring);
    if (server) {
      EXPECT_EQ(server->Received(), 0);
      // The password never goes to a server whose certificate failed.
      if (c.outcome == soNotTrusted || c.outcome == soNoSecureConnection) EXPECT_EQ(server->Logins(), QStringList());
    }
  }
}

// Which way a message goes: the desktop's mail program, the mail server,
// or neither.
TEST_F(SmtpTest, DesktopFirstTheServerWhenTheDesktopHasNoMailProgram) {
  const struct {
    const char* name;
    const char* settings;
    const char* desktopExit;  // what xdg-email answers
    bool desktopTried;
    bool bySmtp;
    bool sent;
  } cases[] = {
      {"a mail program on the desktop", "", "0", true, false, true},
      {"none on the desktop", "", "3", true, true, true},
      {"the desktop's failed", "", "4", true, true, true},
      {"the server asked for", "SendBy=smtp", "0", false, true, true},
      {"the desktop asked for", "SendBy=desktop", "3", true, false, false},
      {"no server set", "SmtpServer=", "3", true, false, false},
  };
  TSmtpServer server(QStringLiteral("starttls"));
  store.Kept[QStringLiteral("127.0.0.1:%1:ann").arg(server.Port)] = QStringLiteral("secret");
  int received = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(dir.Path() + QStringLiteral("xdg-email-ran"));
    qputenv("QBX_FAKE_EXIT", c.desktopExit);
    Settings(server.Port, QString::fromLatin1(c.settings));
    EXPECT_EQ(mail->Transmit(), c.sent) << mail->SmtpReport().toStdString();
    EXPECT_EQ(DesktopRan(), c.desktopTried);
    EXPECT_EQ(mail->LastSmtp().Outcome != soNone, c.bySmtp);
    if (c.bySmtp) ++received;
    EXPECT_EQ(server.Received(), received);
  }
}

TEST(SmtpSettings, ReadFromDefaultsAndCheckedBeforeAnythingIsSent) {
  const struct {
    const char* lines;
    int port;
    TSmtpSecurity security;
    const char* problem;  // the start of it; none: the settings are sound
  } cases[] = {
      {"SmtpServer=mail.example.org\nSmtpUser=ann@example.org", 587, ssStartTls, nullptr},
      {"SmtpServer=mail.example.org\nSmtpSecurity=TLS\nSmtpSender=ann@example.org", 465, ssTls, nullptr},
      {"SmtpServer=[::1]\nSmtpSecurity=none\nSmtpPort=2525\nSmtpSender=a@b.example", 2525, ssNone, nullptr},
      {"", 587, ssStartTls, nullptr},
      {"SmtpServer=smtp://mail.example.org\nSmtpSender=a@b.example", 587, ssStartTls,
       "Nothing was sent: the SmtpServer setting in defaults.txt holds \"smtp://mail.example.org\"; it must be the "
       "mail server's name alone"},
      {"SmtpServer=mail.example.org/x@evil.example\nSmtpSender=a@b.example", 587, ssStartTls,
       "Nothing was sent: the SmtpServer setting"},
      {"SmtpServer=mail.example.org\nSmtpPort=58 7\nSmtpSender=a@b.example", 0, ssStartTls,
       "Nothing was sent: the SmtpPort setting in defaults.txt holds \"58 7\"; it must be a port number"},
      {"SmtpServer=mail.example.org\nSmtpPort=70000\nSmtpSender=a@b.example", 0, ssStartTls,
       "Nothing was sent: the SmtpPort setting"},
      {"SmtpServer=mail.example.org\nSmtpSecurity=ssl\nSmtpSender=a@b.example", 0, ssStartTls,
       "Nothing was sent: the SmtpSecurity setting in defaults.txt holds \"ssl\"; it must be starttls, tls or none."},
      {"SmtpServer=mail.example.org\nSmtpSender=Ann <ann@example.org>", 0, ssStartTls,
       "Nothing was sent: the SmtpSender setting"},
      {"SmtpServer=mail.example.org\nSmtpUser=ann", 0, ssStartTls,
       "Nothing was sent: the mail server needs a sender address."},
      {"SendBy=smtp", 0, ssStartTls,
       "Nothing was sent: SendBy=smtp in defaults.txt asks for sending through a mail "
       "server, but no SmtpServer is set."},
      {"SendBy=post", 0, ssStartTls,
       "Nothing was sent: the SendBy setting in defaults.txt holds \"post\"; it must be "
       "desktop or smtp."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const TSmtpSettings s = TSmtpSettings::FromLines(QString::fromLatin1(c.lines).split(u'\n'));
    if (!c.problem) {
      EXPECT_EQ(s.Problem, QString());
      EXPECT_EQ(s.EffectivePort(), c.port);
      EXPECT_EQ(s.Security, c.security);
    } else {
      EXPECT_TRUE(s.Problem.startsWith(QString::fromLatin1(c.problem))) << s.Problem.toStdString();
      EXPECT_TRUE(s.Problem.endsWith(QStringLiteral("send again."))) << s.Problem.toStdString();
    }
  }
}

TEST_F(SmtpTest, SettingsThatCannotBeUsedReachNoServer) {
  mail->Smtp = TSmtpSettings::FromLines(
      {QStringLiteral("SendBy=smtp"), QStringLiteral("SmtpServer=127.0.0.1"), QStringLiteral("SmtpPort=x")});
  EXPECT_FALSE(mail->Transmit());
  EXPECT_EQ(mail->LastSmtp().Outcome, soSettings);
  EXPECT_EQ(mail->SmtpReport(), mail->Smtp.Problem);
  EXPECT_TRUE(dialogs.PasswordRequests.empty());
  EXPECT_EQ(store.Lookups, 0);
}

// The desktop's own store. Without one running the answer comes at once,
// and the password is then kept in memory; with gnome-keyring running (the
// suite runs this under tests/mail/keyring_session.sh) a password is kept,
// found, replaced and dropped.
TEST(DesktopSecretStore, WithoutAStoreRunningItSaysSoAtOnce) {
  if (qEnvironmentVariableIsSet("QBX_TEST_KEYRING")) GTEST_SKIP() << "a keyring runs in this session";
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  std::optional<QString> password;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(DesktopSecretStore().Lookup({QStringLiteral("mail.example.org"), 587, QStringLiteral("ann")}, password));
  EXPECT_FALSE(password);
  EXPECT_FALSE(DesktopSecretStore().Store({QStringLiteral("mail.example.org"), 587, QStringLiteral("ann")},
                                          QStringLiteral("secret")));
  EXPECT_LT(clock.elapsed(), 10000);
  if (saved.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

TEST(DesktopSecretStore, KeepsFindsReplacesAndForgetsAPassword) {
  if (!qEnvironmentVariableIsSet("QBX_TEST_KEYRING"))
    GTEST_SKIP() << "needs a keyring: the suite runs this under tests/mail/keyring_session.sh";
  ISecretStore& store = DesktopSecretStore();
  const TSmtpAccount ann{QStringLiteral("mail.example.org"), 587, QStringLiteral("ann")};
  const TSmtpAccount other{QStringLiteral("mail.example.org"), 465, QStringLiteral("ann")};
  std::optional<QString> password;
  ASSERT_TRUE(store.Lookup(ann, password));
  EXPECT_FALSE(password);
  ASSERT_TRUE(store.Store(ann, QStringLiteral("sécret one")));
  ASSERT_TRUE(store.Store(ann, QStringLiteral("sécret two")));
  ASSERT_TRUE(store.Lookup(ann, password));
  EXPECT_EQ(password, QStringLiteral("sécret two"));
  ASSERT_TRUE(store.Lookup(other, password));
  EXPECT_FALSE(password) << "another port is another account";
  store.Forget(ann);
  ASSERT_TRUE(store.Lookup(ann, password));
  EXPECT_FALSE(password);
}

}  // namespace
