// TMAPIMail in a process where no provider is found. A process of its own:
// the provider is looked for once per process.

#include <gtest/gtest.h>

#include "mail/Recorder.h"
#include "mail/SendMail.h"
#include "platform/Dialogs.h"

using namespace qbx;

TEST(MailWithoutProvider, TransmitFailsQuietlyAndTheProviderIsNotLookedForAgain) {
  qputenv("QBX_MAPI_LIBRARY", "/nonexistent/libqbxmapi.so");
  TScriptedDialogs dialogs;
  TDialogsOverride useScripted(dialogs);
  TMAPIMail mail;
  mail.Recipients = QStringList{QStringLiteral("lists@club.example")};
  mail.Attachments = QStringList{QStringLiteral("/tmp/a.lst")};
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), 1u);

  // A provider that turns up later is not taken: the test ran once.
  qputenv("QBX_MAPI_LIBRARY", QBX_RECORDER_PATH);
  test::TRecorder& recorder = test::RecorderIn(QBX_RECORDER_PATH);
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), 1u);
  EXPECT_TRUE(recorder.Resolves.empty());
  EXPECT_TRUE(recorder.Mails.empty());
  EXPECT_TRUE(dialogs.Messages.empty());
}
