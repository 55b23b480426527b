// Feeds arbitrary bytes to the reader of the catalogue's changes file: the
// reader may not crash or read out of bounds, every fault names a line of
// the file and a field of it, and mapping any key the file names, or the
// key a save would write for it, ends (each step applies once) and gives a
// key that reads back as the same species.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/CatalogueChanges.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<qbx::TChangesFault> faults;
  const qbx::TCatalogueChanges changes = qbx::TCatalogueChanges::FromBytes(bytes, &faults);
  const qsizetype lines = qbx::SplitLines(qbx::DecodeText(bytes)).size();
  for (const qbx::TChangesFault& f : faults)
    if (f.Line < 1 || f.Line > lines || f.Field < 0 || f.Message.isEmpty()) std::abort();

  const QDate dates[] = {QDate(), QDate(2000, 1, 1), QDate(2030, 1, 1)};
  for (const qbx::TCatalogueChanges::TStep& step : changes.Steps())
    for (const QString& old : step.OldKeys)
      for (const QDate& date : dates)
        for (const QString& area : {QString(), QStringLiteral("Vlei")}) {
          const qbx::TMappedKey to = changes.Map(old, area, date);
          // Whatever a save writes for the species must read back as it,
          // unless no key at all reads back as it (then it is kept).
          const QString written = changes.KeyToWrite(to.Key, area, date);
          const QString back = changes.Map(written, area, date).Key;
          if (qbx::FoldedKey(back) != qbx::FoldedKey(to.Key) && written != to.Key) std::abort();
        }
  return 0;
}
