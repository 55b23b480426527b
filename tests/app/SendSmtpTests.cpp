// The main window's Send where the desktop has no mail program: the list is
// saved, then goes to the member's mail server (a real one on 127.0.0.1),
// and the member is told how it went. The provider we ship is loaded for
// the whole program (MailSmtpTests.cpp sets it).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "MainWindowTest.h"
#include "mail/SmtpServer.h"
#include "platform/Errors.h"

using namespace qbx;
using namespace qbx::test;

namespace {

const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n";

class SendSmtpTest : public TMainWindowTest {
 protected:
  void Open(const QString& mode) {
    TlsFolder();
    server = std::make_unique<TSmtpServer>(mode);
    OpenOn(server->Port);
  }
  void OpenOn(int port) {
    LayOut(kCatalogue, "Rietvlei\r\n",
           "Observer=Ann Smith\r\nClubMailbox=lists@club.example\r\nSmtpServer=127.0.0.1\r\nSmtpPort=" +
               QByteArray::number(port) + "\r\nSmtpUser=ann\r\nSmtpSender=ann@example.org\r\n");
    Start();
    w().MAPI->Secrets = &store;
    w().MAPI->SmtpLimits = TSmtpLimits{5000, 10000, 30000};
    w().List->SetCheckState(3, 1, true);
    w().CountSights();
    SetAreaAndTimes(QStringLiteral("Rietvlei"));
    dialogs.Clear();
  }
  void SendActive() {
    Guard([&] { w().Send(w().ItemSendActive); });
  }

  TDesktopWithoutMailProgram desktop;
  TMemorySecretStore store;
  std::unique_ptr<TSmtpServer> server;
};

TEST_F(SendSmtpTest, ActiveFileIsSavedThenSentThroughTheMailServerAndTheMemberIsTold) {
  QBX_SKIP_WITHOUT_AIOSMTPD();
  Open(QStringLiteral("starttls"));
  dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
  SendActive();
  EXPECT_EQ(dialogs.Texts(),
            (QStringList{"List saved as [12122026 Rietvlei.lst]", "The list was sent to lists@club.example."}));
  EXPECT_EQ(dialogs.PasswordRequests.size(), 1u);
  ASSERT_EQ(server->Received(), 1);
  const QJsonObject parsed = server->Message(1);
  EXPECT_EQ(parsed["headers"].toObject()["Subject"].toString(), QStringLiteral("QBX list from Ann Smith"));
  EXPECT_EQ(parsed["text"].toString(), QStringLiteral("Area: Rietvlei\r\nRecorded date: 12/12/2026"));
  const QJsonArray attachments = parsed["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0]["name"].toString(), QStringLiteral("12122026 Rietvlei.lst"));
  EXPECT_EQ(QByteArray::fromHex(attachments[0]["hex"].toString().toLatin1()),
            ReadBytes(Lists() + QStringLiteral("12122026 Rietvlei.lst")));
}

TEST_F(SendSmtpTest, AFailureSaysWhatWentWrongAndWhereTheSavedListIs) {
  QBX_SKIP_WITHOUT_AIOSMTPD();
  Open(QStringLiteral("drop"));
  dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
  SendActive();
  const QString saved = Lists() + QStringLiteral("12122026 Rietvlei.lst");
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[1].Text,
            QStringLiteral("The list was not sent: the connection to the mail server 127.0.0.1 broke off before "
                           "the server confirmed the message. Send again in a while; if it happens every time, "
                           "check SmtpPort and SmtpSecurity in defaults.txt.\n\n"
                           "Nothing is lost; the list is kept in:\n") +
                saved);
  EXPECT_TRUE(ReadBytes(saved).startsWith("Type=QBX1\r\n"));
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// A server that takes the connection and never answers kept the window
// frozen until the time limits ran out. Now the window goes on drawing
// itself, a box says the list is on its way, and its button stops the send
// at once; the list was saved before the send began and stays saved.
TEST_F(SendSmtpTest, AServerThatNeverAnswersLeavesTheWindowLiveAndTheSendCanBeStopped) {
  TSilentServer silent;
  OpenOn(silent.Port);
  // Limits far longer than the test: what ends the send is the member.
  w().MAPI->SmtpLimits = TSmtpLimits{60000, 60000, 120000};
  dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
  TPaintCounter painted;
  w().installEventFilter(&painted);

  QElapsedTimer clock;
  int paintsWhileWaiting = -1;
  QString boxText;
  bool boxModal = false;
  qint64 stoppedAt = -1;
  QTimer poke;
  poke.setInterval(100);
  QObject::connect(&poke, &QTimer::timeout, [&] {
    // The window is asked to draw itself while the send waits.
    w().update();
    auto* box = w().findChild<QDialog*>(QStringLiteral("SendProgress"));
    if (!box || !box->isVisible() || clock.elapsed() < 1500 || stoppedAt >= 0) return;
    paintsWhileWaiting = painted.Paints;
    boxModal = QApplication::activeModalWidget() == box;
    for (QLabel* label : box->findChildren<QLabel*>()) boxText += label->text();
    auto* stop = box->findChild<QPushButton*>(QStringLiteral("StopSending"));
    ASSERT_NE(stop, nullptr);
    stoppedAt = clock.elapsed();
    QTest::mouseClick(stop, Qt::LeftButton);
  });
  clock.start();
  poke.start();
  SendActive();
  const qint64 ended = clock.elapsed();
  poke.stop();

  ASSERT_GE(stoppedAt, 0) << "no box showed that the list was on its way";
  EXPECT_GT(paintsWhileWaiting, 5) << "the window was not drawn while it waited";
  EXPECT_TRUE(boxModal);
  EXPECT_EQ(boxText, QStringLiteral("Sending the list to the mail server 127.0.0.1..."));
  EXPECT_LT(ended - stoppedAt, 3000) << "the send did not stop when asked";
  EXPECT_EQ(w().findChild<QDialog*>(QStringLiteral("SendProgress")), nullptr) << "the box is gone";

  const QString saved = Lists() + QStringLiteral("12122026 Rietvlei.lst");
  EXPECT_EQ(dialogs.Texts(),
            (QStringList{"List saved as [12122026 Rietvlei.lst]",
                         "The list was not sent: you stopped the sending before the mail server 127.0.0.1 had "
                         "confirmed it. Send again when you are ready.\n\nNothing is lost; the list is kept in:\n" +
                             saved}));
  EXPECT_TRUE(ReadBytes(saved).startsWith("Type=QBX1\r\n"));
  EXPECT_EQ(w().MAPI->LastSmtp().Outcome, soStopped);
  // The server never answered the login: the password is asked for again.
  Guard([&] { w().Send(w().ItemSendActive); });
  EXPECT_EQ(dialogs.PasswordRequests.size(), 2u);
}

}  // namespace
