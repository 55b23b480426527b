// Without QBX_MAPI_LIBRARY the provider is libqbxmapi.so in the program's
// folder. This test program is built into a folder of its own with the
// recording provider copied there under that name.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "mail/Recorder.h"
#include "mail/SendMail.h"

using namespace qbx;

TEST(MailBesideProgram, TheProviderBesideTheProgramIsUsed) {
  qunsetenv("QBX_MAPI_LIBRARY");
  TMAPIMail mail;
  EXPECT_TRUE(mail.Transmit());
  const QByteArray beside = (QCoreApplication::applicationDirPath() + QStringLiteral("/libqbxmapi.so")).toLocal8Bit();
  EXPECT_EQ(test::RecorderIn(beside.constData()).Mails.size(), 1u);
}
