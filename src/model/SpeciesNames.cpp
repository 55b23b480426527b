#include "model/SpeciesNames.h"

#include "model/DelimitedFields.h"
#include "model/SpeciesKey.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace qbx {

TSpeciesNames TSpeciesNames::Read(const QString& path) { return FromBytes(ReadRegularFile(path)); }

TSpeciesNames TSpeciesNames::FromBytes(const QByteArray& bytes) { return FromText(DecodeText(UpToCtrlZ(bytes))); }

TSpeciesNames TSpeciesNames::FromText(QStringView text) {
  TSpeciesNames names;
  TDelimitedLines probe(text);
  const QStringView line1 = probe.AtEnd() ? QStringView() : probe.Next();
  const QStringView line2 = probe.AtEnd() ? QStringView() : probe.Next();
  TDelimitedSplitter splitter(DetectSeparator(line1, line2), TFieldBreaks::fbLineFeed);
  TDelimitedLines lines(text);
  if (!lines.AtEnd()) lines.Next();  // the captions
  for (int position = 1; !lines.AtEnd(); ++position) {
    const std::vector<QStringView>& fields = splitter.Split(lines.Next());
    if (fields.size() < 4) continue;
    TSpeciesName s{fields[3].trimmed().toString(), fields[0].toString(), fields[1].toString(), position};
    if (s.Key.isEmpty()) continue;
    const QString folded = FoldedKey(s.Key);
    if (names.byKey_.contains(folded)) continue;
    names.byKey_.insert(folded, int(names.species_.size()));
    names.species_.push_back(std::move(s));
  }
  return names;
}

const TSpeciesName* TSpeciesNames::Find(QStringView key) const {
  const auto it = byKey_.constFind(FoldedKey(key));
  return it == byKey_.constEnd() ? nullptr : &species_[std::size_t(*it)];
}

}  // namespace qbx
