// TMAPIMail with a provider that lacks MAPISendMail and MAPIFreeBuffer: the
// missing entry points answer 1 and nothing is called through a null
// address. A process of its own: the provider is looked for once per process.

#include <gtest/gtest.h>

#include "mail/Recorder.h"
#include "mail/SendMail.h"

using namespace qbx;

TEST(MailWithPartialProvider, MissingEntryPointsAnswerOne) {
  qputenv("QBX_MAPI_LIBRARY", QBX_PARTIAL_RECORDER_PATH);
  test::TRecorder& recorder = test::RecorderIn(QBX_PARTIAL_RECORDER_PATH);
  TMAPIMail mail;
  mail.Recipients = QStringList{QStringLiteral("lists@club.example")};
  EXPECT_FALSE(mail.Transmit());
  EXPECT_EQ(mail.LastResult(), 1u);
  // The entry point that is there is used.
  EXPECT_EQ(recorder.Resolves.size(), 1u);
}
