// The main window's Send where the desktop has no mail program: the list is
// saved, then goes to the member's mail server (a real one on 127.0.0.1),
// and the member is told how it went. The provider we ship is loaded for
// the whole program (MailSmtpTests.cpp sets it).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "MainWindowTest.h"
#include "mail/SmtpServer.h"
#include "platform/Errors.h"

using namespace qbx;
using namespace qbx::test;

namespace {

// Two species, so the list that is sent holds only what the test ticks.
const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n";

class SendSmtpTest : public TMainWindowTest {
 protected:
  // The server is started before LayOut because its Port goes into SmtpPort in defaults.txt. After
  // Start, the window gets the in-memory secret store and the limits. A box is then ticked and
  // counted, and the area is set so the list can be saved. Clearing the dialogs leaves only the
  // messages of the send itself to check.
  void Open(const QString& mode) {
    TlsFolder();
    server = std::make_unique<TSmtpServer>(mode);
    LayOut(kCatalogue, "Rietvlei\r\n",
           "Observer=Ann Smith\r\nClubMailbox=lists@club.example\r\nSmtpServer=127.0.0.1\r\nSmtpPort=" +
               QByteArray::number(server->Port) + "\r\nSmtpUser=ann\r\nSmtpSender=ann@example.org\r\n");
    Start();
    w().MAPI->Secrets = &store;
    w().MAPI->SmtpLimits = TSmtpLimits{5000, 10000, 30000};
    w().List->SetCheckState(3, 1, true);
    w().CountSights();
    SetAreaAndTimes(QStringLiteral("Rietvlei"));
    dialogs.Clear();
  }
  // Guard turns an exception from Send into a shown message, so a failure appears in
  // dialogs.Messages instead of ending the test.
  void SendActive() { Guard([&] { w().Send(w().ItemSendActive); }); }

  TDesktopWithoutMailProgram desktop;
  TMemorySecretStore store;
  std::unique_ptr<TSmtpServer> server;
};

// In starttls mode, the password is asked once and answered from the queue. The server's first
// received message is parsed into JSON, and its attachment, decoded from hex, must equal the saved
// file byte for byte.
TEST_F(SendSmtpTest, ActiveFileIsSavedThenSentThroughTheMailServerAndTheMemberIsTold) {
  QBX_SKIP_WITHOUT_AIOSMTPD();
  Open(QStringLiteral("starttls"));
  dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
  SendActive();
  EXPECT_EQ(dialogs.Texts(), (QStringList{"List saved as [12122026 Rietvlei.lst]",
                                          "The list was sent to lists@club.example."}));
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

// In drop mode, the first message reports the save. The second names the server and ends with the
// saved path, and that file holds the list.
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

}  // namespace
