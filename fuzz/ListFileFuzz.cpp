// Feeds arbitrary bytes to the list-file reader as the collector uses it:
// it may report a fault but must not crash, hang or read out of bounds, and
// whatever it reads must write out and read back the same.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/ListFile.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = qbx::SplitLines(qbx::DecodeText(bytes));
  const qbx::TListReadResult read = qbx::ReadListFile(lines, u'/');
  for (const QString& line : lines) (void)qbx::SplitListFields(line);
  if (read.Error) return 0;
  // A sound list survives a round trip through the writer.
  const qbx::TListReadResult again = qbx::ReadListFile(qbx::ListFileLines(read.List), u'/');
  if (again.Error || again.List.Entries.size() != read.List.Entries.size()) std::abort();
  for (std::size_t i = 0; i < read.List.Entries.size(); ++i) {
    const qbx::TListEntry& a = read.List.Entries[i];
    const qbx::TListEntry& b = again.List.Entries[i];
    if (a.Key != b.Key || a.Sighting != b.Sighting || a.No != b.No || a.Count != b.Count ||
        a.BreedingIndex != b.BreedingIndex || a.Notes.value_or(QString()) != b.Notes.value_or(QString()))
      std::abort();
  }
  return 0;
}
