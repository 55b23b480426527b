// The detail-line splitter: arbitrary bytes as a line must split without a
// crash or an out-of-bounds read; and whatever six values a list holds, the
// line the writer makes of them splits back into the same values, so no
// value can shift the fields after it.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/ListFile.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = qbx::DecodeText(bytes);

  // The whole input as one line, as a file from another machine may hold.
  const QStringList raw = qbx::SplitListFields(text);
  try {
    (void)qbx::DecodeDetail(raw, 8);
  } catch (const qbx::EQbxError&) {
  }

  // The input's lines as the values of one entry.
  const QStringList values = qbx::SplitLines(text);
  qbx::TListEntry e;
  e.Key = values.value(0);
  e.Sighting = values.value(1) == u"h" ? qbx::siHeard : values.value(1) == u"s" ? qbx::siSeen : qbx::siNone;
  e.No = values.value(2);
  e.Count = values.value(3);
  e.Breeding = qbx::BreedingCodeOf(values.value(4));
  if (values.size() > 5) e.Notes = values.value(5);

  const QStringList fields = qbx::SplitListFields(qbx::DetailLine(e));
  const qbx::TListEntry back = qbx::DecodeDetail(fields, 8);  // throws, and so fails, on a lost field
  const int index = e.Breeding.trimmed().isEmpty() ? 0 : e.Breeding.toInt();
  if (back.Key != e.Key || back.Sighting != e.Sighting || back.No != e.No || back.Count != e.Count ||
      back.BreedingIndex != index || back.Notes.value_or(QString()) != e.Notes.value_or(QString()))
    std::abort();
  return 0;
}
