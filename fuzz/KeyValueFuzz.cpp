// Feeds arbitrary bytes to the reader of key=value side files (defaults.txt,
// the list-file header): decoding, splitting into lines and looking keys up
// may not crash or read out of bounds, and lines written back read the same.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = qbx::SplitLines(qbx::DecodeText(bytes));
  for (const char16_t* key : {u"Observer", u"Language", u"ClubMailbox", u"Type", u"Date", u""})
    (void)qbx::ValueOfKey(lines, key);

  // What the defaults editor writes, the next start reads as it was. A
  // leading byte-order mark is taken as one on reading, so a first line
  // that starts with that character cannot come back.
  if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF))) return 0;
  if (qbx::SplitLines(qbx::DecodeText(qbx::EncodeLines(lines))) != lines) std::abort();
  return 0;
}
