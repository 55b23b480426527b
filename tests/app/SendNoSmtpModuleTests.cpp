// Send through a mail server when the program's mail-server module is
// missing (a broken install): the list is saved, nothing is sent, and the
// member reads what is wrong and where the list is. QBX_SMTP_MODULE names a
// file that does not exist for the whole of this program, since the module
// is looked for once per process.

#include <gtest/gtest.h>

#include <optional>

#include "MainWindowTest.h"
#include "mail/SecretStore.h"
#include "mail/SmtpServer.h"
#include "mail/UseProvider.h"
#include "platform/Errors.h"

using namespace qbx;
using namespace qbx::test;

namespace {

class TWithoutSmtpModule : public ::testing::Environment {
 public:
  void SetUp() override { qputenv("QBX_SMTP_MODULE", "/nonexistent/libqbxsmtp.so"); }
};

const auto* const g_provider = ::testing::AddGlobalTestEnvironment(new TUseProvider(QBX_PROVIDER_PATH));
const auto* const g_module = ::testing::AddGlobalTestEnvironment(new TWithoutSmtpModule);

class SendWithoutSmtpModule : public TMainWindowTest {};

TEST_F(SendWithoutSmtpModule, TheListIsSavedAndTheMemberToldWhatIsMissing) {
  TDesktopWithoutMailProgram desktop;
  LayOut("Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\nHadeda,Hadeda Ibis,1,245,,,,,,\r\n", "Rietvlei\r\n",
         "Observer=Ann Smith\r\nClubMailbox=lists@club.example\r\nSmtpServer=127.0.0.1\r\nSmtpPort=2525\r\n"
         "SmtpSender=ann@example.org\r\n");
  Start();
  w().List->SetCheckState(3, 1, true);
  w().CountSights();
  SetAreaAndTimes(QStringLiteral("Rietvlei"));
  dialogs.Clear();

  Guard([&] { w().Send(w().ItemSendActive); });

  const QString saved = Lists() + QStringLiteral("12122026 Rietvlei.lst");
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("List saved as [12122026 Rietvlei.lst]"));
  EXPECT_EQ(dialogs.Messages[1].Text,
            QStringLiteral("The list was not sent: sending through the mail server 127.0.0.1 failed (the program's "
                           "mail-server part /nonexistent/libqbxsmtp.so is missing; install the program again). "
                           "Send again; if it goes on, show this message to whoever looks after your computer.\n\n"
                           "Nothing is lost; the list is kept in:\n") +
                saved);
  EXPECT_TRUE(ReadBytes(saved).startsWith("Type=QBX1\r\n"));

  // No password store answers: a password would last for the session only.
  std::optional<QString> password = QStringLiteral("left over");
  EXPECT_FALSE(DesktopSecretStore().Lookup({QStringLiteral("127.0.0.1"), 2525, QString()}, password));
  EXPECT_FALSE(password.has_value());
}

}  // namespace
