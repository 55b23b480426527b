#pragma once
// Program folders for the benchmarks: a catalogue, the side files and the
// Lists folder in a temporary directory that lasts until the process ends.

#include <QString>

namespace qbx::bench {

// A generated catalogue: species i is "Gewone Kwêvoël i" / "Grey
// Go-away-bird i" with key i.
struct TCatalogue {
  int Species = 950;
  bool Accents = true;    // the Afrikaans name in UTF-8 with accents, else plain ASCII
  bool Shuffled = false;  // keys listed out of order, as a club's catalogue lists them
  int Codes = 6;          // rarity codes 1..Codes in turn; 0 for code 3 throughout
  const char* Observer = "";
};

// A folder with that catalogue, areas.txt ("Rietvlei"), defaults.txt (the
// observer, English names) and an empty Lists folder.
QString GeneratedProgramFolder(const TCatalogue& catalogue);
// A folder with the shipped catalogue, areas.txt and defaults.txt.
QString ShippedProgramFolder();
// A folder with `catalogue.Species` generated species, or the shipped
// catalogue when that is 0, the shipped areas.txt and the observer given;
// made once per process for each catalogue size.
QString SizedProgramFolder(const TCatalogue& catalogue);
// Writes the generated catalogue file alone.
void WriteCatalogue(const QString& path, const TCatalogue& catalogue);
// Removes what an earlier window's recovery journal left in the folder's
// Lists, so that a start does not first offer to restore it.
void RemoveJournals(const QString& folder);

}  // namespace qbx::bench
