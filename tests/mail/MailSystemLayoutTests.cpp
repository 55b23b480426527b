// An installed program (/usr/bin/devurezi) has no provider beside it: it
// takes the one in its own library folder, ../lib/devurezi. This test
// program is built into bin/ of a folder of its own, with the recording
// provider copied to lib/devurezi/libqbxmapi.so there.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "mail/MapiLibrary.h"
#include "mail/Recorder.h"
#include "mail/SendMail.h"

using namespace qbx;

TEST(MailSystemLayout, TheProviderInTheProgramsLibraryFolderIsUsed) {
  qunsetenv("QBX_MAPI_LIBRARY");
  const QString installed =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/devurezi/libqbxmapi.so"));
  EXPECT_EQ(mapi::ProviderPath(), installed);
  TMAPIMail mail;
  EXPECT_TRUE(mail.Transmit());
  EXPECT_EQ(test::RecorderIn(installed.toLocal8Bit().constData()).Mails.size(), 1u);
}
