/*
 * Builds the species catalogue from a file, its bytes or its decoded text, each step handing on to
 * the next, into a vector of species and a key look-up that holds each species' index in that
 * vector. Find goes through the look-up and returns a pointer into the vector.
 */
#include "model/SpeciesNames.h"

#include "model/DelimitedFields.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace qbx {

TSpeciesNames TSpeciesNames::Read(const QString& path) { return FromBytes(ReadRegularFile(path)); }

TSpeciesNames TSpeciesNames::FromBytes(const QByteArray& bytes) { return FromText(DecodeText(UpToCtrlZ(bytes))); }

TSpeciesNames TSpeciesNames::FromText(QStringView text) {
  TSpeciesNames names;
  // A first pass reads only the first two lines, to pick the separator; the whole text is then
  // read again from its start.
  TDelimitedLines probe(text);
  const QStringView line1 = probe.AtEnd() ? QStringView() : probe.Next();
  const QStringView line2 = probe.AtEnd() ? QStringView() : probe.Next();
  TDelimitedSplitter splitter(DetectSeparator(line1, line2), TFieldBreaks::fbLineFeed);
  TDelimitedLines lines(text);
  if (!lines.AtEnd()) lines.Next();  // the captions
  // Position counts every line after the captions, skipped ones included, so it stays the species'
  // row in the catalogue.
  for (int position = 1; !lines.AtEnd(); ++position) {
    const std::vector<QStringView>& fields = splitter.Split(lines.Next());
    if (fields.size() < 4) continue;
    TSpeciesName s{fields[3].trimmed().toString(), fields[0].toString(), fields[1].toString(), position};
    if (s.Key.isEmpty()) continue;
    // Keys that differ in letter case alone are one species here, as the
    // collector's store keeps them.
    if (names.byKey_.Find(s.Key)) continue;
    names.byKey_.Add(s.Key, int(names.species_.size()));
    names.species_.push_back(std::move(s));
  }
  return names;
}

const TSpeciesName* TSpeciesNames::Find(QStringView key) const {
  const int* at = byKey_.Find(key);
  return at ? &species_[std::size_t(*at)] : nullptr;
}

}  // namespace qbx
