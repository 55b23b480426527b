// Send on a desktop without a mail provider: QBX_MAPI_LIBRARY names a file
// that does not exist, for the whole of this program.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "TestUtil.h"
#include "app/Main.h"
#include "platform/Errors.h"

using namespace qbx;

TEST(SendWithoutProvider, TellsTheUserWhatToMailByHandAndWhere) {
  qputenv("QBX_MAPI_LIBRARY", "/nonexistent/libqbxmapi.so");
  test::TScratch dir;
  // The Lists folder has to exist before the chosen list is written into it below.
  QDir(dir.Path()).mkpath(QStringLiteral("Lists"));
  dir.File(QStringLiteral("devurezi.txt"),
           "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
           "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n");
  dir.File(QStringLiteral("areas.txt"), "Rietvlei\r\n");
  dir.File(QStringLiteral("defaults.txt"), "Observer=Ann\r\nClubMailbox=lists@club.example\r\n");
  const QString chosen = dir.File(QStringLiteral("Lists/one.lst"), "Type=QBX1\r\n");
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs{dialogs};
  TF_Main w(dir.Path());
  w.show();
  // The answer is queued just before Send, so the file picker that Send opens returns this one
  // list as chosen.
  dialogs.FileAnswers.push_back({chosen});
  Guard([&] { w.Send(w.ItemSendFiles); });
  // Exactly one message: mailing chosen files saves nothing, so no "List saved as" notice comes
  // before the explanation.
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_TRUE(dialogs.Messages[0].Text.startsWith(QStringLiteral("No mail program was found")));
  // The message must carry both the club's address from defaults.txt and the chosen file's full
  // path, so the user can mail it by hand.
  EXPECT_TRUE(dialogs.Messages[0].Text.contains(QStringLiteral("lists@club.example")));
  EXPECT_TRUE(dialogs.Messages[0].Text.contains(chosen));
}
