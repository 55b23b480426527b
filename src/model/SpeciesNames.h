#pragma once
// The species catalogue's names by species key, read without a grid: the
// collector and the eBird export need the English and Afrikaans names of the
// keys that list files hold, whichever language the window shows.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

#include "model/SpeciesKey.h"

namespace qbx {

// The largest catalogue the program and the collector read. The world has
// some 11,000 bird species and a catalogue line is a few dozen characters;
// this leaves room for a catalogue of a million species (some 60 MB). A
// larger file is a wrong file put in the catalogue's place: the program
// refuses it before the list in the window goes, and the collector, which
// must name species as the program does, refuses it as well.
inline constexpr qint64 kMaxCatalogueBytes = qint64(64) << 20;

struct TSpeciesName {
  QString Key;
  QString Afrikaans;  // catalogue column 0
  QString English;    // catalogue column 1
  int Position = 0;   // species row in the catalogue, from 1
};

class TSpeciesNames {
 public:
  // Reads devurezi.txt: a caption line, then one species a line with the
  // Afrikaans name, the English name, the code and the key in the first four
  // fields. Lines, separator and fields are read as the window reads the
  // same file into its grid (DelimitedFields.h: lines end at CR, the
  // separator is found from the first two lines, a Ctrl+Z ends the text),
  // so both see the same species. Lines with fewer than four fields are
  // passed over; of equal keys the first counts.
  // Throws EFOpenError "Cannot open file <path>".
  static TSpeciesNames Read(const QString& path);
  // The same from the file's bytes, and from its decoded text.
  static TSpeciesNames FromBytes(const QByteArray& bytes);
  static TSpeciesNames FromText(QStringView text);

  // The species of the key (SpeciesKey.h: the very key, else the same letter
  // case aside), as the window finds its row; nullptr when the catalogue has
  // none.
  const TSpeciesName* Find(QStringView key) const;
  const std::vector<TSpeciesName>& All() const { return species_; }

 private:
  std::vector<TSpeciesName> species_;
  TKeyLookup<int> byKey_;  // key -> index
};

}  // namespace qbx
